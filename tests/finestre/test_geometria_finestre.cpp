// The editor's other windows, its dialogs and the service console on both test
// screens: each lies on the screen, its children inside their parents, no two
// controls on top of each other, every control and grid title in view on
// every page, text fields as wide as their longest text.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include "console/form_console.h"
#include "console/pagine_misure_console.h"
#include "console/pagine_ricezioni_console.h"
#include "editor/controlli_editor.h"
#include "editor/fixture_editor.h"
#include "editor/form_allocazioni.h"
#include "editor/form_nuove_voci.h"
#include "editor/form_programmazione_plc.h"
#include "editor/stampa_report.h"
#include "editor/strumenti_editor.h"
#include "finestre/geometria_contenuto.h"
#include "main/finestre.h"
#include "main/form_memo.h"

namespace {

class GeometriaFinestre;

// A window of the case table: made (not shown) by `crea`, shown by `mostra`
// the way the program shows it (plain show() when null).
struct CasoFinestra {
  const char* nome;
  std::function<QWidget*(GeometriaFinestre&)> crea;
  std::function<void(QWidget*)> mostra;
};

class GeometriaFinestre : public EditorTest,
                          public ::testing::WithParamInterface<std::tuple<CasoFinestra, DimensioneSchermo>> {
 public:
  FormProgrammazioneCentrali& EditorCompleto() {
    auto& e = Editor(PagineRegistrate());
    ApriPopolata(330);
    return e;
  }
  FormMain& Principale() { return *finestra; }
  // The cases' windows belong to the main window or to the editor.
  StrumentiEditor* strumenti = nullptr;
};

StrumentiEditor& Strumenti(GeometriaFinestre& f) {
  if (!f.strumenti) f.strumenti = CollegaStrumentiEditor(f.EditorCompleto());
  return *f.strumenti;
}

void PrintTo(const CasoFinestra& c, std::ostream* os) { *os << c.nome; }

const CasoFinestra Casi[] = {
    {"EditorPLC",
     [](GeometriaFinestre& f) -> QWidget* {
       f.EditorCompleto();
       return new FormProgrammazionePLC(&f.Principale());
     },
     nullptr},
    {"ListaUtilizzo", [](GeometriaFinestre& f) -> QWidget* { return &Strumenti(f).Memo(); },
     [](QWidget*) { StrumentiEditorCorrenti()->B_utilizzo_sensoriClick(1); }},
    {"MappaAllocazione", [](GeometriaFinestre& f) -> QWidget* { return &Strumenti(f).Allocazioni(); }, nullptr},
    {"NuovaConfigurazione",
     [](GeometriaFinestre& f) -> QWidget* {
       f.EditorCompleto();
       return new FormNuovaCentrale(&f.Principale());
     },
     nullptr},
    {"NuovaPassword",
     [](GeometriaFinestre& f) -> QWidget* { return new FormNuovaPassword(&f.EditorCompleto()); },
     [](QWidget* w) {
       static_cast<FormNuovaPassword*>(w)->FormShow();
       w->show();
     }},
    {"Console",
     [](GeometriaFinestre& f) -> QWidget* {
       f.EditorCompleto();
       auto* c = new FormConsole(f.Principale());
       new PagineMisureConsole(*c);
       new PagineRicezioniConsole(*c);
       return c;
     },
     // Shown as a connection shows it, before the board has said its
     // version; the first reply's header then shows every page.
     [](QWidget* w) {
       auto* c = static_cast<FormConsole*>(w);
       G().Console.VersioneFirmwareConsole = 0;
       c->ApriConsole();
       c->show();
       Assesta();
       G().Console.VersioneFirmwareConsole = 323;
       VistaTestata v;
       v.dataOra = "Mar. 14-12-2026  12:34:56";
       v.versione = "HW: 3 - SW: 3.23";
       v.alim = "13.85";
       v.tcore = "41.2";
       v.mostraLoRa = v.mostraStatistiche = v.mostraAccessi = v.comandiAbilitati = true;
       c->MostraTestata(v);
       c->StatoLinea(TestoConnessaLan, ColoreLime, ColoreNeroConsole);
     }},
    {"Calibrazione",
     [](GeometriaFinestre& f) -> QWidget* {
       f.EditorCompleto();
       auto* c = new FormConsole(f.Principale());
       return (new PagineMisureConsole(*c))->Calibrazione();
     },
     nullptr},
};

TEST_P(GeometriaFinestre, StaNelloSchermoEIControlliNonSiCoprono) {
  const CasoFinestra& caso = std::get<0>(GetParam());
  const DimensioneSchermo d = std::get<1>(GetParam());
  QWidget* w = caso.crea(*this);
  ASSERT_NE(w, nullptr);
  QScreen* s = SchermoDiProva(d.larghezza, d.altezza);
  ASSERT_NE(s, nullptr);
  PortaSuSchermo(w, s);
  if (caso.mostra)
    caso.mostra(w);
  else
    w->show();
  Assesta();
  ASSERT_TRUE(w->isVisible());
  for (const std::string& problema : ProblemiGeometria(w)) ADD_FAILURE() << problema;
  for (const std::string& fuori : ControlliFuoriVista(w)) ADD_FAILURE() << fuori;
  // Text fields show their longest text whole.
  for (QLineEdit* e : w->findChildren<QLineEdit*>()) {
    // A record text field keeps its own limit.
    const CampoTesto* c = qobject_cast<CampoTesto*>(e);
    const int massimo = c ? c->maxLength() : e->maxLength();
    if (!e->isVisibleTo(w) || massimo > 1000 || DentroContenitoreSpeciale(e, w)) continue;
    const int voluta = LarghezzaCaratteri(e, massimo);
    EXPECT_GE(e->contentsRect().width(), voluta) << NomeWidget(e);
  }
  // Grid columns as wide as their titles.
  for (QTableView* t : w->findChildren<QTableView*>()) {
    if (!t->isVisibleTo(w) || t->horizontalHeader()->isHidden()) continue;
    for (const std::string& c : ColonneStrette(t)) ADD_FAILURE() << NomeWidget(t) << " column " << c;
  }
  // Tabs, where the window has them, all visible at once, none clipped.
  for (SchedeMultiriga* p : w->findChildren<SchedeMultiriga*>()) {
    for (int i = 0; i < p->count(); ++i) {
      if (!p->isTabVisible(i)) continue;
      EXPECT_TRUE(p->Pulsante(i)->isVisible()) << i;
      EXPECT_TRUE(p->Barra()->rect().contains(p->Pulsante(i)->geometry())) << i;
    }
    for (int i = 0; i < p->count(); ++i) {
      if (!p->isTabVisible(i)) continue;
      p->setCurrentIndex(i);
      Assesta();
      for (const std::string& problema : ProblemiGeometria(w)) ADD_FAILURE() << i << ": " << problema;
      for (const std::string& problema : ProblemiContenuto(p->widget(i))) ADD_FAILURE() << i << ": " << problema;
      // Every page fits: its controls and its grids' titles in view.
      for (const std::string& fuori : ControlliFuoriVista(w)) ADD_FAILURE() << i << ": " << fuori;
    }
  }
  w->hide();
}

INSTANTIATE_TEST_SUITE_P(Finestre, GeometriaFinestre,
                         ::testing::Combine(::testing::ValuesIn(Casi), ::testing::ValuesIn(SchermiDiProva())),
                         [](const ::testing::TestParamInfo<std::tuple<CasoFinestra, DimensioneSchermo>>& i) {
                           const DimensioneSchermo d = std::get<1>(i.param);
                           return std::string(std::get<0>(i.param).nome) + "_" + std::to_string(d.larghezza) + "x" +
                                  std::to_string(d.altezza);
                         });

// "stampa tabella", "Anteprima": the preview opens over most of the screen
// the editor is on, inside it, its page as wide as the window; the user's
// place and size stay for the next preview.
class GeometriaAnteprima : public EditorTest, public ::testing::WithParamInterface<DimensioneSchermo> {
 protected:
  // What the preview shows when "stampa tabella" opens it; `dopo` runs on it before it closes.
  struct Vista {
    QRect geometria;  // with its frame
    QRect interna;
    double larghezzaPagina = 0;  // on screen, in pixels
    std::vector<std::string> problemi;
  };
  Vista Anteprima(const std::function<void(QDialog&)>& dopo = {}) {
    Vista v;
    bool aperta = false;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!d || d->objectName() != QLatin1String("ReportPreview")) return;
      aperta = true;
      Assesta();
      v.geometria = d->frameGeometry();
      v.interna = d->geometry();
      const auto* pagina = d->findChild<QPrintPreviewWidget*>(QStringLiteral("VistaReport"));
      const double millimetri = pagina->orientation() == QPageLayout::Landscape ? 297 : 210;
      v.larghezzaPagina = pagina->zoomFactor() * millimetri / 25.4 * pagina->logicalDpiX();
      v.problemi = ProblemiGeometria(d);
      if (dopo) dopo(*d);
      d->reject();
    });
    editor->Pulsante(QStringLiteral("B_Stampa"))->click();
    EXPECT_TRUE(aperta);
    return v;
  }
};

