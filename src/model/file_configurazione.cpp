#include "model/file_configurazione.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "model/conversione.h"
#include "model/default.h"
#include "model/globali.h"
#include "model/prompt.h"

namespace fs = std::filesystem;

namespace {

// ---- Thin layer over the operating system's file descriptors ----
#ifdef _WIN32
int ApriNuovo(const std::string& nome) {
  return ::_open(nome.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long ScriviBlocco(int fd, const uint8_t* p, std::size_t n) {
  unsigned int blocco = n > (1u << 30) ? (1u << 30) : static_cast<unsigned int>(n);
  return ::_write(fd, p, blocco);
}
bool Sincronizza(int fd) { return ::_commit(fd) == 0; }
bool Chiudi(int fd) { return ::_close(fd) == 0; }
void CopiaPermessi(int, const std::string&) {}
void SincronizzaCartella(const std::string&) {}
#else
int ApriNuovo(const std::string& nome) {
  int fd;
  do {
    fd = ::open(nome.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}
long ScriviBlocco(int fd, const uint8_t* p, std::size_t n) { return static_cast<long>(::write(fd, p, n)); }
bool Sincronizza(int fd) {
  int r;
  do {
    r = ::fsync(fd);
  } while (r != 0 && errno == EINTR);
  return r == 0;
}
bool Chiudi(int fd) { return ::close(fd) == 0; }
// A replaced file keeps the permissions it had.
void CopiaPermessi(int fd, const std::string& destinazione) {
  struct stat st;
  if (::stat(destinazione.c_str(), &st) == 0 && S_ISREG(st.st_mode)) (void)::fchmod(fd, st.st_mode & 07777);
}
// Makes the rename itself durable; best effort, the data are already on disk.
void SincronizzaCartella(const std::string& nomeFile) {
  fs::path cartella = fs::path(nomeFile).parent_path();
  if (cartella.empty()) cartella = ".";
  int fd = ::open(cartella.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  (void)::close(fd);
}
#endif

bool ScriviTutto(int fd, const void* dati, std::size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(dati);
  while (n > 0) {
    long w = ScriviBlocco(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

void Rimuovi(const std::string& nome) {
  std::error_code ec;
  fs::remove(nome, ec);
}

// Writes, flushes and closes a freshly created descriptor; false on any failure.
bool CompletaFile(int fd, const void* dati, std::size_t n) {
  bool ok = ScriviTutto(fd, dati, n);
  ok = ok && Sincronizza(fd);
  bool chiuso = Chiudi(fd);
  return ok && chiuso;
}

std::string Estensione(const std::string& nomeFile) {
  std::size_t punto = nomeFile.rfind('.');
  return punto == std::string::npos ? std::string() : nomeFile.substr(punto);
}

}  // namespace

bool LeggiInizioFile(const std::string& nomeFile, void* dest, std::size_t n) {
  std::error_code ec;
  // Only regular files: a device or a pipe could block or never end.
  if (nomeFile.empty() || !fs::is_regular_file(nomeFile, ec)) return false;
  std::ifstream f(nomeFile, std::ios::binary);
  if (!f) return false;
  f.read(static_cast<char*>(dest), static_cast<std::streamsize>(n));
  return static_cast<std::size_t>(f.gcount()) == n;
}

EsitoFileNuovo ScriviFileNuovo(const std::string& nomeFile, const void* dati, std::size_t n) {
  if (nomeFile.empty()) return EsitoFileNuovo::Errore;
  int fd = ApriNuovo(nomeFile);
  if (fd < 0) return errno == EEXIST ? EsitoFileNuovo::Esiste : EsitoFileNuovo::Errore;
  if (!CompletaFile(fd, dati, n)) {
    Rimuovi(nomeFile);
    return EsitoFileNuovo::Errore;
  }
  return EsitoFileNuovo::Scritto;
}

bool ScriviFileAtomico(const std::string& nomeFile, const void* dati, std::size_t n) {
  if (nomeFile.empty()) return false;
  std::error_code ec;
  if (fs::is_directory(nomeFile, ec)) return false;

  // A temporary beside the target, so that the rename stays inside one file
  // system; a name left behind by an earlier crash is skipped, not reused.
  std::string temporaneo;
  int fd = -1;
  for (int i = 0; i < 1000 && fd < 0; ++i) {
    temporaneo = nomeFile + ".tmp" + (i > 0 ? std::to_string(i) : std::string());
    fd = ApriNuovo(temporaneo);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;

  CopiaPermessi(fd, nomeFile);
  if (!CompletaFile(fd, dati, n)) {
    Rimuovi(temporaneo);
    return false;
  }
  fs::rename(temporaneo, nomeFile, ec);
  if (ec) {
    Rimuovi(temporaneo);
    return false;
  }
  SincronizzaCartella(nomeFile);
  return true;
}

bool CaricaConfigurazione(const std::string& nomeFile, TConfigurazione& dest) {
  // The working record is private to the load: dest changes only on success.
  auto lavoro = std::make_unique<TConfigurazione>();
  ConfigurazioneDefault(*lavoro);

  bool ok;
  const std::string estensione = Estensione(nomeFile);
  if (estensione == ".fc2") {
    ok = ConvertiFc2(nomeFile, *lavoro);
  } else if (estensione == ".fc3") {
    ok = ConvertiFc3(nomeFile, *lavoro);
  } else if (estensione == ".fc4") {
    ok = ConvertiFc4(nomeFile, *lavoro);
  } else {
    ok = LeggiInizioFile(nomeFile, lavoro.get(), sizeof(TConfigurazione));
    if (!ok) {
      // A previous-layout ".fc5" is 128 bytes shorter: its read of a whole
      // current record fails, and it is converted in place.
      ConfigurazioneDefault(*lavoro);
      ok = ConvertiFc5Precedente(nomeFile, *lavoro);
    }
  }

  if (ok) {
    std::memcpy(static_cast<void*>(&dest), lavoro.get(), sizeof(TConfigurazione));
    G().DatiModificati = 0;
  } else {
    Prompt().Messaggio(std::string(TestoErroreLetturaDati));
  }
  return ok;
}

bool SalvaConfigurazione(const std::string& nomeFile, const TConfigurazione& src) {
  // The file always carries this layout's stamp. A record read from a file
  // of this layout, or made new, has it already and is written as it is;
  // only a record without it is stamped in a copy (src stays untouched).
  const TConfigurazione* daScrivere = &src;
  std::unique_ptr<TConfigurazione> copia;
  if (src.timbro != TimbroFc5) {
    copia.reset(new TConfigurazione);
    std::memcpy(static_cast<void*>(copia.get()), &src, sizeof(TConfigurazione));
    copia->timbro = TimbroFc5;
    daScrivere = copia.get();
  }
  if (!ScriviFileAtomico(nomeFile, daScrivere, sizeof(TConfigurazione))) return false;
  G().DatiModificati = 0;
  return true;
}

bool ChiediSalvataggioModifiche() {
  if (G().DatiModificati == 0) return true;
  switch (Prompt().Domanda(std::string(TestoDomandaSalvataggio), true)) {
    case Risposta::Si:
      if (SalvaConfigurazione(G().NomeFileConfigurazione, G().Configurazione)) return true;
      // Going on would throw the unsaved changes away.
      Prompt().Messaggio(std::string(TestoErroreSalvataggio) + G().NomeFileConfigurazione);
      return false;
    case Risposta::No:
      return true;
    default:
      return false;
  }
}
