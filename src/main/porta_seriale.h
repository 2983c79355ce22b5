#pragma once
// The serial port of the main window (PortaSeriale) and the routines that
// configure, open, close, write and search ports, each returning success and
// reporting a failure in a modal message when the caller asks for it; and the
// dialog FormSelezionePortaSeriale that lets the user choose among the ports
// found. The panel link and the service console share them and the one port.
//
// Ports are numbered from 1 in the order of the search: the ports the system
// reports, then the device paths listed in the INI file (section
// "Impostazioni", key "PorteSeriali", comma-separated), so that a port the
// system does not report (a pseudo-terminal) can be chosen too. The dialog
// shows each port by its system name.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QDialog>

class QComboBox;
class QPushButton;
class QSerialPort;

inline constexpr const char* ChiavePorteSeriali = "PorteSeriali";
inline constexpr int VelocitaPortaSeriale = 115200;
// The output buffer of the port: a text that does not fit in what is free is
// not sent at all.
inline constexpr int64_t DimensioneBufferUscita = 4096;

struct StatoPorteSeriali {
  uint16_t PortaCOM = 0;               // number of the port chosen in the dialog
  int NumeroPorteCOM = 0;              // ports found by the last search
  uint8_t SelezionePortaAnnullata = 0;  // 1 when the dialog was left with "Annulla"
  std::vector<std::string> Candidate;  // the ports of the last search, number n at n - 1
};
StatoPorteSeriali& PorteSeriali();

// The INI file that may list more ports (the main window's).
void ImpostaFileIniPorte(const std::string& fileIni);
// The ports to search, in order: the system's, then the setting's (each once).
std::vector<std::string> CandidatePorteSeriali();

// The port of the main window (null before the link creates it).
QSerialPort* PortaSeriale();
void ImpostaPortaSeriale(QSerialPort* porta);

// When the port is closed: the port number PortaCOM and the line settings
// (115200 baud, 8 data bits, 1 stop bit, no parity, no flow control), true.
// Open: "Porta COM" + number + " già in uso", false. No such port:
// "Errore di configurazione COM" + number, false. Messages only with mostraErrori.
bool ConfiguraPortaCOM(QSerialPort& porta, bool mostraErrori);
// When closed: opens it (RTS off where the device has the line), true.
// Open: "Porta COM" + number + " già in uso"; a failure: "Errore di apertura COM" + number.
bool ApriPortaCOM(QSerialPort& porta, bool mostraErrori);
// When open: closes it, true; closed: false, silently. A failure:
// "Errore di chiusura COM" + number.
bool ChiudiPortaCOM(QSerialPort& porta, bool mostraErrori);
// The whole text when the output buffer has room for it, true; else nothing, false.
bool InviaStringaCOM(QSerialPort& porta, std::string_view testo);
// Fills the dialog's list with the ports that open (each closed again) and
// NumeroPorteCOM; the list's selection goes to its first entry.
void CercaPorteCOM(QSerialPort& porta);
// ConfiguraPortaCOM(PortaSeriale, with messages) then ApriPortaCOM (without);
// on a failure "Errore di apertura porta " + the dialog's selected text.
bool ApriPortaSeriale();
// ChiudiPortaCOM(PortaSeriale, without messages).
void ChiudiPortaSeriale();

class FormSelezionePortaSeriale : public QDialog {
  Q_OBJECT
 public:
  explicit FormSelezionePortaSeriale(QWidget* parent = nullptr);
  ~FormSelezionePortaSeriale() override;

  QComboBox* E_SelezionePorta() const { return eSelezionePorta_; }
  QPushButton* Btn_ok() const { return btnOk_; }
  QPushButton* Btn_annulla() const { return btnAnnulla_; }
  // The entry selected, as shown.
  std::string TestoSelezionato() const;

  void Btn_okClick();
  void Btn_annullaClick();
  // Modal, centred on the main window.
  void Mostra();

 protected:
  void reject() override;  // Esc: as "Annulla"

 private:
  QComboBox* eSelezionePorta_ = nullptr;
  QPushButton* btnOk_ = nullptr;
  QPushButton* btnAnnulla_ = nullptr;
};

// The port dialog of this run (null before it is created).
FormSelezionePortaSeriale* FormSelezionePorta();
