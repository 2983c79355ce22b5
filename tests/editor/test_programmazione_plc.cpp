// The PLC program editor driven by its control names: the rows and their
// floating editors, the popup, the difference hint, the transfer buttons, a
// damaged record, and the whole program sent to the panel peer by "invia
// tabella" and requested back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolTip>
#include <QWheelEvent>

#include "editor/core/programmazione_plc.h"
#include "editor/form_programmazione_plc.h"
#include "editor/stampa_report.h"
#include "editor/strumenti_editor.h"
#include "editor/trasferimenti_finestra.h"
#include "fixture_editor.h"
#include "main/menu_vista.h"
#include "main/tastiera.h"
#include "pannello_in_linea.h"
#include "prova_strumenti.h"

namespace {

// Numbers in element messages: upper-case hexadecimal, empty for 0.
std::string Esadecimale(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%X", static_cast<unsigned>(v));
  return v == 0 ? std::string() : std::string(b);
}
int Valore(const std::string& s) { return s.empty() ? 0 : std::stoi(s, nullptr, 16); }

class EditorPLCTest : public EditorTest {
 protected:
  void TearDown() override {
    plc.reset();
    EditorTest::TearDown();
  }
  FormProgrammazionePLC& Plc() {
    Editor();
    plc = std::make_unique<FormProgrammazionePLC>(finestra.get());
    return *plc;
  }
  void Mostra() {
    plc->show();
    ASSERT_EQ(G().TabellaCorrente, 13);
  }
  TIstruzionePLC& I(int n) { return G().Configurazione.IstruzioniPLC[static_cast<std::size_t>(n)]; }
  void Metti(int n, int op, int operando) {
    I(n).operazione = static_cast<uint16_t>(op);
    I(n).operando = static_cast<uint16_t>(operando);
  }
  // The instruction as the file holds it: 4 bytes per instruction from offset 68528.
  std::pair<int, int> Byte(int n) const {
    const auto* b = reinterpret_cast<const uint8_t*>(&G().Configurazione) + 68528 + (n - 1) * 4;
    return {b[0] | b[1] << 8, b[2] | b[3] << 8};
  }
  void Seleziona(int r) { plc->GridPLC()->setCurrentIndex(plc->GridPLC()->model()->index(r - 1, 0)); }
  void Popup(const char* voce) { plc->Voce(QString::fromLatin1(voce))->trigger(); }
  std::string Cella(int n, int c) const { return plc->Modello().Testo(n, c).toStdString(); }

