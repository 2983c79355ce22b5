// The console as the keyboard and a screen reader meet it: every field of
// its pages heard by its label (the lists by their label too, with the chosen
// item as their value), the grids and the data scope's trace named, Ctrl+Tab
// landing on each page on a control that is shown and never on a command that
// clears data, the window taking the keys once it is connected, and the
// reception lists keeping a column width the user chose.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QtTest/QTest>

#include "banco_scheda.h"
#include "console/form_data_scope.h"
#include "console/pagine_misure_console.h"
#include "console/pagine_ricezioni_console.h"
#include "main/dialogo_porta.h"
#include "main/eventi_accessibili.h"
#include "main/tastiera.h"
#include "model/globali.h"

namespace {

QString Nome(QWidget* w) {
  QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
  return i ? i->text(QAccessible::Name) : QString();
}

QString Valore(QWidget* w) {
  QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
  return i ? i->text(QAccessible::Value) : QString();
}

class AccessibilitaConsoleTest : public ConsoleTest {
 protected:
  // The console with all its pages (a board of version 323 shows them all).
  FormConsole& ConTutteLePagine(uint16_t porta = 3001) {
    FormConsole& c = Prepara(porta);
    misure = new PagineMisureConsole(c);
    ricezioni = new PagineRicezioniConsole(c);
    G().Console.VersioneFirmwareConsole = 323;
    c.ApriConsole();
    Attiva(&c);
    return c;
  }
  PagineMisureConsole* misure = nullptr;
  PagineRicezioniConsole* ricezioni = nullptr;
};

TEST_F(AccessibilitaConsoleTest, EveryFieldIsHeardByItsLabelAndNoTwoFieldsOfAPageShareAName) {
  FormConsole& c = ConTutteLePagine();
  const std::map<std::string, std::string> nomi = {
      {"E_MAC_address", "MAC"},
      {"E_indirizzo_IP", "ind. IP interno"},
      {"E_indirizzo_IP_est", "ind. IP esterno"},
      {"E_net_mask_IP", "net mask"},
      {"E_gateway_IP", "gateway"},
      {"E_porta_TCP", "porta TCP int."},
      {"E_porta_TCP_est", "porta TCP est."},
      {"SE_fisico", "indirizzo fisico"},
      {"SE_logico", "indirizzo logico"},
      {"CB_protezione", "livello di protezione"},
      {"E_codice_chiave_crypto", "chiave di criptografia"},
      {"E_indirizzo_SNTP_1", "primo server"},
      {"E_indirizzo_SNTP_2", "secondo server"},
      {"frequenza_RTC", "Frequenza RTC (Hz * 10)"},
      {"max_corr_CB", "Max corr. c.b. (mA)"},
      {"rev_hw", "Revisione HW"},
      {"GridSensoriRF", "Ricezioni sensori RF"},
      {"ListaConnessioni", "elenco connessioni"},
      {"CB_varco", "Varco"},
      {"GridUtentiAccessi", "Ricezioni accessi ai varchi"},
      {"GridDatiLoRa", "Ricezioni Antimalore"},
  };
  for (const auto& [oggetto, nome] : nomi) {
    QWidget* w = Controllo<QWidget>(oggetto.c_str());
    ASSERT_NE(w, nullptr) << oggetto;
    EXPECT_EQ(Nome(w).toStdString(), nome) << oggetto;
  }
  // A field's label is its label for assistive technology too.
  QAccessibleInterface* ip = QAccessible::queryAccessibleInterface(Controllo<QWidget>("E_indirizzo_IP"));
  const auto etichette = ip->relations(QAccessible::Label);
  ASSERT_EQ(etichette.size(), 1);
  EXPECT_EQ(etichette[0].first->text(QAccessible::Name), QStringLiteral("ind. IP interno"));

  // The lists: named by their label, their chosen item is their value.
  auto* protezione = Controllo<QComboBox>("CB_protezione");
  protezione->setCurrentIndex(2);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(protezione)->role(), QAccessible::ComboBox);
  EXPECT_EQ(Valore(protezione), QStringLiteral("crittografato"));
  EXPECT_EQ(Nome(Controllo<QComboBox>("CB_varco")), QStringLiteral("Varco"));
  EXPECT_EQ(Valore(Controllo<QComboBox>("CB_varco")), QStringLiteral("Tutti"));

