// Configuration files of every extension are outside input: loading any bytes
// must either succeed or leave the destination untouched.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/file_configurazione.h"
#include "model/globali.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
  static std::string cartella = [] {
    char modello[] = "/tmp/fuzz_carica_XXXXXX";
    const char* c = mkdtemp(modello);
    if (!c) std::abort();
    return std::string(c);
  }();
  if (n < 1) return 0;
  static const char* estensioni[] = {".fc5", ".fc4", ".fc3", ".fc2", ".FC4", ".txt"};
  std::string nome = cartella + "/prova" + estensioni[dati[0] % 6];
  // Short inputs are stretched to the sizes of the layouts so the parsers past
  // the size checks are reached too.
  static const size_t dimensioni[] = {0, 515264, 515272, 516296, 661336, 661464};
  size_t dimensione = dimensioni[(dati[0] >> 3) % 6];
  std::string contenuto(reinterpret_cast<const char*>(dati + 1), n - 1);
  if (dimensione > contenuto.size()) {
    std::string pieno(dimensione, '\0');
    for (size_t i = 0; i < dimensione && !contenuto.empty(); ++i) pieno[i] = contenuto[i % contenuto.size()];
    contenuto = pieno;
  }
  FILE* f = std::fopen(nome.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(contenuto.data(), 1, contenuto.size(), f);
  std::fclose(f);

  NuoviGlobali();
  G().CartellaConfigurazioni = cartella;
  static TConfigurazione prima;
  std::memset(&prima, 0x5A, sizeof prima);
  static TConfigurazione dest;
  dest = prima;
  if (!CaricaConfigurazione(nome, dest) && std::memcmp(&dest, &prima, sizeof dest) != 0) std::abort();
  std::string comando = cartella;
  for (const char* e : {"/prova.fc5", "/prova.fc5.old", "/prova.fc5.old1", "/prova.fc4", "/prova.fc3", "/prova.fc2",
                        "/prova.FC4", "/prova.txt"})
    std::remove((cartella + e).c_str());
  return 0;
}