  std::unique_ptr<FormProgrammazionePLC> plc;
};

TEST_F(EditorPLCTest, EditoriDellaRigaOpcodeEOperando) {
  Plc();
  Metti(1, 0, 0);
  Metti(2, 1, 300);
  Metti(3, 1, 12);
  Metti(4, 41, 7);  // a NOP with a stray operand from a file
  Mostra();
  ListaScelta* op = plc->SE_operazione();
  SpinEdit* operando = plc->SE_operando();
  EXPECT_EQ(G().ElementoCorrente, 1);
  EXPECT_EQ(op->currentIndex(), 0);
  EXPECT_TRUE(op->isVisible());
  EXPECT_FALSE(operando->isVisible());
  EXPECT_EQ(Byte(1), std::make_pair(0, 0));

  // EOJ -> LD: the operand becomes 1 and the field shows 1..512.
  op->Scegli(1);
  EXPECT_EQ(Byte(1), std::make_pair(1, 1));
  EXPECT_TRUE(operando->isVisible());
  EXPECT_EQ(operando->Massimo(), 512);
  EXPECT_EQ(operando->Valore(), 1);
  EXPECT_EQ(Cella(1, 1), " LD");
  EXPECT_EQ(Cella(1, 2), " 0001    ");
  EXPECT_EQ(G().DatiModificati, 1);

  // LD 300 -> LDR keeps 300, the next typed value is clamped to 1..256.
  Seleziona(2);
  EXPECT_EQ(G().ElementoCorrente, 2);
  op->Scegli(3);
  EXPECT_EQ(Byte(2), std::make_pair(3, 300));
  EXPECT_EQ(operando->Massimo(), 256);
  struct Caso {
    const char* testo;
    int atteso;
  };
  for (const Caso& c : {Caso{"999", 256}, Caso{"0", 1}, Caso{"17", 17}}) {
    operando->Digita(QString::fromLatin1(c.testo));
    EXPECT_EQ(Byte(2), std::make_pair(3, c.atteso)) << c.testo;
  }
  operando->Digita(QString());
  EXPECT_EQ(Byte(2), std::make_pair(3, 17));

  // Typing 40 on an LD stores 40.
  Seleziona(3);
  operando->Digita(QStringLiteral("40"));
  EXPECT_EQ(Byte(3), std::make_pair(1, 40));
  EXPECT_EQ(Cella(3, 2), " 0040    ");

  // Selecting the NOP zeroes its operand and hides the field; LD -> NEG likewise.
  Seleziona(4);
  EXPECT_EQ(Byte(4), std::make_pair(41, 0));
  EXPECT_FALSE(operando->isVisible());
  Seleziona(3);
  op->Scegli(40);
  EXPECT_EQ(Byte(3), std::make_pair(40, 0));
  EXPECT_FALSE(operando->isVisible());
  EXPECT_EQ(Cella(3, 2), "");
}

TEST_F(EditorPLCTest, PopupInserisciCancellaCopiaIncolla) {
  Plc();
  for (int n = 1; n <= RighePLC; ++n) Metti(n, 7, n % 256 + 1);
  Mostra();
  EXPECT_FALSE(plc->Voce(QStringLiteral("IncollaRiga"))->isEnabled());

  Popup("InserisciRiga");  // on row 1: everything down by one
  EXPECT_EQ(Byte(1), std::make_pair(41, 0));
  for (int n = 2; n <= RighePLC; ++n) ASSERT_EQ(Byte(n), std::make_pair(7, (n - 1) % 256 + 1)) << n;
  EXPECT_EQ(Cella(1000, 2), " 0232    ");
  EXPECT_EQ(plc->Modello().rowCount(), 1000);

  Popup("CancellaRiga");  // back as it was, the last row EOJ 0
  for (int n = 1; n < RighePLC; ++n) ASSERT_EQ(Byte(n), std::make_pair(7, n % 256 + 1)) << n;
  EXPECT_EQ(Byte(1000), std::make_pair(0, 0));

  Seleziona(1000);
  Popup("InserisciRiga");
  EXPECT_EQ(Byte(1000), std::make_pair(41, 0));
  EXPECT_EQ(Byte(999), std::make_pair(7, 999 % 256 + 1));

  // Copy row 5 and paste it on row 9.
  Seleziona(5);
  G().DatiModificati = 0;
  Popup("CopiaRiga");
  EXPECT_EQ(G().DatiModificati, 0);
  EXPECT_TRUE(plc->Voce(QStringLiteral("IncollaRiga"))->isEnabled());
  Seleziona(9);
  Popup("IncollaRiga");
  EXPECT_EQ(Byte(9), Byte(5));
  EXPECT_EQ(Cella(9, 2), Cella(5, 2));
  EXPECT_EQ(plc->SE_operando()->Valore(), 6);
  EXPECT_EQ(G().DatiModificati, 1);
}

// The row popup opened by the menu key, Shift+F10 or the platform's keyboard
// request (a screen reader's "show menu") starts on its first command, on
// the current row; closed by Escape or by a command (or after a right
// click), it gives the keyboard back to the grid's current cell, heard by
// its own text as the command left it, not as the whole grid; the keys go on
// from there, each row reached read once, each value after its title.
TEST_F(EditorPLCTest, IlPopupRendeLaTastieraAllaCellaUdita) {
  Plc();
  ApriPopolata();
  for (int n = 1; n <= RighePLC; ++n) Metti(n, 0, 0);
  Metti(1, 1, 7);   // LD 7
  Metti(2, 33, 2);  // SC 2
  G().Configurazione.Uscite[2].descrizione = "Sirena";
  Attiva(plc.get());
  QTableView* griglia = plc->GridPLC();
  ASSERT_EQ(QApplication::focusWidget(), griglia);
  Premi(griglia, Qt::Key_Down);
  Premi(griglia, Qt::Key_Right);
  ASSERT_EQ(griglia->currentIndex(), griglia->model()->index(1, 1));
  RegistroAccessibile registro;
  const auto destro = [&] {
    const QPoint p = griglia->visualRect(griglia->model()->index(4, 3)).center();
    QContextMenuEvent e(QContextMenuEvent::Mouse, p, griglia->viewport()->mapToGlobal(p));
    QApplication::sendEvent(griglia->viewport(), &e);
  };
  // Asked for by the keyboard, not by a key the grid sees: at the grid's corner.
  const auto richiesta = [&] {
    QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(0, 0), griglia->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(griglia, &e);
  };
  struct Caso {
    const char* come;
    std::function<void()> apri;
    bool daTastiera;
    Qt::Key chiudi;
    std::string udito;  // row 2 after
  };
  // The current cell is row 2's operation.
  const Caso casi[] = {
      {"tasto menu, Esc", [] { Premi(nullptr, Qt::Key_Menu); }, true, Qt::Key_Escape, "SC"},
      {"Maiusc+F10, Invio", [] { Premi(nullptr, Qt::Key_F10, Qt::ShiftModifier); }, true, Qt::Key_Return, "NOP"},
      {"richiesta da tastiera, Esc", richiesta, true, Qt::Key_Escape, "NOP"},
      {"clic destro, Esc", destro, false, Qt::Key_Escape, "NOP"},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.come);
    c.apri();
    QMenu* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_EQ(m, plc->PopupPLC());
    if (c.daTastiera) {
      EXPECT_EQ(m->activeAction(), plc->Voce(QStringLiteral("InserisciRiga")));
      // Over the current cell, wherever the request came from.
      const QRect cella = griglia->visualRect(griglia->currentIndex());
      EXPECT_EQ(m->pos(), griglia->viewport()->mapToGlobal(cella.center()));
    }
    EXPECT_EQ(ChiudiMenuEAscolta(registro, griglia, c.chiudi), c.udito);
    EXPECT_EQ(griglia->currentIndex(), griglia->model()->index(1, 1));
  }
  // "Inserisci riga" ran on row 2: SC 2 moved down.
  EXPECT_EQ(Byte(2), std::make_pair(41, 0));
  EXPECT_EQ(Byte(3), std::make_pair(33, 2));
  registro.Azzera();
  Premi(nullptr, Qt::Key_Down);
  EXPECT_EQ(G().ElementoCorrente, 3u);
  ASSERT_FALSE(registro.DiTipo(QAccessible::Focus).empty());
  EXPECT_EQ(registro.DiTipo(QAccessible::Focus).back().nome, "SC");
  const auto riga = RigaLetta(griglia, 2);
  for (const char* parte : {"Operazione: SC", "Operando: 0002", "Descrizione: Sirena"})
    EXPECT_EQ(std::count(riga.begin(), riga.end(), parte), 1) << parte;
}

