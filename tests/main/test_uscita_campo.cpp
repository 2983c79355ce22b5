// A button reached by a click, by its access key, by a click on a button
// that never takes the focus or by a screen reader's press: each first lets
// the field being typed in run its leave check and store; a field that
// refuses keeps the focus and the button does nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeView>

#include "app_test.h"
#include "main/campi_in_scrittura.h"
#include "main/testo_record.h"
#include "tastiera.h"

namespace {

// A field checked when it is left: a text of 1 or 2 characters is refused
// and the field takes the focus back, any other is stored.
class CampoProva : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::string registrato = "abc";
  int verifiche = 0;

 protected:
  void focusOutEvent(QFocusEvent* evento) override {
    QLineEdit::focusOutEvent(evento);
    ++verifiche;
    if (text().size() == 1 || text().size() == 2)
      setFocus();
    else
      registrato = text().toStdString();
  }
};

struct Finestra : QWidget {
  Finestra() {
    auto* riga = new QHBoxLayout(this);
    campo = new CampoProva(this);
    riga->addWidget(campo);
    auto pulsante = [&](const QString& testo, Qt::FocusPolicy politica) {
      auto* p = new QPushButton(testo, this);
      p->setFocusPolicy(politica);
      QObject::connect(p, &QPushButton::clicked, this, [this, p] {
        premuto = p;
        visto = campo->registrato;
      });
      riga->addWidget(p);
      return p;
    };
    salva = pulsante(QStringLiteral("&Salva"), Qt::ClickFocus);
    invia = pulsante(QStringLiteral("&Invia"), Qt::NoFocus);
    richiedi = pulsante(QStringLiteral("&Richiedi"), Qt::StrongFocus);
  }
  CampoProva* campo;
  QPushButton *salva, *invia, *richiedi;
  QPushButton* premuto = nullptr;
  std::string visto;
};

enum class Via { TastoAccesso, Clic, Lettore };

struct Caso {
  const char* nome;
  Via via;
  int pulsante;  // 0 salva (click focus), 1 invia (no focus), 2 richiedi (strong focus)
  friend void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }
};

class UscitaCampoTest : public ::testing::TestWithParam<Caso> {
 protected:
  void SetUp() override {
    ApplicazioneTest();
    f = std::make_unique<Finestra>();
    Attiva(f.get());
    f->campo->setFocus();
    QApplication::processEvents();
  }
  QPushButton* Pulsante() const {
    QPushButton* p[] = {f->salva, f->invia, f->richiedi};
    return p[GetParam().pulsante];
  }
  void Premi() {
    if (GetParam().via == Via::Clic) {
      ClicReale(Pulsante());
      return;
    }
    if (GetParam().via == Via::Lettore) {
      ASSERT_TRUE(PremiDalLettore(Pulsante()));
      return;
    }
    const Qt::Key tasti[] = {Qt::Key_S, Qt::Key_I, Qt::Key_R};
    const char* lettere[] = {"s", "i", "r"};
    ::Premi(nullptr, tasti[GetParam().pulsante], Qt::AltModifier, QString::fromLatin1(lettere[GetParam().pulsante]));
  }
  std::unique_ptr<Finestra> f;
};

TEST_P(UscitaCampoTest, TheFieldIsCheckedAndStoredBeforeTheCommand) {
  f->campo->setText(QStringLiteral("xyz"));
  Premi();
  EXPECT_EQ(f->premuto, Pulsante()) << "the command ran once the field let the focus go";
  EXPECT_EQ(f->visto, "xyz") << "and saw the text just typed, stored";
  EXPECT_EQ(f->campo->verifiche, 1);
  // A click leaves the focus where the mouse put it; an access key and a
  // button that takes no focus leave the keyboard in the field.
  const bool sulPulsante = GetParam().via == Via::Clic && Pulsante()->focusPolicy() & Qt::ClickFocus;
  EXPECT_EQ(QApplication::focusWidget(), sulPulsante ? static_cast<QWidget*>(Pulsante()) : f->campo);
}

