// The editor by the keyboard alone and as a screen reader hears it: the grid
// left by Tab and followed by the page, the buttons pressed by their access
// keys, every field of every page named by its label, number fields that
// tell their value and limits, the wireless type as one group of radio
// buttons.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QKeySequence>
#include <QRadioButton>

#include "editor/core/pagina_sensori.h"
#include "editor/form_nuove_voci.h"
#include "editor/form_programmazione_plc.h"
#include "fixture_pagine.h"
#include "main/orologio_finestre.h"
#include "main/orologio_prova.h"
#include "main/tastiera.h"

namespace {

QAccessibleInterface* Accessibile(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }
std::string Nome(QWidget* w) { return Accessibile(w)->text(QAccessible::Name).toStdString(); }

// The access key of a button: the letter after '&' in its caption.
QString TastoDiAccesso(const QAbstractButton* b) { return QKeySequence::mnemonic(b->text()).toString(); }

class TastieraEditor : public PaginaTest {};

TEST_F(TastieraEditor, GrigliaLasciataDaTabELaRigaScegliePerTastiera) {
  Apri({&CreaPaginaSensori}, 1, 330, [](TConfigurazione& r) {
    for (int n = 1; n <= 3; ++n) r.Sensori[static_cast<std::size_t>(n)].descrizione = "sensore " + std::to_string(n);
  });
  Attiva(editor.get());
  QTableView* griglia = editor->Grid_dati();
  griglia->setFocus();
  ASSERT_EQ(RigaSelezionata(), 1);
  // Named by the page shown, as no label stands over it.
  EXPECT_EQ(Nome(griglia), "griglia sensori");

  // Down, Down: row 3 and its element on the page, as a click on it.
  Premi(nullptr, Qt::Key_Down);
  Premi(nullptr, Qt::Key_Down);
  EXPECT_EQ(RigaSelezionata(), 3);
  EXPECT_EQ(editor->Selettore(1)->Valore(), 3);
  EXPECT_EQ(Campo("E_sensore_descrizione")->text(), QStringLiteral("sensore 3"));
  // The selector moves the grid without being moved back by it.
  Elemento(2);
  EXPECT_EQ(RigaSelezionata(), 2);
  EXPECT_EQ(Campo("E_sensore_descrizione")->text(), QStringLiteral("sensore 2"));

  // Tab and Shift+Tab leave the grid, and come back to it.
  griglia->setFocus();
  Premi(nullptr, Qt::Key_Tab);
  QWidget* dopo = QApplication::focusWidget();
  ASSERT_NE(dopo, nullptr);
  EXPECT_NE(dopo, griglia);
  EXPECT_FALSE(griglia->isAncestorOf(dopo));
  Premi(nullptr, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), griglia);
  Premi(nullptr, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_NE(QApplication::focusWidget(), griglia);
  EXPECT_EQ(editor->Selettore(1)->Valore(), 2);
}

// Each window's buttons kept out of the Tab order: captions as designed, one
// access key each, and Alt with that key presses the button.
TEST_F(TastieraEditor, PulsantiFuoriDalTabConTastoDiAccesso) {
  Apri({&CreaPaginaSensori}, 1, 330);
  FormProgrammazionePLC plc(finestra.get());
  const std::map<std::string, std::string> didascalie = {
      {"B_rx_singolo", "richiedi item"}, {"B_rx_tutti", "richiedi tabella"}, {"B_tx_singolo", "invia item"},
      {"B_tx_tutti", "invia tabella"},   {"B_Stampa", "stampa tabella"},     {"B_stampa", "stampa"},
      {"B_EsportaCod", "esporta (cod)"}, {"B_Importa", "importa (cod)"},     {"Btn_salva", "Salva"}};
  for (QWidget* w : {static_cast<QWidget*>(editor.get()), static_cast<QWidget*>(&plc)}) {
    const std::string finestra = w->objectName().toStdString();
    Attiva(w);
    std::set<QString> tasti;
    int controllati = 0;
    for (QPushButton* b : w->findChild<QWidget*>(QStringLiteral("Panel1"))->findChildren<QPushButton*>()) {
      const std::string nome = b->objectName().toStdString();
      ++controllati;
      EXPECT_EQ(b->text().remove(QLatin1Char('&')).toStdString(), didascalie.at(nome)) << finestra << " " << nome;
      EXPECT_EQ(b->focusPolicy() & Qt::TabFocus, 0) << finestra << " " << nome;
      const QString tasto = TastoDiAccesso(b);
      ASSERT_FALSE(tasto.isEmpty()) << finestra << " " << nome;
      EXPECT_TRUE(tasti.insert(tasto).second) << finestra << " " << nome << " " << tasto.toStdString();
      // Alt with its key presses it, once, at once.
      b->setEnabled(true);
      int clic = 0;
      const auto conta = QObject::connect(b, &QPushButton::clicked, b, [&clic] { ++clic; });
      const QKeyCombination k = QKeySequence::mnemonic(b->text())[0];
      Premi(w->focusWidget() ? w->focusWidget() : w, k.key(), k.keyboardModifiers());
      EXPECT_EQ(clic, 1) << finestra << " " << nome << " " << tasto.toStdString();
      QObject::disconnect(conta);
    }
    EXPECT_EQ(controllati, 8) << finestra;
  }
}

// The controls of a sheet that Tab reaches (the inner parts of a spin edit
// or a list are not controls of their own).
std::vector<QWidget*> ControlliRaggiunti(QWidget* scheda) {
  std::vector<QWidget*> v;
  for (QWidget* w : scheda->findChildren<QWidget*>()) {
    if (!(w->focusPolicy() & Qt::TabFocus)) continue;
    bool interno = false;
    for (QWidget* p = w->parentWidget(); p && p != scheda; p = p->parentWidget())
      interno = interno || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p) ||
                qobject_cast<QAbstractItemView*>(p);
    if (!interno) v.push_back(w);
  }
  return v;
}

