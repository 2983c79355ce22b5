// The sensor allocation page by the keyboard alone, as a screen reader
// follows it: opened from the outputs page's "Assegna", it takes the
// keyboard on its grid, named; the arrows move a current cell heard by its
// text and its hint; Enter or Space picks that sensor as a double click
// does, Escape picks none; closed, the keyboard is back on "Assegna". The
// user goes on: the pick is saved and read back from the file.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "editor/form_allocazioni.h"
#include "editor/strumenti_editor.h"
#include "fixture_pagine.h"
#include "main/eventi_accessibili.h"
#include "main/tastiera.h"
#include "model/costanti.h"

namespace {

class AllocazioneTastiera : public PaginaTest {
 protected:
  // An output's physical output within concentrator 1 (sensors 17..24), a
  // sensor without a description, and sensor 30 claimed by two concentrators.
  void SetUp() override {
    PaginaTest::SetUp();
    Apri({&CreaPaginaUscite}, 2, 330, [](TConfigurazione& r) {
      r.Concentratori[1].tipo = 1;
      r.Concentratori[1].primosensore = 17;
      r.Concentratori[1].descrizione = "Garage";
      r.Concentratori[2].tipo = 1;
      r.Concentratori[2].primosensore = 25;
      r.Concentratori[3].tipo = 1;
      r.Concentratori[3].primosensore = 30;
      r.Sensori[1].descrizione = "Ingresso \xE8 centrale   ";  // Windows-1252 è
      r.Sensori[17].descrizione = "";
      r.Sensori[18].descrizione = "Porta basculante";
    });
    strumenti = CollegaStrumentiEditor(*editor);
    Attiva(editor.get());
    Elemento(8);
    assegna = Controllo<QPushButton>("B_alloc_uscita");
    // Tab from the field "uscita fisica" reaches "Assegna".
    Spin("E_uscita_uscita_fisica")->setFocus(Qt::TabFocusReason);
    Premi(nullptr, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), assegna);
  }

  // Presses `tasto` on the focused "Assegna" and runs `dentro` once the page
  // is up; what was heard (the focus events) from the press until the page
  // closed.
  std::vector<std::string> Assegna(Qt::Key tasto, const std::function<void(FormAllocazioni&)>& dentro) {
    RegistroAccessibile registro;
    bool aperta = false;
    QTimer::singleShot(0, editor.get(), [&] {
      // What the page does as it takes the keyboard is done before a key
      // (the window activated, then the calls it queued: this runs inside
      // the page's own loop, which would run them only afterwards).
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents();
      auto* f = qobject_cast<FormAllocazioni*>(QApplication::activeModalWidget());
      if (!f) return;
      aperta = true;
      dentro(*f);
      // Never left open, whatever the test found.
      if (f->isVisible()) f->reject();
    });
    Premi(nullptr, tasto);
    QApplication::processEvents();
    EXPECT_TRUE(aperta);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    std::vector<std::string> v;
    for (const auto& e : registro.DiTipo(QAccessible::Focus)) {
      const std::string chi = e.oggetto ? e.oggetto->objectName().toStdString() : "?";
      v.push_back(chi + (e.figlio >= 0 ? "[cella]" : "") + " \"" + e.nome + "\"");
    }
    return v;
  }

  // The focused cell as a screen reader reads it: name, description.
  static std::pair<std::string, std::string> CellaCorrente(FormAllocazioni& f) {
    QTableView* g = f.GrigliaAllocazione();
    QAccessibleInterface* tabella = QAccessible::queryAccessibleInterface(g);
    const QModelIndex i = g->currentIndex();
    QAccessibleInterface* cella = tabella->tableInterface()->cellAt(i.row(), i.column());
    return {cella->text(QAccessible::Name).toStdString(), cella->text(QAccessible::Description).toStdString()};
  }

  uint16_t UscitaFisica(int n) const { return G().Configurazione.Uscite[static_cast<std::size_t>(n)].uscita_fisica; }

  StrumentiEditor* strumenti = nullptr;
  QPushButton* assegna = nullptr;
};

