// Firmware files are chosen by the user and may hold anything. The check must
// never crash, must leave no copy behind when it refuses a file, and must
// accept any content once it carries a check line made for it (the harness
// appends one when the first byte asks), giving the content's lines in the copy.
// First byte: the file name (its value modulo 6), bit 7 a check line is
// appended, bit 6 its digits in lower case. scripts/fuzz.sh starts from whole
// record files, with and without their check line, that genera_semi writes.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "protocollo/firmware.h"
#include "protocollo/md5.h"

namespace fs = std::filesystem;

namespace {

// In memory when there is a memory file system: the check writes and syncs a
// copy of every input, which on a disk costs far more than the check.
std::string NuovaCartella(const char* nome) {
  std::string modello = std::string(fs::is_directory("/dev/shm") ? "/dev/shm/" : "/tmp/") + nome + "_XXXXXX";
  if (!mkdtemp(modello.data())) std::abort();
  return modello;
}

// Both folders go when the run ends.
std::string cartelle[2];
void RimuoviCartelle() {
  for (const auto& c : cartelle) {
    std::error_code ec;
    if (!c.empty()) fs::remove_all(c, ec);
  }
}

// The whole file into `s` (emptied first; its storage is kept from run to run).
void Leggi(const std::string& nome, std::string& s) {
  s.clear();
  if (FILE* f = std::fopen(nome.c_str(), "rb")) {
    char blocco[65536];
    std::size_t n;
    while ((n = std::fread(blocco, 1, sizeof blocco, f)) > 0) s.append(blocco, n);
    std::fclose(f);
  }
}

// The copy the check writes: every line (ended by LF, a CR before it
// dropped) without the characters up to the blank at its start, blank ones
// left out, and those holding "X00000" taken out; each followed by CR LF.
void CopiaAttesa(std::string_view contenuto, std::string& copia) {
  copia.clear();
  std::size_t inizio = 0;
  while (inizio < contenuto.size()) {
    std::size_t fine = contenuto.find('\n', inizio);
    if (fine == std::string_view::npos) fine = contenuto.size();
    std::string_view riga = contenuto.substr(inizio, fine - inizio);
    inizio = fine + 1;
    if (!riga.empty() && riga.back() == '\r') riga.remove_suffix(1);
    std::size_t i = 0;
    while (i < riga.size() && static_cast<unsigned char>(riga[i]) <= 32) ++i;
    if (i == riga.size() || riga.find("X00000") != std::string_view::npos) continue;
    copia.append(riga.substr(i));
    copia += "\r\n";
  }
}

bool Vuota(const std::string& cartella) { return fs::is_empty(cartella); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
  // The copies go to a private temporary folder of their own: keep them in
  // one of ours, so that a leftover shows.
  static const std::string temporanea = [] {
    std::string t = NuovaCartella("fuzz_firmware_tmp");
    setenv("TMPDIR", t.c_str(), 1);
    return t;
  }();
  static const std::string cartella = [] {
    std::string c = NuovaCartella("fuzz_firmware");
    cartelle[0] = temporanea;
    cartelle[1] = c;
    std::atexit(RimuoviCartelle);
    return c;
  }();
  if (n < 1) return 0;
  static const char* nomi[] = {"Fw_123.xrec", "KADO.XREC", "a.b.xrec.xrec", "firmware", ".xrec", "x.srec"};
  const std::string nome = cartella + "/" + nomi[dati[0] % 6];
  // Buffers kept from run to run: full-size firmware files are large.
  static std::string contenuto, attesa, letto;
  contenuto.assign(reinterpret_cast<const char*>(dati + 1), n - 1);
  const bool con_controllo = (dati[0] & 0x80) != 0;
  // The copy expected; the check line appended below ends the last line, so
  // it stays the same. Worked out once: it costs as much as the check.
  attesa.clear();
  if (con_controllo) {
    CopiaAttesa(contenuto, attesa);
    // A check line made for this content and this name.
    const std::string md5 = MD5Esadecimale(attesa);
    const std::string base = fs::path(nome).stem().string();
    std::string riga = "X00000";
    char cifre[3];
    for (int i = 0; i < 32; ++i) {
      std::snprintf(cifre, sizeof cifre, (dati[0] & 0x40) ? "%02x" : "%02X",
                    static_cast<unsigned char>(md5[static_cast<std::size_t>(i)]) ^ MascheraFirmware(i + 1, base));
      riga += cifre;
    }
    contenuto += "\n  " + riga + "\r\n";
  }
  {
    std::ofstream f(nome, std::ios::binary | std::ios::trunc);
    f.write(contenuto.data(), static_cast<std::streamsize>(contenuto.size()));
  }

  std::string copia;
  try {
    copia = VerificaFileFirmware(nome);
  } catch (const std::runtime_error&) {
    // Not readable or not writable: nothing may be left over.
    if (!Vuota(temporanea)) __builtin_trap();
    fs::remove(nome);
    return 0;
  }
  if (con_controllo && copia.empty()) __builtin_trap();
  if (copia.empty()) {
    if (!Vuota(temporanea)) __builtin_trap();
  } else {
    if (!con_controllo) CopiaAttesa(contenuto, attesa);
    Leggi(copia, letto);
    if (letto != attesa) __builtin_trap();
    if (fs::path(copia).filename().string() != NomeCopiaSrec(nome)) __builtin_trap();
    // The chosen file is never touched.
    Leggi(nome, letto);
    if (letto != contenuto) __builtin_trap();
    EliminaCopiaFirmware(copia);
    if (!Vuota(temporanea)) __builtin_trap();
  }
  fs::remove(nome);
  return 0;
}