TEST_F(TastieraEditor, OgniCampoDiOgniPaginaHaUnNome) {
  Editor(PagineRegistrate());
  ApriPopolata(330);
  SchedeMultiriga* schede = editor->PageProgrammazione();
  std::vector<std::string> senzaNome;
  int campi = 0;
  for (int i = 0; i < schede->count(); ++i) {
    QWidget* scheda = schede->widget(i);
    editor->MostraScheda(scheda->property("Tag").toInt());
    for (QWidget* w : ControlliRaggiunti(scheda)) {
      ++campi;
      QAccessibleInterface* a = Accessibile(w);
      const QString nome = a ? a->text(QAccessible::Name) : QString();
      // A list or number field named by what it shows is not named.
      const bool perValore = (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) &&
                             nome == a->text(QAccessible::Value);
      if (nome.trimmed().isEmpty() || perValore)
        senzaNome.push_back(scheda->objectName().toStdString() + "/" + w->objectName().toStdString() + " (" +
                            w->metaObject()->className() + ")");
    }
  }
  EXPECT_GT(campi, 200);
  EXPECT_EQ(senzaNome, std::vector<std::string>{});
  // A field of a table of fields is named by its row and its column.
  EXPECT_EQ(Nome(Trova<SpinEdit>("E_programma_orario_lu_straord")), "Lunedì - Ore di straordinario");
  EXPECT_EQ(Nome(Trova<SpinEdit>("E_programma_orario_t_ve_orologio")), "Venerdì - Orologio");
}

