// The program ends with its main window: closed as a window manager's close
// button closes it, with every window open and the panel link and the
// console connected (on TCP and on the serial line), it asks the save
// question once; Cancel keeps everything as it was; any other answer closes
// every window, ends both links and the serial port on the peers' side,
// leaves no timer running and no write behind the answer, and ends the
// program's event loop. A board relaying another port for the data scope is
// given its own channel back first, as closing the console does.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

#include <functional>
#include <optional>
#include <thread>

#include "../console/banco_scheda.h"
#include "console/core/protocollo_console.h"
#include "console/form_console.h"
#include "console/form_data_scope.h"
#include "editor/form_programmazione_centrali.h"
#include "main/collegamento_qt.h"
#include "main/dialogo_porta.h"
#include "main/porta_seriale.h"
#include "main/tastiera.h"
#include "main/trasferimenti_pannello.h"
#include "model/file_configurazione.h"
#include "peer/centrale_applicativa.h"
#include "programma_prova.h"
#include "protocollo/collegamento.h"
#include "supervision/core/pagina_stati.h"
#include "supervision/form_stati.h"

namespace {

using CA = CentraleApplicativa;

// The windows a user can have open together, each with the main-window item
// that opens it (none: the console's own "DataScope" > "KADO").
struct FinestraAperta {
  const char* voce;
  const char* finestra;
};
constexpr FinestraAperta FinestreAperte[] = {
    {"Tabelle1", "FormProgrammazioneCentrali"}, {"PLC1", "FormProgrammazionePLC"},
    {"DataScope1", "FormDataScope"},            {"Allarmi1", "FormLogAllarmi"},
    {"Stati1", "FormStati"},                    {"StoricoAllarmi1", "FormStoricoAllarmi"},
    {"BlackBox1", "FormBlackBox"},              {nullptr, "G_FormDataScope232"},
};

// The program's windows shown now, by name.
std::vector<std::string> Visibili() {
  std::vector<std::string> v;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) v.push_back(w->objectName().toStdString());
  std::sort(v.begin(), v.end());
  return v;
}

QWidget* FinestraDi(const char* nome) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String(nome)) return w;
  return nullptr;
}

// The new version a panel reports after the close: a link still up would
// store it and save it without asking.
const std::string VersioneTarda = CA::EventoVersione(32, 0, 4);

class ChiusuraProgramma : public ProgrammaTest {
 protected:
  // The windows' timers run on the test clock (made before any window).
  banco::OrologioProva orologio;

  // The program on a configuration whose panel is at 127.0.0.1:`porta` (its
  // board at `porta` + 2); `seriale`: the program's side of a
  // pseudo-terminal pair is the serial port the port dialog offers.
  Programma& Avvia(uint16_t porta, const std::string& seriale = {}) {
    Programma& p = Costruisci();
    auto r = banco::ConfigurazioneDiProva(porta);
    // A concentrator whose device data the states page shows.
    r->Concentratori[2].tipo = 3;
    r->Concentratori[2].primosensore = 17;
    file = Dati("prova.fc5");
    EXPECT_TRUE(SalvaConfigurazione(file, *r));
    EXPECT_TRUE(finestra->ApriFileCentrale(file));
    if (!seriale.empty()) {
      QSettings ini(QString::fromStdString(finestra->FileIni()), QSettings::IniFormat);
      ini.setValue(QStringLiteral("Impostazioni/PorteSeriali"), QString::fromStdString(seriale));
      ini.sync();
    }
    finestra->show();
    return p;
  }

  // A panel that reports its version and its enable flags once identified.
  static void Prepara(CentraleSimulata& c) {
    c.AccodaMessaggioSpontaneo(CA::EventoVersione(31, 0, 4));
    c.AccodaMessaggioSpontaneo(CA::ListaEventi({CA::RecordSistema(100, 187, 1, 0x03, 0)}));
  }

  // The panel on TCP, its board at the panel's port + 2.
  static bool AscoltaCoppia(banco::ServerCentrale& centrale, banco::ServerScheda& scheda) {
    for (int i = 0; i < 20; ++i) {
      if (!centrale.Ascolta()) return false;
      if (scheda.Ascolta(static_cast<uint16_t>(centrale.Porta() + 2))) return true;
      centrale.SmettiDiAscoltare();
    }
    return false;
  }

