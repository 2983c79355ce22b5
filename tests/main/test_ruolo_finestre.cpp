// Windows of the program are windows to assistive technology: a window
// made of a plain widget has the role of a window (of a dialog when made as
// one) and its title as name, whatever it was when first asked; a widget
// inside a window keeps the role of a plain widget; the classes Qt knows
// keep their own roles.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QVBoxLayout>

#include "main/app_test.h"
#include "main/ruolo_finestre.h"

namespace {

QAccessible::Role Ruolo(QWidget* w) {
  QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
  return i ? i->role() : QAccessible::NoRole;
}

TEST(RuoloFinestre, APlainWidgetWindowIsAWindowNamedByItsTitle) {
  ApplicazioneTest();
  QWidget principale(nullptr, Qt::Window);
  QWidget finestra(&principale, Qt::Window);
  finestra.setWindowTitle(QStringLiteral("Finestra di prova"));
  QWidget dentro(&finestra);
  QWidget dialogo(&principale, Qt::Dialog);
  QWidget strumento(&principale, Qt::Tool);
  QWidget senzaGenitore;
  QMainWindow principaleQt;
  QDialog dialogoQt;
  QMenu menu;
  QLabel etichetta(QStringLiteral("testo"), &finestra);
  struct Caso {
    const char* cosa;
    QWidget* w;
    QAccessible::Role ruolo;
  };
  const Caso casi[] = {
      {"window", &finestra, QAccessible::Window},
      {"window without parent", &senzaGenitore, QAccessible::Window},
      {"tool window", &strumento, QAccessible::Window},
      {"plain widget made as a dialog", &dialogo, QAccessible::Dialog},
      {"widget inside a window", &dentro, QAccessible::Client},
      {"main window", &principaleQt, QAccessible::Window},
      {"dialog", &dialogoQt, QAccessible::Dialog},
      {"popup menu", &menu, QAccessible::PopupMenu},
      {"label", &etichetta, QAccessible::StaticText},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.cosa);
    EXPECT_EQ(Ruolo(c.w), c.ruolo);
  }
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&finestra)->text(QAccessible::Name).toStdString(),
            "Finestra di prova");

  // The role follows what the widget is now, not what it was when first asked.
  auto* staccato = new QWidget;
  ASSERT_EQ(Ruolo(staccato), QAccessible::Window);
  finestra.setLayout(new QVBoxLayout);
  finestra.layout()->addWidget(staccato);
  EXPECT_EQ(Ruolo(staccato), QAccessible::Client);
  dentro.setWindowFlags(Qt::Window);
  EXPECT_EQ(Ruolo(&dentro), QAccessible::Window);
}

// Every window of the program is a secondary one but the main window (a
// main window that belongs to no other); a window inside another one, a
// popup, a widget inside a window are not windows of the program at all.
TEST(RuoloFinestre, OgniFinestraMaLaPrincipaleESecondaria) {
  ApplicazioneTest();
  QMainWindow principale;
  QMainWindow console(&principale, Qt::Window);
  QWidget memo;
  memo.setWindowFlags(Qt::Window);
  QWidget strumento(&principale, Qt::Tool);
  QDialog dialogo(&principale);
  QDialog senzaGenitore;
  QMenu menu;
  QWidget dentro(&principale);
  struct Caso {
    const char* cosa;
    QWidget* w;
    bool delProgramma, secondaria;
  };
  const Caso casi[] = {
      {"main window", &principale, true, false},
      {"main window of another window", &console, true, true},
      {"plain window without parent", &memo, true, true},
      {"tool window", &strumento, true, true},
      {"dialog", &dialogo, true, true},
      {"dialog without parent", &senzaGenitore, true, true},
      {"popup menu", &menu, false, false},
      {"widget inside a window", &dentro, false, false},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.cosa);
    EXPECT_EQ(FinestraDelProgramma(c.w), c.delProgramma);
    EXPECT_EQ(FinestraSecondaria(c.w), c.secondaria);
  }
}

}  // namespace
