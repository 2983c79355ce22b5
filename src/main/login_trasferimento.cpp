/*
 * Supplies the FTP login. The user name is read from the INI file and the password from QtKeychain
 * under the service name; whatever is missing is asked through the prompt service. The state in
 * memory is password_ with its passwordNota_ flag, plus chiediDiNuovo_, set by LoginRifiutato,
 * which forces both questions at the next Login. ImpostaLogin sets both values directly and clears
 * that flag.
 */
#include "main/login_trasferimento.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QSettings>
#include <algorithm>

#include "main/impostazioni.h"
#include "model/prompt.h"

namespace {

const QString ChiaveSegreto = QStringLiteral("PasswordTrasferimentoFile");
const char* TitoloLogin = "Trasferimento file";

// Runs a keychain job to its end in the calling (user-interface) thread.
void AttendiJob(QKeychain::Job& job) {
  // This flag covers a job that finishes inside start(); without it exec() would wait for a signal
  // already sent.
  bool finito = false;
  QEventLoop ciclo;
  QObject::connect(&job, &QKeychain::Job::finished, &ciclo, [&] {
    finito = true;
    ciclo.quit();
  });
  // The job lives on the caller's stack, so it must not delete itself after finishing.
  job.setAutoDelete(false);
  job.start();
  if (!finito) ciclo.exec();
}

void Cancella(std::string& s) {
  // The characters are zeroed before clear(), which keeps the buffer, so the secret does not stay
  // in freed or reused memory.
  std::fill(s.begin(), s.end(), '\0');
  s.clear();
}

}  // namespace

LoginTrasferimentoFile::LoginTrasferimentoFile(std::string fileIni, std::string servizio)
    : fileIni_(std::move(fileIni)), servizio_(std::move(servizio)) {}

LoginTrasferimentoFile::~LoginTrasferimentoFile() { Cancella(password_); }

// Read from the INI file on every call; a missing key gives an empty name.
std::string LoginTrasferimentoFile::Utente() const {
  QSettings ini(QString::fromStdString(fileIni_), QSettings::IniFormat);
  return ini.value(QStringLiteral("%1/%2").arg(SezioneTrasferimentoFile, ChiaveUtenteTrasferimentoFile))
      .toString()
      .toStdString();
}

int LoginTrasferimentoFile::Porta() {
  QSettings ini(QString::fromStdString(fileIni_), QSettings::IniFormat);
  // A bad value has been reported at start-up.
  return PortaFtpValida(ini.value(QStringLiteral("%1/%2").arg(SezioneTrasferimentoFile, ChiavePortaFtp)).toString())
      .value_or(21);
}

// Returns false on any keychain error, including no store running or no stored entry, and then
// leaves password untouched.
bool LoginTrasferimentoFile::LeggiSegreto(std::string& password) {
  QKeychain::ReadPasswordJob job(QString::fromStdString(servizio_));
  job.setKey(ChiaveSegreto);
  AttendiJob(job);
  if (job.error() != QKeychain::NoError) return false;
  password = job.textData().toStdString();
  return true;
}

bool LoginTrasferimentoFile::ScriviSegreto(const std::string& password) {
  QKeychain::WritePasswordJob job(QString::fromStdString(servizio_));
  job.setKey(ChiaveSegreto);
  job.setTextData(QString::fromStdString(password));
  AttendiJob(job);
  return job.error() == QKeychain::NoError;
}

void LoginTrasferimentoFile::CancellaSegreto() {
  QKeychain::DeletePasswordJob job(QString::fromStdString(servizio_));
  job.setKey(ChiaveSegreto);
  AttendiJob(job);
}

bool LoginTrasferimentoFile::Login(std::string& utente, std::string& password) {
  utente = Utente();
  // The user name is asked when none is stored or after a refused login; the prompt starts from
  // the current name.
  if (utente.empty() || chiediDiNuovo_) {
    std::string nuovo = utente;
    if (!Prompt().Input(TitoloLogin, "Utente trasferimento file", nuovo) || nuovo.empty()) return false;
    // The INI file is written only for a changed name, and sync() puts it on disk at once.
    if (nuovo != utente) {
      QSettings ini(QString::fromStdString(fileIni_), QSettings::IniFormat);
      ini.setValue(QStringLiteral("%1/%2").arg(SezioneTrasferimentoFile, ChiaveUtenteTrasferimentoFile),
                   QString::fromStdString(nuovo));
      ini.sync();
      utente = nuovo;
    }
  }

  // The store is consulted while the password is unknown and no refusal is pending; a stored empty
  // secret counts as none.
  if (!passwordNota_ && !chiediDiNuovo_) {
    std::string segreto;
    if (LeggiSegreto(segreto) && !segreto.empty()) {
      password_ = std::move(segreto);
      passwordNota_ = true;
    }
  }
  if (!passwordNota_) {
    std::string nuova;
    // A cancelled or empty answer makes Login fail, with the typed text wiped first.
    if (!Prompt().Input(TitoloLogin, "Password trasferimento file", nuova, true) || nuova.empty()) {
      Cancella(nuova);
      return false;
    }
    Cancella(password_);
    password_ = std::move(nuova);
    passwordNota_ = true;
    // Kept in the secret store where one runs; in memory for this run anyway.
    ScriviSegreto(password_);
  }
  // Cleared only after both parts are known, so a login cancelled midway still asks again next
  // time.
  chiediDiNuovo_ = false;
  password = password_;
  return true;
}

// Wipes the password from memory and from the store, so that Login asks for both the name and the
// password.
void LoginTrasferimentoFile::LoginRifiutato() {
  Cancella(password_);
  passwordNota_ = false;
  chiediDiNuovo_ = true;
  CancellaSegreto();
}

void LoginTrasferimentoFile::ImpostaLogin(const std::string& utente, const std::string& password) {
  QSettings ini(QString::fromStdString(fileIni_), QSettings::IniFormat);
  ini.setValue(QStringLiteral("%1/%2").arg(SezioneTrasferimentoFile, ChiaveUtenteTrasferimentoFile),
               QString::fromStdString(utente));
  ini.sync();
  Cancella(password_);
  password_ = password;
  // An empty password counts as unknown, so the stored secret is deleted and the next Login asks
  // for it.
  passwordNota_ = !password_.empty();
  chiediDiNuovo_ = false;
  if (passwordNota_)
    ScriviSegreto(password_);
  else
    CancellaSegreto();
}
