#include "main/form_main.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoopLocker>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include "main/accessibilita.h"
#include "main/applicazione.h"
#include "main/campi_in_scrittura.h"
#include "main/esporta_descrizioni.h"
#include "main/finestre.h"
#include "main/formato_data_ora.h"
#include "main/impostazioni.h"
#include "main/messaggi.h"
#include "main/testo_record.h"
#include "main/versione_firmware.h"
#include "model/utilita.h"
#include "model/cp1252.h"
#include "model/file_configurazione.h"
#include "model/globali.h"
#include "model/prompt.h"

namespace fs = std::filesystem;

namespace {

QPointer<FormMain>& Istanza() {
  static QPointer<FormMain> finestra;
  return finestra;
}

constexpr const char* ProprietaRichiesta = "brelto_abilitazione_richiesta";
constexpr const char* ProprietaInAttesa = "brelto_in_attesa_di_collegamento";
constexpr int RuoloColore = Qt::UserRole + 1;

constexpr const char* FiltroFc5 = "File configurazione V5 (*.fc5)";
// Older files are converted only with a lower-case extension; both cases are
// listed so the filters also find them where file names are case-sensitive.
constexpr const char* FiltriApertura =
    "File configurazione V5 (*.fc5);;File configurazione V4 (*.FC4 *.fc4);;"
    "File configurazione V3 (*.FC3 *.fc3);;File configurazione V2 (*.FC2 *.fc2)";
constexpr const char* TestoErroreLetturaCentrale = "Errore in lettura file di configurazione centrale: ";
constexpr const char* TestoErroreScritturaCentrale = "Errore in scrittura file di configurazione centrale: ";

// Owner drawing of the message list: the list's background, the text 2
// pixels from the left edge in the line's own colour.
class DisegnoRigaMessaggio : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* pittore, const QStyleOptionViewItem& opzione, const QModelIndex& indice) const override {
    pittore->save();
    pittore->fillRect(opzione.rect, opzione.palette.base());
    pittore->setPen(ColoreQt(indice.data(RuoloColore).toUInt()));
    pittore->setFont(opzione.font);
    QRect area = opzione.rect.adjusted(2, 0, 0, 0);
    pittore->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, indice.data(Qt::DisplayRole).toString());
    pittore->restore();
  }
};

// The message list. Its current line follows the newest message, so that the
// user who goes to the list finds it there; a stock list tells assistive
// technology of every new current line as the focus, and a screen reader
// would leave the window the user works in for the list (the link coming up
// or going down writes a line). Only while the list has the keyboard, and no
// popup has it, is the new line announced as the focus.
using ListaMessaggi = CorrenteSoloColFuoco<QListWidget>;

// The caption with the plant's description, or with the given name when the
// description is empty.
std::string TitoloImpianto(const std::string& descrizioneCp1252, const std::string& altrimenti) {
  const std::string descrizione = Cp1252ToUtf8(descrizioneCp1252);
  return std::string(TitoloBase) + (descrizione.empty() ? " - " + altrimenti : " - Impianto: " + descrizione);
}

QLabel* Etichetta(QWidget* genitore, const char* nome, const QString& testo) {
  auto* l = new QLabel(testo, genitore);
  l->setObjectName(QString::fromLatin1(nome));
  return l;
}

}  // namespace

FormMain* FinestraPrincipale() { return Istanza().data(); }

void DisabilitaMenuCentrale() {
  if (FormMain* f = FinestraPrincipale()) f->DisabilitaMenuCentrale();
}

// ---------------------------------------------------------------------------
// Creation (the window's FormCreate)

FormMain::FormMain(const std::string& cartellaProgramma, QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("FormMain"));
  cartellaProgramma_ = cartellaProgramma.empty() ? QCoreApplication::applicationDirPath().toStdString()
                                                 : cartellaProgramma;
  while (cartellaProgramma_.size() > 1 && cartellaProgramma_.back() == '/') cartellaProgramma_.pop_back();
  if (cartellaProgramma.empty()) {
    // The user's own folders: rebuilding or reinstalling the program loses nothing.
    fileIni_ = FileIniUtente();
    cartellaDati_ = CartellaDatiUtente();
  } else {
    fileIni_ = NomeFileIni(cartellaProgramma_);
    cartellaDati_ = cartellaProgramma_ + "/dati";
  }

  CreaComponenti();
  CreaMenu();
  setWindowTitle(QString::fromStdString(G().TitoloPrincipale));
  // Room for a window frame on the smallest screen (1024 x 768).
  resize(960, 680);

  Istanza() = this;
  ImpostaDestinazioneMessaggi([](const std::string& testo, uint32_t colore) {
    if (FormMain* f = FinestraPrincipale()) f->ScriviMessaggio(testo, colore);
  });
  ImpostaMostraListaMessaggi([] {
    if (FormMain* f = FinestraPrincipale()) f->MostraMessaggi();
  });
  // The save question and every save the user asks for first take what any
  // window's field is being typed with: one rule for every window.
  G().DecidiCampiInScrittura = [] { ::DecidiCampiInScrittura(); };
  // A refused text kept in a field is named by the save question, whose
  // Cancel takes the keyboard back to it.
  G().CampiRifiutati = [] { return DescriviCampiRifiutati(); };
  G().TornaAiCampiRifiutati = [] { TornaAlCampoRifiutato(); };

  CaricaFileRecenti();
  if (ApplicazioneBrelto* app = ApplicazioneBrelto::Istanza()) {
    app->ImpostaGestoreEccezioni([](const std::string& testo) {
      if (FormMain* f = FinestraPrincipale()) f->GestisciEccezione(testo);
    });
  }
}

