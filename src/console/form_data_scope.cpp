/*
 * Builds the console's data scope window: a trace of lines, a selector of channel items, a
 * concentrator filter panel and a row of buttons. The rules live in ds_ (a DataScopeConsole), and
 * this window serves as its output: ds_ pushes lines through AggiungiRiga, asks the time through
 * Adesso and reports a failed recording through RegistrazioneInterrotta. The constructor registers
 * the window as the single instance, fills the console's hooks so the console can log into it,
 * reset, show or close it, and hands ds_ to the console's protocol; the destructor takes both
 * back. Incoming lines wait in inAttesa_ and go into the trace in one block per event-loop turn,
 * and only while the window is visible.
 */
#include "console/form_data_scope.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "main/etichette_campi.h"
#include "main/finestre.h"
#include "main/form_main.h"
#include "main/messaggi.h"
#include "protocollo/trasferimenti.h"
#include "main/trasferimenti_qt.h"
#include "model/globali.h"

namespace {

// A function-local QPointer, so the stored pointer turns null by itself when the window is
// destroyed.
QPointer<FormDataScope232>& Istanza() {
  static QPointer<FormDataScope232> finestra;
  return finestra;
}

// A panel whose place stays in the layout while it is hidden (the window has
// a fixed size).
QWidget* Pannello(const char* nome, QWidget* padre) {
  auto* p = Nominato(new QWidget(padre), nome);
  QSizePolicy sp = p->sizePolicy();
  // Hiding the panel then leaves a gap rather than moving its neighbours inside the fixed-size
  // window.
  sp.setRetainSizeWhenHidden(true);
  p->setSizePolicy(sp);
  return p;
}

}  // namespace

// Returns null before the constructor runs and after the window is destroyed, because the QPointer
// clears itself.
FormDataScope232* G_FormDataScope232() { return Istanza().data(); }

