// Undo and redo of a record text field across the record's rule: a key, a
// paste or an input method's text the rule changes ("|" as "/", a TAB as a
// blank, a paste cut to the capacity, a character left out) is one more step
// of the field's history, so Ctrl+Z takes back what the rule made of it and
// then what was typed before, and Ctrl+Y brings both back as they were shown.
// The plant description asked in a box stores its trailing blanks as the
// editor's text fields do.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QtTest/QTest>

#include "app_test.h"
#include "fixture_finestra.h"
#include "main/prompt_qt.h"
#include "main/testo_record.h"
#include "tastiera.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

void Scrivi(CampoTestoRecord& campo, const QString& testo) {
  for (const QChar c : testo) Premi(&campo, Qt::Key_unknown, Qt::NoModifier, QString(c));
}

void Incolla(CampoTestoRecord& campo, const QString& testo) {
  QGuiApplication::clipboard()->setText(testo);
  Premi(&campo, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
}

// The texts shown, each different from the one before, as Ctrl+Z (or
// Ctrl+Y) is pressed `volte` times.
std::vector<QString> Storia(CampoTestoRecord& campo, Qt::Key tasto, int volte) {
  std::vector<QString> visti;
  QString ultimo = campo.text();
  for (int i = 0; i < volte; ++i) {
    Premi(&campo, tasto, Qt::ControlModifier);
    if (campo.text() != ultimo) visti.push_back(ultimo = campo.text());
  }
  return visti;
}

TEST(TestoRecord, AnnullaERipetiAttraversoLaRegola) {
  ApplicazioneTest();
  struct Caso {
    const char* nome;
    std::function<void(CampoTestoRecord&)> prima;  // typed before
    std::function<void(CampoTestoRecord&)> mossa;  // what the rule changes
    QString mostrato;
    std::vector<QString> annullati;  // the texts Ctrl+Z goes back through
  };
  const Caso casi[] = {
      {"\"|\" digitato in testa",
       [](CampoTestoRecord& c) {
         Scrivi(c, QStringLiteral("ab"));
         Premi(&c, Qt::Key_Home);
       },
       [](CampoTestoRecord& c) { Premi(&c, Qt::Key_Bar, Qt::NoModifier, QStringLiteral("|")); },
       QStringLiteral("/ab"), {QStringLiteral("ab"), QString()}},
      {"incollato con \"|\" e TAB", [](CampoTestoRecord& c) { Scrivi(c, QStringLiteral("ab")); },
       [](CampoTestoRecord& c) { Incolla(c, QStringLiteral("x\t|yz")); }, QStringLiteral("abx /yz"),
       {QStringLiteral("ab"), QString()}},
      {"incollato oltre la capacita", [](CampoTestoRecord& c) { Scrivi(c, QStringLiteral("abc")); },
       [](CampoTestoRecord& c) { Incolla(c, QStringLiteral("0123456789")); }, QStringLiteral("abc0123456"),
       {QStringLiteral("abc"), QString()}},
      {"incollato su una selezione",
       [](CampoTestoRecord& c) {
         Scrivi(c, QStringLiteral("abcd"));
         c.setSelection(1, 2);
       },
       [](CampoTestoRecord& c) { Incolla(c, QStringLiteral("|")); }, QStringLiteral("a/d"),
       {QStringLiteral("abcd"), QString()}},
      {"scritto da un metodo di input", [](CampoTestoRecord& c) { Scrivi(c, QStringLiteral("ab")); },
       [](CampoTestoRecord& c) {
         QInputMethodEvent e;
         e.setCommitString(QStringLiteral("x|"));
         QApplication::sendEvent(&c, &e);
       },
       QStringLiteral("abx/"), {QStringLiteral("ab"), QString()}},
      {"carattere non ammesso tolto", [](CampoTestoRecord& c) { Scrivi(c, QStringLiteral("ab")); },
       [](CampoTestoRecord& c) { Scrivi(c, QStringLiteral("\u4E2D")); }, QStringLiteral("ab"), {QString()}},
  };
  for (const Caso& k : casi) {
    SCOPED_TRACE(k.nome);
    QWidget finestra;
    CampoTestoRecord campo(10, &finestra);
    Attiva(&finestra);
    campo.setFocus();
    campo.TrattieniModifiche(true);
    k.prima(campo);
    k.mossa(campo);
    ASSERT_EQ(campo.text(), k.mostrato);
    EXPECT_FALSE(campo.PrendiModifiche().Nessuna()) << "the rule's change is said";
    const int cursore = campo.cursorPosition();
    EXPECT_EQ(Storia(campo, Qt::Key_Z, 6), k.annullati);
    // Redone up to the text the rule made, never past it to what was put in.
    std::vector<QString> ripetuti(k.annullati.rbegin() + 1, k.annullati.rend());
    ripetuti.push_back(k.mostrato);
    EXPECT_EQ(Storia(campo, Qt::Key_Y, 6), ripetuti);
    EXPECT_TRUE(campo.PrendiModifiche().Nessuna()) << "what was shown comes back as it was: nothing to say";
    // And the user goes on editing right after what was put in.
    EXPECT_EQ(campo.cursorPosition(), cursore);
    Premi(&campo, Qt::Key_Backspace);
    EXPECT_EQ(campo.text(), QString(k.mostrato).remove(cursore - 1, 1));
    EXPECT_EQ(campo.TestoCampo(), campo.text().toStdString());
  }
}

// Typing right after a paste is a step of its own, as the paste is: one
// Ctrl+Z takes back the keys typed after it, the next the paste, the next
// the keys typed before; whether the rule changed what was pasted or not,
// and whichever way it came (Ctrl+V, the field's menu, a drop from another
// window, the middle button: the last two the line edit would join to the
// keys that follow).
TEST(TestoRecord, LaScritturaDopoUnIncollaEUnPassoASe) {
  ApplicazioneTest();
  // Where the text ends: a drop or a middle click there puts in at the end.
  const auto inFondo = [](const QWidget& c) { return QPoint(c.width() - 3, c.height() / 2); };
  struct Strada {
    const char* nome;
    std::function<void(CampoTestoRecord&, const QString&)> incolla;
  };
  const Strada strade[] = {
      {"Ctrl+V",
       [](CampoTestoRecord& c, const QString& t) {
         QGuiApplication::clipboard()->setText(t);
         Premi(&c, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
       }},
      {"menu del campo",
       [](CampoTestoRecord& c, const QString& t) {
         QGuiApplication::clipboard()->setText(t);
         const QPoint punto = c.rect().center();
         QContextMenuEvent e(QContextMenuEvent::Keyboard, punto, c.mapToGlobal(punto));
         QApplication::sendEvent(&c, &e);
         auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
         ASSERT_NE(menu, nullptr);
         QAction* incolla = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
         ASSERT_NE(incolla, nullptr);
         incolla->trigger();
         menu->close();
       }},
      {"trascinato",
       [&](CampoTestoRecord& c, const QString& t) {
         QMimeData dati;
         dati.setText(t);
         QDragEnterEvent entra(inFondo(c), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(&c, &entra);
         QDragMoveEvent sopra(inFondo(c), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(&c, &sopra);
         QDropEvent rilascio(inFondo(c), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(&c, &rilascio);
       }},
      {"tasto centrale",
       [&](CampoTestoRecord& c, const QString& t) {
         // The test platform keeps no selection: the middle button pastes
         // from the clipboard here, by the same road.
         auto& modo = CampoTestoRecord::AppuntiTastoCentrale();
         const auto prima = modo;
         modo = QClipboard::Clipboard;
         QGuiApplication::clipboard()->setText(t);
         QTest::mouseClick(&c, Qt::MiddleButton, Qt::NoModifier, inFondo(c));
         modo = prima;
       }},
  };
  // Pasted, and shown.
  const std::pair<QString, QString> incollati[] = {{QStringLiteral("cd"), QStringLiteral("cd")},
                                                   {QStringLiteral("c|d"), QStringLiteral("c/d")}};
  for (const Strada& strada : strade) {
    for (const auto& [appunti, incollato] : incollati) {
      SCOPED_TRACE(std::string(strada.nome) + ", \"" + appunti.toStdString() + "\"");
      QWidget finestra;
      CampoTestoRecord campo(10, &finestra);
      Attiva(&finestra);
      campo.setFocus();
      Scrivi(campo, QStringLiteral("ab"));
      strada.incolla(campo, appunti);
      const QString mostrato = QStringLiteral("ab") + incollato;
      ASSERT_EQ(campo.text(), mostrato);
      Scrivi(campo, QStringLiteral("ef"));
      ASSERT_EQ(campo.text(), mostrato + QStringLiteral("ef"));
      EXPECT_EQ(Storia(campo, Qt::Key_Z, 6), (std::vector<QString>{mostrato, QStringLiteral("ab"), QString()}));
      EXPECT_EQ(Storia(campo, Qt::Key_Y, 6),
                (std::vector<QString>{QStringLiteral("ab"), mostrato, mostrato + QStringLiteral("ef")}));
    }
  }
}

// Ctrl+Y redoes in a record text field on every desktop: also where the
// platform's redo is Ctrl+Shift+Z alone (as on KDE and GNOME), which the
// test platform's keys (Ctrl+Y among them) would hide.
TEST(TestoRecord, CtrlYRipeteAncheDoveLaPiattaformaUsaSoloCtrlMaiuscZ) {
  ApplicazioneTest();
  const QList<QKeySequence> soloCtrlMaiuscZ{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
  struct Caso {
    Qt::Key tasto;
    Qt::KeyboardModifiers modificatori;
    bool ripete;
  };
  const Caso casi[] = {
      {Qt::Key_Y, Qt::ControlModifier, true},
      {Qt::Key_Y, Qt::ControlModifier | Qt::KeypadModifier, true},
      {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, true},
      {Qt::Key_Z, Qt::ControlModifier, false},
      {Qt::Key_Y, Qt::NoModifier, false},
      {Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier, false},
      {Qt::Key_Y, Qt::AltModifier, false},
  };
  for (const Caso& c : casi) {
    const QKeyEvent tasto(QEvent::KeyPress, c.tasto, c.modificatori);
    SCOPED_TRACE(QKeySequence(QKeyCombination(c.modificatori, c.tasto)).toString().toStdString());
    EXPECT_EQ(TastoRipeti(tasto, soloCtrlMaiuscZ), c.ripete);
  }
  // The platform's own redo keys redo too.
  const QKeyEvent altro(QEvent::KeyPress, Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_TRUE(TastoRipeti(altro, {QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Backspace)}));
  EXPECT_FALSE(TastoRipeti(altro, soloCtrlMaiuscZ));
}

// "Salva con nome", "Copia" and "Modifica Descrizione" store the plant
// description by the rule of the editor's text fields: the blanks typed at
// its end are not stored; those the file's description ends with stay while
// no edit reaches them. The answer of the scripted prompt is one edit of the
// whole text; the real box applies the rule key by key.
TEST_F(FinestraTest, LaDescrizioneTieneIBianchiFinaliComeICampiDellEditor) {
  FormMain& f = Finestra();
  const std::string dalFile = "Deposito  ";
  const std::string aperto = ScriviCentrale(Dati("Aperto.fc5"), 310, 2, dalFile);
  const std::string sorgente = ScriviCentrale(Dati("Sorgente.fc5"), 310, 2, dalFile);
  ASSERT_TRUE(f.ApriFileCentrale(aperto));
  const auto scritta = [](const std::string& file) { return Letto(file)->descrizione.str(); };
  struct Comando {
    const char* nome;
    std::function<void()> esegui;
    std::vector<std::string> file;
    std::string scritto;
  };
  const Comando comandi[] = {
      {"Salva con nome", [&] { f.Salvaconnome1Click(); }, {Dati("Copia.fc5")}, Dati("Copia.fc5")},
      {"Copia", [&] { f.Copia1Click(); }, {sorgente, Dati("Copia.fc5")}, Dati("Copia.fc5")},
      {"Modifica Descrizione", [&] { f.ModificaDescrizioneClick(); }, {}, aperto},
  };
  const std::pair<const char*, const char*> risposte[] = {
      {"Deposito  ", "Deposito  "},  // as offered
      {"Magazzino nord  ", "Magazzino nord"},
      {"Deposito  x ", "Deposito  x"},
  };
  for (const Comando& c : comandi) {
    for (const auto& [risposta, atteso] : risposte) {
      SCOPED_TRACE(std::string(c.nome) + ": \"" + risposta + "\"");
      G().Configurazione.descrizione = dalFile;
      prompt->file = c.file;
      prompt->input = {risposta};
      c.esegui();
      EXPECT_TRUE(prompt->input.empty());
      EXPECT_EQ(scritta(c.scritto), atteso);
    }
  }

  // The real box, by keys: blanks typed after a word go; a blank typed after
  // those of the file goes, and they stay.
  ImpostaPrompt(std::make_shared<ServizioPromptQt>());
  f.show();
  const std::pair<std::function<void(QLineEdit*)>, const char*> tasti[] = {
      {[](QLineEdit* campo) {
         Premi(campo, Qt::Key_End);
         for (const QChar c : QStringLiteral(" nord  ")) Premi(campo, Qt::Key_unknown, Qt::NoModifier, QString(c));
       },
       "Deposito   nord"},
      {[](QLineEdit* campo) {
         Premi(campo, Qt::Key_End);
         Premi(campo, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
       },
       "Deposito  "},
      {[](QLineEdit* campo) {
         for (const QChar c : QStringLiteral("Sala  ")) Premi(campo, Qt::Key_unknown, Qt::NoModifier, QString(c));
       },
       "Sala"},
  };
  for (const auto& [battuti, atteso] : tasti) {
    SCOPED_TRACE(atteso);
    G().Configurazione.descrizione = dalFile;
    QTimer::singleShot(0, [battuti = battuti] {
      auto* campo = QApplication::activeModalWidget()->findChild<QLineEdit*>(QStringLiteral("E_testo"));
      ASSERT_NE(campo, nullptr);
      battuti(campo);
      Premi(campo, Qt::Key_Return);
    });
    f.ModificaDescrizioneClick();
    EXPECT_EQ(scritta(aperto), atteso);
  }
  ImpostaPrompt(prompt);
}

}  // namespace
