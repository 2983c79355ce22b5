// Every field of the system and date-time pages checked as a whole (the
// addresses, the MAC, the key, the SNTP servers), typed into and then left
// for a button of the editor: "Salva", "invia item", "invia tabella" and
// "richiedi item", each by its access key, by a mouse click and by a screen
// reader's press. The field's check runs first: a value it accepts is what
// the file holds or the panel receives; a value it refuses keeps the focus,
// and the button does nothing. "Salva", as every save, decides the field
// itself instead: the record as stored is written, the refused text stays
// in the field, marked and said in the editor, and nothing is asked.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest/QTest>

#include "../main/eventi_accessibili.h"
#include "editor/trasferimenti_finestra.h"
#include "fixture_editor.h"
#include "main/schede_multiriga.h"
#include "main/tastiera.h"
#include "main/versione_firmware.h"
#include "model/colori.h"
#include "model/utilita.h"
#include "pannello_in_linea.h"
#include "prompt_ritorno_fuoco.h"

namespace {

std::string Indirizzo(uint32_t v) { return IPToStr(v); }

struct Campo {
  const char* nome;
  const char* etichetta;  // its label, which names it
  int scheda;             // 9 "sistema", 21 "Data-Ora"
  const char* valido;     // a text the check accepts
  const char* rifiutato;  // a text it refuses
  const char* messaggio;  // the message of a refusal; null: the red label "Lunghezza errata!"
  std::function<std::string(const TConfigurazione&)> valore;  // the field's value in a record
  const char* atteso;     // valore() once `valido` is stored
  int posizione;          // of the field in the element sent to the panel; -1 when it does not travel
  const char* inviato;    // its text there
  friend void PrintTo(const Campo& c, std::ostream* os) { *os << c.nome; }
};

const Campo Campi[] = {
    {"E_indirizzo_IP", "ind. IP interno", 9, "10.1.2.3", "10.1.2", "Indirizzo errato",
     [](const TConfigurazione& c) { return Indirizzo(c.indirizzo_IP); }, "10.1.2.3", 9, "0A010203"},
    {"E_indirizzo_IP_est", "ind. IP esterno", 9, "10.4.5.6", "10.4.5.600", "Indirizzo errato",
     [](const TConfigurazione& c) { return Indirizzo(c.indirizzo_IP_esterno); }, "10.4.5.6", -1, ""},
    {"E_net_mask_IP", "net mask", 9, "255.255.0.0", "255.255.0", "Indirizzo errato",
     [](const TConfigurazione& c) { return Indirizzo(c.net_mask); }, "255.255.0.0", 10, "FFFF0000"},
    {"E_gateway_IP", "gateway", 9, "10.1.2.254", "10.1..254", "Indirizzo errato",
     [](const TConfigurazione& c) { return Indirizzo(c.gateway); }, "10.1.2.254", 11, "0A0102FE"},
    {"E_MAC_address", "MAC", 9, "2.0.0.1.2.3", "2.0.0.1.2", "MAC errato",
     [](const TConfigurazione& c) { return MACToStrDec(c.MAC_alto, c.MAC_basso); }, "2.0.0.1.2.3", -1, ""},
    {"E_codice_chiave_crypto", "chiave di criptografia", 9, "FEDCBA9876543210", "FEDCBA987654321", nullptr,
     [](const TConfigurazione& c) { return TogliSpazi(c.chiave_crypto.str()); }, "FEDCBA9876543210", 3,
     "FEDCBA9876543210"},
    {"E_ind_SNTP_1", "primo server", 21, "10.7.7.7", "10.7.7.256", "Indirizzo errato",
     [](const TConfigurazione& c) { return Indirizzo(c.indirizzo_SNTP_1); }, "10.7.7.7", 13, "0A070707"},
    {"E_ind_SNTP_2", "secondo server", 21, "10.8.8.8", "10.8.8", "Indirizzo errato",
     [](const TConfigurazione& c) { return Indirizzo(c.indirizzo_SNTP_2); }, "10.8.8.8", 14, "0A080808"},
};

enum class Effetto { Salva, Invia, Richiedi };

struct Via {
  const char* nome;
  const char* pulsante;
  // Alt + this key; Qt::Key_unknown: a mouse click on the button;
  // Qt::Key_Any: a screen reader's press on it (the focus stays in the field).
  Qt::Key tasto;
  Effetto effetto;
};

const Via Vie[] = {
    {"Alt+S", "Btn_salva", Qt::Key_S, Effetto::Salva},
    {"clic su Salva", "Btn_salva", Qt::Key_unknown, Effetto::Salva},
    {"Alt+I", "B_tx_singolo", Qt::Key_I, Effetto::Invia},
    {"clic su invia item", "B_tx_singolo", Qt::Key_unknown, Effetto::Invia},
    {"Alt+A", "B_tx_tutti", Qt::Key_A, Effetto::Invia},
    {"clic su invia tabella", "B_tx_tutti", Qt::Key_unknown, Effetto::Invia},
    {"Alt+R", "B_rx_singolo", Qt::Key_R, Effetto::Richiedi},
    {"clic su richiedi item", "B_rx_singolo", Qt::Key_unknown, Effetto::Richiedi},
    {"lettore di schermo su Salva", "Btn_salva", Qt::Key_Any, Effetto::Salva},
    {"lettore di schermo su invia item", "B_tx_singolo", Qt::Key_Any, Effetto::Invia},
    {"lettore di schermo su richiedi item", "B_rx_singolo", Qt::Key_Any, Effetto::Richiedi},
};

// The fields of an element message after its code and number.
std::vector<std::string> CampiElemento(const std::string& messaggio) {
  std::vector<std::string> campi;
  std::size_t inizio = 6;
  for (std::size_t fine; (fine = messaggio.find('|', inizio)) != std::string::npos; inizio = fine + 1)
    campi.push_back(messaggio.substr(inizio, fine - inizio));
  return campi;
}

class BancoCampi : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    prompt = std::make_shared<PromptConRitornoFuoco>();
    ImpostaPrompt(prompt);
  }
  void TearDown() override {
    pannello.reset();
    EditorTest::TearDown();
  }

  // The editor on the two pages, a configuration of firmware 310 open, the
  // panel peer connected.
  void Prepara() {
    Editor({&CreaPaginaSistema, &CreaPaginaDataOra});
    new TrasferimentiEditor(*editor, finestra.get());  // the buttons' handlers and the codec's view, as in the program
    file = ScriviCentrale(Dati("sistema.fc5"), 310, 2, "prova");
    ASSERT_TRUE(finestra->ApriFileCentrale(file));
    PannelloInLinea::ImpostaRecord();
    G().VersioneFirmware = 310;
    G().StatoAbilitazioni = 0x03;
    base = std::make_unique<TConfigurazione>();
    std::memcpy(static_cast<void*>(base.get()), &G().Configurazione, sizeof(TConfigurazione));
    ParametriApplicazione pa;
    pa.elementi[39] = 1;
    pannello = std::make_unique<PannelloInLinea>(pa);
    ASSERT_TRUE(pannello->Connetti());
    Attiva(editor.get());
  }

  // Each case from the same start: the record and its file as prepared,
  // nothing unsaved, the page shown again, the field typed into (or given
  // its whole text by a screen reader).
  CampoVerificato* Digita(const Campo& c, const char* testo, bool lettoreSchermo = false) {
    std::memcpy(static_cast<void*>(&G().Configurazione), base.get(), sizeof(TConfigurazione));
    EXPECT_TRUE(SalvaConfigurazione(file, *base));
    G().DatiModificati = 0;
    editor->MostraScheda(c.scheda);
    editor->MostraElemento(9, 1);
    editor->AggiornaComandi();
    pannello->centrale.ElementiRicevuti.clear();
    static_cast<PromptScriptato&>(*prompt) = PromptScriptato();
    auto* campo = Trova<CampoVerificato>(c.nome);
    // The MAC is written by the panel and shown disabled; its check is driven here all the same.
    campo->setEnabled(true);
    campo->setFocus();
    if (lettoreSchermo) {
      QAccessible::queryAccessibleInterface(campo)->setText(QAccessible::Value, QString::fromLatin1(testo));
    } else {
      campo->selectAll();
      QTest::keyClicks(campo, QString::fromLatin1(testo));
    }
    EXPECT_EQ(campo->text(), QString::fromLatin1(testo));
    return campo;
  }

  void Usa(const Via& v) {
    QPushButton* b = Bottone(v.pulsante);
    ASSERT_TRUE(b->isEnabled()) << v.pulsante;
    if (v.tasto == Qt::Key_unknown)
      ClicReale(b);
    else if (v.tasto == Qt::Key_Any)
      ASSERT_TRUE(PremiDalLettore(b));
    else
      Premi(nullptr, v.tasto, Qt::AltModifier, QKeySequence(v.tasto).toString().toLower());
  }

  // The transfer armed by the button, carried out with the panel.
  void Completa() {
    auto& sp = G().StatoProtocollo;
    ASSERT_TRUE(
        pannello->banco.AvanzaFinche([&] { return sp.CodiceTrasferimento == 0 && sp.ModoTrasferimento == 0; }, 60000));
  }

  // The record as the file holds it, and the field's value there.
  std::unique_ptr<TConfigurazione> Record() const {
    auto r = std::make_unique<TConfigurazione>();
    const std::string byte = LeggiFile(file);
    EXPECT_EQ(byte.size(), sizeof(TConfigurazione));
    std::memcpy(static_cast<void*>(r.get()), byte.data(), std::min(byte.size(), sizeof(TConfigurazione)));
    return r;
  }
  std::string NelFile(const Campo& c) const { return c.valore(*Record()); }

  std::string file;
  std::unique_ptr<TConfigurazione> base;
  std::unique_ptr<PannelloInLinea> pannello;
};

