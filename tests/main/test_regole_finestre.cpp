// The rules of every window are the application's: a window of plain Qt
// widgets, made with no call of its own, is a window to a screen reader, its
// list says its label and its chosen item, a dialog opened from it gives the
// keyboard back when closed, and a button's access key first lets the field
// being typed in run its leave check. A secondary window, made with no call
// of its own either, has its fields named by the labels beside them (a label
// said twice told apart by its group), keeps Escape for its controls (what
// it holds is not lost by a key pressed in passing), and gives the keyboard
// back when closed; a window that only shows something and says so closes
// by Escape, unless something in it takes the key; the main window stays.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QAccessible>
#include <QApplication>
#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QWindow>

#include "app_test.h"
#include "main/accessibilita.h"
#include "tastiera.h"

namespace {

// Stores a text of 3 characters when left; refuses any other and keeps the focus.
class Codice : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::string registrato;

 protected:
  void focusOutEvent(QFocusEvent* evento) override {
    QLineEdit::focusOutEvent(evento);
    if (text().size() == 3)
      registrato = text().toStdString();
    else
      setFocus();
  }
};

// A window as a new one of the program would be made: widgets and a layout, nothing else.
struct NuovaFinestra : QWidget {
  NuovaFinestra() : QWidget(nullptr, Qt::Window) {
    setWindowTitle(QStringLiteral("Nuova"));
    auto* modulo = new QFormLayout(this);
    codice = new Codice(this);
    auto* etichettaCodice = new QLabel(QStringLiteral("&codice"), this);
    etichettaCodice->setBuddy(codice);
    modulo->addRow(etichettaCodice, codice);
    lista = new QComboBox(this);
    lista->addItems({QStringLiteral("primo"), QStringLiteral("secondo")});
    auto* etichettaLista = new QLabel(QStringLiteral("&modo"), this);
    etichettaLista->setBuddy(lista);
    modulo->addRow(etichettaLista, lista);
    invia = new QPushButton(QStringLiteral("&Invia"), this);
    modulo->addRow(invia);
    QObject::connect(invia, &QPushButton::clicked, this, [this] { visto = codice->registrato + "!"; });
  }
  Codice* codice;
  QComboBox* lista;
  QPushButton* invia;
  std::string visto;  // what the command saw stored, once it ran
};

TEST(RegoleDiOgniFinestra, UnaFinestraNuovaLeHaTutteSenzaChiederle) {
  ApplicazioneTest();
  auto f = std::make_unique<NuovaFinestra>();
  Attiva(f.get());

  // A window to a screen reader, named by its title.
  QAccessibleInterface* finestra = QAccessible::queryAccessibleInterface(f.get());
  ASSERT_NE(finestra, nullptr);
  EXPECT_EQ(finestra->role(), QAccessible::Window);
  EXPECT_EQ(finestra->text(QAccessible::Name), QStringLiteral("Nuova"));

  // The list says its label, and its chosen item as its value.
  f->lista->setCurrentIndex(1);
  QAccessibleInterface* lista = QAccessible::queryAccessibleInterface(f->lista);
  EXPECT_EQ(lista->text(QAccessible::Name), QStringLiteral("modo"));
  EXPECT_EQ(lista->text(QAccessible::Value), QStringLiteral("secondo"));

  // The access key lets the field check its text first: refused, the command
  // does nothing and the keyboard stays in the field; mended, the command
  // sees the text stored, and the user types on in the field.
  f->codice->setFocus();
  f->codice->setText(QStringLiteral("ab"));
  Premi(nullptr, Qt::Key_I, Qt::AltModifier, QStringLiteral("i"));
  EXPECT_EQ(f->visto, "");
  EXPECT_EQ(QApplication::focusWidget(), f->codice);
  f->codice->setText(QStringLiteral("abc"));
  Premi(nullptr, Qt::Key_I, Qt::AltModifier, QStringLiteral("i"));
  EXPECT_EQ(f->visto, "abc!");
  ASSERT_EQ(QApplication::focusWidget(), f->codice);
  f->codice->selectAll();
  Premi(nullptr, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  Premi(nullptr, Qt::Key_Y, Qt::NoModifier, QStringLiteral("y"));
  Premi(nullptr, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
  EXPECT_EQ(f->codice->text(), QStringLiteral("xyz"));

  // A dialog opened from it gives the keyboard back to the field when closed.
  {
    QDialog d(f.get());
    new QLineEdit(&d);
    d.show();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &d);
    Premi(nullptr, Qt::Key_Escape);
  }
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), f.get());
  EXPECT_EQ(QApplication::focusWidget(), f->codice);
  Premi(nullptr, Qt::Key_I, Qt::AltModifier, QStringLiteral("i"));
  EXPECT_EQ(f->visto, "xyz!");
}

