#pragma once
// Runs the outside TFTP client `tftp_n` as a process with an argument list,
// never through a shell or a generated batch file, so that no file name can
// change what runs. Its report (standard output) goes to the log file.

#include <QString>

#include "main/protocollo/trasferimenti.h"

class EsecutoreTftpProcesso : public EsecutoreTftp {
 public:
  // How long a transfer may take before the client is stopped.
  explicit EsecutoreTftpProcesso(int tempoMassimoMs = 120000) : tempoMassimoMs_(tempoMassimoMs) {}

  // The client is looked for on the search path, then in cartella (the
  // program's folder, also its current folder). On time-out the process is
  // killed and the transfer counts as failed.
  Esito Esegui(const std::vector<std::string>& argomenti, const std::string& cartella,
               const std::string& fileLog) override;

  // The client's path, or empty when it is nowhere to be found.
  static QString TrovaClient(const QString& cartellaProgramma);

 private:
  int tempoMassimoMs_;
};