TEST_P(UscitaCampoTest, AFieldThatRefusesKeepsTheFocusAndTheCommandDoesNothing) {
  f->campo->setText(QStringLiteral("xy"));
  Premi();
  EXPECT_EQ(f->premuto, nullptr);
  EXPECT_EQ(f->campo->registrato, "abc");
  EXPECT_EQ(QApplication::focusWidget(), f->campo);
  EXPECT_GE(f->campo->verifiche, 1);
  // Once the text is mended the same way in works.
  f->campo->setText(QString());
  Premi();
  EXPECT_EQ(f->premuto, Pulsante());
  EXPECT_EQ(f->visto, "") << "an empty field left on purpose is stored empty";
}

INSTANTIATE_TEST_SUITE_P(
    Vie, UscitaCampoTest,
    ::testing::Values(Caso{"TastoAccessoSuPulsanteAlClic", Via::TastoAccesso, 0},
                      Caso{"TastoAccessoSuPulsanteSenzaFuoco", Via::TastoAccesso, 1},
                      Caso{"TastoAccessoSuPulsanteConTab", Via::TastoAccesso, 2},
                      Caso{"ClicSuPulsanteAlClic", Via::Clic, 0}, Caso{"ClicSuPulsanteSenzaFuoco", Via::Clic, 1},
                      Caso{"ClicSuPulsanteConTab", Via::Clic, 2},
                      Caso{"LettoreSuPulsanteAlClic", Via::Lettore, 0},
                      Caso{"LettoreSuPulsanteSenzaFuoco", Via::Lettore, 1},
                      Caso{"LettoreSuPulsanteConTab", Via::Lettore, 2}),
    [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.nome); });

// A screen reader's press or toggle on every kind of button a window stores
// from (a push button, a check box, a radio button of a group, either
// checked or not, a button that stays down), with a field being typed whose
// check accepts the text, one whose check refuses it, or none: the button
// does what its click does, told by the click the windows store from, so
// that what it shows is what is stored; or, when the field refuses, it stays
// as it was and tells nothing. The field's check runs once either way.
struct Controllo {
  const char* nome;
  std::function<QAbstractButton*(QWidget*)> crea;
};

// One of two radio buttons of a group, the first chosen: that one, or the other.
QAbstractButton* Radio(QWidget* w, bool scelto) {
  auto* gruppo = new QButtonGroup(w);
  QRadioButton* r[] = {new QRadioButton(QStringLiteral("stato ins"), w), new QRadioButton(QStringLiteral("stato dis"), w)};
  for (QRadioButton* b : r) gruppo->addButton(b);
  r[0]->setChecked(true);
  w->layout()->addWidget(r[scelto ? 1 : 0]);  // the caller lays out the one it is given
  return r[scelto ? 0 : 1];
}

const Controllo Controlli[] = {
    {"pulsante", [](QWidget* w) -> QAbstractButton* { return new QPushButton(QStringLiteral("&Invia"), w); }},
    {"casella spuntata",
     [](QWidget* w) -> QAbstractButton* {
       auto* c = new QCheckBox(QStringLiteral("ripristino automatico"), w);
       c->setChecked(true);
       return c;
     }},
    {"casella vuota", [](QWidget* w) -> QAbstractButton* { return new QCheckBox(QStringLiteral("bilanciamento"), w); }},
    {"radio non scelto", [](QWidget* w) { return Radio(w, false); }},
    {"radio scelto", [](QWidget* w) { return Radio(w, true); }},
    {"pulsante che resta premuto",
     [](QWidget* w) -> QAbstractButton* {
       auto* p = new QPushButton(QStringLiteral("&Blocca"), w);
       p->setCheckable(true);
       return p;
     }},
};

enum class Campo { Nessuno, Accetta, Rifiuta };

std::string Descrivi(Campo campo) {
  return campo == Campo::Nessuno   ? ", nessun campo in scrittura"
         : campo == Campo::Accetta ? ", il campo accetta"
                                   : ", il campo rifiuta";
}

// The keyboard where the case has it, the window active: on a button, or in
// the field with a text it accepts or refuses.
void Prepara(Finestra& f, Campo campo) {
  Attiva(&f);
  if (campo == Campo::Nessuno) {
    f.richiedi->setFocus();
    return;
  }
  f.campo->setFocus();
  f.campo->setText(campo == Campo::Accetta ? QStringLiteral("xyz") : QStringLiteral("xy"));
}