// A secondary window as a new one of the program would be made: labels
// beside their fields, with no binding of their own, one said twice.
struct Secondaria : QWidget {
  explicit Secondaria(QWidget* principale) : QWidget(principale, Qt::Window) {
    setWindowTitle(QStringLiteral("Secondaria"));
    auto* griglia = new QGridLayout(this);
    auto riga = [](QGridLayout* g, int r, const char* etichetta, QWidget* campo) {
      g->addWidget(new QLabel(QString::fromUtf8(etichetta)), r, 0);
      g->addWidget(campo, r, 1);
    };
    porta = new QComboBox(this);
    porta->addItems({QStringLiteral("ttyS0"), QStringLiteral("ttyS1")});
    riga(griglia, 0, "porta", porta);
    telecomando = new QComboBox(this);
    riga(griglia, 1, "telecomando", telecomando);
    auto* gruppo = new QGroupBox(QStringLiteral("disinseritore temporaneo"), this);
    auto* g = new QGridLayout(gruppo);
    disinseritore = new QComboBox(gruppo);
    riga(g, 0, "telecomando", disinseritore);
    nota = new QLineEdit(gruppo);
    riga(g, 1, "nota", nota);
    griglia->addWidget(gruppo, 2, 0, 1, 2);
  }
  QComboBox* porta;
  QComboBox* telecomando;
  QComboBox* disinseritore;
  QLineEdit* nota;
};

std::string Nome(QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).toStdString(); }

// Escape pressed on `w` (held down: a repeat).
void Esc(QWidget* w, bool ripetuto = false) {
  QKeyEvent premuto(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(0x1b)), ripetuto);
  QApplication::sendEvent(w, &premuto);
  QApplication::processEvents();
}

// A window that only shows something (a list), and says so: Escape closes it.
struct SoloVista : QWidget {
  explicit SoloVista(QWidget* principale) : QWidget(principale, Qt::Window) {
    ChiusaDaEsc(this);
    scelta = new QComboBox(this);
    scelta->addItems({QStringLiteral("tutti"), QStringLiteral("oggi")});
    (new QFormLayout(this))->addRow(QStringLiteral("mostra"), scelta);
  }
  QComboBox* scelta;
};

// A window that only shows, and gives Escape a meaning of its own (it clears its field).
struct ConEscPropria : QWidget {
  explicit ConEscPropria(QWidget* principale) : QWidget(principale, Qt::Window) {
    ChiusaDaEsc(this);
    campo = new QLineEdit(this);
    (new QFormLayout(this))->addRow(campo);
  }
  void keyPressEvent(QKeyEvent* tasto) override {
    if (tasto->key() != Qt::Key_Escape) return QWidget::keyPressEvent(tasto);
    campo->clear();
  }
  QLineEdit* campo;
};

// The window closed as a window manager's close button closes it.
void ChiudiDalTitolo(QWidget* f) {
  QCloseEvent chiusura;
  QApplication::sendEvent(f->windowHandle(), &chiusura);
  QApplication::processEvents();
}

// The main window the secondary windows are opened from, the keyboard in its field.
struct DaUnaPrincipale : ::testing::Test {
  void SetUp() override {
    campo = new QLineEdit(&principale);
    principale.setCentralWidget(campo);
    Attiva(&principale);
    campo->setFocus();
  }
  // The application first, then its window.
  const bool applicazione = ApplicazioneTest() != nullptr;
  QMainWindow principale;
  QLineEdit* campo = nullptr;
};

