// The page toolkit: a control reports what the user does, never what the
// program sets, and never while a page is being filled.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QWidget>

#include "../main/app_test.h"
#include "../main/tastiera.h"
#include "editor/controlli_editor.h"
#include "editor/core/regole_editor.h"
#include "main/finestre.h"
#include "main/messaggi.h"
#include "model/cp1252.h"
#include "model/globali.h"

namespace {

class ControlliEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    ApplicazioneTest();
    NuoviGlobali();
    finestra = std::make_unique<QWidget>();
  }
  void TearDown() override {
    if (destinazionePrima_) ImpostaDestinazioneMessaggi(*destinazionePrima_);
  }
  // A record text field named "descrizione" by its label, with its changes
  // (`cambi`) and the message lines written meanwhile (`righe`) collected.
  CampoTesto& Descrizione(std::size_t capacita) {
    destinazionePrima_ =
        ImpostaDestinazioneMessaggi([this](const std::string& t, uint32_t) { righe.push_back(t); });
    auto* d = new CampoTesto(QStringLiteral("E_descrizione"), capacita, finestra.get());
    (new QLabel(QStringLiteral("&descrizione"), finestra.get()))->setBuddy(d);
    QObject::connect(d, &CampoTesto::Cambiato, [this](const std::string& s) { cambi.push_back(s); });
    return *d;
  }
  std::unique_ptr<QWidget> finestra;
  std::vector<std::string> righe;
  std::vector<std::string> cambi;

 private:
  std::optional<DestinazioneMessaggi> destinazionePrima_;
};

TEST_F(ControlliEditor, SpinEditLimitaIlTestoDigitato) {
  SpinEdit s(QStringLiteral("SE_prova"), 0, 65535, finestra.get());
  std::vector<int64_t> cambi;
  QObject::connect(&s, &SpinEdit::Cambiato, [&](int64_t v) { cambi.push_back(v); });
  struct Caso {
    const char* digitato;
    const char* mostrato;
    std::optional<int64_t> cambio;
  };
  const Caso casi[] = {
      {"70000", "65535", 65535}, {"12", "12", 12},   {"", "", std::nullopt}, {"-", "-", std::nullopt},
      {"-3", "0", 0},            {"007", "7", 7},
  };
  for (const auto& c : casi) {
    cambi.clear();
    s.Digita(QString::fromLatin1(c.digitato));
    EXPECT_EQ(s.text().toStdString(), c.mostrato) << c.digitato;
    if (c.cambio) {
      EXPECT_EQ(cambi, std::vector<int64_t>{*c.cambio}) << c.digitato;
    } else {
      EXPECT_TRUE(cambi.empty()) << c.digitato;
    }
  }
  cambi.clear();
  s.ImpostaValore(99);
  {
    GuardiaAggiornamento guardia;
    s.Digita(QStringLiteral("5"));
  }
  EXPECT_TRUE(cambi.empty());
  // Letters cannot be typed.
  QString lettere = QStringLiteral("1a");
  int posizione = 2;
  EXPECT_EQ(s.validate(lettere, posizione), QValidator::Invalid);
  // Arrows step within the limits and count as the user's change.
  s.ImpostaLimiti(1, 512);
  s.ImpostaValore(512);
  s.stepBy(1);
  EXPECT_EQ(s.Valore(), 512);
  s.stepBy(-2);
  EXPECT_EQ(s.Valore(), 510);
  EXPECT_EQ(cambi, (std::vector<int64_t>{512, 510}));
}

