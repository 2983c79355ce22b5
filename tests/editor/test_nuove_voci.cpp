// The new-configuration and new-password dialogs through the prompt service.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editor/controlli_editor.h"
#include "editor/core/nuove_voci.h"
#include "editor/form_nuove_voci.h"
#include "fixture_editor.h"
#include "model/password.h"

namespace {

// Each Dialogo call creates a new dialog parented to the main window, creating the window first if
// needed. Qt deletes the dialog with its parent, so the fixture never deletes it.
class NuovaCentrale : public EditorTest {
 protected:
  FormNuovaCentrale& Dialogo() {
    if (!finestra) Finestra();
    dialogo = new FormNuovaCentrale(finestra.get());
    dialogo->show();
    return *dialogo;
  }
  // Only the two texts are set; nothing is checked until Btn_okClick.
  void Compila(const QString& nome, const QString& descrizione) {
    dialogo->E_Nome()->setText(nome);
    dialogo->E_descrizione()->setText(descrizione);
  }
  FormNuovaCentrale* dialogo = nullptr;  // owned by the main window
};

TEST_F(NuovaCentrale, NomeVuotoENomeProposto) {
  auto& d = Dialogo();
  EXPECT_TRUE(finestra->Azione(QStringLiteral("Nuova1"))->isEnabled());
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Configuratore KADO Vers. 5.40 - Generazione nuovo apparato"));
  // The name holds 40 characters and the description 70.
  EXPECT_EQ(d.E_Nome()->maxLength(), 40);
  EXPECT_EQ(d.E_descrizione()->maxLength(), 70);  // the record's capacity
  EXPECT_TRUE(d.Btn_ok()->isDefault());
  // An empty name and a name of spaces alone are both refused before any save dialog.
  for (const QString& nome : {QString(), QStringLiteral("   ")}) {
    prompt->messaggi.clear();
    Compila(nome, QStringLiteral("x"));
    d.Btn_okClick();
    EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Nome  o tipo centrale non validi!"});
    EXPECT_TRUE(prompt->domande.empty());  // no save dialog
  }
  // Cancelled save dialog: nothing written, the dialog stays.
  Compila(QStringLiteral("Casa"), QStringLiteral("x"));
  d.Btn_okClick();
  ASSERT_EQ(prompt->domande.size(), 1u);
  EXPECT_EQ(prompt->domande[0], "Salva Nuova Centrale");
  // The proposed path is the configurations folder, the typed name and ".fc5".
  EXPECT_EQ(prompt->cartelle[0], G().CartellaConfigurazioni + "/Casa.fc5");
  EXPECT_TRUE(d.isVisible());
  EXPECT_FALSE(std::filesystem::exists(Dati("Casa.fc5")));
}

TEST_F(NuovaCentrale, SenzaCentraleApertaLaNuovaVieneAperta) {
  auto& d = Dialogo();
  Editor();
  // The status text is set first, so clearing it can be seen.
  finestra->SB1_P1()->setText(QStringLiteral("Nessuna connessione selezionata"));
  const std::string nome = Dati("Casa.fc5");
  prompt->file = {nome};
  // An 80-character description is stored as its first 70.
  Compila(QStringLiteral("Casa"), QString(80, QLatin1Char('d')));
  d.Btn_okClick();
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Generazione nuova centrale riuscita!"});
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.NomeFileNuovaCentrale(), nome);
  EXPECT_EQ(G().NomeFileConfigurazione, nome);
  EXPECT_EQ(G().Configurazione.descrizione.str(), std::string(70, 'd'));
  EXPECT_TRUE(finestra->SB1_P1()->text().isEmpty());
  // A new configuration opened with no other one open asks for Programmazione1 to be enabled and
  // loads the sensors into the editor.
  EXPECT_TRUE(finestra->AbilitazioneRichiesta(QStringLiteral("Programmazione1")));
  // The editor shows the new configuration.
  EXPECT_EQ(G().TabellaCorrente, 1);
  EXPECT_EQ(editor->ModelloDati().rowCount(), 512);
}

