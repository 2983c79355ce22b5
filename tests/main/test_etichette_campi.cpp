// The label rule of every window: a field bound to the label beside it is
// heard by the label's text, and keeps being heard by it when the window
// changes the text afterwards: at once once the label is drawn or shown
// again, and in the focus event when Tab reaches the field. A name given by
// hand stays.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app_test.h"
#include "eventi_accessibili.h"
#include "main/etichette_campi.h"
#include "tastiera.h"

namespace {

std::string Nome(QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).toStdString(); }

// A window of one field beside its label, bound by the rule, after a first field.
struct Modulo {
  explicit Modulo(QWidget* campo) : campo(campo) {
    campo->setParent(&pagina);
    auto* griglia = new QGridLayout(&pagina);
    griglia->addWidget(new QLabel(QStringLiteral("primo"), &pagina), 0, 0);
    primo = new QLineEdit(&pagina);
    griglia->addWidget(primo, 0, 1);
    etichetta = new QLabel(QStringLiteral("t. disins.\n(min.)"), &pagina);
    griglia->addWidget(etichetta, 1, 0);
    griglia->addWidget(campo, 1, 1);
    CollegaEtichetteCampi(&pagina);
  }
  QWidget pagina;
  QWidget* campo;
  QLineEdit* primo = nullptr;
  QLabel* etichetta = nullptr;
};

TEST(EtichetteCampi, IlNomeSegueIlTestoDellEtichetta) {
  ApplicazioneTest();
  struct Caso {
    const char* tipo;
    QWidget* (*crea)();
  };
  const Caso casi[] = {
      {"numero", [] { return static_cast<QWidget*>(new QSpinBox); }},
      {"lista", [] { return static_cast<QWidget*>(new QComboBox); }},
      {"griglia", [] { return static_cast<QWidget*>(new QTableWidget(2, 2)); }},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.tipo);
    Modulo m(c.crea());
    Attiva(&m.pagina);
    EXPECT_EQ(Nome(m.campo), "t. disins. (min.)");

    // Changed while shown: once the label is drawn.
    m.etichetta->setText(QStringLiteral("t. disins.\n(sec.)"));
    QApplication::processEvents();
    EXPECT_EQ(Nome(m.campo), "t. disins. (sec.)");

    // Changed while hidden: once shown again.
    m.pagina.hide();
    m.etichetta->setText(QStringLiteral("t. disins.\n(ore)"));
    Attiva(&m.pagina);
    EXPECT_EQ(Nome(m.campo), "t. disins. (ore)");

    // Changed and reached by Tab at once: the focus is told with the new name.
    m.primo->setFocus(Qt::TabFocusReason);
    m.etichetta->setText(QStringLiteral("t. disins.\n(giorni)"));
    EXPECT_EQ(FuochiDurante([&m] { Premi(m.primo, Qt::Key_Tab); }), std::vector<std::string>{"t. disins. (giorni)"});
    ASSERT_EQ(QApplication::focusWidget(), m.campo);

    // A name the window gives by hand is its own: the label no longer names it.
    m.campo->setAccessibleName(QStringLiteral("tempo di disinserimento"));
    m.etichetta->setText(QStringLiteral("t. disins.\n(min.)"));
    QApplication::processEvents();
    m.primo->setFocus(Qt::TabFocusReason);
    Premi(m.primo, Qt::Key_Tab);
    EXPECT_EQ(Nome(m.campo), "tempo di disinserimento");
  }
}