class CampiVerificati : public BancoCampi, public ::testing::WithParamInterface<Campo> {};

TEST_P(CampiVerificati, IlValoreAccettatoArrivaAlFileOAllaCentrale) {
  const Campo& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Prepara());
  const std::string prima = c.valore(*base);
  ASSERT_NE(prima, c.atteso);
  auto& sp = G().StatoProtocollo;
  for (const Via& v : Vie) {
    SCOPED_TRACE(v.nome);
    CampoVerificato* campo = Digita(c, c.valido);
    if (v.effetto == Effetto::Richiedi) prompt->risposte = {Risposta::Si};
    Usa(v);
    EXPECT_TRUE(prompt->messaggi.empty());
    // An access key leaves the keyboard in the field; a click takes it away.
    if (v.tasto == Qt::Key_unknown)
      EXPECT_NE(QApplication::focusWidget(), campo);
    else
      EXPECT_EQ(QApplication::focusWidget(), campo);
    switch (v.effetto) {
      case Effetto::Salva:
        EXPECT_EQ(NelFile(c), c.atteso);
        EXPECT_EQ(G().DatiModificati, 0);
        // Leaving the field afterwards has nothing more to store.
        campo->setFocus();
        Premi(nullptr, Qt::Key_Tab);
        EXPECT_EQ(G().DatiModificati, 0);
        break;
      case Effetto::Invia: {
        ASSERT_NE(sp.CodiceTrasferimento, 0);
        ASSERT_NO_FATAL_FAILURE(Completa());
        ASSERT_EQ(pannello->centrale.ElementiRicevuti.size(), 1u);
        const std::string& e = pannello->centrale.ElementiRicevuti.front();
        EXPECT_EQ(e.substr(0, 6), "590001");
        if (c.posizione >= 0) {
          const auto campi = CampiElemento(e);
          ASSERT_GT(campi.size(), static_cast<std::size_t>(c.posizione)) << e;
          EXPECT_EQ(campi[static_cast<std::size_t>(c.posizione)], c.inviato) << e;
        }
        EXPECT_EQ(c.valore(G().Configurazione), c.atteso);
        EXPECT_EQ(NelFile(c), prima);  // sent, not saved
        break;
      }
      case Effetto::Richiedi:
        // The typed value is a change: the save question comes before the
        // panel's element replaces it.
        EXPECT_EQ(prompt->domande.size(), 1u);
        EXPECT_EQ(NelFile(c), c.atteso);
        EXPECT_EQ(sp.CodiceTrasferimento, 39);
        ASSERT_NO_FATAL_FAILURE(Completa());
        break;
    }
  }
}