// What a button shows: checked or not, for each button of its window.
std::vector<bool> Spunte(const QWidget* finestra) {
  std::vector<bool> s;
  for (const QAbstractButton* b : finestra->findChildren<QAbstractButton*>()) s.push_back(b->isChecked());
  return s;
}

TEST(UscitaCampo, LaPressioneDelLettoreFaCioCheFaUnClicOLasciaTuttoComEra) {
  ApplicazioneTest();
  for (const Controllo& c : Controlli) {
    for (const QString& azione : {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}) {
      for (const Campo campo : {Campo::Nessuno, Campo::Accetta, Campo::Rifiuta}) {
        SCOPED_TRACE(std::string(c.nome) + ", " + azione.toStdString() + Descrivi(campo));
        Finestra f;
        QAbstractButton* b = c.crea(&f);
        f.layout()->addWidget(b);
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(b);
        ASSERT_NE(i, nullptr);
        ASSERT_NE(i->actionInterface(), nullptr);
        if (!i->actionInterface()->actionNames().contains(azione)) {
          // Offered as the stock button offers it: a button that does not
          // stay down is only pressed, one that does (a check box, a radio
          // button) only toggled; its press still does what its toggle does.
          EXPECT_EQ(azione == QAccessibleActionInterface::toggleAction(), !b->isCheckable());
          if (!b->isCheckable()) continue;
        }
        // The window stores what each click of the button tells.
        std::vector<bool> memorizzati;
        QObject::connect(b, &QAbstractButton::clicked, &f, [&](bool spuntato) { memorizzati.push_back(spuntato); });
        Prepara(f, campo);
        const std::vector<bool> prima = Spunte(&f);
        // What a click does: a check box changes, a radio button is chosen.
        bool dopoUnClic = b->isChecked();
        if (b->isCheckable() && !(b->isChecked() && qobject_cast<QRadioButton*>(b))) dopoUnClic = !dopoUnClic;
        // The reader has its answer before the field is left (a box then
        // comes after it), and the keyboard stays in the field meanwhile.
        const auto premi = [&] {
          const int verifiche = f.campo->verifiche;
          QSignalSpy su(b, &QAbstractButton::released);
          i->actionInterface()->doAction(azione);
          EXPECT_EQ(f.campo->verifiche, verifiche);
          if (campo != Campo::Nessuno) {
            EXPECT_EQ(QApplication::focusWidget(), f.campo);
          }
          ASSERT_TRUE(su.count() > 0 || su.wait(banco::LimiteAssestamentoMs)) << "the button up again";
        };

        ASSERT_NO_FATAL_FAILURE(premi());
        if (campo == Campo::Rifiuta) {
          EXPECT_EQ(Spunte(&f), prima) << "nothing changes";
          EXPECT_TRUE(memorizzati.empty());
          EXPECT_EQ(f.campo->verifiche, 1) << "the field's check (and its box) once";
          EXPECT_EQ(f.campo->registrato, "abc");
          EXPECT_EQ(QApplication::focusWidget(), f.campo);
          // Corrected, the same press does what a click does.
          f.campo->setText(QStringLiteral("xyz"));
          ASSERT_NO_FATAL_FAILURE(premi());
        }
        EXPECT_EQ(b->isChecked(), dopoUnClic);
        EXPECT_EQ(memorizzati, std::vector<bool>{dopoUnClic}) << "told once, as a click tells it";
        if (campo != Campo::Nessuno) {
          EXPECT_EQ(f.campo->registrato, "xyz") << "stored before the button's click";
          EXPECT_EQ(f.campo->verifiche, campo == Campo::Rifiuta ? 2 : 1);
          EXPECT_EQ(QApplication::focusWidget(), f.campo) << "the keyboard stays where the user was typing";
        }
      }
    }
  }
}