  // Every control that takes the focus, on every page, has a name of its own.
  for (int p = 0; p < c.Pagine()->count(); ++p) {
    SCOPED_TRACE(c.Pagine()->tabText(p).toStdString());
    std::set<QString> visti;
    for (QWidget* w : c.Pagine()->widget(p)->findChildren<QWidget*>()) {
      // A list's item view, made when the list is first asked for its items,
      // is a part of the list, not a field of the page.
      const bool visibile = w->isVisibleTo(c.Pagine()->widget(p));
      if (!(w->focusPolicy() & Qt::TabFocus) || !visibile || qobject_cast<QAbstractButton*>(w)) continue;
      if (w->parentWidget() && qobject_cast<QAbstractItemView*>(w->parentWidget())) continue;  // a view's own parts
      const QString n = Nome(w);
      EXPECT_FALSE(n.isEmpty()) << w->objectName().toStdString();
      EXPECT_TRUE(visti.insert(n).second) << n.toStdString() << " twice";
    }
  }
  c.hide();
}

TEST_F(AccessibilitaConsoleTest, TheDataScopeTraceAndItsFilterAreNamed) {
  FormConsole& c = ConTutteLePagine();
  auto* scope = new FormDataScope232(*finestra, c);
  EXPECT_EQ(Nome(scope->LogDati()), QStringLiteral("Dati trasmessi e ricevuti"));
  auto* filtro = scope->findChild<QComboBox*>(QStringLiteral("CB_concentratori"));
  ASSERT_NE(filtro, nullptr);
  EXPECT_EQ(Nome(filtro), QStringLiteral("Concentratore"));
  EXPECT_EQ(Valore(filtro), QStringLiteral("Tutti"));
  delete scope;
}

