#pragma once
// Runs the outside TFTP client `tftp_n` as a process with an argument list,
// never through a shell or a generated batch file, so that no file name can
// change what runs. Its report (standard output) goes to the log file.

#include <QString>

#include "main/controllo_trasferimento.h"
#include "protocollo/trasferimenti.h"

class EsecutoreTftpProcesso : public EsecutoreTftp {
 public:
  // How long a transfer may take before the client is stopped.
  explicit EsecutoreTftpProcesso(int tempoMassimoMs = 120000) : tempoMassimoMs_(tempoMassimoMs) {}

  // The client is looked for on the search path, then in cartella (the
  // program's folder, also its current folder). On time-out or cancel the
  // process is killed and the transfer counts as failed. Blocks: the shell
  // calls it on a worker thread.
  Esito Esegui(const std::vector<std::string>& argomenti, const std::string& cartella,
               const std::string& fileLog) override;

  // The client's path, or empty when it is nowhere to be found.
  static QString TrovaClient(const QString& cartellaProgramma);

  // Where Esegui learns that the user cancelled; null: never. Not owned.
  void ImpostaControllo(ControlloTrasferimento* controllo) { controllo_ = controllo; }

 private:
  int tempoMassimoMs_;
  ControlloTrasferimento* controllo_ = nullptr;
};