  static bool CollegamentoSu() { return G().VersioneFirmware == 310 && G().StatoAbilitazioni == 0x03; }

  // Every window the user can open, by its menu item where it has one.
  void ApriOgniFinestra(Programma& p) {
    for (const FinestraAperta& f : FinestreAperte) {
      QAction* voce = f.voce ? finestra->Azione(f.voce) : p.console.Azione(QStringLiteral("PortaConsolle1"));
      if (voce && voce->isEnabled())
        voce->trigger();
      else if (QWidget* w = FinestraDi(f.finestra))
        w->show();  // an item the link leaves off (the black box on the serial line)
    }
    banco::Attendi(1000);
    std::vector<std::string> attese{"FormMain", "G_FormConsole"};
    for (const FinestraAperta& f : FinestreAperte) attese.push_back(f.finestra);
    std::sort(attese.begin(), attese.end());
    ASSERT_EQ(Visibili(), attese);
  }

  // Unsaved changes as the user leaves them: an edit of the user's, with
  // (when the user will not save) an address still being typed that the
  // editor refuses when it is left; or only device data the states page has
  // stored (which its own close saves without asking).
  void Modifica(bool soloDatiDispositivo, bool salvera, Programma& p) {
    if (!soloDatiDispositivo) {
      G().Configurazione.descrizione = "Modificata";
      G().DatiModificati = 1;
      if (salvera) return;
      p.editor.MostraScheda(9);
      auto* ip = p.editor.findChild<QLineEdit*>(QStringLiteral("E_indirizzo_IP"));
      ASSERT_NE(ip, nullptr);
      QApplication::setActiveWindow(&p.editor);
      ip->setFocus();
      ip->selectAll();
      QTest::keyClicks(ip, QStringLiteral("10.0.0.300"));
      ASSERT_TRUE(ip->hasFocus());
      return;
    }
    p.stati.TabStati()->setCurrentIndex(scheda::Concentratori);
    p.stati.GrigliaStatiClick(0, 1);
    ASSERT_EQ(G().DatiModificati, 0);
    const std::string dati = std::string("C31") + "ZRD-16  " + "Mar  3 2022 11:22:33" + "0564" +
                             std::string(32, '0') + std::string(20, '0');
    ElaboraDatiConcentratore(std::string("\x08\x04\x04\x09", 4) + dati);
    ASSERT_NE(G().DatiModificati, 0);
    ASSERT_EQ(G().Configurazione.Concentratori[2].revisione_HW, 'C');
  }

  // The timers of the program armed now (the test peers' own left out).
  std::vector<std::string> TimerDelProgramma() const {
    std::vector<std::string> v;
    for (const std::string& t : orologio.Armati())
      if (t.find("banco::") == std::string::npos) v.push_back(t);
    return v;
  }

  std::string file;
};

// ---------------------------------------------------------------------------
// Every window open, both links up

struct Caso {
  const char* nome;
  bool pannelloSeriale;       // the panel link on the serial line (else TCP)
  bool consoleSeriale;        // the console on the serial line (else TCP)
  bool soloDatiDispositivo;   // what is unsaved: only the states page's device data, else an edit
  Risposta risposta;
};

class ChiusuraCollegata : public ChiusuraProgramma, public ::testing::WithParamInterface<Caso> {};