// With Qt::Window the widget is a top-level window, but it is still a child of principale and is
// deleted along with it.
FormDataScope232::FormDataScope232(FormMain& principale, FormConsole& console)
    : QWidget(&principale, Qt::Window), principale_(principale), console_(&console), ds_(G(), *this) {
  Istanza() = this;
  setObjectName(QStringLiteral("G_FormDataScope232"));
  setWindowTitle(QString::fromLatin1(TitoloDataScopeConsole));

  logDati_ = CreaLogDati(this);
  // The trace has no label: a name of its own for screen readers.
  logDati_->setAccessibleName(QStringLiteral("Dati trasmessi e ricevuti"));

  // The helper also returns the row layout for the buttons, which is added at the bottom of the
  // window as pulsanti.riga.
  const PulsantiDataScope pulsanti = CreaPulsantiDataScope(this);
  bAzzera_ = pulsanti.azzera;
  bStartStop_ = pulsanti.startStop;
  bLog_ = pulsanti.log;
  cbTempo_ = pulsanti.tempo;

  // Channel selector: 8 items in 4 columns, filled column by column.
  panelCanali_ = Nominato(new QWidget(this), "PanelCanali");
  radioGroup1_ = Nominato(new QGroupBox(panelCanali_), "RadioGroup1");
  voci_ = new QButtonGroup(this);
  auto* griglia = new QGridLayout(radioGroup1_);
  // Item i goes to row i % 2 and column i / 2; for example item 5 lands in row 1, column 2. Its id
  // in the button group is i, which is the value idClicked passes to RadioGroup1Click.
  for (int i = 0; i < static_cast<int>(VociCanali.size()); ++i) {
    auto* r = new QRadioButton(TestoQt(VociCanali[static_cast<std::size_t>(i)]), radioGroup1_);
    r->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
    voci_->addButton(r, i);
    griglia->addWidget(r, i % 2, i / 2);
  }
  // Item 0 is the PC position that MostraSuPC and SelezionaPC return to. This line requires
  // VociCanali to hold at least one item.
  voci_->button(0)->setChecked(true);

  panelTipo_ = Pannello("Panel_tipo", panelCanali_);
  cbSoloDati_ = Nominato(new QCheckBox(QStringLiteral("Solo dati"), panelTipo_), "CB_solo_dati");
  panelConc_ = Pannello("Panel_conc", panelTipo_);
  auto* lConc = Nominato(new QLabel(QStringLiteral("Concentratore"), panelConc_), "L_concentratori");
  cbConcentratori_ = Nominato(new QComboBox(panelConc_), "CB_concentratori");
  cbConcentratori_->addItem(QStringLiteral("Tutti"));
  // "Tutti" takes index 0, so every later index equals its concentrator's number: index 3 is
  // concentrator 3.
  for (int i = 1; i <= NumeroConcentratoriLinea; ++i) cbConcentratori_->addItem(QString::number(i));
  lTipo_ = Nominato(new QLabel(panelConc_), "L_tipo");
  // Stays hidden until MostraFiltro receives a view that asks for the type to be shown.
  lTipo_->hide();
  auto* rigaConc = new QHBoxLayout(panelConc_);
  rigaConc->setContentsMargins(0, 0, 0, 0);
  rigaConc->addWidget(lConc);
  rigaConc->addWidget(cbConcentratori_);
  rigaConc->addWidget(lTipo_);
  // The choice stays beside its label, the spare width after it.
  rigaConc->addStretch(1);
  auto* rigaTipo = new QHBoxLayout(panelTipo_);
  rigaTipo->setContentsMargins(0, 0, 0, 0);
  rigaTipo->addWidget(cbSoloDati_);
  rigaTipo->addWidget(panelConc_);
  // Starts hidden; RadioGroup1Click shows or hides it according to the view that ds_ returns.
  panelTipo_->hide();

  auto* canali = new QHBoxLayout(panelCanali_);
  canali->setContentsMargins(0, 0, 0, 0);
  canali->addWidget(radioGroup1_);
  // The stretch factor of 1 gives the panel the width the radio group does not need.
  canali->addWidget(panelTipo_, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(logDati_, 1);
  layout->addWidget(panelCanali_);
  layout->addLayout(pulsanti.riga);
  // Single fixed border.
  setFixedSize(860, 560);
  // The concentrator filter is heard by its label, not by its chosen item.
  CollegaEtichetteCampi(this);

  // idClicked fires on user clicks but not on setChecked, so MostraSuPC can move the selector
  // without sending a selection.
  connect(voci_, &QButtonGroup::idClicked, this, [this](int voce) { RadioGroup1Click(voce); });
  // currentIndexChanged also fires on a programmatic setCurrentIndex. For that reason the reset
  // hook below calls the handler explicitly, to cover the case where the index was already 0 and
  // no signal is emitted.
  connect(cbConcentratori_, &QComboBox::currentIndexChanged, this, [this](int i) { CB_concentratoriChange(i); });
  // These two checkboxes write straight into the shared console settings and do not go through
  // ds_.
  connect(cbSoloDati_, &QCheckBox::toggled, this, [](bool on) { G().Console.DataScope.SoloDati = on; });
  connect(cbTempo_, &QCheckBox::toggled, this, [](bool on) { G().Console.DataScope.RegistrazioneTempo = on; });
  connect(bAzzera_, &QPushButton::clicked, this, [this] { B_AzzeraClick(); });
  connect(bStartStop_, &QPushButton::clicked, this, [this] { B_StartStopClick(); });
  connect(bLog_, &QPushButton::clicked, this, [this] { B_LogClick(); });

  // The hooks capture this, which is why the destructor empties them before the window disappears.
  auto& ganci = console.ganciDataScope;
  ganci.logTxRx = [this](std::string_view p, std::string_view t) { ds_.LogTxRx(p, t); };
  ganci.reimposta = [this] {
    MostraSuPC();
    cbConcentratori_->setCurrentIndex(0);
    CB_concentratoriChange(0);
  };
  ganci.mostraCanali = [this] { panelCanali_->show(); };
  ganci.suPC = [this] { MostraSuPC(); };
  ganci.chiudi = [this] { close(); };
  // raise and activateWindow bring an already open window to the front as well.
  ganci.mostra = [this] {
    SelezionaPC();
    show();
    raise();
    activateWindow();
  };
  // The protocol keeps a pointer to ds_, and the destructor resets it to nullptr.
  console.Protocollo().ImpostaDataScope(&ds_);
}

FormDataScope232::~FormDataScope232() {
  // console_ is a QPointer; if the console was destroyed first, there is nothing to unhook.
  if (console_) {
    console_->Protocollo().ImpostaDataScope(nullptr);
    console_->ganciDataScope = {};
  }
  // The instance is cleared only if it still points to this window, so another registered window
  // is not forgotten.
  if (Istanza() == this) Istanza() = nullptr;
}

// ---------------------------------------------------------------------------
// Lines

void FormDataScope232::AggiungiRiga(std::string_view riga) {
  // Lines are joined with '\n' into one buffer so that a single appendPlainText adds them all. For
  // example, "a" then "b" become "a\nb", which shows as two lines.
  if (!inAttesa_.isEmpty()) inAttesa_ += QLatin1Char('\n');
  inAttesa_ += QLatin1String(riga.data(), static_cast<qsizetype>(riga.size()));
  // Hidden, the window keeps its lines waiting until it shows: a line put
  // into the trace is told to screen readers as a change of its text, and
  // the console's requests and replies come many times a second.
  if (svuotaInAttesa_ || !isVisible()) return;
  // While this flag is set, a flush is already posted and later lines only extend the buffer, so
  // at most one flush is queued per turn.
  svuotaInAttesa_ = true;
  // The call is queued with this window as its context, so it runs after the events in hand and is
  // dropped if the window is destroyed first.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // The flag is cleared before flushing, so a line that arrives after this point posts a
        // fresh flush.
        svuotaInAttesa_ = false;
        Svuota();
      },
      Qt::QueuedConnection);
}