TEST_F(DaUnaPrincipale, UnaFinestraSecondariaNuovaTieneEscPerISuoiCampiERendeLaTastiera) {

  // Opened from the main window's field, with no call of its own.
  auto* f = new Secondaria(&principale);
  f->show();
  Attiva(f);
  ASSERT_EQ(QApplication::activeWindow(), f);

  // Its fields named by their labels, the label said twice told apart by its group.
  EXPECT_EQ(Nome(f->porta), "porta");
  EXPECT_EQ(Nome(f->telecomando), "telecomando");
  EXPECT_EQ(Nome(f->disinseritore), "telecomando (disinseritore temporaneo)");
  EXPECT_EQ(Nome(f->nota), "nota");

  // Escape in its field or on its list closes nothing and drops nothing:
  // the user types on where the keyboard was.
  f->nota->setFocus();
  Premi(nullptr, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  Esc(f->nota);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), f->nota);
  Premi(nullptr, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
  EXPECT_EQ(f->nota->text(), QStringLiteral("ab"));
  f->porta->setFocus();
  Esc(f->porta);
  EXPECT_TRUE(f->isVisible());
  // Escape in the open list closes the list only.
  f->porta->showPopup();
  ASSERT_TRUE(f->porta->view()->isVisible());
  Esc(f->porta->view());
  EXPECT_FALSE(f->porta->view()->isVisible());
  EXPECT_TRUE(f->isVisible());

  // Closed by its title bar, it gives the keyboard back to the main
  // window's field, where the user types on.
  ChiudiDalTitolo(f);
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(QApplication::activeWindow(), &principale);
  EXPECT_EQ(QApplication::focusWidget(), campo);
  Premi(nullptr, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  EXPECT_EQ(campo->text(), QStringLiteral("a"));
  EXPECT_FALSE(SiChiudeDaEsc(f));
}

TEST_F(DaUnaPrincipale, UnaFinestraCheMostraSoltantoSiChiudeConEscERendeLaTastiera) {
  EXPECT_FALSE(SiChiudeDaEsc(&principale));

  auto* f = new SoloVista(&principale);
  f->show();
  Attiva(f);
  ASSERT_EQ(QApplication::activeWindow(), f);
  EXPECT_TRUE(SiChiudeDaEsc(f));

  // Escape in the open list closes the list; held down, it closes nothing.
  f->scelta->setFocus();
  f->scelta->showPopup();
  ASSERT_TRUE(f->scelta->view()->isVisible());
  Esc(f->scelta->view());
  EXPECT_FALSE(f->scelta->view()->isVisible());
  EXPECT_TRUE(f->isVisible());
  f->scelta->setFocus();
  Esc(f->scelta, true);
  EXPECT_TRUE(f->isVisible());
  // While a popup is open, the keys are the popup's.
  f->scelta->showPopup();
  Esc(f->scelta);
  EXPECT_TRUE(f->isVisible());
  f->scelta->hidePopup();
  f->scelta->setFocus();

  // Then the window closes, and the keyboard is back in the main window's
  // field, where the user types on.
  Esc(f->scelta);
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(QApplication::activeWindow(), &principale);
  EXPECT_EQ(QApplication::focusWidget(), campo);
  Premi(nullptr, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  EXPECT_EQ(campo->text(), QStringLiteral("a"));

  // The main window never closes by Escape, even when asked to.
  ChiusaDaEsc(&principale);
  EXPECT_FALSE(SiChiudeDaEsc(&principale));
  Esc(campo);
  EXPECT_TRUE(principale.isVisible());

  // A window whose Escape means something else keeps it.
  auto* propria = new ConEscPropria(&principale);
  Attiva(propria);
  propria->campo->setFocus();
  propria->campo->setText(QStringLiteral("x"));
  Esc(propria->campo);
  EXPECT_TRUE(propria->isVisible());
  EXPECT_TRUE(propria->campo->text().isEmpty());
}

}  // namespace
