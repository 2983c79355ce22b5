#pragma once
// The Qt side of the file transfers with the panel: the clock, the regional
// decimal separator, TimerSpacchettaBB, the libcurl FTP client with the
// file-transfer login and the runner of the TFTP client; and a view whose
// lines go to the main window's message list and whose window hooks the
// windows connect.
//
// Wiring: create one PiattaformaTrasferimentiQt and one VistaTrasferimentiQt
// for the run, connect the hooks, and call ImpostaTrasferimenti(&vista,
// &piattaforma) (main/protocollo/trasferimenti.h).

#include <QObject>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "main/ftp_curl.h"
#include "main/login_trasferimento.h"
#include "main/protocollo/trasferimenti.h"
#include "main/tftp_processo.h"

// The computer's local date and time now.
DataOraLocale OraLocaleAttuale();

class PiattaformaTrasferimentiQt : public QObject, public PiattaformaTrasferimenti {
  Q_OBJECT
 public:
  // fileIni: the program's INI file (user name and FTP port of the login).
  explicit PiattaformaTrasferimentiQt(const std::string& fileIni, QObject* genitore = nullptr);
  ~PiattaformaTrasferimentiQt() override;

  double Adesso() override;
  DataOraLocale OraLocale() override;
  char SeparatoreDecimale() override;
  // TimerSpacchettaBB, 200 ms; its ticks call TimerSpacchettaBBTimer().
  void AbilitaTimerSpacchettaBB(bool abilitato) override;
  ClienteFtp& Ftp() override { return ftp_; }
  EsecutoreTftp& Tftp() override { return tftp_; }

  LoginTrasferimentoFile& Login() { return login_; }
  bool TimerSpacchettaBBAttivo() const { return timer_.isActive(); }

 private:
  LoginTrasferimentoFile login_;
  ClienteFtpCurl ftp_;
  EsecutoreTftpProcesso tftp_;
  QTimer timer_;
};

// Lines to ScriviMessaggio; every window hook calls its function when set.
class VistaTrasferimentiQt : public VistaTrasferimenti {
 public:
  std::function<void()> mostraPannelloMessaggi;
  std::function<void()> preparaFinestraBlackBox;
  std::function<void(const std::string&)> aggiungiRigaBlackBox;
  std::function<void(const std::string&)> mostraFileBlackBox;
  std::function<void(const std::vector<std::string>&)> mostraDifferenze;
  std::function<void()> configurazioneCambiata;
  std::function<void()> chiudiCollegamento;

  void Scrivi(const std::string& testo, uint32_t coloreWindows) override;
  void MostraPannelloMessaggi() override;
  void PreparaFinestraBlackBox() override;
  void AggiungiRigaBlackBox(const std::string& riga) override;
  void MostraFileBlackBox(const std::string& testo) override;
  void MostraDifferenze(const std::vector<std::string>& righe) override;
  void ConfigurazioneCambiata() override;
  void ChiudiCollegamento() override;
};