TEST_F(EditorPLCTest, HintEPulsantiDiTrasferimento) {
  Plc();
  Metti(7, 1, 40);
  G().FlagDifferenze[13][7] = 1;
  Mostra();
  Seleziona(7);
  EXPECT_EQ(plc->GridPLC()->toolTip().toStdString(), "Non disponibile su Rx totale Cgf");
  Seleziona(8);
  EXPECT_TRUE(plc->GridPLC()->toolTip().isEmpty());

  // "richiedi item" on row 7 takes the snapshot and clears the row's mark.
  Seleziona(7);
  plc->B_rx_singoloClick();
  auto& sp = G().StatoProtocollo;
  EXPECT_EQ(sp.CodiceTrasferimento, 43);
  EXPECT_EQ(sp.ElementoTrasferimento, 7);
  EXPECT_EQ(G().FlagDifferenze[13][7], 0);
  EXPECT_EQ(plc->L_TipoOperazione()->text().toStdString(), " RX configurazione istruzioni PLC ");
  EXPECT_TRUE(plc->PanelProgrPLC()->isVisible());
  EXPECT_FALSE(plc->Pulsante(QStringLiteral("B_tx_tutti"))->isEnabled());
  // A pending step: the other buttons do nothing.
  plc->B_tx_tuttiClick();
  EXPECT_EQ(sp.CodiceTrasferimento, 43);

  // The answer changes row 7 and marks it: the hint shows the row as it was.
  sp = {};
  Metti(7, 3, 9);
  plc->MostraRigaPLC(7);
  G().FlagDifferenze[13][7] = 1;
  Seleziona(8);
  Seleziona(7);
  EXPECT_EQ(plc->GridPLC()->toolTip().toStdString(), "7 -  LD -  0040     -  ");

  plc->B_tx_tuttiClick();
  EXPECT_EQ(sp.CodiceTrasferimento, 63);
  EXPECT_EQ(sp.ElementiDaInviare, 1000u);
  EXPECT_EQ(editor->L_TipoOperazione()->text().toStdString(), " TX configurazione istruzioni PLC ");
  EXPECT_EQ(plc->L_TipoOperazione()->text().toStdString(), " TX configurazione istruzioni PLC ");
  EXPECT_TRUE(plc->PanelProgrPLC()->isVisible());
  // The editor hides both progress groups.
  editor->NascondiProgresso();
  EXPECT_FALSE(plc->PanelProgrPLC()->isVisible());
}