// A command that decides the field being typed itself (a save), pressed by
// its access key or by a screen reader: the field is not left for it, so
// its check (and the check's box) does not come before the command, and
// the keyboard never moves; the command runs with the text as typed, which
// it decides. A click on it takes the focus as any click does.
TEST(UscitaCampo, UnComandoCheDecideIlCampoNonLoFaLasciare) {
  ApplicazioneTest();
  for (const Via via : {Via::TastoAccesso, Via::Lettore}) {
    for (const char* testo : {"xy", "xyz"}) {
      SCOPED_TRACE(std::string(via == Via::Lettore ? "lettore di schermo" : "tasto d'accesso") + ", \"" + testo +
                   "\"");
      Finestra f;
      SegnaComandoCheDecide(f.salva);
      std::string visto;
      QObject::connect(f.salva, &QPushButton::clicked, &f, [&] { visto = f.campo->text().toStdString(); });
      Attiva(&f);
      f.campo->setFocus();
      f.campo->setText(QString::fromLatin1(testo));
      QSignalSpy fuoco(qApp, &QApplication::focusChanged);
      if (via == Via::Lettore)
        ASSERT_TRUE(PremiDalLettore(f.salva));
      else
        Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
      EXPECT_EQ(f.premuto, f.salva);
      EXPECT_EQ(visto, testo);
      EXPECT_EQ(f.campo->verifiche, 0) << "no check, no box before the command";
      EXPECT_EQ(fuoco.count(), 0) << "the keyboard never left the field";
      EXPECT_EQ(QApplication::focusWidget(), f.campo);
    }
  }
}

// After the key or the click the user types on where he was: the field keeps
// its text, its cursor and its selection (either way round), whatever kind
// of field it is, and the next key goes where the cursor is. A number box
// whose value is taken when it is left has it taken before the command.
struct Tipo {
  const char* nome;
  std::function<QWidget*(QWidget*)> crea;
};

// The text, the cursor and the other end of the selection (the cursor when none).
struct Punto {
  QString testo;
  int cursore, ancora;
  bool operator==(const Punto&) const = default;
  friend void PrintTo(const Punto& p, std::ostream* os) {
    *os << '"' << p.testo.toStdString() << "\" " << p.cursore << '/' << p.ancora;
  }
};

QLineEdit* RigaDi(QWidget* campo) {
  if (auto* riga = qobject_cast<QLineEdit*>(campo)) return riga;
  if (auto* lista = qobject_cast<QComboBox*>(campo)) return lista->lineEdit();
  return campo->findChild<QLineEdit*>();
}

Punto Leggi(QWidget* campo) {
  if (auto* testo = qobject_cast<QPlainTextEdit*>(campo)) {
    const QTextCursor c = testo->textCursor();
    return {testo->toPlainText(), c.position(), c.anchor()};
  }
  const QLineEdit* riga = RigaDi(campo);
  const int cursore = riga->cursorPosition();
  int ancora = cursore;
  if (riga->hasSelectedText()) ancora = cursore == riga->selectionStart() ? riga->selectionEnd() : riga->selectionStart();
  return {riga->text(), cursore, ancora};
}

void Metti(QWidget* campo, const Punto& p) {
  if (auto* testo = qobject_cast<QPlainTextEdit*>(campo)) {
    testo->setPlainText(p.testo);
    QTextCursor c = testo->textCursor();
    c.setPosition(p.ancora);
    c.setPosition(p.cursore, QTextCursor::KeepAnchor);
    testo->setTextCursor(c);
    return;
  }
  QLineEdit* riga = RigaDi(campo);
  riga->setText(p.testo);
  riga->setSelection(p.ancora, p.cursore - p.ancora);
}

const Tipo Tipi[] = {
    {"riga", [](QWidget* w) -> QWidget* { return new QLineEdit(w); }},
    {"testo del record", [](QWidget* w) -> QWidget* { return new CampoTestoRecord(40, w); }},
    {"campo verificato", [](QWidget* w) -> QWidget* { return new CampoProva(w); }},
    {"numero", [](QWidget* w) -> QWidget* {
       auto* n = new QSpinBox(w);
       n->setRange(0, 999999);
       n->setKeyboardTracking(false);  // the value is taken when the box is left
       return n;
     }},
    {"lista modificabile", [](QWidget* w) -> QWidget* {
       auto* l = new QComboBox(w);
       l->setEditable(true);
       return l;
     }},
    {"testo su piu righe", [](QWidget* w) -> QWidget* { return new QPlainTextEdit(w); }},
};