FormMain::~FormMain() {
  if (Istanza() == this) {
    Istanza() = nullptr;
    ImpostaDestinazioneMessaggi({});
    ImpostaMostraListaMessaggi({});
    G().DecidiCampiInScrittura = nullptr;
    G().CampiRifiutati = nullptr;
    G().TornaAiCampiRifiutati = nullptr;
    if (ApplicazioneBrelto* app = ApplicazioneBrelto::Istanza()) app->ImpostaGestoreEccezioni({});
  }
}

void FormMain::CreaComponenti() {
  auto* centro = new QWidget(this);
  auto* colonna = new QVBoxLayout(centro);

  // Indications of the panel link: two rows of three, so that all of them
  // fit the window's width together.
  auto* riga = new QGridLayout();
  riga->setContentsMargins(0, 0, 0, 0);
  int indicazione = 0;
  lErrL4_ = Etichetta(centro, "L_ErrL4", QString());
  lAggFwConc_ = Etichetta(centro, "L_agg_fw_conc", QStringLiteral("Aggiornamento fw concentratori in corso"));
  lAbilCfg_ = Etichetta(centro, "L_abil_cfg", QStringLiteral("Configurazione abilitata solo da manutentore"));
  lAbilMnt_ = Etichetta(centro, "L_abil_mnt", QStringLiteral("Manutentore DISABILITATO"));
  lLog_ = Etichetta(centro, "L_log", QStringLiteral("Log attivo"));
  lFlashAzz_ = Etichetta(centro, "L_flash_azz", QStringLiteral("Memoria flash seriale non azzerata!"));
  for (QLabel* l : {lErrL4_, lAggFwConc_, lAbilCfg_, lAbilMnt_, lLog_, lFlashAzz_}) {
    ImpostaColoreTesto(l, ColoreRosso);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    riga->addWidget(l, indicazione / 3, indicazione % 3);
    ++indicazione;
    l->hide();
  }
  riga->setColumnStretch(3, 1);
  colonna->addLayout(riga);

  // Progress of a table transfer.
  auto* progr = new QFrame(centro);
  progr->setObjectName(QStringLiteral("PanelProgr"));
  progr->setFrameShape(QFrame::StyledPanel);
  auto* rigaProgr = new QHBoxLayout(progr);
  lTipoOperazione_ = Etichetta(progr, "L_TipoOperazione", QString());
  lTipoOperazione_->setAutoFillBackground(true);
  {
    QPalette p = lTipoOperazione_->palette();
    p.setColor(QPalette::Window, ColoreQt(0x00FF00));
    p.setColor(QPalette::WindowText, ColoreQt(ColoreRosso));
    lTipoOperazione_->setPalette(p);
    QFont f = lTipoOperazione_->font();
    f.setBold(true);
    lTipoOperazione_->setFont(f);
  }
  lProgressoOperazione_ = Etichetta(progr, "L_ProgressoOperazione", QString());
  ImpostaColoreTesto(lProgressoOperazione_, ColoreBlu);
  {
    QFont f = lProgressoOperazione_->font();
    f.setBold(true);
    lProgressoOperazione_->setFont(f);
  }
  rigaProgr->addWidget(lTipoOperazione_);
  rigaProgr->addWidget(lProgressoOperazione_, 1);
  progr->hide();
  panelProgr_ = progr;
  colonna->addWidget(progr);

  // The message list.
  auto* memo = new QFrame(centro);
  memo->setObjectName(QStringLiteral("PanelMemo"));
  memo->setFrameShape(QFrame::StyledPanel);
  auto* colonnaMemo = new QVBoxLayout(memo);
  listBox1_ = new ListaMessaggi(memo);
  listBox1_->setObjectName(QStringLiteral("ListBox1"));
  listBox1_->setAccessibleName(QStringLiteral("elenco messaggi"));
  listBox1_->setItemDelegate(new DisegnoRigaMessaggio(listBox1_));
  listBox1_->setUniformItemSizes(true);
  colonnaMemo->addWidget(listBox1_, 1);
  auto* pulsanti = new QHBoxLayout();
  auto* chiudi = new QPushButton(QStringLiteral("Chiudi"), memo);
  chiudi->setObjectName(QStringLiteral("B_chiudi"));
  auto* cancella = new QPushButton(QStringLiteral("Cancella lista"), memo);
  cancella->setObjectName(QStringLiteral("B_cancella"));
  connect(chiudi, &QPushButton::clicked, this, [this] { B_chiudiClick(); });
  connect(cancella, &QPushButton::clicked, this, [this] { B_cancellaClick(); });
  pulsanti->addStretch(1);
  pulsanti->addWidget(cancella);
  pulsanti->addWidget(chiudi);
  colonnaMemo->addLayout(pulsanti);
  // Tab in reading order: the list, then the buttons left to right.
  QWidget::setTabOrder(listBox1_, cancella);
  QWidget::setTabOrder(cancella, chiudi);
  panelMemo_ = memo;
  // The message list holds the window's only controls; without it the
  // window itself takes the keyboard (as the window opens, as the list
  // hides with the keyboard in it, as the menus used by keys give it back),
  // and a screen reader hears it by its title rather than nothing.
  memo->installEventFilter(this);
  setFocusPolicy(memo->isVisibleTo(this) ? Qt::NoFocus : Qt::StrongFocus);
  colonna->addWidget(memo, 1);
  colonna->addStretch(0);
  setCentralWidget(centro);

  // Two rows of status panels.
  auto* stato = new QWidget(this);
  auto* griglia = new QGridLayout(stato);
  griglia->setContentsMargins(0, 0, 0, 0);
  const char* nomi[6] = {"SB1_P0", "SB1_P1", "SB1_P2", "SB2_P0", "SB2_P1", "SB2_P2"};
  for (int i = 0; i < 6; ++i) {
    sb_[i] = Etichetta(stato, nomi[i], QString());
    sb_[i]->setFrameShape(QFrame::Panel);
    sb_[i]->setFrameShadow(QFrame::Sunken);
    griglia->addWidget(sb_[i], i / 3, i % 3);
  }
  griglia->setColumnStretch(0, 2);
  griglia->setColumnStretch(1, 3);
  griglia->setColumnStretch(2, 3);
  statusBar()->addWidget(stato, 1);

  auto timer = [this](Temporizzatore*& t, const char* nome, int intervallo) {
    t = new Temporizzatore(this);
    t->setObjectName(QString::fromLatin1(nome));
    t->setInterval(intervallo);
  };
  timer(timeOutProtocollo_, "TimeOutProtocollo", 2000);
  timer(timerDelayTx_, "TimerDelayTx", 500);
  // The pause between frames sets the polling rate: a coarse timer would add
  // up to 5% to every pause.
  timerDelayTx_->setTimerType(Qt::PreciseTimer);
  timer(timerChiusuraCfg_, "TimerChiusuraCfg", 15000);
  timer(timerRiconnessione_, "TimerRiconnessione", 1000);
  timer(timerChiusuraSeriale_, "TimerChiusuraSeriale", 250);
  timer(timerSpacchettaBB_, "TimerSpacchettaBB", 200);
}

