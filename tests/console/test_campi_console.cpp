// The checked fields of "Configurazione centrale" against the board peer
// over TCP and the saved file, reached the ways a user reaches them: typed
// and left with Tab, then "invio dati a KADO" and "salva dati su file" by
// their access keys, by a real mouse click and by a screen reader's press.
// A field that refuses its text keeps the focus and "invio dati a KADO"
// does nothing; a field that takes it has stored it before the button runs.
// "salva dati su file", as every save, gives the field up instead: what it
// takes is stored and written, a refused text is dropped with a red line
// and no box, and the file gets what the page shows. The master key is
// stored only when its field is left; a key of the wrong length is never
// written, neither as blanks nor as the old key behind a page that shows
// another. A field still being typed in is given up (what it can take
// stored, the rest dropped with a red line, never a box) when the values
// are read anew; the main window's save question and the user's closing of
// the console keep a refused text and ask about it, naming the field;
// turning the page leaves the field as Tab does.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QLabel>
#include <QPushButton>

#include "banco_scheda.h"
#include "console/core/parametri_console.h"
#include "main/finestre.h"
#include "main/tastiera.h"
#include "model/file_configurazione.h"
#include "model/globali.h"
#include "model/utilita.h"

namespace {

// A key as the page shows it: without the blanks that pad it to 16.
std::string SenzaBlanchi(std::string k) {
  while (!k.empty() && k.back() == ' ') k.pop_back();
  return k;
}

class CampiConsoleTest : public ConsoleTest {
 protected:
  // The console connected over TCP to the board, its first page shown, the
  // window active and the board's writes allowed.
  FormConsole& Collegata() {
    EXPECT_TRUE(server.Ascolta());
    FormConsole& c = Prepara(server.PortaCentrale());
    Connetti();
    return c;
  }
  // "Console" > "TCP" > "Diretta" when the console is not connected; its
  // window active.
  void Connetti() {
    if (G().Console.TipoConnessioneConsole != 2) {
      finestra->Azione("ConsoleDiretta3")->trigger();
      EXPECT_TRUE(banco::AttendiFinche([] { return G().Console.TipoConnessioneConsole == 2; }, 3000));
      EXPECT_TRUE(GiraFinche([&] { return TestoDi("L_timeout") == "Kado connessa in LAN"; }));
    }
    Attiva(console);
    EXPECT_TRUE(Controllo<QPushButton>("B_tx_conf")->isEnabled());
  }
  // "invio dati a KADO" by its access key, until the board confirms.
  void InviaAllaScheda() {
    Premi(nullptr, Qt::Key_I, Qt::AltModifier, QStringLiteral("i"));
    ASSERT_EQ(G().Console.RichiestaScritturaParametri, 1) << "the button ran";
    ASSERT_TRUE(GiraFinche([] { return G().Console.RichiestaScritturaParametri == 0; }));
  }
  int DomandeSalvataggio() const {
    return static_cast<int>(std::count(prompt->domande.begin(), prompt->domande.end(), TestoDomandaSalvataggio));
  }
  // One request and its reply, driven here rather than by the cycle's timer.
  bool Giro() {
    if (!console->TimerToutAttivo()) console->TimerTxTimer();
    return banco::AttendiFinche([&] { return !console->TimerToutAttivo(); }, 3000);
  }
  bool GiraFinche(const std::function<bool()>& condizione) {
    for (int i = 0; i < 20 && !condizione(); ++i)
      if (!Giro()) break;
    return condizione();
  }
  // The field given the focus, its text selected and typed over key by key.
  void Scrivi(const char* nome, const std::string& testo) {
    auto* e = Controllo<QLineEdit>(nome);
    e->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(e->hasFocus()) << nome;
    e->selectAll();
    if (testo.empty())
      Cancella(e);
    else
      Digita(e, QString::fromStdString(testo));
  }
  std::unique_ptr<TConfigurazione> File() const { return Letto(G().NomeFileConfigurazione); }
  banco::ServerScheda server;
};

// How a command is reached: the access key of "invio dati a KADO" (Alt+I) or
// of "salva dati su file" (Alt+S), a real click on either, or a screen
// reader's press on either (the focus staying in the field).
enum class Via { TastoInvio, TastoSalva, ClicInvio, ClicSalva, LettoreInvio, LettoreSalva };
constexpr Via Vie[] = {Via::TastoInvio, Via::TastoSalva,   Via::ClicInvio,
                       Via::ClicSalva,  Via::LettoreInvio, Via::LettoreSalva};
const char* NomeVia(Via v) {
  switch (v) {
    case Via::TastoInvio: return "Alt+I";
    case Via::TastoSalva: return "Alt+S";
    case Via::ClicInvio: return "click on invio dati a KADO";
    case Via::ClicSalva: return "click on salva dati su file";
    case Via::LettoreInvio: return "screen reader's press on invio dati a KADO";
    case Via::LettoreSalva: break;
  }
  return "screen reader's press on salva dati su file";
}
bool AllaScheda(Via v) { return v == Via::TastoInvio || v == Via::ClicInvio || v == Via::LettoreInvio; }
bool Clic(Via v) { return v == Via::ClicInvio || v == Via::ClicSalva; }

// A checked field: a text it takes (a different one for each way in, i),
// what it then shows and stores, a text it refuses (none for a numeric
// field, which clamps instead), and where its value stands on the board and
// in the file, as the page shows it.
struct CampoControllato {
  const char* nome;
  std::function<std::string(int)> buono;
  std::function<std::string(int)> atteso;
  const char* cattivo;
  const char* messaggio;  // the prompt's message for a refused text; null: a red line
  std::function<std::string(const ParametriScheda&)> scheda;
  std::function<std::string(const TConfigurazione&)> file;
};

std::vector<CampoControllato> CampiControllati() {
  auto ip = [](const char* nome, int ottetto, uint32_t ParametriScheda::*s, U32 TConfigurazione::*f) {
    return CampoControllato{
        nome,
        [ottetto](int i) { return "10." + std::to_string(ottetto) + ".2." + std::to_string(10 + i); },
        {},
        "10.1.2",
        "Indirizzo errato",
        [s](const ParametriScheda& p) { return IPToStr(p.*s); },
        [f](const TConfigurazione& c) { return IPToStr(c.*f); }};
  };
  // Numbers: a value past the maximum and one below the minimum (a minus
  // sign typed) come out clamped, taken in turns so that each write differs
  // from the last.
  auto limite = [](int i) { return i == 0 || i == 3 || i == 4; };
  auto logico = [](int i, const char* oltre, const char* sotto) {
    return i == 0 ? std::string(oltre) : i == 3 ? std::string(sotto) : "432" + std::to_string(i);
  };
  return {
      ip("E_indirizzo_IP", 1, &ParametriScheda::ip, &TConfigurazione::indirizzo_IP),
      ip("E_net_mask_IP", 2, &ParametriScheda::netMask, &TConfigurazione::net_mask),
      ip("E_gateway_IP", 3, &ParametriScheda::gateway, &TConfigurazione::gateway),
      ip("E_indirizzo_SNTP_1", 4, &ParametriScheda::sntp1, &TConfigurazione::indirizzo_SNTP_1),
      ip("E_indirizzo_SNTP_2", 5, &ParametriScheda::sntp2, &TConfigurazione::indirizzo_SNTP_2),
      {"E_MAC_address", [](int i) { return "2.0.0.7.8." + std::to_string(1 + i); }, {}, "2.0.0.7.8", "MAC errato",
       [](const ParametriScheda& p) { return MACToStrDec(p.macAlto, p.macBasso); },
       [](const TConfigurazione& c) { return MACToStrDec(c.MAC_alto, c.MAC_basso); }},
      {"E_codice_chiave_crypto", [](int i) { return "FEDCBA987654321" + std::to_string(i); }, {}, "ABC", nullptr,
       [](const ParametriScheda& p) { return SenzaBlanchi(p.chiave); },
       [](const TConfigurazione& c) { return c.chiave_crypto.str(); }},
      {"SE_logico", [logico](int i) { return logico(i, "70000", "-5"); },
       [logico](int i) { return logico(i, "65535", "0"); }, nullptr, nullptr,
       [](const ParametriScheda& p) { return std::to_string(p.logico); },
       [](const TConfigurazione& c) { return std::to_string(static_cast<uint16_t>(c.indirizzo_logico)); }},
      {"frequenza_RTC", [limite](int i) { return limite(i) ? "3" : "9999999"; },
       [limite](int i) { return limite(i) ? "327600" : "327760"; }, nullptr, nullptr,
       [](const ParametriScheda& p) { return std::to_string(p.frequenza); },
       [](const TConfigurazione& c) { return std::to_string(static_cast<uint32_t>(c.frequenza_RTC)); }},
  };
}

TEST_F(CampiConsoleTest, EachCheckedFieldIsCheckedAndStoredBeforeTheButtonByItsAccessKeyAndByTheMouse) {
  FormConsole& c = Collegata();
  const TParametriConsole iniziali = G().Console.ParametriConsole;
  for (const CampoControllato& campo : CampiControllati()) {
    for (int i = 0; i < static_cast<int>(std::size(Vie)); ++i) {
      const Via via = Vie[i];
      SCOPED_TRACE(std::string(campo.nome) + ", " + NomeVia(via));
      // A board write leaves the MAC field disabled unless the MAC is the
      // factory one: each round starts from it.
      G().Console.ParametriConsole.MAC_alto = iniziali.MAC_alto;
      G().Console.ParametriConsole.MAC_basso = iniziali.MAC_basso;
      c.VisualizzaConfigurazione();
      auto* e = Controllo<QLineEdit>(campo.nome);
      ASSERT_TRUE(e->isVisible() && e->isEnabled());
      auto premi = [&] {
        switch (via) {
          case Via::TastoInvio: return Premi(nullptr, Qt::Key_I, Qt::AltModifier, QStringLiteral("i"));
          case Via::TastoSalva: return Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
          case Via::ClicInvio: return ClicReale(Controllo<QPushButton>("B_tx_conf"));
          case Via::ClicSalva: return ClicReale(Controllo<QPushButton>("B_salva"));
          case Via::LettoreInvio: EXPECT_TRUE(PremiDalLettore(Controllo<QPushButton>("B_tx_conf"))); return;
          case Via::LettoreSalva: EXPECT_TRUE(PremiDalLettore(Controllo<QPushButton>("B_salva"))); return;
        }
      };
      const auto valore = [&] { return AllaScheda(via) ? campo.scheda(server.scheda.parametri) : campo.file(*File()); };
      const std::string prima = valore();

      if (campo.cattivo && !AllaScheda(via)) {
        // The save writes the record as stored, no box; the refused text
        // stays in the field, marked, said in the console's own line and in
        // a red line.
        prompt->messaggi.clear();
        const int righe = finestra->NumeroMessaggi();
        const std::string memorizzato = e->text().toStdString();
        Scrivi(campo.nome, campo.cattivo);
        premi();
        EXPECT_EQ(QApplication::focusWidget(), Clic(via) ? static_cast<QWidget*>(Controllo<QPushButton>("B_salva")) : e);
        EXPECT_EQ(e->text().toStdString(), campo.cattivo);
        EXPECT_EQ(valore(), memorizzato) << "written as stored";
        EXPECT_TRUE(prompt->messaggi.empty());
        const std::string riga = campo.messaggio
                                     ? TestoCampoNonAccettato(NomeDelCampo(e).toStdString(), campo.cattivo)
                                     : std::string(TestoChiaveRifiutata);
        EXPECT_EQ(RosseDa(righe), std::vector<std::string>{riga});
        EXPECT_EQ(e->accessibleDescription().toStdString(), riga);
        EXPECT_NE(Controllo<QLabel>("L_avvisi")->text().toStdString().find(riga), std::string::npos);
        EXPECT_EQ(Controllo<QLabel>("L_ErrChiave")->isVisible(), campo.messaggio == nullptr);
      } else if (campo.cattivo) {
        // Refused: the focus stays in the field, nothing is written, the user is told.
        prompt->messaggi.clear();
        const int righe = finestra->NumeroMessaggi();
        const int scritture = server.scheda.Conta('X');
        Scrivi(campo.nome, campo.cattivo);
        premi();
        EXPECT_EQ(QApplication::focusWidget(), e);
        EXPECT_EQ(e->text().toStdString(), campo.cattivo) << "the typed text stays to be mended";
        EXPECT_EQ(G().Console.RichiestaScritturaParametri, 0);
        ASSERT_TRUE(Giro());
        EXPECT_EQ(server.scheda.Conta('X'), scritture);
        EXPECT_EQ(valore(), prima);
        if (campo.messaggio) {
          EXPECT_EQ(prompt->messaggi, std::vector<std::string>{campo.messaggio});
        } else {
          EXPECT_EQ(RosseDa(righe), std::vector<std::string>{std::string(TestoChiaveRifiutata)});
          EXPECT_TRUE(Controllo<QLabel>("L_ErrChiave")->isVisible());
        }
      }

      // Taken: stored as the field is left (or given up to the save), so
      // the button writes it.
      const std::string atteso = campo.atteso ? campo.atteso(i) : campo.buono(i);
      ASSERT_NE(atteso, valore()) << "each round writes a new value";
      Scrivi(campo.nome, campo.buono(i));
      premi();
      if (AllaScheda(via)) {
        ASSERT_EQ(G().Console.RichiestaScritturaParametri, 1) << "the button ran";
        ASSERT_TRUE(GiraFinche([] { return G().Console.RichiestaScritturaParametri == 0; }));
      }
      EXPECT_EQ(valore(), atteso);
      EXPECT_EQ(e->text().toStdString(), atteso) << "the page shows what was written";
      EXPECT_FALSE(Controllo<QLabel>("L_ErrChiave")->isVisible());
    }
  }
  c.hide();
}

// The installer's steps after "lettura dati da KADO": the key field emptied
// or typed over with "ABC", Tab. Nothing of it is ever written: not a key of
// 16 blanks, not the old key while the page shows "ABC". A key the page
// gives up (another page, the console's own save, a save from the main
// window) is said and shown back; a key left empty on purpose is written
// empty.
TEST_F(CampiConsoleTest, AKeyOfTheWrongLengthIsNeverWrittenAndThePageShowsTheKeyThatIs) {
  FormConsole& c = Collegata();
  const std::string chiaveScheda = server.scheda.parametri.chiave;
  const std::string chiaveFile = G().Configurazione.chiave_crypto.str();
  Controllo<QPushButton>("B_rd_conf")->click();
  ASSERT_TRUE(GiraFinche([&] { return TestoDi("L_origine") == "dati da KADO"; }));
  auto* chiave = Controllo<QLineEdit>("E_codice_chiave_crypto");
  ASSERT_EQ(chiave->text().toStdString(), chiaveScheda);

  for (const bool svuota : {true, false}) {
    SCOPED_TRACE(svuota ? "emptied, then ABC" : "ABC typed over the key");
    chiave->setFocus(Qt::TabFocusReason);
    chiave->selectAll();
    if (svuota) Cancella(chiave);
    Digita(chiave, QStringLiteral("ABC"));
    const int righe = finestra->NumeroMessaggi();
    Premi(chiave, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), chiave);
    EXPECT_TRUE(Controllo<QLabel>("L_ErrChiave")->isVisible());
    for (Via via : {Via::TastoInvio, Via::ClicInvio, Via::LettoreInvio}) {
      SCOPED_TRACE(NomeVia(via));
      switch (via) {
        case Via::TastoInvio: Premi(nullptr, Qt::Key_I, Qt::AltModifier, QStringLiteral("i")); break;
        case Via::ClicInvio: ClicReale(Controllo<QPushButton>("B_tx_conf")); break;
        default: ASSERT_TRUE(PremiDalLettore(Controllo<QPushButton>("B_tx_conf"))); break;
      }
      EXPECT_EQ(G().Console.RichiestaScritturaParametri, 0);
      EXPECT_EQ(QApplication::focusWidget(), chiave);
    }
    ASSERT_TRUE(Giro());
    EXPECT_EQ(server.scheda.Conta('X'), 0);
    EXPECT_EQ(server.scheda.parametri.chiave, chiaveScheda);
    EXPECT_EQ(File()->chiave_crypto.str(), chiaveFile);
    EXPECT_EQ(G().Console.ParametriConsole.chiave_crypto.str(), chiaveScheda);
    // Tab and each of the three: a red line that names the key, each time.
    EXPECT_EQ(RosseDa(righe), std::vector<std::string>(4, std::string(TestoChiaveRifiutata)));
  }