TEST_P(CampiVerificati, IlValoreRifiutatoTieneIlFuocoEIlPulsanteNonFaNulla) {
  const Campo& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Prepara());
  const std::string prima = c.valore(*base);
  auto& sp = G().StatoProtocollo;
  auto* errore = Trova<QLabel>("L_ErrChiave");
  for (const Via& v : Vie) {
    if (v.effetto == Effetto::Salva) continue;  // every save decides the field: below
    SCOPED_TRACE(v.nome);
    CampoVerificato* campo = Digita(c, c.rifiutato);
    const int righe = finestra->NumeroMessaggi();
    // Pressed twice: the text is checked, and refused, each time.
    Usa(v);
    EXPECT_EQ(QApplication::focusWidget(), campo);
    Usa(v);
    EXPECT_EQ(QApplication::focusWidget(), campo);
    EXPECT_EQ(campo->text(), QString::fromLatin1(c.rifiutato));
    if (c.messaggio)
      EXPECT_EQ(prompt->messaggi, (std::vector<std::string>{c.messaggio, c.messaggio}));
    else
      EXPECT_TRUE(prompt->messaggi.empty());
    EXPECT_EQ(errore->isVisible(), c.messaggio == nullptr);
    // One red line, for the text refused, names the field and says what is kept.
    int dette = 0;
    for (int i = righe; i < finestra->NumeroMessaggi(); ++i)
      if (finestra->TestoMessaggio(i).find(std::string("\"") + c.etichetta + "\"") != std::string::npos) {
        ++dette;
        EXPECT_EQ(finestra->ColoreMessaggio(i), ColoreRosso);
        EXPECT_NE(finestra->TestoMessaggio(i).find("conserva quello precedente"), std::string::npos);
      }
    EXPECT_EQ(dette, 1);
    EXPECT_FALSE(finestra->PanelMemo()->isHidden());
    // Nothing stored, saved, sent or asked.
    EXPECT_EQ(c.valore(G().Configurazione), prima);
    EXPECT_EQ(NelFile(c), prima);
    EXPECT_EQ(G().DatiModificati, 0);
    EXPECT_EQ(sp.CodiceTrasferimento, 0);
    EXPECT_TRUE(prompt->domande.empty());
    EXPECT_TRUE(pannello->centrale.ElementiRicevuti.empty());
  }
}