QAction* FormMain::Voce(QMenu* menu, const char* nome, const char* testo, bool daCollegare) {
  QAction* a = menu->addAction(QString::fromUtf8(testo));
  a->setObjectName(QString::fromLatin1(nome));
  a->setProperty(ProprietaRichiesta, true);
  a->setProperty(ProprietaInAttesa, daCollegare);
  a->setEnabled(!daCollegare);
  return a;
}

QMenu* FormMain::Sottomenu(QMenu* menu, const char* nome, const char* testo) {
  QMenu* m = menu->addMenu(QString::fromUtf8(testo));
  m->setObjectName(QString::fromLatin1(nome));
  m->menuAction()->setObjectName(QString::fromLatin1(nome));
  m->menuAction()->setProperty(ProprietaRichiesta, true);
  return m;
}

void FormMain::CreaMenu() {
  QMenuBar* barra = menuBar();
  barra->setObjectName(QStringLiteral("MainMenu"));
  // No label stands beside the bar: heard by a name of its own when it has the keyboard.
  barra->setAccessibleName(QStringLiteral("menu principale"));
  auto principale = [&](const char* nome, const char* testo) {
    QMenu* m = barra->addMenu(QString::fromUtf8(testo));
    m->setObjectName(QString::fromLatin1(nome));
    m->menuAction()->setObjectName(QString::fromLatin1(nome));
    m->menuAction()->setProperty(ProprietaRichiesta, true);
    return m;
  };
  constexpr bool Mio = false;
  constexpr bool Altrui = true;  // connected by the window that owns the command

  QMenu* file = principale("File1", "&File");
  // Every caption carries its access key (the letter after the '&'), unique
  // within its menu.
  Voce(file, "Nuova1", "&Nuova", Altrui);
  Voce(file, "Apri1", "&Apri", Mio);
  menuRecenti_ = Sottomenu(file, "Apririecenti1", "Apri &recenti");
  Voce(file, "Salvaconnome1", "&Salva con nome", Mio);
  Voce(file, "Copia1", "&Copia", Mio);
  Voce(file, "ModificaDescrizione", "&Modifica Descrizione", Mio);
  file->addSeparator();
  Voce(file, "Importadati1", "&Importa dati", Altrui);
  QMenu* esporta = Sottomenu(file, "Esporta1", "&Esporta");
  Voce(esporta, "dati1", "&Descrizioni per RUK/PANORIX", Mio);

  QMenu* programmazione = principale("Programmazione1", "&Programmazione");
  Voce(programmazione, "Tabelle1", "&Tabella di configurazione", Altrui);
  Voce(programmazione, "PLC1", "&PLC", Altrui);

  QMenu* connessione = principale("Connessione1", "&Connessione");
  QMenu* apri = Sottomenu(connessione, "Apriconnessione1", "&Apri connessione");
  QMenu* tcp = Sottomenu(apri, "TCPIP1", "&TCP/IP");
  QMenu* primaria = Sottomenu(tcp, "TCPIPPrimaria1", "&Primaria");
  Voce(primaria, "Primaria1", "&Diretta", Altrui);
  Voce(primaria, "PrimariaConrouter1", "&Con router", Altrui);
  QMenu* secondaria = Sottomenu(tcp, "TCPIPSecondaria1", "&Secondaria");
  Voce(secondaria, "Secondaria1", "&Diretta", Altrui);
  Voce(secondaria, "SecondariaConrouter2", "&Con router", Altrui);
  Voce(apri, "Seriale1", "&Seriale", Altrui);
  Voce(connessione, "Chiudiconnessione1", "&Chiudi connessione", Altrui);

  QMenu* comandi = principale("Comandi1", "Co&mandi");
  Voce(comandi, "ResetCentrale1", "Reset &Centrale", Altrui);
  Voce(comandi, "Aggiornamentodata1", "&Aggiornamento data", Altrui);
  Voce(comandi, "LetturaVersioneeRevisione1", "&Lettura Versione e Revisione", Altrui);
  Voce(comandi, "Resetimpianto1", "Reset &impianto", Altrui);
  Voce(comandi, "Resetrivelatoridifumo1", "Reset rivelatori di &fumo", Altrui);
  Voce(comandi, "estlineadibackup1", "&Test linea di backup", Altrui);
  Voce(comandi, "RichiestadatiGSM1", "Richiesta dati &GSM", Altrui);
  Voce(comandi, "Invioconfigurazioneveloce1", "In&vio configurazione veloce", Altrui);
  Voce(comandi, "Ricezioneconfigurazioneveloce1", "&Ricezione configurazione veloce", Altrui);
  Voce(comandi, "Confrontoconfigurazioneveloce1", "C&onfronto configurazione veloce", Altrui);
  Voce(comandi, "Ricezioneblackboxveloce1", "Ricezione &black box veloce", Altrui);
  Voce(comandi, "Resetsirene1", "Reset &sirene", Altrui);
  Voce(comandi, "Setsirene1", "S&et sirene", Altrui);

  QMenu* utility = principale("Utility1", "&Utility");
  Voce(utility, "DataScope1", "&DataScope", Altrui);
  Voce(utility, "Allarmi1", "&Allarmi", Altrui);
  Voce(utility, "Stati1", "&Stati", Altrui);
  Voce(utility, "StoricoAllarmi1", "S&torico Allarmi", Altrui);
  Voce(utility, "BlackBox1", "&BlackBox", Altrui);
  QMenu* aggiornamento = Sottomenu(utility, "Aggiornamentosoftware1", "A&ggiornamento software");
  Voce(aggiornamento, "Soloprogramma1", "&Solo programma", Altrui);
  Voce(aggiornamento, "Programmaeconfigurazioni1", "&Programma e configurazioni", Altrui);
  QMenu* console = Sottomenu(utility, "CollegamentoaConsoleKADO1", "&Collegamento a Console KADO");
  QMenu* consoleTcp = Sottomenu(console, "ConsoleTCP1", "&TCP");
  Voce(consoleTcp, "ConsoleDiretta3", "&Diretta", Altrui);
  Voce(consoleTcp, "ConsoleConrouter3", "&Con router", Altrui);
  Voce(console, "Seriale2", "&Seriale", Altrui);

  QMenu* help = principale("Help1", "&Help");
  Voce(help, "N2", "&?", Mio);

  connect(Azione("Apri1"), &QAction::triggered, this, [this] { Apri1Click(); });
  connect(Azione("Salvaconnome1"), &QAction::triggered, this, [this] { Salvaconnome1Click(); });
  connect(Azione("Copia1"), &QAction::triggered, this, [this] { Copia1Click(); });
  connect(Azione("ModificaDescrizione"), &QAction::triggered, this, [this] { ModificaDescrizioneClick(); });
  connect(Azione("dati1"), &QAction::triggered, this, [this] { dati1Click(); });
  connect(Azione("N2"), &QAction::triggered, this, [this] { N2Click(); });
}

