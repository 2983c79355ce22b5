#include "model/file_righe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "model/file_configurazione.h"

namespace {

constexpr std::string_view FineRiga = "\r\n";

// Writes every byte of `dati` at the end of the open file; on failure the
// file is cut back to `dimensione`.
bool ScriviTutto(int fd, std::string_view dati, off_t dimensione) {
  std::size_t scritti = 0;
  while (scritti < dati.size()) {
    const ssize_t n = ::write(fd, dati.data() + scritti, dati.size() - scritti);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (::ftruncate(fd, dimensione) != 0) { /* nothing more can be done */ }
      return false;
    }
    scritti += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool AccodaRigaFile(const std::string& nomeFile, std::string_view intestazione, std::string_view riga) {
  if (nomeFile.empty()) return false;
  std::string linea(riga);
  linea += FineRiga;
  for (int tentativo = 0; tentativo < 2; ++tentativo) {
    const int fd = ::open(nomeFile.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd >= 0) {
      struct stat st {};
      bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
      ok = ok && ScriviTutto(fd, linea, st.st_size);
      ok = ::close(fd) == 0 && ok;
      return ok;
    }
    if (errno != ENOENT) return false;
    // A new file: the header and the first line in one go.
    std::string nuovo(intestazione);
    nuovo += FineRiga;
    nuovo += linea;
    switch (ScriviFileNuovo(nomeFile, nuovo.data(), nuovo.size())) {
      case EsitoFileNuovo::Scritto:
        return true;
      case EsitoFileNuovo::Esiste:
        continue;  // created meanwhile: append to it
      case EsitoFileNuovo::Errore:
        return false;
    }
  }
  return false;
}

std::string CampoRiga(std::string_view testo) {
  std::string t(testo);
  for (char& c : t) {
    if (c == ';')
      c = ',';
    else if (c == '\r' || c == '\n')
      c = ' ';
  }
  return t;
}
