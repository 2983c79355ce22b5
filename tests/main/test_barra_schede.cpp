// The stock tab bar whose user's turns go through the window: to assistive
// technology what the stock bar is (a page tab list named by its current
// tab, its tabs then its scroll buttons, each tab named, the current one
// selected, focused while the bar has the keyboard); a screen reader's press
// a turn the window makes, a click and the keys on the tabs the stock bar's
// (the keyboard left where it is, Left and Right not round the ends); the
// program's setCurrentIndex only makes the tab current.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include "app_test.h"
#include "main/barra_schede.h"
#include "tastiera.h"

namespace {

struct Barra : ::testing::Test {
  void SetUp() override {
    ApplicazioneTest();
    finestra = std::make_unique<QWidget>();
    auto* colonna = new QVBoxLayout(finestra.get());
    barra = new BarraSchede(finestra.get());
    for (const char* t : {"sensori", "&uscite", "aree", "orologi"}) barra->addTab(QString::fromUtf8(t));
    barra->setTabEnabled(3, false);
    campo = new QLineEdit(finestra.get());
    colonna->addWidget(barra);
    colonna->addWidget(campo);
    barra->ImpostaGiroDellUtente([this](int i) {
      giri.push_back(i);
      barra->setCurrentIndex(i);
      barra->setFocus(Qt::TabFocusReason);
    });
    Attiva(finestra.get());
  }
  QAccessibleInterface* Lista() const { return QAccessible::queryAccessibleInterface(barra); }

  std::unique_ptr<QWidget> finestra;
  BarraSchede* barra = nullptr;
  QLineEdit* campo = nullptr;
  std::vector<int> giri;
};

TEST_F(Barra, PerLeTecnologieAssistiveEUnaListaDiSchede) {
  barra->setCurrentIndex(2);
  campo->setFocus(Qt::TabFocusReason);
  QAccessibleInterface* lista = Lista();
  ASSERT_NE(lista, nullptr);
  EXPECT_EQ(lista->role(), QAccessible::PageTabList);
  EXPECT_EQ(lista->text(QAccessible::Name), QStringLiteral("aree"));
  ASSERT_GE(lista->childCount(), barra->count());
  const QStringList nomi{QStringLiteral("sensori"), QStringLiteral("uscite"), QStringLiteral("aree"),
                         QStringLiteral("orologi")};
  for (int i = 0; i < lista->childCount(); ++i) {
    SCOPED_TRACE(i);
    QAccessibleInterface* figlio = lista->child(i);
    ASSERT_NE(figlio, nullptr);
    EXPECT_EQ(lista->child(i), figlio) << "one interface per tab";
    EXPECT_EQ(lista->indexOfChild(figlio), i);
    EXPECT_EQ(figlio->parent(), lista);
    if (i >= barra->count()) {
      EXPECT_NE(figlio->role(), QAccessible::PageTab) << "then the scroll buttons";
      continue;
    }
    EXPECT_EQ(figlio->role(), QAccessible::PageTab);
    EXPECT_EQ(figlio->text(QAccessible::Name), nomi[i]);
    EXPECT_EQ(figlio->state().selected, i == 2);
    EXPECT_FALSE(figlio->state().focused) << "the keyboard is in the field";
    EXPECT_TRUE(figlio->rect().isValid());
    EXPECT_EQ(lista->childAt(figlio->rect().center().x(), figlio->rect().center().y()), figlio);
    // A disabled tab offers nothing to press.
    EXPECT_EQ(figlio->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()), i != 3);
  }
  EXPECT_EQ(lista->focusChild(), nullptr);
  barra->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(lista->child(2)->state().focused);
  EXPECT_EQ(lista->focusChild(), lista->child(2));
}

// A screen reader's press goes to the window's turn; a click and the keys on
// the tabs make the tab current as the stock bar does, leaving the keyboard
// where it is; the program's turn only makes the tab current.
TEST_F(Barra, LaPressioneDelLettorePassaPerLaFinestraIlMouseEITastiSonoQuelliDelleSchede) {
  const auto premuta = [this](int i) {
    Lista()->child(i)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  };
  const auto clic = [this](int i) { QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(i).center()); };
  struct Caso {
    const char* come;
    int da;             // the tab current before
    bool sulleSchede;   // the keyboard on the tabs first, else in the field
    std::function<void()> gira;
    int attesa;
    bool dallaFinestra;  // the window's turn
  };
  const Caso casi[] = {
      {"pressione di un lettore", 0, false, [&] { premuta(2); }, 2, true},
      {"clic", 0, false, [&] { clic(1); }, 1, false},
      {"clic sulla scheda attuale", 1, false, [&] { clic(1); }, 1, false},
      {"Destra", 0, true, [] { Premi(nullptr, Qt::Key_Right); }, 1, false},
      {"Sinistra, non in giro", 0, true, [] { Premi(nullptr, Qt::Key_Left); }, 0, false},
      {"Destra, non sulla scheda disabilitata", 2, true, [] { Premi(nullptr, Qt::Key_Right); }, 2, false},
      {"Giù", 1, true, [] { Premi(nullptr, Qt::Key_Down); }, 1, false},
      {"Su", 1, true, [] { Premi(nullptr, Qt::Key_Up); }, 1, false},
      {"Fine", 1, true, [] { Premi(nullptr, Qt::Key_End); }, 1, false},
      {"Inizio", 1, true, [] { Premi(nullptr, Qt::Key_Home); }, 1, false},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.come);
    barra->setCurrentIndex(c.da);
    QWidget* prima = c.sulleSchede ? static_cast<QWidget*>(barra) : campo;
    prima->setFocus(Qt::TabFocusReason);
    giri.clear();
    c.gira();
    EXPECT_EQ(giri, c.dallaFinestra ? std::vector<int>{c.attesa} : std::vector<int>{});
    EXPECT_EQ(barra->currentIndex(), c.attesa);
    EXPECT_EQ(QApplication::focusWidget(), c.dallaFinestra ? barra : prima);
  }
  giri.clear();
  campo->setFocus(Qt::TabFocusReason);
  barra->setCurrentIndex(1);
  EXPECT_TRUE(giri.empty());
  EXPECT_EQ(QApplication::focusWidget(), campo);
  // A disabled tab is not pressed.
  premuta(3);
  EXPECT_TRUE(giri.empty());
  EXPECT_EQ(barra->currentIndex(), 1);
}

}  // namespace