TEST_F(EditorPLCTest, RecordGuastoSiApreSenzaErrori) {
  Plc();
  std::memset(&G().Configurazione, 0xFF, sizeof G().Configurazione);
  Mostra();
  for (int r : {1, 2, 500, 1000}) {
    Seleziona(r);
    EXPECT_EQ(G().ElementoCorrente, r);
    EXPECT_FALSE(plc->RigaReport(r).empty());
  }
  EXPECT_EQ(Cella(1000, 0), " 1000    ");
  plc->SE_operazione()->Scegli(5);
  EXPECT_EQ(Byte(1000), std::make_pair(5, 0xFFFF));
  plc->SE_operando()->Digita(QStringLiteral("70000"));
  EXPECT_EQ(Byte(1000), std::make_pair(5, 256));
}

// "stampa" of the PLC editor prints the whole program through the program's
// own wiring: the editor's tools and the PLC editor as start-up makes them.
TEST_F(EditorPLCTest, StampaIlProgrammaIntero) {
  Plc();
  CollegaStrumentiEditor(*editor);
  for (int n = 1; n <= 1000; ++n) Metti(n, n % 2 ? 1 : 40, n % 2 ? n % 512 + 1 : 0);  // LD sensor, NEG
  Metti(12, 5, 3);
  G().Configurazione.TimerPLC[3].descrizione = "Ritardo";
  G().Configurazione.TimerPLC[3].durata = 90;
  G().Configurazione.Sensori[8].descrizione = "Porta";
  Mostra();
  ASSERT_NE(StrumentiEditorCorrenti(), nullptr);
  StrumentiEditorCorrenti()->Stampa().ScegliUscita = [] { return UscitaReport::Pdf; };
  const std::string file = cartella / "plc.pdf";
  prompt->file = {file};
  plc->Pulsante(QStringLiteral("B_stampa"))->click();
  EXPECT_EQ(finestra->NumeroMessaggi(), 0) << finestra->TestoMessaggio(0);
  EXPECT_TRUE(prompt->messaggi.empty());

  const auto righe = RigheElementi(TestoPdf(file));
  ASSERT_EQ(righe.size(), 1000u);
  for (int n = 1; n <= 1000; ++n) {
    EXPECT_EQ(righe[static_cast<std::size_t>(n - 1)][0], std::to_string(n));
  }
  EXPECT_EQ(righe[6], (std::vector<std::string>{"7", "1", "00008", "LD", "0008", "Porta"}));
  EXPECT_EQ(righe[9], (std::vector<std::string>{"10", "40", "00000", "NEG"}));
  EXPECT_EQ(righe[11], (std::vector<std::string>{"12", "5", "00003", "LDT", "0003", "Ritardo", "(0090", "secondi)"}));
}

// The record replaced as a whole behind the window: every row and the row
// editors show it again, the selection stays.
TEST_F(EditorPLCTest, ProgrammaRimostratoQuandoIlRecordCambiaTutto) {
  Plc();
  Metti(3, 1, 10);
  Mostra();
  Seleziona(3);
  Metti(3, 7, 20);
  Metti(900, 1, 5);
  editor->MostraConfigurazioneCambiata();
  EXPECT_EQ(Cella(3, 1), " LDU");
  EXPECT_EQ(Cella(900, 2), " 0005    ");
  EXPECT_EQ(plc->SE_operazione()->currentIndex(), 7);
  EXPECT_EQ(plc->SE_operando()->Valore(), 20);
  EXPECT_EQ(G().ElementoCorrente, 3u);
  EXPECT_EQ(G().TabellaCorrente, 13);
}