// What assistive technology puts into a number field: its value, or text
// inserted, replaced or deleted through the field's editable text. An
// enabled field takes it as typed (clamped, shown and reported); a field the
// user cannot edit (disabled, inside a disabled group, read-only) keeps its
// value and reports nothing.
TEST_F(ControlliEditor, SpinEditValoriDaTecnologiaAssistiva) {
  auto* gruppo = new QWidget(finestra.get());
  SpinEdit s(QStringLiteral("SE_prova"), 0, 1000, gruppo);
  (new QLabel(QStringLiteral("&prova"), gruppo))->setBuddy(&s);
  std::vector<int64_t> cambi;
  QObject::connect(&s, &SpinEdit::Cambiato, [&](int64_t v) { cambi.push_back(v); });
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&s);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->valueInterface(), nullptr);
  ASSERT_NE(a->editableTextInterface(), nullptr);

  struct Via {
    const char* nome;
    std::function<void()> fai;
    const char* testoSeAccettato;
  };
  const Via vie[] = {
      {"valore", [&] { a->valueInterface()->setCurrentValue(3000); }, "1000"},
      {"insertText", [&] { a->editableTextInterface()->insertText(0, QStringLiteral("9")); }, "912"},
      {"replaceText", [&] { a->editableTextInterface()->replaceText(0, 2, QStringLiteral("3000")); }, "1000"},
      {"deleteText", [&] { a->editableTextInterface()->deleteText(0, 1); }, "2"},
  };
  struct Stato {
    const char* nome;
    std::function<void(bool)> imposta;
  };
  const Stato stati[] = {
      {"abilitato", [](bool) {}},
      {"disabilitato", [&](bool si) { s.setEnabled(!si); }},
      {"gruppo disabilitato", [&](bool si) { gruppo->setEnabled(!si); }},
      {"sola lettura", [&](bool si) { s.setReadOnly(si); }},
  };
  for (const Stato& st : stati) {
    for (const Via& v : vie) {
      SCOPED_TRACE(std::string(st.nome) + " " + v.nome);
      s.ImpostaValore(12);
      cambi.clear();
      st.imposta(true);
      v.fai();
      st.imposta(false);
      if (std::string(st.nome) == "abilitato") {
        EXPECT_EQ(s.text().toStdString(), v.testoSeAccettato);
        EXPECT_EQ(cambi, std::vector<int64_t>{std::stoll(v.testoSeAccettato)});
      } else {
        EXPECT_EQ(s.text(), QStringLiteral("12"));
        EXPECT_TRUE(cambi.empty());
        EXPECT_EQ(a->valueInterface()->currentValue().toLongLong(), 12);
      }
    }
  }
  // Nor do the user's own ways in reach a disabled field.
  s.setEnabled(false);
  s.Digita(QStringLiteral("7"));
  s.stepBy(1);
  EXPECT_EQ(s.text(), QStringLiteral("12"));
  EXPECT_TRUE(cambi.empty());
}

// The other controls of the toolkit that take a value from assistive
// technology through an action refuse it while disabled.
TEST_F(ControlliEditor, CaselleERadioDisabilitateNonPrendonoAzioni) {
  CasellaBit c(QStringLiteral("CB_prova"), QStringLiteral("prova"), 0, finestra.get());
  GruppoRadio r;
  auto* radio = r.Aggiungi(new QRadioButton(QStringLiteral("A"), finestra.get()), 3);
  ListaSpunte spunte(QStringLiteral("E_spunte"), finestra.get());
  spunte.ImpostaVoci({"A 1", "A 2"});
  int cambi = 0;
  QObject::connect(&c, &CasellaBit::Cambiato, [&](bool) { ++cambi; });
  QObject::connect(&r, &GruppoRadio::Cambiato, [&](int64_t) { ++cambi; });
  QObject::connect(&spunte, &ListaSpunte::Cambiato, [&](uint32_t) { ++cambi; });
  finestra->show();
  std::vector<QAccessibleInterface*> azioni = {QAccessible::queryAccessibleInterface(&c),
                                               QAccessible::queryAccessibleInterface(radio)};
  QAccessibleInterface* lista = QAccessible::queryAccessibleInterface(&spunte);
  for (int i = 0; i < lista->childCount(); ++i) azioni.push_back(lista->child(i));
  for (QWidget* w : std::initializer_list<QWidget*>{&c, radio, &spunte}) w->setEnabled(false);
  for (QAccessibleInterface* i : azioni) {
    ASSERT_NE(i, nullptr);
    if (!i->actionInterface()) continue;
    for (const QString& azione : i->actionInterface()->actionNames()) i->actionInterface()->doAction(azione);
  }
  EXPECT_FALSE(c.isChecked());
  EXPECT_FALSE(radio->isChecked());
  EXPECT_EQ(spunte.Maschera(), 0u);
  EXPECT_EQ(cambi, 0);
}

