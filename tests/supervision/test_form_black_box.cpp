// The black box window in the program: the menu item, the request cell and
// its limits, a list received through the panel link's dispatcher, the fast
// download's lines, saving (with the overwrite question) and loading back,
// and a damaged file refused without losing the list shown.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "main/app_test.h"
#include "main/collegamento_qt.h"
#include "main/fixture_finestra.h"
#include "protocollo/comandi_centrale.h"
#include "main/prompt_qt.h"
#include "protocollo/trasferimenti.h"
#include "main/trasferimenti_pannello.h"
#include "supervision/destinatari_collegamento.h"
#include "supervision/form_black_box.h"

namespace {

class FinestraBlackBox : public FinestraTest {
 protected:
  // The program's windows as main() builds them, a configuration open.
  void Programma(uint32_t versione = 310) {
    finestra = std::make_unique<FormMain>(cartella.str());
    collegamento = new CollegamentoQt(*finestra);
    new TrasferimentiPannello(*finestra);
    bb = new FormBlackBox(*finestra);
    destinatari = new DestinatariCollegamento(*collegamento, *bb);
    ASSERT_TRUE(finestra->Avvia());
    ASSERT_TRUE(finestra->ApriFileCentrale(ScriviCentrale(Dati("Magazzino.fc5"), versione, 1, "Magazzino")));
  }
  // An application message of the panel, through the link's dispatcher.
  void DallaCentrale(const std::string& messaggio) {
    ASSERT_TRUE(collegamento->Logica().Centrale().RiceviApplicazione(messaggio));
  }
  std::vector<std::string> Mostrate() const {
    std::vector<std::string> v;
    const QString t = bb->LogDati()->toPlainText();
    if (!t.isEmpty())
      for (const QString& r : t.split(QLatin1Char('\n'))) v.push_back(r.toStdString());
    return v;
  }
  // The item is enabled once the panel link is up with both enables (its own rule).
  void ApriDalMenu() {
    finestra->Abilita("BlackBox1", true);
    finestra->Azione("BlackBox1")->trigger();
  }
  std::string TitoloBB() const { return bb->windowTitle().toStdString(); }

