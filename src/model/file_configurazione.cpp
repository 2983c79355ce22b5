#include "model/file_configurazione.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <sys/file.h>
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
int ApriNuovo(const std::string& nome, bool = false) {
  return ::_open(nome.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long ScriviBlocco(int fd, const uint8_t* p, std::size_t n) {
  unsigned int blocco = n > (1u << 30) ? (1u << 30) : static_cast<unsigned int>(n);
  return ::_write(fd, p, blocco);
}
bool Sincronizza(int fd) { return ::_commit(fd) == 0; }
bool Chiudi(int fd) { return ::_close(fd) == 0; }
void CopiaPermessi(int, const std::string&) {}
void SoloProprietario(int) {}
void SincronizzaCartella(const std::string&) {}
#else
int ApriNuovo(const std::string& nome, bool privato = false) {
  int fd;
  do {
    fd = ::open(nome.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, privato ? 0600 : 0666);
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
// Readable and writable by the owner alone, whatever the umask or the file replaced.
void SoloProprietario(int fd) { (void)::fchmod(fd, 0600); }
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

namespace {

// Temporaries of a save live beside the target under a short name: a dot, a
// 16-digit hash of the target's file name, a unique part and ".tmp". Short,
// so that a target name of the longest length still has one; derived from
// the target, so that a later save of the same file finds what a crashed
// save left behind.
std::string PrefissoTemporanei(const std::string& nomeFile) {
  const std::string base = fs::path(nomeFile).filename().string();
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : base) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char testo[20];
  std::snprintf(testo, sizeof testo, ".%016llx-", static_cast<unsigned long long>(h));
  return testo;
}

std::string ParteUnica() {
  static std::atomic<uint64_t> contatore{0};
  static const uint64_t seme = [] {
    std::random_device rd;
    return (static_cast<uint64_t>(rd()) << 32) ^ rd();
  }();
  uint64_t x = seme ^ (contatore.fetch_add(1) * 0x9E3779B97F4A7C15ull) ^
               static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#ifndef _WIN32
  x ^= static_cast<uint64_t>(::getpid()) << 40;
#endif
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 29;
  char testo[12];
  std::snprintf(testo, sizeof testo, "%08llx", static_cast<unsigned long long>(x & 0xFFFFFFFFull));
  return testo;
}

#ifdef _WIN32
bool Blocca(int) { return true; }
bool LiberoDaAltri(const std::string&) { return true; }
#else
// A save holds a lock on its temporary while it writes it; the lock goes
// with the process, so a temporary nobody holds was left by a crash.
bool Blocca(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }
bool LiberoDaAltri(const std::string& nome) {
  int fd = ::open(nome.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st;
  bool libero = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return libero;
}
#endif

// Removes the temporaries that crashed saves of nomeFile left behind.
void RimuoviTemporaneiAbbandonati(const std::string& nomeFile, const std::string& proprio) {
  fs::path cartella = fs::path(nomeFile).parent_path();
  if (cartella.empty()) cartella = ".";
  const std::string prefisso = PrefissoTemporanei(nomeFile);
  const std::string proprioBase = fs::path(proprio).filename().string();
  std::error_code ec;
  for (fs::directory_iterator it(cartella, ec), fine; !ec && it != fine; it.increment(ec)) {
    const std::string nome = it->path().filename().string();
    if (nome == proprioBase || nome.size() != prefisso.size() + 12 || nome.compare(0, prefisso.size(), prefisso) != 0 ||
        nome.compare(nome.size() - 4, 4, ".tmp") != 0)
      continue;
    if (LiberoDaAltri(it->path().string())) Rimuovi(it->path().string());
  }
}

bool ScriviAtomico(const std::string& nomeFile, const void* dati, std::size_t n, bool privato) {
  if (nomeFile.empty()) return false;
  std::error_code ec;
  if (fs::is_directory(nomeFile, ec)) return false;
#ifndef _WIN32
  // The rename would replace a file its owner made read-only: such a file
  // cannot be written, as a file that is opened for writing could not be.
  if (::access(nomeFile.c_str(), F_OK) == 0 && ::access(nomeFile.c_str(), W_OK) != 0) return false;
#endif

  // A temporary beside the target, so that the rename stays inside one file
  // system, under a name of its own.
  const fs::path cartella = fs::path(nomeFile).parent_path();
  const std::string prefisso = PrefissoTemporanei(nomeFile);
  std::string temporaneo;
  int fd = -1;
  for (int i = 0; i < 100 && fd < 0; ++i) {
    temporaneo = (cartella / (prefisso + ParteUnica() + ".tmp")).string();
    fd = ApriNuovo(temporaneo, privato);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  // Held until the rename: the cleanup of another save leaves it alone.
  (void)Blocca(fd);

  if (privato)
    SoloProprietario(fd);
  else
    CopiaPermessi(fd, nomeFile);
  if (!ScriviTutto(fd, dati, n) || !Sincronizza(fd)) {
    Chiudi(fd);
    Rimuovi(temporaneo);
    return false;
  }
  fs::rename(temporaneo, nomeFile, ec);
  // The data were on disk before the rename: a late close error changes nothing.
  Chiudi(fd);
  if (ec) {
    Rimuovi(temporaneo);
    return false;
  }
  SincronizzaCartella(nomeFile);
  RimuoviTemporaneiAbbandonati(nomeFile, temporaneo);
  return true;
}

}  // namespace

bool ScriviFileAtomico(const std::string& nomeFile, const void* dati, std::size_t n) {
  return ScriviAtomico(nomeFile, dati, n, false);
}

bool ScriviFileAtomicoPrivato(const std::string& nomeFile, const void* dati, std::size_t n) {
  return ScriviAtomico(nomeFile, dati, n, true);
}

bool LeggiFileIntero(const std::string& nomeFile, std::vector<uint8_t>& dati, std::size_t massimo) {
  dati.clear();
  try {
    std::error_code ec;
    if (nomeFile.empty() || !fs::is_regular_file(nomeFile, ec)) return false;
    std::ifstream f(nomeFile, std::ios::binary);
    if (!f) return false;
    char blocco[65536];
    while (f) {
      f.read(blocco, sizeof blocco);
      const std::streamsize letti = f.gcount();
      if (letti <= 0) break;
      if (dati.size() + static_cast<std::size_t>(letti) > massimo) return false;
      dati.insert(dati.end(), blocco, blocco + letti);
    }
    return !f.bad();
  } catch (...) {
    // A stream or the memory that failed: simply not read.
    dati.clear();
    return false;
  }
}

bool ConservaFileEsistente(const std::string& nomeFile, std::string& copia, std::string_view suffisso) {
  copia.clear();
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(nomeFile, ec))) return !ec || ec == std::errc::no_such_file_or_directory;
  // Only a file can be kept: a folder (or a device) standing in its place
  // cannot, and must not be replaced either.
  if (!fs::is_regular_file(nomeFile, ec)) return false;
  std::vector<uint8_t> contenuto;
  bool letto = false;
  for (int i = 0; i < 10000; ++i) {
    const std::string nome = nomeFile + std::string(suffisso) + (i > 0 ? std::to_string(i) : std::string());
#ifndef _WIN32
    // A second name for the same bytes: nothing to copy, nothing to lose.
    if (!letto) {
      if (::link(nomeFile.c_str(), nome.c_str()) == 0) {
        copia = nome;
        return true;
      }
      if (errno == EEXIST) continue;
    }
#endif
    // Where the file system has no second names: a copy.
    if (!letto) {
      if (!LeggiFileIntero(nomeFile, contenuto, std::numeric_limits<std::size_t>::max())) return false;
      letto = true;
    }
    switch (ScriviFileNuovo(nome, contenuto.data(), contenuto.size())) {
      case EsitoFileNuovo::Scritto:
        copia = nome;
        return true;
      case EsitoFileNuovo::Esiste:
        continue;
      case EsitoFileNuovo::Errore:
        return false;
    }
  }
  return false;
}

bool CaricaConfigurazione(const std::string& nomeFile, TConfigurazione& dest, const OpzioniCaricamento& opzioni) {
  // The working record is private to the load: dest changes only on success.
  // It is left uninitialised here: a ".fc5" read fills every byte of it, and
  // every other path starts from the defaults (older layouts lack fields).
  std::unique_ptr<TConfigurazione> lavoro(new TConfigurazione);

  bool ok = false;
  // Whatever goes wrong below (a stream, the file system, memory) is a file
  // that could not be read: its text never reaches the user.
  try {
    const std::string estensione = Estensione(nomeFile);
    if (estensione == ".fc2" || estensione == ".fc3" || estensione == ".fc4") ConfigurazioneDefault(*lavoro);
    if (estensione == ".fc2") {
      ok = ConvertiFc2(nomeFile, *lavoro, opzioni.scriviConvertito, opzioni.conservato);
    } else if (estensione == ".fc3") {
      ok = ConvertiFc3(nomeFile, *lavoro, opzioni.scriviConvertito, opzioni.conservato);
    } else if (estensione == ".fc4") {
      ok = ConvertiFc4(nomeFile, *lavoro, opzioni.scriviConvertito, opzioni.conservato);
    } else {
      ok = LeggiInizioFile(nomeFile, lavoro.get(), sizeof(TConfigurazione));
      if (!ok) {
        // A previous-layout ".fc5" is 128 bytes shorter: its read of a whole
        // current record fails, and it is converted in place.
        ConfigurazioneDefault(*lavoro);
        ok = ConvertiFc5Precedente(nomeFile, *lavoro, opzioni.scriviConvertito, opzioni.conservato);
      }
    }
  } catch (...) {
    ok = false;
  }

  if (ok) {
    std::memcpy(static_cast<void*>(&dest), lavoro.get(), sizeof(TConfigurazione));
    G().DatiModificati = 0;
    if (&dest == &G().Configurazione) ++G().AllineamentiFile;
  } else {
    Prompt().Messaggio(std::string(TestoErroreLetturaDati));
  }
  return ok;
}

bool SalvaConfigurazione(const std::string& nomeFile, const TConfigurazione& src, Scrittura scrittura) {
  if (scrittura == Scrittura::Chiesta && &src == &G().Configurazione && G().DecidiCampiInScrittura)
    G().DecidiCampiInScrittura();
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
  // Edits kept apart from the record are not in the file: still to save.
  G().DatiModificati = G().ModificheTenuteAParte && G().ModificheTenuteAParte() ? 1 : 0;
  if (&src == &G().Configurazione && nomeFile == G().NomeFileConfigurazione) ++G().AllineamentiFile;
  return true;
}

bool ProseguireSenzaCampiRifiutati(const std::string& rifiutati) {
  return Prompt().Domanda(rifiutati + "\n\n" + std::string(TestoCampiRifiutatiSenzaModifiche), false) == Risposta::Si;
}

bool ChiediSalvataggioModifiche() {
  // What the windows still hold goes into the record first (a text still
  // being typed in any window, then the console's edits): it may be the only
  // change.
  if (G().DecidiCampiInScrittura) G().DecidiCampiInScrittura();
  if (G().PrimaDelSalvataggio) G().PrimaDelSalvataggio();
  const std::string rifiutati = G().CampiRifiutati ? G().CampiRifiutati() : std::string();
  auto tornaAiCampi = [] {
    if (G().TornaAiCampiRifiutati) G().TornaAiCampiRifiutati();
    return false;
  };
  if (G().DatiModificati == 0) {
    if (rifiutati.empty() || ProseguireSenzaCampiRifiutati(rifiutati)) return true;
    return tornaAiCampi();
  }
  const std::string domanda = rifiutati.empty() ? std::string(TestoDomandaSalvataggio)
                                                : rifiutati + "\n\n" + std::string(TestoCampiRifiutatiConModifiche) +
                                                      "\n" + std::string(TestoDomandaSalvataggio);
  switch (Prompt().Domanda(domanda, true)) {
    case Risposta::Si:
      // The fields have been decided above: the record is written as it stands.
      if (SalvaConfigurazione(G().NomeFileConfigurazione, G().Configurazione, Scrittura::Automatica)) return true;
      // Going on would throw the unsaved changes away.
      Prompt().Messaggio(std::string(TestoErroreSalvataggio) + G().NomeFileConfigurazione);
      return false;
    case Risposta::No:
      return true;
    default:
      return rifiutati.empty() ? false : tornaAiCampi();
  }
}
