// The editor frame driven by its control names: sheets and selection state,
// command enabling, selector and grid, the stores of the page toolkit, "Salva",
// the tabs as assistive technology and the keyboard meet them.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QTimer>

#include "editor/core/regole_editor.h"
#include "fixture_editor.h"
#include "main/verifica_schede.h"
#include "protocollo/collegamento.h"
#include "model/campi.h"

namespace {

// A page standing for any table: a word field on the radio number of the
// sensors (or nothing on other tables) and a record of what it was asked.
struct RegistroProva {
  // Each Mostra call is appended as (table, element) in call order, and the tests compare the
  // whole vector. prima and dopo count PrimaDellaMostra and DopoLaMostra calls.
  std::vector<std::pair<int, int>> mostrati;  // (table, element)
  int prima = 0, dopo = 0;
};
// A function-local static, so every PaginaProva instance writes the same record. Assigning {}
// clears it, which SetUp and some tests do to count only calls made after a given step.
RegistroProva& Registro() {
  static RegistroProva r;
  return r;
}

class PaginaProva : public PaginaEditor {
 public:
  explicit PaginaProva(int tabella) : tabella_(tabella) {}
  int Tabella() const override { return tabella_; }
  // The selector and editor pointers are stored for every table before the table check. Other
  // tables return at once, which leaves numeroRF_ null and makes Mostra skip the field for them.
  void Crea(QWidget* contenitore, SpinEdit* selettore, FormProgrammazioneCentrali& editor) override {
    selettore_ = selettore;
    editor_ = &editor;
    if (tabella_ != 1) return;
    auto* pannello = new QWidget(contenitore);
    pannello->setObjectName(QStringLiteral("Panel_autoescl"));
    (new QWidget(pannello))->setObjectName(QStringLiteral("CB_vita_RF"));
    numeroRF_ = new SpinEdit(QStringLiteral("SE_sens_RF_num"), 0, 65535, contenitore);
    // The selected element, not the element the field was last shown with, picks the sensor
    // written. A value below 1 (such as the -1 of single-record sheets) stores nothing. The test
    // CampoConLoStessoValoreAggiornaSoloLaRiga checks what the store does with an equal value and
    // with one above 65535.
    QObject::connect(numeroRF_, &SpinEdit::Cambiato, [this](int64_t v) {
      const int n = editor_->ElementoSelezionato();
      if (n < 1) return;
      ImpostaWordConfig(static_cast<int32_t>(v), G().Configurazione.Sensori[static_cast<std::size_t>(n)].numero_RF);
    });
  }
  // Each call is recorded before anything else, even for tables without a field. The field is
  // loaded under GuardiaAggiornamento, so its Cambiato does not write the value back. The 1..512
  // check keeps the index inside the sensors shown by table 1.
  void Mostra(int n) override {
    Registro().mostrati.emplace_back(tabella_, n);
    GuardiaAggiornamento guardia;
    if (numeroRF_ && n >= 1 && n <= 512) numeroRF_->ImpostaValore(G().Configurazione.Sensori[static_cast<std::size_t>(n)].numero_RF);
  }
  void PrimaDellaMostra() override { ++Registro().prima; }
  void DopoLaMostra() override { ++Registro().dopo; }