// The program sent by "invia tabella" arrives whole at the panel, and a
// request of the whole table brings it back equal.
TEST_F(EditorPLCTest, ProgrammaInviatoERichiestoDallaCentrale) {
  Plc();
  new TrasferimentiEditor(*editor, finestra.get());  // the codec's view, as in the program
  PannelloInLinea::ImpostaRecord();
  G().VersioneFirmware = 310;
  for (int n = 1; n <= RighePLC; ++n) Metti(n, (n * 7) % 42, n % 41 == 0 ? 0 : (n * 13) % 256 + 1);
  TConfigurazione inviato = G().Configurazione;

  std::map<int, std::pair<int, int>> sulPannello;
  ParametriApplicazione pa;
  pa.elementi[43] = RighePLC;
  pa.campi = [&](int, int n) {
    const auto& p = sulPannello[n];
    return Esadecimale(p.first) + "|" + Esadecimale(p.second) + "|";
  };
  PannelloInLinea pannello(pa);
  auto& centrale = pannello.centrale;
  auto& banco = pannello.banco;
  auto& sp = G().StatoProtocollo;
  ASSERT_TRUE(pannello.Connetti());

  Mostra();
  plc->B_tx_tuttiClick();
  ASSERT_EQ(sp.CodiceTrasferimento, 63);
  ASSERT_TRUE(banco.AvanzaFinche([&] { return sp.CodiceTrasferimento == 0 && sp.ModoTrasferimento == 0; }, 600000));
  EXPECT_EQ(centrale.Aperture, 1);
  EXPECT_EQ(centrale.Chiusure, 1);
  // The codec's progress reaches the PLC editor's label and bar as the editor's.
  EXPECT_TRUE(plc->L_ProgressoOperazione()->text().startsWith(QStringLiteral("Elemento ")));
  EXPECT_EQ(plc->L_ProgressoOperazione()->text(), editor->L_ProgressoOperazione()->text());
  EXPECT_EQ(plc->BarraProgresso()->value(), editor->BarraProgresso()->value());
  EXPECT_GT(plc->BarraProgresso()->value(), 1);
  // Each element message: "63" + first instruction (4 hex digits) + pairs.
  ASSERT_FALSE(centrale.ElementiRicevuti.empty());
  int prossimo = 1;
  for (const std::string& e : centrale.ElementiRicevuti) {
    ASSERT_EQ(e.substr(0, 2), "63");
    const int primo = std::stoi(e.substr(2, 4), nullptr, 16);
    ASSERT_EQ(primo, prossimo) << e;
    std::string resto = e.substr(6);
    while (!resto.empty()) {
      const auto a = resto.find('|');
      const auto b = resto.find('|', a + 1);
      ASSERT_NE(b, std::string::npos) << e;
      sulPannello[prossimo++] = {Valore(resto.substr(0, a)), Valore(resto.substr(a + 1, b - a - 1))};
      resto.erase(0, b + 1);
    }
  }
  ASSERT_EQ(prossimo, RighePLC + 1);
  for (int n = 1; n <= RighePLC; ++n) {
    const auto& i = inviato.IstruzioniPLC[static_cast<std::size_t>(n)];
    ASSERT_EQ(sulPannello[n], std::make_pair(int(i.operazione), int(i.operando))) << n;
  }

  // Wipe the program and ask for it back.
  for (int n = 1; n <= RighePLC; ++n) Metti(n, 0, 0);
  plc->B_rx_tuttiClick();
  ASSERT_EQ(sp.CodiceTrasferimento, 43);
  ASSERT_TRUE(banco.AvanzaFinche([&] { return sp.ModoTrasferimento == 0; }, 600000));
  EXPECT_EQ(std::memcmp(&G().Configurazione.IstruzioniPLC, &inviato.IstruzioniPLC, sizeof inviato.IstruzioniPLC), 0);
  EXPECT_EQ(centrale.ErroriSessione(), 0);
}

// The row editors as a screen reader meets them: controls of the window (in
// its accessibility tree, not hidden inside the grid), named by their
// columns and described by the instruction they edit, with the operation as
// value and the operand with its limits; the grid named too.
QAccessibleInterface* Accessibile(QObject* o) { return QAccessible::queryAccessibleInterface(o); }

// Whether `cercato` is reached from `radice` going down the accessibility
// tree (the cells of grids left aside).
bool NellAlbero(QAccessibleInterface* radice, QObject* cercato, int profondita = 0) {
  if (!radice || profondita > 12) return false;
  if (radice->object() == cercato) return true;
  if (radice->role() == QAccessible::Table) return false;
  for (int i = 0; i < radice->childCount(); ++i)
    if (NellAlbero(radice->child(i), cercato, profondita + 1)) return true;
  return false;
}