void FormDataScope232::Svuota() {
  // Returning on an empty buffer avoids appending a blank paragraph.
  if (inAttesa_.isEmpty()) return;
  logDati_->appendPlainText(inAttesa_);
  inAttesa_.clear();
}

void FormDataScope232::SvuotaRighe() {
  // Pending lines are discarded as well, so none reappear in the trace after it is cleared.
  inAttesa_.clear();
  logDati_->clear();
}

std::vector<std::string> FormDataScope232::Righe() {
  // Pending lines are flushed first, so even a hidden window reports every line.
  Svuota();
  std::vector<std::string> righe;
  const QString testo = logDati_->toPlainText();
  // Without this check, splitting an empty text would return one empty line instead of none.
  if (testo.isEmpty()) return righe;
  for (const QString& r : testo.split(QLatin1Char('\n'))) righe.push_back(r.toStdString());
  return righe;
}

MomentoTraccia FormDataScope232::Adesso() {
  const QDateTime ora = QDateTime::currentDateTime();
  const QDate d = ora.date();
  const QTime t = ora.time();
  // The fields come from local time: month runs 1..12 and msec 0..999.
  return {d.day(), d.month(), d.year(), t.hour(), t.minute(), t.second(), t.msec()};
}

// ---------------------------------------------------------------------------
// Channel selector

int FormDataScope232::VoceCanale() const { return voci_->checkedId(); }

void FormDataScope232::AbilitaMenuConsole(bool abilitato) {
  if (console_) console_->AbilitaComandi(abilitato);
}

void FormDataScope232::RadioGroup1Click(int voce) {
  // When the call comes from code, as in SelezionaPC, this first checks the matching button. An id
  // with no button skips the check but still reaches ds_.
  if (voci_->checkedId() != voce && voci_->button(voce)) voci_->button(voce)->setChecked(true);
  const VistaCanale v = ds_.RadioGroup1Click(voce);
  panelTipo_->setVisible(v.pannelloTipo);
  panelConc_->setVisible(v.pannelloConcentratori);
  // The filter label is refreshed only when the concentrator panel is visible.
  if (v.pannelloConcentratori) MostraFiltro(v.filtro);
  if (!console_) return;
  if (v.consoleAbilitata) {
    // The transmit timer restarts only while the protocol is open. The pages are re-enabled either
    // way.
    if (console_->Protocollo().Aperta()) console_->TimerTx()->start();
    console_->Pagine()->setEnabled(true);
  } else {
    console_->Pagine()->setEnabled(false);
  }
  AbilitaMenuConsole(v.consoleAbilitata);
  // The channel selection is sent whether or not the console's commands remain enabled.
  console_->Protocollo().InviaSelezioneCanale();
}