// ---------------------------------------------------------------------------
// Menus

QAction* FormMain::Azione(const QString& nome) const { return findChild<QAction*>(nome); }

QMenu* FormMain::Menu(const QString& nome) const { return findChild<QMenu*>(nome); }

QAction* FormMain::Collega(const QString& nome, std::function<void()> gestore) {
  QAction* a = Azione(nome);
  if (!a) {
    // A handler joined to an item that was renamed or never made is a fault
    // of the program, not of the user's data: a debug build stops here, so
    // every test that builds the window doing it fails; a release build
    // logs it and goes on, the item (if any) left disabled.
#ifndef NDEBUG
    qFatal("FormMain::Collega: no menu item \"%s\" to join a handler to", qUtf8Printable(nome));
#else
    qCritical("FormMain::Collega: no menu item \"%s\" to join a handler to", qUtf8Printable(nome));
#endif
    return nullptr;
  }
  connect(a, &QAction::triggered, this, [g = std::move(gestore)] {
    if (g) g();
  });
  a->setProperty(ProprietaInAttesa, false);
  a->setEnabled(a->property(ProprietaRichiesta).toBool());
  return a;
}

void FormMain::Abilita(QAction* a, bool abilitata) {
  if (!a) return;
  a->setProperty(ProprietaRichiesta, abilitata);
  a->setEnabled(abilitata && !a->property(ProprietaInAttesa).toBool());
}

