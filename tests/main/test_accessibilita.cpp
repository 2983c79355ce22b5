// What every window gets from the application: a dialog or any other
// secondary window gives the keyboard back, when closed, to the window and the
// control it was opened from (also through a dialog closed and another
// opened at once), unless the user has gone to another window; a plain
// drop-down list of any window, editable or not, says its label and its
// chosen item.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

#include "app_test.h"
#include "eventi_accessibili.h"
#include "main/accessibilita.h"
#include "tastiera.h"

namespace {

struct Finestra : QWidget {
  explicit Finestra(const char* nome) {
    setObjectName(QString::fromLatin1(nome));
    auto* colonna = new QVBoxLayout(this);
    for (QLineEdit** e : {&primo, &secondo}) {
      *e = new QLineEdit(this);
      colonna->addWidget(*e);
    }
  }
  QLineEdit* primo = nullptr;
  QLineEdit* secondo = nullptr;
};

std::string Nome(QWidget* w) { return w ? w->objectName().toStdString() : "nessuna"; }

class RitornoDelFuoco : public ::testing::Test {
 protected:
  void SetUp() override {
    ApplicazioneTest();
    a = std::make_unique<Finestra>("A");
    b = std::make_unique<Finestra>("B");
    b->move(300, 0);
    b->show();
    Attiva(a.get());
    a->secondo->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), a->secondo);
  }
  // The keyboard's place once the window system has done its part.
  void Dopo(QWidget* finestra, QWidget* fuoco) {
    QApplication::processEvents();
    EXPECT_EQ(Nome(QApplication::activeWindow()), Nome(finestra));
    EXPECT_EQ(QApplication::focusWidget(), fuoco);
  }
  std::unique_ptr<Finestra> a, b;
};

TEST_F(RitornoDelFuoco, UnDialogoChiusoRendeLaTastieraAllaFinestraEAlControllo) {
  QDialog d(a.get());
  new QLineEdit(&d);
  d.show();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), &d);
  Premi(nullptr, Qt::Key_Escape);
  Dopo(a.get(), a->secondo);
}

// A box opened as soon as a dialog closes (an error after a file dialog),
// before the window system has given the keyboard back: closed, it gives
// the keyboard to where the first dialog came from.
TEST_F(RitornoDelFuoco, UnaCatenaDiDialoghiRiportaAlPrincipio) {
  auto primo = std::make_unique<QDialog>(a.get());
  primo->show();
  QApplication::processEvents();
  primo->close();
  primo.reset();
  QDialog box;  // opened with no window active: it has no owner either
  box.show();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), &box);
  box.close();
  Dopo(a.get(), a->secondo);
}

// The user went to another window while a dialog stayed open: closing the
// dialog leaves the keyboard where the user is.
TEST_F(RitornoDelFuoco, LaTastieraRestaDoveHaLavoratoLUtente) {
  QDialog d(a.get());
  d.show();
  QApplication::processEvents();
  Attiva(b.get());
  b->primo->setFocus();
  d.close();
  Dopo(b.get(), b->primo);
}

// Any secondary window (a text window opened by a button), with no call of
// its own, behaves as a dialog.
TEST_F(RitornoDelFuoco, UnaFinestraSecondaria) {
  QWidget finestra(a.get(), Qt::Window);
  finestra.setObjectName(QStringLiteral("finestra"));
  finestra.show();
  finestra.activateWindow();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), &finestra);
  finestra.close();
  Dopo(a.get(), a->secondo);
}

// A window opened from a menu used by keys (the menu bar has the keyboard
// then) gives the keyboard back, when closed, to the control the user was
// on before the menus, not to the bar.
TEST(RitornoDelFuocoDaiMenu, TornaAlControlloDaCuiSiEraPassatiAiMenu) {
  ApplicazioneTest();
  QMainWindow principale;
  auto* lista = new QListWidget;
  lista->addItems({QStringLiteral("uno"), QStringLiteral("due")});
  principale.setCentralWidget(lista);
  principale.menuBar()->addMenu(QStringLiteral("&Utility"))->addAction(QStringLiteral("&Stati"));
  Attiva(&principale);
  lista->setFocus();
  // Alt and a menu's letter: the bar takes the keyboard.
  principale.menuBar()->setFocus(Qt::MenuBarFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), principale.menuBar());
  // Its item opens a window, which is then closed.
  QWidget finestra(&principale, Qt::Window);
  auto* campo = new QLineEdit(&finestra);
  finestra.show();
  Attiva(&finestra);
  campo->setFocus();
  finestra.close();
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &principale);
  EXPECT_EQ(QApplication::focusWidget(), lista);
}