TEST(UscitaCampo, IlCampoRestaComeLoHaLasciatoLUtente) {
  ApplicazioneTest();
  struct Partenza {
    const char* nome;
    Punto punto;
    QString dopo;  // the text once "7" is typed
  };
  const Partenza partenze[] = {
      {"cursore nel mezzo", {QStringLiteral("1234"), 2, 2}, QStringLiteral("12734")},
      {"cursore in fondo", {QStringLiteral("1234"), 4, 4}, QStringLiteral("12347")},
      {"selezione in avanti", {QStringLiteral("123456"), 4, 1}, QStringLiteral("1756")},
      {"selezione all'indietro", {QStringLiteral("123456"), 1, 4}, QStringLiteral("1756")},
      {"tutto selezionato", {QStringLiteral("1234"), 4, 0}, QStringLiteral("7")},
      {"tutto selezionato all'indietro", {QStringLiteral("1234"), 0, 4}, QStringLiteral("7")},
  };
  for (const Tipo& tipo : Tipi) {
    for (const int pulsante : {0, 1, 2}) {
      for (const Via via : {Via::TastoAccesso, Via::Clic, Via::Lettore}) {
        if (via == Via::Clic && pulsante != 1) continue;  // a click on a button that takes the focus moves it there
        // A screen reader's press waits on the button's own short timer: one
        // button is enough, the way back to the field being the same.
        if (via == Via::Lettore && pulsante != 0) continue;
        for (const Partenza& p : partenze) {
          SCOPED_TRACE(std::string(tipo.nome) + ", pulsante " + std::to_string(pulsante) +
                       (via == Via::Clic      ? ", clic"
                        : via == Via::Lettore ? ", lettore di schermo"
                                              : ", tasto d'accesso") +
                       ", " + p.nome);
          Finestra f;
          QWidget* campo = tipo.crea(&f);
          f.layout()->addWidget(campo);
          Attiva(&f);
          campo->setFocus();
          Metti(campo, p.punto);
          QPushButton* b[] = {f.salva, f.invia, f.richiedi};
          int valore = -1;
          QObject::connect(b[pulsante], &QPushButton::clicked, &f, [&] {
            if (auto* n = qobject_cast<QSpinBox*>(campo)) valore = n->value();
          });
          if (via == Via::Clic) {
            ClicReale(b[pulsante]);
          } else if (via == Via::Lettore) {
            ASSERT_TRUE(PremiDalLettore(b[pulsante]));
          } else {
            const Qt::Key tasti[] = {Qt::Key_S, Qt::Key_I, Qt::Key_R};
            const char* lettere[] = {"s", "i", "r"};
            Premi(nullptr, tasti[pulsante], Qt::AltModifier, QString::fromLatin1(lettere[pulsante]));
          }
          ASSERT_EQ(f.premuto, b[pulsante]);
          ASSERT_EQ(QApplication::focusWidget(), campo);
          EXPECT_EQ(Leggi(campo), p.punto);
          if (qobject_cast<QSpinBox*>(campo)) {
            EXPECT_EQ(valore, p.punto.testo.toInt()) << "taken before the command";
          }
          Premi(nullptr, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
          EXPECT_EQ(Leggi(campo).testo, p.dopo);
        }
      }
    }
  }
}

// A field whose check shows the text it stored in place of the one typed (a
// number raised to its minimum): nothing of it is selected, the cursor stays
// where it was, and the next key is typed there rather than over the text.
TEST(UscitaCampo, UnTestoCorrettoDallaVerificaNonVieneSelezionato) {
  ApplicazioneTest();
  struct CampoMinimo : QLineEdit {
    using QLineEdit::QLineEdit;
    void focusOutEvent(QFocusEvent* evento) override {
      QLineEdit::focusOutEvent(evento);
      if (text().toInt() < 100) setText(QStringLiteral("100"));
    }
  };
  Finestra f;
  auto* campo = new CampoMinimo(&f);
  f.layout()->addWidget(campo);
  Attiva(&f);
  campo->setFocus();
  campo->setText(QStringLiteral("7"));
  campo->selectAll();
  Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
  ASSERT_EQ(f.premuto, f.salva);
  ASSERT_EQ(QApplication::focusWidget(), campo);
  EXPECT_EQ(campo->text(), QStringLiteral("100"));
  EXPECT_FALSE(campo->hasSelectedText());
  EXPECT_EQ(campo->cursorPosition(), 1);
  Premi(nullptr, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
  EXPECT_EQ(campo->text(), QStringLiteral("1500"));
}

// Enter or Space on a button that has the focus: the field was left when the
// focus came to the button, so the command runs at once.
TEST(UscitaCampo, SpaceOnTheFocusedButtonPressesIt) {
  ApplicazioneTest();
  Finestra f;
  Attiva(&f);
  f.richiedi->setFocus();
  Premi(f.richiedi, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  EXPECT_EQ(f.premuto, f.richiedi);
}

// Enter (the main one or the keypad's) presses the focused button once, in a
// plain window as in a dialog, where the button does it itself, also when
// the key is held down and repeats.
TEST(UscitaCampo, EnterOnTheFocusedButtonPressesItOnce) {
  ApplicazioneTest();
  for (bool dialogo : {false, true}) {
    for (const auto& [tasto, modificatori] : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers()},
                                               std::pair{Qt::Key_Enter, Qt::KeyboardModifiers(Qt::KeypadModifier)}}) {
      SCOPED_TRACE(std::string(dialogo ? "dialog" : "window") + (tasto == Qt::Key_Enter ? ", keypad" : ""));
      QDialog d;
      Finestra f;
      if (dialogo) {
        f.setParent(&d);
        (new QHBoxLayout(&d))->addWidget(&f);
      }
      QWidget* finestra = dialogo ? static_cast<QWidget*>(&d) : &f;
      Attiva(finestra);
      f.richiedi->setFocus();
      int pressioni = 0;
      QObject::connect(f.richiedi, &QPushButton::clicked, [&] { ++pressioni; });
      // Held down: the key repeats, the button is pressed once.
      QKeyEvent giu(QEvent::KeyPress, tasto, modificatori, QStringLiteral("\r"));
      QApplication::sendEvent(f.richiedi, &giu);
      for (int i = 0; i < 3; ++i) {
        QKeyEvent ripetuto(QEvent::KeyPress, tasto, modificatori, QStringLiteral("\r"), true);
        QApplication::sendEvent(f.richiedi, &ripetuto);
      }
      QKeyEvent su(QEvent::KeyRelease, tasto, modificatori, QStringLiteral("\r"));
      QApplication::sendEvent(f.richiedi, &su);
      EXPECT_EQ(pressioni, 1);
      EXPECT_EQ(f.premuto, f.richiedi);
      // Pressed again: once more.
      Premi(nullptr, tasto, modificatori, QStringLiteral("\r"));
      EXPECT_EQ(pressioni, 2);
      f.setParent(nullptr);
    }
  }
}

// A screen reader's press of a cell of a table, a list or a tree (and its
// toggle, where the view selects one row or cell at a time) does what a
// click on it does: the cell becomes current and selected, the view tells
// it was clicked, with the field being typed stored first; when the field
// refuses, the view stays as it was. The reader has its answer first, and
// the keyboard stays in the field. The stock toggle of a view that selects
// many stays the selection alone.
struct VistaDelLettore {
  const char* nome;
  std::function<QAbstractItemView*(QWidget*)> crea;
  int colonna;  // the column of the cell pressed
};

QStandardItemModel* Modello(QObject* padre, int colonne) {
  auto* m = new QStandardItemModel(0, colonne, padre);
  for (int r = 0; r < 4; ++r) {
    QList<QStandardItem*> riga;
    for (int c = 0; c < colonne; ++c) riga << new QStandardItem(QStringLiteral("r%1c%2").arg(r).arg(c));
    m->appendRow(riga);
  }
  return m;
}

QTableView* Griglia(QWidget* w, QAbstractItemView::SelectionMode modo) {
  auto* g = new QTableView(w);
  g->setModel(Modello(g, 3));
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(modo);
  return g;
}

const VistaDelLettore VisteDelLettore[] = {
    {"griglia", [](QWidget* w) -> QAbstractItemView* { return Griglia(w, QAbstractItemView::SingleSelection); }, 1},
    {"elenco",
     [](QWidget* w) -> QAbstractItemView* {
       auto* l = new QListWidget(w);
       l->addItems({QStringLiteral("uno"), QStringLiteral("due"), QStringLiteral("tre"), QStringLiteral("quattro")});
       return l;
     },
     0},
    {"albero",
     [](QWidget* w) -> QAbstractItemView* {
       auto* a = new QTreeView(w);
       auto* m = Modello(a, 2);
       m->item(0)->appendRow({new QStandardItem(QStringLiteral("figlio")), new QStandardItem(QStringLiteral("f"))});
       a->setModel(m);
       a->expandAll();  // the shown rows: r0, figlio, r1, r2, r3
       return a;
     },
     1},
    {"griglia a scelta multipla",
     [](QWidget* w) -> QAbstractItemView* { return Griglia(w, QAbstractItemView::ExtendedSelection); }, 0},
};

TEST(UscitaCampo, LaPressioneDiUnaCellaLaFaCorrenteComeUnClicOLasciaTuttoComEra) {
  ApplicazioneTest();
  for (const VistaDelLettore& v : VisteDelLettore) {
    for (const QString& azione : {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}) {
      for (const Campo campo : {Campo::Nessuno, Campo::Accetta, Campo::Rifiuta}) {
        SCOPED_TRACE(std::string(v.nome) + ", " + azione.toStdString() + Descrivi(campo));
        Finestra f;
        QAbstractItemView* vista = v.crea(&f);
        f.layout()->addWidget(vista);
        vista->setCurrentIndex(vista->model()->index(0, 0));
        // The window follows the current row and the clicks, and stores what
        // the field had then.
        std::vector<std::string> correnti, clic;
        QObject::connect(vista->selectionModel(), &QItemSelectionModel::currentChanged, &f,
                         [&](const QModelIndex& i) { correnti.push_back(i.data().toString().toStdString()); });
        QObject::connect(vista, &QAbstractItemView::clicked, &f, [&](const QModelIndex& i) {
          clic.push_back(i.data().toString().toStdString() + " con " + f.campo->registrato);
        });
        Prepara(f, campo);
        const std::string memorizzato = campo == Campo::Nessuno ? f.campo->registrato : "xyz";
        QAccessibleInterface* tabella = QAccessible::queryAccessibleInterface(vista);
        ASSERT_NE(tabella, nullptr);
        ASSERT_NE(tabella->tableInterface(), nullptr);
        QAccessibleInterface* cella = tabella->tableInterface()->cellAt(2, v.colonna);
        ASSERT_NE(cella, nullptr);
        ASSERT_NE(cella->actionInterface(), nullptr);
        // The press first, the stock toggle kept.
        EXPECT_EQ(cella->actionInterface()->actionNames().value(0), QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(cella->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        // One cell, found both ways (a tree makes a new one at each call).
        if (!qobject_cast<QTreeView*>(vista)) {
          EXPECT_EQ(tabella->child(tabella->indexOfChild(cella)), cella);
        }
        const QString testo = cella->text(QAccessible::Name);
        const bool multipla = vista->selectionMode() != QAbstractItemView::SingleSelection;
        if (multipla && azione == QAccessibleActionInterface::toggleAction()) {
          // The stock toggle: the selection alone, the field not left.
          cella->actionInterface()->doAction(azione);
          ASSERT_TRUE(banco::Assesta());
          EXPECT_TRUE(cella->tableCellInterface()->isSelected());
          EXPECT_TRUE(correnti.empty());
          EXPECT_TRUE(clic.empty());
          continue;
        }
        const auto premi = [&] {
          const int verifiche = f.campo->verifiche;
          cella->actionInterface()->doAction(azione);
          EXPECT_EQ(f.campo->verifiche, verifiche) << "the reader has its answer first";
          EXPECT_TRUE(correnti.empty());
          ASSERT_TRUE(banco::Assesta());
        };
        ASSERT_NO_FATAL_FAILURE(premi());
        if (campo == Campo::Rifiuta) {
          EXPECT_TRUE(correnti.empty()) << "the view stays as it was";
          EXPECT_TRUE(clic.empty());
          EXPECT_EQ(vista->currentIndex().row(), 0);
          EXPECT_FALSE(cella->tableCellInterface()->isSelected());
          EXPECT_EQ(f.campo->verifiche, 1) << "the field's check (and its box) once";
          EXPECT_EQ(QApplication::focusWidget(), f.campo);
          f.campo->setText(QStringLiteral("xyz"));
          ASSERT_NO_FATAL_FAILURE(premi());
        }
        const std::string atteso = testo.toStdString();
        EXPECT_EQ(correnti, std::vector<std::string>{atteso});
        EXPECT_EQ(clic, std::vector<std::string>{atteso + " con " + memorizzato})
            << "clicked once, the field stored before";
        EXPECT_TRUE(cella->tableCellInterface()->isSelected());
        EXPECT_EQ(QApplication::focusWidget(), campo == Campo::Nessuno ? static_cast<QWidget*>(f.richiedi) : f.campo)
            << "the keyboard stays where it was";
        if (campo != Campo::Nessuno) {
          EXPECT_EQ(f.campo->verifiche, campo == Campo::Rifiuta ? 2 : 1);
        }
      }
    }
  }
}

// An item of a drop-down list's item list pressed or toggled by a screen
// reader is chosen, as a click in the open list chooses it, with the field
// being typed stored first; when the field refuses, the list shows and
// selects the item it had. (The stock toggle selected the item in the list
// without choosing it: the reader then read as chosen what the list did
// not show.)
TEST(UscitaCampo, LaPressioneDiUnaVoceDiUnaListaLaSceglieOLasciaTuttoComEra) {
  ApplicazioneTest();
  for (const QString& azione : {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}) {
    for (const Campo campo : {Campo::Nessuno, Campo::Accetta, Campo::Rifiuta}) {
      SCOPED_TRACE(azione.toStdString() + Descrivi(campo));
      Finestra f;
      auto* lista = new QComboBox(&f);
      lista->addItems({QStringLiteral("uno"), QStringLiteral("due"), QStringLiteral("tre")});
      f.layout()->addWidget(lista);
      Prepara(f, campo);
      const std::string memorizzato = campo == Campo::Nessuno ? f.campo->registrato : "xyz";
      std::vector<std::string> scelte;
      QObject::connect(lista, &QComboBox::activated, &f, [&](int i) {
        scelte.push_back(lista->itemText(i).toStdString() + " con " + f.campo->registrato);
      });
      QAccessibleInterface* voci = QAccessible::queryAccessibleInterface(lista)->child(0);
      ASSERT_NE(voci, nullptr);
      ASSERT_NE(voci->tableInterface(), nullptr);
      const auto selezionata = [&](int riga) {
        return voci->tableInterface()->cellAt(riga, 0)->tableCellInterface()->isSelected();
      };
      QAccessibleInterface* voce = voci->tableInterface()->cellAt(2, 0);
      ASSERT_NE(voce, nullptr);
      ASSERT_NE(voce->actionInterface(), nullptr);
      ASSERT_TRUE(voce->actionInterface()->actionNames().contains(azione));
      const auto premi = [&] {
        voce->actionInterface()->doAction(azione);
        EXPECT_TRUE(scelte.empty()) << "the reader has its answer first";
        ASSERT_TRUE(banco::Assesta());
      };
      ASSERT_NO_FATAL_FAILURE(premi());
      if (campo == Campo::Rifiuta) {
        EXPECT_EQ(lista->currentIndex(), 0);
        EXPECT_TRUE(selezionata(0) && !selezionata(2)) << "the chosen item is the selected one";
        EXPECT_TRUE(scelte.empty());
        EXPECT_EQ(f.campo->verifiche, 1);
        EXPECT_EQ(QApplication::focusWidget(), f.campo);
        f.campo->setText(QStringLiteral("xyz"));
        ASSERT_NO_FATAL_FAILURE(premi());
      }
      EXPECT_EQ(lista->currentIndex(), 2);
      EXPECT_TRUE(selezionata(2) && !selezionata(0));
      EXPECT_EQ(scelte, std::vector<std::string>{"tre con " + memorizzato});
      EXPECT_EQ(QApplication::focusWidget(), campo == Campo::Nessuno ? static_cast<QWidget*>(f.richiedi) : f.campo);
    }
  }
}

}  // namespace