TEST_P(ChiusuraCollegata, OneQuestionThenEveryWindowAndLinkEndsAndNothingIsWrittenBehindTheAnswer) {
  const Caso& c = GetParam();
  const bool seriale = c.pannelloSeriale || c.consoleSeriale;
  banco::CoppiaPty pty;
  if (seriale && !pty.Avvia()) GTEST_SKIP() << "no pseudo-terminal pair could be made";
  // The panel and the board, each on TCP or at the far end of the line.
  banco::ServerScheda serverScheda;
  banco::ServerCentrale serverCentrale;
  banco::CentraleSeriale centraleSeriale;
  banco::SchedaSeriale schedaSeriale;
  ASSERT_TRUE(AscoltaCoppia(serverCentrale, serverScheda));
  serverCentrale.prepara = [](CentraleSimulata& k) { Prepara(k); };
  Prepara(centraleSeriale.centrale);
  Programma& p = Avvia(serverCentrale.Porta(), seriale ? pty.LatoProgramma() : std::string());

  // A link opened from its menu item: on the line, with its peer at the far
  // end and the port dialog answered, the port then held by the link.
  auto apri = [&](bool suLinea, auto& pari, const char* voceSeriale, const char* voceTcp, int tipo) {
    if (!suLinea) {
      finestra->Azione(voceTcp)->trigger();
      return;
    }
    ASSERT_TRUE(pari.Apri(pty.LatoCentrale()));
    RispondiDialogoPorta(finestra.get(), pty.LatoProgramma());
    finestra->Azione(voceSeriale)->trigger();
    ASSERT_EQ(G().TipoConnessione, tipo);
  };
  apri(c.pannelloSeriale, centraleSeriale, "Seriale1", "Primaria1", 1);
  ASSERT_TRUE(banco::AttendiFinche(CollegamentoSu, 10000));
  apri(c.consoleSeriale, schedaSeriale, "Seriale2", "ConsoleDiretta3", 2);
  if (HasFatalFailure()) return;
  SchedaConsole& scheda = c.consoleSeriale ? schedaSeriale.scheda : serverScheda.scheda;
  ASSERT_TRUE(banco::AttendiFinche([&] { return scheda.richieste.size() >= 3; }, 10000));
  ApriOgniFinestra(p);
  Modifica(c.soloDatiDispositivo, c.risposta == Risposta::Si, p);
  const std::string primaDellaChiusura = LeggiFile(file);
  auto ritmo = [&] {  // what the panel and the board have read so far
    return std::make_pair(c.pannelloSeriale ? centraleSeriale.ricevuto.size() : std::size_t(serverCentrale.trameLette),
                          scheda.richieste.size());
  };

  // Cancel: everything stays as it was, and goes on.
  prompt->risposte = {Risposta::Annulla};
  const std::vector<std::string> aperte = Visibili();
  EXPECT_FALSE(ChiudiPrincipale());
  ASSERT_EQ(prompt->domande.size(), 1u);
  // (an address refused in the editor is named before it)
  EXPECT_TRUE(prompt->domande[0].ends_with(TestoDomandaSalvataggio)) << prompt->domande[0];
  EXPECT_EQ(Visibili(), aperte);
  EXPECT_FALSE(G().ProgrammaInChiusura);
  const auto primaDiAnnulla = ritmo();
  banco::Attendi(3000);
  EXPECT_GT(ritmo().first, primaDiAnnulla.first) << "the panel link polls on";
  EXPECT_GT(ritmo().second, primaDiAnnulla.second) << "the console polls on";
  EXPECT_TRUE(CollegamentoSu());
  EXPECT_EQ(LeggiFile(file), primaDellaChiusura);

  // The answer: every window closes, both links end.
  prompt->domande.clear();
  prompt->risposte = {c.risposta};
  EXPECT_TRUE(ChiudiPrincipale());
  ASSERT_EQ(prompt->domande.size(), 1u);
  // (an address refused in the editor is named before it)
  EXPECT_TRUE(prompt->domande[0].ends_with(TestoDomandaSalvataggio)) << prompt->domande[0];
  EXPECT_EQ(Visibili(), std::vector<std::string>{});
  EXPECT_EQ(TimerDelProgramma(), std::vector<std::string>{});
  EXPECT_EQ(G().TipoConnessione, 0);
  EXPECT_FALSE(PortaSeriale()->isOpen());
  EXPECT_EQ(p.collegamento.SocketClient().state(), QAbstractSocket::UnconnectedState);
  EXPECT_EQ(p.console.SocketClient().state(), QAbstractSocket::UnconnectedState);
  // The panel hears the close: on TCP the connection ends, on the line the hang-up text comes last.
  if (c.pannelloSeriale) {
    const std::string& r = centraleSeriale.ricevuto;
    const std::size_t n = TestoChiusuraSeriale.size();
    EXPECT_TRUE(banco::AttendiFinche(
        [&] { return r.size() >= n && r.compare(r.size() - n, n, TestoChiusuraSeriale) == 0; }, 0));
  } else {
    ASSERT_TRUE(banco::AttendiFinche([&] { return !serverCentrale.Collegato(); }, 0));
    serverCentrale.centrale->AccodaMessaggioSpontaneo(VersioneTarda);
  }
  if (!c.consoleSeriale) {
    EXPECT_TRUE(banco::AttendiFinche([&] { return !serverScheda.Collegato(); }, 0));
  }
  if (c.pannelloSeriale) centraleSeriale.centrale.AccodaMessaggioSpontaneo(VersioneTarda);

  // Nothing more, however long: no frame, no request, no question, no box, no write.
  const auto allaChiusura = ritmo();
  const std::string salvato = LeggiFile(file);
  banco::Attendi(60000);
  EXPECT_EQ(ritmo(), allaChiusura);
  EXPECT_EQ(prompt->domande.size(), 1u);
  EXPECT_TRUE(prompt->messaggi.empty()) << prompt->messaggi.front();
  EXPECT_EQ(G().VersioneFirmware, 310u);
  EXPECT_EQ(TimerDelProgramma(), std::vector<std::string>{});
  EXPECT_EQ(LeggiFile(file), salvato);
  // The file holds what the answer decided.
  auto letto = std::make_unique<TConfigurazione>();
  ASSERT_TRUE(CaricaConfigurazione(file, *letto));
  const bool salva = c.risposta == Risposta::Si;
  if (c.soloDatiDispositivo) {
    EXPECT_EQ(letto->Concentratori[2].revisione_HW == 'C', salva);
  } else {
    EXPECT_EQ(letto->descrizione.str(), salva ? "Modificata" : "Centrale di prova");
    EXPECT_EQ(letto->indirizzo_IP, 0x7F000001u) << "the address refused stays out of the file";
  }
  if (!salva) {
    EXPECT_EQ(salvato, primaDellaChiusura);
  }

  // Started again (the same windows shown anew, as only a test can): the
  // file reopened, an edit, and closing asks and saves as the first time.
  finestra->show();
  ASSERT_TRUE(finestra->ApriFileCentrale(file));
  G().Configurazione.descrizione = "Di nuovo";
  G().DatiModificati = 1;
  prompt->domande.clear();
  prompt->risposte = {Risposta::Si};
  EXPECT_TRUE(ChiudiPrincipale());
  ASSERT_EQ(prompt->domande.size(), 1u);
  // (an address refused in the editor is named before it)
  EXPECT_TRUE(prompt->domande[0].ends_with(TestoDomandaSalvataggio)) << prompt->domande[0];
  ASSERT_TRUE(CaricaConfigurazione(file, *letto));
  EXPECT_EQ(letto->descrizione.str(), "Di nuovo");
}