// Any list of any window: named by its label, never by what it shows; an
// editable one says the text typed and holds it as its second child.
TEST(ListeDiOgniFinestra, NomeDallEtichettaValoreDallaScelta) {
  ApplicazioneTest();
  QWidget w;
  auto* colonna = new QVBoxLayout(&w);
  auto* etichetta = new QLabel(QStringLiteral("&baud rate"), &w);
  auto* lista = new QComboBox(&w);
  lista->addItems({QStringLiteral("9600"), QStringLiteral("19200")});
  etichetta->setBuddy(lista);
  auto* etichettaPorta = new QLabel(QStringLiteral("porta"), &w);
  auto* porta = new QComboBox(&w);
  porta->setEditable(true);
  porta->addItems({QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")});
  etichettaPorta->setBuddy(porta);
  for (QWidget* x : {static_cast<QWidget*>(etichetta), static_cast<QWidget*>(lista),
                     static_cast<QWidget*>(etichettaPorta), static_cast<QWidget*>(porta)})
    colonna->addWidget(x);
  Attiva(&w);

  lista->setCurrentIndex(1);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(lista);
  EXPECT_EQ(a->role(), QAccessible::ComboBox);
  EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("baud rate"));
  EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("19200"));
  EXPECT_EQ(a->childCount(), 1);
  EXPECT_TRUE(a->state().collapsed);
  ASSERT_NE(a->actionInterface(), nullptr);
  EXPECT_TRUE(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));

  porta->lineEdit()->setText(QStringLiteral("/dev/ttyACM0"));
  QAccessibleInterface* p = QAccessible::queryAccessibleInterface(porta);
  EXPECT_EQ(p->text(QAccessible::Name), QStringLiteral("porta"));
  EXPECT_EQ(p->text(QAccessible::Value), QStringLiteral("/dev/ttyACM0"));
  EXPECT_TRUE(p->state().editable);
  ASSERT_EQ(p->childCount(), 2);
  EXPECT_EQ(p->child(1)->object(), porta->lineEdit());
  EXPECT_EQ(p->indexOfChild(p->child(1)), 1);
}

// A name or a description set again as it was tells assistive technology
// nothing (a focused control would be said again at every refresh); a new
// one is told once.
TEST(NomiEDescrizioni, SoloUnCambioSiSente) {
  ApplicazioneTest();
  struct Caso {
    const char* cosa;
    void (*imposta)(QWidget*, const QString&);
    QAccessible::Event evento;
    QAccessible::Text testo;
  };
  const Caso casi[] = {
      {"nome", &ImpostaNomeAccessibile, QAccessible::NameChanged, QAccessible::Name},
      {"descrizione", &ImpostaDescrizioneAccessibile, QAccessible::DescriptionChanged, QAccessible::Description},
  };
  for (const Caso& k : casi) {
    SCOPED_TRACE(k.cosa);
    QLabel valore(QStringLiteral("RIP"));
    valore.setFocusPolicy(Qt::TabFocus);
    Attiva(&valore);
    RegistroAccessibile registro;
    const auto cambi = [&] {
      const auto v = registro.DiTipo(k.evento);
      return std::count_if(v.begin(), v.end(), [&](const EventoAccessibile& e) { return e.oggetto == &valore; });
    };
    k.imposta(&valore, QStringLiteral("Sensore 9: RIP"));
    EXPECT_EQ(cambi(), 1);
    for (int volta = 0; volta < 3; ++volta) k.imposta(&valore, QStringLiteral("Sensore 9: RIP"));
    EXPECT_EQ(cambi(), 1) << "the same text set again";
    k.imposta(&valore, QStringLiteral("Sensore 9: ALL"));
    EXPECT_EQ(cambi(), 2);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&valore)->text(k.testo), QStringLiteral("Sensore 9: ALL"));
    k.imposta(&valore, QString());
    EXPECT_EQ(cambi(), 3) << "cleared";
  }
}

// A text only read (a list of lines): its caret goes from line to line by
// the arrows, told to assistive technology, so that a screen reader says the
// line reached; what is typed changes nothing.
TEST(TestoSoloLettura, LeFrecceMuovonoIlCursoreTraLeRighe) {
  ApplicazioneTest();
  QPlainTextEdit testo;
  SoloLettura(&testo);
  testo.setPlainText(QStringLiteral("Evento 1\nEvento 2\nEvento 3"));
  Attiva(&testo);
  testo.setFocus();
  Premi(&testo, Qt::Key_Home, Qt::ControlModifier);
  RegistroAccessibile registro;
  Premi(&testo, Qt::Key_Down);
  EXPECT_EQ(testo.textCursor().block().text(), QStringLiteral("Evento 2"));
  Premi(&testo, Qt::Key_Down);
  EXPECT_EQ(testo.textCursor().block().text(), QStringLiteral("Evento 3"));
  EXPECT_EQ(registro.DiTipo(QAccessible::TextCaretMoved).size(), 2u);
  Premi(&testo, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  Premi(&testo, Qt::Key_Delete);
  EXPECT_EQ(testo.toPlainText(), QStringLiteral("Evento 1\nEvento 2\nEvento 3"));
  EXPECT_TRUE(testo.isReadOnly());
}

}  // namespace