// Two labels of one page that say the same: each field inside a captioned
// group takes the group's caption into its name, whether the rule binds the
// label or its form layout did; a field outside any group keeps the label's
// text. The same text on two pages of a stack is no repeat: each page is
// seen alone.
TEST(EtichetteCampi, UnaEtichettaRipetutaNellaPaginaPrendeIlSuoGruppo) {
  ApplicazioneTest();
  QWidget finestra;
  auto* colonna = new QVBoxLayout(&finestra);
  auto* pagine = new QStackedWidget(&finestra);
  colonna->addWidget(pagine);
  QLineEdit* descrizione[2] = {};
  QSpinBox* entrata = nullptr;
  QSpinBox* uscita = nullptr;
  QComboBox* telecomando = nullptr;
  QComboBox* disinseritore = nullptr;
  for (int i = 0; i < 2; ++i) {
    auto* pagina = new QWidget;
    auto* griglia = new QGridLayout(pagina);
    auto* elemento = new QGroupBox(QStringLiteral("elemento"));
    auto* ge = new QGridLayout(elemento);
    ge->addWidget(new QLabel(QStringLiteral("descrizione")), 0, 0);
    descrizione[i] = new QLineEdit;
    ge->addWidget(descrizione[i], 0, 1);
    griglia->addWidget(elemento, 0, 0, 1, 2);
    if (i == 0) {
      // Bound by their form layouts.
      for (auto [titolo, campo] : {std::pair{"Segnalazioni entrata", &entrata}, std::pair{"Segnalazioni uscita", &uscita}}) {
        auto* gruppo = new QGroupBox(QString::fromUtf8(titolo));
        *campo = new QSpinBox;
        (new QFormLayout(gruppo))->addRow(QStringLiteral("transito concesso"), *campo);
        griglia->addWidget(gruppo, griglia->rowCount(), 0, 1, 2);
      }
      // Bound by the rule: one outside any group, one inside.
      griglia->addWidget(new QLabel(QStringLiteral("telecomando")), 3, 0);
      telecomando = new QComboBox;
      griglia->addWidget(telecomando, 3, 1);
      auto* gruppo = new QGroupBox(QStringLiteral("disinseritore &temporaneo"));
      auto* g = new QGridLayout(gruppo);
      g->addWidget(new QLabel(QStringLiteral("telecomando")), 0, 0);
      disinseritore = new QComboBox;
      g->addWidget(disinseritore, 0, 1);
      griglia->addWidget(gruppo, 4, 0, 1, 2);
    }
    pagine->addWidget(pagina);
  }
  CollegaEtichetteCampi(&finestra);
  EXPECT_EQ(Nome(descrizione[0]), "descrizione");
  EXPECT_EQ(Nome(descrizione[1]), "descrizione");
  EXPECT_EQ(Nome(entrata), "transito concesso (Segnalazioni entrata)");
  EXPECT_EQ(Nome(uscita), "transito concesso (Segnalazioni uscita)");
  EXPECT_EQ(Nome(telecomando), "telecomando");
  EXPECT_EQ(Nome(disinseritore), "telecomando (disinseritore temporaneo)");
  // Bound again (the window shown), nothing changes.
  CollegaEtichetteCampi(&finestra);
  EXPECT_EQ(Nome(entrata), "transito concesso (Segnalazioni entrata)");
  EXPECT_EQ(Nome(disinseritore), "telecomando (disinseritore temporaneo)");
}

// Every name is one line, as a screen reader reads a name: a caption or a
// label on two lines (a check box's, a radio button's, a group's title, a
// label's own, the label of a field bound by its form layout) names its
// control on one, shows as it is, and the name follows the caption when it
// changes. Named by hand, a control keeps its name.
TEST(EtichetteCampi, OgniNomeStaSuUnaRiga) {
  ApplicazioneTest();
  QWidget finestra;
  auto* colonna = new QVBoxLayout(&finestra);
  auto* casella = new QCheckBox(QStringLiteral("invio guasto sens\nsu guasto conc"));
  auto* scelta = new QRadioButton(QStringLiteral("uscita preall.\r\nmalore"));
  auto* gruppo = new QGroupBox(QStringLiteral("Max segnalazioni\nBlack Box"));
  auto* etichetta = new QLabel(QStringLiteral("LA BATTERIA DEVE ESSERE SCOLLEGATA\nL'INTERRUTTORE DI BATTERIA DEVE ESSERE ON"));
  auto* modulo = new QFormLayout(gruppo);
  auto* numero = new QSpinBox;
  modulo->addRow(QStringLiteral("Frequenza RTC\n(Hz * 10)"), numero);
  auto* aMano = new QCheckBox(QStringLiteral("a\nmano"));
  aMano->setAccessibleName(QStringLiteral("fatto a mano"));
  for (QWidget* w : std::initializer_list<QWidget*>{casella, scelta, gruppo, etichetta, aMano}) colonna->addWidget(w);
  Attiva(&finestra);
  CollegaEtichetteCampi(&finestra);

  struct Caso {
    QWidget* controllo;
    const char* nome;
    std::function<QString()> didascalia;
    std::function<void(const QString&)> cambia;
  };
  const Caso casi[] = {
      {casella, "invio guasto sens su guasto conc", [&] { return casella->text(); },
       [&](const QString& t) { casella->setText(t); }},
      {scelta, "uscita preall. malore", [&] { return scelta->text(); }, [&](const QString& t) { scelta->setText(t); }},
      {gruppo, "Max segnalazioni Black Box", [&] { return gruppo->title(); },
       [&](const QString& t) { gruppo->setTitle(t); }},
      {etichetta, "LA BATTERIA DEVE ESSERE SCOLLEGATA L'INTERRUTTORE DI BATTERIA DEVE ESSERE ON",
       [&] { return etichetta->text(); }, [&](const QString& t) { etichetta->setText(t); }},
      {numero, "Frequenza RTC (Hz * 10)", nullptr, nullptr},
      {aMano, "fatto a mano", [&] { return aMano->text(); }, nullptr},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(Nome(c.controllo), c.nome);
    if (c.didascalia) {
      EXPECT_TRUE(c.didascalia().contains(QLatin1Char('\n'))) << "the caption shows as it is";
    }
    if (!c.cambia) continue;
    c.cambia(QStringLiteral("nuova\ndidascalia"));
    QApplication::processEvents();
    EXPECT_EQ(Nome(c.controllo), "nuova didascalia");
  }
  // Bound again (the window shown), nothing changes.
  CollegaEtichetteCampi(&finestra);
  EXPECT_EQ(Nome(numero), "Frequenza RTC (Hz * 10)");
  EXPECT_EQ(Nome(casella), "nuova didascalia");
}

}  // namespace