  // Ctrl+Tab leaves the key as Tab does: the page stays with the typed key,
  // the keyboard in it, and a line says why the page did not turn.
  int righe = finestra->NumeroMessaggi();
  Premi(chiave, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(c.Pagine()->currentIndex(), 0);
  EXPECT_EQ(chiave->text().toStdString(), "ABC");
  EXPECT_EQ(QApplication::focusWidget(), chiave);
  EXPECT_TRUE(Controllo<QLabel>("L_ErrChiave")->isVisible());
  EXPECT_EQ(RosseDa(righe),
            (std::vector<std::string>{std::string(TestoChiaveRifiutata),
                                      "La pagina non cambia: il campo \"chiave di criptografia\" tiene il fuoco "
                                      "finché non è corretto"}));

  // "salva dati su file", every way: the file gets the key stored; the
  // field keeps "ABC" for the user to correct, "Lunghezza errata!" shown,
  // said in a red line; no box.
  for (Via via : {Via::TastoSalva, Via::ClicSalva, Via::LettoreSalva}) {
    SCOPED_TRACE(NomeVia(via));
    Scrivi("E_codice_chiave_crypto", "ABC");
    righe = finestra->NumeroMessaggi();
    prompt->messaggi.clear();
    switch (via) {
      case Via::TastoSalva: Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s")); break;
      case Via::ClicSalva: ClicReale(Controllo<QPushButton>("B_salva")); break;
      default: ASSERT_TRUE(PremiDalLettore(Controllo<QPushButton>("B_salva"))); break;
    }
    EXPECT_EQ(chiave->text().toStdString(), "ABC");
    EXPECT_EQ(File()->chiave_crypto.str(), chiaveScheda);
    EXPECT_TRUE(Controllo<QLabel>("L_ErrChiave")->isVisible());
    EXPECT_EQ(RosseDa(righe), std::vector<std::string>{std::string(TestoChiaveRifiutata)});
    EXPECT_TRUE(prompt->messaggi.empty());
  }

  // The main window's save question while "ABC" is being typed: it names
  // the field; "Sì" saves the rest, the key stored.
  Scrivi("E_codice_chiave_crypto", "ABC");
  Controllo<QLineEdit>("SE_logico")->setText(QStringLiteral("4321"));  // something to save
  righe = finestra->NumeroMessaggi();
  prompt->risposte = {Risposta::Si};
  prompt->domande.clear();
  ASSERT_TRUE(ChiediSalvataggioModifiche());
  ASSERT_EQ(prompt->domande.size(), 1u);
  EXPECT_NE(prompt->domande[0].find("\"ABC\" non accettato"), std::string::npos) << prompt->domande[0];
  EXPECT_EQ(chiave->text().toStdString(), "ABC");
  EXPECT_EQ(File()->chiave_crypto.str(), chiaveScheda) << "the key stored";
  EXPECT_EQ(static_cast<uint16_t>(File()->indirizzo_logico), 4321);
  EXPECT_EQ(RosseDa(righe), std::vector<std::string>{std::string(TestoChiaveRifiutata)});
  // A whole key typed and not yet left goes with that save too: the page
  // never shows another key than the one written.
  Scrivi("E_codice_chiave_crypto", "A1B2C3D4E5F60718");
  Controllo<QLineEdit>("SE_logico")->setText(QStringLiteral("4322"));
  prompt->risposte = {Risposta::Si};
  ASSERT_TRUE(ChiediSalvataggioModifiche());
  EXPECT_EQ(File()->chiave_crypto.str(), "A1B2C3D4E5F60718");

  // Emptied on purpose and left: an empty key, written as such.
  Scrivi("E_codice_chiave_crypto", "");
  Premi(chiave, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), chiave);
  EXPECT_EQ(G().Console.ParametriConsole.chiave_crypto.str(), "");
  chiave->setFocus(Qt::TabFocusReason);
  Premi(nullptr, Qt::Key_I, Qt::AltModifier, QStringLiteral("i"));
  ASSERT_TRUE(GiraFinche([] { return G().Console.RichiestaScritturaParametri == 0; }));
  EXPECT_EQ(server.scheda.parametri.chiave, std::string(16, ' '));
  Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
  EXPECT_EQ(File()->chiave_crypto.str(), "");
  c.hide();
}