void FormMain::Abilita(const QString& nome, bool abilitata) { Abilita(Azione(nome), abilitata); }

bool FormMain::AbilitazioneRichiesta(const QString& nome) const {
  QAction* a = Azione(nome);
  return a && a->property(ProprietaRichiesta).toBool();
}

// ---------------------------------------------------------------------------
// Start-up

bool FormMain::Avvia() {
  auto& g = G();
  ImpostaFormatoDataOra();

  Abilita("Apriconnessione1", false);
  Abilita("Chiudiconnessione1", false);
  emit AvvioCollegamenti();

  g.TestoVersione.clear();
  SB1_P1()->setText(QStringLiteral("Nessuna connessione selezionata"));

  g.CartellaProgramma = cartellaProgramma_ + "/";
  g.CartellaConfigurazioni = cartellaDati_;
  g.CartellaFirmware = g.CartellaConfigurazioni;
  // The report project (Report_Brelto.rav in the program folder) is found by
  // the editor's reports from CartellaProgramma.

  std::error_code ec;
  if (!fs::is_directory(g.CartellaConfigurazioni, ec)) {
    fs::create_directories(g.CartellaConfigurazioni, ec);
    if (!fs::is_directory(g.CartellaConfigurazioni, ec)) {
      Prompt().Messaggio("Errore in creazione di <" + g.CartellaConfigurazioni + ">");
      return false;
    }
  }

  // The INI file exists from the first start, where the user can find it.
  fs::create_directories(fs::path(fileIni_).parent_path(), ec);
  if (!fs::exists(fileIni_, ec)) std::ofstream(fileIni_, std::ios::app);

  erroriAvvio_ = CaricaImpostazioni(fileIni_);
  for (const auto& e : erroriAvvio_) ::ScriviMessaggio(e, ColoreRosso);
  if (!erroriAvvio_.empty()) ::ScriviMessaggio("", ColoreBlu);

  g.NomeFileConfigurazione.clear();
  DisabilitaMenuCentrale();
  // Session keys and nonces come from the protocol's own random source.
  ApplicazioneBrelto::ImpostaTooltip();
  return true;
}

void FormMain::DisabilitaMenuCentrale() {
  G().RiconnessioneAbilitata = 0;
  G().DatiModificati = 0;
  for (const char* nome : {"Salvaconnome1", "ModificaDescrizione", "Importadati1", "Esporta1", "Programmazione1",
                           "Connessione1", "Comandi1", "Utility1", "Allarmi1", "Stati1", "BlackBox1",
                           "Aggiornamentosoftware1"}) {
    Abilita(nome, false);
  }
}

void FormMain::showEvent(QShowEvent* evento) {
  QMainWindow::showEvent(evento);
  // Shown (again, as only a test does after a close): the program runs.
  if (!evento->spontaneous()) G().ProgrammaInChiusura = false;
  if (mostrata_ || evento->spontaneous()) return;
  mostrata_ = true;
  AdattaFormSchermo(this);
  ImpostaTitolo(TitoloBase);
  for (QWidget* w : {static_cast<QWidget*>(lErrL4_), static_cast<QWidget*>(lLog_), static_cast<QWidget*>(lAggFwConc_),
                     static_cast<QWidget*>(lAbilCfg_), static_cast<QWidget*>(lAbilMnt_), panelMemo_}) {
    w->hide();
  }
  // Settings that could not be used are reported where the user sees them.
  if (!erroriAvvio_.empty()) MostraMessaggi();
}

bool FormMain::eventFilter(QObject* oggetto, QEvent* evento) {
  const QEvent::Type tipo = evento->type();
  // Before the keyboard leaves the list being hidden: the window takes it then.
  if (oggetto == panelMemo_ && (tipo == QEvent::Show || tipo == QEvent::Hide || tipo == QEvent::ShowToParent ||
                                tipo == QEvent::HideToParent))
    setFocusPolicy(panelMemo_->isVisibleTo(this) ? Qt::NoFocus : Qt::StrongFocus);
  return QMainWindow::eventFilter(oggetto, evento);
}

