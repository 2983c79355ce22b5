// The console's measuring pages against the board peer over TCP: power,
// inputs and connections filled from the board's replies, and the
// calibration flow (CALIBRA -> one B request -> n again).

#include <gtest/gtest.h>

#include <algorithm>

#include <QDoubleSpinBox>
#include <QTreeView>

#include "banco_scheda.h"
#include "console/pagine_misure_console.h"
#include "main/eventi_accessibili.h"
#include "main/tastiera.h"
#include "model/globali.h"

namespace {

TEST_F(ConsoleTest, PagineMisureECalibrazione) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  server.scheda.datiS = "1385 0000 1370 1360 1350 1340 1330 0125 0050 ON   0064 FFFF 000A 0000 0190 NA.....A";
  server.scheda.datiT = "40010 40002 20483 00004 12347 99998 00009 10241 ";
  FormConsole& c = Prepara(server.PortaCentrale());
  auto* pagine = new PagineMisureConsole(c);
  finestra->Azione("ConsoleDiretta3")->trigger();
  ASSERT_TRUE(Connessa("Kado connessa in LAN"));
  const uint16_t porta = G().Console.ParametriConsole.porta_TCP;
  char l[80];
  std::snprintf(l, sizeof l, "%X|0100A8C0|4|%X|0200A8C0|1|", porta + 2u, porta + 3u);
  server.scheda.datiL = l;

  c.Pagine()->setCurrentIndex(1);
  ASSERT_TRUE(banco::AttendiFinche([&] { return TestoDi("L_cbat") == "13.85"; }, 3000));
  EXPECT_EQ(TestoDi("L_icbat"), "0.125");
  EXPECT_EQ(TestoDi("L_inibtb"), " -1.00");
  EXPECT_EQ(TestoDi("l_statovalim"), "ON  ");
  EXPECT_TRUE(TestoDi("L_s6").rfind("Temperatura CPU: ", 0) == 0);

  c.Pagine()->setCurrentIndex(2);
  ASSERT_TRUE(banco::AttendiFinche([&] { return TestoDi("STAT_3") != "????"; }, 3000));
  EXPECT_EQ(TestoDi("STAT_1"), "RIP\r\nMis: 4001\r\n(R: aperto)");
  EXPECT_EQ(TestoDi("STAT_3"), "???\r\nMis: 2048\r\n(R: 3900)");

  c.Pagine()->setCurrentIndex(4);
  auto* lista = Controllo<QTreeView>("ListaConnessioni");
  const auto cella = [lista](int r, int c) { return lista->model()->index(r, c).data().toString(); };
  ASSERT_TRUE(banco::AttendiFinche([&] { return lista->model()->rowCount() == 3 && !cella(2, 1).isEmpty(); }, 3000));
  EXPECT_EQ(cella(2, 2).toStdString(), "192.168.0.1");
  EXPECT_EQ(cella(2, 3).toStdString(), "ESTABLISHED");
  EXPECT_TRUE(cella(0, 1).isEmpty()) << "port + 3 selects no row";
  // A connection is heard once as the arrows reach it: the cell by its own
  // text, the row read by the screen reader with each value after its
  // column's title.
  lista->setFocus(Qt::TabFocusReason);
  lista->setCurrentIndex(lista->model()->index(1, 0));
  {
    RegistroAccessibile registro;
    Premi(lista, Qt::Key_Down);
    const auto fuochi = registro.DiTipo(QAccessible::Focus);
    ASSERT_EQ(fuochi.size(), 1u);
    EXPECT_EQ(fuochi[0].nome, "Console");
    const auto letta = RigaLetta(lista, 2);
    ASSERT_EQ(letta.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(letta.begin() + 1, letta.end()),
              (std::vector<std::string>{"Porta: " + cella(2, 1).toStdString(),
                                        "Indirizzo IP connesso: 192.168.0.1", "Stato: ESTABLISHED"}));
  }

  // Calibration: the dialog shown (not modally, so the test goes on), a value
  // in range confirmed, one B with it, then n again; a refusal sends nothing.
  c.Pagine()->setCurrentIndex(1);
  FormCalibrazione* cal = pagine->Calibrazione();
  cal->Riferimento()->setValue(PresetCalibrazione);
  EXPECT_DOUBLE_EQ(cal->Riferimento()->value(), 14.10) << "the preset is held to the field's range";
  cal->show();
  ASSERT_TRUE(banco::AttendiFinche([&] { return server.scheda.Conta('n') >= 1; }, 3000));
  ASSERT_TRUE(banco::AttendiFinche([&] { return cal->findChild<QLabel*>("L_cbat")->text() == "13.85"; }, 3000));
  prompt->risposte = {Risposta::No};
  cal->Riferimento()->setValue(14.25);
  cal->Btn_okClick();
  EXPECT_EQ(G().Console.ValoreCalibrazione, 0);
  prompt->risposte = {Risposta::Si};
  cal->Btn_okClick();
  EXPECT_EQ(G().Console.ValoreCalibrazione, 1425);
  const auto& r = server.scheda.richieste;
  auto calibra = [](const std::string& q) { return q.rfind("B1425", 0) == 0; };  // its checksum follows
  ASSERT_TRUE(banco::AttendiFinche([&] { return std::find_if(r.begin(), r.end(), calibra) != r.end(); }, 3000));
  const std::size_t b = static_cast<std::size_t>(std::find_if(r.begin(), r.end(), calibra) - r.begin());
  ASSERT_TRUE(banco::AttendiFinche([&] { return r.size() > b + 1; }, 3000));
  EXPECT_EQ(r[b + 1], "n");
  EXPECT_EQ(std::count_if(r.begin(), r.end(), calibra), 1);
  cal->findChild<QPushButton*>("Btn_chiudi")->click();
  EXPECT_FALSE(G().Console.CalibrazioneVisibile);
}

