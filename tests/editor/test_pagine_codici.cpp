// The passwords and users pages through the real editor window: codes shown
// masked and stored scrambled with the element's own number, card numbers
// and their duplicate check, the card handed over by the service console.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "editor/core/pagina_utenti.h"
#include "editor/core/report.h"
#include "editor/dialogo_codice.h"
#include "editor/form_nuove_voci.h"
#include "fixture_editor.h"
#include "main/schede_multiriga.h"
#include "main/tastiera.h"
#include "model/password.h"

namespace {

// Password n's record starts at OffPassword + (n-1)*DimPassword, so password 4 is at 68016 + 3*32
// = 68112.
constexpr std::size_t OffPassword = 68016, DimPassword = 32;
// User n's record starts at OffUtenti + (n-1)*DimUtente, so user 3 is at 85464 + 2*96 = 85656.
constexpr std::size_t OffUtenti = 85464, DimUtente = 96;

class PagineCodici : public EditorTest {
 protected:
  void TearDown() override {
    // Puts the dialog hook back to really showing the dialog, so a scripted answer set by Risponde
    // cannot carry over into later tests.
    EseguiDialogoCodice = [](FormNuovaPassword& d) { return d.Mostra(); };
    EditorTest::TearDown();
  }
  void Apri(uint32_t versione = 330) {
    Editor({&CreaPaginaPassword, &CreaPaginaUtenti});
    ASSERT_TRUE(finestra->ApriFileCentrale(ScriviCentrale(Dati("c.fc5"), versione, 1, "Prova")));
  }
  // The bytes of a text field of the file image: length byte, then the characters.
  std::string Campo(std::size_t offset) const {
    const auto* b = reinterpret_cast<const uint8_t*>(&G().Configurazione) + offset;
    // The string takes exactly b[0] bytes after the length byte, so a length of 0 reads as ""
    // whatever bytes follow.
    return std::string(reinterpret_cast<const char*>(b + 1), b[0]);
  }
  // The dialog answers: `codice` typed twice, then OK (or Annulla when `annulla`).
  void Risponde(const std::string& codice, bool annulla = false) {
    // Captures title, both labels and mode of every dialog before answering, so tests can check
    // which kind of code was asked for and how many dialogs opened.
    EseguiDialogoCodice = [this, codice, annulla](FormNuovaPassword& d) {
      dialoghi.push_back({d.windowTitle().toStdString(), d.L_gp_ins()->text().toStdString(),
                          d.L_gp_cnf()->text().toStdString(), d.Modo()});
      d.FormShow();
      // Cancelling returns Rejected before any text is filled in, so nothing typed can reach the
      // record.
      if (annulla) return static_cast<int>(QDialog::Rejected);
      d.E_testo()->setText(QString::fromStdString(codice));
      d.E_conferma()->setText(QString::fromStdString(codice));
      d.Btn_okClick();
      // Returns whatever result Btn_okClick left on the dialog instead of assuming acceptance, so
      // a code the dialog refuses is reported as the dialog decided.
      return d.result();
    };
  }
  void Mostra(int tabella, int n) {
    editor->MostraScheda(tabella);
    // The sheet is shown first, then the element number is typed into that sheet's selector.
    editor->Selettore(tabella)->Digita(QString::number(n));
  }
  struct Dialogo {
    std::string titolo, etichetta1, etichetta2;
    int modo;
    // Defaulted equality lets EXPECT_EQ compare a whole recorded dialog with an expected one.
    bool operator==(const Dialogo&) const = default;
  };
  std::vector<Dialogo> dialoghi;
};

TEST_F(PagineCodici, PasswordMascherataEScrambledConIlProprioNumero) {
  Apri();
  struct Caso {
    std::string codice, mostrato, avviso;
  } casi[] = {{"123", "********", "Lunghezza non sufficiente per Grado 3!"},
              {"654321", "********", ""},
              {"", "", ""}};
  // Each case runs for element 1 and element 16, so the element number used in the scrambling
  // differs between the two passes.
  for (int n : {1, 16}) {
    for (const auto& k : casi) {
      Mostra(10, n);
      // Cleared first, so the check further down shows the new code set the flag, even when the
      // code is empty.
      G().DatiModificati = 0;
      Risponde(k.codice);
      Trova<QPushButton>("B_nuova_psw")->click();
      const std::string memorizzato = Campo(OffPassword + (n - 1) * DimPassword);
      // Only the first 8 characters of the encoding are expected in the record, for example
      // CodificaPassword("654321", 16) cut to 8.
      EXPECT_EQ(memorizzato, CodificaPassword(k.codice, n).substr(0, 8)) << n << " " << k.codice;
      if (!k.codice.empty()) {
        // The same code encoded with another element's number must give different bytes, which
        // shows the element number enters the scrambling.
        EXPECT_NE(memorizzato, CodificaPassword(k.codice, n == 1 ? 2 : 1).substr(0, 8));
      }
      EXPECT_EQ(G().DatiModificati, 1);
      // The same page shown again from the record.
      for (int giro = 0; giro < 2; ++giro) {
        EXPECT_EQ(Trova<QLineEdit>("E_password_testo")->text().toStdString(), k.mostrato);
        EXPECT_EQ(Trova<QLabel>("L_ErrPsw")->text().toStdString(), k.avviso);
        Mostra(10, n == 1 ? 2 : 1);
        Mostra(10, n);
      }
      // The typed model read at index n must hold the same bytes as the raw image at offset
      // (n-1)*DimPassword.
      EXPECT_EQ(G().Configurazione.Password[static_cast<std::size_t>(n)].codice.str(), memorizzato);
    }
  }
  // Only the first recorded dialog is checked: password dialogs come with mode 0 and the password
  // wording.
  EXPECT_EQ(dialoghi.front(),
            (Dialogo{"Generazione nuova password", "inserisci password", "conferma password", 0}));
  // Annulla changes nothing.
  Mostra(10, 4);
  Risponde("111111");
  Trova<QPushButton>("B_nuova_psw")->click();
  // Taken after "111111" was accepted for password 4, so the cancelled attempt can be compared
  // against it.
  const std::string prima = Campo(OffPassword + 3 * DimPassword);
  Risponde("222222", true);
  Trova<QPushButton>("B_nuova_psw")->click();
  EXPECT_EQ(Campo(OffPassword + 3 * DimPassword), prima);
  // Another password's code is refused by the dialog, naming the holder only.
  Mostra(10, 5);
  // Password 5 is offered the code password 4 already holds.
  Risponde("111111");
  Trova<QPushButton>("B_nuova_psw")->click();
  EXPECT_EQ(prompt->messaggi.back(), "Password duplicata (4)!");
  // The refused code leaves password 5 at the encoding of the empty code for element 5.
  EXPECT_EQ(Campo(OffPassword + 4 * DimPassword), CodificaPassword("", 5));
}

TEST_F(PagineCodici, PasswordLivelloDescrizioneAree) {
  Apri(330);
  // The area count is set before AggiornaTuttePagine so the areas list is rebuilt with exactly 16
  // items.
  G().NumAree = 16;
  editor->AggiornaTuttePagine();
  Mostra(10, 3);
  auto* aree = Trova<QListWidget>("E_password_aree");
  ASSERT_EQ(aree->count(), 16);
  EXPECT_EQ(aree->item(15)->text(), QStringLiteral("A 16"));
  const std::size_t off = OffPassword + 2 * DimPassword;
  auto* b = reinterpret_cast<uint8_t*>(&G().Configurazione);
  G().DatiModificati = 0;
  Trova<ListaScelta>("E_password_livello")->Scegli(2);
  // The level is stored at byte 26 of the password record.
  EXPECT_EQ(b[off + 26], 2);
  EXPECT_EQ(G().DatiModificati, 1);
  EXPECT_FALSE(aree->isHidden());
  // All ones stored: ticking one area keeps only the bits of the 16 areas.
  std::memset(b + off + 28, 0xFF, 4);
  Mostra(10, 3);
  aree->item(2)->setCheckState(Qt::Unchecked);
  // Unchecking item 2 clears bit 2 of byte 28: 0xFF & ~0x04 = 0xFB. Bytes 30-31, above the 16
  // areas, are written as 0.
  EXPECT_EQ(b[off + 28], 0xFB);
  EXPECT_EQ(b[off + 29], 0xFF);
  EXPECT_EQ(b[off + 30], 0x00);
  EXPECT_EQ(b[off + 31], 0x00);
  Trova<CampoTesto>("E_password_descrizione")->Digita(QStringLiteral("Ingresso"));
  // The description sits at byte 9 as a length byte plus text padded to 16: "Ingresso" has 8
  // letters and is followed by 8 spaces.
  EXPECT_EQ(Campo(off + 9), "Ingresso        ");
  Trova<ListaScelta>("E_password_livello")->Scegli(0);
  // Level 0 hides the areas list but leaves the area bytes as they were.
  EXPECT_TRUE(aree->isHidden());
  EXPECT_EQ(b[off + 28], 0xFB);  // kept, printed nowhere
  EXPECT_EQ(editor->Pagina(10)->RigaReport(3).at("aree"), "");
}

// Showing the first password on its own sheet puts the user on the selector,
// unless the user has just turned to the sheet: its tab keeps the keyboard.
TEST_F(PagineCodici, PrimaPasswordMostrataColFuocoSulSelettore) {
  Apri();
  editor->show();
  // The window has to be shown and active for focusWidget to report where the keyboard is.
  QApplication::setActiveWindow(editor.get());
  auto* selettore = editor->Selettore(10);
  auto* descrizione = Trova<CampoTesto>("E_password_descrizione");
  editor->MostraScheda(10);
  EXPECT_EQ(editor->focusWidget(), selettore);
  descrizione->setFocus();
  editor->MostraElemento(10, 2);
  // Element 2 does not pull focus, so the description field keeps it; only element 1 moves focus
  // back to the selector.
  EXPECT_EQ(editor->focusWidget(), descrizione);
  editor->MostraElemento(10, 1);
  EXPECT_EQ(editor->focusWidget(), selettore);
  // Shown while another sheet is active (a paste, a received element): the focus stays.
  editor->MostraScheda(18);
  auto* nomeUtente = Trova<CampoTesto>("E_utente_descrizione");
  nomeUtente->setFocus();
  editor->MostraElemento(10, 1);
  EXPECT_EQ(editor->focusWidget(), nomeUtente);
  // Turned to by the user (Ctrl+Tab from the page before it): the keyboard
  // stays on its tab, heard by the page's name; Tab goes to the selector.
  SchedeMultiriga* schede = editor->PageProgrammazione();
  const int pagina = schede->indexOf(editor->Scheda(10));
  int prima = pagina - 1;
  while (!schede->isTabVisible(prima)) --prima;
  schede->setCurrentIndex(prima);
  schede->Pulsante(prima)->setFocus(Qt::TabFocusReason);
  Premi(nullptr, Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_EQ(schede->currentIndex(), pagina);
  // Right after Ctrl+Tab, focus is on the passwords tab button, not on the selector.
  EXPECT_EQ(editor->focusWidget(), schede->Pulsante(pagina));
  Premi(nullptr, Qt::Key_Tab);
  EXPECT_EQ(editor->focusWidget(), selettore);
  editor->hide();
}

TEST_F(PagineCodici, TrePinConIModiEIlProprioNumero) {
  Apri(330);
  struct Caso {
    const char* pulsante;
    const char* campo;
    std::size_t offset;
    int modo;
    bool avviso;
  } casi[] = {{"B_nuovo_PIN", "E_utente_PIN", 58, 1, true},
              {"B_nuovo_PIN_INS", "E_utente_PIN_INS", 67, 2, false},
              {"B_nuovo_PIN_DIS", "E_utente_PIN_DIS", 76, 3, false}};
  // Users 1 and 6000 use different codes from each other, so user 6000's PINs never match user
  // 1's.
  for (int n : {1, 6000}) {
    Mostra(18, n);
    Trova<QCheckBox>("CB_utente_abil_aree")->click();
    // Ticking the box sets bit 0 of the user's flags.
    EXPECT_TRUE(G().Configurazione.Utenti[static_cast<std::size_t>(n)].flags & 1u);
    for (const auto& k : casi) {
      for (const std::string codice : {n == 1 ? "4321" : "5432", n == 1 ? "987654" : "876543"}) {
        dialoghi.clear();
        // The mode digit is appended so the three PINs of a user differ, for example "4321" with
        // mode 2 gives "43212".
        Risponde(codice + std::to_string(k.modo));
        Trova<QPushButton>(k.pulsante)->click();
        ASSERT_EQ(dialoghi.size(), 1u);
        EXPECT_EQ(dialoghi[0], (Dialogo{"Generazione nuovo PIN", "inserisci PIN", "conferma PIN", k.modo}));
        // The PINs sit at bytes 58, 67 and 76 of the user record. Unlike passwords, the whole
        // encoding is compared, with no cut to 8.
        EXPECT_EQ(Campo(OffUtenti + (n - 1) * DimUtente + k.offset), CodificaPassword(codice + std::to_string(k.modo), n));
        EXPECT_EQ(Trova<QLineEdit>(k.campo)->text(), QStringLiteral("********"));
        // Only the main PIN warns. "4321" plus one digit has 5 characters, under 6, so the warning
        // shows; "987654" plus one has 7 and shows none.
        const bool corto = k.avviso && codice.size() + 1 < 6;
        Mostra(18, n);
        EXPECT_EQ(Trova<QLineEdit>(k.campo)->text(), QStringLiteral("********"));
        if (k.avviso) {
          EXPECT_EQ(Trova<QLabel>("L_ErrPIN")->text().toStdString(),
                    corto ? "Lunghezza non sufficiente per Grado 3!" : "");
        }
      }
    }
  }
  // A PIN another user has is refused, naming the user and not the PIN.
  Mostra(18, 2);
  // "9876541" is user 1's main PIN, the last one set in the loop.
  Risponde("9876541");
  Trova<QPushButton>("B_nuovo_PIN")->click();
  EXPECT_EQ(prompt->messaggi.back(), "PIN duplicato (1)!");
  // User 2's main PIN stays empty in the record and on the page after the refusal.
  EXPECT_EQ(Campo(OffUtenti + DimUtente + 58), "");
  EXPECT_TRUE(Trova<QLineEdit>("E_utente_PIN")->text().isEmpty());
  // The area codes are hidden below 310.
  Apri(300);
  Mostra(18, 1);
  EXPECT_TRUE(Trova<QWidget>("P_uca")->isHidden());
}

TEST_F(PagineCodici, TesseraDuplicataZeroEBadgeDellaConsole) {
  Apri();
  auto& c = G().Configurazione;
  c.Utenti[17].tessera = "55501";
  // User 3's card, at byte 41 of its record (offset 2*DimUtente), starts as "42".
  c.Utenti[3].tessera = "42";
  Mostra(18, 3);
  auto* id = Trova<QLineEdit>("E_utente_ID");
  EXPECT_EQ(id->text(), QStringLiteral("42"));
  G().DatiModificati = 0;
  id->setText(QStringLiteral("55501"));
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Tessera duplicata (17)!"});
  // The refused number is put back in the field, the record keeps "42" and nothing is marked as
  // modified.
  EXPECT_EQ(id->text(), QStringLiteral("42"));
  EXPECT_EQ(Campo(OffUtenti + 2 * DimUtente + 41), "42");
  EXPECT_EQ(G().DatiModificati, 0);
  // Deleting the number stores "0"; two users with "0" are accepted.
  c.Utenti[9].tessera = "0";
  id->setText(QString());
  EXPECT_EQ(id->text(), QStringLiteral("0"));
  EXPECT_EQ(Campo(OffUtenti + 2 * DimUtente + 41), "0");
  EXPECT_EQ(prompt->messaggi.size(), 1u);
  EXPECT_EQ(G().DatiModificati, 1);
  // A card of 18 digits keeps its first 16.
  id->setText(QStringLiteral("123456789012345678"));
  // Typed numbers are cut to 16 digits, while a badge of 17 digits from the console is refused
  // outright.
  EXPECT_EQ(Campo(OffUtenti + 2 * DimUtente + 41), "1234567890123456");

  // The console hands over a card: stored on the user shown, then the button goes.
  struct Caso {
    std::string badge;
    std::string memorizzata;
    std::vector<std::string> messaggi;
  } casi[] = {{"778899", "778899", {}},
              {"55501", "778899", {"Tessera duplicata (17)!"}},
              {"12AB", "778899", {"Numero tessera non valido!"}},
              {"*********", "778899", {"Numero tessera non valido!"}},
              {"12345678901234567", "778899", {"Numero tessera non valido!"}}};
  for (const auto& k : casi) {
    prompt->messaggi.clear();
    G().BadgeDaAssociare = k.badge;
    // The button and label are shown by hand because the test sets BadgeDaAssociare directly.
    editor->B_associa()->show();
    editor->L_associa()->show();
    editor->B_associa()->click();
    EXPECT_EQ(Campo(OffUtenti + 2 * DimUtente + 41), k.memorizzata) << k.badge;
    EXPECT_EQ(id->text().toStdString(), k.memorizzata) << k.badge;
    EXPECT_EQ(prompt->messaggi, k.messaggi) << k.badge;
    // Accepted or refused, every badge clears the pending value and hides the button and label.
    EXPECT_TRUE(G().BadgeDaAssociare.empty());
    EXPECT_TRUE(editor->B_associa()->isHidden());
    EXPECT_TRUE(editor->L_associa()->isHidden());
  }
}

TEST_F(PagineCodici, GateERigheReportSenzaCodiciInChiaro) {
  Apri();
  auto& c = G().Configurazione;
  c.Utenti[2].PIN = CodificaPassword("13579", 2);
  c.Password[1].codice = CodificaPassword("24680", 1);
  c.Password[1].livello = 1;
  Mostra(18, 2);
  auto* varchi = Trova<QListWidget>("E_utente_varchi");
  ASSERT_EQ(varchi->count(), 32);
  varchi->item(31)->setCheckState(Qt::Checked);
  varchi->item(0)->setCheckState(Qt::Checked);
  // The gates bitmask begins at byte 88 of user 2's record. Item 0 sets bit 0 of byte 0 (0x01),
  // and item 31 sets bit 7 of byte 3 (0x80).
  const auto* b = reinterpret_cast<const uint8_t*>(&c) + OffUtenti + DimUtente + 88;
  EXPECT_EQ(b[0], 0x01);
  EXPECT_EQ(b[3], 0x80);
  const auto riga = editor->Pagina(18)->RigaReport(2);
  // A 5-digit PIN shows as six asterisks, so the mask does not give away the code's length.
  EXPECT_EQ(riga.at("PIN"), "******");
  EXPECT_EQ(riga.at("varchi1"), "V1-V32");
  EXPECT_TRUE(editor->Pagina(18)->RigaReport(3).empty());  // not set: no row
  // Both the user row and password 1's row are searched, value by value, for either code in clear.
  for (const auto& r : {riga, editor->Pagina(10)->RigaReport(1)})
    for (const auto& [k, v] : r) {
      EXPECT_EQ(v.find("13579"), std::string::npos) << k;
      EXPECT_EQ(v.find("24680"), std::string::npos) << k;
    }
  // No widget text carries a code in clear.
  for (int t : {10, 18}) {
    Mostra(t, t == 10 ? 1 : 2);
    // findChildren reaches every line edit of the editor, including those on pages not shown.
    for (QLineEdit* e : editor->findChildren<QLineEdit*>()) {
      EXPECT_FALSE(e->text().contains(QStringLiteral("13579"))) << e->objectName().toStdString();
      EXPECT_FALSE(e->text().contains(QStringLiteral("24680"))) << e->objectName().toStdString();
    }
  }
}

TEST_F(PagineCodici, RecordTuttoFF) {
  Apri();
  // Every byte is set to 0xFF, the firmware version too. The page results are discarded, so the
  // pass only requires that showing and reporting do not fail.
  std::memset(static_cast<void*>(&G().Configurazione), 0xFF, sizeof(TConfigurazione));
  G().VersioneFirmware = 0xFFFFFFFFu;
  editor->AggiornaTuttePagine();
  for (int t : {10, 18}) {
    editor->MostraScheda(t);
    for (int n : {1, 16, 6000}) {
      editor->Selettore(t)->Digita(QString::number(n));
      (void)editor->Pagina(t)->RigaReport(n);
    }
  }
  // The user row source is driven with a callback that copies RigaUtente's pairs into the
  // parameters. It must still count NumeroUtenti rows and fill row 0 on the all-FF record.
  const SorgenteRighe utenti = SorgenteUtenti(G().Configurazione, [](int32_t n, ParametriReport& p) {
    for (const auto& [nome, valore] : RigaUtente(G().Configurazione, n)) p.Imposta(nome, valore);
  });
  ASSERT_EQ(utenti.Conta(), NumeroUtenti);
  ParametriReport p;
  utenti.Riga(0, p);
  EXPECT_FALSE(p.Valori().empty());
}

}  // namespace
