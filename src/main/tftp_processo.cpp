#include "main/tftp_processo.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

QString EsecutoreTftpProcesso::TrovaClient(const QString& cartellaProgramma) {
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
  if (!cartella.empty() && QDir(cartellaQt).exists()) processo.setWorkingDirectory(cartellaQt);
  processo.setStandardInputFile(QProcess::nullDevice());
  processo.setStandardOutputFile(QString::fromStdString(fileLog), QIODevice::Truncate);
  processo.setStandardErrorFile(QProcess::nullDevice());
  processo.start();
  if (!processo.waitForStarted(10000)) return Esito::NonAvviato;
  if (!processo.waitForFinished(tempoMassimoMs_)) {
    processo.kill();
    processo.waitForFinished(5000);
    return Esito::Scaduto;
  }
  return Esito::Terminato;
}