void FormMain::closeEvent(QCloseEvent* evento) {
  if (!ChiediSalvataggioModifiche()) {
    evento->ignore();  // Cancel: every window and link stays as it was
    return;
  }
  ChiudiProgramma();
  evento->accept();
  // The event loop ends, now or once what holds the end is done (outside
  // it, as in tests, this does nothing).
  if (fineTrattenuta_ == 0) QCoreApplication::quit();
}

void FormMain::TrattieniFine() {
  if (fineTrattenuta_++ == 0) cicloTrattenuto_ = std::make_unique<QEventLoopLocker>();
}

void FormMain::RilasciaFine() {
  if (fineTrattenuta_ == 0 || --fineTrattenuta_ > 0) return;
  cicloTrattenuto_.reset();
  if (G().ProgrammaInChiusura) QCoreApplication::quit();
}

void FormMain::ChiudiProgramma() {
  G().ProgrammaInChiusura = true;
  // The links end first, so that no window holds on to one of them.
  emit ChiusuraProgramma();
  // Then every other window closes, through its own close handling: none
  // may stay on screen with no main window to end the program from.
  QList<QPointer<QWidget>> finestre;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this) finestre.append(w);
  for (const QPointer<QWidget>& w : finestre)
    if (w && w->isVisible()) w->close();
  // And nothing of theirs runs on, shown or not (a label's blinking, a lamp's).
  for (const QPointer<QWidget>& w : finestre)
    if (w)
      for (Temporizzatore* t : w->findChildren<Temporizzatore*>()) t->stop();
}

void FormMain::ImpostaTitolo(const std::string& titolo) {
  G().TitoloPrincipale = titolo;
  setWindowTitle(QString::fromStdString(titolo));
}

// ---------------------------------------------------------------------------
// Message list and error handler

void FormMain::ScriviMessaggio(const std::string& testo, uint32_t colore) {
  auto* voce = new QListWidgetItem(QString::fromStdString(testo));
  voce->setData(RuoloColore, QVariant::fromValue<uint>(colore));
  listBox1_->addItem(voce);
  // The empty line that closes a block only spaces the list: it becomes
  // neither the current nor the selected line, so a screen reader is told
  // nothing of it.
  if (!testo.empty()) listBox1_->setCurrentItem(voce);
  listBox1_->scrollToItem(voce);
}

int FormMain::NumeroMessaggi() const { return listBox1_->count(); }

std::string FormMain::TestoMessaggio(int riga) const {
  QListWidgetItem* v = listBox1_->item(riga);
  return v ? v->text().toStdString() : std::string();
}

uint32_t FormMain::ColoreMessaggio(int riga) const {
  QListWidgetItem* v = listBox1_->item(riga);
  return v ? v->data(RuoloColore).toUInt() : 0;
}

void FormMain::MostraMessaggi() { panelMemo_->show(); }

void FormMain::B_chiudiClick() { panelMemo_->hide(); }

void FormMain::B_cancellaClick() { listBox1_->clear(); }

void FormMain::GestisciEccezione(const std::string& testo) {
  const bool erroreSocket =
      testo.find("Socket Error") != std::string::npos || testo.find("Gracefully") != std::string::npos;
  if (erroreSocket && G().RiconnessioneAbilitata) {
    timerRiconnessione_->start();
    return;
  }
  MostraMessaggi();
  ScriviMessaggio(UnaRiga(testo), ColoreRosso);
  ScriviMessaggio("", ColoreBlu);
}

// ---------------------------------------------------------------------------
// Opening a configuration

bool FormMain::ApriFileCentrale(const std::string& nomeFile) {
  auto& g = G();
  const std::string precedente = g.NomeFileConfigurazione;
  // The conversion of an older file replaces the name with the converted file.
  g.NomeFileConfigurazione = nomeFile;
  std::string conservato;
  if (!CaricaConfigurazione(nomeFile, g.Configurazione, {.conservato = &conservato})) {
    // Nothing changes: a later save must not overwrite the unreadable file.
    g.NomeFileConfigurazione = precedente;
    Prompt().Messaggio(TestoErroreLetturaCentrale + nomeFile);
    return false;
  }
  DopoApertura();
  if (!conservato.empty()) {
    // The converted file took the place of an existing one: the user learns
    // where that one is now.
    MostraMessaggi();
    ScriviMessaggio("Il file esistente <" + g.NomeFileConfigurazione + "> è stato conservato come <" + conservato +
                        ">",
                    ColoreBlu);
    ScriviMessaggio("", ColoreBlu);
  }
  return true;
}