// "Salva", every way in, with a text the field refuses, typed and not left or
// already refused once (Tab, its message, the focus kept): the save asks
// nothing and shows no box, and writes the record as stored. The field keeps
// the text, marked (red ground, the refusal as its description, told to a
// screen reader as a change) and said in the editor's own line and in one
// red line of the message list; the key's "Lunghezza errata!" shows. The
// user goes on from there: corrected and saved, the file has it and the
// mark is gone.
TEST_P(CampiVerificati, SalvaScriveIlRecordETieneIlTestoRifiutato) {
  const Campo& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Prepara());
  const std::string prima = c.valore(*base);
  auto* errore = Trova<QLabel>("L_ErrChiave");
  auto* avvisi = Trova<QLabel>("L_avvisi");
  const std::string riga = TestoCampoNonAccettato(c.etichetta, c.rifiutato);
  for (const Via& v : Vie) {
    if (v.effetto != Effetto::Salva) continue;
    for (const bool lasciato : {false, true}) {
      SCOPED_TRACE(std::string(v.nome) + (lasciato ? ", dopo Tab" : ", senza uscire dal campo"));
      CampoVerificato* campo = Digita(c, c.rifiutato);
      // Something else unsaved, so that the write shows.
      G().Configurazione.Sensori[1].descrizione = "cambiata";
      G().DatiModificati = 1;
      if (lasciato) {
        Premi(nullptr, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), campo);
      }
      const std::size_t messaggi = prompt->messaggi.size();
      const int righe = finestra->NumeroMessaggi();
      RegistroAccessibile registro;
      Usa(v);
      EXPECT_EQ(prompt->messaggi.size(), messaggi) << "no box";
      EXPECT_TRUE(prompt->domande.empty());
      if (v.tasto == Qt::Key_unknown)
        EXPECT_EQ(QApplication::focusWidget(), Bottone("Btn_salva"));
      else
        EXPECT_EQ(QApplication::focusWidget(), campo);
      EXPECT_EQ(campo->text(), QString::fromLatin1(c.rifiutato));
      EXPECT_TRUE(campo->InSospeso());
      EXPECT_EQ(campo->TestoRifiutato(), QString::fromLatin1(c.rifiutato));
      EXPECT_EQ(campo->accessibleDescription().toStdString(), riga);
      bool detta = false;
      for (const auto& e : registro.DiTipo(QAccessible::DescriptionChanged)) detta = detta || e.oggetto == campo;
      EXPECT_TRUE(detta) << "told to a screen reader";
      EXPECT_EQ(errore->isVisible(), c.messaggio == nullptr);
      EXPECT_TRUE(avvisi->isVisible());
      EXPECT_EQ(avvisi->text().toStdString(), riga);
      EXPECT_EQ(RosseDa(righe), std::vector<std::string>{riga});
      // Written as stored.
      EXPECT_EQ(NelFile(c), prima);
      EXPECT_EQ(Record()->Sensori[1].descrizione.str(), "cambiata");
      EXPECT_EQ(G().DatiModificati, 0);
      // The user goes on: corrected, saved the same way, written; the mark
      // and the editor's line are gone.
      campo->setFocus();
      campo->selectAll();
      QTest::keyClicks(campo, QString::fromLatin1(c.valido));
      EXPECT_TRUE(campo->TestoRifiutato().isEmpty());
      EXPECT_NE(campo->accessibleDescription().toStdString(), riga);
      Usa(v);
      EXPECT_EQ(NelFile(c), c.atteso);
      EXPECT_FALSE(avvisi->isVisible());
    }
  }
}

// A screen reader's press on "Salva" leaves no field: the save the user asked
// for decides the field being typed in. A text its check accepts is stored
// and written; one it refuses stays in the field without its message, marked,
// and a red line names the field. Each time the user goes on from what the
// field shows.
TEST_P(CampiVerificati, SalvaPremutoDalLettoreDiSchermoDecideIlCampo) {
  const Campo& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Prepara());
  const std::string prima = c.valore(*base);
  // The press is the button's animated click: done when it says it was clicked.
  auto premiSalva = [&] {
    QSignalSpy cliccato(Bottone("Btn_salva"), &QAbstractButton::clicked);
    QAccessible::queryAccessibleInterface(Bottone("Btn_salva"))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(cliccato.wait(banco::LimiteAssestamentoMs));
  };
  CampoVerificato* campo = Digita(c, c.valido);
  premiSalva();
  if (HasFatalFailure()) return;
  EXPECT_EQ(NelFile(c), c.atteso);
  EXPECT_EQ(G().DatiModificati, 0);
  EXPECT_EQ(campo->text(), QString::fromLatin1(c.valido));
  EXPECT_FALSE(campo->InSospeso());

  campo = Digita(c, c.rifiutato);
  const int righe = finestra->NumeroMessaggi();
  premiSalva();
  EXPECT_EQ(NelFile(c), prima);
  EXPECT_EQ(campo->text(), QString::fromLatin1(c.rifiutato));
  EXPECT_EQ(campo->TestoRifiutato(), QString::fromLatin1(c.rifiutato));
  EXPECT_TRUE(prompt->messaggi.empty());
  EXPECT_EQ(RosseDa(righe), std::vector<std::string>{TestoCampoNonAccettato(c.etichetta, c.rifiutato)});
  // Corrected, saved: the file has it.
  campo->setFocus();
  campo->selectAll();
  QTest::keyClicks(campo, QString::fromLatin1(c.valido));
  Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
  EXPECT_EQ(NelFile(c), c.atteso);
}