INSTANTIATE_TEST_SUITE_P(
    Linee, ChiusuraCollegata,
    ::testing::Values(Caso{"TcpModificaSi", false, false, false, Risposta::Si},
                      Caso{"TcpDatiDispositivoNo", false, false, true, Risposta::No},
                      Caso{"PannelloSerialeModificaNo", true, false, false, Risposta::No},
                      Caso{"PannelloSerialeDatiDispositivoNo", true, false, true, Risposta::No},
                      Caso{"ConsoleSerialeDatiDispositivoSi", false, true, true, Risposta::Si}),
    [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

// What is still on its way when the program closes ends with it: a
// connection attempt of the panel link or of the console, the reconnection
// "Reset Centrale" arms for when the panel drops the link, the serial link's
// close waiting for its port (the hang-up text out already).
TEST_F(ChiusuraProgramma, WhatIsUnderWayEndsWithTheProgram) {
  banco::CentraleSeriale* centraleSeriale = nullptr;
  banco::CoppiaPty* pty = nullptr;
  struct CasoInCorso {
    const char* nome;
    std::function<void()> prepara;
  };
  const CasoInCorso casi[] = {
      {"connessione del collegamento in corso", [this] { finestra->Azione("Primaria1")->trigger(); }},
      {"connessione della console in corso", [this] { finestra->Azione("ConsoleDiretta3")->trigger(); }},
      {"reset confermato",
       [this] {
         finestra->Azione("Primaria1")->trigger();
         ASSERT_TRUE(banco::AttendiFinche(CollegamentoSu, 10000));
         prompt->risposte = {Risposta::Si};
         finestra->Azione("ResetCentrale1")->trigger();
         ASSERT_EQ(G().RiconnessioneAbilitata, 1);
       }},
      {"chiusura della seriale in corso",
       [&, this] {
         ASSERT_TRUE(centraleSeriale->Apri(pty->LatoCentrale()));
         RispondiDialogoPorta(finestra.get(), pty->LatoProgramma());
         finestra->Azione("Seriale1")->trigger();
         ASSERT_TRUE(banco::AttendiFinche(CollegamentoSu, 10000));
         finestra->Azione("Chiudiconnessione1")->trigger();
         CollegamentoQt* c = CollegamentoPannello();
         ASSERT_TRUE(banco::AttendiFinche([&] { return c->Logica().ChiusuraSerialeInCorso(); }, 3000));
       }},
  };
  for (const CasoInCorso& c : casi) {
    SCOPED_TRACE(c.nome);
    NuoviGlobali();
    prompt->domande.clear();
    banco::CoppiaPty linea;
    ASSERT_TRUE(linea.Avvia());
    banco::CentraleSeriale centrale;
    Prepara(centrale.centrale);
    banco::ServerScheda scheda;
    banco::ServerCentrale tcp;
    ASSERT_TRUE(AscoltaCoppia(tcp, scheda));
    tcp.prepara = [](CentraleSimulata& k) { Prepara(k); };
    centraleSeriale = &centrale;
    pty = &linea;
    Programma& p = Avvia(tcp.Porta(), linea.LatoProgramma());
    c.prepara();
    if (HasFatalFailure()) return;
    const std::string primaDellaChiusura = LeggiFile(file);
    const std::string ricevuto = centrale.ricevuto;
    prompt->domande.clear();

    EXPECT_TRUE(ChiudiPrincipale());
    EXPECT_TRUE(prompt->domande.empty());
    EXPECT_EQ(TimerDelProgramma(), std::vector<std::string>{});
    const int trame = tcp.trameLette;
    banco::Attendi(60000);
    EXPECT_EQ(tcp.trameLette, trame);
    EXPECT_FALSE(tcp.Collegato());
    EXPECT_TRUE(scheda.scheda.richieste.empty());
    EXPECT_FALSE(scheda.Collegato());
    EXPECT_EQ(p.collegamento.SocketClient().state(), QAbstractSocket::UnconnectedState);
    EXPECT_EQ(p.console.SocketClient().state(), QAbstractSocket::UnconnectedState);
    EXPECT_FALSE(PortaSeriale()->isOpen());
    EXPECT_EQ(centrale.ricevuto, ricevuto) << "one hang-up text, before the close";
    EXPECT_EQ(Visibili(), std::vector<std::string>{});
    EXPECT_EQ(TimerDelProgramma(), std::vector<std::string>{});
    EXPECT_EQ(LeggiFile(file), primaDellaChiusura);
    programma.reset();
    finestra.reset();
  }
}

// A transfer under way when the program closes is cancelled and waited for,
// its window goes, and its result (a configuration to apply and save, a file
// to keep) is dropped rather than handled after the answer; a black box
// being unpacked stops too.
TEST_F(ChiusuraProgramma, ATransferUnderWayIsCancelledAndItsResultDropped) {
  Avvia(1);
  auto* trasferimenti = finestra->findChild<TrasferimentiPannello*>();
  ASSERT_NE(trasferimenti, nullptr);
  PiattaformaTrasferimentiQt& piattaforma = trasferimenti->Piattaforma();
  bool risultatoGestito = false;
  piattaforma.MostraAvanzamento("Ricezione file", true);
  // A step that runs until it is cancelled, as a slow download does.
  piattaforma.InSottofondo(
      [&] {
        while (!piattaforma.Annullato()) std::this_thread::yield();
        return true;
      },
      [&](bool) { risultatoGestito = true; });
  ASSERT_TRUE(piattaforma.Sottofondo().Finestra().isVisible());
  piattaforma.AbilitaTimerSpacchettaBB(true);

  EXPECT_TRUE(ChiudiPrincipale());
  EXPECT_FALSE(piattaforma.Sottofondo().Occupato());
  EXPECT_EQ(TimerDelProgramma(), std::vector<std::string>{});
  banco::Attendi(1000);
  EXPECT_FALSE(risultatoGestito);
  EXPECT_EQ(Visibili(), std::vector<std::string>{});
  EXPECT_EQ(TimerDelProgramma(), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------
// The console's data scope relaying another port

struct CasoScope {
  const char* nome;
  bool seriale;  // the console on the serial line (else TCP)
  bool muta;     // the board answers nothing once the program closes
};

class ChiusuraConDataScope : public ChiusuraProgramma, public ::testing::WithParamInterface<CasoScope> {};

// With the data scope on "LAN 1", closing the program sends the board the
// selection of its own channel first, as closing the console does, and ends
// the connection when the close countdown runs out, answered or not; then
// the program ends. "Annulla" sends nothing and everything goes on.
TEST_P(ChiusuraConDataScope, TheBoardGetsItsOwnChannelBackBeforeTheProgramEnds) {
  const CasoScope& c = GetParam();
  banco::CoppiaPty pty;
  if (c.seriale && !pty.Avvia()) GTEST_SKIP() << "no pseudo-terminal pair could be made";
  banco::ServerScheda serverScheda;
  banco::ServerCentrale serverCentrale;
  banco::SchedaSeriale schedaSeriale;
  ASSERT_TRUE(AscoltaCoppia(serverCentrale, serverScheda));
  serverCentrale.prepara = [](CentraleSimulata& k) { Prepara(k); };
  Programma& p = Avvia(serverCentrale.Porta(), c.seriale ? pty.LatoProgramma() : std::string());
  finestra->Azione("Primaria1")->trigger();
  ASSERT_TRUE(banco::AttendiFinche(CollegamentoSu, 10000));
  if (c.seriale) {
    ASSERT_TRUE(schedaSeriale.Apri(pty.LatoCentrale()));
    RispondiDialogoPorta(finestra.get(), pty.LatoProgramma());
    finestra->Azione("Seriale2")->trigger();
    ASSERT_EQ(G().TipoConnessione, 2);
  } else {
    finestra->Azione("ConsoleDiretta3")->trigger();
  }
  SchedaConsole& scheda = c.seriale ? schedaSeriale.scheda : serverScheda.scheda;
  ASSERT_TRUE(banco::AttendiFinche([&] { return scheda.richieste.size() >= 3; }, 10000));

  // "DataScope" > "KADO", then "LAN 1": the board relays the panel's first LAN.
  scheda.traffico['1'] = std::string("\x02\x10\x83\x05\x03", 5);
  p.console.Azione(QStringLiteral("PortaConsolle1"))->trigger();
  auto* scope = qobject_cast<FormDataScope232*>(FinestraDi("G_FormDataScope232"));
  ASSERT_NE(scope, nullptr);
  ASSERT_TRUE(scope->isVisible());
  QRadioButton* lan1 = nullptr;
  for (QRadioButton* r : scope->findChildren<QRadioButton*>())
    if (r->text() == QStringLiteral("LAN 1")) lan1 = r;
  ASSERT_NE(lan1, nullptr);
  ClicReale(lan1);
  ASSERT_TRUE(banco::AttendiFinche([&] { return scheda.canale == '1'; }, 3000));
  ASSERT_EQ(scheda.richieste.back(), "R1");
  ASSERT_TRUE(banco::AttendiFinche([&] {
    for (const std::string& r : scope->Righe())
      if (r.find("03 05 03") != std::string::npos) return true;
    return false;
  }, 3000)) << "the relayed frame shown: " << ::testing::PrintToString(scope->Righe());
  G().DatiModificati = 1;

  // "Annulla": nothing goes to the board, everything goes on.
  const std::size_t primaDiAnnulla = scheda.richieste.size();
  prompt->risposte = {Risposta::Annulla};
  EXPECT_FALSE(ChiudiPrincipale());
  const int trame = serverCentrale.trameLette;
  banco::Attendi(3000);
  EXPECT_EQ(scheda.richieste.size(), primaDiAnnulla);
  EXPECT_EQ(scheda.canale, '1');
  EXPECT_EQ(G().Console.CanaleDataScope, '1');
  EXPECT_TRUE(scope->isVisible());
  EXPECT_TRUE(p.console.CollegamentoConsoleAperto());
  EXPECT_GT(serverCentrale.trameLette, trame) << "the panel link polls on";
  EXPECT_FALSE(G().ProgrammaInChiusura);

  // "No", inside the program's event loop as it runs.
  scheda.muta = c.muta;
  prompt->risposte = {Risposta::No};
  std::optional<NotaFineCiclo> uscita(std::in_place);
  int64_t chiusaAlle = 0;
  QObject turno;
  QMetaObject::invokeMethod(
      &turno,
      [&] {
        EXPECT_TRUE(ChiudiPrincipale());
        chiusaAlle = orologio.Ora();
        EXPECT_EQ(Visibili(), std::vector<std::string>{});
        // The selection of its own channel is out; the connection waits for the countdown.
        EXPECT_TRUE(banco::AttendiFinche([&] { return scheda.richieste.size() > primaDiAnnulla; }, 0));
        EXPECT_TRUE(p.console.CollegamentoConsoleAperto());
        EXPECT_EQ(uscita->richieste, 0) << "the program ended before the board had its channel back";
        EXPECT_FALSE(serverCentrale.Collegato()) << "the panel link ends at once";
        // The countdown runs out: the connection ends, then the program.
        EXPECT_TRUE(banco::AttendiFinche([&] { return uscita->richieste > 0; },
                                         5 * (TimeOutTcpConsole + IntervalloTimerTx)));
        EXPECT_FALSE(p.console.CollegamentoConsoleAperto());
        QCoreApplication::exit(7);
      },
      Qt::QueuedConnection);
  EXPECT_EQ(QCoreApplication::exec(), 7);
  uscita.reset();

  // The board got the selection of its own channel first, then the four
  // requests of the countdown, and nothing after.
  const std::vector<std::string> dopo(scheda.richieste.begin() + static_cast<std::ptrdiff_t>(primaDiAnnulla),
                                      scheda.richieste.end());
  ASSERT_EQ(dopo.size(), 5u);
  EXPECT_EQ(dopo.front(), "R0");
  EXPECT_EQ(scheda.canale, '0');
  // Bounded as the console's own close: five time-outs at most when nothing answers.
  const int timeOut = c.seriale ? TimeOutSerialeConsole : TimeOutTcpConsole;
  EXPECT_LE(orologio.Ora() - chiusaAlle, 5 * (timeOut + IntervalloTimerTx));
  if (!c.muta) {
    EXPECT_LE(orologio.Ora() - chiusaAlle, 5 * IntervalloTimerTx) << "answered, the countdown is five ticks";
  }
  // Both ends see the connection closed; nothing more goes anywhere.
  if (c.seriale) {
    EXPECT_FALSE(PortaSeriale()->isOpen());
  } else {
    EXPECT_TRUE(banco::AttendiFinche([&] { return !serverScheda.Collegato(); }, 0));
    EXPECT_EQ(p.console.SocketClient().state(), QAbstractSocket::UnconnectedState);
  }
  EXPECT_EQ(G().TipoConnessione, 0);
  EXPECT_EQ(TimerDelProgramma(), std::vector<std::string>{});
  const std::size_t finali = scheda.richieste.size();
  banco::Attendi(60000);
  EXPECT_EQ(scheda.richieste.size(), finali);
  EXPECT_EQ(Visibili(), std::vector<std::string>{});
  EXPECT_EQ(prompt->domande.size(), 2u);
  if (c.seriale) return;

  // Started again (the same windows shown anew, as only a test can): the
  // console polls the board on its own channel, and closing ends at once.
  scheda.muta = false;
  finestra->show();
  ASSERT_TRUE(finestra->ApriFileCentrale(file));
  finestra->Azione("ConsoleDiretta3")->trigger();
  ASSERT_TRUE(banco::AttendiFinche([&] { return scheda.richieste.size() >= finali + 3; }, 10000));
  EXPECT_EQ(scheda.canale, '0');
  prompt->domande.clear();
  EXPECT_TRUE(ChiudiPrincipale());
  EXPECT_TRUE(prompt->domande.empty());
  EXPECT_FALSE(p.console.CollegamentoConsoleAperto());
  EXPECT_TRUE(banco::AttendiFinche([&] { return !serverScheda.Collegato(); }, 0));
  EXPECT_EQ(TimerDelProgramma(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Linee, ChiusuraConDataScope,
                         ::testing::Values(CasoScope{"Tcp", false, false}, CasoScope{"Seriale", true, false},
                                           CasoScope{"TcpSenzaRisposta", false, true},
                                           CasoScope{"SerialeSenzaRisposta", true, true}),
                         [](const ::testing::TestParamInfo<CasoScope>& i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------------------
// The event loop

// A filter that notes the application's quit.
class AscoltaUscita : public QObject {
 public:
  bool richiesta = false;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Quit) richiesta = true;
    return false;
  }
};

TEST_F(ChiusuraProgramma, ClosingTheMainWindowEndsTheEventLoop) {
  struct CasoCiclo {
    const char* nome;
    bool collegato;  // a configuration open, the link up and the alarm list open; else nothing open
  };
  for (const CasoCiclo& c : {CasoCiclo{"collegato", true}, CasoCiclo{"senza configurazione", false}}) {
    SCOPED_TRACE(c.nome);
    NuoviGlobali();
    prompt->domande.clear();
    banco::ServerCentrale server;
    ASSERT_TRUE(server.Ascolta());
    server.prepara = [](CentraleSimulata& k) { Prepara(k); };
    if (c.collegato) {
      Avvia(server.Porta());
      finestra->Azione("Primaria1")->trigger();
      ASSERT_TRUE(banco::AttendiFinche(CollegamentoSu, 10000));
      finestra->Azione("Allarmi1")->trigger();
      G().DatiModificati = 1;
      prompt->risposte = {Risposta::No};
    } else {
      Costruisci();
      finestra->show();
    }

    // Closed from inside the program's own event loop, as the program runs.
    // Qt's own rule (the loop ends with the last window) is off: the main
    // window's close alone ends the program, whatever the other windows do.
    QApplication::setQuitOnLastWindowClosed(false);
    AscoltaUscita uscita;
    QCoreApplication::instance()->installEventFilter(&uscita);
    int esito = -1;
    {
      // Two turns of the loop after the close, a loop still running is
      // ended, so that the test goes on; once the loop has ended, what is
      // still queued goes with `turni`.
      QObject turni;
      QMetaObject::invokeMethod(
          &turni,
          [this, &turni] {
            ChiudiPrincipale();
            QMetaObject::invokeMethod(
                &turni,
                [&turni] {
                  QMetaObject::invokeMethod(&turni, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
          },
          Qt::QueuedConnection);
      esito = QCoreApplication::exec();
    }
    QCoreApplication::instance()->removeEventFilter(&uscita);
    QApplication::setQuitOnLastWindowClosed(true);
    EXPECT_TRUE(uscita.richiesta);
    EXPECT_EQ(esito, 0) << "the loop ran on after the close";
    EXPECT_EQ(prompt->domande.size(), c.collegato ? 1u : 0u);
    EXPECT_EQ(Visibili(), std::vector<std::string>{});
    EXPECT_TRUE(banco::AttendiFinche([&] { return !server.Collegato(); }, 0));
    programma.reset();
    finestra.reset();
  }
}

}  // namespace