TEST_P(GeometriaAnteprima, SiApreGrandeNelloSchermoETieneLaMisuraDellUtente) {
  auto& e = Editor(PagineRegistrate());
  ApriPopolata(330);
  StrumentiEditor* strumenti = CollegaStrumentiEditor(e);
  strumenti->Stampa().ScegliUscita = [] { return UscitaReport::Anteprima; };
  QScreen* s = SchermoDiProva(GetParam().larghezza, GetParam().altezza);
  ASSERT_NE(s, nullptr);
  PortaSuSchermo(&e, s);
  e.show();
  Assesta();
  const QRect area = s->availableGeometry();
  // The user's own place and size, where the next preview opens.
  const QRect scelta(area.topLeft() + QPoint(30, 20), QSize(700, 500));

  e.MostraScheda(1);  // a landscape report
  const Vista prima = Anteprima([&](QDialog& d) { d.setGeometry(scelta); });
  for (const std::string& p : prima.problemi) ADD_FAILURE() << p;
  EXPECT_TRUE(area.contains(prima.geometria))
      << prima.geometria.width() << "x" << prima.geometria.height() << "+" << prima.geometria.x();
  EXPECT_GE(prima.geometria.width(), area.width() * 4 / 5);
  EXPECT_GE(prima.geometria.height(), area.height() * 4 / 5);
  EXPECT_GE(prima.larghezzaPagina, prima.geometria.width() * 4 / 5) << "the page narrower than the window";

  // Again, and on another page (a portrait report): where the user left it.
  for (const int tabella : {1, 11}) {
    SCOPED_TRACE(tabella);
    e.MostraScheda(tabella);
    const Vista dopo = Anteprima();
    EXPECT_EQ(dopo.interna, scelta);
    EXPECT_TRUE(dopo.problemi.empty());
    EXPECT_GE(dopo.larghezzaPagina, scelta.width() * 4 / 5);
  }
  e.hide();
}

INSTANTIATE_TEST_SUITE_P(Schermi, GeometriaAnteprima, ::testing::ValuesIn(SchermiDiProva()),
                         [](const ::testing::TestParamInfo<DimensioneSchermo>& i) {
                           return std::to_string(i.param.larghezza) + "x" + std::to_string(i.param.altezza);
                         });

}  // namespace
