// The checked fields of "Configurazione centrale" against the board peer
// over TCP and the saved file, reached the ways a user reaches them: typed
// and left with Tab, then "invio dati a KADO" and "salva dati su file" by
// their access keys and by a real mouse click. A field that refuses its
// text keeps the focus and the button does nothing; a field that takes it
// has stored it before the button runs. The master key is stored only when
// its field is left; a key of the wrong length is never written, neither
// as blanks nor as the old key behind a page that shows another.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QLabel>
#include <QPushButton>

#include "banco_scheda.h"
#include "console/core/parametri_console.h"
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
    finestra->Azione("ConsoleDiretta3")->trigger();
    EXPECT_TRUE(banco::AttendiFinche([] { return G().Console.TipoConnessioneConsole == 2; }, 3000));
    EXPECT_TRUE(GiraFinche([&] { return TestoDi("L_timeout") == "Kado connessa in LAN"; }));
    Attiva(&c);
    EXPECT_TRUE(Controllo<QPushButton>("B_tx_conf")->isEnabled());
    return c;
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
  std::unique_ptr<TConfigurazione> File() const {
    auto r = std::make_unique<TConfigurazione>();
    EXPECT_TRUE(CaricaConfigurazione(G().NomeFileConfigurazione, *r));
    return r;
  }
  std::vector<std::string> RosseDa(int riga) const {
    std::vector<std::string> r;
    for (int i = riga; i < finestra->NumeroMessaggi(); ++i)
      if (finestra->ColoreMessaggio(i) == ColoreRosso) r.push_back(finestra->TestoMessaggio(i));
    return r;
  }
  banco::ServerScheda server;
};

// How a command is reached: the access key of "invio dati a KADO" (Alt+I) or
// of "salva dati su file" (Alt+S), or a real click on either.
enum class Via { TastoInvio, TastoSalva, ClicInvio, ClicSalva };
constexpr Via Vie[] = {Via::TastoInvio, Via::TastoSalva, Via::ClicInvio, Via::ClicSalva};
const char* NomeVia(Via v) {
  switch (v) {
    case Via::TastoInvio: return "Alt+I";
    case Via::TastoSalva: return "Alt+S";
    case Via::ClicInvio: return "click on invio dati a KADO";
    case Via::ClicSalva: break;
  }
  return "click on salva dati su file";
}
bool AllaScheda(Via v) { return v == Via::TastoInvio || v == Via::ClicInvio; }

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
  // Numbers: a value past the maximum and one below the minimum come out
  // clamped, taken in turns so that each write differs from the last.
  auto limite = [](int i) { return i == 0 || i == 3; };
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
      {"SE_logico", [limite](int i) { return limite(i) ? std::string("70000") : "432" + std::to_string(i); },
       [limite](int i) { return limite(i) ? std::string("65535") : "432" + std::to_string(i); }, nullptr, nullptr,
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
    for (int i = 0; i < 4; ++i) {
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
        }
      };
      const auto valore = [&] { return AllaScheda(via) ? campo.scheda(server.scheda.parametri) : campo.file(*File()); };
      const std::string prima = valore();

      if (campo.cattivo) {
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

      // Taken: stored as the field is left, so the button writes it.
      const std::string atteso = campo.atteso ? campo.atteso(i) : campo.buono(i);
      ASSERT_NE(atteso, prima) << "each round writes a new value";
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
// gives up (another page, a save from the main window) is said and shown
// back; a key left empty on purpose is written empty.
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
    for (Via via : Vie) {
      SCOPED_TRACE(NomeVia(via));
      switch (via) {
        case Via::TastoInvio: Premi(nullptr, Qt::Key_I, Qt::AltModifier, QStringLiteral("i")); break;
        case Via::TastoSalva: Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s")); break;
        case Via::ClicInvio: ClicReale(Controllo<QPushButton>("B_tx_conf")); break;
        case Via::ClicSalva: ClicReale(Controllo<QPushButton>("B_salva")); break;
      }
      EXPECT_EQ(G().Console.RichiestaScritturaParametri, 0);
      EXPECT_EQ(QApplication::focusWidget(), chiave);
    }
    ASSERT_TRUE(Giro());
    EXPECT_EQ(server.scheda.Conta('X'), 0);
    EXPECT_EQ(server.scheda.parametri.chiave, chiaveScheda);
    EXPECT_EQ(File()->chiave_crypto.str(), chiaveFile);
    EXPECT_EQ(G().Console.ParametriConsole.chiave_crypto.str(), chiaveScheda);
    // Tab and each of the four: a red line that names the key, each time.
    EXPECT_EQ(RosseDa(righe), std::vector<std::string>(5, std::string(TestoChiaveRifiutata)));
  }

  // Ctrl+Tab takes the page away: the typed key is dropped, said, and the
  // page shows again the key that will be written.
  int righe = finestra->NumeroMessaggi();
  Premi(chiave, Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_NE(c.Pagine()->currentIndex(), 0);
  EXPECT_EQ(chiave->text().toStdString(), chiaveScheda);
  EXPECT_FALSE(Controllo<QLabel>("L_ErrChiave")->isVisible());
  EXPECT_EQ(RosseDa(righe), std::vector<std::string>{std::string(TestoChiaveRipristinata)});
  c.Pagine()->setCurrentIndex(0);

  // The main window's save while "ABC" is being typed: the same.
  Scrivi("E_codice_chiave_crypto", "ABC");
  Controllo<QLineEdit>("SE_logico")->setText(QStringLiteral("4321"));  // something to save
  righe = finestra->NumeroMessaggi();
  prompt->risposte = {Risposta::Si};
  ASSERT_TRUE(ChiediSalvataggioModifiche());
  EXPECT_EQ(chiave->text().toStdString(), chiaveScheda);
  EXPECT_EQ(File()->chiave_crypto.str(), chiaveScheda) << "the key the page shows";
  EXPECT_EQ(static_cast<uint16_t>(File()->indirizzo_logico), 4321);
  EXPECT_EQ(RosseDa(righe), std::vector<std::string>{std::string(TestoChiaveRipristinata)});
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

}  // namespace