// A new connection shows nothing of the board heard before: the input lamps
// turn silver with "????" until this board's first T reply.
TEST_F(ConsoleTest, PreparingAConnectionBlanksTheInputLamps) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  server.scheda.datiT = "40010 40002 20483 00004 12347 99998 00009 10241 ";
  FormConsole& c = Prepara(server.PortaCentrale());
  auto* pagine = new PagineMisureConsole(c);
  (void)pagine;
  auto sfondo = [&](const char* nome) { return Controllo<QLabel>(nome)->palette().color(QPalette::Window); };
  finestra->Azione("ConsoleDiretta3")->trigger();
  ASSERT_TRUE(Connessa("Kado connessa in LAN"));
  c.Pagine()->setCurrentIndex(2);
  ASSERT_TRUE(banco::AttendiFinche([&] { return TestoDi("STAT_1") == "RIP\r\nMis: 4001\r\n(R: aperto)"; }, 3000));
  EXPECT_EQ(sfondo("STAT_1"), QColor(0, 255, 0));

  c.close();
  ASSERT_TRUE(banco::AttendiFinche([&] { return !c.isVisible(); }, 3000));
  server.scheda.datiT = "10000 10000 10000 10000 10000 10000 10000 10000 ";
  finestra->Azione("ConsoleDiretta3")->trigger();
  for (int i = 1; i <= 8; ++i) {
    const std::string nome = "STAT_" + std::to_string(i);
    EXPECT_EQ(TestoDi(nome.c_str()), "????") << nome;
    EXPECT_EQ(sfondo(nome.c_str()), QColor(192, 192, 192)) << nome;
  }
  ASSERT_TRUE(banco::AttendiFinche([&] { return c.isVisible(); }, 3000));
  ASSERT_TRUE(Connessa("Kado connessa in LAN"));
  c.Pagine()->setCurrentIndex(2);
  ASSERT_TRUE(banco::AttendiFinche([&] { return TestoDi("STAT_8").rfind("RIP\r\nMis: 1000", 0) == 0; }, 3000));
  EXPECT_EQ(sfondo("STAT_8"), QColor(0, 255, 0));
}

// A value polled again and again is heard again only when it changes: the
// board's replies unchanged, the inputs and the counters keep their names
// and descriptions untouched (a screen reader says the focused one again at
// every change); an input whose reading changes is told once, by its
// description, its name (the sensor and its state) untouched.
TEST_F(ConsoleTest, AValuePolledIsToldOnlyWhenItChanges) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  server.scheda.versione = "323";
  server.scheda.datiT = "40010 40002 20483 00004 12347 99998 00009 10241 ";
  FormConsole& c = Prepara(server.PortaCentrale());
  new PagineMisureConsole(c);
  finestra->Azione("ConsoleDiretta3")->trigger();
  ASSERT_TRUE(Connessa("Kado connessa in LAN"));
  // The console polls the page shown; a poll is sent once the reply before
  // it has been handled.
  const auto polls = [&](char lettera, int n) {
    const int fino = server.scheda.Conta(lettera) + n + 1;
    return banco::AttendiFinche([&] { return server.scheda.Conta(lettera) >= fino; }, 10000);
  };
  struct Caso {
    int pagina;
    char lettera;
    const char* primo;  // the page's first value, which has the keyboard
  };
  for (const Caso& k : {Caso{2, 'T', "STAT_1"}, Caso{7, 'C', "L_NMI"}}) {
    SCOPED_TRACE(k.primo);
    c.Pagine()->setCurrentIndex(k.pagina);
    ASSERT_TRUE(polls(k.lettera, 1));
    Controllo<QLabel>(k.primo)->setFocus(Qt::TabFocusReason);
    RegistroAccessibile registro;
    ASSERT_TRUE(polls(k.lettera, 3));
    for (const auto tipo : {QAccessible::NameChanged, QAccessible::DescriptionChanged})
      for (const auto& e : registro.DiTipo(tipo))
        ADD_FAILURE() << (tipo == QAccessible::NameChanged ? "name" : "description") << " told again: " << e.nome;
  }

  // A reading that changes: its input's description, once.
  c.Pagine()->setCurrentIndex(2);
  ASSERT_TRUE(polls('T', 1));
  auto* ingresso = Controllo<QLabel>("STAT_1");
  const QString nome = ingresso->accessibleName();
  RegistroAccessibile registro;
  server.scheda.datiT = "40020 40002 20483 00004 12347 99998 00009 10241 ";
  ASSERT_TRUE(polls('T', 3));
  const auto di = [&](QAccessible::Event tipo) {
    std::vector<QObject*> v;
    for (const auto& e : registro.DiTipo(tipo)) v.push_back(e.oggetto);
    return v;
  };
  EXPECT_EQ(di(QAccessible::DescriptionChanged), std::vector<QObject*>{ingresso});
  EXPECT_EQ(di(QAccessible::NameChanged), std::vector<QObject*>{});
  EXPECT_EQ(ingresso->accessibleName(), nome);
  EXPECT_EQ(ingresso->accessibleDescription().toStdString(), "RIP, Mis: 4002, (R: aperto)");
}

}  // namespace
