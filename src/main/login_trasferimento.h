#pragma once
// The file-transfer login of the FTP transfers with the panel. The user name
// (UtenteTrasferimentoFile) and the FTP port are ordinary settings of the
// program's INI file; the password (PasswordTrasferimentoFile) is never kept
// there: it lives in the desktop's secret store, and where no secret store
// runs it is asked when a transfer needs it and kept in memory for the run.
// Neither has a built-in value: a missing one is asked.

#include <QString>
#include <string>

#include "main/ftp_curl.h"
#include "main/impostazioni.h"

inline constexpr const char* ChiaveUtenteTrasferimentoFile = "UtenteTrasferimentoFile";

class LoginTrasferimentoFile : public FonteLoginTrasferimento {
 public:
  // fileIni: the program's INI file; servizio: the name under which the
  // password is kept in the secret store.
  explicit LoginTrasferimentoFile(std::string fileIni, std::string servizio = "Brelto");
  ~LoginTrasferimentoFile() override;

  // The stored login; what is missing is asked through the prompt service
  // (the user name is then saved, the password put in the secret store).
  bool Login(std::string& utente, std::string& password) override;
  // The panel refused the login: the password is forgotten (memory and
  // secret store) and both are asked again at the next transfer.
  void LoginRifiutato() override;
  // PortaFTP of the INI file, 21 when missing or not a port.
  int Porta() override;

  // For a settings dialog: the user name into the INI file, the password
  // into the secret store (or memory).
  void ImpostaLogin(const std::string& utente, const std::string& password);
  std::string Utente() const;

 private:
  bool LeggiSegreto(std::string& password);
  bool ScriviSegreto(const std::string& password);
  void CancellaSegreto();

  std::string fileIni_;
  std::string servizio_;
  std::string password_;      // known for this run
  bool passwordNota_ = false;
  bool chiediDiNuovo_ = false;
};
