// Configuration files of every extension are outside input: loading any bytes
// must either succeed or leave the destination untouched, and a converted
// file that was written must read back, unchanged, as the record loaded.
// The first byte chooses the extension (bits 0-2) and whether a conversion
// writes its result (bit 3); the rest is the file. Start from the valid files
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

#include "model/conversione.h"
#include "model/file_configurazione.h"
#include "model/globali.h"

namespace {

// A folder in memory when there is one: every input is written as a file.
std::string NuovaCartella() {
  std::string modello = (std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp");
  modello += "/fuzz_carica_XXXXXX";
  if (!mkdtemp(modello.data())) std::abort();
  return modello;
}

bool ScriviFile(const std::string& nome, const uint8_t* dati, size_t n) {
  FILE* f = std::fopen(nome.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(dati, 1, n, f) == n;
  return std::fclose(f) == 0 && ok;
}

// True when the file holds exactly the record.
bool UgualeAlFile(const std::string& nome, const TConfigurazione& r) {
  static auto letto = std::make_unique<TConfigurazione>();
  FILE* f = std::fopen(nome.c_str(), "rb");
  if (!f) return false;
  const size_t n = std::fread(letto.get(), 1, sizeof(TConfigurazione), f);
  const bool fine = std::fgetc(f) == EOF;
  std::fclose(f);
  return n == sizeof(TConfigurazione) && fine && std::memcmp(letto.get(), &r, sizeof r) == 0;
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
  const char* estensione = estensioni[(dati[0] & 7) % 6];
  const std::string nome = cartella + "/prova" + estensione;
  if (!ScriviFile(nome, dati + 1, n - 1)) return 0;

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
  const std::string e = estensione;
  const bool vecchio = e == ".fc2" || e == ".fc3" || e == ".fc4";
  const bool precedente = !vecchio && n - 1 < sizeof(TConfigurazione);
  if (!ok) {
    if (std::memcmp(dest.get(), prima.get(), sizeof(TConfigurazione)) != 0) __builtin_trap();
    if (g.DatiModificati != 1 || !conservato.empty()) __builtin_trap();
    // Nothing written.
    if (vecchio && std::filesystem::exists(cartella + "/prova.fc5")) __builtin_trap();
  } else {
    if (g.DatiModificati != 0) __builtin_trap();
    if ((vecchio || precedente) && dest->timbro != TimbroFc5) __builtin_trap();
    if (opzioni.scriviConvertito && vecchio) {
      // Written beside, under the ".fc5" name, which becomes the file in use.
      const std::string convertito = cartella + "/prova.fc5";
      if (g.NomeFileConfigurazione != convertito || !UgualeAlFile(convertito, *dest)) __builtin_trap();
    } else if (opzioni.scriviConvertito && precedente) {
      // Converted in place, the old content kept whole.
      if (!UgualeAlFile(nome, *dest) || conservato != nome + ".old") __builtin_trap();
    } else if (!vecchio && !precedente) {
      // A current file is taken byte for byte.
      if (std::memcmp(dest.get(), dati + 1, sizeof(TConfigurazione)) != 0) __builtin_trap();
    }
  }

  for (const char* resto : {"/prova.fc5", "/prova.fc5.old", "/prova.fc5.old1", "/prova.fc4", "/prova.fc3",
                            "/prova.fc2", "/prova.FC4", "/prova.FC4.old", "/prova.txt", "/prova.txt.old"})
    std::remove((cartella + resto).c_str());
  return 0;
}
