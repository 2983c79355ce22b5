// Configuration files of every extension are outside input: loading any bytes
// must either succeed or leave the destination untouched, a converted file
// that was written must read back, unchanged, as the record loaded, and no
// file that was there is ever lost.
// The first byte chooses the extension (bits 0-2), whether a conversion
// writes its result (bit 3), which of the names it writes exist already
// (bits 4-5) and how the rest makes the file (bit 6). Without bit 6 the rest
// is the file. With it the file is one of the whole files of every layout
// that the harness makes once from a realistic record (the second byte
// chooses it, see semi/file_di_configurazione.h), cut at its end or
// lengthened with zeros by the signed 16-bit little-endian number in bytes
// 3-4, then patched: each patch a 3-byte little-endian offset (taken modulo
// the file's length), a count and that many bytes. So a small input stands
// for a whole file of any layout, and the fuzzer spends its time on the
// bytes that matter rather than on copying and hashing 660 KB inputs.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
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
#include "semi/file_di_configurazione.h"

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

// The file of an input with bit 6 (see above) into `file`; false when the
// input is too short to name one.
bool FileCompatto(const uint8_t* dati, size_t n, std::string& file) {
  static const std::vector<semi::Byte> basi = semi::BasiFileConfigurazione();
  if (n < 4) return false;
  file = basi[dati[1] % semi::NumeroBasi];
  const int16_t lunghezza = static_cast<int16_t>(dati[2] | dati[3] << 8);
  if (lunghezza < 0) file.resize(file.size() - std::min<size_t>(file.size(), static_cast<size_t>(-lunghezza)));
  else file.append(static_cast<size_t>(lunghezza), '\0');
  for (size_t i = 4; i + 4 <= n;) {
    size_t offset = static_cast<size_t>(dati[i]) | static_cast<size_t>(dati[i + 1]) << 8 |
                    static_cast<size_t>(dati[i + 2]) << 16;
    const size_t quanti = std::min<size_t>(dati[i + 3], n - i - 4);
    i += 4;
    if (!file.empty()) {
      offset %= file.size();
      std::memcpy(&file[offset], dati + i, std::min(quanti, file.size() - offset));
    }
    i += quanti;
  }
  return true;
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
  // The file's bytes; kept from run to run, since whole files are large.
  static std::string file;
  if (dati[0] & 0x40) {
    if (!FileCompatto(dati, n, file)) return 0;
  } else {
    file.assign(reinterpret_cast<const char*>(dati + 1), n - 1);
  }
  const auto* contenuto = reinterpret_cast<const uint8_t*>(file.data());
  const size_t dimensione = file.size();

  static const char* estensioni[] = {".fc5", ".fc4", ".fc3", ".fc2", ".FC4", ".txt"};
  const std::string estensione = estensioni[(dati[0] & 7) % 6];
  const std::string nome = cartella + "/prova" + estensione;
  const bool vecchio = estensione == ".fc2" || estensione == ".fc3" || estensione == ".fc4";
  const bool precedente = !vecchio && dimensione < sizeof(TConfigurazione);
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
  if (!ScriviFile(nome, contenuto, dimensione)) return 0;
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
    if (!UgualeA(nome, contenuto, dimensione) || std::filesystem::exists(primoLibero)) __builtin_trap();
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
      if (precedente && (conservato != primoLibero || !UgualeA(conservato, contenuto, dimensione))) __builtin_trap();
      if (vecchio && esisteBersaglio &&
          (conservato != primoLibero || !UgualeA(conservato, esistente, sizeof esistente)))
        __builtin_trap();
      if (vecchio && !esisteBersaglio && !conservato.empty()) __builtin_trap();
    } else if (!vecchio && !precedente) {
      // A current file is taken byte for byte.
      if (std::memcmp(dest.get(), contenuto, sizeof(TConfigurazione)) != 0) __builtin_trap();
    }
  }

  for (const char* base : {"/prova.fc5", "/prova.fc4", "/prova.fc3", "/prova.fc2", "/prova.FC4", "/prova.txt"})
    for (const char* resto : {"", ".old", ".old1", ".prec", ".prec1"})
      std::remove((cartella + base + resto).c_str());
  return 0;
}