// A screen reader sets the field's whole text: the field checks it when it is
// left, as a typed one.
TEST_F(BancoCampi, TestoDalLettoreDiSchermoControllatoComeQuelloDigitato) {
  ASSERT_NO_FATAL_FAILURE(Prepara());
  for (const Campo& c : Campi) {
    SCOPED_TRACE(c.nome);
    CampoVerificato* campo = Digita(c, c.rifiutato, true);
    Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
    EXPECT_EQ(QApplication::focusWidget(), campo);
    EXPECT_EQ(NelFile(c), c.valore(*base));
    campo = Digita(c, c.valido, true);
    Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
    EXPECT_EQ(NelFile(c), c.atteso);
  }
}

INSTANTIATE_TEST_SUITE_P(SistemaEDataOra, CampiVerificati, ::testing::ValuesIn(Campi),
                         [](const ::testing::TestParamInfo<Campo>& info) { return std::string(info.param.nome); });


// The telephone number is stored as it is typed, whatever way the text gets
// there, and checked as a whole each time it is left: a number too short
// shows "Lunghezza errata!" and keeps the focus while the user moves within
// the page. A command goes on with the number as stored (every other write
// of the file writes it too): an access key gives the keyboard back to the
// field, a click leaves it on the button; the warning stays on screen.
class TelefonoVerificato : public EditorTest {};

TEST_F(TelefonoVerificato, NumeroCortoMemorizzatoComeScrittoEOgniComandoVaAvanti) {
  Editor({&CreaPaginaTelefoni});
  new TrasferimentiEditor(*editor, finestra.get());
  const std::string file = ScriviCentrale(Dati("telefoni.fc5"), 310, 2, "prova");
  ASSERT_TRUE(finestra->ApriFileCentrale(file));
  editor->MostraScheda(15);
  G().VersioneFirmware = 310;
  G().StatoAbilitazioni = 0x03;
  G().StatoProtocollo.CollegamentoAttivo = 1;
  editor->AggiornaComandi();
  Attiva(editor.get());
  auto* numero = Trova<CampoTesto>("E_telefono_numero");
  auto* errore = Trova<QLabel>("L_ErrTelef");
  auto nelFile = [&] {
    auto r = std::make_unique<TConfigurazione>();
    const std::string byte = LeggiFile(file);
    std::memcpy(static_cast<void*>(r.get()), byte.data(), std::min(byte.size(), sizeof(TConfigurazione)));
    return r->Telefoni[1].numero.str();
  };
  auto nelRecord = [] { return G().Configurazione.Telefoni[1].numero.str(); };
  auto digita = [&](const char* testo) {
    numero->setFocus();
    numero->selectAll();
    QTest::keyClicks(numero, QString::fromLatin1(testo));
  };

  // Typed, pasted or set by a screen reader: stored as it stands.
  digita("12");
  EXPECT_EQ(nelRecord(), "12");
  QGuiApplication::clipboard()->setText(QStringLiteral("34"));
  numero->selectAll();
  numero->paste();
  EXPECT_EQ(nelRecord(), "34");
  QAccessible::queryAccessibleInterface(numero)->setText(QAccessible::Value, QStringLiteral("56"));
  EXPECT_EQ(nelRecord(), "56");

  // Left within the page (Tab, a click on another field, Return): the
  // warning, and the focus back in the field.
  digita("12");
  Premi(nullptr, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), numero);
  EXPECT_TRUE(errore->isVisible());
  ClicReale(Trova<SpinEdit>("E_telefono_tempo_attesa"));
  EXPECT_EQ(QApplication::focusWidget(), numero);
  Premi(nullptr, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), numero);
  EXPECT_TRUE(errore->isVisible());

  auto& sp = G().StatoProtocollo;
  for (const Via& v : Vie) {
    SCOPED_TRACE(v.nome);
    digita("12");
    ASSERT_EQ(G().DatiModificati, 1);
    prompt->domande.clear();
    if (v.effetto == Effetto::Richiedi) prompt->risposte = {Risposta::Si};
    QPushButton* b = Bottone(v.pulsante);
    ASSERT_TRUE(b->isEnabled());
    if (v.tasto == Qt::Key_unknown)
      ClicReale(b);
    else if (v.tasto == Qt::Key_Any)
      ASSERT_TRUE(PremiDalLettore(b));
    else
      Premi(nullptr, v.tasto, Qt::AltModifier, QKeySequence(v.tasto).toString().toLower());
    EXPECT_TRUE(errore->isVisible());
    // An access key leaves the keyboard in the field; a click takes it away.
    if (v.tasto == Qt::Key_unknown)
      EXPECT_NE(QApplication::focusWidget(), numero);
    else
      EXPECT_EQ(QApplication::focusWidget(), numero);
    EXPECT_EQ(numero->text(), QStringLiteral("12"));
    switch (v.effetto) {
      case Effetto::Salva:
        EXPECT_EQ(nelFile(), "12");
        EXPECT_EQ(G().DatiModificati, 0);
        break;
      case Effetto::Invia:
        EXPECT_NE(sp.CodiceTrasferimento, 0);
        break;
      case Effetto::Richiedi:
        // The save question first, which writes the number as stored.
        EXPECT_EQ(prompt->domande.size(), 1u);
        EXPECT_EQ(nelFile(), "12");
        EXPECT_NE(sp.CodiceTrasferimento, 0);
        break;
    }
    // No panel answers here: the transfer is called off.
    sp.CodiceTrasferimento = 0;
    sp.ModoTrasferimento = 0;
    editor->AggiornaComandi();
  }

  // Completed, left, saved, and read back from the file.
  numero->setFocus();
  numero->end(false);
  QTest::keyClicks(numero, QStringLiteral("3"));
  Premi(nullptr, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), numero);
  EXPECT_FALSE(errore->isVisible());
  Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
  EXPECT_EQ(nelFile(), "123");
  ASSERT_TRUE(finestra->ApriFileCentrale(file));
  editor->MostraScheda(15);
  EXPECT_EQ(numero->text(), QStringLiteral("123"));
}

