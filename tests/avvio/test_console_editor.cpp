// The service console's changes of the system block reach the editor's
// system and date-time pages through the hook start-up sets.

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "../console/banco_scheda.h"
#include "programma_prova.h"
#include "console/form_console.h"
#include "editor/controlli_editor.h"
#include "editor/form_programmazione_centrali.h"
#include "editor/pagina_editor.h"
#include "main/tastiera.h"
#include "model/globali.h"

namespace {

using ConsoleEditor = ProgrammaTest;

TEST_F(ConsoleEditor, TheConsolesChangesAreShownOnTheSystemPagesWhileTheEditorLives) {
  Programma& p = Costruisci();
  ASSERT_TRUE(finestra->ApriFileCentrale(ScriviCentrale(Dati("sistema.fc5"), 310, 2, "prova")));
  p.editor.MostraScheda(9);
  ASSERT_TRUE(G().Console.AggiornaPagineSistema);
  G().Configurazione.indirizzo_logico = 4321;
  G().Configurazione.indirizzo_SNTP_1 = 0x01020304;
  G().Console.AggiornaPagineSistema();
  EXPECT_EQ(Controllo<SpinEdit>(p.editor, "E_codice_indirizzo_logico")->text(), "4321");
  EXPECT_EQ(Controllo<CampoVerificato>(p.editor, "E_ind_SNTP_1")->text(), "1.2.3.4");
  // The program gone, the hook left in the shared state reaches nothing.
  programma.reset();
  finestra.reset();
  if (G().Console.AggiornaPagineSistema) G().Console.AggiornaPagineSistema();
}

// The editor's system page refreshes the console's page after each of its
// console edits: the refresh recolours the comparison with the file and
// leaves alone the console field the user is typing in, a whole key
// included. The installer goes back to the console and goes on: the key,
// left, is sent to the board and saved, and the file opened again holds it.
TEST_F(ConsoleEditor, TheEditorsRefreshLeavesTheConsoleFieldBeingTypedIn) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  Programma& p = Costruisci();
  ApriCentrale(server.PortaCentrale(), 310);
  const std::string file = G().NomeFileConfigurazione;
  FormConsole& c = p.console;
  auto console = [&](const char* nome) { return Controllo<QLineEdit>(c, nome); };
  p.editor.show();
  p.editor.MostraScheda(9);
  finestra->Azione("ConsoleDiretta3")->trigger();
  ASSERT_TRUE(banco::AttendiFinche([&] { return G().Console.TipoConnessioneConsole == 2; }, 3000));
  ASSERT_TRUE(banco::AttendiFinche([&] { return Controllo<QLabel>(c, "L_timeout")->text() == "Kado connessa in LAN"; }, 3000));

  struct Modifica {
    const char* campo;  // of the editor's system page
    const char* testo;
    const char* inConsole;  // the console's field of the same value
  };
  const Modifica modifiche[] = {
      {"E_codice_indirizzo_logico", "4321", "SE_logico"},
      {"E_indirizzo_IP", "10.1.2.3", "E_indirizzo_IP"},
      {"E_codice_chiave_crypto", "FFFFEEEEDDDDCCCC", "E_codice_chiave_crypto"},
  };
  const auto rosso = [&](const char* nome) {
    return console(nome)->palette().color(QPalette::Text) == QColor(255, 0, 0);
  };
  int giro = 0;
  for (const Modifica& m : modifiche) {
    SCOPED_TRACE(m.campo);
    const std::string chiave = "0A0B0C0D0E0F010" + std::to_string(++giro);
    // Typed into the console, not yet left.
    Attiva(&c);
    QLineEdit* campoChiave = console("E_codice_chiave_crypto");
    campoChiave->setFocus(Qt::TabFocusReason);
    campoChiave->selectAll();
    QTest::keyClicks(campoChiave, QString::fromStdString(chiave));
    // An edit on the editor's system page, left with Tab.
    Attiva(&p.editor);
    auto* e = Controllo<QWidget>(p.editor, m.campo);
    ASSERT_NE(e, nullptr);
    e->setFocus(Qt::TabFocusReason);
    if (auto* l = qobject_cast<QLineEdit*>(e)) l->selectAll();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(e)) s->selectAll();
    QTest::keyClicks(e, QString::fromLatin1(m.testo));
    Premi(nullptr, Qt::Key_Tab);
    ASSERT_EQ(G().DatiModificati, 1) << "the editor stored its edit";
    EXPECT_EQ(campoChiave->text().toStdString(), chiave) << "the console's field keeps what was typed";
    EXPECT_TRUE(rosso(m.inConsole)) << "the console's value now differs from the configuration's";

    // Back to the console: the key left, sent, saved.
    Attiva(&c);
    EXPECT_EQ(QApplication::focusWidget(), campoChiave);
    Premi(nullptr, Qt::Key_Tab);
    EXPECT_EQ(G().Console.ParametriConsole.chiave_crypto.str(), chiave);
    Premi(nullptr, Qt::Key_I, Qt::AltModifier, QStringLiteral("i"));
    ASSERT_TRUE(banco::AttendiFinche([] { return G().Console.RichiestaScritturaParametri == 0; }, 3000));
    EXPECT_EQ(server.scheda.parametri.chiave, chiave);
    Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
    EXPECT_EQ(G().DatiModificati, 0);
  }
  // The file opened again holds the last key.
  ASSERT_TRUE(finestra->ApriFileCentrale(file));
  EXPECT_EQ(G().Configurazione.chiave_crypto.str(), "0A0B0C0D0E0F0103");
  c.hide();
}

}  // namespace
