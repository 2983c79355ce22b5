// A button reached by a click, by its access key or by a click on a button
// that never takes the focus: each first lets the field being typed in run
// its leave check and store; a field that refuses keeps the focus and the
// button does nothing.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "app_test.h"
#include "tastiera.h"

namespace {

// A field checked when it is left: a text of 0 or 3 characters is stored,
// any other is refused and the field takes the focus back.
class CampoProva : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::string registrato = "abc";
  int verifiche = 0;

 protected:
  void focusOutEvent(QFocusEvent* evento) override {
    QLineEdit::focusOutEvent(evento);
    ++verifiche;
    if (text().size() == 0 || text().size() == 3)
      registrato = text().toStdString();
    else
      setFocus();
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

enum class Via { TastoAccesso, Clic };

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
                      Caso{"ClicSuPulsanteConTab", Via::Clic, 2}),
    [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.nome); });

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

}  // namespace
