// The Tab order of every page of the editor and of the PLC program editor,
// walked with the keys: from the page's tab (the grid in the PLC editor)
// Tab reaches every control the user can reach, each once, in the order the
// window is read, and comes back to where it started; Shift+Tab walks the
// same round backwards. A control that keeps the Tab key (a grid moving from
// cell to cell) breaks the round.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QTableView>

#include "editor/core/programmazione_plc.h"
#include "editor/form_programmazione_plc.h"
#include "fixture_editor.h"
#include "main/schede_multiriga.h"
#include "main/tastiera.h"

namespace {

std::string Descrivi(const QWidget* w) {
  if (!w) return "(nessuno)";
  return w->objectName().toStdString() + " (" + w->metaObject()->className() + ")";
}

// A widget inside a spin box, a list or a grid is a part of that control.
bool ParteInterna(const QWidget* w, const QWidget* finestra) {
  for (const QWidget* p = w->parentWidget(); p && p != finestra; p = p->parentWidget())
    if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p) ||
        qobject_cast<const QAbstractItemView*>(p))
      return true;
  return false;
}

// The controls of the window the user can reach with Tab now: shown, enabled,
// taking the focus from the Tab key.
std::set<QWidget*> DaRaggiungere(QWidget* finestra) {
  std::set<QWidget*> v;
  for (QWidget* w : finestra->findChildren<QWidget*>()) {
    if (w->window() != finestra || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(finestra) ||
        !w->isEnabled() || ParteInterna(w, finestra))
      continue;
    v.insert(w);
  }
  return v;
}

// The layouts of `genitore` that hold `w`, outermost first; empty when none does.
bool LayoutDi(QLayout* l, const QWidget* w, std::vector<QLayout*>& percorso) {
  percorso.push_back(l);
  for (int i = 0; i < l->count(); ++i) {
    QLayoutItem* voce = l->itemAt(i);
    if (voce->widget() == w) return true;
    if (QLayout* figlio = voce->layout(); figlio && LayoutDi(figlio, w, percorso)) return true;
  }
  percorso.pop_back();
  return false;
}

// What holds a widget, innermost first: the widget, the layouts of its
// parent that place it, the parent, and so on up to the window; each with
// its place in the parent's coordinates.
struct Contenitore {
  const void* chi;
  QRect dove;
};
std::vector<Contenitore> Contenitori(QWidget* w) {
  std::vector<Contenitore> v;
  for (QWidget* x = w; x; x = x->isWindow() ? nullptr : x->parentWidget()) {
    v.push_back({x, x->geometry()});
    QWidget* genitore = x->isWindow() ? nullptr : x->parentWidget();
    std::vector<QLayout*> percorso;
    if (genitore && genitore->layout() && LayoutDi(genitore->layout(), x, percorso))
      for (auto l = percorso.rbegin(); l != percorso.rend(); ++l) v.push_back({*l, (*l)->geometry()});
  }
  return v;
}

// Whether `a` is read before `b`. Of the two parts holding them just below
// the innermost widget or layout that holds both, the upper one is read
// first, or the left one when they share a band of height: a column of
// fields, or a group, beside another is read whole before it.
bool PrimaInLettura(QWidget* a, QWidget* b) {
  const std::vector<Contenitore> sopraA = Contenitori(a);
  const std::vector<Contenitore> sopraB = Contenitori(b);
  for (std::size_t j = 0; j < sopraB.size(); ++j) {
    const auto it = std::find_if(sopraA.begin(), sopraA.end(),
                                 [&](const Contenitore& c) { return c.chi == sopraB[j].chi; });
    if (it == sopraA.end()) continue;
    if (it == sopraA.begin()) return true;  // a holds b
    if (j == 0) return false;               // b holds a
    const QRect ra = (it - 1)->dove;
    const QRect rb = sopraB[j - 1].dove;
    const bool stessaFascia = ra.top() <= rb.bottom() && rb.top() <= ra.bottom();
    if (stessaFascia && ra.left() != rb.left()) return ra.left() < rb.left();
    return ra.top() < rb.top();
  }
  return false;
}

