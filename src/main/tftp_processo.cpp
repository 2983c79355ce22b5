/*
 * Finds the tftp_n client and runs it as a child process with the given arguments, writing its
 * standard output to the log file (truncated first) and tying its input and error to the null
 * device. Esegui blocks: it waits up to 10 s for the start, then polls every 50 ms. It kills the
 * client when the control set through ImpostaControllo reports a cancel or when the time limit set
 * at construction runs out.
 */
#include "main/tftp_processo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

QString EsecutoreTftpProcesso::TrovaClient(const QString& cartellaProgramma) {
  // The search path comes first, so a tftp_n found there wins over one in the program's folder.
  QString trovato = QStandardPaths::findExecutable(QStringLiteral("tftp_n"));
  if (trovato.isEmpty() && !cartellaProgramma.isEmpty())
    trovato = QStandardPaths::findExecutable(QStringLiteral("tftp_n"), {cartellaProgramma});
  return trovato;
}

EsecutoreTftp::Esito EsecutoreTftpProcesso::Esegui(const std::vector<std::string>& argomenti,
                                                    const std::string& cartella, const std::string& fileLog) {
  const QString cartellaQt = QString::fromStdString(cartella);
  const QString programma = TrovaClient(cartellaQt);
  if (programma.isEmpty()) return Esito::NonAvviato;

  QStringList lista;
  for (const auto& a : argomenti) lista << QString::fromStdString(a);

  QProcess processo;
  processo.setProgram(programma);
  processo.setArguments(lista);
  // A folder that does not exist is not set, so the child keeps this process's current folder.
  if (!cartella.empty() && QDir(cartellaQt).exists()) processo.setWorkingDirectory(cartellaQt);
  processo.setStandardInputFile(QProcess::nullDevice());
  processo.setStandardOutputFile(QString::fromStdString(fileLog), QIODevice::Truncate);
  processo.setStandardErrorFile(QProcess::nullDevice());
  processo.start();
  if (!processo.waitForStarted(10000)) return Esito::NonAvviato;
  QElapsedTimer trascorso;
  trascorso.start();
  // Waits in short slices, so that a cancel stops the client at once.
  while (!processo.waitForFinished(50) && processo.state() != QProcess::NotRunning) {
    const bool annullato = controllo_ && controllo_->Annullato();
    // When a cancel and a time-out hold at once, the result is Annullato.
    if (annullato || trascorso.elapsed() >= tempoMassimoMs_) {
      processo.kill();
      processo.waitForFinished(5000);
      return annullato ? Esito::Annullato : Esito::Scaduto;
    }
  }
  return Esito::Terminato;
}