TEST_F(NuovaCentrale, ConCentraleApertaSoloScritta) {
  Finestra();
  const std::string aperta = ScriviCentrale(Dati("aperta.fc5"), 330, 1, "Aperta");
  ASSERT_TRUE(finestra->ApriFileCentrale(aperta));
  auto& d = Dialogo();
  // Set so the test can check that writing another file leaves the open one's unsaved state alone.
  G().DatiModificati = 1;
  const std::string titolo = Titolo();
  // Choosing the open configuration's own file is refused.
  prompt->file = {aperta};
  Compila(QStringLiteral("aperta"), QStringLiteral("nuova"));
  d.Btn_okClick();
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{TestoNuovaSuAperta});
  EXPECT_TRUE(d.isVisible());
  // Another file is written and the open configuration stays as it was.
  G().StatoProtocollo.CollegamentoAttivo = 1;
  finestra->SB1_P1()->setText(QStringLiteral("Connessione TCP/IP a: 10.0.0.1/3000: Attiva"));
  prompt->messaggi.clear();
  prompt->file = {Dati("altra.fc5")};
  d.Btn_okClick();
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Generazione nuova centrale riuscita!"});
  EXPECT_TRUE(std::filesystem::exists(Dati("altra.fc5")));
  EXPECT_EQ(G().NomeFileConfigurazione, aperta);
  EXPECT_EQ(G().Configurazione.descrizione.str(), "Aperta");
  EXPECT_EQ(G().DatiModificati, 1);
  EXPECT_EQ(Titolo(), titolo);
  // The link is up: its status text stays.
  EXPECT_EQ(finestra->SB1_P1()->text(), QStringLiteral("Connessione TCP/IP a: 10.0.0.1/3000: Attiva"));
  // A file that cannot be written.
  prompt->messaggi.clear();
  // A folder that does not exist, so the write fails and the message names the path.
  const std::string manca = cartella / "manca/x.fc5";
  prompt->file = {manca};
  d.Btn_okClick();
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Errore in scrittura file di configurazione centrale: " + manca});
}

// The description field is a record text field like the editor's: the same
// rule at once, what it leaves out said in the message list. The name is only
// the proposed file name: one with a folder in it is refused before any save
// dialog.
TEST_F(NuovaCentrale, DescrizioneConLaRegolaDeiCampiENomeSenzaCartella) {
  auto& d = Dialogo();
  // Both separators are refused; no save dialog opens and no file is written.
  for (const char* nome : {"nuova/prova", "nuova\\prova"}) {
    SCOPED_TRACE(nome);
    prompt->messaggi.clear();
    Compila(QString::fromUtf8(nome), QStringLiteral("x"));
    d.Btn_okClick();
    EXPECT_EQ(prompt->messaggi, std::vector<std::string>{TestoNomeConCartella});
    EXPECT_TRUE(prompt->domande.empty());  // no save dialog
    EXPECT_TRUE(d.isVisible());
  }
  EXPECT_FALSE(std::filesystem::exists(Dati("prova.fc5")));

  // Pasted: "Caffé" with its accent apart, a TAB, "|" and a character
  // without a Windows-1252 form. Every change is said, and the main
  // window's message list, hidden until then, shows.
  finestra->show();
  // The message list is closed first, so showing it again can be checked.
  finestra->B_chiudiClick();
  const int righePrima = finestra->NumeroMessaggi();
  // A worked case: e followed by a combining acute becomes é, TAB becomes a space, | becomes /,
  // and the CJK character is removed, giving "Caffé bar/". Two messages are added, the first
  // naming each change.
  Compila(QStringLiteral("Casa"), QStringLiteral("Caffe\u0301\tbar|\u4E2D"));
  EXPECT_EQ(d.E_descrizione()->text(), QStringLiteral("Caff\u00E9 bar/"));
  ASSERT_EQ(finestra->NumeroMessaggi(), righePrima + 2);
  const std::string detto = finestra->TestoMessaggio(righePrima);
  EXPECT_NE(detto.find(": 1 carattere non ammesso tolto: \u4E2D; 2 caratteri sostituiti: U+0009 con uno spazio, | con /"),
            std::string::npos)
      << detto;
  EXPECT_TRUE(finestra->PanelMemo()->isVisible());
  prompt->messaggi.clear();
  prompt->file = {Dati("Casa.fc5")};
  d.Btn_okClick();
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Generazione nuova centrale riuscita!"});
  // The stored description is in Windows-1252, where é is the single byte 0xE9.
  EXPECT_EQ(G().ConfigurazioneAppoggio.descrizione.str(), "Caff\xE9 bar/");

  // Pasted with Ctrl+V, longer than the record: cut to its 70, and said.
  d.E_descrizione()->clear();
  const int righeIncolla = finestra->NumeroMessaggi();
  QGuiApplication::clipboard()->setText(QString(70, QLatin1Char('d')) + QStringLiteral("fine"));
  // A Ctrl+V key press, not setText, so the paste goes through the field's own paste path.
  QKeyEvent ctrlV(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
  QApplication::sendEvent(d.E_descrizione(), &ctrlV);
  EXPECT_EQ(d.E_descrizione()->text(), QString(70, QLatin1Char('d')));
  // The cut is told in the list too, naming the dropped tail.
  ASSERT_EQ(finestra->NumeroMessaggi(), righeIncolla + 2);
  EXPECT_EQ(finestra->TestoMessaggio(righeIncolla),
            "Descrizione: testo troppo lungo, tenuti 70 caratteri, tolti: \"fine\"");
}

class NuovaPassword : public EditorTest {
 protected:
  // Sends one key press with no modifiers, so the field's key filter sees it.
  void Tasto(QLineEdit* campo, int tasto, const QString& testo) {
    QKeyEvent premuto(QEvent::KeyPress, tasto, Qt::NoModifier, testo);
    QApplication::sendEvent(campo, &premuto);
  }
};

TEST_F(NuovaPassword, FiltroTastiETestiDifferenti) {
  Finestra();
  FormNuovaPassword d(finestra.get());
  d.show();
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Generazione nuova password"));
  EXPECT_EQ(d.L_gp_ins()->text(), QStringLiteral("inserisci password"));
  EXPECT_EQ(d.L_gp_cnf()->text(), QStringLiteral("conferma password"));
  EXPECT_EQ(d.E_testo()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(d.E_conferma()->maxLength(), 8);
  EXPECT_FALSE(d.Btn_ok()->isEnabled());
  // Letters are discarded and digits kept, so a, 1, 2 leaves "12".
  Tasto(d.E_testo(), Qt::Key_A, QStringLiteral("a"));
  Tasto(d.E_testo(), Qt::Key_1, QStringLiteral("1"));
  Tasto(d.E_testo(), Qt::Key_2, QStringLiteral("2"));
  EXPECT_EQ(d.E_testo()->text(), QStringLiteral("12"));
  EXPECT_FALSE(d.Btn_ok()->isEnabled());
  // A Backspace on the empty confirmation field does not enable OK.
  Tasto(d.E_conferma(), Qt::Key_Backspace, QStringLiteral("\b"));
  EXPECT_FALSE(d.Btn_ok()->isEnabled());
  // The discarded x still enables OK, with the field empty.
  Tasto(d.E_conferma(), Qt::Key_X, QStringLiteral("x"));
  EXPECT_TRUE(d.E_conferma()->text().isEmpty());
  EXPECT_TRUE(d.Btn_ok()->isEnabled());  // a discarded key enables OK too
  Tasto(d.E_conferma(), Qt::Key_1, QStringLiteral("1"));
  // "12" against "1" differ, so both fields are cleared, OK is disabled again and the dialog stays
  // open.
  d.Btn_okClick();
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"I testi sono differenti!"});
  EXPECT_TRUE(d.E_testo()->text().isEmpty());
  EXPECT_TRUE(d.E_conferma()->text().isEmpty());
  EXPECT_FALSE(d.Btn_ok()->isEnabled());
  EXPECT_TRUE(d.isVisible());
  // Both empty: the empty code is accepted.
  d.Btn_ok()->setEnabled(true);
  d.Btn_ok()->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.Codice(), "");
}