 private:
  int tabella_;
  SpinEdit* selettore_ = nullptr;
  SpinEdit* numeroRF_ = nullptr;
  FormProgrammazioneCentrali* editor_ = nullptr;
};

// One instantiation per table number, so each factory is a plain function with no captured state
// and fits FabbricaPagina.
template <int T>
std::unique_ptr<PaginaEditor> CreaProva() {
  return std::make_unique<PaginaProva>(T);
}

// The factory order here is 1, 19, 21, 3. The opening test expects Mostra calls in another order,
// so that order comes from the editor, not from this list.
const std::vector<FabbricaPagina> PagineProva = {&CreaProva<1>, &CreaProva<19>, &CreaProva<21>, &CreaProva<3>};

// Popup entries that CollegaTutto connects and that must start disabled.
const char* const VociPopup[] = {"CopiaSingolo", "CopiaMultiplo", "singolo1", "multiplo1", "singolo2", "multiplo2"};
// Toolbar buttons that CollegaTutto connects. Their texts and initial states are checked in
// SchedePulsantiEPopupAllaCreazione.
const char* const Pulsanti[] = {"B_rx_singolo", "B_rx_tutti", "B_tx_singolo", "B_tx_tutti",
                                "B_Stampa",     "B_EsportaCod", "B_Importa"};

class FormProgrammazione : public EditorTest {
 protected:
  // The record is cleared after the base setup, so each test starts with no calls recorded,
  // whatever ran before.
  void SetUp() override {
    EditorTest::SetUp();
    Registro() = {};
  }
  // Each name gets an empty handler, so clicks do nothing. A name that Collega refuses fails the
  // test, but ASSERT_TRUE returns only from this helper, and the caller goes on.
  void CollegaTutto() {
    for (const char* n : VociPopup) ASSERT_TRUE(editor->Collega(QString::fromLatin1(n), [] {})) << n;
    for (const char* n : Pulsanti) ASSERT_TRUE(editor->Collega(QString::fromLatin1(n), [] {})) << n;
  }
  bool Abilitata(const char* voce) const { return editor->Voce(QString::fromLatin1(voce))->isEnabled(); }
};

// The 20 sheets must match SchedeEditor entry by entry: object name, Tag, tab text and the
// selector (or none).
TEST_F(FormProgrammazione, SchedePulsantiEPopupAllaCreazione) {
  auto& e = Editor();
  SchedeMultiriga* p = e.PageProgrammazione();
  ASSERT_EQ(p->count(), 20);
  for (int i = 0; i < 20; ++i) {
    const SchedaEditor& s = SchedeEditor[static_cast<std::size_t>(i)];
    QWidget* w = p->widget(i);
    EXPECT_EQ(w->objectName().toStdString(), s.nome);
    EXPECT_EQ(w->property("Tag").toInt(), s.tag);
    EXPECT_EQ(p->tabText(i).toStdString(), s.testo);
    SpinEdit* sel = e.Selettore(s.tag);
    // A sheet has a selector exactly when its table entry names one.
    EXPECT_EQ(sel != nullptr, !s.selettore.empty()) << s.nome;
    if (sel) {
      EXPECT_EQ(sel->objectName().toStdString(), s.selettore);
    }
  }
  EXPECT_EQ(p->currentWidget()->objectName(), QStringLiteral("TabSensori"));
  // The access users sheet (tag 18) counts up to 6000, the same count as the users cleared in the
  // last test.
  EXPECT_EQ(e.Selettore(18)->Massimo(), 6000);

  // Features of other windows wait for their handler; "Salva" is the frame's own.
  const std::map<std::string, std::string> testi = {
      {"B_rx_singolo", "richiedi item"}, {"B_rx_tutti", "richiedi tabella"}, {"B_tx_singolo", "invia item"},
      {"B_tx_tutti", "invia tabella"},   {"B_Stampa", "stampa tabella"},     {"B_EsportaCod", "esporta (cod)"},
      {"B_Importa", "importa (cod)"},    {"Btn_salva", "Salva"}};
  for (const auto& [nome, testo] : testi) {
    QPushButton* b = Bottone(nome.c_str());
    ASSERT_NE(b, nullptr) << nome;
    EXPECT_EQ(b->text().remove(QLatin1Char('&')).toStdString(), testo);  // '&' marks the access key
    // Before any handler is connected, Btn_salva is the only enabled button.
    EXPECT_EQ(b->isEnabled(), nome == "Btn_salva") << nome;
    // None of these buttons take focus from the Tab key.
    EXPECT_EQ(b->focusPolicy() & Qt::TabFocus, 0) << nome;
  }
  for (const char* n : VociPopup) EXPECT_FALSE(Abilitata(n)) << n;
  // Copia1 starts disabled and becomes enabled only after CollegaTutto.
  EXPECT_FALSE(Abilitata("Copia1"));
  // Connected: print, export and import become usable, transfers wait for the link.
  CollegaTutto();
  EXPECT_TRUE(Bottone("B_Stampa")->isEnabled());
  EXPECT_TRUE(Bottone("B_Importa")->isEnabled());
  EXPECT_FALSE(Bottone("B_tx_tutti")->isEnabled());
  EXPECT_TRUE(Abilitata("Copia1"));

  // The progress bar group, the save grid and the association controls all start hidden.
  for (const char* n : {"Bevel_barra", "L_TipoOperazione", "L_ProgressoOperazione", "BarraProgresso", "LabelA",
                        "Grid_salva", "L_associa", "B_associa"}) {
    QWidget* w = Trova<QWidget>(n);
    ASSERT_NE(w, nullptr) << n;
    EXPECT_TRUE(w->isHidden()) << n;
  }
  EXPECT_EQ(Trova<QLabel>("LabelA")->text(), QStringLiteral("Numero"));
  EXPECT_EQ(e.windowTitle(), QStringLiteral("Programmazione delle centrali"));
}

TEST_F(FormProgrammazione, AggiornaComandiCasi) {
  auto& e = Editor();
  CollegaTutto();
  // Each case sets five state fields, then lists the expected enabling of the transfer buttons,
  // the fast commands, software update, reset and black box, the siren reset and the progress
  // group.
  struct Caso {
    const char* nome;
    uint8_t attivo;
    uint32_t versione;
    uint8_t abilitazioni, seriale;
    int32_t modo;
    bool trasferimenti, veloci, software, reset, sirene, progresso;
  };
  // For example, "transfer running" (ModoTrasferimento 31) turns the four transfer buttons off but
  // keeps the fast commands. A serial link does the opposite. With abilitazioni 0x0B, unlike 3,
  // fast commands and software update go off while the transfers stay on.
  const Caso casi[] = {
      {"link down", 0, 330, 3, 0, 0, false, false, false, false, false, false},
      {"no firmware", 1, 0, 3, 0, 0, false, false, false, false, false, false},
      {"enables withdrawn", 1, 330, 1, 0, 0, false, false, false, false, true, false},
      {"TCP/IP, enabled, idle", 1, 330, 3, 0, 0, true, true, true, true, true, true},
      {"transfer running", 1, 330, 3, 0, 31, false, true, true, true, true, true},
      {"serial link", 1, 330, 3, 1, 0, true, false, false, true, true, true},
      {"concentrators updating", 1, 330, 0x0B, 0, 0, true, false, false, true, true, true},
  };
  for (const auto& c : casi) {
    auto& g = G();
    g.StatoProtocollo.CollegamentoAttivo = c.attivo;
    g.VersioneFirmware = c.versione;
    g.StatoAbilitazioni = c.abilitazioni;
    g.StatoProtocollo.CollegamentoSeriale = c.seriale;
    g.StatoProtocollo.ModoTrasferimento = c.modo;
    // Start from everything on, so every state below is this call's doing.
    e.AbilitaTrasferimenti();
    finestra->Abilita(QStringLiteral("Aggiornamentosoftware1"), true);
    finestra->Abilita(QStringLiteral("Invioconfigurazioneveloce1"), true);
    e.MostraProgresso();
    e.AggiornaComandi();
    for (const char* b : {"B_rx_singolo", "B_rx_tutti", "B_tx_singolo", "B_tx_tutti"})
      EXPECT_EQ(Bottone(b)->isEnabled(), c.trasferimenti) << c.nome << " " << b;
    EXPECT_EQ(finestra->AbilitazioneRichiesta(QStringLiteral("Invioconfigurazioneveloce1")), c.veloci) << c.nome;
    EXPECT_EQ(finestra->AbilitazioneRichiesta(QStringLiteral("Ricezioneblackboxveloce1")), c.veloci) << c.nome;
    EXPECT_EQ(finestra->AbilitazioneRichiesta(QStringLiteral("Aggiornamentosoftware1")), c.software) << c.nome;
    EXPECT_EQ(finestra->AbilitazioneRichiesta(QStringLiteral("ResetCentrale1")), c.reset) << c.nome;
    EXPECT_EQ(finestra->AbilitazioneRichiesta(QStringLiteral("BlackBox1")), c.reset) << c.nome;
    // The siren reset is checked only where it is expected on; in the other cases its state is
    // left unchecked.
    if (c.sirene) {
      EXPECT_TRUE(finestra->AbilitazioneRichiesta(QStringLiteral("Resetsirene1"))) << c.nome;
    }
    // Without link or enables the three progress groups are hidden.
    EXPECT_EQ(!Trova<QWidget>("BarraProgresso")->isHidden(), c.progresso) << c.nome;
    EXPECT_EQ(!finestra->PanelProgr()->isHidden(), c.progresso) << c.nome;
    // The close timer of the configuration panel is checked only where progress is hidden.
    if (!c.progresso) {
      EXPECT_FALSE(finestra->TimerChiusuraCfg()->isActive()) << c.nome;
    }
  }
}

// MostraProgresso takes the bar maximum from UltimoElemento (256 here), sets the value to 0,
// clears both progress labels and shows the main window's panel. NascondiProgresso hides all three
// groups.
TEST_F(FormProgrammazione, ProgressoMostratoConIlMassimoDelTrasferimento) {
  auto& e = Editor();
  G().StatoProtocollo.UltimoElemento = 256;
  e.L_ProgressoOperazione()->setText(QStringLiteral("Elemento 3 di 256"));
  finestra->L_ProgressoOperazione()->setText(QStringLiteral("vecchio"));
  e.MostraProgresso();
  EXPECT_FALSE(e.BarraProgresso()->isHidden());
  EXPECT_EQ(e.BarraProgresso()->maximum(), 256);
  EXPECT_EQ(e.BarraProgresso()->value(), 0);
  EXPECT_TRUE(e.L_ProgressoOperazione()->text().isEmpty());
  EXPECT_TRUE(finestra->L_ProgressoOperazione()->text().isEmpty());
  EXPECT_FALSE(finestra->PanelProgr()->isHidden());
  e.NascondiProgresso();
  EXPECT_TRUE(e.BarraProgresso()->isHidden());
  EXPECT_TRUE(Trova<QWidget>("Bevel_barra")->isHidden());
  EXPECT_TRUE(finestra->PanelProgr()->isHidden());
}

// Tag 21 is the current table, while the grid works on table 9 with one element. No element is
// selected (-1), and both Copia1 and Incolla1 are withdrawn. The page is still shown at element 1.
TEST_F(FormProgrammazione, SchedaDataOraLavoraSullaTabellaDiSistema) {
  auto& e = Editor(PagineProva);
  CollegaTutto();
  ApriPopolata();
  // On tag 2, Copia1 is still enabled after the populated configuration is opened.
  e.MostraScheda(2);
  EXPECT_TRUE(Abilitata("Copia1"));
  e.Voce(QStringLiteral("Incolla1"))->setEnabled(true);
  e.MostraScheda(21);
  auto& g = G();
  EXPECT_EQ(g.TabellaCorrente, 21);
  EXPECT_EQ(g.TabellaGriglia, 9);
  EXPECT_EQ(g.NumElementiTabella, 1);
  EXPECT_EQ(e.ElementoSelezionato(), -1);
  EXPECT_EQ(e.windowTitle().toStdString(), g.TitoloPrincipale + " - Configurazione parametri di sistema");
  EXPECT_FALSE(Abilitata("Copia1"));
  EXPECT_FALSE(Abilitata("Incolla1"));
  EXPECT_EQ(e.ModelloDati().rowCount(), 1);
  EXPECT_EQ(RigaSelezionata(), 1);
  ASSERT_FALSE(Registro().mostrati.empty());
  EXPECT_EQ(Registro().mostrati.back(), std::make_pair(21, 1));
  EXPECT_FALSE(InRiempimento());

  // The telephone page leaves the popup as it was and counts 7 elements.
  e.Voce(QStringLiteral("Incolla1"))->setEnabled(true);
  // The grid has 6 rows for 7 elements; RecordTuttoFFSuOgniScheda expects the same exception for
  // tag 15.
  e.MostraScheda(15);
  EXPECT_EQ(g.NumElementiTabella, 7);
  EXPECT_TRUE(Abilitata("Incolla1"));
  EXPECT_EQ(e.ModelloDati().rowCount(), 6);
  // Tag 10 selects element 1 and withdraws Copia1.
  e.MostraScheda(10);
  EXPECT_FALSE(Abilitata("Copia1"));
  EXPECT_EQ(e.ElementoSelezionato(), 1);
}

// The editor is moved to sheet 19 and sensor 40 first, so the checks show that opening resets to
// the sensors sheet at element 1.
TEST_F(FormProgrammazione, AperturaMostraISensoriDalPrimo) {
  Editor(PagineProva);
  editor->MostraScheda(19);
  editor->Selettore(1)->ImpostaValore(40);
  // Cleared here so only the calls made by opening are recorded.
  Registro() = {};
  ApriPopolata();
  auto& g = G();
  EXPECT_EQ(editor->PageProgrammazione()->currentWidget()->objectName(), QStringLiteral("TabSensori"));
  EXPECT_EQ(g.TabellaCorrente, 1);
  EXPECT_EQ(g.NumElementiTabella, 512);
  EXPECT_EQ(editor->Selettore(1)->Valore(), 1);
  EXPECT_EQ(editor->ModelloDati().rowCount(), 512);
  EXPECT_EQ(RigaSelezionata(), 1);
  EXPECT_EQ(editor->ElementoSelezionato(), 1);
  // Every page was initialised and shown at element 1, the concentrators twice.
  const std::vector<std::pair<int, int>> attesi = {{1, 1}, {3, 1}, {3, 1}, {21, 1}, {19, 1}, {1, 1}};
  EXPECT_EQ(Registro().mostrati, attesi);
  // PrimaDellaMostra runs once for the whole opening, not once per page; dopo is not checked.
  EXPECT_EQ(Registro().prima, 1);
  EXPECT_FALSE(InRiempimento());
  // The menu item shows the editor.
  finestra->Azione(QStringLiteral("Tabelle1"))->trigger();
  EXPECT_TRUE(editor->isVisible());
}

// Typing 9999 is clamped to the sensor maximum, 512. That moves the grid to row 512 and shows the
// page exactly once.
TEST_F(FormProgrammazione, SelettoreLimitatoEGrigliaCliccata) {
  auto& e = Editor(PagineProva);
  ApriPopolata();
  Registro() = {};
  SpinEdit* s = e.Selettore(1);
  s->Digita(QStringLiteral("9999"));
  EXPECT_EQ(s->text(), QStringLiteral("512"));
  EXPECT_EQ(RigaSelezionata(), 512);
  ASSERT_EQ(Registro().mostrati.size(), 1u);
  EXPECT_EQ(Registro().mostrati.back(), std::make_pair(1, 512));
  // The user clearing the text, or starting a negative number: nothing happens.
  s->Digita(QString());
  s->Digita(QStringLiteral("-"));
  EXPECT_EQ(Registro().mostrati.size(), 1u);
  EXPECT_EQ(RigaSelezionata(), 512);
  // The program setting the selector shows nothing.
  s->ImpostaValore(3);
  EXPECT_EQ(Registro().mostrati.size(), 1u);

  // A click on row 7 of the temporary time programs grid shows program 7.
  e.MostraScheda(19);
  // The click sets selector 19 to 7, shows the page at 7 and selects row 7.
  e.Grid_datiClick(7);
  EXPECT_EQ(e.Selettore(19)->Valore(), 7);
  EXPECT_EQ(Registro().mostrati.back(), std::make_pair(19, 7));
  EXPECT_EQ(RigaSelezionata(), 7);
  // Single-record sheets ignore a click.
  e.MostraScheda(21);
  // Counted before the click, so any Mostra call from it would show as a larger size.
  const auto prima = Registro().mostrati.size();
  e.Grid_datiClick(1);
  EXPECT_EQ(Registro().mostrati.size(), prima);
}

TEST_F(FormProgrammazione, CampoConLoStessoValoreAggiornaSoloLaRiga) {
  auto& e = Editor(PagineProva);
  ApriPopolata();
  auto& g = G();
  auto& sensore = g.Configurazione.Sensori[1];
  sensore.numero_RF = 1234;
  int righe = 0;
  // Model rows are zero-based against elements: sensor 5 is row 4 in the save test. This counts
  // only refreshes of sensor 1's row.
  QObject::connect(&e.ModelloDati(), &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& a, const QModelIndex& b) {
                     if (a.row() == 0 && b.row() == 0) ++righe;
                   });
  sensore.flags = 0x0080;  // a wireless sensor shows its radio number
  const int colonna = 17;
  ASSERT_EQ(e.ModelloDati().Testo(0, colonna), QStringLiteral("Num. RF "));
  // numero_RF was set directly, so the grid cell still shows the old value.
  EXPECT_NE(Cella(1, colonna), "1234");  // the record changed behind the grid
  auto* campo = Trova<SpinEdit>("SE_sens_RF_num");
  ASSERT_NE(campo, nullptr);
  // Typing the value already stored leaves DatiModificati at 0, yet the row is refreshed once and
  // the cell catches up.
  campo->Digita(QStringLiteral("1234"));
  EXPECT_EQ(g.DatiModificati, 0);
  EXPECT_EQ(righe, 1);
  EXPECT_EQ(Cella(1, colonna), "1234");
  // Beyond the word: 65535 stored.
  campo->Digita(QStringLiteral("70000"));
  // 70000 is beyond the word range, so both the store and the field hold 65535. The change is
  // counted, and the row refreshed a second time.
  EXPECT_EQ(static_cast<uint16_t>(sensore.numero_RF), 65535);
  EXPECT_EQ(campo->text(), QStringLiteral("65535"));
  EXPECT_EQ(g.DatiModificati, 1);
  EXPECT_EQ(righe, 2);
  EXPECT_EQ(Cella(1, colonna), "65535");
  // While a page fills, the field stores nothing.
  {
    GuardiaAggiornamento guardia;
    campo->Digita(QStringLiteral("5"));
  }
  EXPECT_EQ(static_cast<uint16_t>(sensore.numero_RF), 65535);
}