// Turning the page while the field being typed in refuses its text (or
// warns about it). The user's turns (Ctrl+Tab either way, a click on a tab,
// a screen reader's press on it) leave the field as a button does: the page
// stays, the field keeps its text and the focus, and the same red line says
// why whichever way the page was turned; mended, the next turn goes. A
// value only warned about (a telephone number too short) is stored
// already: it holds no turn up. The program's own turns (a tab the firmware
// version hides, a page shown from elsewhere) cannot wait: the field is
// decided as a save decides it, a refused text dropped and said, with no
// message box.
class CambioPagina : public EditorTest {
 protected:
  void Apri() {
    Editor({&CreaPaginaSistema, &CreaPaginaDataOra, &CreaPaginaTelefoni});
    file = ScriviCentrale(Dati("pagine.fc5"), 310, 2, "prova");
    ASSERT_TRUE(finestra->ApriFileCentrale(file));
    Attiva(editor.get());
  }
  QLineEdit* Digita(int scheda, const char* nome, const char* testo) {
    editor->MostraScheda(scheda);
    auto* campo = Trova<QLineEdit>(nome);
    campo->setFocus();
    campo->selectAll();
    QTest::keyClicks(campo, QString::fromLatin1(testo));
    return campo;
  }
  int Scheda() const { return editor->PageProgrammazione()->currentWidget()->property("Tag").toInt(); }
  int Righe(int da, const std::string& parte) const {
    int n = 0;
    for (int i = da; i < finestra->NumeroMessaggi(); ++i)
      n += finestra->TestoMessaggio(i).find(parte) != std::string::npos && finestra->ColoreMessaggio(i) == ColoreRosso;
    return n;
  }
  std::unique_ptr<TConfigurazione> NelFile() const {
    auto r = std::make_unique<TConfigurazione>();
    const std::string byte = LeggiFile(file);
    std::memcpy(static_cast<void*>(r.get()), byte.data(), std::min(byte.size(), sizeof(TConfigurazione)));
    return r;
  }
  std::string file;
};