TEST_F(EditorPLCTest, EditoriDellaRigaPerLoScreenReader) {
  Plc();
  Metti(1, 1, 5);    // LD sensor 5
  Metti(2, 5, 3);    // LDT timer 3
  Metti(3, 41, 0);   // NOP
  Mostra();
  Attiva(plc.get());
  QAccessibleInterface* griglia = Accessibile(plc->GridPLC());
  EXPECT_EQ(griglia->role(), QAccessible::Table);
  EXPECT_EQ(griglia->text(QAccessible::Name).toStdString(), "programma PLC");

  QAccessibleInterface* finestraPLC = Accessibile(plc.get());
  QAccessibleInterface* op = Accessibile(plc->SE_operazione());
  QAccessibleInterface* operando = Accessibile(plc->SE_operando());
  EXPECT_TRUE(NellAlbero(finestraPLC, plc->SE_operazione()));
  EXPECT_TRUE(NellAlbero(finestraPLC, plc->SE_operando()));
  EXPECT_EQ(op->role(), QAccessible::ComboBox);
  EXPECT_EQ(operando->role(), QAccessible::SpinBox);
  EXPECT_EQ(op->text(QAccessible::Name).toStdString(), "Operazione");
  EXPECT_EQ(operando->text(QAccessible::Name).toStdString(), "Operando");
  EXPECT_TRUE(op->state().focusable);
  EXPECT_TRUE(operando->state().focusable);

  struct Caso {
    int riga;
    const char* operazione;
    const char* descrizione;
    bool conOperando;
    qlonglong valore, minimo, massimo;
  };
  const Caso casi[] = {
      {1, "LD", "istruzione 1, sensore", true, 5, 1, 512},
      {2, "LDT", "istruzione 2, timer PLC", true, 3, 1, 256},
      {3, "NOP", "istruzione 3", false, 0, 0, 0},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.riga);
    Seleziona(c.riga);
    EXPECT_EQ(op->text(QAccessible::Value).toStdString(), c.operazione);
    EXPECT_EQ(op->text(QAccessible::Description).toStdString(), "istruzione " + std::to_string(c.riga));
    EXPECT_EQ(operando->text(QAccessible::Description).toStdString(), c.descrizione);
    EXPECT_EQ(operando->state().invisible, !c.conOperando);
    QAccessibleValueInterface* v = operando->valueInterface();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->currentValue().toLongLong(), c.valore);
    EXPECT_EQ(v->minimumValue().toLongLong(), c.minimo);
    EXPECT_EQ(v->maximumValue().toLongLong(), c.massimo);
  }
  // A value the screen reader sets is taken as typed: clamped and stored.
  Seleziona(2);
  operando->valueInterface()->setCurrentValue(9999);
  EXPECT_EQ(Byte(2), std::make_pair(5, 256));
  EXPECT_EQ(Cella(2, 2), " 0256    ");
}

// A press of a button's access key: the button shows pressed, and its click
// follows when the press has been seen (the button's own short timer, run
// here at once rather than waited for).
void PremiTastoDiAccesso(QWidget* finestra, QPushButton* b) {
  const QKeyCombination k = QKeySequence::mnemonic(b->text())[0];
  Premi(finestra->focusWidget() ? finestra->focusWidget() : finestra, k.key(), k.keyboardModifiers());
  for (const auto& t : QAbstractEventDispatcher::instance()->registeredTimers(b)) {
    QTimerEvent scatto(t.timerId);
    QCoreApplication::sendEvent(b, &scatto);
  }
}

// The keys that type `testo`, on `w` (the focused control when null).
void Scrivi(const QString& testo, QWidget* w = nullptr) {
  for (const QChar c : testo) {
    const auto tasto = c.isDigit() ? Qt::Key(Qt::Key_0 + c.digitValue()) : Qt::Key(c.toUpper().unicode());
    Premi(w, tasto, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
  }
}

// The open popup's entry chosen by its underlined letter (the open popup
// takes the keys).
void VoceDelPopup(const char* lettera) {
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr) << lettera;
  Scrivi(QString::fromLatin1(lettera), popup);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << lettera;
}

