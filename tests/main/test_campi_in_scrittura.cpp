// The one rule for the fields being typed: every such field of every window
// (a plain window, a dialog) joins one list; deciding them asks nothing and
// shows no box (the field's own check runs silenced), reaches only the
// fields inside the window or page asked for, and is what the model's save
// question and saves run once the main window has set it. A field left for
// a save or for another page's tab leaves the deciding to it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "fixture_finestra.h"
#include "main/campi_in_scrittura.h"
#include "main/schede_multiriga.h"
#include "model/prompt.h"

namespace {

// A field whose check refuses a text shorter than 3 characters with a box,
// as an address field does; decided, it keeps or drops what it shows.
class CampoProva : public QLineEdit, public CampoInScrittura {
 public:
  explicit CampoProva(QWidget* genitore) : QLineEdit(genitore), CampoInScrittura(this) {}
  std::string memorizzato = "abc";
  std::vector<std::string> scartati;
  void Decidi() override {
    if (text().toStdString() == memorizzato) return;
    if (text().size() < 3) {
      Prompt().Messaggio("Testo errato");
      scartati.push_back(text().toStdString());
      setText(QString::fromStdString(memorizzato));
      return;
    }
    memorizzato = text().toStdString();
  }
};

using CampiInScritturaTest = FinestraTest;

TEST_F(CampiInScritturaTest, OgniFinestraDecideSenzaChiedereNullaEPerLaParteChiesta) {
  QWidget finestraSemplice;
  auto* a = new CampoProva(&finestraSemplice);
  QDialog dialogo;
  auto* b = new CampoProva(&dialogo);
  auto* c = new CampoProva(&dialogo);

  // Only inside the window asked for.
  a->setText(QStringLiteral("xyz"));
  b->setText(QStringLiteral("uvw"));
  DecidiCampiInScrittura(&finestraSemplice);
  EXPECT_EQ(a->memorizzato, "xyz");
  EXPECT_EQ(b->memorizzato, "abc");

  // Every window: what is accepted is kept, the refused text dropped, and
  // its box is not shown.
  c->setText(QStringLiteral("x"));
  DecidiCampiInScrittura();
  EXPECT_EQ(b->memorizzato, "uvw");
  EXPECT_EQ(c->scartati, std::vector<std::string>{"x"});
  EXPECT_EQ(c->text(), QStringLiteral("abc"));
  EXPECT_TRUE(prompt->messaggi.empty());
  // Outside a decision the box is shown again.
  Prompt().Messaggio("dopo");
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"dopo"});

  // A field that goes leaves the list.
  delete c;
  b->setText(QStringLiteral("rst"));
  DecidiCampiInScrittura();
  EXPECT_EQ(b->memorizzato, "rst");
}

// The main window makes the rule the model's: the save question decides
// every window's field first, so an accepted text typed and not left is a
// change the question is asked for and the save writes.
TEST_F(CampiInScritturaTest, LaDomandaDiSalvataggioDecideICampiDiOgniFinestra) {
  Finestra();
  const std::string file = ScriviCentrale(Dati("campi.fc5"), 310, 2, "prova");
  ASSERT_TRUE(finestra->ApriFileCentrale(file));
  QDialog dialogo;
  auto* campo = new CampoProva(&dialogo);
  campo->setText(QStringLiteral("xyz"));
  // The field stores into the record what it accepts, as a page's field does.
  struct Memorizza : CampoProva {
    using CampoProva::CampoProva;
    void Decidi() override {
      CampoProva::Decidi();
      G().Configurazione.descrizione = memorizzato;
      G().DatiModificati = 1;
    }
  };
  auto* nelRecord = new Memorizza(&dialogo);
  nelRecord->setText(QStringLiteral("Descritta"));
  ASSERT_EQ(G().DatiModificati, 0);
  prompt->risposte = {Risposta::Si};
  ASSERT_TRUE(ChiediSalvataggioModifiche());
  EXPECT_EQ(prompt->domande, std::vector<std::string>{std::string(TestoDomandaSalvataggio)});
  EXPECT_EQ(campo->memorizzato, "xyz");
  auto letto = std::make_unique<TConfigurazione>();
  ASSERT_TRUE(CaricaConfigurazione(file, *letto));
  EXPECT_EQ(letto->descrizione.str(), "Descritta");
}

TEST_F(CampiInScritturaTest, LasciatoAUnSalvataggioOAllaSchedaDiUnAltraPagina) {
  QWidget finestraSemplice;
  auto* fila = new QHBoxLayout(&finestraSemplice);
  auto* schede = new SchedeMultiriga(&finestraSemplice);
  auto* pagina1 = new QWidget;
  auto* pagina2 = new QWidget;
  schede->addTab(pagina1, QStringLiteral("uno"));
  schede->addTab(pagina2, QStringLiteral("due"));
  auto* campo = new QLineEdit(pagina1);
  auto* salva = new QPushButton(QStringLiteral("Salva"), &finestraSemplice);
  auto* altro = new QPushButton(QStringLiteral("Invia"), &finestraSemplice);
  fila->addWidget(schede);
  fila->addWidget(salva);
  fila->addWidget(altro);
  SegnaComandoCheDecide(salva);
  schede->setCurrentIndex(0);
  EXPECT_TRUE(ComandoCheDecide(salva));
  EXPECT_FALSE(ComandoCheDecide(altro));
  EXPECT_TRUE(LasciatoACheDecide(campo, salva));
  EXPECT_FALSE(LasciatoACheDecide(campo, altro));
  EXPECT_TRUE(LasciatoACheDecide(campo, schede->Pulsante(1)));
  EXPECT_FALSE(LasciatoACheDecide(campo, schede->Pulsante(0))) << "its own page's tab";
  // A save of another window is no leaving for it.
  QWidget altraFinestra;
  auto* salvaAltrove = new QPushButton(QStringLiteral("Salva"), &altraFinestra);
  SegnaComandoCheDecide(salvaAltrove);
  EXPECT_FALSE(LasciatoACheDecide(campo, salvaAltrove));
}

}  // namespace