// A key of the wrong length read from the board is the board's own: a save
// leaves it out of the file and says so, "invio dati a KADO" refuses to send
// it back (the focus goes to the key, a red line says why). Closing the
// window leaves the key field as leaving it would: a whole key typed there
// is stored, one of the wrong length dropped with a word.
TEST_F(CampiConsoleTest, AKeyOfTheWrongLengthFromTheBoardIsNotSentBackAndClosingLeavesTheKeyField) {
  server.scheda.parametri.chiave = "1234            ";
  FormConsole& c = Collegata();
  const std::string chiaveFile = G().Configurazione.chiave_crypto.str();
  Controllo<QPushButton>("B_rd_conf")->click();
  ASSERT_TRUE(GiraFinche([&] { return TestoDi("L_origine") == "dati da KADO"; }));
  auto* chiave = Controllo<QLineEdit>("E_codice_chiave_crypto");
  ASSERT_EQ(chiave->text().toStdString(), "1234");

  Scrivi("E_indirizzo_IP", "10.9.8.7");
  int righe = finestra->NumeroMessaggi();
  ClicReale(Controllo<QPushButton>("B_salva"));
  auto file = File();
  EXPECT_EQ(IPToStr(file->indirizzo_IP), "10.9.8.7");
  EXPECT_EQ(file->chiave_crypto.str(), chiaveFile);
  EXPECT_EQ(RosseDa(righe), std::vector<std::string>{std::string(TestoChiaveNonCopiata)});

  Scrivi("E_indirizzo_IP", "10.9.8.6");
  righe = finestra->NumeroMessaggi();
  ClicReale(Controllo<QPushButton>("B_tx_conf"));
  EXPECT_EQ(G().Console.RichiestaScritturaParametri, 0);
  EXPECT_EQ(QApplication::focusWidget(), chiave);
  EXPECT_TRUE(Controllo<QLabel>("L_ErrChiave")->isVisible());
  EXPECT_EQ(RosseDa(righe), std::vector<std::string>{std::string(TestoChiaveRifiutata)});
  ASSERT_TRUE(Giro());
  EXPECT_EQ(server.scheda.Conta('X'), 0);

  // A whole key typed and the window closed before leaving the field.
  Scrivi("E_codice_chiave_crypto", "A1B2C3D4E5F60718");
  c.hide();
  EXPECT_EQ(G().Console.ParametriConsole.chiave_crypto.str(), "A1B2C3D4E5F60718");
  EXPECT_EQ(G().DatiModificati, 1);
  // Then a key of the wrong length: dropped, said, the stored one shown.
  Attiva(&c);
  Scrivi("E_codice_chiave_crypto", "ABC");
  righe = finestra->NumeroMessaggi();
  c.hide();
  EXPECT_EQ(G().Console.ParametriConsole.chiave_crypto.str(), "A1B2C3D4E5F60718");
  EXPECT_EQ(chiave->text().toStdString(), "A1B2C3D4E5F60718");
  EXPECT_EQ(RosseDa(righe), std::vector<std::string>{std::string(TestoChiaveRipristinata)});
}