// Ctrl+Tab from page to page: each turn is heard once, on the new page's
// tab, by the page's name; Tab from there lands on a control of the page
// that is shown, named, and is no command that clears data; the read-only
// pages give it to their first value, heard with what it stands for.
TEST_F(AccessibilitaConsoleTest, CtrlTabLandsOnAShownNamedControlNeverOnACommandThatClears) {
  FormConsole& c = ConTutteLePagine();
  // Counters and inputs as the board sends them.
  ASSERT_TRUE(misure->Decodifica('C', "00120000000000000000000000000000000000000007"));
  c.Pagine()->setCurrentIndex(0);
  Controllo<QWidget>("E_MAC_address")->setFocus(Qt::TabFocusReason);
  std::map<int, QWidget*> primi;
  // Each move of the focus is told once, on the control that has it, by its name.
  const auto ascoltato = [](const RegistroAccessibile& r, QWidget* f) {
    const auto fuochi = r.DiTipo(QAccessible::Focus);
    ASSERT_EQ(fuochi.size(), 1u) << f->objectName().toStdString();
    EXPECT_EQ(fuochi[0].oggetto, f);
    EXPECT_EQ(fuochi[0].nome, Nome(f).toStdString());
    EXPECT_TRUE(fuochi[0].visibile);
  };
  for (int giro = 0; giro < c.Pagine()->count(); ++giro) {
    {
      RegistroAccessibile registro;
      Premi(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
      ascoltato(registro, c.Pagine()->Pulsante(c.Pagine()->currentIndex()));
    }
    RegistroAccessibile registro;
    Premi(nullptr, Qt::Key_Tab);
    const int p = c.Pagine()->currentIndex();
    SCOPED_TRACE(c.Pagine()->tabText(p).toStdString());
    QWidget* f = QApplication::focusWidget();
    ASSERT_NE(f, nullptr);
    ascoltato(registro, f);
    EXPECT_TRUE(f->isVisible() && f->width() > 0 && f->height() > 0) << f->objectName().toStdString();
    EXPECT_TRUE(c.Pagine()->currentWidget()->isAncestorOf(f)) << f->objectName().toStdString();
    EXPECT_FALSE(Nome(f).isEmpty()) << f->objectName().toStdString();
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(f);
    EXPECT_TRUE(i->state().focused);
    EXPECT_FALSE(i->state().invisible);
    for (const char* distruttivo : {"B_azz_contatori", "B_azz_lista"})
      EXPECT_NE(f->objectName().toStdString(), distruttivo);
    primi[p] = f;
  }
  ASSERT_TRUE(primi.count(2) && primi.count(7));
  EXPECT_EQ(primi[2]->objectName(), QStringLiteral("STAT_1"));
  EXPECT_TRUE(Nome(primi[2]).startsWith(QStringLiteral("Sensore 9 - "))) << Nome(primi[2]).toStdString();
  EXPECT_EQ(primi[7]->objectName(), QStringLiteral("L_NMI"));
  EXPECT_EQ(Nome(primi[7]), QStringLiteral("Intervento interrupt di NMI: 12"));
  EXPECT_EQ(Nome(Controllo<QWidget>("L_EXT")), QStringLiteral("Tasto di reset: 7"));
  // Tab through the inputs and the counters: every value heard in turn.
  for (const auto& [pagina, ultimo] : {std::pair<int, const char*>{2, "STAT_8"}, {7, "L_EXT"}}) {
    SCOPED_TRACE(ultimo);
    c.Pagine()->setCurrentIndex(pagina);
    primi[pagina]->setFocus(Qt::TabFocusReason);
    for (QWidget* f = primi[pagina]; f->objectName() != QString::fromLatin1(ultimo);) {
      RegistroAccessibile registro;
      Premi(nullptr, Qt::Key_Tab);
      QWidget* dopo = QApplication::focusWidget();
      ASSERT_TRUE(dopo && dopo != f && c.Pagine()->currentWidget()->isAncestorOf(dopo));
      ascoltato(registro, dopo);
      f = dopo;
    }
  }
  c.hide();
}

// The MAC and the hardware revision the board reports, which the user may
// read but not edit, are read-only fields in the Tab order: Tab reaches them
// and they are heard by their label with their value; typing or assistive
// technology changes neither them nor the parameters, leaving them checks
// nothing, and the parameters are saved as the board sent them.
TEST_F(AccessibilitaConsoleTest, ValuesTheUserMayNotEditAreReachedByTabAndHeard) {
  FormConsole& c = ConTutteLePagine();
  auto& p = G().Console.ParametriConsole;
  p.MAC_alto = 0x0A0B0C;  // a board's own address, not the factory one
  p.MAC_basso = 0x010203;
  p.revisione_HW = 4;
  c.VisualizzaConfigurazione();
  const auto prima = p;
  struct Caso {
    const char* campo;
    const char* precedente;  // the control Tab leaves for it
    const char* nome;
    const char* valore;
  };
  const Caso casi[] = {
      {"E_MAC_address", nullptr, "MAC", "10.11.12.1.2.3"},
      {"rev_hw", "max_corr_CB", "Revisione HW", "4"},
  };
  for (const Caso& k : casi) {
    SCOPED_TRACE(k.campo);
    auto* campo = Controllo<CampoConsole>(k.campo);
    QWidget* da = k.precedente ? Controllo<QWidget>(k.precedente) : c.Pagine()->Pulsante(0);
    da->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), da);
    EXPECT_EQ(FuochiDurante([] { Premi(nullptr, Qt::Key_Tab); }), std::vector<std::string>{k.nome});
    ASSERT_EQ(QApplication::focusWidget(), campo);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(campo);
    EXPECT_EQ(Valore(campo).toStdString(), k.valore);
    EXPECT_TRUE(a->state().readOnly);

    G().DatiModificati = 0;
    G().Console.ModificheConsole = 0;
    Premi(nullptr, Qt::Key_9, Qt::NoModifier, QStringLiteral("9"));
    a->editableTextInterface()->insertText(0, QStringLiteral("7"));
    a->editableTextInterface()->replaceText(0, 1, QStringLiteral("8"));
    a->setText(QAccessible::Value, QStringLiteral("2.0.0.0.0.9"));
    EXPECT_EQ(campo->text().toStdString(), k.valore);
    EXPECT_EQ(std::memcmp(&p, &prima, sizeof p), 0);

    Premi(nullptr, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), campo);
    EXPECT_EQ(std::memcmp(&p, &prima, sizeof p), 0);
    EXPECT_EQ(G().DatiModificati, 0);
    EXPECT_EQ(G().Console.ModificheConsole, 0);
  }
  Controllo<QPushButton>("B_salva")->click();
  EXPECT_EQ(G().Configurazione.MAC_alto, 0x0A0B0Cu);
  EXPECT_EQ(G().Configurazione.MAC_basso, 0x010203u);
  EXPECT_EQ(G().Configurazione.revisione_HW, 4);
  // A factory address may be changed again: the field takes keys.
  p.MAC_alto = 0x020000;
  p.MAC_basso = 0;
  c.VisualizzaConfigurazione();
  EXPECT_FALSE(Controllo<CampoConsole>("E_MAC_address")->isReadOnly());
  c.hide();
}