// The controls that have the focus, one per key, from `inizio` until the
// focus is back on it (`tornato`), stops moving or has moved `massimo` times.
struct Giro {
  std::vector<QWidget*> passi;
  bool tornato = false;
};
Giro Gira(QWidget* inizio, bool avanti, std::size_t massimo) {
  inizio->setFocus(avanti ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  Giro g;
  g.passi.push_back(QApplication::focusWidget());
  while (g.passi.size() <= massimo) {
    QWidget* prima = QApplication::focusWidget();
    if (avanti)
      Premi(prima, Qt::Key_Tab);
    else
      Premi(prima, Qt::Key_Backtab, Qt::ShiftModifier);
    QWidget* dopo = QApplication::focusWidget();
    if (dopo == g.passi.front()) {
      g.tornato = true;
      break;
    }
    g.passi.push_back(dopo);
    if (dopo == prima) break;
  }
  return g;
}

// The whole check of a window's Tab order, starting at `inizio`.
void VerificaGiroTab(QWidget* inizio) {
  QWidget* finestra = inizio->window();
  const std::set<QWidget*> attesi = DaRaggiungere(finestra);
  const std::size_t massimo = attesi.size() + 2;
  const Giro giro = Gira(inizio, true, massimo);
  const std::vector<QWidget*>& avanti = giro.passi;
  ASSERT_EQ(avanti.front(), inizio) << Descrivi(avanti.front());

  // Back at the start, never kept by a control, each control once.
  std::vector<std::string> passi;
  for (QWidget* w : avanti) passi.push_back(Descrivi(w));
  EXPECT_TRUE(giro.tornato) << "Tab never comes back: " << ::testing::PrintToString(passi);
  std::set<QWidget*> raggiunti(avanti.begin(), avanti.end());
  EXPECT_EQ(raggiunti.size(), avanti.size()) << "a control reached twice: " << ::testing::PrintToString(passi);
  // Every control the user can reach, and only those.
  std::vector<std::string> mancanti, estranei;
  for (QWidget* w : attesi)
    if (!raggiunti.count(w)) mancanti.push_back(Descrivi(w));
  for (QWidget* w : raggiunti)
    if (!attesi.count(w)) estranei.push_back(Descrivi(w));
  EXPECT_EQ(mancanti, std::vector<std::string>{}) << ::testing::PrintToString(passi);
  EXPECT_EQ(estranei, std::vector<std::string>{}) << ::testing::PrintToString(passi);
  // In the order the window is read.
  for (std::size_t i = 0; i < avanti.size(); ++i)
    for (std::size_t j = i + 1; j < avanti.size(); ++j)
      EXPECT_FALSE(PrimaInLettura(avanti[j], avanti[i])) << Descrivi(avanti[j]) << " is read before " << Descrivi(avanti[i]);

  // Shift+Tab: the same round backwards.
  const Giro ritorno = Gira(inizio, false, massimo);
  EXPECT_TRUE(ritorno.tornato);
  std::vector<QWidget*> indietro = ritorno.passi;
  std::reverse(indietro.begin() + 1, indietro.end());
  std::vector<std::string> passiIndietro;
  for (QWidget* w : indietro) passiIndietro.push_back(Descrivi(w));
  EXPECT_EQ(passiIndietro, passi);
}

class OrdineTab : public EditorTest {
 protected:
  void TearDown() override {
    plc.reset();
    EditorTest::TearDown();
  }
  // The editor with every page over a populated configuration whose stored
  // texts all pass the checks run when a field is left (a field holding a
  // wrong text keeps the focus by design), changed by `prepara`.
  void ApriEditor(const std::function<void(TConfigurazione&)>& prepara = {}) {
    Editor(PagineRegistrate());
    auto r = std::make_unique<TConfigurazione>();
    prova::Popola(*r, 7);
    r->versione_firmware = 330;
    for (std::size_t k = 1; k <= 7; ++k) r->Telefoni[k].numero = "0123456" + std::to_string(k);
    if (prepara) prepara(*r);
    const std::string nome = Dati("ordine.fc5");
    ASSERT_TRUE(SalvaConfigurazione(nome, *r));
    ASSERT_TRUE(finestra->ApriFileCentrale(nome));
    editor->resize(1024, 740);
    Attiva(editor.get());
  }
  // The round of the page of `tabella`, from its tab.
  void VerificaPagina(int tabella) {
    SCOPED_TRACE("tabella " + std::to_string(tabella));
    editor->MostraScheda(tabella);
    QApplication::processEvents();
    SchedeMultiriga* schede = editor->PageProgrammazione();
    VerificaGiroTab(schede->Pulsante(schede->currentIndex()));
  }
  std::unique_ptr<FormProgrammazionePLC> plc;
};

TEST_F(OrdineTab, OgniPaginaDellEditor) {
  ApriEditor();
  SchedeMultiriga* schede = editor->PageProgrammazione();
  ASSERT_EQ(schede->count(), 20);
  for (int i = 0; i < schede->count(); ++i) {
    ASSERT_TRUE(schede->isTabVisible(i)) << i;
    VerificaPagina(schede->widget(i)->property("Tag").toInt());
  }
}

// The concentrators page shows other controls for each kind of board: the
// occupancy map above them is left by Tab whatever follows it.
TEST_F(OrdineTab, ConcentratoriDiOgniTipo) {
  ApriEditor([](TConfigurazione& r) {
    for (std::size_t k = 1; k <= 8; ++k) {
      TConcentratore& c = r.Concentratori[k];
      c.tipo = static_cast<uint8_t>(k);
      c.varco_1 = c.varco_2 = 0;
      c.primosensore = static_cast<uint16_t>(8 * k + 1);
      c.flags = 0;  // the thresholds shown for the balanced board
    }
    r.versione_firmware = 322;  // the man-down group shown
  });
  for (int k = 1; k <= 8; ++k) {
    SCOPED_TRACE("concentratore " + std::to_string(k));
    editor->MostraScheda(3);
    editor->Selettore(3)->Digita(QString::number(k));
    VerificaPagina(3);
  }
}

// The PLC program editor: the grid, the operation list and the operand field
// of the selected instruction (no operand field on an instruction without
// operand); its buttons are pressed by their access keys.
TEST_F(OrdineTab, EditorPLC) {
  Editor();
  plc = std::make_unique<FormProgrammazionePLC>(finestra.get());
  auto& p = G().Configurazione.IstruzioniPLC;
  p[1].operazione = 1;  // LD 5
  p[1].operando = 5;
  p[2].operazione = OpcodeNOP;
  Attiva(plc.get());
  QTableView* griglia = plc->GridPLC();
  for (int riga : {1, 2, 1}) {
    SCOPED_TRACE("riga " + std::to_string(riga));
    griglia->setCurrentIndex(griglia->model()->index(riga - 1, 0));
    const std::set<QWidget*> attesi = DaRaggiungere(plc.get());
    EXPECT_EQ(attesi.size(), riga == 1 ? 3u : 2u);
    EXPECT_TRUE(attesi.count(plc->SE_operazione()));
    EXPECT_EQ(attesi.count(plc->SE_operando()), riga == 1 ? 1u : 0u);
    VerificaGiroTab(griglia);
  }
}

}  // namespace