void FormMain::DopoApertura() {
  auto& g = G();
  const TConfigurazione& c = g.Configurazione;

  g.VersioneFirmware = c.versione_firmware;
  g.TestoVersione = CalcolaTestoVersione(g.VersioneFirmware, c.revisione_HW);

  const fs::path percorso(g.NomeFileConfigurazione);
  g.NomeImpianto = percorso.stem().string();
  SB1_P0()->setText(QString::fromStdString(percorso.filename().string()));
  SB2_P0()->setText(QString::fromStdString(g.TestoVersione));
  SB2_P1()->setText(QStringLiteral("Compilata: ") + QString::fromStdString(Cp1252ToUtf8(c.data_compilazione.str())));

  // The windows are adapted and filled, most of them hidden (the editor's
  // twenty pages): no screen reader is told of each value put in.
  const SilenzioFinestreNascoste silenzio;
  AdattaVersioneFirmware();
  std::memset(g.FlagDifferenze, 0, sizeof g.FlagDifferenze);
  // Before the windows refresh: their captions name the plant just opened.
  ImpostaTitolo(TitoloImpianto(c.descrizione.str(), g.NomeImpianto));
  emit ConfigurazioneAperta();

  for (const char* nome : {"Salvaconnome1", "ModificaDescrizione", "Importadati1", "Esporta1", "Programmazione1",
                           "Connessione1", "Utility1", "Apriconnessione1"}) {
    Abilita(nome, true);
  }
  const bool conRouter = c.indirizzo_IP_esterno != 0;
  for (const char* nome : {"PrimariaConrouter1", "SecondariaConrouter2", "ConsoleConrouter3"}) Abilita(nome, conRouter);

  g.DatiModificati = 0;
  g.FileStoricoAllarmi = g.NomeImpianto + "_Allarmi" + ".txt";
  g.FileRxCA = g.NomeImpianto + "_rx_CA" + ".csv";
  g.FileRxRF = g.NomeImpianto + "_rx_RF" + ".csv";
  g.FileRxLR = g.NomeImpianto + "_rx_LR" + ".csv";
  g.PrefissoFileLog = g.NomeImpianto + "_log_";
  g.PrefissoFileLogConsole = g.NomeImpianto + "_Console_log_";
}

// ---------------------------------------------------------------------------
// Recent files

void FormMain::CaricaFileRecenti() {
  ::CaricaFileRecenti(fileIni_, recenti_);
  menuRecenti_->clear();
  // A path longer than the screen is shortened in the middle; the whole path
  // is in its tooltip.
  const QScreen* schermo = screen() ? screen() : QGuiApplication::primaryScreen();
  const int larghezza = schermo ? schermo->availableGeometry().width() * 3 / 4 : 900;
  const QFontMetrics metriche(menuRecenti_->font());
  menuRecenti_->setToolTipsVisible(true);
  for (int n = 1; n <= recenti_.NumeroFileRecenti; ++n) {
    const QString completo = QString::fromStdString(recenti_.FileRecenti[n]);
    QString percorso = metriche.elidedText(completo, Qt::ElideMiddle, larghezza);
    percorso.replace(QLatin1Char('&'), QStringLiteral("&&"));  // the path's own '&' shown as it is
    // The first nine are chosen by their number.
    const QString numero = n <= 9 ? QLatin1Char('&') + QString::number(n) : QString::number(n);
    QAction* a = menuRecenti_->addAction(numero + QLatin1Char(' ') + percorso);
    a->setToolTip(completo);
    a->setData(n);
    connect(a, &QAction::triggered, this, [this, n] { ApriFileRecenteClick(n); });
  }
  Abilita(menuRecenti_->menuAction(), recenti_.NumeroFileRecenti > 0);
}

void FormMain::Apri1Click() {
  auto& g = G();
  emit ChiusuraCollegamentiRichiesta();
  if (!ChiediSalvataggioModifiche()) return;
  SB1_P1()->clear();
  const std::string scelto = Prompt().ApriFile("Apertura file di configurazione", g.CartellaConfigurazioni, FiltriApertura);
  if (scelto.empty()) return;
  if (!ApriFileCentrale(scelto)) return;
  SegnaFileRimosso(recenti_, g.NomeFileConfigurazione);
  ::SalvaFileRecenti(fileIni_, recenti_, g.NomeFileConfigurazione);
  CaricaFileRecenti();
  for (QLabel* l : {lErrL4_, lAbilCfg_, lAggFwConc_, lAbilMnt_}) l->hide();
}

void FormMain::ApriFileRecenteClick(int tag) {
  auto& g = G();
  emit ChiusuraCollegamentiRichiesta();
  if (!ChiediSalvataggioModifiche()) return;
  SB1_P1()->clear();
  if (tag < 1 || tag > MaxFileRecenti) return;
  const std::string percorso = recenti_.FileRecenti[static_cast<std::size_t>(tag)];
  if (percorso.empty() || percorso == VoceRimossa) return;
  std::error_code ec;
  if (!fs::exists(percorso, ec)) {
    Prompt().Messaggio("Il file <" + percorso + "> non esiste!");
    return;
  }
  if (!ApriFileCentrale(percorso)) return;
  recenti_.FileRecenti[static_cast<std::size_t>(tag)] = VoceRimossa;
  SegnaFileRimosso(recenti_, g.NomeFileConfigurazione);
  ::SalvaFileRecenti(fileIni_, recenti_, g.NomeFileConfigurazione);
  CaricaFileRecenti();
}

