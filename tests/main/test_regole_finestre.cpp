// The rules of every window are the application's: a window of plain Qt
// widgets, made with no call of its own, is a window to a screen reader, its
// list says its label and its chosen item, a dialog opened from it gives the
// keyboard back when closed, and a button's access key first lets the field
// being typed in run its leave check.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app_test.h"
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

}  // namespace