TEST_F(TastieraEditor, SensoriNomiValoriELimitiComeMostrati) {
  Apri({&CreaPaginaSensori}, 1, 330, [](TConfigurazione& r) {
    TSensore& s = r.Sensori[4];
    s.numero_RF = 866;
    s.integrazione = 211;
    s.classe = 2;
    s.flags = static_cast<uint16_t>(s.flags | (1u << bit_sensore::RF));
  });
  Elemento(4);
  struct Caso {
    const char* controllo;
    const char* nome;
    qlonglong valore, minimo, massimo;
  };
  const Caso casi[] = {
      {"SE_sens_RF_num", "numero identificativo", 866, 0, 65535},
      {"E_sensore_integrazione", "t. integrazione (secondi)", 211, 0, 3600},
      {"SE_sens_rall", "uscita di allarme", 0, 0, 256},
      {"SE_sens_tempo_autoescl", "t. autoesclusione (secondi)", 0, 0, 1200},
  };
  for (const Caso& c : casi) {
    QAccessibleInterface* a = Accessibile(Spin(c.controllo));
    EXPECT_EQ(a->role(), QAccessible::SpinBox) << c.controllo;
    EXPECT_EQ(a->text(QAccessible::Name).toStdString(), c.nome) << c.controllo;
    QAccessibleValueInterface* v = a->valueInterface();
    ASSERT_NE(v, nullptr) << c.controllo;
    EXPECT_EQ(v->currentValue().toLongLong(), c.valore) << c.controllo;
    EXPECT_EQ(v->minimumValue().toLongLong(), c.minimo) << c.controllo;
    EXPECT_EQ(v->maximumValue().toLongLong(), c.massimo) << c.controllo;
  }
  // A value set by assistive technology is taken as typed: clamped and stored.
  Accessibile(Spin("E_sensore_integrazione"))->valueInterface()->setCurrentValue(5000);
  EXPECT_EQ(Spin("E_sensore_integrazione")->text(), QStringLiteral("3600"));
  EXPECT_EQ(G().Configurazione.Sensori[4].integrazione, 3600);

  // The lists say their label as name and the chosen item as value.
  QAccessibleInterface* classe = Accessibile(Lista("E_sensore_classe"));
  EXPECT_EQ(classe->role(), QAccessible::ComboBox);
  EXPECT_EQ(classe->text(QAccessible::Name).toStdString(), "classe");
  EXPECT_EQ(classe->text(QAccessible::Value), Lista("E_sensore_classe")->currentText());
  EXPECT_FALSE(classe->text(QAccessible::Value).isEmpty());
  EXPECT_EQ(Nome(Lista("E_sensore_g_test")), "gruppo di test");
  EXPECT_EQ(Nome(Campo("E_sensore_descrizione")), "descrizione");
}

TEST_F(TastieraEditor, TipoWirelessUnGruppoDiPulsantiRadio) {
  Apri({&CreaPaginaSensori}, 1, 330, [](TConfigurazione& r) {
    for (int n : {4, 5}) {
      TSensore& s = r.Sensori[static_cast<std::size_t>(n)];
      s.flags = static_cast<uint16_t>(s.flags | (1u << bit_sensore::RF));
    }
    r.Sensori[4].tipo_RF = TipoRFContatto << 4;
    r.Sensori[5].tipo_RF = 0x70;  // none of the three
  });
  Attiva(editor.get());
  Elemento(4);
  const char* const nomi[] = {"RB_sens_sensore", "RB_sens_contatto", "RB_sens_telecomando"};
  for (const char* n : nomi) EXPECT_EQ(Accessibile(Radio(n))->role(), QAccessible::RadioButton) << n;
  ASSERT_TRUE(Radio("RB_sens_contatto")->isChecked());

  // One Tab stop, on the chosen type: Tab from the wireless box reaches it,
  // the next Tab leaves the group.
  Casella("CB_sens_RF")->setFocus();
  Premi(nullptr, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Radio("RB_sens_contatto"));
  Premi(nullptr, Qt::Key_Tab);
  for (const char* n : nomi) EXPECT_NE(QApplication::focusWidget(), Radio(n)) << n;

  // The arrows move the choice, and it is stored.
  Radio("RB_sens_contatto")->setFocus();
  Premi(nullptr, Qt::Key_Right);
  EXPECT_EQ(QApplication::focusWidget(), Radio("RB_sens_telecomando"));
  EXPECT_TRUE(Radio("RB_sens_telecomando")->isChecked());
  EXPECT_FALSE(Radio("RB_sens_contatto")->isChecked());
  EXPECT_EQ(G().Configurazione.Sensori[4].tipo_RF >> 4, TipoRFTelecomando);
  Premi(nullptr, Qt::Key_Left);
  EXPECT_TRUE(Radio("RB_sens_contatto")->isChecked());
  EXPECT_EQ(G().Configurazione.Sensori[4].tipo_RF >> 4, TipoRFContatto);

  // A type that is none of the three shows no button chosen.
  Elemento(5);
  for (const char* n : nomi) EXPECT_FALSE(Radio(n)->isChecked()) << n;
  EXPECT_EQ(Accessibile(Radio("RB_sens_sensore"))->role(), QAccessible::RadioButton);
}

}  // namespace

