// The console's reception lists with the keys alone, listening: Tab leaves
// each list; the arrows move its current row as a click does, and a row is
// heard once: the cell reached by its own text, the row read by the screen
// reader with each value after its column's title; the menu key, Shift+F10
// and a keyboard request with no key (a screen reader's) open the current
// row's popup on its first command, its commands chosen by arrows and
// access keys; closed, the popup gives the keyboard back to the row, heard
// again.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include "banco_scheda.h"
#include "console/pagine_ricezioni_console.h"
#include "main/menu_vista.h"
#include "model/globali.h"

namespace {

constexpr int PaginaRF = 3;
constexpr int PaginaAccessi = 5;
constexpr int PaginaLoRa = 6;

class RicezioniTastiera : public ConsoleTest {
 protected:
  // The console with its reception pages, a board of version 323, and a
  // wireless sensor 7 "Porta", a user 13 "Bianchi" who enters by PIN.
  FormConsole& Console() {
    FormConsole& c = Prepara(3001);
    ricezioni = new PagineRicezioniConsole(c);
    G().Console.VersioneFirmwareConsole = 323;
    G().VersioneFirmware = 310;
    auto& cfg = G().Configurazione;
    cfg.Sensori[7].flags = 0x80;
    cfg.Sensori[7].descrizione = "Porta";
    cfg.Utenti[13].descrizione = "Bianchi";
    cfg.Utenti[13].flags = 0x02;
    c.ApriConsole();
    Attiva(&c);
    return c;
  }
  // The page shown and its grid with the keyboard, a recording started.
  QTableView* SullaLista(FormConsole& c, int pagina, int lista) {
    c.Pagine()->setCurrentIndex(pagina);
    QTableView* g = ricezioni->Griglia(lista);
    g->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), g);
    registro.reset();  // one recording at a time
    registro = std::make_unique<RegistroAccessibile>();
    return g;
  }
  // What was last told as the focus on the grid `g` (empty: nothing on a row).
  std::string Udito(QTableView* g) const {
    const auto fuochi = registro->DiTipo(QAccessible::Focus);
    if (fuochi.empty() || fuochi.back().oggetto != g || fuochi.back().figlio < 0) return {};
    return fuochi.back().nome;
  }
  // A key on the grid; what it makes heard.
  std::string Tasto(QTableView* g, Qt::Key tasto, Qt::KeyboardModifiers m = Qt::NoModifier) {
    registro->Azzera();
    Premi(g, tasto, m);
    return Udito(g);
  }
  // A key in the open popup (its underlined letter when `testo` is given),
  // then what the grid makes heard once the popup is closed.
  std::string NelMenu(QTableView* g, Qt::Key tasto, const QString& testo = {}) {
    return ChiudiMenuEAscolta(*registro, g, tasto, testo);
  }
  // What is told as the keyboard reaches the grid's row r (0 the first):
  // its cell in the current column, by its own text (the screen reader
  // reads the row itself, RigaLetta).
  static std::string Riga(QTableView* g, int r) {
    return g->model()->index(r, g->currentIndex().column()).data().toString().simplified().toStdString();
  }
  // Each of `valori` ("title: value") is read once in row r.
  static void LettiUnaVolta(QTableView* g, int r, const std::vector<std::string>& valori) {
    const auto letta = RigaLetta(g, r);
    for (const auto& v : valori) EXPECT_EQ(std::count(letta.begin(), letta.end(), v), 1) << v;
  }
  QAction* Voce(const char* nome) const { return Controllo<QAction>(nome); }

  PagineRicezioniConsole* ricezioni = nullptr;
  std::unique_ptr<RegistroAccessibile> registro;
};

// Tab from each list goes on to the next control ("azzera lista" on the
// radio page), Shift+Tab comes back, heard on the list's row; no list
// keeps the keyboard.
TEST_F(RicezioniTastiera, TabLeavesEveryList) {
  FormConsole& c = Console();
  ASSERT_TRUE(ricezioni->Decodifica('U', "00000E10" "0102ABCDC506073509" "05" "0007"));
  ASSERT_TRUE(ricezioni->Decodifica('A', "03" "31" "000F1206" "000D"));
  ASSERT_TRUE(ricezioni->Decodifica('F', "00000E10" "02" "FFFFFFFE" "00000007" "0E" "03" "1F"));
  const std::pair<int, int> liste[] = {{PaginaRF, ListaSensoriRF}, {PaginaAccessi, ListaAccessi}, {PaginaLoRa, ListaLoRa}};
  for (auto [pagina, lista] : liste) {
    SCOPED_TRACE(lista);
    QTableView* g = SullaLista(c, pagina, lista);
    Premi(g, Qt::Key_Tab);
    QWidget* dopo = QApplication::focusWidget();
    ASSERT_NE(dopo, nullptr);
    EXPECT_NE(dopo, g);
    if (lista == ListaSensoriRF) {
      EXPECT_EQ(dopo->objectName().toStdString(), "B_azz_lista");
    }
    // Back by Shift+Tab: the list is heard, then its current row, whole.
    registro->Azzera();
    Premi(dopo, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), g);
    QCoreApplication::sendPostedEvents(g, QEvent::MetaCall);
    EXPECT_EQ(Udito(g), Riga(g, 0));
  }
  c.hide();
}

