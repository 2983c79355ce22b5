// The configuration editor on both test screens: every page fits, every tab
// is visible at once and stays where it is when clicked, the grid keeps its
// rows and its columns are as wide as their titles.
#include <gtest/gtest.h>

#include <map>

#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>

#include "editor/fixture_editor.h"
#include "finestre/geometria_contenuto.h"

namespace {

class GeometriaEditor : public EditorTest, public ::testing::WithParamInterface<DimensioneSchermo> {
 protected:
  // The editor with every page, over a populated configuration, shown on the
  // screen of the test.
  FormProgrammazioneCentrali& EditorMostrato() {
    auto& e = Editor(PagineRegistrate());
    ApriPopolata(330);
    QScreen* s = SchermoDiProva(GetParam().larghezza, GetParam().altezza);
    EXPECT_NE(s, nullptr);
    if (s) PortaSuSchermo(&e, s);
    e.show();
    Assesta();
    return e;
  }
};

std::map<int, QRect> PostiDelleSchede(const SchedeMultiriga* p) {
  std::map<int, QRect> posti;
  for (int i = 0; i < p->count(); ++i) posti[i] = p->Pulsante(i)->geometry();
  return posti;
}

TEST_P(GeometriaEditor, OgniPaginaStaNelloSchermoConTutteLeSchedeELaGriglia) {
  auto& e = EditorMostrato();
  SchedeMultiriga* p = e.PageProgrammazione();
  ASSERT_EQ(p->count(), 20);
  const std::map<int, QRect> posti = PostiDelleSchede(p);
  const QRect finestraPrima = e.geometry();
  const bool grande = GetParam().altezza >= 1024;
  for (int i = 0; i < p->count(); ++i) {
    ASSERT_TRUE(p->isTabVisible(i)) << i;
    PulsanteScheda* scheda = p->Pulsante(i);
    const std::string nome = p->widget(i)->objectName().toStdString();
    SCOPED_TRACE(nome);
    CliccaAlCentro(scheda);
    Assesta();
    ASSERT_EQ(p->currentIndex(), i);

    for (const std::string& problema : ProblemiGeometria(&e)) ADD_FAILURE() << problema;
    for (const std::string& problema : ProblemiContenuto(p->widget(i))) ADD_FAILURE() << problema;
    // The window keeps its size and place whatever page is shown.
    EXPECT_EQ(e.geometry(), finestraPrima);
    // Every tab visible whole, in its row, where it was before the click.
    EXPECT_EQ(PostiDelleSchede(p), posti);
    for (int j = 0; j < p->count(); ++j) {
      PulsanteScheda* altra = p->Pulsante(j);
      EXPECT_TRUE(altra->isVisible()) << j;
      EXPECT_TRUE(p->Barra()->rect().contains(altra->geometry())) << j;
      EXPECT_TRUE(e.rect().contains(QRect(altra->mapTo(&e, QPoint(0, 0)), altra->size()))) << j;
    }
    // The pages' controls keep their natural height: no page is squeezed.
    EXPECT_GE(p->widget(i)->height(), p->widget(i)->minimumSizeHint().height());
    // The grid keeps its rows; its columns show their titles.
    if (grande) {
      EXPECT_GE(RigheVisibili(e.Grid_dati()), 15);
    }
    EXPECT_GE(RigheVisibili(e.Grid_dati()), 5);
    for (const std::string& c : ColonneStrette(e.Grid_dati())) ADD_FAILURE() << "column " << c;
  }
}

// The page area is as tall as the tallest page needs, when the screen has room
// for it and the grid's rows; the user's split stays when another page shows.
TEST_P(GeometriaEditor, LaDivisioneTraPagineEGrigliaResta) {
  auto& e = EditorMostrato();
  SchedeMultiriga* p = e.PageProgrammazione();
  QSplitter* d = e.DivisoreGriglia();
  ASSERT_NE(d, nullptr);
  if (GetParam().altezza >= 1024) {
    int piuAlta = 0;
    for (int i = 0; i < p->count(); ++i) piuAlta = std::max(piuAlta, p->widget(i)->sizeHint().height());
    EXPECT_GE(p->Pila()->height(), piuAlta);
  }
  const QList<int> scelta = {d->sizes()[0] - 40, d->sizes()[1] + 40};
  d->setSizes(scelta);
  Assesta();
  const QList<int> prima = d->sizes();
  for (int i = p->count() - 1; i >= 0; --i) {
    CliccaAlCentro(p->Pulsante(i));
    Assesta();
    EXPECT_EQ(d->sizes(), prima) << i;
  }
  e.hide();
  e.show();
  Assesta();
  EXPECT_EQ(d->sizes(), prima);
}

INSTANTIATE_TEST_SUITE_P(Schermi, GeometriaEditor, ::testing::ValuesIn(SchermiDiProva()),
                         [](const ::testing::TestParamInfo<DimensioneSchermo>& i) {
                           return std::to_string(i.param.larghezza) + "x" + std::to_string(i.param.altezza);
                         });

}  // namespace
