// Configuration files of every extension are outside input: loading any bytes
// must either succeed or leave the destination untouched, a converted file
// that was written must read back, unchanged, as the record loaded, and no
// file that was there is ever lost.
// The first byte chooses the extension (bits 0-2), whether a conversion
// writes its result (bit 3) and which of the names it writes exist already
// (bits 4-5); the rest is the file. Start from the valid files
// of every layout that scripts/fuzz.sh has genera_semi write: mutations of
// those reach the conversions.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/conversione.h"
#include "model/file_configurazione.h"
#include "model/globali.h"

namespace {

// A folder in memory when there is one: every input is written as a file.
// It goes when the run ends.
std::string NuovaCartella() {
  static std::string modello = (std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp");
  modello += "/fuzz_carica_XXXXXX";
  if (!mkdtemp(modello.data())) std::abort();
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(modello, ec);
  });
  return modello;
}

bool ScriviFile(const std::string& nome, const uint8_t* dati, size_t n) {
  FILE* f = std::fopen(nome.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(dati, 1, n, f) == n;
  return std::fclose(f) == 0 && ok;
}

// True when the file holds exactly these bytes.
bool UgualeA(const std::string& nome, const void* dati, size_t n) {
  static std::vector<uint8_t> letto;
  letto.resize(n + 1);
  FILE* f = std::fopen(nome.c_str(), "rb");
  if (!f) return false;
  const size_t k = std::fread(letto.data(), 1, n + 1, f);
  std::fclose(f);
  return k == n && (n == 0 || std::memcmp(letto.data(), dati, n) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
  static const std::string cartella = NuovaCartella();
  // A fresh shared state costs more than the load itself: make it once and
  // reset what the load reads and writes.
  static const bool pronto = (NuoviGlobali(), true);
  (void)pronto;
  static auto prima = [] {
    auto p = std::make_unique<TConfigurazione>();
    std::memset(static_cast<void*>(p.get()), 0x5A, sizeof(TConfigurazione));
    return p;
  }();
  static auto dest = std::make_unique<TConfigurazione>();
  if (n < 1) return 0;

  static const char* estensioni[] = {".fc5", ".fc4", ".fc3", ".fc2", ".FC4", ".txt"};
  const std::string estensione = estensioni[(dati[0] & 7) % 6];
  const std::string nome = cartella + "/prova" + estensione;
  const bool vecchio = estensione == ".fc2" || estensione == ".fc3" || estensione == ".fc4";
  const bool precedente = !vecchio && n - 1 < sizeof(TConfigurazione);
  // The file a conversion writes: the ".fc5" beside an older layout, or the
  // previous-layout file itself. Bit 4: it exists already (older layouts);
  // bit 5: so does the first name its old content would be kept under
  // (".prec" for a converted ".fc5", ".old" for a previous-layout file).
  const std::string bersaglio = vecchio ? cartella + "/prova.fc5" : nome;
  const std::string copiaBersaglio =
      bersaglio + std::string(vecchio ? SuffissoConvertitoPrecedente : SuffissoLayoutPrecedente);
  static const uint8_t esistente[] = {'e', 's', 'i', 's', 't', 'e'};
  static const uint8_t copia[] = {'c', 'o', 'p', 'i', 'a'};
  const bool esisteBersaglio = vecchio && (dati[0] & 0x10) != 0;
  const bool esisteOld = (dati[0] & 0x20) != 0;
  if (!ScriviFile(nome, dati + 1, n - 1)) return 0;
  if (esisteBersaglio && !ScriviFile(bersaglio, esistente, sizeof esistente)) return 0;
  if (esisteOld && !ScriviFile(copiaBersaglio, copia, sizeof copia)) return 0;
  const std::string primoLibero = copiaBersaglio + (esisteOld ? "1" : "");

  auto& g = G();
  g.CartellaConfigurazioni = cartella;
  g.NomeFileConfigurazione.clear();
  g.DatiModificati = 1;
  std::memcpy(static_cast<void*>(dest.get()), prima.get(), sizeof(TConfigurazione));
  std::string conservato;
  OpzioniCaricamento opzioni;
  opzioni.scriviConvertito = (dati[0] & 8) != 0;
  opzioni.conservato = &conservato;

  const bool ok = CaricaConfigurazione(nome, *dest, opzioni);
  // Files that were there are never lost.
  if (esisteOld && !UgualeA(copiaBersaglio, copia, sizeof copia)) __builtin_trap();
  if (!ok) {
    if (std::memcmp(dest.get(), prima.get(), sizeof(TConfigurazione)) != 0) __builtin_trap();
    if (g.DatiModificati != 1 || !conservato.empty()) __builtin_trap();
    // Nothing written, nothing kept.
    if (!UgualeA(nome, dati + 1, n - 1) || std::filesystem::exists(primoLibero)) __builtin_trap();
    if (vecchio && (esisteBersaglio ? !UgualeA(bersaglio, esistente, sizeof esistente)
                                    : std::filesystem::exists(bersaglio)))
      __builtin_trap();
  } else {
    if (g.DatiModificati != 0) __builtin_trap();
    if ((vecchio || precedente) && dest->timbro != TimbroFc5) __builtin_trap();
    if (opzioni.scriviConvertito && (vecchio || precedente)) {
      // The converted record is written; what the file held before is kept
      // under the first free name for it.
      if (!UgualeA(bersaglio, dest.get(), sizeof(TConfigurazione))) __builtin_trap();
      if (vecchio && g.NomeFileConfigurazione != bersaglio) __builtin_trap();
      if (precedente && (conservato != primoLibero || !UgualeA(conservato, dati + 1, n - 1))) __builtin_trap();
      if (vecchio && esisteBersaglio &&
          (conservato != primoLibero || !UgualeA(conservato, esistente, sizeof esistente)))
        __builtin_trap();
      if (vecchio && !esisteBersaglio && !conservato.empty()) __builtin_trap();
    } else if (!vecchio && !precedente) {
      // A current file is taken byte for byte.
      if (std::memcmp(dest.get(), dati + 1, sizeof(TConfigurazione)) != 0) __builtin_trap();
    }
  }

  for (const char* base : {"/prova.fc5", "/prova.fc4", "/prova.fc3", "/prova.fc2", "/prova.FC4", "/prova.txt"})
    for (const char* resto : {"", ".old", ".old1", ".prec", ".prec1"})
      std::remove((cartella + base + resto).c_str());
  return 0;
}
