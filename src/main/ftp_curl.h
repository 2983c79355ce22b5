#pragma once
// The FTP client of the file transfers with the panel, on libcurl: ASCII
// type, active mode (the panel opens the data connection back to the address
// of the control connection), the port of the settings, the file-transfer
// login. Blocking: each call returns when its exchange has ended, timed out
// or been cancelled, so the shell calls them on a worker thread (Prepara on
// the window's thread, as it may ask the user for the login).

#include <string>

#include "main/controllo_trasferimento.h"
#include "protocollo/trasferimenti.h"

// Where the client gets the file-transfer login.
class FonteLoginTrasferimento {
 public:
  virtual ~FonteLoginTrasferimento() = default;
  // The user name and password of a login; false when none can be had.
  virtual bool Login(std::string& utente, std::string& password) = 0;
  // The panel refused the login given: the next transfer asks again.
  virtual void LoginRifiutato() {}
  // The FTP port (setting, 21 by default).
  virtual int Porta() { return 21; }
};

struct TempiFtp {
  long connessioneMs = 10000;   // TCP connection to the panel
  long rispostaSecondi = 30;    // each reply of the panel's FTP server
  long attesaDatiMs = 15000;    // the panel opening the data connection (active mode)
  long secondiSenzaDati = 30;   // a transfer that moves no byte for this long fails
  long secondiMassimi = 900;    // no exchange (connection or file) lasts longer
};

class ClienteFtpCurl : public ClienteFtp {
 public:
  explicit ClienteFtpCurl(FonteLoginTrasferimento& login, TempiFtp tempi = {});
  ~ClienteFtpCurl() override;
  ClienteFtpCurl(const ClienteFtpCurl&) = delete;
  ClienteFtpCurl& operator=(const ClienteFtpCurl&) = delete;

  // Takes the login (and the port) now, on the calling thread; without it
  // Connetti takes them itself.
  bool Prepara() override;
  bool Connetti(const std::string& host) override;
  bool Scarica(const std::string& remoto, const std::string& locale) override;
  bool Carica(const std::string& locale, const std::string& remoto) override;
  void Disconnetti() override;

  // The text of libcurl's last error (never holds the login), for diagnosis.
  const std::string& UltimoErrore() const { return errore_; }

  // Where the exchanges report the bytes moved and learn that the user
  // cancelled (they then fail at once); null: neither. Not owned.
  void ImpostaControllo(ControlloTrasferimento* controllo) { controllo_ = controllo; }

 private:
  std::string Url(const std::string& remoto) const;
  bool Esegui();
  void DimenticaLogin();

  FonteLoginTrasferimento& login_;
  TempiFtp tempi_;
  void* curl_ = nullptr;
  void* tipoAscii_ = nullptr;  // the "TYPE A" sent before each transfer
  std::string host_;
  int porta_ = 21;
  std::string errore_;
  ControlloTrasferimento* controllo_ = nullptr;
  bool preparato_ = false;  // the login below was taken by Prepara
  std::string utente_, password_;
};