// What is typed into a console field and not yet left counts before the
// main window's save question, however the question comes (the main window
// closed, "File > Apri", a recent entry): a key or an address typed there is
// stored and asked about even when nothing else changed, and Yes writes it;
// an address that cannot be taken is dropped with a red line, without a box,
// and then nothing is asked. The installer goes on: the file opened again
// and read back holds what was typed, and the board gets it.
TEST_F(CampiConsoleTest, WhatIsTypedAndNotLeftCountsBeforeTheSaveQuestion) {
  FormConsole& c = Collegata();
  const std::string file = G().NomeFileConfigurazione;
  enum class Modo { ChiusuraPrincipale, Apri, Recente };
  struct Caso {
    const char* campo;
    std::function<std::string(int)> testo;  // a different one each round
    bool preso;
    std::function<std::string(const TConfigurazione&)> nelFile;
    std::function<std::string(const ParametriScheda&)> scheda;
  };
  const Caso casi[] = {
      {"E_codice_chiave_crypto", [](int g) { return "A1B2C3D4E5F607" + CifreEsa(static_cast<uint32_t>(g), 2); }, true,
       [](const TConfigurazione& f) { return f.chiave_crypto.str(); },
       [](const ParametriScheda& p) { return SenzaBlanchi(p.chiave); }},
      {"E_gateway_IP", [](int g) { return "10.0.7." + std::to_string(g); }, true,
       [](const TConfigurazione& f) { return IPToStr(f.gateway); }, [](const ParametriScheda& p) { return IPToStr(p.gateway); }},
      {"E_gateway_IP", [](int) { return std::string("10.0.0.300"); }, false,
       [](const TConfigurazione& f) { return IPToStr(f.gateway); }, [](const ParametriScheda& p) { return IPToStr(p.gateway); }},
  };
  int giro = 0;
  for (const Modo modo : {Modo::ChiusuraPrincipale, Modo::Apri, Modo::Recente}) {
    for (const Caso& caso : casi) {
      ++giro;
      const std::string testo = caso.testo(giro);
      SCOPED_TRACE(std::to_string(static_cast<int>(modo)) + ": " + caso.campo + " <- " + testo);
      Connetti();
      // Saved: nothing else to ask about.
      Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
      ASSERT_EQ(G().DatiModificati, 0);
      const std::string prima = caso.nelFile(*File());
      const std::string atteso = caso.preso ? testo : prima;
      Scrivi(caso.campo, testo);
      ASSERT_EQ(G().DatiModificati, 0) << "typed, not yet left";
      prompt->domande.clear();
      prompt->messaggi.clear();
      prompt->risposte = {Risposta::Si};
      const int righe = finestra->NumeroMessaggi();
      switch (modo) {
        case Modo::ChiusuraPrincipale:
          EXPECT_TRUE(finestra->close());
          break;
        case Modo::Apri:
          prompt->file = {file};
          finestra->Azione("Apri1")->trigger();
          break;
        case Modo::Recente:
          ASSERT_EQ(finestra->FileRecenti().FileRecenti[1], file);
          finestra->ApriFileRecenteClick(1);
          break;
      }
      EXPECT_EQ(DomandeSalvataggio(), caso.preso ? 1 : 0);
      EXPECT_TRUE(prompt->messaggi.empty()) << "no box";
      // Refused: closing the program asks first, naming the field ("Sì"
      // closes without it); opening a file ends the console first, which
      // drops the text with its line, and nothing is asked.
      const bool chiesto = !caso.preso && modo == Modo::ChiusuraPrincipale;
      EXPECT_EQ(std::count_if(prompt->domande.begin(), prompt->domande.end(),
                              [](const std::string& d) { return d.find("Campo \"gateway\"") != std::string::npos; }),
                chiesto ? 1 : 0);
      EXPECT_EQ(RosseDa(righe), caso.preso ? std::vector<std::string>{}
                                : chiesto  ? std::vector<std::string>{TestoCampoNonAccettato("gateway", testo)}
                                           : std::vector<std::string>{TestoCampoScartato("gateway", testo)});
      EXPECT_EQ(caso.nelFile(*File()), atteso);
      EXPECT_EQ(G().DatiModificati, 0);

      // The program again, the file opened and read back, sent to the board.
      if (!finestra->isVisible()) {
        finestra->show();
        ASSERT_TRUE(finestra->ApriFileCentrale(file));
      }
      EXPECT_EQ(caso.nelFile(G().Configurazione), atteso);
      Connetti();
      ClicReale(Controllo<QPushButton>("B_leggi"));
      EXPECT_EQ(TestoDi(caso.campo), atteso);
      InviaAllaScheda();
      EXPECT_EQ(caso.scheda(server.scheda.parametri), atteso);
    }
  }
  c.hide();
}

