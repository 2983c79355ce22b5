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
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>

#include "../main/app_test.h"
#include "editor/controlli_editor.h"
#include "editor/core/regole_editor.h"
#include "main/messaggi.h"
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
// what the record cannot hold is left out and said once in the message list,
// under the field's name; the rest is shown and stored.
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
    EXPECT_EQ(righe,
              (std::vector<std::string>{"descrizione: 3 caratteri non ammessi tolti: \u4E2D \u6587 \u0142", ""}));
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

}  // namespace
