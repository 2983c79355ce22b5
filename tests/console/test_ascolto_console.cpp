// What a screen reader hears of two controls of the console: the LAN
// connections list, reached by Ctrl+Tab at every visit of its page, is told
// as itself, on a row that is there to be read, never first by a row that
// is gone by the time the reader asks for it; the MAC field is heard with
// its hexadecimal form, which the label beside it shows, as its description.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QAbstractItemView>

#include "banco_scheda.h"
#include "console/pagine_misure_console.h"
#include "console/pagine_ricezioni_console.h"
#include "main/eventi_accessibili.h"
#include "main/schede_multiriga.h"
#include "main/tastiera.h"
#include "model/globali.h"

namespace {

class AscoltoConsole : public ConsoleTest {
 protected:
  // The console with all its pages, prepared and shown.
  FormConsole& Console() {
    FormConsole& c = Prepara(3001);
    misure = new PagineMisureConsole(c);
    new PagineRicezioniConsole(c);
    G().Console.VersioneFirmwareConsole = 323;
    c.ApriConsole();
    Attiva(&c);
    return c;
  }
  PagineMisureConsole* misure = nullptr;
};

std::vector<std::string> Righe(QAbstractItemView* l) {
  const QAbstractItemModel* m = l->model();
  std::vector<std::string> v;
  for (int i = 0; i < m->rowCount(); ++i) {
    std::string r;
    for (int k = 0; k < m->columnCount(); ++k) r += m->index(i, k).data().toString().toStdString() + ";";
    v.push_back(r);
  }
  return v;
}

TEST_F(AscoltoConsole, LaListaDelleConnessioniSiSenteSeStessaAOgniVisita) {
  FormConsole& c = Console();
  auto* lista = Controllo<QAbstractItemView>("ListaConnessioni");
  QWidget* rf = Controllo<QWidget>("GridSensoriRF");
  ASSERT_TRUE(lista && rf);
  const std::vector<std::string> vuote = {"Primaria;;;;", "Secondaria;;;;", "Console;;;;"};
  for (int visita = 1; visita <= 3; ++visita) {
    SCOPED_TRACE(visita);
    // From the radio list of the page before, Ctrl+Tab to the page's tab,
    // then Tab into the list.
    c.Pagine()->setCurrentIndex(3);
    rf->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), rf);
    RegistroAccessibile registro;
    Premi(nullptr, Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(c.Pagine()->currentIndex(), 4);
    Premi(nullptr, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), lista);
    // The page shows its rows afresh, what the last visit heard emptied.
    EXPECT_EQ(Righe(lista), vuote);
    // Every focus told is there when the reader asks for it, named and shown.
    const auto fuochi = registro.DiTipo(QAccessible::Focus);
    for (const auto& f : fuochi) {
      QAccessibleInterface* i = QAccessible::accessibleInterface(f.id);
      ASSERT_TRUE(i && i->isValid()) << "focus told on \"" << f.nome << "\", gone";
      EXPECT_FALSE(i->text(QAccessible::Name).isEmpty());
      EXPECT_FALSE(i->state().invisible || i->state().disabled);
      EXPECT_FALSE(i->rect().isEmpty());
    }
    // The tab, then the list as itself, then its current row.
    ASSERT_EQ(fuochi.size(), 3u);
    EXPECT_EQ(fuochi[0].nome, "Connessioni LAN");
    EXPECT_EQ(fuochi[1].oggetto, lista);
    EXPECT_EQ(fuochi[1].figlio, -1);
    EXPECT_EQ(fuochi[1].nome, "elenco connessioni");
    EXPECT_EQ(fuochi[2].oggetto, lista);
    EXPECT_EQ(fuochi[2].nome, "Primaria");
    // The board's reply fills the console's row while the page is shown.
    const uint16_t porta = G().Console.ParametriConsole.porta_TCP;
    char l[80];
    std::snprintf(l, sizeof l, "%X|0100A8C0|4|", porta + 2u);
    ASSERT_TRUE(misure->Decodifica('L', l));
    EXPECT_EQ(Righe(lista)[2].substr(Righe(lista)[2].rfind(';', Righe(lista)[2].size() - 2) + 1), "ESTABLISHED;");
  }
  c.hide();
}

// The MAC field's description is the hexadecimal form beside it, as the
// board's parameters show it, as the file's do, and after the field is edited.
TEST_F(AscoltoConsole, IlMacSiSenteConLaSuaFormaEsadecimale) {
  FormConsole& c = Console();
  auto* mac = Controllo<CampoConsole>("E_MAC_address");
  auto* esa = Controllo<QLabel>("L_MAC");
  ASSERT_TRUE(mac && esa);
  auto descrizione = [&] { return QAccessible::queryAccessibleInterface(mac)->text(QAccessible::Description).toStdString(); };
  struct Caso {
    const char* come;
    std::function<void()> fai;
  };
  const Caso casi[] = {
      {"from the file", [&] { c.B_leggiClick(); }},
      {"typed and left",
       [&] {
         // The last three fields only: no question.
         QStringList campi = mac->text().split(QLatin1Char('.'));
         ASSERT_EQ(campi.size(), 6);
         campi[5] = QStringLiteral("171");
         Esci("E_MAC_address", campi.join(QLatin1Char('.')).toStdString());
       }},
  };
  for (const Caso& caso : casi) {
    SCOPED_TRACE(caso.come);
    caso.fai();
    ASSERT_TRUE(esa->text().startsWith(QStringLiteral("(Hex: ")));
    // By the time the field takes the keyboard, and told with it.
    Controllo<QWidget>("E_indirizzo_IP")->setFocus(Qt::TabFocusReason);
    RegistroAccessibile registro;
    mac->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(descrizione(), esa->text().toStdString());
    // Shown, the label is drawn: the description follows at once.
    QApplication::processEvents();
    EXPECT_EQ(descrizione(), esa->text().toStdString());
  }
  EXPECT_TRUE(esa->text().endsWith(QStringLiteral("AB)"))) << esa->text().toStdString();
  c.hide();
}

// The console's menus are reached by the keyboard alone: every menu and
// every item has an access key, unique within its menu bar or menu (the data
// scope of the panel's ports opens from no other place).
TEST_F(AscoltoConsole, OgniMenuEVoceHaLaSuaLetteraDiAccesso) {
  FormConsole& c = Console();
  auto lettera = [](const QAction* a) { return QKeySequence::mnemonic(a->text()).toString().toStdString(); };
  std::set<std::string> menu;
  const auto titoli = c.menuBar()->actions();
  ASSERT_EQ(titoli.size(), 2);
  for (QAction* titolo : titoli) {
    SCOPED_TRACE(titolo->text().toStdString());
    EXPECT_FALSE(lettera(titolo).empty());
    EXPECT_TRUE(menu.insert(lettera(titolo)).second);
    std::set<std::string> voci;
    for (QAction* v : titolo->menu()->actions()) {
      SCOPED_TRACE(v->text().toStdString());
      EXPECT_FALSE(lettera(v).empty());
      EXPECT_TRUE(voci.insert(lettera(v)).second);
    }
  }
  c.hide();
}

}  // namespace