// Closing the console window while a field holds what it was typed with and
// not left, with the connection up (after the close countdown) or down. What
// leaving would take is stored (a number out of its limits raised or lowered
// to them, with its line) and the window closes, with no box over it. A text
// the field refuses is never dropped unseen: the user is asked first, the
// field named. "No" keeps the window open, the board's session going, the
// keyboard back in the field with the text; closed again, "Sì" closes without
// it, said in a red line. The installer goes on: the console opened again
// shows what is stored, sends it and saves it.
TEST_F(CampiConsoleTest, ClosingTheWindowAsksAboutARefusedTextAndGivesUpTheRest) {
  FormConsole& c = Collegata();
  struct Caso {
    const char* campo;
    const char* testo;
    const char* mostrato;   // once the window is closed; null: the value stored before
    const char* etichetta;  // the field the question names; null: nothing asked
    std::function<std::string(const std::string& scritto)> tenuta;  // said when asked
    std::function<std::string(const std::string& scritto)> riga;    // said on closing; empty: none
    std::function<std::string(const ParametriScheda&)> scheda;
  };
  const auto gateway = [](const ParametriScheda& p) { return IPToStr(p.gateway); };
  const auto logico = [](const ParametriScheda& p) { return std::to_string(p.logico); };
  const Caso casi[] = {
      {"E_gateway_IP", "10.0.0.300", nullptr, "gateway",
       [](const std::string& s) { return TestoCampoNonAccettato("gateway", s); },
       [](const std::string& s) { return TestoCampoScartato("gateway", s); }, gateway},
      {"E_gateway_IP", "10.0.0.9", "10.0.0.9", nullptr, {}, {}, gateway},
      {"E_codice_chiave_crypto", "ABC", nullptr, "chiave di criptografia",
       [](const std::string&) { return std::string(TestoChiaveRifiutata); },
       [](const std::string&) { return std::string(TestoChiaveRipristinata); },
       [](const ParametriScheda& p) { return SenzaBlanchi(p.chiave); }},
      {"SE_logico", "-5", "0", nullptr, {},
       [](const std::string& s) { return TestoNumeroLimitato(CampoNumerico::Logico, s, "0"); }, logico},
  };
  for (const bool collegata : {true, false}) {
    for (const Caso& caso : casi) {
      SCOPED_TRACE(std::string(collegata ? "connected, " : "link down, ") + caso.campo + " <- " + caso.testo);
      Connetti();
      if (!collegata) {
        server.ChiudiCliente();
        ASSERT_TRUE(banco::AttendiFinche([&] { return TestoDi("L_timeout") == "Caduta socket TCP"; }, 3000));
        Attiva(&c);
      }
      auto* e = Controllo<QLineEdit>(caso.campo);
      const std::string prima = TestoDi(caso.campo);
      const std::string atteso = caso.mostrato ? caso.mostrato : prima;
      Scrivi(caso.campo, caso.testo);
      prompt->messaggi.clear();
      prompt->domande.clear();
      int righe = finestra->NumeroMessaggi();
      if (caso.etichetta) {
        // Asked, the field named with what it holds; "No": back to it.
        prompt->risposte = {Risposta::No};
        c.close();
        ASSERT_EQ(prompt->domande.size(), 1u);
        const std::string& domanda = prompt->domande[0];
        EXPECT_NE(domanda.find(std::string("Campo \"") + caso.etichetta + "\""), std::string::npos) << domanda;
        EXPECT_NE(domanda.find(std::string("\"") + caso.testo + "\" non accettato"), std::string::npos) << domanda;
        EXPECT_NE(domanda.find(std::string(TestoCampiRifiutatiSenzaModifiche)), std::string::npos) << domanda;
        EXPECT_TRUE(c.isVisible());
        EXPECT_EQ(c.CollegamentoConsoleAperto(), collegata) << "the board's session ended";
        EXPECT_EQ(QApplication::focusWidget(), e);
        EXPECT_EQ(e->text().toStdString(), caso.testo);
        EXPECT_EQ(RosseDa(righe), std::vector<std::string>{caso.tenuta(caso.testo)});
        if (collegata) {
          ASSERT_TRUE(Giro());
          EXPECT_TRUE(c.CollegamentoConsoleAperto());
        }
        righe = finestra->NumeroMessaggi();
        prompt->risposte = {Risposta::Si};
      }
      c.close();
      ASSERT_TRUE(banco::AttendiFinche(
          [&] {
            if (c.isVisible() && !c.TimerToutAttivo()) c.TimerTxTimer();
            return !c.isVisible();
          },
          3000));
      EXPECT_EQ(prompt->domande.size(), caso.etichetta ? 2u : 0u);
      EXPECT_TRUE(prompt->messaggi.empty()) << "no box over a window that is going away";
      // Asked again, then dropped: both said.
      std::vector<std::string> dette;
      if (caso.tenuta) dette.push_back(caso.tenuta(caso.testo));
      if (caso.riga) dette.push_back(caso.riga(caso.testo));
      EXPECT_EQ(RosseDa(righe), dette);
      EXPECT_EQ(TestoDi(caso.campo), atteso);

      // Opened again: the stored value, sent to the board and saved.
      Connetti();
      EXPECT_EQ(TestoDi(caso.campo), atteso);
      InviaAllaScheda();
      EXPECT_EQ(caso.scheda(server.scheda.parametri), atteso);
      Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
      ClicReale(Controllo<QPushButton>("B_leggi"));
      EXPECT_EQ(TestoDi(caso.campo), atteso) << "the file holds it";
      EXPECT_TRUE(prompt->messaggi.empty());
    }
  }
}