  CollegamentoQt* collegamento = nullptr;
  FormBlackBox* bb = nullptr;
  DestinatariCollegamento* destinatari = nullptr;
};

const std::string Inizio("\x08\x04\x04\x01", 4);
const std::string Riga("\x08\x04\x04\x00", 4);
const std::string Fine("\x08\x04\x04\x02", 4);

TEST_F(FinestraBlackBox, RichiestaConNumeroNeiLimiti) {
  struct Caso {
    uint32_t versione;
    int digitato, atteso;
  };
  for (const Caso& c : std::vector<Caso>{{200, 2000, 1500}, {220, 2000, 2000}, {220, 3500, 3000}}) {
    Programma(c.versione);
    G().StatoProtocollo.CollegamentoAttivo = 1;
    ApriDalMenu();
    ASSERT_TRUE(bb->isVisible());
    EXPECT_EQ(TitoloBB(), Titolo() + " - Lista Storica degli Eventi");
    EXPECT_TRUE(bb->B_Richiesta()->isEnabled());
    EXPECT_FALSE(bb->B_salva()->isEnabled());
    bb->E_Numero()->clear();
    bb->E_Numero()->setValue(c.digitato);
    EXPECT_EQ(bb->E_Numero()->value(), c.atteso) << "versione " << c.versione;

    bb->B_Richiesta()->click();
    EXPECT_EQ(G().StatoProtocollo.ComandoPendente, comando::BlackBox);
    EXPECT_EQ(G().StatoProtocollo.NumeroEventiBlackBox, static_cast<uint32_t>(c.atteso));
    // Another command pending: the button does nothing.
    G().StatoProtocollo.ComandoPendente = comando::Versione;
    bb->E_Numero()->setValue(7);
    bb->B_Richiesta()->click();
    EXPECT_EQ(G().StatoProtocollo.ComandoPendente, comando::Versione);
    EXPECT_EQ(G().StatoProtocollo.NumeroEventiBlackBox, static_cast<uint32_t>(c.atteso));
    finestra.reset();
    NuoviGlobali();
  }
  // Without the link the request cannot be made.
  Programma();
  ApriDalMenu();
  EXPECT_FALSE(bb->B_Richiesta()->isEnabled());
}

TEST_F(FinestraBlackBox, ListaRicevutaSalvataERiletta) {
  Programma();
  ApriDalMenu();
  DallaCentrale(Inizio);
  EXPECT_EQ(TitoloBB(), "Lista Storica degli Eventi - Dati ricevuti da centrale");
  EXPECT_TRUE(bb->L_numero()->isVisible());
  EXPECT_FALSE(bb->B_Richiesta()->isEnabled() || bb->B_salva()->isEnabled() || bb->B_leggi()->isEnabled());
  DallaCentrale(Riga + "0002 04/12/2026 10:01 Apertura varco \xE8");
  EXPECT_EQ(Testo(bb->L_numero()), "Ricezione evento 0002");
  DallaCentrale(Riga + "0001 04/12/2026 10:00 Allarme");
  DallaCentrale(Fine);
  const std::vector<std::string> lista = {"0002 04/12/2026 10:01 Apertura varco \xE8", "0001 04/12/2026 10:00 Allarme",
                                          "Fine lista"};
  EXPECT_EQ(bb->Righe(), lista);
  EXPECT_EQ(Mostrate(), (std::vector<std::string>{"0002 04/12/2026 10:01 Apertura varco \xC3\xA8",
                                                  "0001 04/12/2026 10:00 Allarme", "Fine lista"}));
  EXPECT_FALSE(bb->L_numero()->isVisible());
  EXPECT_TRUE(bb->B_Richiesta()->isEnabled() && bb->B_salva()->isEnabled() && bb->B_leggi()->isEnabled());

  // Saved: CR LF lines of the panel's characters, the owner's only.
  const std::string file = Dati("Magazzino_BB_prova.txt");
  prompt->file = {file};
  bb->B_salva()->click();
  const std::string salvato = "0002 04/12/2026 10:01 Apertura varco \xE8\r\n0001 04/12/2026 10:00 Allarme\r\nFine lista\r\n";
  EXPECT_EQ(LeggiFile(file), salvato);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(prompt->domande.size() == 1 && prompt->messaggi.empty());

  // The same name again: asked once, by the program (the dialog is told not
  // to ask), and No leaves the file as it is.
  ScriviFile(file, "altro");
  prompt->file = {file};
  prompt->risposte = {Risposta::No};
  prompt->domande.clear();
  bb->B_salva()->click();
  EXPECT_EQ(prompt->domande, (std::vector<std::string>{"Salvataggio black box",
                                                       "Il nome del file è duplicato!. Confermi la sovrascrittura?"}));
  EXPECT_EQ(prompt->sovrascritture.back(), Sovrascrittura::ChiedeIlChiamante);
  EXPECT_EQ(LeggiFile(file), "altro");
  prompt->file = {file};
  prompt->risposte = {Risposta::Si};
  bb->B_salva()->click();
  EXPECT_EQ(LeggiFile(file), salvato);

  // Loaded back into an emptied window.
  ApriDalMenu();
  EXPECT_TRUE(bb->Righe().empty());
  G().StatoProtocollo.CollegamentoAttivo = 0;
  bb->B_Richiesta()->setEnabled(true);
  prompt->file = {file};
  bb->B_leggi()->click();
  EXPECT_EQ(bb->Righe(), lista);
  EXPECT_EQ(Mostrate().size(), 3u);
  EXPECT_EQ(TitoloBB(), "Lista Storica degli Eventi - Dati da file storico: Magazzino_BB_prova.txt");
  EXPECT_TRUE(bb->B_Richiesta()->isEnabled());  // as it was
  EXPECT_TRUE(bb->B_leggi()->isEnabled());
  EXPECT_FALSE(bb->B_salva()->isEnabled());

  // An empty file empties the list.
  const std::string vuoto = Dati("vuoto.txt");
  ScriviFile(vuoto, "");
  prompt->file = {vuoto};
  bb->B_leggi()->click();
  EXPECT_TRUE(bb->Righe().empty());
  EXPECT_TRUE(Mostrate().empty());
}

// The program's own dialogs, answered as they open: the save dialog chooses
// `file`, every message box is counted and answered Yes.
class RispostaDialoghi {
 public:
  explicit RispostaDialoghi(const std::string& file) : file_(QString::fromStdString(file)) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Rispondi(); });
    timer_.start();
  }
  int domande = 0;

 private:
  void Rispondi() {
    QWidget* w = QApplication::activeModalWidget();
    if (auto* m = qobject_cast<QMessageBox*>(w)) {
      ++domande;
      m->button(QMessageBox::Yes)->click();
    } else if (auto* d = qobject_cast<QFileDialog*>(w); d && !d->property("scelto").toBool()) {
      d->setProperty("scelto", true);
      d->selectFile(file_);
      // Queued: a question the dialog asks then opens outside this answer.
      QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
    }
  }
  QString file_;
  QTimer timer_;
};