// From "Assegna" by Space: the grid has the keyboard and is heard by its
// name, then its first cell; Down and Right reach sensor 18, heard as the
// cell and its hint; Enter picks it. The output stores it, the page shows
// it, the keyboard is back on "Assegna".
TEST_F(AllocazioneTastiera, SceltaConFrecceEInvio) {
  QWidget* fuoco = nullptr;
  std::string nomeGriglia;
  std::vector<std::string> mosse;
  std::vector<std::string> cornice;
  const auto uditi = Assegna(Qt::Key_Space, [&](FormAllocazioni& f) {
    fuoco = QApplication::focusWidget();
    nomeGriglia = QAccessible::queryAccessibleInterface(f.GrigliaAllocazione())->text(QAccessible::Name).toStdString();
    // Tab stays on the grid's only control, moving nothing.
    for (Qt::Key k : {Qt::Key_Tab, Qt::Key_Down, Qt::Key_Right}) {
      Premi(nullptr, k);
      mosse.push_back(CellaCorrente(f).first);
    }
    // The current cell is framed in its text's colour, keeping its own.
    QTableView* g = f.GrigliaAllocazione();
    const QImage immagine = g->viewport()->grab().toImage();
    for (int colonna : {1, 2}) {
      const QRect r = g->visualRect(g->model()->index(1, colonna));
      for (QPoint p : {QPoint(r.left() + 2, r.center().y()), QPoint(r.center().x(), r.bottom() - 2)})
        cornice.push_back(immagine.pixelColor(p).name().toStdString());
    }
    Premi(nullptr, Qt::Key_Return);
  });
  FormAllocazioni& f = strumenti->Allocazioni();
  EXPECT_EQ(fuoco, f.GrigliaAllocazione());
  EXPECT_EQ(nomeGriglia, "Allocazione sensori");
  // Sensor 18 white on dark green: framed white; sensor 19 not framed.
  EXPECT_EQ(cornice, (std::vector<std::string>{"#ffffff", "#ffffff", "#00c800", "#00c800"}));
  EXPECT_EQ(mosse, (std::vector<std::string>{"1 (c), Sensore 1 - Ingresso è centrale",
                                             "17 (1), Sensore 17 - ** nessuna descrizione **",
                                             "18 (1), Sensore 18 - Porta basculante"}));
  EXPECT_EQ(uditi, (std::vector<std::string>{
                       "GrigliaAllocazione \"Allocazione sensori\"",
                       "GrigliaAllocazione[cella] \"1 (c), Sensore 1 - Ingresso è centrale\"",
                       "GrigliaAllocazione[cella] \"17 (1), Sensore 17 - ** nessuna descrizione **\"",
                       "GrigliaAllocazione[cella] \"18 (1), Sensore 18 - Porta basculante\"",
                       "B_alloc_uscita \"Assegna\"",
                   }));
  EXPECT_EQ(G().StrumentiEditor.Allocazione.SensoreScelto, 18);
  EXPECT_EQ(UscitaFisica(8), 18);
  EXPECT_EQ(Spin("E_uscita_uscita_fisica")->Valore(), 18);
  EXPECT_EQ(Etichetta("L_desc_usc")->text().toStdString(), "Conc. 1 - " + std::string(TipiConcentratore[1]) +
                                                             " - Garage - Uscita 2");
  EXPECT_EQ(QApplication::activeWindow(), editor.get());
  EXPECT_EQ(QApplication::focusWidget(), assegna);
}

// Escape closes the page and picks nothing; opened again, the keyboard is
// where it was left, and Space picks. A number claimed twice says so, as
// its red does. The pick is saved with Alt+S and read back from the file.
TEST_F(AllocazioneTastiera, EscNonSceglieSpazioSceglieEIlFileLoConserva) {
  const uint16_t prima = UscitaFisica(8);
  std::pair<std::string, std::string> doppio;
  auto uditi = Assegna(Qt::Key_Space, [&](FormAllocazioni& f) {
    // Row 2 is 17 to 32: End reaches its last cell.
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_End, Qt::Key_Left, Qt::Key_Left}) Premi(nullptr, k);
    doppio = CellaCorrente(f);
    Premi(nullptr, Qt::Key_Escape);
  });
  EXPECT_EQ(doppio, (std::pair<std::string, std::string>{"30 (3), Sensore 30 - Sensore 30", "occupato due volte"}));
  EXPECT_EQ(G().StrumentiEditor.Allocazione.SensoreScelto, 0);
  EXPECT_EQ(UscitaFisica(8), prima);
  EXPECT_EQ(G().DatiModificati, 0);
  ASSERT_FALSE(uditi.empty());
  EXPECT_EQ(uditi.back(), "B_alloc_uscita \"Assegna\"");
  EXPECT_EQ(QApplication::focusWidget(), assegna);

  // The keyboard is on "Assegna": Enter opens the page again, on sensor 30.
  uditi = Assegna(Qt::Key_Return, [&](FormAllocazioni&) {
    Premi(nullptr, Qt::Key_Left);
    Premi(nullptr, Qt::Key_Space);
  });
  EXPECT_EQ(uditi, (std::vector<std::string>{
                       "GrigliaAllocazione \"Allocazione sensori\"",
                       "GrigliaAllocazione[cella] \"30 (3), Sensore 30 - Sensore 30\"",
                       "GrigliaAllocazione[cella] \"29 (2), Sensore 29 - Sensore 29\"",
                       "B_alloc_uscita \"Assegna\"",
                   }));
  EXPECT_EQ(UscitaFisica(8), 29);
  EXPECT_EQ(Spin("E_uscita_uscita_fisica")->Valore(), 29);
  EXPECT_EQ(G().DatiModificati, 1);

  // Saved from where the keyboard is; the file opened again holds it.
  Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
  EXPECT_EQ(G().DatiModificati, 0);
  G().Configurazione.Uscite[8].uscita_fisica = 0;
  ASSERT_TRUE(finestra->ApriFileCentrale(Dati("pagina.fc5")));
  editor->MostraScheda(2);
  Elemento(8);
  EXPECT_EQ(UscitaFisica(8), 29);
  EXPECT_EQ(Spin("E_uscita_uscita_fisica")->Valore(), 29);
  EXPECT_EQ(Etichetta("L_desc_usc")->text().toStdString(), "Conc. 2 - " + std::string(TipiConcentratore[1]) +
                                                             " - Conc. 2 - Uscita 5");
}

}  // namespace