// The text fields and the lists of the toolkit, where the user cannot edit
// them (a value the panel provides, a page shown disabled): what assistive
// technology puts in through the editable text is refused, the field goes
// on showing the stored text and stores nothing; a disabled list offers no
// action to open it.
TEST_F(ControlliEditor, CampiDisabilitatiRifiutanoLaTecnologiaAssistiva) {
  auto* gruppo = new QWidget(finestra.get());
  CampoTesto testo(QStringLiteral("E_descrizione"), 40, gruppo);
  CampoVerificato mac(QStringLiteral("E_MAC_address"), gruppo);
  ListaScelta lista(QStringLiteral("CB_classe"), gruppo);
  lista.ImpostaVoci({"0 - zero", "1 - uno", "2 - due"});
  int cambi = 0, verifiche = 0;
  QObject::connect(&testo, &CampoTesto::Cambiato, [&](const std::string&) { ++cambi; });
  QObject::connect(&lista, &ListaScelta::Cambiato, [&](int) { ++cambi; });
  mac.ImpostaVerifica([&](const QString&) {
    ++verifiche;
    return true;
  });
  finestra->show();
  struct Stato {
    const char* nome;
    std::function<void(QWidget*, bool)> imposta;
  };
  const Stato stati[] = {
      {"disabilitato", [](QWidget* w, bool si) { w->setEnabled(!si); }},
      {"gruppo disabilitato", [&](QWidget*, bool si) { gruppo->setEnabled(!si); }},
      {"sola lettura", [](QWidget* w, bool si) { static_cast<QLineEdit*>(w)->setReadOnly(si); }},
  };
  struct Via {
    const char* nome;
    std::function<void(QAccessibleEditableTextInterface*)> fai;
  };
  const Via vie[] = {
      {"setText", [](QAccessibleEditableTextInterface*) {}},
      {"insertText", [](QAccessibleEditableTextInterface* e) { e->insertText(0, QStringLiteral("AA")); }},
      {"replaceText", [](QAccessibleEditableTextInterface* e) { e->replaceText(0, 2, QStringLiteral("BB")); }},
      {"deleteText", [](QAccessibleEditableTextInterface* e) { e->deleteText(0, 1); }},
  };
  for (const Stato& st : stati) {
    for (const Via& v : vie) {
      for (QLineEdit* campo : std::initializer_list<QLineEdit*>{&testo, &mac}) {
        SCOPED_TRACE(std::string(st.nome) + " " + v.nome + " " + campo->objectName().toStdString());
        testo.ImpostaTesto("Porta ingresso");
        mac.ImpostaTesto(QStringLiteral("00:11:22:33:44:55"));
        const QString prima = campo->text();
        cambi = verifiche = 0;
        st.imposta(campo, true);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(campo);
        ASSERT_NE(a, nullptr);
        if (std::string(v.nome) == "setText")
          a->setText(QAccessible::Value, QStringLiteral("da lettore"));
        else
          v.fai(a->editableTextInterface());
        EXPECT_EQ(campo->text(), prima);
        st.imposta(campo, false);
        if (campo == &mac) mac.FineModifica();
        EXPECT_EQ(campo->text(), prima);
        EXPECT_EQ(cambi, 0);
        EXPECT_EQ(verifiche, 0);
      }
    }
  }
  // An enabled text field still takes what assistive technology puts in.
  QAccessible::queryAccessibleInterface(&testo)->setText(QAccessible::Value, QStringLiteral("Finestra"));
  EXPECT_EQ(testo.TestoCampo(), "Finestra");
  EXPECT_EQ(cambi, 1);

  lista.MostraIndice(1);
  cambi = 0;
  lista.setEnabled(false);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&lista);
  ASSERT_NE(a->actionInterface(), nullptr);
  EXPECT_TRUE(a->actionInterface()->actionNames().isEmpty());
  // Each action opens nothing: looked at after each, as a second one would
  // close again a list the first had opened.
  for (const QString& azione :
       {QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()}) {
    a->actionInterface()->doAction(azione);
    EXPECT_FALSE(lista.view()->isVisible()) << azione.toStdString();
    EXPECT_FALSE(a->state().expanded) << azione.toStdString();
  }
  EXPECT_EQ(lista.currentIndex(), 1);
  EXPECT_EQ(cambi, 0);
  lista.setEnabled(true);
  EXPECT_FALSE(a->actionInterface()->actionNames().isEmpty());
}