TEST_F(FormProgrammazione, SalvaRiscriveEToglieISegni) {
  auto& e = Editor(PagineProva);
  const std::string nome = ApriPopolata();
  auto& g = G();
  g.Configurazione.Sensori[5].numero_RF = 4321;
  g.DatiModificati = 1;
  // Flags are set on sensor 0, sensor 5 and the last user (table 18, 6000), so the save is shown
  // to clear flags outside the current table too.
  g.FlagDifferenze[1][0] = 1;
  g.FlagDifferenze[1][5] = 1;
  g.FlagDifferenze[18][6000] = 1;
  EXPECT_TRUE(e.ModelloDati().Segnato(5));
  EXPECT_TRUE(e.ModelloDati().Segnato(0));
  // Sensor 5 (row 4) is painted red while it is flagged.
  EXPECT_EQ(e.ModelloDati().data(e.ModelloDati().index(4, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
  Bottone("Btn_salva")->click();
  EXPECT_EQ(g.DatiModificati, 0);
  EXPECT_FALSE(e.ModelloDati().Segnato(5));
  EXPECT_FALSE(e.ModelloDati().Segnato(0));
  EXPECT_EQ(g.FlagDifferenze[18][6000], 0);
  // A successful save asks and tells nothing through the prompt service.
  EXPECT_TRUE(prompt->messaggi.empty());
  EXPECT_TRUE(prompt->domande.empty());
  auto letta = std::make_unique<TConfigurazione>();
  // The file is read back to check that the value typed in memory reached the disk.
  ASSERT_TRUE(CaricaConfigurazione(nome, *letta));
  EXPECT_EQ(static_cast<uint16_t>(letta->Sensori[5].numero_RF), 4321);
}

TEST_F(FormProgrammazione, SalvataggioFallitoTieneModificheESegni) {
  auto& e = Editor(PagineProva);
  ApriPopolata();
  auto& g = G();
  // A folder that does not exist, so the write fails.
  g.NomeFileConfigurazione = cartella / "manca/centrale.fc5";
  g.DatiModificati = 1;
  g.FlagDifferenze[1][5] = 1;
  // Messages are counted before the click, so index righe is the first message the click adds.
  const int righe = finestra->NumeroMessaggi();
  Bottone("Btn_salva")->click();
  EXPECT_EQ(g.DatiModificati, 1);
  EXPECT_EQ(g.FlagDifferenze[1][5], 1);
  EXPECT_TRUE(e.ModelloDati().Segnato(5));
  ASSERT_GT(finestra->NumeroMessaggi(), righe);
  // The failure goes to the main window's list in red, not to a prompt. DatiModificati, the flag
  // and the red row all stay.
  EXPECT_EQ(finestra->TestoMessaggio(righe),
            "Impossibile salvare il file di configurazione: " + g.NomeFileConfigurazione);
  EXPECT_EQ(finestra->ColoreMessaggio(righe), ColoreRosso);
  EXPECT_TRUE(prompt->messaggi.empty());
}

TEST_F(FormProgrammazione, AttivazioneImpostaLaSelezione) {
  auto& e = Editor(PagineProva);
  ApriPopolata();
  e.MostraScheda(21);
  auto& g = G();
  // The globals are overwritten as if another editor had been active, so activation must set them
  // again from the sheet shown (21).
  g.TabellaCorrente = 13;  // the PLC editor was active
  g.NumElementiTabella = 1000;
  e.show();
  e.activateWindow();
  QEvent attivazione(QEvent::ActivationChange);
  QApplication::sendEvent(&e, &attivazione);
  EXPECT_EQ(g.TabellaCorrente, 21);
  EXPECT_EQ(g.TabellaGriglia, 9);
  EXPECT_EQ(g.NumElementiTabella, 1);
}

TEST_F(FormProgrammazione, RecordTuttoFFSuOgniScheda) {
  // The registered pages too: each page added is exercised here.
  std::vector<FabbricaPagina> pagine = PagineRegistrate();
  auto& e = Editor(pagine);
  ApriPopolata();
  e.show();
  auto& g = G();
  // Every byte of the configuration is set to 0xFF, and the firmware version is set to the largest
  // uint32, so each page and grid meets out-of-range values.
  std::memset(static_cast<void*>(&g.Configurazione), 0xFF, sizeof(TConfigurazione));
  g.VersioneFirmware = 0xFFFFFFFFu;
  AdattaVersioneFirmware();
  e.AggiornaTuttePagine();
  for (const SchedaEditor& s : SchedeEditor) {
    e.MostraScheda(s.tag);
    EXPECT_EQ(g.TabellaCorrente, s.tag);
    // Each sheet's grid has its element count, except tag 15, which has 6 rows.
    EXPECT_EQ(e.ModelloDati().rowCount(), s.tag == 15 ? 6 : NumElementiScheda(s.tag)) << s.nome;
    if (SpinEdit* sel = e.Selettore(s.tag)) {
      // The selector is typed to its maximum, so the row refresh and the click run with the last
      // element selected.
      sel->Digita(QString::number(sel->Massimo()));
      e.AggiornaRigaGriglia();
      e.Grid_datiClick(1);
    }
    e.AggiornaRigaGrigliaElemento(1);
    // grab paints the grid, which makes the model produce every visible cell from the 0xFF
    // records.
    e.Grid_dati()->grab();  // every visible cell drawn
    // The save grid copy must have the same rows as the data grid on every sheet.
    e.CopiaGrigliaSalva();
    EXPECT_EQ(e.ModelloSalva().rowCount(), e.ModelloDati().rowCount());
  }
  EXPECT_EQ(e.Grid_salva()->property("Tag").toInt(), 1);
}

TEST_F(FormProgrammazione, VersioneFirmwareNascondeSchedeEControlli) {
  auto& e = Editor(PagineProva);
  e.show();
  // A sheet's visibility is read from the tab index of its widget.
  auto visibile = [&](int t) { return e.PageProgrammazione()->isTabVisible(e.PageProgrammazione()->indexOf(e.Scheda(t))); };
  struct Caso {
    uint32_t versione;
    bool temporanei, dataOra, antimalore, autoescl, vita;
  };
  // For example, 105 shows only the temporary programs tab and enables CB_vita_RF; 210 adds
  // date/time and the autoexclusion panel; 323 adds the antimalore tab. At 100 everything is
  // hidden or disabled.
  const Caso casi[] = {
      {100, false, false, false, false, false},
      {105, true, false, false, false, true},
      {210, true, true, false, true, true},
      {323, true, true, true, true, true},
  };
  for (const auto& c : casi) {
    G().VersioneFirmware = c.versione;
    AdattaVersioneFirmware();
    EXPECT_EQ(visibile(19), c.temporanei) << c.versione;
    EXPECT_EQ(visibile(21), c.dataOra) << c.versione;
    EXPECT_EQ(visibile(20), c.antimalore) << c.versione;
    EXPECT_EQ(!Trova<QWidget>("Panel_autoescl")->isHidden(), c.autoescl) << c.versione;
    EXPECT_EQ(Trova<QWidget>("CB_vita_RF")->isEnabled(), c.vita) << c.versione;
  }
}

TEST_F(FormProgrammazione, SchedeAccessibiliECtrlTabDaiCampiEDallaGriglia) {
  auto& e = Editor(PagineRegistrate());
  // Every page turn back from the sensors page lands on the last visible page,
  // the access users, whose grid of 6000 rows is built again each time; the
  // checks here are of the tabs and the keys, none of the users, so the
  // users are left empty (cheap rows) and the other pages populated.
  ApriPopolata(330, 7, [](TConfigurazione& r) {
    for (std::size_t k = 1; k <= 6000; ++k) r.Utenti[k] = TUtente{};
  });
  // Firmware that hides some of the tabs.
  G().VersioneFirmware = 105;
  AdattaVersioneFirmware();
  SchedeMultiriga& schede = *e.PageProgrammazione();
  ASSERT_FALSE(schede.isTabVisible(schede.indexOf(e.Scheda(21))));
  // A fixed size, so the tabs and fields are laid out the same way in every run.
  e.resize(1000, 740);
  Attiva(&e);
  e.MostraScheda(1);
  VerificaSchedeAccessibili(schede);
  // The fields of the sensors page, drop-down lists first (they kept the
  // key), and the overview grid below the pages.
  for (const char* nome : {"E_sensore_classe", "E_sensore_g_test", "E_sensore_descrizione", "E_sensore_nome"}) {
    e.MostraScheda(1);
    ASSERT_NE(Trova<QWidget>(nome), nullptr) << nome;
    VerificaCtrlTab(schede, Trova<QWidget>(nome));
  }
  // Ctrl+Tab is checked from the grid as well as from the fields.
  VerificaCtrlTab(schede, e.Grid_dati());
  // The Tab order is checked on the sensors sheet and on sheet 9.
  for (int tabella : {1, 9}) {
    SCOPED_TRACE(tabella);
    e.MostraScheda(tabella);
    VerificaOrdineTab(schede);
  }
}

}  // namespace