// ---------------------------------------------------------------------------
// Save as, copy, description

bool FormMain::ChiediDescrizione(const std::string& attuale, std::string& nuova) {
  // The record text rule where the user edits: only what the user changed
  // passes it, what the file holds stays as it is; every change is said.
  nuova = attuale;
  return ChiediTestoRecord("Modifica descrizione centrale", "Descrizione della centrale", nuova,
                           decltype(TConfigurazione::descrizione)::capacita);
}

void FormMain::ScriviCopia(const std::string& nomeFile, const TConfigurazione& record) {
  // The copy is another file: the unsaved-changes mark of the open
  // configuration stays as it was.
  const uint8_t modificati = G().DatiModificati;
  const bool ok = SalvaConfigurazione(nomeFile, record);
  G().DatiModificati = modificati;
  Prompt().Messaggio(ok ? std::string("Generazione nuova centrale riuscita!") : TestoErroreScritturaCentrale + nomeFile);
}

// The name chosen in the save dialog of a copy, or empty: a file in a folder
// that does not exist is refused there, before the description is asked.
std::string FormMain::NomeCopia() {
  const std::string nome =
      Prompt().SalvaFile("Duplicazione della centrale", G().CartellaConfigurazioni, FiltroFc5);
  if (nome.empty()) return {};
  std::error_code ec;
  if (!fs::is_directory(fs::path(nome).parent_path(), ec)) {
    Prompt().Messaggio(TestoErroreScritturaCentrale + nome);
    return {};
  }
  return nome;
}

void FormMain::Salvaconnome1Click() {
  auto& g = G();
  const std::string nome = NomeCopia();
  if (nome.empty()) return;
  std::string descrizione;
  if (!ChiediDescrizione(g.Configurazione.descrizione.str(), descrizione)) return;
  // What the fields are being typed with is decided first: the copy gets
  // what they accept, nothing of what they refuse.
  if (g.DecidiCampiInScrittura) g.DecidiCampiInScrittura();
  // Written from a copy, so the open configuration keeps its description.
  auto copia = std::make_unique<TConfigurazione>();
  std::memcpy(static_cast<void*>(copia.get()), &g.Configurazione, sizeof(TConfigurazione));
  copia->descrizione = descrizione;
  ScriviCopia(nome, *copia);
}

void FormMain::Copia1Click() {
  auto& g = G();
  const std::string sorgente =
      Prompt().ApriFile("Selezione della centrale da duplicare", g.CartellaConfigurazioni, FiltroFc5);
  if (sorgente.empty()) return;
  // Loading another file must not touch the open configuration's name or mark.
  const uint8_t modificati = g.DatiModificati;
  const std::string aperto = g.NomeFileConfigurazione;
  // An older file is converted in memory: the copy writes nothing but the file chosen below.
  const bool letto = CaricaConfigurazione(sorgente, g.ConfigurazioneAppoggio, {.scriviConvertito = false});
  g.DatiModificati = modificati;
  g.NomeFileConfigurazione = aperto;
  if (!letto) {
    Prompt().Messaggio(TestoErroreLetturaCentrale + sorgente);
    return;
  }
  const std::string nome = NomeCopia();
  if (nome.empty()) return;
  std::string descrizione;
  if (!ChiediDescrizione(g.ConfigurazioneAppoggio.descrizione.str(), descrizione)) return;
  g.ConfigurazioneAppoggio.descrizione = descrizione;
  ScriviCopia(nome, g.ConfigurazioneAppoggio);
}

void FormMain::ModificaDescrizioneClick() {
  auto& g = G();
  std::string descrizione;
  if (!ChiediDescrizione(g.Configurazione.descrizione.str(), descrizione)) return;
  const std::string precedente = g.Configurazione.descrizione.str();
  const uint8_t modificati = g.DatiModificati;
  g.Configurazione.descrizione = descrizione;
  if (!SalvaConfigurazione(g.NomeFileConfigurazione, g.Configurazione)) {
    // A command that failed leaves everything as it was: the record keeps
    // its description, the mark and the caption stay.
    g.Configurazione.descrizione = precedente;
    g.DatiModificati = modificati;
    Prompt().Messaggio(TestoErroreScritturaCentrale + g.NomeFileConfigurazione);
    return;
  }
  ImpostaTitolo(TitoloImpianto(descrizione, SB1_P0()->text().toStdString()));
}

// ---------------------------------------------------------------------------
// Export and help

void FormMain::dati1Click() { EsportaDescrizioni(G().Configurazione); }

void FormMain::N2Click() {
  const QDateTime data = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
  Prompt().Messaggio("Brelto versione 5.40 del " + QLocale().toString(data, QLocale::ShortFormat).toStdString());
}
