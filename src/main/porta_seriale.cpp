/*
 * Holds the program's one serial port, the port dialog and the INI path as function-local statics;
 * the QPointers read as null once their object is destroyed. CercaPorteCOM builds the candidate
 * list and probes each entry by opening and closing it. It fills the dialog's combo with the ports
 * that open, storing each one's 1-based number as item data. OK stores that number in PortaCOM.
 * ConfiguraPortaCOM maps it back to Candidate[n - 1] and ApriPortaCOM opens the port, so search,
 * choice, configure and open must come in that order.
 */
#include "main/porta_seriale.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSettings>
#include <QVBoxLayout>

#include "main/form_main.h"
#include "model/prompt.h"

namespace {

QPointer<QSerialPort>& Porta() {
  static QPointer<QSerialPort> porta;
  return porta;
}

QPointer<FormSelezionePortaSeriale>& Dialogo() {
  static QPointer<FormSelezionePortaSeriale> dialogo;
  return dialogo;
}

std::string& FileIni() {
  static std::string file;
  return file;
}

std::string Numero(uint16_t n) { return std::to_string(n); }

void Avvisa(bool mostraErrori, const std::string& testo) {
  if (mostraErrori) Prompt().Messaggio(testo);
}

}  // namespace

StatoPorteSeriali& PorteSeriali() {
  static StatoPorteSeriali stato;
  return stato;
}

void ImpostaFileIniPorte(const std::string& fileIni) { FileIni() = fileIni; }

// Names and device paths are kept in parallel vectors, so an INI entry is dropped when it equals
// either one; e.g. with ttyUSB0 at /dev/ttyUSB0 listed, an INI entry /dev/ttyUSB0 is skipped.
// Entries are trimmed and empty ones are ignored. Position i holds port number i + 1.
std::vector<std::string> CandidatePorteSeriali() {
  std::vector<std::string> nomi;
  std::vector<std::string> percorsi;  // the device paths already listed
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    nomi.push_back(info.portName().toStdString());
    percorsi.push_back(info.systemLocation().toStdString());
  }
  if (!FileIni().empty()) {
    QSettings ini(QString::fromStdString(FileIni()), QSettings::IniFormat);
    const QStringList extra = ini.value(QStringLiteral("Impostazioni/") + QLatin1String(ChiavePorteSeriali)).toStringList();
    for (const QString& voce : extra) {
      const std::string percorso = voce.trimmed().toStdString();
      if (percorso.empty()) continue;
      bool gia = false;
      for (std::size_t i = 0; i < nomi.size(); ++i) gia = gia || nomi[i] == percorso || percorsi[i] == percorso;
      if (gia) continue;
      // An extra entry's path also serves as its name, so setPortName later gets the full path.
      nomi.push_back(percorso);
      percorsi.push_back(percorso);
    }
  }
  return nomi;
}

QSerialPort* PortaSeriale() { return Porta().data(); }

void ImpostaPortaSeriale(QSerialPort* porta) { Porta() = porta; }

bool ConfiguraPortaCOM(QSerialPort& porta, bool mostraErrori) {
  const auto& stato = PorteSeriali();
  const uint16_t n = stato.PortaCOM;
  if (porta.isOpen()) {
    Avvisa(mostraErrori, "Porta COM" + Numero(n) + " già in uso");
    return false;
  }
  // Fails for PortaCOM 0 (nothing chosen) or a number past the last search; e.g. with 3
  // candidates, n = 4 is rejected and n = 3 maps to Candidate[2].
  if (n < 1 || n > stato.Candidate.size()) {
    Avvisa(mostraErrori, "Errore di configurazione COM" + Numero(n));
    return false;
  }
  porta.setPortName(QString::fromStdString(stato.Candidate[n - 1]));
  // The && chain stops at the first setter that fails, and the later settings are then not
  // applied.
  const bool ok = porta.setBaudRate(VelocitaPortaSeriale) && porta.setDataBits(QSerialPort::Data8) &&
                  porta.setStopBits(QSerialPort::OneStop) && porta.setParity(QSerialPort::NoParity) &&
                  porta.setFlowControl(QSerialPort::NoFlowControl);
  if (!ok) {
    Avvisa(mostraErrori, "Errore di configurazione COM" + Numero(n));
    return false;
  }
  return true;
}

bool ApriPortaCOM(QSerialPort& porta, bool mostraErrori) {
  const uint16_t n = PorteSeriali().PortaCOM;
  if (porta.isOpen()) {
    Avvisa(mostraErrori, "Porta COM" + Numero(n) + " già in uso");
    return false;
  }
  // An empty port name means no configuration ever set one, so open is not attempted.
  if (porta.portName().isEmpty() || !porta.open(QIODevice::ReadWrite)) {
    Avvisa(mostraErrori, "Errore di apertura COM" + Numero(n));
    return false;
  }
  // RTS off; a device without modem lines (a pseudo-terminal) has none to set.
  porta.setRequestToSend(false);
  // Clears any error left by setRequestToSend on a device without modem lines, so the port starts
  // with none pending.
  porta.clearError();
  return true;
}

bool ChiudiPortaCOM(QSerialPort& porta, bool /*mostraErrori*/) {
  if (!porta.isOpen()) return false;
  porta.close();
  return true;
}

bool InviaStringaCOM(QSerialPort& porta, std::string_view testo) {
  if (!porta.isOpen()) return false;
  // The free room is the fixed budget minus the bytes still queued; e.g. with 4000 queued, 96 are
  // free, so a 100-byte text is refused whole rather than sent in part.
  const int64_t libero = DimensioneBufferUscita - porta.bytesToWrite();
  if (libero < static_cast<int64_t>(testo.size())) return false;
  return porta.write(testo.data(), static_cast<qint64>(testo.size())) == static_cast<qint64>(testo.size());
}