TEST_F(ControlliEditor, CampoTestoNellaFormaDelRecord) {
  CampoTesto t(QStringLiteral("E_prova"), 16, finestra.get());
  EXPECT_EQ(t.maxLength(), 16);
  std::vector<std::string> cambi;
  QObject::connect(&t, &CampoTesto::Cambiato, [&](const std::string& s) { cambi.push_back(s); });
  t.ImpostaTesto("caf\xE9");
  EXPECT_EQ(t.text(), QStringLiteral("café"));
  EXPECT_TRUE(cambi.empty());
  t.Digita(QStringLiteral("però   "));
  ASSERT_EQ(cambi.size(), 1u);
  EXPECT_EQ(cambi[0], "per\xF2");

  // A paste in the middle: line feed and TAB as blanks, "|" as "/", shown at
  // once and stored the same, the cursor after what was pasted.
  CampoTesto d(QStringLiteral("E_descrizione"), 40, finestra.get());
  QObject::connect(&d, &CampoTesto::Cambiato, [&](const std::string& s) { cambi.push_back(s); });
  d.setText(QStringLiteral("<>"));
  d.setCursorPosition(1);
  QGuiApplication::clipboard()->setText(QStringLiteral("a\nb|c\td"));
  d.paste();
  EXPECT_EQ(d.text(), QStringLiteral("<a b/c d>"));
  EXPECT_EQ(d.cursorPosition(), 8);
  EXPECT_EQ(cambi.back(), "<a b/c d>");
  // Characters the record cannot hold are refused: typed, nothing appears;
  // pasted, the others do.
  cambi.clear();
  QKeyEvent tasto(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u0142"));  // ł
  QApplication::sendEvent(&d, &tasto);
  EXPECT_EQ(d.text(), QStringLiteral("<a b/c d>"));
  EXPECT_EQ(d.cursorPosition(), 8);
  d.selectAll();
  QGuiApplication::clipboard()->setText(QStringLiteral("\u0141\u00F3d\u017A \u4E2D \u20AC"));  // Łódź 中 €
  d.paste();
  EXPECT_EQ(d.text(), QStringLiteral("\u00F3d  \u20AC"));
  EXPECT_EQ(cambi.back(), "\xF3" "d  \x80");
  // What the program shows from the record is shown as it is.
  cambi.clear();
  d.ImpostaTesto("uno|due");
  EXPECT_EQ(d.text(), QStringLiteral("uno|due"));
  EXPECT_TRUE(cambi.empty());
}

// Every road into a text field passes the one rule at once: typed, pasted,
// or put there by assistive technology through the accessible interface (a
// screen reader's dictation). A letter and its separate accent are composed;
// what the record cannot hold is left out, control characters and "|"
// replaced, and both said once in the message list, under the field's name;
// the rest is shown and stored.
TEST_F(ControlliEditor, CampoTestoUnaRegolaPerOgniVia) {
  CampoTesto& d = Descrizione(40);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&d);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->editableTextInterface(), nullptr);

  // "caffé" with its accent apart, "|", 中文, a TAB, "bar" and ł.
  const QString testo = QStringLiteral("caffe\u0301|\u4E2D\u6587\tbar\u0142");
  struct Via {
    const char* nome;
    std::function<void()> fai;
  };
  const Via vie[] = {
      {"incollato", [&] {
         QGuiApplication::clipboard()->setText(testo);
         d.paste();
       }},
      {"insertText accessibile", [&] { a->editableTextInterface()->insertText(0, testo); }},
      {"replaceText accessibile", [&] { a->editableTextInterface()->replaceText(0, 1, testo); }},
      {"setText accessibile", [&] { a->setText(QAccessible::Value, testo); }},
  };
  for (const Via& v : vie) {
    SCOPED_TRACE(v.nome);
    d.ImpostaTesto(v.nome == std::string("replaceText accessibile") ? "x" : "");
    cambi.clear();
    righe.clear();
    v.fai();
    EXPECT_EQ(d.text(), QStringLiteral("caff\u00E9/ bar"));
    EXPECT_EQ(cambi, std::vector<std::string>{"caff\xE9/ bar"});
    // Every change is said: what was left out and what was replaced.
    EXPECT_EQ(righe, (std::vector<std::string>{"descrizione: 3 caratteri non ammessi tolti: \u4E2D \u6587 \u0142; "
                                               "2 caratteri sostituiti: | con /, U+0009 con uno spazio",
                                               ""}));
  }

  // Typed: an accent typed after its letter joins it; a letter without a
  // form does not appear, and is said.
  d.ImpostaTesto("");
  cambi.clear();
  righe.clear();
  for (const QString& t : {QStringLiteral("e"), QStringLiteral("\u0301"), QStringLiteral("\u0142")}) {
    QKeyEvent tasto(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, t);
    QApplication::sendEvent(&d, &tasto);
  }
  EXPECT_EQ(d.text(), QStringLiteral("\u00E9"));
  EXPECT_EQ(cambi.back(), "\xE9");
  EXPECT_EQ(righe, (std::vector<std::string>{"descrizione: 1 carattere non ammesso tolto: \u0142", ""}));
  // Leaving the field or pressing Return changes nothing and says nothing.
  righe.clear();
  QKeyEvent invio(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&d, &invio);
  QFocusEvent uscita(QEvent::FocusOut);
  QApplication::sendEvent(&d, &uscita);
  EXPECT_TRUE(righe.empty());

  // A lone accent, with nothing to join, is named by its code.
  righe.clear();
  d.ImpostaTesto("");
  d.Digita(QStringLiteral("\u0301x"));
  EXPECT_EQ(d.text(), QStringLiteral("x"));
  EXPECT_EQ(righe, (std::vector<std::string>{"descrizione: 1 carattere non ammesso tolto: U+0301", ""}));
}