// The radio list: the newest reception is the current row; Up makes the
// first row current (highlighted, the row the commands act on), heard
// whole, and Right is heard as the cell it reaches. The menu key and
// Shift+F10 open PopupMenu_RF on its first command, "Registrazione sirena"
// enabled by the row; Escape, an arrow, an access key: back on the row,
// heard whole. A new reception becomes the current row, heard whole while
// the list has the keyboard (not over its open popup), and only then.
TEST_F(RicezioniTastiera, RadioListByKeysHeardRowByRow) {
  FormConsole& c = Console();
  ASSERT_TRUE(ricezioni->Decodifica('U', "00000E10" "0102ABCDC506073509" "05" "0007"));
  ASSERT_TRUE(ricezioni->Decodifica('U', "00000E10" "0102ABCDC406073509" "05" "0000"));
  QTableView* g = SullaLista(c, PaginaRF, ListaSensoriRF);
  Ricezioni& core = ricezioni->Core();
  EXPECT_EQ(core.Corrente(ListaSensoriRF), 2);
  EXPECT_EQ(g->currentIndex().row(), 1) << "the grid's current row is the list's";
  LettiUnaVolta(g, 0, {"Data - ora: 01-01-1990 01:00:00", "Conc.: 05",
                      "Dati ricevuti dai sensori RF: 01 02 AB CD C5 06 07 35 09", "Segnalazione: S-PROGRAMMAZIONE",
                      "valore RSSI: 433 - medio", "Associazione sensore KADO: Sensore 7 - Porta"});
  LettiUnaVolta(g, 1, {"Data - ora: 01-01-1990 01:00:00", "Conc.: 05",
                      "Dati ricevuti dai sensori RF: 01 02 AB CD C4 06 07 35 09", "Segnalazione: S-ALLARME",
                      "valore RSSI: 433 - medio", "Associazione sensore KADO: Non associato a sensore"});

  EXPECT_EQ(Tasto(g, Qt::Key_Up), "1");
  EXPECT_EQ(core.Corrente(ListaSensoriRF), 1);
  EXPECT_EQ(core.RigaSelezionata, 1);
  EXPECT_EQ(g->model()->index(0, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::white)) << "highlighted";
  EXPECT_EQ(g->model()->index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
  EXPECT_EQ(Tasto(g, Qt::Key_Right), "01-01-1990 01:00:00");

  // The menu key, Shift+F10, and a keyboard request with no key the list
  // sees (a screen reader's "show menu", the platform's request).
  const std::pair<const char*, std::function<void()>> aperture[] = {
      {"tasto menu", [g] { Premi(g, Qt::Key_Menu); }},
      {"Maiusc+F10", [g] { Premi(g, Qt::Key_F10, Qt::ShiftModifier); }},
      {"richiesta da tastiera",
       [g] {
         QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(0, 0), g->mapToGlobal(QPoint(0, 0)));
         QApplication::sendEvent(g, &e);
       }},
  };
  for (const auto& [come, apri] : aperture) {
    SCOPED_TRACE(come);
    apri();
    auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->objectName().toStdString(), "PopupMenu_RF");
    EXPECT_EQ(m->activeAction(), Voce("Associaasensore1"));
    EXPECT_TRUE(Voce("Registrazionesirena1")->isEnabled()) << "a transmitter in programming";
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(m);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->child(0)->state().focused);
    EXPECT_EQ(menu->child(0)->text(QAccessible::Name).toStdString(), "Associa a sensore");
    Premi(m, Qt::Key_Down);
    EXPECT_EQ(m->activeAction(), Voce("Cancellaassociazioneasensore1"));
    EXPECT_EQ(NelMenu(g, Qt::Key_Escape), Riga(g, 0));
  }
  // The access keys: siren registration, then its confirmation, for the row's concentrator.
  const std::pair<QString, std::string> voci[] = {{QStringLiteral("r"), "R05"}, {QStringLiteral("f"), "C05"}};
  for (const auto& [lettera, carico] : voci) {
    SCOPED_TRACE(lettera.toStdString());
    G().Console.DatiComandoU.clear();
    Premi(g, Qt::Key_Menu);
    EXPECT_EQ(NelMenu(g, Qt::Key(lettera.toUpper().front().unicode()), lettera), Riga(g, 0));
    EXPECT_EQ(G().Console.DatiComandoU, carico);
  }

  // The second row: no siren registration for an alarm. A reception while
  // the popup is open is not told over it: the new row, current, is heard
  // when the popup closes; the popup's command was for the second row.
  EXPECT_EQ(Tasto(g, Qt::Key_Down), Riga(g, 1));
  EXPECT_EQ(core.RigaSelezionata, 2);
  Premi(g, Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_FALSE(Voce("Registrazionesirena1")->isEnabled());
  // As on a desktop, the grid keeps the application's focus under its popup.
  g->setFocus(Qt::PopupFocusReason);
  ASSERT_TRUE(g->hasFocus());
  ASSERT_NE(QApplication::activePopupWidget(), nullptr);
  registro->Azzera();
  ASSERT_TRUE(ricezioni->Decodifica('U', "00000E11" "0102ABCDC406073509" "05" "0007"));
  EXPECT_EQ(g->currentIndex().row(), 2);
  EXPECT_TRUE(registro->DiTipo(QAccessible::Focus).empty());
  EXPECT_EQ(NelMenu(g, Qt::Key_F, QStringLiteral("f")), Riga(g, 2));
  EXPECT_EQ(G().Console.DatiComandoU, "C05");
  EXPECT_EQ(core.RigaSelezionata, 2);

  // A reception with the list's keyboard: the new row is the current one,
  // heard; the arrows go on from it.
  registro->Azzera();
  ASSERT_TRUE(ricezioni->Decodifica('U', "00000E12" "0102ABCDC406073509" "05" "0007"));
  EXPECT_EQ(g->currentIndex().row(), 3);
  EXPECT_EQ(Udito(g), Riga(g, 3));
  EXPECT_EQ(Tasto(g, Qt::Key_Up), Riga(g, 2));

  // On to "azzera lista": a reception now is not told as the focus (the
  // keyboard is on the button); pressed, the list is empty and no popup
  // opens on it.
  Premi(g, Qt::Key_Tab);
  registro->Azzera();
  ASSERT_TRUE(ricezioni->Decodifica('U', "00000E13" "0102ABCDC406073509" "05" "0007"));
  EXPECT_EQ(g->currentIndex().row(), 4);
  EXPECT_TRUE(registro->DiTipo(QAccessible::Focus).empty());
  Premi(nullptr, Qt::Key_Space);
  EXPECT_EQ(g->model()->rowCount(), 0);
  Premi(nullptr, Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_EQ(QApplication::focusWidget(), g);
  Premi(g, Qt::Key_Menu);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  c.hide();
}

// The access list: its popup follows the row ("Cancella associazione a
// utente" only for a badge that has a user) and hands the badge over by its
// access key; the long-range list: the arrows move its highlighted row,
// heard whole, and no popup opens.
TEST_F(RicezioniTastiera, AccessAndLongRangeListsByKeys) {
  FormConsole& c = Console();
  ASSERT_TRUE(ricezioni->Decodifica('A', "03" "31" "000F1206" "000D"));
  ASSERT_TRUE(ricezioni->Decodifica('A', "04" "30" "00000005" "0000"));
  ASSERT_TRUE(ricezioni->Decodifica('F', "00000E10" "02" "FFFFFFFE" "00000007" "0E" "03" "1F"));
  ASSERT_TRUE(ricezioni->Decodifica('F', "00000E20" "03" "00000001" "00000008" "0D" "02" "20"));
  QTableView* g = SullaLista(c, PaginaAccessi, ListaAccessi);
  Ricezioni& core = ricezioni->Core();
  const std::string prima = Riga(g, 0);
  LettiUnaVolta(g, 0, {"Varco: 3", "E/U: Entrata", "Numero badge: *********",
                      "Associazione utente accessi: 13 - Bianchi"});
  EXPECT_EQ(Tasto(g, Qt::Key_Up), prima);
  EXPECT_EQ(core.RigaSelezionata, 1);
  Premi(g, Qt::Key_Menu);
  auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->objectName().toStdString(), "PopupMenu_Varco");
  EXPECT_EQ(m->activeAction(), Voce("AssociaUtente"));
  EXPECT_TRUE(Voce("CancellaUtente")->isEnabled());
  EXPECT_EQ(NelMenu(g, Qt::Key_Escape), prima);
  EXPECT_EQ(Tasto(g, Qt::Key_Down), Riga(g, 1));
  Premi(g, Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_FALSE(Voce("CancellaUtente")->isEnabled()) << "a badge with no user";
  // "Associa a utente" by its access key: the badge goes to the editor's side.
  EXPECT_EQ(NelMenu(g, Qt::Key_A, QStringLiteral("a")), Riga(g, 1));
  EXPECT_EQ(G().BadgeDaAssociare, "5");

  g = SullaLista(c, PaginaLoRa, ListaLoRa);
  EXPECT_EQ(core.Corrente(ListaLoRa), 2);
  EXPECT_EQ(Tasto(g, Qt::Key_Up), Riga(g, 0));
  EXPECT_EQ(core.Corrente(ListaLoRa), 1);
  EXPECT_EQ(g->model()->index(0, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::white)) << "highlighted";
  EXPECT_EQ(Tasto(g, Qt::Key_Right), g->model()->index(0, 1).data().toString().toStdString());
  Premi(g, Qt::Key_Menu);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  c.hide();
}

}  // namespace
