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

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "eventi_accessibili.h"
#include "fixture_finestra.h"
#include "main/messaggi.h"
#include "main/campi_in_scrittura.h"
#include "main/schede_multiriga.h"
#include "tastiera.h"
#include "model/prompt.h"

namespace {

// A field whose check refuses a text shorter than 3 characters with a box,
// as an address field does; decided, it stores what it accepts, and keeps
// (marked) or drops what it refuses.
class CampoProva : public QLineEdit, public CampoInScrittura {
 public:
  explicit CampoProva(QWidget* genitore) : QLineEdit(genitore), CampoInScrittura(this) {}
  std::string memorizzato = "abc";
  std::vector<std::string> scartati;
  void Decidi(SeRifiutato se) override {
    if (text().toStdString() == memorizzato) return;
    if (text().size() < 3) {
      Prompt().Messaggio("Testo errato");
      scartati.push_back(text().toStdString());
      if (se == SeRifiutato::Tieni)
        SegnaTestoRifiutato(this, text(), QStringLiteral("rifiutato"));
      else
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

  // Every window: what is accepted is kept, the refused text dropped where
  // its page goes, and its box is not shown.
  c->setText(QStringLiteral("x"));
  DecidiCampiInScrittura(nullptr, SeRifiutato::Scarta);
  EXPECT_EQ(b->memorizzato, "uvw");
  EXPECT_EQ(c->scartati, std::vector<std::string>{"x"});
  EXPECT_EQ(c->text(), QStringLiteral("abc"));
  EXPECT_TRUE(prompt->messaggi.empty());
  EXPECT_TRUE(CampiConTestoRifiutato().empty());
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
    void Decidi(SeRifiutato se) override {
      CampoProva::Decidi(se);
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

// A save keeps a refused text in its field, marked: drawn on a red ground,
// its refusal as its tooltip and its description (told to assistive
// technology as a change). The save question names the field and its
// window; Cancel takes the keyboard back to the field, on its page, in its
// window made active; once corrected the mark goes and nothing is asked.
TEST_F(CampiInScritturaTest, IlTestoRifiutatoRestaSegnatoELaDomandaLoNomina) {
  Finestra();
  const std::string file = ScriviCentrale(Dati("rifiutati.fc5"), 310, 2, "prova");
  ASSERT_TRUE(finestra->ApriFileCentrale(file));
  finestra->show();
  QWidget altra;
  altra.setWindowTitle(QStringLiteral("Altra"));
  auto* fila = new QHBoxLayout(&altra);
  auto* schede = new SchedeMultiriga(&altra);
  auto* pagina1 = new QWidget;
  auto* pagina2 = new QWidget;
  schede->addTab(pagina1, QStringLiteral("uno"));
  schede->addTab(pagina2, QStringLiteral("due"));
  fila->addWidget(schede);
  auto* campo = new CampoProva(pagina2);
  campo->setAccessibleName(QStringLiteral("indirizzo"));
  campo->setAccessibleDescription(QStringLiteral("descrizione propria"));
  altra.show();
  const QColor sfondo = campo->palette().color(QPalette::Base);
  campo->setText(QStringLiteral("x"));
  schede->setCurrentIndex(0);

  DecidiCampiInScrittura();
  EXPECT_EQ(campo->text(), QStringLiteral("x"));
  EXPECT_EQ(campo->TestoRifiutato(), QStringLiteral("x"));
  EXPECT_NE(campo->palette().color(QPalette::Base), sfondo);
  EXPECT_EQ(campo->accessibleDescription(), QStringLiteral("rifiutato"));
  EXPECT_EQ(campo->toolTip(), QStringLiteral("rifiutato"));
  EXPECT_EQ(DescriviCampiRifiutati(),
            "Campo \"indirizzo\" (finestra \"Altra\"): valore scritto \"x\" non accettato, non viene salvato");

  // Nothing else changed: Yes goes on without it, No goes back to it.
  ASSERT_EQ(G().DatiModificati, 0);
  Attiva(finestra.get());
  prompt->risposte = {Risposta::No};
  EXPECT_FALSE(ChiediSalvataggioModifiche());
  QApplication::processEvents();  // the window system's activation
  ASSERT_EQ(prompt->domande.size(), 1u);
  EXPECT_EQ(prompt->domande[0], DescriviCampiRifiutati() + "\n\n" + std::string(TestoCampiRifiutatiSenzaModifiche));
  EXPECT_EQ(schede->currentIndex(), 1);
  EXPECT_EQ(QApplication::focusWidget(), campo);
  EXPECT_TRUE(altra.isActiveWindow());
  // With a change to save: Cancel goes back, Yes saves the record as stored.
  G().DatiModificati = 1;
  schede->setCurrentIndex(0);
  prompt->domande.clear();
  prompt->risposte = {Risposta::Annulla};
  Attiva(finestra.get());
  EXPECT_FALSE(ChiediSalvataggioModifiche());
  QApplication::processEvents();
  ASSERT_EQ(prompt->domande.size(), 1u);
  EXPECT_EQ(prompt->domande[0], DescriviCampiRifiutati() + "\n\n" + std::string(TestoCampiRifiutatiConModifiche) +
                                    "\n" + std::string(TestoDomandaSalvataggio));
  EXPECT_EQ(schede->currentIndex(), 1);
  EXPECT_EQ(QApplication::focusWidget(), campo);

  // Corrected: the mark goes, the field's own description comes back.
  campo->setText(QStringLiteral("xyz"));
  EXPECT_TRUE(campo->TestoRifiutato().isEmpty());
  EXPECT_EQ(campo->palette().color(QPalette::Base), sfondo);
  EXPECT_EQ(campo->accessibleDescription(), QStringLiteral("descrizione propria"));
  prompt->domande.clear();
  prompt->risposte = {Risposta::Si};
  EXPECT_TRUE(ChiediSalvataggioModifiche());
  EXPECT_EQ(prompt->domande, std::vector<std::string>{std::string(TestoDomandaSalvataggio)});
  EXPECT_EQ(campo->memorizzato, "xyz");
  EXPECT_EQ(G().DatiModificati, 0);
}

// What the user is told now is heard at once, wherever the keyboard is, and
// the keyboard stays there: the window's warning line is a notification
// that appears (anew for each line written in it), and a line of the
// message list meant for the user now is a notification in the window the
// user is in, unless the list has the keyboard and says it as its current
// line.
TEST_F(CampiInScritturaTest, LAvvisoSiSenteSenzaSpostareLaTastiera) {
  Finestra();
  finestra->show();
  QWidget altra;
  altra.setWindowTitle(QStringLiteral("Altra"));
  auto* fila = new QHBoxLayout(&altra);
  auto* campo = new CampoProva(&altra);
  auto* riga = new RigaAvvisi(&altra);
  fila->addWidget(campo);
  fila->addWidget(riga);
  altra.show();
  Attiva(&altra);
  campo->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), campo);

  // The notifications told, each with what it says then.
  RegistroAccessibile registro;
  const auto notifiche = [&] {
    std::vector<std::string> dette;
    for (const EventoAccessibile& e : registro.DiTipo(QAccessible::ObjectShow)) {
      QAccessibleInterface* i = QAccessible::accessibleInterface(e.id);
      if (i && i->role() == QAccessible::Notification && e.visibile) dette.push_back(e.nome);
    }
    return dette;
  };
  const auto fuochi = [&] {
    std::vector<std::string> nomi;
    for (const EventoAccessibile& e : registro.DiTipo(QAccessible::Focus)) nomi.push_back(e.nome);
    return nomi;
  };
  AvvisaDoveELUtente(campo, "prima riga");
  EXPECT_EQ(notifiche(), std::vector<std::string>{"prima riga"});
  registro.Azzera();
  AvvisaDoveELUtente(campo, "seconda riga");
  EXPECT_EQ(notifiche(), std::vector<std::string>{"prima riga; seconda riga"}) << "written anew, heard anew";
  EXPECT_EQ(finestra->TestoMessaggio(finestra->NumeroMessaggi() - 2), "seconda riga");
  riga->Pulisci();
  registro.Azzera();
  AvvisaDoveELUtente(campo, "terza riga");
  EXPECT_EQ(notifiche(), std::vector<std::string>{"terza riga"});
  EXPECT_TRUE(fuochi().empty());

  // The message list's line for the user now, heard in the window the user is in.
  registro.Azzera();
  SegnalaAllUtente("riga dell'elenco");
  EXPECT_EQ(notifiche(), std::vector<std::string>{"riga dell'elenco"});
  EXPECT_EQ(finestra->TestoMessaggio(finestra->NumeroMessaggi() - 2), "riga dell'elenco");
  EXPECT_TRUE(fuochi().empty());
  EXPECT_EQ(QApplication::focusWidget(), campo) << "the keyboard stays where it was";
  EXPECT_TRUE(altra.isActiveWindow());

  // With the keyboard on the list, its new current line is what is heard.
  auto* elenco = finestra->findChild<QListWidget*>(QStringLiteral("ListBox1"));
  ASSERT_NE(elenco, nullptr);
  Attiva(finestra.get());
  elenco->setFocus();
  QApplication::processEvents();
  registro.Azzera();
  SegnalaAllUtente("riga sentita dall'elenco");
  EXPECT_TRUE(notifiche().empty());
  EXPECT_EQ(fuochi(), std::vector<std::string>{"riga sentita dall'elenco"});
}

}  // namespace