// The rule runs first, then the cut to the field's length (here a page's 10
// in a record of 12): what a paste or assistive technology puts in loses only
// the excess, the end of what was put in, and one line says what was left
// out and what was cut. A key typed into a full field is refused quietly, as
// in any field, unless the rule makes room for it.
TEST_F(ControlliEditor, CampoTestoTagliatoDopoLaRegolaEDetto) {
  CampoTesto& d = Descrizione(12);
  d.setMaxLength(10);
  EXPECT_EQ(d.maxLength(), 10);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&d);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->editableTextInterface(), nullptr);
  const auto incolla = [&](const QString& t) {
    QGuiApplication::clipboard()->setText(t);
    QKeyEvent ctrlV(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(&d, &ctrlV);
  };
  const auto inserisci = [&](const QString& t) { a->editableTextInterface()->insertText(d.cursorPosition(), t); };
  const std::string lungo = ": testo troppo lungo, tenuti 10 caratteri, tolti: ";

  struct Caso {
    const char* nome;
    std::function<void(const QString&)> via;
    const char* prima;  // the field's text; "|" marks the cursor
    QString messo;
    QString mostrato;
    int cursore;
    std::string riga;
  };
  const Caso casi[] = {
      {"incollato in fondo", incolla, "abc|", QStringLiteral("0123456789"), QStringLiteral("abc0123456"), 10,
       "descrizione" + lungo + "\"789\""},
      {"incollato nel mezzo", incolla, "<|>", QStringLiteral("0123456789"), QStringLiteral("<01234567>"), 9,
       "descrizione" + lungo + "\"89\""},
      // What the rule leaves out takes no room.
      {"incollato, tolti prima", incolla, "|", QStringLiteral("\u4E2D\u6587e\u0301012345678"),
       QStringLiteral("\u00E9012345678"), 10, "descrizione: 2 caratteri non ammessi tolti: \u4E2D \u6587"},
      {"incollato, tolti e tagliati", incolla, "|", QStringLiteral("\u01420123456789ab"),
       QStringLiteral("0123456789"), 10,
       "descrizione: 1 carattere non ammesso tolto: \u0142;" + lungo.substr(1) + "\"ab\""},
      // A whole page pasted: the start of what was cut, not all of it.
      {"incollato, molto lungo", incolla, "|", QString(60, QLatin1Char('x')), QString(10, QLatin1Char('x')), 10,
       "descrizione" + lungo + "\"" + std::string(40, 'x') + "\"..."},
      {"insertText accessibile", inserisci, "ab|", QStringLiteral("\u4E2D0123456789"),
       QStringLiteral("ab01234567"), 10, "descrizione: 1 carattere non ammesso tolto: \u4E2D;" + lungo.substr(1) +
       "\"89\""},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    const QString prima = QString::fromUtf8(c.prima);
    d.ImpostaTesto(QString(prima).remove(QLatin1Char('|')).toStdString());
    d.setCursorPosition(static_cast<int>(prima.indexOf(QLatin1Char('|'))));
    cambi.clear();
    righe.clear();
    c.via(c.messo);
    EXPECT_EQ(d.text(), c.mostrato);
    EXPECT_EQ(d.cursorPosition(), c.cursore);
    EXPECT_EQ(cambi, std::vector<std::string>{d.TestoCampo()});
    EXPECT_EQ(righe, (std::vector<std::string>{c.riga, ""}));
  }

  // Typed into a full field: refused, in the middle as at the end, without a
  // word; an accent that joins the last letter still fits.
  d.ImpostaTesto("012345678e");
  cambi.clear();
  righe.clear();
  for (const int posizione : {5, 10}) {
    d.setCursorPosition(posizione);
    QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&d, &x);
    EXPECT_EQ(d.text(), QStringLiteral("012345678e")) << posizione;
  }
  EXPECT_TRUE(cambi.empty());
  EXPECT_TRUE(righe.empty());
  QKeyEvent accento(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u0301"));
  QApplication::sendEvent(&d, &accento);
  EXPECT_EQ(d.text(), QStringLiteral("012345678\u00E9"));
  EXPECT_EQ(cambi, std::vector<std::string>{"012345678\xE9"});
  EXPECT_TRUE(righe.empty());

  // A record text longer than the page's limit is shown whole; keys that do
  // not lengthen it work, one that would is refused, Return cuts nothing.
  d.ImpostaTesto("0123456789ab");
  EXPECT_EQ(d.text(), QStringLiteral("0123456789ab"));
  cambi.clear();
  for (const auto& [tasto, testo] : {std::pair{Qt::Key_Return, QString()}, std::pair{Qt::Key_X, QStringLiteral("x")},
                                     std::pair{Qt::Key_Backspace, QString()}}) {
    QKeyEvent e(QEvent::KeyPress, tasto, Qt::NoModifier, testo);
    QApplication::sendEvent(&d, &e);
  }
  EXPECT_EQ(d.text(), QStringLiteral("0123456789a"));
  EXPECT_EQ(cambi, std::vector<std::string>{"0123456789a"});
  EXPECT_TRUE(righe.empty());
}