// The console connected from the main window's menu takes the keys: the
// window is the active one and the focus is in it, also when the window was
// still shown (after its link dropped) and the user had gone back to the
// main window to connect again.
TEST_F(AccessibilitaConsoleTest, TheConnectedConsoleTakesTheFocus) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  FormConsole& c = Prepara(server.PortaCentrale());
  for (int volta = 0; volta < 2; ++volta) {
    SCOPED_TRACE(volta);
    Attiva(finestra.get());
    ASSERT_EQ(QApplication::activeWindow(), finestra.get());
    finestra->Azione("ConsoleDiretta3")->trigger();
    ASSERT_TRUE(banco::AttendiFinche([] { return G().Console.TipoConnessioneConsole == 2; }, 3000));
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &c);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->window(), &c);
    // The board drops the link: the window stays, showing it.
    server.ChiudiCliente();
    ASSERT_TRUE(Connessa("Caduta socket TCP"));
    ASSERT_TRUE(c.isVisible());
  }
  c.hide();
}

// The same on the serial port: the console still shown after its TCP link
// dropped, "Seriale" chosen from the main window.
TEST_F(AccessibilitaConsoleTest, TheConsoleOnTheSerialPortTakesTheFocus) {
  banco::CoppiaPty pty;
  if (!pty.Avvia()) GTEST_SKIP() << "no pseudo-terminal pair could be made";
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  FormConsole& c = Prepara(server.PortaCentrale());
  {
    QSettings ini(QString::fromStdString(finestra->FileIni()), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Impostazioni/PorteSeriali"), QString::fromStdString(pty.LatoProgramma()));
  }
  banco::SchedaSeriale scheda;
  ASSERT_TRUE(scheda.Apri(pty.LatoCentrale()));
  finestra->Azione("ConsoleDiretta3")->trigger();
  ASSERT_TRUE(banco::AttendiFinche([] { return G().Console.TipoConnessioneConsole == 2; }, 3000));
  server.ChiudiCliente();
  ASSERT_TRUE(Connessa("Caduta socket TCP"));
  ASSERT_TRUE(c.isVisible());

  Attiva(finestra.get());
  RispondiDialogoPorta(finestra.get(), pty.LatoProgramma());
  finestra->Azione("Seriale2")->trigger();
  ASSERT_EQ(G().TipoConnessione, 2);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &c);
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget()->window(), &c);
  c.ChiudiConsole();
}

// A column of a reception list widened by the user, with the mouse on the
// header's edge, keeps its width as rows arrive from the board.
TEST_F(AccessibilitaConsoleTest, AColumnTheUserWidensKeepsItsWidthAsRowsArrive) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  server.scheda.versione = "323";
  FormConsole& c = ConTutteLePagine(server.PortaCentrale());
  finestra->Azione("ConsoleDiretta3")->trigger();
  ASSERT_TRUE(banco::AttendiFinche([] { return G().Console.TipoConnessioneConsole == 2; }, 3000));
  c.Pagine()->setCurrentIndex(3);
  QTableView* g = ricezioni->Griglia(ListaSensoriRF);
  QHeaderView* h = g->horizontalHeader();
  QCoreApplication::processEvents();
  const int colonna = 2;
  const int prima = g->columnWidth(colonna);
  // A drag of the column's right edge, 60 pixels to the right.
  const int bordo = h->sectionViewportPosition(colonna) + h->sectionSize(colonna) - 1;
  const QPoint da(bordo, h->height() / 2);
  QTest::mousePress(h->viewport(), Qt::LeftButton, Qt::NoModifier, da);
  QTest::mouseMove(h->viewport(), da + QPoint(30, 0));
  QTest::mouseMove(h->viewport(), da + QPoint(60, 0));
  QTest::mouseRelease(h->viewport(), Qt::LeftButton, Qt::NoModifier, da + QPoint(60, 0));
  const int scelta = g->columnWidth(colonna);
  ASSERT_GT(scelta, prima + 30) << "the drag widened the column";

  for (const char* u : {"00000E10" "0102ABCDC506073509" "05" "0007", "00000E11" "0102ABCDC406073509" "05" "0000"})
    server.scheda.datiU.push_back(u);
  const auto righe = [&] { return g->model()->rowCount(); };
  for (int i = 0; i < 40 && righe() < 2; ++i) {
    if (!c.TimerToutAttivo()) c.TimerTxTimer();
    ASSERT_TRUE(banco::AttendiFinche([&] { return !c.TimerToutAttivo(); }, 3000));
  }
  ASSERT_EQ(righe(), 2);
  EXPECT_EQ(g->columnWidth(colonna), scelta);
  // Emptying the list keeps it too.
  ricezioni->B_azz_listaClick();
  EXPECT_EQ(g->columnWidth(colonna), scelta);
  c.hide();
}

}  // namespace