TEST_F(NuovaPassword, DuplicatiDelleSchedeMostrate) {
  auto& e = Editor();
  auto& c = G().Configurazione;
  // CodificaPassword takes the slot as well as the code, so the same PIN is encoded for user 4000
  // and user 12.
  c.Password[7].codice = CodificaPassword("4321", 7);
  c.Utenti[4000].PIN = CodificaPassword("9876", 4000);
  c.Utenti[12].PIN = CodificaPassword("9876", 12);
  // The shown elements are password 3 and user 12, so only other slots can count as duplicates.
  e.Selettore(10)->ImpostaValore(3);
  e.Selettore(18)->ImpostaValore(12);
  FormNuovaPassword d(&e);
  struct Caso {
    int modo;
    const char* codice;
    const char* messaggio;
    bool accettato;
  };
  // PIN 9876 is reported against user 4000 because user 12 is the shown one. In PinInserimento
  // mode the same PIN is accepted.
  const Caso casi[] = {
      {PasswordOperatore, "4321", "Password duplicata (7)!", false},
      {PinAccesso, "9876", "PIN duplicato (4000)!", false},
      {PinInserimento, "9876", "", true},
      {PasswordOperatore, "5", "", true},
  };
  for (const auto& k : casi) {
    prompt->messaggi.clear();
    d.ImpostaModo(k.modo);
    // ImpostaModo stores the mode in the Tag property.
    EXPECT_EQ(d.property("Tag").toInt(), k.modo);
    d.show();
    // FormShow is called after show so the dialog is set up for the new mode.
    d.FormShow();
    d.E_testo()->setText(QString::fromLatin1(k.codice));
    d.E_conferma()->setText(QString::fromLatin1(k.codice));
    d.Btn_okClick();
    if (k.accettato) {
      EXPECT_TRUE(prompt->messaggi.empty()) << k.codice;
      EXPECT_EQ(d.result(), QDialog::Accepted) << k.codice;
      EXPECT_EQ(d.Codice(), k.codice);
    } else {
      EXPECT_EQ(prompt->messaggi, std::vector<std::string>{k.messaggio});
      EXPECT_TRUE(d.isVisible());
    }
  }
  // The shown element's own code is accepted.
  e.Selettore(10)->ImpostaValore(7);
  d.ImpostaModo(PasswordOperatore);
  d.show();
  d.E_testo()->setText(QStringLiteral("4321"));
  d.E_conferma()->setText(QStringLiteral("4321"));
  prompt->messaggi.clear();
  d.Btn_okClick();
  EXPECT_TRUE(prompt->messaggi.empty());
}

}  // namespace