void CercaPorteCOM(QSerialPort& porta) {
  auto& stato = PorteSeriali();
  FormSelezionePortaSeriale* dialogo = FormSelezionePorta();
  if (dialogo) dialogo->E_SelezionePorta()->clear();
  // The count and candidate list are reset even when the port is open, so the dialog then lists
  // nothing.
  stato.NumeroPorteCOM = 0;
  stato.Candidate = CandidatePorteSeriali();
  // A port in use is never reopened: nothing is searched while it is open.
  if (porta.isOpen()) return;
  for (std::size_t i = 0; i < stato.Candidate.size(); ++i) {
    // Each probe uses its own QSerialPort, closed before the next one, so the shared port is never
    // touched.
    QSerialPort prova;
    prova.setPortName(QString::fromStdString(stato.Candidate[i]));
    if (!prova.open(QIODevice::ReadWrite)) continue;
    prova.close();
    ++stato.NumeroPorteCOM;
    if (dialogo) {
      // Item data is the candidate number, not the combo position, so ports that fail to open
      // leave gaps; e.g. if only candidate 2 opens, the single entry carries 2.
      dialogo->E_SelezionePorta()->addItem(QString::fromStdString(stato.Candidate[i]), static_cast<int>(i + 1));
      dialogo->E_SelezionePorta()->setCurrentIndex(0);
    }
  }
}

bool ApriPortaSeriale() {
  QSerialPort* porta = PortaSeriale();
  // Only ConfiguraPortaCOM shows its own message. Any failure, including a null port, then gets
  // the generic message below.
  bool ok = porta && ConfiguraPortaCOM(*porta, true) && ApriPortaCOM(*porta, false);
  if (!ok) {
    FormSelezionePortaSeriale* dialogo = FormSelezionePorta();
    Prompt().Messaggio("Errore di apertura porta " + (dialogo ? dialogo->TestoSelezionato() : std::string()));
  }
  return ok;
}

void ChiudiPortaSeriale() {
  if (QSerialPort* porta = PortaSeriale()) ChiudiPortaCOM(*porta, false);
}

// ---------------------------------------------------------------------------
// The dialog

FormSelezionePortaSeriale* FormSelezionePorta() { return Dialogo().data(); }

FormSelezionePortaSeriale::FormSelezionePortaSeriale(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSelezionePortaSeriale"));
  setWindowTitle(QStringLiteral("Selazione porta seriale"));
  // No title-bar buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);

  auto* colonna = new QVBoxLayout(this);
  auto* riga = new QHBoxLayout();
  auto* etichetta = new QLabel(QStringLiteral("Porta"), this);
  eSelezionePorta_ = new QComboBox(this);
  eSelezionePorta_->setObjectName(QStringLiteral("E_SelezionePorta"));
  eSelezionePorta_->setMinimumContentsLength(16);
  riga->addWidget(etichetta);
  riga->addWidget(eSelezionePorta_, 1);
  colonna->addLayout(riga);

  auto* pulsanti = new QHBoxLayout();
  btnOk_ = new QPushButton(QStringLiteral("OK"), this);
  btnOk_->setObjectName(QStringLiteral("Btn_ok"));
  btnOk_->setDefault(true);
  btnAnnulla_ = new QPushButton(QStringLiteral("Annulla"), this);
  btnAnnulla_->setObjectName(QStringLiteral("Btn_annulla"));
  pulsanti->addStretch(1);
  pulsanti->addWidget(btnOk_);
  pulsanti->addWidget(btnAnnulla_);
  colonna->addLayout(pulsanti);

  connect(btnOk_, &QPushButton::clicked, this, [this] { Btn_okClick(); });
  connect(btnAnnulla_, &QPushButton::clicked, this, [this] { Btn_annullaClick(); });
  // The newest dialog becomes the one FormSelezionePorta returns. The destructor clears it only
  // while it is still this one.
  Dialogo() = this;
}

FormSelezionePortaSeriale::~FormSelezionePortaSeriale() {
  if (Dialogo() == this) Dialogo() = nullptr;
}

std::string FormSelezionePortaSeriale::TestoSelezionato() const { return eSelezionePorta_->currentText().toStdString(); }

void FormSelezionePortaSeriale::Btn_okClick() {
  auto& stato = PorteSeriali();
  // An empty list leaves nothing to choose: the same as "Annulla".
  if (eSelezionePorta_->currentIndex() < 0) {
    Btn_annullaClick();
    return;
  }
  // Stores the item's candidate number, not its position in the list.
  stato.PortaCOM = static_cast<uint16_t>(eSelezionePorta_->currentData().toInt());
  stato.SelezionePortaAnnullata = 0;
  done(QDialog::Accepted);
}

void FormSelezionePortaSeriale::Btn_annullaClick() {
  PorteSeriali().SelezionePortaAnnullata = 1;
  done(QDialog::Rejected);
}

// Esc and every other rejection pass through Btn_annullaClick, so the cancel flag is always set.
void FormSelezionePortaSeriale::reject() { Btn_annullaClick(); }

void FormSelezionePortaSeriale::Mostra() {
  // Closing the dialog any other way counts as "Annulla".
  PorteSeriali().SelezionePortaAnnullata = 1;
  adjustSize();
  if (QWidget* principale = FinestraPrincipale()) {
    const QRect area = principale->frameGeometry();
    // Moves the dialog's centre onto the centre of the main window's frame.
    move(area.center() - rect().center());
  }
  // Blocks until one of the buttons, or reject, calls done().
  exec();
}