// With the real dialogs, saving over an existing file asks one question.
TEST_F(FinestraBlackBox, SalvaSuUnFileEsistenteChiedeUnaVolta) {
  Programma();
  ApriDalMenu();
  DallaCentrale(Inizio);
  DallaCentrale(Riga + "0001 04/12/2026 10:00 Allarme");
  DallaCentrale(Fine);
  const std::string file = Dati("Magazzino_BB_esiste.txt");
  ScriviFile(file, "altro");
  ImpostaPrompt(std::make_shared<ServizioPromptQt>());
  RispostaDialoghi risposte(file);
  bb->B_salva()->click();
  EXPECT_EQ(risposte.domande, 1);
  EXPECT_EQ(LeggiFile(file), "0001 04/12/2026 10:00 Allarme\r\nFine lista\r\n");
}

TEST_F(FinestraBlackBox, FileGuastoSegnalatoELaListaResta) {
  Programma();
  ApriDalMenu();
  DallaCentrale(Inizio);
  DallaCentrale(Riga + "0001 04/12/2026 10:00 Allarme");
  DallaCentrale(Fine);
  const auto prima = bb->Righe();
  const std::string titolo = TitoloBB();

  const std::string guasto = Dati("guasto.txt");
  ScriviFile(guasto, std::string("0001 a\r\n\0\0\0\x01\x02", 13));
  for (const std::string& nome : {guasto, Dati("")}) {
    prompt->file = {nome};
    prompt->messaggi.clear();
    bb->B_leggi()->click();
    EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Errore in lettura file Black Box: " + nome});
    EXPECT_EQ(bb->Righe(), prima);
    EXPECT_EQ(TitoloBB(), titolo);
    EXPECT_TRUE(bb->B_leggi()->isEnabled() && bb->B_salva()->isEnabled());
  }
  // A save that cannot be written is said, not swallowed.
  const std::string impossibile = Dati("manca/lista.txt");
  prompt->file = {impossibile};
  prompt->messaggi.clear();
  bb->B_salva()->click();
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Errore in scrittura file Black Box: " + impossibile});
}

TEST_F(FinestraBlackBox, RigheDelloScaricamentoVeloce) {
  Programma();
  auto& c = G().Celle;
  c.FileBlackBox = Dati("Magazzino_BB_20261204_100000.txt");
  ScriviFile(c.FileBlackBox, "0002 b\r\n\r\n  0001 a\r\n");
  c.MD5Atteso = CalcolaMD5File(c.FileBlackBox);
  VerificaBlackBox();
  ASSERT_TRUE(bb->isVisible());
  EXPECT_TRUE(bb->P_BB()->isHidden());
  while (SpacchettamentoBlackBoxInCorso()) TimerSpacchettaBBTimer();
  EXPECT_EQ(bb->Righe(), (std::vector<std::string>{"0002 b", "0001 a", "Fine lista"}));
  EXPECT_EQ(Mostrate(), bb->Righe());
  EXPECT_TRUE(bb->L_fileBB()->isVisible());
  EXPECT_EQ(Testo(bb->L_fileBB()), "Dati salvati nella cartella dati nel file: <Magazzino_BB_20261204_100000.txt>");

  // From the menu: the request panel back, the list and the file label gone.
  ApriDalMenu();
  EXPECT_FALSE(bb->P_BB()->isHidden());
  EXPECT_TRUE(bb->L_fileBB()->isHidden());
  EXPECT_TRUE(bb->Righe().empty());
}

// Neither the window nor the link's receivers are reached once gone (the
// sanitizer stops the test if they are): a list arriving after the window
// went goes nowhere, and once the receivers are gone the link has none.
TEST_F(FinestraBlackBox, IDestinatariLascianoFinestraECollegamentoQuandoVanno) {
  Programma();
  ApriDalMenu();
  delete bb;
  DallaCentrale(Inizio);
  DallaCentrale(Riga + "0001 04/12/2026 10:00 Allarme");
  delete destinatari;
  DallaCentrale(Fine);
}

}  // namespace
