/*
 * Formats the time stamp of trace lines and writes trace lines to a file that only its owner can
 * read and write. FileRegistrazioneTraccia holds one descriptor. Apri closes any previous file
 * before creating or emptying the new one. ScriviRighe joins the lines with CR LF in a reused
 * buffer and writes it in a loop. Registra closes the file after a failed write.
 */
#include "model/registrazione_traccia.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Two decimal digits (or more) with leading zeros up to `cifre`.
void Cifre(std::string& s, int valore, int cifre) {
  char buf[12];
  int n = 0;
  // Negative values print as zero. For example, valore 7 with cifre 3 gives "007", and 12345 with
  // cifre 2 keeps all five digits.
  unsigned v = valore < 0 ? 0u : static_cast<unsigned>(valore);
  do {
    buf[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0 && n < 11);
  for (int i = n; i < cifre; ++i) s.push_back('0');
  while (n > 0) s.push_back(buf[--n]);
}

}  // namespace

std::string TimbroTraccia(const MomentoTraccia& m) {
  std::string s;
  s.reserve(LunghezzaTimbroTraccia);
  Cifre(s, m.giorno, 2);
  s.push_back('-');
  Cifre(s, m.mese, 2);
  s.push_back('-');
  Cifre(s, m.anno, 4);
  s.push_back(' ');
  Cifre(s, m.ora, 2);
  s.push_back(':');
  Cifre(s, m.minuti, 2);
  s.push_back(':');
  Cifre(s, m.secondi, 2);
  s.push_back(':');
  Cifre(s, m.millisecondi, 3);
  s.append("  ");
  return s;
}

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

std::string FileRegistrazioneTraccia::Registra(const std::vector<std::string>& righe) {
  // With no file open nothing is written and empty is returned. A stopped recording therefore
  // reports its failure only once.
  if (fd_ < 0 || ScriviRighe(righe)) return {};
  const std::string nome = nome_;
  Chiudi();
  return nome;
}

bool FileRegistrazioneTraccia::Chiudi() {
  if (fd_ < 0) return true;
  const bool ok = ::close(fd_) == 0;
  // fd_ is reset even when close fails, so a second Chiudi returns true and never closes that
  // descriptor number again.
  fd_ = -1;
  return ok;
}