// Every edit of the program with the keys alone, down to the saved file:
// the arrows choose the instruction, F2 and Tab reach its operation and its
// operand, typing in the grid edits them, Escape comes back to the grid, the
// menu key and Shift+F10 open the row popup, Alt+S saves.
TEST_F(EditorPLCTest, ProgrammaConLaSolaTastieraFinoAlFile) {
  Plc();
  const std::string file = ApriPopolata();
  for (int n = 1; n <= RighePLC; ++n) Metti(n, 0, 0);
  Metti(1, 1, 7);  // LD 7
  Metti(2, 33, 2);  // SC 2
  Metti(5, 5, 3);  // LDT 3
  Attiva(plc.get());
  QTableView* griglia = plc->GridPLC();
  ASSERT_EQ(QApplication::focusWidget(), griglia);
  auto fuoco = [] { return QApplication::focusWidget(); };

  // Row 3 (EOJ): F2 on its operation, Down makes it LD (operand 1), Tab goes
  // on to the operand, 40 typed over it, Escape back to the grid.
  Premi(nullptr, Qt::Key_Down);
  Premi(nullptr, Qt::Key_Down);
  EXPECT_EQ(G().ElementoCorrente, 3u);
  Premi(nullptr, Qt::Key_F2);
  EXPECT_EQ(fuoco(), plc->SE_operazione());
  Premi(nullptr, Qt::Key_Down);
  EXPECT_EQ(Byte(3), std::make_pair(1, 1));
  Premi(nullptr, Qt::Key_Tab);
  EXPECT_EQ(fuoco(), plc->SE_operando());
  Scrivi(QStringLiteral("40"));
  EXPECT_EQ(Byte(3), std::make_pair(1, 40));
  EXPECT_EQ(Cella(3, 2), " 0040    ");
  Premi(nullptr, Qt::Key_Escape);
  EXPECT_EQ(fuoco(), griglia);
  EXPECT_TRUE(plc->isVisible()) << "Escape in a row editor is the editor's, not the window's";

  // Ctrl+Tab and Ctrl+Shift+Tab leave the grid and come back to it.
  Premi(nullptr, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(fuoco(), plc->SE_operazione());
  Premi(nullptr, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(fuoco(), griglia);

  // Copy row 3 by the menu key, paste it on row 4 by Shift+F10.
  Premi(nullptr, Qt::Key_Menu);
  EXPECT_EQ(QApplication::activePopupWidget(), plc->PopupPLC());
  VoceDelPopup("o");
  Premi(nullptr, Qt::Key_Down);
  Premi(nullptr, Qt::Key_F10, Qt::ShiftModifier);
  VoceDelPopup("n");
  EXPECT_EQ(Byte(4), std::make_pair(1, 40));
  EXPECT_EQ(fuoco(), griglia);

  // Row 5 (LDT 3): a digit typed in the grid starts a new operand, Enter
  // goes back; a letter picks the operation it begins: NEG, no operand.
  Premi(nullptr, Qt::Key_Down);
  Scrivi(QStringLiteral("12"));
  EXPECT_EQ(fuoco(), plc->SE_operando());
  EXPECT_EQ(Byte(5), std::make_pair(5, 12));
  Premi(nullptr, Qt::Key_Return);
  EXPECT_EQ(fuoco(), griglia);
  Scrivi(QStringLiteral("N"));
  EXPECT_EQ(fuoco(), plc->SE_operazione());
  EXPECT_EQ(Byte(5), std::make_pair(40, 0));
  EXPECT_FALSE(plc->SE_operando()->isVisible());
  Premi(nullptr, Qt::Key_Escape);

  // Row 2: insert a row before it (NOP), then delete row 1.
  Premi(nullptr, Qt::Key_Up);
  Premi(nullptr, Qt::Key_Up);
  Premi(nullptr, Qt::Key_Up);
  EXPECT_EQ(G().ElementoCorrente, 2u);
  Premi(nullptr, Qt::Key_Menu);
  VoceDelPopup("i");
  Premi(nullptr, Qt::Key_Up);
  Premi(nullptr, Qt::Key_Menu);
  VoceDelPopup("c");
  EXPECT_EQ(G().ElementoCorrente, 1u);

  // Saved by its access key; the selected row stays.
  PremiTastoDiAccesso(plc.get(), plc->Pulsante(QStringLiteral("Btn_salva")));
  EXPECT_EQ(G().DatiModificati, 0);
  EXPECT_EQ(griglia->currentIndex().row(), 0);
  auto letta = std::make_unique<TConfigurazione>();
  ASSERT_TRUE(CaricaConfigurazione(file, *letta));
  const std::pair<int, int> attese[] = {{41, 0}, {33, 2}, {1, 40}, {1, 40}, {40, 0}, {0, 0}};
  for (int n = 1; n <= 6; ++n) {
    const auto& i = letta->IstruzioniPLC[static_cast<std::size_t>(n)];
    EXPECT_EQ(std::make_pair(int(i.operazione), int(i.operando)), attese[n - 1]) << n;
  }
}

// The operation changed on the list (LD to LDR, EOJ to LD, LDR to EOJ): the
// operand is described by the kind the new operation names at once, heard so
// when Tab reaches it, takes a value of that kind, and the program is saved so.
TEST_F(EditorPLCTest, LOperandoSiDescriveConLOperazioneScelta) {
  Plc();
  const std::string file = ApriPopolata();
  for (int n = 1; n <= RighePLC; ++n) Metti(n, 0, 0);
  Metti(4, 1, 300);  // LD sensor 300
  Attiva(plc.get());
  QAccessibleInterface* operando = Accessibile(plc->SE_operando());
  struct Caso {
    int riga, operazione;
    const char* descrizione;
    const char* digitato;
    std::pair<int, int> memorizzato;
  };
  const Caso casi[] = {
      {4, 3, "istruzione 4, registro PLC", "300", {3, 256}},
      {5, 1, "istruzione 5, sensore", "40", {1, 40}},
      {4, 0, "istruzione 4", nullptr, {0, 0}},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.descrizione);
    Seleziona(c.riga);
    plc->SE_operazione()->setFocus(Qt::TabFocusReason);
    plc->SE_operazione()->Scegli(c.operazione);
    EXPECT_EQ(operando->text(QAccessible::Description).toStdString(), c.descrizione);
    EXPECT_EQ(operando->state().invisible, c.digitato == nullptr);
    if (c.digitato) {
      Premi(nullptr, Qt::Key_Tab);
      ASSERT_EQ(QApplication::focusWidget(), plc->SE_operando());
      EXPECT_EQ(operando->text(QAccessible::Description).toStdString(), c.descrizione);
      Premi(nullptr, Qt::Key_A, Qt::ControlModifier);
      Scrivi(QString::fromLatin1(c.digitato));
    }
    EXPECT_EQ(Byte(c.riga), c.memorizzato);
  }
  plc->Pulsante(QStringLiteral("Btn_salva"))->click();
  auto letta = std::make_unique<TConfigurazione>();
  ASSERT_TRUE(CaricaConfigurazione(file, *letta));
  EXPECT_EQ(letta->IstruzioniPLC[4].operazione, 0);
  EXPECT_EQ(letta->IstruzioniPLC[5].operazione, 1);
  EXPECT_EQ(letta->IstruzioniPLC[5].operando, 40);
}

// On an instruction without an operand (every row of a new program) the
// operand's cell is the grid's, as are the editors' margins: the mouse
// there reaches the grid (a click selects the cell, the wheel scrolls, the
// row's difference hint shows), and the hint shows over the editors too.
// An instruction with an operand keeps its editor there.
TEST_F(EditorPLCTest, IlMouseSullaCellaCheGliEditoriNonUsanoVaAllaGriglia) {
  Plc();
  ApriPopolata();
  for (int n = 1; n <= RighePLC; ++n) Metti(n, 0, 0);
  Metti(3, 1, 5);  // LD 5
  Attiva(plc.get());
  plc->resize(800, 600);
  QApplication::processEvents();
  QTableView* griglia = plc->GridPLC();
  QWidget* vista = griglia->viewport();
  // What the mouse at a cell's point of row r, column c reaches.
  const auto punto = [&](int r, int c) { return griglia->visualRect(griglia->model()->index(r - 1, c)).center(); };
  const auto sotto = [&](const QPoint& p) { return plc->childAt(vista->mapTo(plc.get(), p)); };
  const auto margine = [&](int r, int c) { return griglia->visualRect(griglia->model()->index(r - 1, c)).topLeft(); };

  G().FlagDifferenze[13][2] = 1;
  Seleziona(2);  // EOJ
  ASSERT_TRUE(plc->SE_operazione()->isVisible());
  EXPECT_EQ(sotto(punto(2, 2)), vista);
  EXPECT_EQ(sotto(margine(2, 1)), vista);
  EXPECT_TRUE(plc->SE_operazione()->isAncestorOf(sotto(punto(2, 1))) || sotto(punto(2, 1)) == plc->SE_operazione());

  // The hint, over the operand's cell and over the operation's editor.
  for (const QPoint& p : {punto(2, 2), punto(2, 1)}) {
    QWidget* w = sotto(p);
    ASSERT_NE(w, nullptr);
    const QPoint locale = w->mapFromGlobal(vista->mapToGlobal(p));
    QHelpEvent aiuto(QEvent::ToolTip, locale, w->mapToGlobal(locale));
    QApplication::sendEvent(w, &aiuto);
    EXPECT_EQ(QToolTip::text().toStdString(), "Non disponibile su Rx totale Cgf");
    QToolTip::hideText();
  }

  // The wheel scrolls the grid, the editors going with the row.
  {
    QWidget* w = sotto(punto(2, 2));
    ASSERT_NE(w, nullptr);
    const QPoint locale = w->mapFromGlobal(vista->mapToGlobal(punto(2, 2)));
    QWheelEvent rotella(locale, w->mapToGlobal(locale), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &rotella);
    EXPECT_GT(griglia->verticalScrollBar()->value(), 0);
    griglia->verticalScrollBar()->setValue(0);
  }

  // A click through the window selects the cell, on the same instruction.
  QTest::mouseClick(plc->windowHandle(), Qt::LeftButton, {}, vista->mapTo(plc.get(), punto(2, 2)));
  QApplication::processEvents();
  EXPECT_EQ(griglia->currentIndex(), griglia->model()->index(1, 2));
  EXPECT_EQ(G().ElementoCorrente, 2u);

  // An instruction with an operand keeps its editor over the cell.
  Seleziona(3);
  QWidget* w = sotto(punto(3, 2));
  EXPECT_TRUE(w == plc->SE_operando() || plc->SE_operando()->isAncestorOf(w));
  // Made EOJ, the cell goes to the grid at once.
  plc->SE_operazione()->Scegli(0);
  EXPECT_EQ(sotto(punto(3, 2)), vista);
}

}  // namespace