// While a field holds a text it refuses (a key of the wrong length, a wrong
// address) and keeps the focus, "lettura dati da KADO" and "lettura dati da
// file" still read, by their access keys and by the mouse: reading is how an
// installer throws a wrong edit away. The typed text is dropped with a red
// line and the page shows what was read. The installer goes on: a right
// value typed is sent to the board and saved.
TEST_F(CampiConsoleTest, AReadThrowsAWrongEditAwayWithALineAndReads) {
  Collegata();
  enum class Lettura { TastoScheda, ClicScheda, TastoFile, ClicFile };
  struct Caso {
    const char* campo;
    const char* cattivo;
    std::string riga;
    std::function<std::string(int)> buono;
    std::function<std::string(const ParametriScheda&)> scheda;
    std::function<std::string(const TConfigurazione&)> file;
  };
  const Caso casi[] = {
      {"E_codice_chiave_crypto", "ABC", std::string(TestoChiaveRipristinata),
       [](int g) { return "0A1B2C3D4E5F60" + CifreEsa(static_cast<uint32_t>(g), 2); },
       [](const ParametriScheda& p) { return SenzaBlanchi(p.chiave); },
       [](const TConfigurazione& f) { return f.chiave_crypto.str(); }},
      {"E_gateway_IP", "10.0.0.300", TestoCampoScartato("gateway", "10.0.0.300"),
       [](int g) { return "10.9.0." + std::to_string(g); }, [](const ParametriScheda& p) { return IPToStr(p.gateway); },
       [](const TConfigurazione& f) { return IPToStr(f.gateway); }},
  };
  int giro = 0;
  for (const Lettura lettura : {Lettura::TastoScheda, Lettura::ClicScheda, Lettura::TastoFile, Lettura::ClicFile}) {
    for (const Caso& caso : casi) {
      ++giro;
      const bool dallaScheda = lettura == Lettura::TastoScheda || lettura == Lettura::ClicScheda;
      SCOPED_TRACE(std::to_string(static_cast<int>(lettura)) + ": " + caso.campo);
      auto* e = Controllo<QLineEdit>(caso.campo);
      Scrivi(caso.campo, caso.cattivo);
      Premi(e, Qt::Key_Tab);
      ASSERT_EQ(QApplication::focusWidget(), e) << "refused: the field keeps the focus";
      prompt->messaggi.clear();
      const int righe = finestra->NumeroMessaggi();
      const int letture = server.scheda.Conta('x');
      switch (lettura) {
        case Lettura::TastoScheda: Premi(nullptr, Qt::Key_L, Qt::AltModifier, QStringLiteral("l")); break;
        case Lettura::ClicScheda: ClicReale(Controllo<QPushButton>("B_rd_conf")); break;
        case Lettura::TastoFile: Premi(nullptr, Qt::Key_F, Qt::AltModifier, QStringLiteral("f")); break;
        case Lettura::ClicFile: ClicReale(Controllo<QPushButton>("B_leggi")); break;
      }
      EXPECT_EQ(RosseDa(righe), std::vector<std::string>{caso.riga});
      EXPECT_TRUE(prompt->messaggi.empty()) << "no box";
      EXPECT_FALSE(Controllo<QLabel>("L_ErrChiave")->isVisible());
      if (dallaScheda) {
        ASSERT_EQ(G().Console.RichiestaLetturaParametri, 1) << "the read was asked";
        ASSERT_TRUE(GiraFinche([&] { return TestoDi("L_origine") == "dati da KADO"; }));
        EXPECT_GT(server.scheda.Conta('x'), letture);
        EXPECT_EQ(TestoDi(caso.campo), caso.scheda(server.scheda.parametri));
      } else {
        EXPECT_EQ(TestoDi("L_origine"), "dati da file di configurazione");
        EXPECT_EQ(TestoDi(caso.campo), caso.file(G().Configurazione));
      }

      // A right value typed: left, sent to the board, saved.
      const std::string buono = caso.buono(giro);
      Scrivi(caso.campo, buono);
      Premi(e, Qt::Key_Tab);
      EXPECT_NE(QApplication::focusWidget(), e);
      InviaAllaScheda();
      EXPECT_EQ(caso.scheda(server.scheda.parametri), buono);
      Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
      EXPECT_EQ(caso.file(*File()), buono);
      // Back to where the next round starts: the page as the file has it.
      ClicReale(Controllo<QPushButton>("B_leggi"));
    }
  }
}