TEST_F(ControlliEditor, CasellaListaERadioSoloDallUtente) {
  CasellaBit c(QStringLiteral("CB_prova"), QStringLiteral("prova"), 6, finestra.get());
  ListaScelta l(QStringLiteral("E_lista"), finestra.get());
  GruppoRadio r;
  auto* a = r.Aggiungi(new QRadioButton(QStringLiteral("A"), finestra.get()), 0xC);
  auto* b = r.Aggiungi(new QRadioButton(QStringLiteral("B"), finestra.get()), 0xD);
  std::vector<std::string> eventi;
  QObject::connect(&c, &CasellaBit::Cambiato, [&](bool s) { eventi.push_back(s ? "c1" : "c0"); });
  QObject::connect(&l, &ListaScelta::Cambiato, [&](int i) { eventi.push_back("l" + std::to_string(i)); });
  QObject::connect(&r, &GruppoRadio::Cambiato, [&](int64_t v) { eventi.push_back("r" + std::to_string(v)); });

  c.MostraDa(0x40);
  EXPECT_TRUE(c.isChecked());
  c.MostraDa(0xBF);
  EXPECT_FALSE(c.isChecked());
  l.ImpostaVoci({"0 - Non associata", "1 - uno", "2 - due"});
  l.MostraIndice(2);
  EXPECT_EQ(l.currentIndex(), 2);
  l.MostraIndice(255);  // a stored number beyond the list shows no item
  EXPECT_EQ(l.currentIndex(), -1);
  r.MostraValore(0xD);
  EXPECT_TRUE(b->isChecked());
  r.MostraValore(0x3);  // no button stands for it: none selected
  EXPECT_FALSE(a->isChecked());
  EXPECT_FALSE(b->isChecked());
  EXPECT_FALSE(r.Selezionato().has_value());
  EXPECT_TRUE(eventi.empty());

  c.Clicca();
  l.Scegli(1);
  r.Clicca(0xC);
  EXPECT_EQ(eventi, (std::vector<std::string>{"c1", "l1", "r12"}));
  EXPECT_TRUE(a->isChecked());
  EXPECT_FALSE(b->isChecked());
  {
    GuardiaAggiornamento guardia;
    c.Clicca();
    l.Scegli(2);
    r.Clicca(0xD);
  }
  EXPECT_EQ(eventi.size(), 3u);
}

TEST_F(ControlliEditor, CampoVerificatoUnaVoltaPerModificaFinoAdAccettarla) {
  CampoVerificato f(QStringLiteral("E_ind_IP"), finestra.get());
  int verifiche = 0;
  bool accetta = false;
  f.ImpostaVerifica([&](const QString&) {
    ++verifiche;
    // The message box of a refused text takes the focus: the field's end of
    // editing comes again while its check is running.
    f.FineModifica();
    return accetta;
  });
  int ripristini = 0;
  QObject::connect(&f, &CampoVerificato::Ripristinato, &f, [&] { ++ripristini; });
  f.ImpostaTesto(QStringLiteral("10.0.0.1"));
  EXPECT_TRUE(f.FineModifica());
  EXPECT_EQ(verifiche, 0);  // set by the program: nothing to check
  EXPECT_FALSE(f.InSospeso());
  f.setText(QStringLiteral("10.0.0.300"));
  f.setModified(true);
  EXPECT_FALSE(f.FineModifica());
  EXPECT_EQ(verifiche, 1);
  EXPECT_TRUE(f.InSospeso());
  // A refused text is checked again each time the field is left, until it is accepted.
  EXPECT_FALSE(f.FineModifica());
  EXPECT_EQ(verifiche, 2);
  accetta = true;
  EXPECT_TRUE(f.FineModifica());
  EXPECT_EQ(verifiche, 3);
  EXPECT_FALSE(f.InSospeso());
  EXPECT_TRUE(f.FineModifica());  // focus back and away again without typing
  EXPECT_EQ(verifiche, 3);
  // Typed and not left: shown again, the text accepted last returns, unchecked.
  f.setText(QStringLiteral("10.0.0.9"));
  f.setModified(true);
  EXPECT_TRUE(f.InSospeso());
  f.Ripristina();
  EXPECT_EQ(f.text(), QStringLiteral("10.0.0.300"));
  EXPECT_FALSE(f.InSospeso());
  EXPECT_EQ(ripristini, 1);
  EXPECT_TRUE(f.FineModifica());
  EXPECT_EQ(verifiche, 3);
}