namespace {

// Whether a label's text can be seen (red) or is blanked (transparent).
bool Acceso(QLabel* l) {
  l->ensurePolished();
  return l->palette().color(l->foregroundRole()).alpha() > 0;
}

// The red labels that blink: each tick of their timer, every 500 ms of the
// windows' clock, hides a shown text and shows a hidden one.
TEST_F(TastieraEditor, EtichetteCheLampeggiano) {
  banco::OrologioProva orologio;
  Editor(PagineRegistrate());
  ApriPopolata(330);
  std::vector<std::pair<QLabel*, bool>> etichette;
  for (const char* nome : {"L_ErrChiave", "L_ErrPsw", "L_ErrTelef", "L_ErrPIN", "L_cfg_abil"}) {
    QLabel* l = Etichetta(nome);
    auto* lampeggio = l->findChild<Temporizzatore*>();
    ASSERT_NE(lampeggio, nullptr) << nome;
    EXPECT_EQ(lampeggio->interval(), 500) << nome;
    // The system page's warning blinks only while it is shown.
    if (!lampeggio->isActive()) lampeggio->start();
    etichette.emplace_back(l, Acceso(l));
  }
  for (int scatto = 1; scatto <= 3; ++scatto) {
    orologio.Avanza(500);
    for (const auto& [l, prima] : etichette)
      EXPECT_EQ(Acceso(l), scatto % 2 ? !prima : prima) << l->objectName().toStdString() << " " << scatto;
  }
}

}  // namespace

namespace {

TEST_F(TastieraEditor, NuovaSiApreSulNome) {
  Finestra();
  auto* d = new FormNuovaCentrale(finestra.get());  // owned by the main window
  EXPECT_EQ(Nome(d->E_Nome()), "Nome");
  EXPECT_EQ(Nome(d->E_descrizione()), "Descrizione");
  for (int volta = 1; volta <= 2; ++volta) {
    Attiva(d);
    EXPECT_EQ(QApplication::focusWidget(), d->E_Nome()) << volta;
    Premi(nullptr, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), d->E_descrizione()) << volta;
    d->hide();
  }
}

// The hidden codes show whole, 8 mask characters, even with the field as
// narrow as a crowded page may make it.
TEST_F(TastieraEditor, CodiciNascostiMostratiInteri) {
  Apri({&CreaPaginaUtenti, &CreaPaginaPassword}, 18, 330);
  Attiva(editor.get());
  const std::pair<int, const char*> campi[] = {{18, "E_utente_PIN"}, {10, "E_password_testo"}};
  for (const auto& [tabella, nome] : campi) {
    editor->MostraScheda(tabella);
    QCoreApplication::sendPostedEvents();
    auto* codice = Controllo<QLineEdit>(nome);
    ASSERT_TRUE(codice->isVisible()) << nome;
    codice->setFixedWidth(std::max(codice->minimumWidth(), codice->minimumSizeHint().width()));
    QCoreApplication::sendPostedEvents();
    codice->setText(QStringLiteral("12345678"));
    const QChar maschera(codice->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, codice));
    // Where the cursor is drawn before the first and after the last character
    // (the field scrolls its text when it paints).
    auto cursore = [codice](int posizione) {
      codice->setCursorPosition(posizione);
      codice->grab();
      return codice->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    const int inizio = cursore(0);
    const int fine = cursore(8);
    // Scrolled to show the end, the start would be cut off.
    EXPECT_GE(fine - inizio, codice->fontMetrics().horizontalAdvance(QString(8, maschera)) - 1) << nome;
  }
}

}  // namespace
