// The windows' timers on the test clock: they fall due in time order and
// only as the test moves the clock; without a test clock they run on real
// time, and once their clock is gone they never run again. Letting the
// events settle delivers every byte between the ends in this process, so a
// reply over TCP or a pseudo-terminal pair always beats its time-out.

#include <gtest/gtest.h>

#include <QSerialPort>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app_test.h"
#include "banco_collegamento.h"
#include "main/orologio_finestre.h"
#include "orologio_prova.h"

namespace {

using Scatti = std::vector<std::pair<std::string, int64_t>>;

TEST(OrologioFinestre, TimersFallDueInTimeOrderOnlyAsTheTestClockMoves) {
  ApplicazioneTest();
  banco::OrologioProva orologio;
  Scatti scatti;
  auto segna = [&](Temporizzatore& t, const char* nome) {
    QObject::connect(&t, &Temporizzatore::timeout, [&scatti, &orologio, nome] { scatti.emplace_back(nome, orologio.Ora()); });
  };
  // A cycle of 300 ms that feeds a watchdog of 1000 ms and stops itself at its third turn.
  Temporizzatore ciclo, sorveglianza, uno, fermo, intervallo;
  segna(ciclo, "ciclo");
  segna(sorveglianza, "sorveglianza");
  segna(uno, "uno");
  segna(fermo, "fermo");
  segna(intervallo, "intervallo");
  sorveglianza.setSingleShot(true);
  int giri = 0;
  QObject::connect(&ciclo, &Temporizzatore::timeout, [&] {
    sorveglianza.start(1000);
    if (++giri == 3) ciclo.stop();
  });
  ciclo.start(300);
  sorveglianza.start(1000);
  uno.setSingleShot(true);
  uno.start(300);  // due with the cycle's first turn, armed after it
  fermo.start(200);
  fermo.stop();
  intervallo.start(400);
  intervallo.setInterval(700);  // a running timer starts again with its new interval
  QObject contesto;
  auto andato = std::make_unique<QObject>();
  Temporizzatore::singleShot(50, &contesto, [&] { scatti.emplace_back("breve", orologio.Ora()); });
  Temporizzatore::singleShot(60, andato.get(), [&] { scatti.emplace_back("andato", orologio.Ora()); });
  andato.reset();

  ASSERT_TRUE(banco::Assesta());
  EXPECT_TRUE(scatti.empty()) << "nothing falls due while the clock stands";
  EXPECT_TRUE(ciclo.isActive());
  EXPECT_FALSE(fermo.isActive());

  ASSERT_TRUE(orologio.AvanzaFinche([&] { return scatti.size() == 3; }, 5000));
  EXPECT_EQ(orologio.Ora(), 300) << "the clock stops where the condition came to hold";
  EXPECT_FALSE(uno.isActive()) << "a single shot is over once it has fired";
  orologio.Avanza(1700);
  EXPECT_EQ(orologio.Ora(), 2000);
  EXPECT_EQ(scatti, (Scatti{{"breve", 50},
                            {"ciclo", 300},
                            {"uno", 300},
                            {"ciclo", 600},
                            {"intervallo", 700},
                            {"ciclo", 900},
                            {"intervallo", 1400},
                            {"sorveglianza", 1900}}));
  EXPECT_FALSE(ciclo.isActive());
  EXPECT_TRUE(intervallo.isActive());
  EXPECT_EQ(intervallo.interval(), 700);

  EXPECT_FALSE(orologio.AvanzaFinche([] { return false; }, 100));
  EXPECT_EQ(orologio.Ora(), 2100);
}

TEST(OrologioFinestre, WithoutATestClockTimersRunOnRealTimeAndOnceTheirClockIsGoneNeverAgain) {
  ApplicazioneTest();
  Temporizzatore reale;
  reale.setSingleShot(true);
  reale.setTimerType(Qt::PreciseTimer);  // never early
  QSignalSpy realeScaduto(&reale, &Temporizzatore::timeout);
  std::unique_ptr<Temporizzatore> resta;
  std::unique_ptr<QSignalSpy> restaScaduto;
  {
    banco::OrologioProva orologio;
    resta = std::make_unique<Temporizzatore>();
    restaScaduto = std::make_unique<QSignalSpy>(resta.get(), &Temporizzatore::timeout);
    resta->start(1);
    reale.start(50);
    // The wait ends on the real timer's event; the limit is only against a hang.
    ASSERT_TRUE(realeScaduto.wait(banco::LimiteAssestamentoMs));
    EXPECT_EQ(restaScaduto->count(), 0) << "50 ms of real time are nothing to the test clock";
    orologio.Avanza(1);
    EXPECT_EQ(restaScaduto->count(), 1);
    EXPECT_EQ(realeScaduto.count(), 1);
    EXPECT_TRUE(resta->isActive());
  }
  EXPECT_FALSE(resta->isActive()) << "its clock is gone";
  resta->start(1);
  EXPECT_FALSE(resta->isActive());
  reale.start(20);
  ASSERT_TRUE(realeScaduto.wait(banco::LimiteAssestamentoMs));
  EXPECT_EQ(restaScaduto->count(), 1);
  resta->stop();
}

// The program's timers run on real time: a timer in each way the program
// drives one, as steps. Nothing waits on a length of time: a step waits for
// the timer's own events (the limit is only against a hang), and "nothing
// more" is seen at a witness, a timer started after the step and due later:
// real timers fall due in the order of their times, so a timer still armed
// would fire before it.
enum class Passo {
  Avvia,         // start(valore)
  AvviaDiNuovo,  // start() with its interval
  Ferma,         // stop()
  Intervallo,    // setInterval(valore)
  Scatta,        // it fires `valore` more times
  Testimone,     // it fires no more before the witness
  Attivo,        // isActive() == valore
};
struct Azione {
  Passo passo;
  int valore = 0;
};
struct CasoReale {
  const char* nome;
  bool singolo;
  std::vector<Azione> azioni;
};

TEST(OrologioFinestre, OnRealTimeEveryWayOfDrivingATimer) {
  ApplicazioneTest();
  ASSERT_EQ(OrologioDelleFinestre(), nullptr);
  constexpr int Ora = 3600000;  // an interval no wait here comes near
  const CasoReale casi[] = {
      {"repeating", false,
       {{Passo::Avvia, 5}, {Passo::Scatta, 3}, {Passo::Attivo, 1}, {Passo::Ferma}, {Passo::Testimone},
        {Passo::Attivo, 0}}},
      {"interval changed while running", false,
       {{Passo::Avvia, Ora}, {Passo::Intervallo, 5}, {Passo::Scatta, 2}, {Passo::Attivo, 1}, {Passo::Ferma},
        {Passo::Testimone}}},
      {"interval changed while stopped", false,
       {{Passo::Intervallo, Ora}, {Passo::Intervallo, 5}, {Passo::Attivo, 0}, {Passo::Testimone},
        {Passo::AvviaDiNuovo}, {Passo::Scatta, 1}, {Passo::Ferma}}},
      {"stopped and started again", false,
       {{Passo::Avvia, 5}, {Passo::Scatta, 1}, {Passo::Ferma}, {Passo::Testimone}, {Passo::Attivo, 0},
        {Passo::AvviaDiNuovo}, {Passo::Scatta, 2}, {Passo::Attivo, 1}, {Passo::Ferma}, {Passo::Testimone}}},
      {"single shot", true,
       {{Passo::Avvia, 5}, {Passo::Scatta, 1}, {Passo::Attivo, 0}, {Passo::Testimone}}},
      {"single shot stopped before it fires", true,
       {{Passo::Avvia, 5}, {Passo::Ferma}, {Passo::Attivo, 0}, {Passo::Testimone}, {Passo::AvviaDiNuovo},
        {Passo::Attivo, 1}, {Passo::Scatta, 1}, {Passo::Attivo, 0}, {Passo::Testimone}}},
      {"single shot started again before it fires", true,
       {{Passo::Avvia, Ora}, {Passo::Avvia, 5}, {Passo::Scatta, 1}, {Passo::Attivo, 0}, {Passo::Testimone}}},
  };
  for (const CasoReale& caso : casi) {
    SCOPED_TRACE(caso.nome);
    Temporizzatore t;
    t.setSingleShot(caso.singolo);
    t.setTimerType(Qt::PreciseTimer);
    QSignalSpy scatti(&t, &Temporizzatore::timeout);
    for (std::size_t i = 0; i < caso.azioni.size(); ++i) {
      const Azione& a = caso.azioni[i];
      SCOPED_TRACE("step " + std::to_string(i + 1));
      switch (a.passo) {
        case Passo::Avvia: t.start(a.valore); break;
        case Passo::AvviaDiNuovo: t.start(); break;
        case Passo::Ferma: t.stop(); break;
        case Passo::Intervallo:
          t.setInterval(a.valore);
          EXPECT_EQ(t.interval(), a.valore);
          break;
        case Passo::Scatta: {
          const auto atteso = scatti.count() + a.valore;
          while (scatti.count() < atteso) ASSERT_TRUE(scatti.wait(banco::LimiteAssestamentoMs));
          EXPECT_EQ(scatti.count(), atteso);
          break;
        }
        case Passo::Testimone: {
          const auto prima = scatti.count();
          Temporizzatore testimone;
          testimone.setSingleShot(true);
          testimone.setTimerType(Qt::PreciseTimer);
          QSignalSpy fine(&testimone, &Temporizzatore::timeout);
          testimone.start(4 * t.interval());
          ASSERT_TRUE(fine.wait(banco::LimiteAssestamentoMs));
          EXPECT_EQ(scatti.count(), prima);
          break;
        }
        case Passo::Attivo: EXPECT_EQ(t.isActive(), a.valore != 0); break;
      }
    }
  }
}

// Two ends in this process: "the program" asks every 100 ms and gives the
// answer 50 ms; "the peer" answers at once, in two pieces. However busy the
// machine, every question gets its answer in time.
TEST(OrologioFinestre, EveryByteBetweenTheEndsInThisProcessArrivesBeforeTheClockMovesOn) {
  ApplicazioneTest();
  struct Estremi {
    std::unique_ptr<QObject> tenuta;  // what keeps the two ends alive
    QIODevice* programma = nullptr;
    QIODevice* pari = nullptr;
  };
  struct Caso {
    const char* nome;
    std::function<Estremi()> apri;
  };
  const Caso casi[] = {
      {"TCP",
       [] {
         Estremi e;
         auto server = std::make_unique<QTcpServer>();
         if (!server->listen(QHostAddress::LocalHost, 0)) return e;
         auto* cliente = new QTcpSocket(server.get());
         cliente->connectToHost(QHostAddress::LocalHost, server->serverPort());
         if (!cliente->waitForConnected(banco::LimiteAssestamentoMs) ||
             !server->waitForNewConnection(banco::LimiteAssestamentoMs))
           return e;
         e.pari = server->nextPendingConnection();
         e.programma = cliente;
         e.tenuta = std::move(server);
         return e;
       }},
      {"pseudo-terminali",
       [] {
         Estremi e;
         auto coppia = std::make_unique<banco::CoppiaPty>();
         if (!coppia->Avvia()) return e;
         auto* programma = new QSerialPort(QString::fromStdString(coppia->LatoProgramma()), coppia.get());
         auto* pari = new QSerialPort(QString::fromStdString(coppia->LatoCentrale()), coppia.get());
         if (!programma->open(QIODevice::ReadWrite) || !pari->open(QIODevice::ReadWrite)) return e;
         e.programma = programma;
         e.pari = pari;
         e.tenuta = std::move(coppia);
         return e;
       }},
  };
  for (const Caso& caso : casi) {
    SCOPED_TRACE(caso.nome);
    banco::OrologioProva orologio;
    Estremi e = caso.apri();
    ASSERT_NE(e.programma, nullptr);
    Temporizzatore domanda, attesa;
    attesa.setSingleShot(true);
    int domande = 0, risposte = 0, scadute = 0;
    QByteArray ricevuto;
    QObject::connect(&domanda, &Temporizzatore::timeout, [&] {
      e.programma->write("domanda\n");
      ++domande;
      attesa.start(50);
    });
    QObject::connect(&attesa, &Temporizzatore::timeout, [&] { ++scadute; });
    QObject::connect(e.pari, &QIODevice::readyRead, [&] {
      if (!e.pari->readAll().endsWith('\n')) return;
      e.pari->write("rispo");
      e.pari->write("sta\n");
    });
    QObject::connect(e.programma, &QIODevice::readyRead, [&] {
      ricevuto += e.programma->readAll();
      if (ricevuto.endsWith("risposta\n")) {
        attesa.stop();
        ++risposte;
        ricevuto.clear();
      }
    });
    domanda.start(100);
    orologio.Avanza(10000);
    EXPECT_EQ(domande, 100);
    EXPECT_EQ(risposte, 100);
    EXPECT_EQ(scadute, 0);
  }
}

}  // namespace