// A record text read from a file or received from the panel may hold what
// the rule would change ("|", TAB, CR, LF, the five bytes Windows-1252 leaves
// undefined, trailing blanks). Whatever way the user changes it, only what
// the user did changes: the rest is shown and stored as it was.
TEST_F(ControlliEditor, CampoTestoCambiaSoloCioCheFaLUtente) {
  CampoTesto& d = Descrizione(40);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&d);
  ASSERT_NE(a, nullptr);
  const std::string dalFile = "a|b\tc\r\nd\x81\x8D\x8F\x90\x9D e  ";
  const int fine = static_cast<int>(dalFile.size());
  const auto incolla = [&](const QString& t) {
    QGuiApplication::clipboard()->setText(t);
    Premi(&d, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
  };
  struct Caso {
    const char* nome;
    int cursore;  // -1: all selected
    std::function<void()> fai;
    std::string registrato;
    std::string riga;  // what is said; empty: nothing
  };
  const Caso casi[] = {
      {"un tasto in testa", 0, [&] { Premi(&d, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")); }, "x" + dalFile, ""},
      {"un tasto nel mezzo", 2, [&] { Premi(&d, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")); },
       "a|xb\tc\r\nd\x81\x8D\x8F\x90\x9D e  ", ""},
      // Typed after "|": the one typed is the one replaced, where the cursor is.
      {"\"|\" digitato dopo \"|\"", 2, [&] { Premi(&d, Qt::Key_Bar, Qt::NoModifier, QStringLiteral("|")); },
       "a|/b\tc\r\nd\x81\x8D\x8F\x90\x9D e  ", "descrizione: 1 carattere sostituito: | con /"},
      {"\"|\" digitato in fondo", fine, [&] { Premi(&d, Qt::Key_Bar, Qt::NoModifier, QStringLiteral("|")); },
       dalFile + "/", "descrizione: 1 carattere sostituito: | con /"},
      // A blank typed at the end is not stored; those the text had stay.
      {"un bianco in fondo", fine, [&] { Premi(&d, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")); }, dalFile,
       ""},
      {"Backspace in fondo", fine, [&] { Premi(&d, Qt::Key_Backspace); }, dalFile.substr(0, dalFile.size() - 1), ""},
      {"Canc sul \"|\"", 1, [&] { Premi(&d, Qt::Key_Delete); }, "ab\tc\r\nd\x81\x8D\x8F\x90\x9D e  ", ""},
      {"incollato nel mezzo", 3, [&] { incolla(QStringLiteral("1|2\t3")); },
       "a|b1/2 3\tc\r\nd\x81\x8D\x8F\x90\x9D e  ",
       "descrizione: 2 caratteri sostituiti: | con /, U+0009 con uno spazio"},
      // "|" put before "|": the one put in is the one replaced.
      {"incollato prima di \"|\"", 1, [&] { incolla(QStringLiteral("|")); }, "a/|b\tc\r\nd\x81\x8D\x8F\x90\x9D e  ",
       "descrizione: 1 carattere sostituito: | con /"},
      {"insertText accessibile", 3, [&] { a->editableTextInterface()->insertText(3, QStringLiteral("\u00E8|")); },
       "a|b\xE8/\tc\r\nd\x81\x8D\x8F\x90\x9D e  ", "descrizione: 1 carattere sostituito: | con /"},
      {"setText accessibile dello stesso testo", 0,
       [&] { a->setText(QAccessible::Value, TestoQt(Cp1252ToUtf8(dalFile))); }, dalFile, ""},
      // A reader that sets the whole text by replacing it (AT-SPI's SetTextContents).
      {"replaceText accessibile del testo intero", 0,
       [&] {
         a->editableTextInterface()->replaceText(0, static_cast<int>(d.text().size()),
                                                 QStringLiteral("x") + TestoQt(Cp1252ToUtf8(dalFile)));
       },
       "x" + dalFile, ""},
      {"tutto sostituito", -1, [&] { Premi(&d, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")); }, "x", ""},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    d.ImpostaTesto(dalFile);
    EXPECT_EQ(d.TestoCampo(), dalFile);
    if (c.cursore < 0)
      d.selectAll();
    else
      d.setCursorPosition(c.cursore);
    cambi.clear();
    righe.clear();
    c.fai();
    // What the page stores: the field's last change, or the text as it was.
    EXPECT_EQ(cambi.empty() ? dalFile : cambi.back(), c.registrato);
    EXPECT_EQ(d.TestoCampo(), c.registrato);
    // Shown as it is stored; a blank typed at the end is shown, not stored.
    const bool bianco = c.nome == std::string("un bianco in fondo");
    EXPECT_EQ(d.text(), TestoQt(Cp1252ToUtf8(c.registrato)) + (bianco ? QStringLiteral(" ") : QString()));
    const std::vector<std::string> dette = c.riga.empty() ? std::vector<std::string>() : std::vector<std::string>{c.riga, ""};
    EXPECT_EQ(righe, dette);
  }

  // Undo brings back what the user took away, as it was.
  d.ImpostaTesto(dalFile);
  d.setCursorPosition(1);
  Premi(&d, Qt::Key_Delete);
  EXPECT_EQ(cambi.back(), "ab\tc\r\nd\x81\x8D\x8F\x90\x9D e  ");
  Premi(&d, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(cambi.back(), dalFile);
  EXPECT_EQ(d.TestoCampo(), dalFile);
  // The same from the field's popup menu, and its paste puts the text at the cursor.
  const auto voce = [&](const char* nome) {
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, d.rect().center(), d.mapToGlobal(d.rect().center()));
    QApplication::sendEvent(&d, &menu);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    QAction* azione = popup->findChild<QAction*>(QString::fromLatin1(nome));
    ASSERT_NE(azione, nullptr) << nome;
    azione->trigger();
    popup->close();
  };
  d.setCursorPosition(1);
  Premi(&d, Qt::Key_Delete);
  voce("edit-undo");
  EXPECT_EQ(cambi.back(), dalFile);
  d.setCursorPosition(1);
  QGuiApplication::clipboard()->setText(QStringLiteral("|"));
  voce("edit-paste");
  EXPECT_EQ(cambi.back(), "a/|b\tc\r\nd\x81\x8D\x8F\x90\x9D e  ");
}

// Characters Windows-1252 holds stay as they are: the composition is NFC
// only (NFKC would write º ª ² ½ ™ as o a 2 1⁄2 TM, µ as a Greek mu without a
// Windows-1252 form, the no-break space as a blank).
TEST_F(ControlliEditor, CampoTestoTieneICaratteriDiWindows1252) {
  CampoTesto& d = Descrizione(40);
  const QString compatibili = QStringLiteral("1\u00BA 2\u00AA x\u00B2 5\u00B5m \u00BD \u2122\u00A0fine");
  QString registrabile = compatibili;
  QString tolti, sostituiti;
  EXPECT_EQ(TestoRegistrabileQt(compatibili, &tolti, &sostituiti), compatibili);
  EXPECT_TRUE(tolti.isEmpty());
  EXPECT_TRUE(sostituiti.isEmpty());
  const std::string cp1252 = "1\xBA 2\xAA x\xB2 5\xB5m \xBD \x99\xA0" "fine";
  for (const bool incollato : {true, false}) {
    SCOPED_TRACE(incollato ? "incollato" : "digitato");
    d.ImpostaTesto("");
    cambi.clear();
    righe.clear();
    if (incollato) {
      QGuiApplication::clipboard()->setText(compatibili);
      d.paste();
    } else {
      for (const QChar c : compatibili) Premi(&d, Qt::Key_unknown, Qt::NoModifier, QString(c));
    }
    EXPECT_EQ(d.text(), compatibili);
    EXPECT_EQ(cambi.back(), cp1252);
    EXPECT_TRUE(righe.empty());
  }
}

// A record text longer than the page lets one type (a description of 40
// characters where the page takes 39): a paste anywhere in it, the cursor
// at the start, in the middle, at the end or exactly at the excess, removes
// none of its characters; what was pasted is cut to what fits, and said. A
// paste over a selection has the selection's room.
TEST_F(ControlliEditor, CampoTestoIncollatoSuUnTestoPiuLungoDelLimite) {
  CampoTesto& d = Descrizione(40);
  d.setMaxLength(39);
  const std::string memorizzato = "0123456789abcdefghijABCDEFGHIJ0123456789";
  const std::string lungo = ": testo troppo lungo, tenuti 39 caratteri, tolti: ";
  struct Caso {
    const char* nome;
    int da, a;  // the selection (the cursor when equal)
    const char* incollato;
    std::string registrato;
    std::string riga;
  };
  const Caso casi[] = {
      {"in testa", 0, 0, "XY", memorizzato, "descrizione" + lungo + "\"XY\""},
      {"nel mezzo", 20, 20, "XY", memorizzato, "descrizione" + lungo + "\"XY\""},
      {"in fondo", 40, 40, "XY", memorizzato, "descrizione" + lungo + "\"XY\""},
      // 42 characters after the paste, 3 past the limit: the cursor after "Y" is at 3.
      {"cursore sull'eccesso", 1, 1, "XY", memorizzato, "descrizione" + lungo + "\"XY\""},
      {"su 5 selezionati", 10, 15, "VWXYZ!", "0123456789VWXYfghijABCDEFGHIJ0123456789",
       "descrizione" + lungo + "\"Z!\""},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    d.ImpostaTesto(memorizzato);
    d.setSelection(c.da, c.a - c.da);
    if (c.da == c.a) d.setCursorPosition(c.da);
    cambi.clear();
    righe.clear();
    QGuiApplication::clipboard()->setText(QString::fromLatin1(c.incollato));
    Premi(&d, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    EXPECT_EQ(d.TestoCampo(), c.registrato);
    EXPECT_EQ(d.text().toStdString(), c.registrato);
    if (c.registrato != memorizzato) {
      EXPECT_EQ(cambi, std::vector<std::string>{c.registrato});
    }
    EXPECT_EQ(righe, (std::vector<std::string>{c.riga, ""}));
  }
  // A key still cannot lengthen it.
  d.ImpostaTesto(memorizzato);
  d.setCursorPosition(5);
  Premi(&d, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  EXPECT_EQ(d.TestoCampo(), memorizzato);
}

}  // namespace