TEST_F(CambioPagina, LaPaginaRestaColCampoRifiutatoOppureIlTestoVaEDetto) {
  ASSERT_NO_FATAL_FAILURE(Apri());
  SchedeMultiriga* schede = editor->PageProgrammazione();
  auto scheda = [&](int tabella) { return schede->Pulsante(schede->indexOf(editor->Scheda(tabella))); };
  struct Modo {
    const char* nome;
    std::function<void()> gira;
  };
  const Modo modi[] = {
      {"Ctrl+Tab", [] { Premi(nullptr, Qt::Key_Tab, Qt::ControlModifier); }},
      {"Ctrl+Shift+Backtab", [] { Premi(nullptr, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier); }},
      {"clic sulla scheda", [&] { ClicReale(scheda(1)); }},
      {"lettore di schermo",
       [&] {
         QAccessible::queryAccessibleInterface(scheda(1))->actionInterface()->doAction(
             QAccessibleActionInterface::pressAction());
       }},
  };
  struct Campo {
    int scheda;
    const char* nome;
    const char* etichetta;
    const char* testo;
    bool rifiutato;  // false: only warned about, and stored as typed
  };
  const Campo campi[] = {{9, "E_indirizzo_IP", "ind. IP interno", "10.1.", true},
                         {9, "E_codice_chiave_crypto", "chiave di criptografia", "ABC", true},
                         {21, "E_ind_SNTP_2", "secondo server", "10.8.8", true},
                         {15, "E_telefono_numero", "numero", "12", false}};
  for (const Campo& c : campi) {
    for (const Modo& m : modi) {
      SCOPED_TRACE(std::string(c.nome) + " - " + m.nome);
      QLineEdit* campo = Digita(c.scheda, c.nome, c.testo);
      const int righe = finestra->NumeroMessaggi();
      m.gira();
      EXPECT_EQ(Righe(righe, std::string("La pagina non cambia: il campo \"") + c.etichetta + "\""),
                c.rifiutato ? 1 : 0);
      EXPECT_TRUE(schede->Pulsante(schede->currentIndex())->isChecked());
      EXPECT_EQ(campo->text(), QString::fromLatin1(c.testo));
      if (c.rifiutato) {
        EXPECT_EQ(Scheda(), c.scheda);
        EXPECT_EQ(QApplication::focusWidget(), campo);
      } else {
        EXPECT_NE(Scheda(), c.scheda);
        EXPECT_EQ(G().Configurazione.Telefoni[1].numero.str(), c.testo);
        // Its warning went out of sight with its page: said in the message
        // list, shown.
        const std::string avviso = "Pagina \"backup telefonico\" lasciata con l'avviso \"Lunghezza errata!\"";
        EXPECT_EQ(Righe(righe, avviso), 1);
        EXPECT_FALSE(finestra->PanelMemo()->isHidden());
      }
      // Put back for the next case.
      if (auto* v = qobject_cast<CampoVerificato*>(campo))
        v->Ripristina();
      else
        campo->clear();
    }
  }

  // Mended, the page turns, and what was typed reaches the file.
  QLineEdit* ip = Digita(9, "E_indirizzo_IP", "10.1.");
  QTest::keyClicks(ip, QStringLiteral("2.3"));
  Premi(nullptr, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(Scheda(), 21);
  Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
  EXPECT_EQ(IPToStr(NelFile()->indirizzo_IP), "10.1.2.3");
  ASSERT_TRUE(finestra->ApriFileCentrale(file));
  editor->MostraScheda(9);
  EXPECT_EQ(ip->text(), QStringLiteral("10.1.2.3"));

  // The program turns the page: the text goes, said, with no box.
  struct Giro {
    const char* nome;
    int scheda;
    const char* campo;
    const char* etichetta;
    const char* testo;
    std::function<void()> gira;
  };
  const Giro giri[] = {
      {"versione che nasconde la scheda", 21, "E_ind_SNTP_1", "primo server", "10.7.",
       [] {
         G().VersioneFirmware = 200;
         AdattaVersioneFirmware();
       }},
      {"pagina mostrata da altrove", 9, "E_gateway_IP", "gateway", "10.1..254", [&] { editor->MostraScheda(15); }},
  };
  for (const Giro& g : giri) {
    SCOPED_TRACE(g.nome);
    auto* campo = static_cast<CampoVerificato*>(Digita(g.scheda, g.campo, g.testo));
    const int righe = finestra->NumeroMessaggi();
    prompt->messaggi.clear();
    g.gira();
    EXPECT_NE(Scheda(), g.scheda);
    EXPECT_TRUE(prompt->messaggi.empty());
    EXPECT_FALSE(campo->InSospeso());
    EXPECT_NE(campo->text(), QString::fromLatin1(g.testo));
    EXPECT_EQ(Righe(righe, TestoCampoScartato(g.etichetta, g.testo)), 1);
  }
}

// A number box emptied and the editor saved (Alt+S): the box shows its value
// again. An element selector stores nothing, so nothing is said of it; any
// other box says in a red line that nothing was written. The file is
// written either way, with the values stored.
TEST_F(CambioPagina, LaCasellaSvuotataMostraIlValoreEIlSelettoreNonDiceNulla) {
  ASSERT_NO_FATAL_FAILURE(Apri());
  const struct {
    const char* nome;
    const char* etichetta;  // null: the selector, said nothing of
  } caselle[] = {{"E_telefono_nome", nullptr}, {"E_telefono_tempo_attesa", "tempo di attesa"}};
  for (const auto& c : caselle) {
    SCOPED_TRACE(c.nome);
    editor->MostraScheda(15);
    auto* casella = Trova<SpinEdit>(c.nome);
    const QString prima = casella->text();
    casella->setFocus();
    casella->selectAll();
    Premi(nullptr, Qt::Key_Backspace);
    ASSERT_TRUE(casella->text().isEmpty());
    G().Configurazione.Sensori[1].descrizione = c.nome;
    G().DatiModificati = 1;
    const int righe = finestra->NumeroMessaggi();
    Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
    EXPECT_EQ(casella->text(), prima);
    EXPECT_EQ(Righe(righe, "nessun valore scritto"), c.etichetta ? 1 : 0);
    if (c.etichetta) {
      EXPECT_EQ(Righe(righe, TestoCampoScartato(c.etichetta, "")), 1);
    }
    EXPECT_EQ(NelFile()->Sensori[1].descrizione.str(), c.nome);
    EXPECT_EQ(G().DatiModificati, 0);
  }
}

// A page the program turns (the panel reports a firmware that hides the
// "Data-Ora" tab) decides the field being typed there as a save does: an
// address the field accepts is stored, with no line calling it refused and
// no box; the user saves, and the file opened again shows it.
TEST_F(CambioPagina, LaPaginaGirataDalProgrammaMemorizzaIlTestoAccettato) {
  ASSERT_NO_FATAL_FAILURE(Apri());
  auto* campo = static_cast<CampoVerificato*>(Digita(21, "E_ind_SNTP_1", "1.2.3.4"));
  ASSERT_EQ(QApplication::focusWidget(), campo);
  ASSERT_EQ(G().DatiModificati, 0);
  const int righe = finestra->NumeroMessaggi();
  prompt->messaggi.clear();
  G().VersioneFirmware = 200;
  AdattaVersioneFirmware();
  EXPECT_NE(Scheda(), 21);
  EXPECT_EQ(IPToStr(G().Configurazione.indirizzo_SNTP_1), "1.2.3.4");
  EXPECT_EQ(G().DatiModificati, 1);
  EXPECT_EQ(campo->text(), QStringLiteral("1.2.3.4"));
  EXPECT_FALSE(campo->InSospeso());
  EXPECT_EQ(Righe(righe, "primo server"), 0);
  EXPECT_TRUE(prompt->messaggi.empty());
  // Saved, opened again with the tab shown: the address is there.
  Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
  EXPECT_EQ(IPToStr(NelFile()->indirizzo_SNTP_1), "1.2.3.4");
  ASSERT_TRUE(finestra->ApriFileCentrale(file));
  G().VersioneFirmware = 310;
  AdattaVersioneFirmware();
  editor->MostraScheda(21);
  EXPECT_EQ(Trova<QLineEdit>("E_ind_SNTP_1")->text(), QStringLiteral("1.2.3.4"));
}

// The program shows the record afresh by itself (a configuration received
// or imported as a whole, the record put back after a comparison): the field
// the user is typing in keeps the typed text, checked when it is left; a
// refused text left behind in the editor while the user is in another window
// is replaced by the value now stored, and said.
using PaginaRinfrescata = CambioPagina;

TEST_F(PaginaRinfrescata, IlCampoInScritturaRestaQuelloRifiutatoLasciatoVaEDetto) {
  ASSERT_NO_FATAL_FAILURE(Apri());
  QLineEdit* ip = Digita(9, "E_indirizzo_IP", "10.1.");
  const int righe = finestra->NumeroMessaggi();
  G().Configurazione.indirizzo_IP = 0x0A090909;
  editor->MostraConfigurazioneCambiata();
  EXPECT_EQ(ip->text(), QStringLiteral("10.1."));
  EXPECT_EQ(QApplication::focusWidget(), ip);
  EXPECT_EQ(Righe(righe, "ind. IP interno"), 0);
  QTest::keyClicks(ip, QStringLiteral("2.3"));
  Premi(nullptr, Qt::Key_Tab);
  EXPECT_EQ(IPToStr(G().Configurazione.indirizzo_IP), "10.1.2.3");
  Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
  EXPECT_EQ(IPToStr(NelFile()->indirizzo_IP), "10.1.2.3");

  ip = Digita(9, "E_indirizzo_IP", "10.1.");
  Premi(nullptr, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), ip);
  Attiva(finestra.get());
  const int dopo = finestra->NumeroMessaggi();
  G().Configurazione.indirizzo_IP = 0x0A090909;
  editor->MostraConfigurazioneCambiata();
  EXPECT_EQ(ip->text(), QStringLiteral("10.9.9.9"));
  EXPECT_EQ(Righe(dopo, "\"ind. IP interno\": valore scritto non accettato, sostituito"), 1);
  // Back in the editor, nothing is left to check.
  Attiva(editor.get());
  const int ancora = finestra->NumeroMessaggi();
  prompt->messaggi.clear();
  ip->setFocus();
  Premi(nullptr, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), ip);
  EXPECT_TRUE(prompt->messaggi.empty());
  EXPECT_EQ(finestra->NumeroMessaggi(), ancora);
}

}  // namespace