// A key stored as 16 blanks (as files may hold an empty key) shows empty:
// passing through its field (Tab, Shift+Tab, Enter, a click elsewhere) changes
// nothing, so nothing is asked when the main window opens a file. A key
// typed there is stored, sent and saved.
TEST_F(CampiConsoleTest, PassingThroughAKeyStoredAsBlanksChangesNothing) {
  Collegata();
  const std::string file = G().NomeFileConfigurazione;
  G().Configurazione.chiave_crypto = std::string(16, ' ');
  ASSERT_TRUE(SalvaConfigurazione(file, G().Configurazione));
  ClicReale(Controllo<QPushButton>("B_leggi"));
  auto* chiave = Controllo<QLineEdit>("E_codice_chiave_crypto");
  ASSERT_EQ(chiave->text().toStdString(), "");
  ASSERT_EQ(G().DatiModificati, 0);
  // (Tab last: the field after it is an address, which stores when left.)
  const std::function<void()> vie[] = {
      [&] { Premi(chiave, Qt::Key_Backtab, Qt::ShiftModifier); },
      [&] { Premi(chiave, Qt::Key_Return); },
      [&] { ClicReale(Controllo<QLineEdit>("E_porta_TCP")); },
      [&] { Premi(chiave, Qt::Key_Tab); },
  };
  for (const auto& via : vie) {
    chiave->setFocus(Qt::TabFocusReason);
    via();
    EXPECT_EQ(G().DatiModificati, 0);
    EXPECT_EQ(G().Console.ParametriConsole.chiave_crypto.str(), std::string(16, ' '));
    EXPECT_TRUE(Blu("E_codice_chiave_crypto"));
  }
  prompt->domande.clear();
  prompt->file = {file};
  finestra->Azione("Apri1")->trigger();
  EXPECT_EQ(DomandeSalvataggio(), 0);
  EXPECT_EQ(File()->chiave_crypto.str(), std::string(16, ' '));

  Connetti();
  Scrivi("E_codice_chiave_crypto", "00FF00FF00FF00FF");
  Premi(chiave, Qt::Key_Tab);
  EXPECT_EQ(G().DatiModificati, 1);
  InviaAllaScheda();
  EXPECT_EQ(server.scheda.parametri.chiave, "00FF00FF00FF00FF");
  Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
  EXPECT_EQ(File()->chiave_crypto.str(), "00FF00FF00FF00FF");
}

// A console window never opened, or closed, holds nothing typed: opening a
// file asks nothing and says nothing about it.
TEST_F(CampiConsoleTest, AConsoleNotShownAddsNothingToTheSaveQuestion) {
  ASSERT_TRUE(server.Ascolta());
  Prepara(server.PortaCentrale());
  const std::string file = G().NomeFileConfigurazione;
  for (const bool aperta : {false, true}) {
    SCOPED_TRACE(aperta ? "opened and closed" : "never opened");
    if (aperta) {
      Connetti();
      console->close();
      ASSERT_TRUE(banco::AttendiFinche(
          [&] {
            if (console->isVisible() && !console->TimerToutAttivo()) console->TimerTxTimer();
            return !console->isVisible();
          },
          3000));
    }
    ASSERT_EQ(G().DatiModificati, 0);
    const int righe = finestra->NumeroMessaggi();
    prompt->domande.clear();
    prompt->file = {file};
    finestra->Azione("Apri1")->trigger();
    EXPECT_EQ(DomandeSalvataggio(), 0);
    EXPECT_EQ(RosseDa(righe), std::vector<std::string>{});
    EXPECT_EQ(G().DatiModificati, 0);
  }
}

}  // namespace
