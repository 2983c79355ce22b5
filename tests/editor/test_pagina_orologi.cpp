// The clocks page driven through the editor with synthetic mouse events: the
// layout by version, clicks and drags with each modifier in both layouts, the
// period labels, the report row, the limits and a damaged record.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include "editor/pagina_orologi.h"
#include "fixture_editor.h"
#include "main/eventi_accessibili.h"

namespace {

class PaginaOrologiTest : public EditorTest {
 protected:
  void Apri(uint32_t versione) {
    Editor({&CreaPaginaOrologi});
    ApriPopolata(versione);
    for (int h = 0; h < 24; ++h) G().Configurazione.Orologi[1].ore[h] = 0;
    editor->show();
    editor->MostraScheda(5);
  }
  // Word h of clock 1 as the file holds it (clocks from offset 66478, 48 bytes each).
  int Ora(int h) const {
    const auto* b = reinterpret_cast<const uint8_t*>(&G().Configurazione) + 66478 + 2 * h;
    return b[0] | b[1] << 8;
  }
  GrigliaSlotOrologio* Griglia(const char* nome) const { return Trova<GrigliaSlotOrologio>(nome); }
  void Mouse(QWidget* w, QEvent::Type tipo, QPoint p, Qt::MouseButtons tasti, Qt::KeyboardModifiers mod = {}) {
    const Qt::MouseButton b = tipo == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(tipo, QPointF(p), QPointF(w->mapToGlobal(p)), b, tasti, mod);
    QCoreApplication::sendEvent(w, &e);
  }
  void Clic(GrigliaSlotOrologio* g, int colonna, int riga) {
    Mouse(g, QEvent::MouseButtonPress, g->Centro(colonna, riga), Qt::LeftButton);
    Mouse(g, QEvent::MouseButtonRelease, g->Centro(colonna, riga), Qt::NoButton);
  }
  std::string Periodo(const char* nome) const { return Trova<QLabel>(nome)->text().toStdString(); }
};

TEST_F(PaginaOrologiTest, ClicEPeriodoNeiDueFormati) {
  struct Caso {
    uint32_t versione;
    const char* griglia;
    const char* etichetta;
    int ora, bit;
    const char* periodo;
  };
  const Caso casi[] = {
      {300, "SG_orologio", "Label_periodo_orologio", 2, 3, "Ore: 02:30 .. 02:39"},
      {310, "SG_orol_2", "Label_periodo_orol_2", 13, 3, "Ore: 13:15 .. 13:19"},
      {310, "SG_orol_1", "Label_periodo_orol_1", 1, 3, "Ore: 01:15 .. 01:19"},
  };
  for (const Caso& c : casi) {
    Apri(c.versione);
    const bool cinque = c.versione >= 310;
    EXPECT_EQ(Trova<QWidget>("Panel_orologio")->isHidden(), cinque);
    EXPECT_EQ(Trova<QWidget>("Panel_orol_1")->isHidden(), !cinque);
    EXPECT_EQ(Trova<QWidget>("Panel_orol_2")->isHidden(), !cinque);
    auto* g = Griglia(c.griglia);
    G().DatiModificati = 0;
    Clic(g, 15, 1);
    EXPECT_EQ(Ora(c.ora), 1 << c.bit) << c.griglia;
    EXPECT_EQ(G().DatiModificati, 1);
    Clic(g, 15, 1);
    EXPECT_EQ(Ora(c.ora), 0) << c.griglia;
    Clic(g, 15, 0);  // the slot row does not change anything
    EXPECT_EQ(Ora(c.ora), 0) << c.griglia;
    Mouse(g, QEvent::MouseMove, g->Centro(15, 0), Qt::NoButton);
    EXPECT_EQ(Periodo(c.etichetta), c.periodo);
    // Onto the panel, outside the grid: the label empties.
    QWidget* pannello = g->parentWidget();
    Mouse(pannello, QEvent::MouseMove, QPoint(1, 1), Qt::NoButton);
    EXPECT_EQ(Periodo(c.etichetta), "");
    editor.reset();
  }
}

TEST_F(PaginaOrologiTest, TrascinamentoConOgniTasto) {
  struct Caso {
    uint32_t versione;
    const char* griglia;
    Qt::KeyboardModifiers mod;
    int riga;
    int prima;  // word of hour 3 before (columns 18..23 on the 10-minute grid: hour 3, slots 0..5)
    int dopo;
  };
  const Caso casi[] = {
      {300, "SG_orologio", Qt::ShiftModifier, 1, 0b000101, 0b111111},
      {300, "SG_orologio", Qt::ControlModifier, 1, 0b110101, 0b000000},
      {300, "SG_orologio", Qt::ShiftModifier | Qt::ControlModifier, 1, 0, 0b111111},
      {300, "SG_orologio", Qt::NoModifier, 1, 0b000101, 0b111010},
      {300, "SG_orologio", Qt::ShiftModifier, 0, 0b000101, 0b000101},
      // Columns 36..41 of the first five-minute grid: hour 3, slots 0..5.
      {310, "SG_orol_1", Qt::ShiftModifier, 1, 0b100000000101, 0b100000111111},
      {310, "SG_orol_1", Qt::NoModifier, 1, 0b100000000101, 0b100000111010},
  };
  for (const Caso& c : casi) {
    Apri(c.versione);
    auto* g = Griglia(c.griglia);
    G().Configurazione.Orologi[1].ore[3] = static_cast<uint16_t>(c.prima);
    const int primaColonna = 3 * g->Disposizione().slotPerOra;
    // Moves with the left button held, several inside each column.
    for (int col = primaColonna; col < primaColonna + 6; ++col)
      for (int dx : {-2, 0, 2}) {
        QPoint p = g->Centro(col, c.riga);
        p.rx() += dx;
        Mouse(g, QEvent::MouseMove, p, Qt::LeftButton, c.mod);
      }
    EXPECT_EQ(Ora(3), c.dopo) << c.griglia << " " << c.mod.toInt() << " riga " << c.riga;
    EXPECT_EQ(Ora(2), 0);
    EXPECT_EQ(Ora(4), 0);
    // Without the button nothing is painted.
    const int ora3 = Ora(3);
    Mouse(g, QEvent::MouseMove, g->Centro(primaColonna + 7, 1), Qt::NoButton, c.mod);
    EXPECT_EQ(Ora(3), ora3);
    editor.reset();
  }
}

// The arrows move the selected cell; selecting a cell of the hour band
// toggles its slot, as a click does; the slot row changes nothing.
TEST_F(PaginaOrologiTest, SlotDallaTastiera) {
  struct Caso {
    uint32_t versione;
    const char* griglia;
    const char* etichetta;
    int ora;  // hour of columns 14 and 15
    int bit;  // slot of column 14
    const char* periodo;  // of column 15
    // What a screen reader is told of the cell reached by each key (the
    // grid's description, changed): the slot switched on by Down, the next
    // one by Right, the first one off again by Left; then Up (nothing
    // switched) and Home (the grid's first cell).
    std::vector<std::string> uditi;
  };
  const Caso casi[] = {
      {300, "SG_orologio", "Label_periodo_orologio", 2, 2, "Ore: 02:30 .. 02:39",
       {"2, Ore: 02:20 .. 02:29, attivato", "2, Ore: 02:30 .. 02:39, attivato", "2, Ore: 02:20 .. 02:29, disattivato",
        "2, Ore: 02:20 .. 02:29, non attivo", "0, Ore: 00:00 .. 00:09, non attivo"}},
      {310, "SG_orol_2", "Label_periodo_orol_2", 13, 2, "Ore: 13:15 .. 13:19",
       {"13, Ore: 13:10 .. 13:14, attivato", "13, Ore: 13:15 .. 13:19, attivato",
        "13, Ore: 13:10 .. 13:14, disattivato", "13, Ore: 13:10 .. 13:14, non attivo",
        "12, Ore: 12:00 .. 12:04, non attivo"}},
  };
  for (const Caso& c : casi) {
    Apri(c.versione);
    auto* g = Griglia(c.griglia);
    EXPECT_EQ(g->focusPolicy(), Qt::StrongFocus);
    RegistroAccessibile registro;
    std::vector<std::string> uditi;
    auto tasto = [&](Qt::Key k) {
      registro.Azzera();
      QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
      QCoreApplication::sendEvent(g, &e);
      EXPECT_TRUE(e.isAccepted());
      for (const auto& ev : registro.DiTipo(QAccessible::DescriptionChanged))
        if (ev.oggetto == g) uditi.push_back(g->accessibleDescription().toStdString());
    };
    Clic(g, 14, 0);  // the slot row: selected, nothing changes
    EXPECT_EQ(Ora(c.ora), 0);
    G().DatiModificati = 0;
    tasto(Qt::Key_Down);
    EXPECT_EQ(Ora(c.ora), 1 << c.bit) << c.griglia;
    EXPECT_EQ(G().DatiModificati, 1);
    tasto(Qt::Key_Right);
    EXPECT_EQ(Ora(c.ora), 3 << c.bit) << c.griglia;
    EXPECT_EQ(Periodo(c.etichetta), c.periodo);
    tasto(Qt::Key_Left);
    EXPECT_EQ(Ora(c.ora), 2 << c.bit) << c.griglia;
    tasto(Qt::Key_Down);  // already on the last row: no new selection
    tasto(Qt::Key_Up);
    tasto(Qt::Key_Home);
    EXPECT_EQ(Ora(c.ora), 2 << c.bit) << c.griglia;
    EXPECT_EQ(g->ColonnaSelezionata(), 0);
    EXPECT_EQ(g->RigaSelezionata(), 0);
    EXPECT_EQ(uditi, c.uditi) << c.griglia;
    // The grid is named by the hours it covers, its cell told after it.
    EXPECT_EQ(g->accessibleName().toStdString().rfind("ore ", 0), 0u);
    editor.reset();
  }
}

TEST_F(PaginaOrologiTest, ReportLimitiERecordGuasto) {
  Apri(101);
  EXPECT_EQ(Trova<SpinEdit>("E_orologio_nome")->Massimo(), 16);
  auto& o = G().Configurazione.Orologi[4];
  for (int h = 0; h < 24; ++h) o.ore[h] = 0;
  o.ore[0] = 0b100001;
  o.ore[23] = 0xFFC0;  // bits beyond the six the report reads
  o.ore[7] = 0b011110;
  std::map<std::string, std::string> atteso{{"nome", "4"}};
  for (int h = 0; h < 24; ++h) {
    char n[4];
    std::snprintf(n, sizeof n, "%02d", h);
    atteso[n] = "oooooo";
  }
  atteso["00"] = "xoooox";
  atteso["07"] = "oxxxxo";
  EXPECT_EQ(editor->Pagina(5)->RigaReport(4), atteso);
  editor.reset();

  Apri(330);
  EXPECT_EQ(Trova<SpinEdit>("E_orologio_nome")->Massimo(), 32);
  std::memset(&G().Configurazione, 0xFF, sizeof G().Configurazione);
  for (int n = 1; n <= 32; ++n) editor->MostraElemento(5, n);
  Trova<SpinEdit>("E_orologio_nome")->Digita(QStringLiteral("99"));
  editor->grab();  // paints every cell
  auto* g = Griglia("SG_orol_2");
  Clic(g, 143, 1);
  EXPECT_EQ(G().Configurazione.Orologi[32].ore[23], 0xFFFF & ~(1 << 11));
}

}  // namespace
