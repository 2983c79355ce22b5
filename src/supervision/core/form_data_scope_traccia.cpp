#include "supervision/core/form_data_scope_traccia.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---------------------------------------------------------------------------
// Recording file

FileRegistrazioneTraccia::~FileRegistrazioneTraccia() { Chiudi(); }

bool FileRegistrazioneTraccia::Apri(const std::string& nome) {
  Chiudi();
  if (nome.empty()) return false;
  int fd;
  do {
    fd = ::open(nome.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  // A file that existed keeps its mode on open: narrow it too. Devices are
  // not files of ours and are left as they are.
  struct stat st;
  if (::fstat(fd, &st) != 0 || (S_ISREG(st.st_mode) && ::fchmod(fd, S_IRUSR | S_IWUSR) != 0)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  nome_ = nome;
  return true;
}

bool FileRegistrazioneTraccia::ScriviRighe(const std::vector<std::string>& righe) {
  if (fd_ < 0) return false;
  blocco_.clear();
  for (const auto& r : righe) {
    blocco_ += r;
    blocco_ += "\r\n";
  }
  const char* p = blocco_.data();
  std::size_t resto = blocco_.size();
  while (resto > 0) {
    const ssize_t w = ::write(fd_, p, resto);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    resto -= static_cast<std::size_t>(w);
  }
  return true;
}

bool FileRegistrazioneTraccia::Chiudi() {
  if (fd_ < 0) return true;
  const bool ok = ::close(fd_) == 0;
  fd_ = -1;
  return ok;
}

// ---------------------------------------------------------------------------
// Trace

std::string TracciaDataScope::Timbro() { return conTempo_ ? TimbroTraccia(vista_.Adesso()) : std::string(); }

void TracciaDataScope::ScriviDataScope(std::string_view prefisso, std::string_view trama) {
  if (!attiva_) return;
  const bool mostra = visibile_;
  if (!mostra && !file_.Aperto()) return;

  buffer_.clear();
  if (prefisso.find("Tx") != std::string_view::npos) {
    if (mostra && righe_ > MassimoRigheTraccia) {
      vista_.SvuotaRighe();
      righe_ = 0;
    }
    FormattaTrama(Timbro(), prefisso, trama, buffer_);
  } else {
    // Received frames arrive without their ETX; a time-out without anything.
    trama_.assign(trama.empty() ? TestoMancataRisposta : trama);
    trama_.push_back('\x03');
    FormattaTrama(Timbro(), prefisso, trama_, buffer_);
  }
  Scrivi(mostra);
}

void TracciaDataScope::ScriviDataScopeTesto(std::string_view prefisso, std::string_view testo) {
  if (!visibile_) return;
  buffer_.clear();
  FormattaTesto(Timbro(), prefisso, testo, buffer_);
  vista_.AggiungiRighe(buffer_);
  righe_ += buffer_.size();
}

void TracciaDataScope::Scrivi(bool mostra) {
  if (mostra) {
    vista_.AggiungiRighe(buffer_);
    righe_ += buffer_.size();
  }
  if (file_.Aperto() && !file_.ScriviRighe(buffer_)) {
    const std::string nome = file_.Nome();
    file_.Chiudi();
    vista_.RegistrazioneInterrotta(nome);
  }
}

void TracciaDataScope::Azzera() {
  vista_.SvuotaRighe();
  righe_ = 0;
}

bool TracciaDataScope::AvviaRegistrazione(const std::string& file) { return file_.Apri(file); }

bool TracciaDataScope::ArrestaRegistrazione() { return file_.Chiudi(); }
