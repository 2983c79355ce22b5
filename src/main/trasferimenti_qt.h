#pragma once
// The Qt side of the file transfers with the panel: the clock, the regional
// decimal separator, TimerSpacchettaBB, the libcurl FTP client with the
// file-transfer login and the runner of the TFTP client, the worker thread
// that runs their blocking steps with the progress window and its Cancel
// button; and a view whose lines go to the main window's message list and
// whose window hooks the windows connect.
//
// Wiring: create one PiattaformaTrasferimentiQt and one VistaTrasferimentiQt
// for the run, connect the hooks, and call ImpostaTrasferimenti(&vista,
// &piattaforma) (protocollo/trasferimenti.h).

#include <QLabel>
#include <QObject>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "main/controllo_trasferimento.h"

#include "main/ftp_curl.h"
#include "main/login_trasferimento.h"
#include "main/orologio_finestre.h"
#include "protocollo/trasferimenti.h"
#include "main/tftp_processo.h"

// The computer's local date and time now.
DataOraLocale OraLocaleAttuale();

// "123456 byte", or "123456 di 270000 byte (45%)" when the size is known.
std::string TestoAvanzamento(int64_t fatti, int64_t totale);

// The progress of the transfer running, in a small window of its own that
// leaves the main window usable: the phase (LFase), the bytes moved (LByte),
// a bar (BarraAvanzamento, a percentage when the size is known) and the
// Cancel button (BAnnulla). Closing the window cancels too.
class FormTrasferimento : public QWidget {
  Q_OBJECT
 public:
  explicit FormTrasferimento(ControlloTrasferimento& controllo);
  // A transfer (inizio) or a new phase of it.
  void Mostra(const QString& fase, bool inizio);
  void Nascondi();
  // Reads the bytes moved (a timer does it while the window is shown).
  void Aggiorna();

  QLabel* Fase() const { return fase_; }
  QLabel* Byte() const { return byte_; }
  QProgressBar* Barra() const { return barra_; }
  QPushButton* Annulla() const { return annulla_; }

 protected:
  void closeEvent(QCloseEvent* evento) override;

 private:
  ControlloTrasferimento& controllo_;
  QLabel* fase_;
  QLabel* byte_;
  QProgressBar* barra_;
  QPushButton* annulla_;
  Temporizzatore timer_;
};

// Runs the blocking steps of a transfer one at a time on a worker thread and
// hands their results back on the window's thread; the progress window shows
// them meanwhile. The platform's InSottofondo, MostraAvanzamento,
// NascondiAvanzamento and Annullato are these.
class TrasferimentoInSottofondo : public QObject {
  Q_OBJECT
 public:
  explicit TrasferimentoInSottofondo(QObject* genitore = nullptr);
  ~TrasferimentoInSottofondo() override;

  void InSottofondo(std::function<bool()> lavoro, std::function<void(bool)> fatto);
  void MostraAvanzamento(const std::string& testo, bool inizio);
  void NascondiAvanzamento();
  bool Annullato() const { return controllo_.Annullato(); }
  ByteTrasferiti Avanzamento() const { return {controllo_.Fatti(), controllo_.Totale()}; }
  // A step is running on the worker.
  bool Occupato() const { return thread_ != nullptr; }
  // Cancels a step still running and waits for its worker; its result is
  // dropped (program end).
  void Ferma();

  ControlloTrasferimento& Controllo() { return controllo_; }
  FormTrasferimento& Finestra() { return finestra_; }

 private:
  ControlloTrasferimento controllo_;
  FormTrasferimento finestra_;
  QThread* thread_ = nullptr;
};

// The login as the FTP client sees it: taken on the window's thread
// (Prepara); a refusal met on the worker is handed to the window's thread,
// where the secret store is reached.
class LoginDallaFinestra : public FonteLoginTrasferimento {
 public:
  LoginDallaFinestra(FonteLoginTrasferimento& login, QObject& contesto) : login_(login), contesto_(contesto) {}
  bool Login(std::string& utente, std::string& password) override { return login_.Login(utente, password); }
  void LoginRifiutato() override;
  int Porta() override { return login_.Porta(); }

 private:
  FonteLoginTrasferimento& login_;
  QObject& contesto_;
};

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
  void InSottofondo(std::function<bool()> lavoro, std::function<void(bool)> fatto) override {
    sottofondo_.InSottofondo(std::move(lavoro), std::move(fatto));
  }
  void MostraAvanzamento(const std::string& testo, bool inizio) override { sottofondo_.MostraAvanzamento(testo, inizio); }
  void NascondiAvanzamento() override { sottofondo_.NascondiAvanzamento(); }
  bool Annullato() override { return sottofondo_.Annullato(); }
  ByteTrasferiti Avanzamento() override { return sottofondo_.Avanzamento(); }

  LoginTrasferimentoFile& Login() { return login_; }
  bool TimerSpacchettaBBAttivo() const { return timer_.isActive(); }
  TrasferimentoInSottofondo& Sottofondo() { return sottofondo_; }

 private:
  LoginTrasferimentoFile login_;
  LoginDallaFinestra loginDallaFinestra_;
  ClienteFtpCurl ftp_;
  EsecutoreTftpProcesso tftp_;
  Temporizzatore timer_;
  TrasferimentoInSottofondo sottofondo_;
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