void FormDataScope232::CB_concentratoriChange(int indice) { MostraFiltro(ds_.CB_concentratoriChange(indice)); }

void FormDataScope232::MostraFiltro(const VistaFiltroConcentratore& v) {
  lTipo_->setText(TestoQt(v.tipo));
  lTipo_->setVisible(v.mostraTipo);
}

void FormDataScope232::MostraSuPC() {
  voci_->button(0)->setChecked(true);
  panelTipo_->hide();
}

void FormDataScope232::SelezionaPC() {
  // The selection is skipped when the shared channel setting is '0' and the selector already shows
  // item 0. In every other case item 0 is clicked, which sends the selection.
  if (G().Console.CanaleDataScope == '0' && voci_->checkedId() == 0) return;
  RadioGroup1Click(0);
}

void FormDataScope232::showEvent(QShowEvent* evento) {
  QWidget::showEvent(evento);
  // Show events that come from the window system, such as restoring from minimised, skip
  // repositioning, flushing and reselecting.
  if (evento->spontaneous()) return;
  AdattaFormSchermo(this);
  // The window is centred on its first show only; later shows keep the position the user chose.
  if (!centrata_) {
    centrata_ = true;
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  }
  // Lines held while the window was hidden go into the trace now.
  Svuota();
  SelezionaPC();
}

void FormDataScope232::closeEvent(QCloseEvent* evento) {
  // Closing gives the console link back.
  SelezionaPC();
  QWidget::closeEvent(evento);
}

// ---------------------------------------------------------------------------
// Buttons

void FormDataScope232::B_AzzeraClick() { ds_.B_AzzeraClick(); }

void FormDataScope232::B_StartStopClick() {
  auto& s = G().Console.DataScope;
  // Toggles the display; the button then names the action the next click takes, so "Stop" appears
  // while lines are being displayed.
  s.Visualizzazione = !s.Visualizzazione;
  bStartStop_->setText(s.Visualizzazione ? QStringLiteral("Stop") : QStringLiteral("Start"));
}

void FormDataScope232::B_LogClick() {
  // tagLog_ equal to 1 means a recording is running, so this click stops it. The file name is read
  // before the recording is stopped.
  if (tagLog_ == 1) {
    const std::string file = ds_.FileRegistrazione();
    const bool completato = ds_.ArrestaRegistrazione();
    RegistrazioneFerma();
    // On a failed close, RegistrazioneInterrotta resets the controls a second time and reports the
    // file.
    if (!completato) RegistrazioneInterrotta(file);
    return;
  }
  const auto& g = G();
  // The proposed path is the configurations folder, "/", the log prefix, a timestamp built from
  // local time, then ".txt".
  const std::string proposto =
      g.CartellaConfigurazioni + "/" + g.PrefissoFileLogConsole + TimbroNomeFile(OraLocaleAttuale()) + ".txt";
  const std::string nome =
      AvviaRegistrazioneFinestra(ds_, bLog_, "Salva file Log Console", proposto, "Errore in creazione file di Log: ");
  // An empty name means no recording started, so tagLog_ stays 0 and the console's log label is
  // left untouched.
  if (nome.empty()) return;
  if (console_) {
    console_->L_log()->setText(QString::fromStdString("Log dati su: " + nome));
    console_->L_log()->show();
  }
  tagLog_ = 1;
}

// Shared by the stop path and the interrupted path; it restores the button text and hides the
// console's log label.
void FormDataScope232::RegistrazioneFerma() {
  tagLog_ = 0;
  bLog_->setText(QStringLiteral("Avvia registrazione"));
  if (console_) console_->L_log()->hide();
}

void FormDataScope232::RegistrazioneInterrotta(const std::string& file) {
  RegistrazioneFerma();
  // The main window's message area is shown before the red error and a blank blue line are written
  // into it.
  principale_.MostraMessaggi();
  ScriviMessaggio("Errore in scrittura file di Log: " + file, ColoreRosso);
  ScriviMessaggio("", ColoreBlu);
}
