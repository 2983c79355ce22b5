// Writes realistic starting inputs for the fuzz targets, made by the
// program's own code: configuration files of every layout (as the short
// inputs that make the load target patch its own whole files), the frames the link engine exchanges with the simulated panel
// (event lists included), long fault sequences for whole sessions and
// transfers, and firmware files with their check line.
// Usage: genera_semi <folder>; the inputs of target T go to <folder>/T/.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "protocollo/firmware.h"
#include "protocollo/md5.h"
#include "protocollo/motore.h"
#include "protocollo/trama.h"
#include "model/configurazione.h"
#include "model/conversione.h"
#include "model/default.h"
#include "model/file_configurazione.h"
#include "model/globali.h"
#include "model/password.h"
#include "peer/centrale_simulata.h"
#include "peer/interfacce_mute.h"
#include "file_di_configurazione.h"

namespace fs = std::filesystem;

namespace {

using semi::Byte;

fs::path radice;

void Scrivi(const char* obiettivo, const std::string& nome, const Byte& contenuto) {
  const fs::path cartella = radice / obiettivo;
  fs::create_directories(cartella);
  std::ofstream f(cartella / nome, std::ios::binary | std::ios::trunc);
  f.write(contenuto.data(), static_cast<std::streamsize>(contenuto.size()));
  if (!f) {
    std::fprintf(stderr, "genera_semi: cannot write %s\n", (cartella / nome).c_str());
    std::exit(1);
  }
}

// ---- Configuration files ----

// fuzz_carica: bit 6 of the first byte makes the file from one of the
// harness's whole files of every layout (second byte), cut or lengthened
// (bytes 3-4) and patched (the rest); the first byte's other bits choose the
// extension (".fc5", ".fc4", ".fc3", ".fc2", ".FC4", ".txt"), with bit 3
// whether a conversion writes its result, with bits 4 and 5 whether the
// ".fc5" a conversion writes and its ".old" exist already.
void SemiCarica() {
  auto compatto = [](uint8_t primo, uint8_t base, int16_t lunghezza, const Byte& toppe = {}) {
    Byte b{static_cast<char>(primo | 0x40), static_cast<char>(base)};
    b.push_back(static_cast<char>(static_cast<uint16_t>(lunghezza) & 0xFF));
    b.push_back(static_cast<char>(static_cast<uint16_t>(lunghezza) >> 8));
    return b + toppe;
  };
  Scrivi("fuzz_carica", "fc5", compatto(0x00, 0, 0));
  Scrivi("fuzz_carica", "fc5_nuova", compatto(0x00, 1, 0));
  Scrivi("fuzz_carica", "fc5_precedente", compatto(0x00, 2, 0));
  Scrivi("fuzz_carica", "fc5_precedente_scritta", compatto(0x08, 2, 0));
  Scrivi("fuzz_carica", "fc4", compatto(0x01, 3, 0));
  Scrivi("fuzz_carica", "fc4_scritta", compatto(0x09, 3, 0));
  Scrivi("fuzz_carica", "fc3", compatto(0x02, 4, 0));
  Scrivi("fuzz_carica", "fc3_scritta", compatto(0x0A, 4, 0));
  Scrivi("fuzz_carica", "fc2", compatto(0x03, 5, 0));
  Scrivi("fuzz_carica", "fc2_scritta", compatto(0x0B, 5, 0));
  Scrivi("fuzz_carica", "FC4_maiuscolo", compatto(0x04, 3, 0));
  Scrivi("fuzz_carica", "fc4_su_fc5", compatto(0x19, 3, 0));
  Scrivi("fuzz_carica", "fc3_su_fc5_e_old", compatto(0x3A, 4, 0));
  Scrivi("fuzz_carica", "fc5_precedente_su_old", compatto(0x28, 2, 0));
  // A current file one byte longer, one 128 bytes shorter (the previous
  // layout's size), a previous one a byte short, and patched stamps and texts.
  Scrivi("fuzz_carica", "fc5_lunga", compatto(0x00, 0, 1));
  Scrivi("fuzz_carica", "fc5_corta_come_precedente", compatto(0x08, 0, -128));
  Scrivi("fuzz_carica", "fc5_precedente_corta", compatto(0x08, 2, -1));
  Scrivi("fuzz_carica", "fc5_timbro", compatto(0x00, 0, 0, Byte("\x00\x00\x00\x04\x39\x30\x00\x00", 8)));
  Scrivi("fuzz_carica", "fc4_testi", compatto(0x09, 3, 0, Byte("\xC8\x00\x00\x08\xFF|;\r\n\xE8 x", 12)));
  Scrivi("fuzz_carica", "fc2_timbro", compatto(0x0B, 5, 0, Byte("\x00\x00\x00\x02\x1C\x02", 6)));
}

// ---- Frames on the link ----

struct CasualeFisso : SorgenteCasuale {
  uint8_t v = 1;
  bool Riempi(uint8_t* p, std::size_t n) override {
    for (std::size_t i = 0; i < n; ++i) p[i] = v++;
    return true;
  }
};

// The engine's windows, keeping every frame it hands to the trace.
struct Tracce : InterfacceMute {
  void Traccia(std::string_view prefisso, std::string_view trama) override {
    tracce.emplace_back(std::string(prefisso), std::string(trama));
  }
  std::vector<std::pair<std::string, std::string>> tracce;
};

// Event lists of every record class the panel sends.
std::vector<Byte> ListeEventi() {
  const Byte centrale = Byte("\x01\x00\x12\x34\x56\x78\x41\x00\x01\x1F\x05", 11);
  const Byte sistema = Byte("\x01\x00\x12\x34\x56\x79\xC0\xBA\x1F\x00\x01", 11);
  const Byte accesso = Byte("\x02\x00\x12\x34\x56\x7A\x45\xD0\x00\x00\x05\x00\x00\x30\x39", 15);
  const Byte misura = Byte("\x02\x00\x12\x34\x56\x7B\x46\x00\x00\xA1\x2C\x41\x20\x00\x00", 15);
  const Byte esito = Byte("\x04\x00\x12\x34\x56\x7C\x00\x03", 8);
  const Byte testata = "\x08\x01";
  return {testata + centrale, testata + accesso + centrale, testata + misura + esito + sistema,
          testata + esito + accesso + misura + centrale + centrale + esito};
}

// One session of the engine with the simulated panel at this protection
// level, the panel sending the event lists on its own; the frames traced.
std::vector<std::pair<std::string, std::string>> Sessione(uint8_t livello) {
  NuoviGlobali();
  auto& c = G().Configurazione;
  c.indirizzo_fisico = 1;
  c.indirizzo_logico = 1;
  c.chiave_crypto = "0123456789ABCDEF";
  c.livello_protezione = livello;
  ParametriCentrale p;
  p.livello = livello;
  CentraleSimulata centrale(p);
  for (const auto& l : ListeEventi()) centrale.AccodaMessaggioSpontaneo(l);
  Tracce amb;
  CasualeFisso casuale;
  MotoreProtocollo motore(amb, amb, amb, nullptr, &casuale);
  motore.InizializzaProtocollo();
  for (int passo = 0; passo < 60; ++passo) {
    amb.inviato.clear();
    motore.Tick();
    if (amb.inviato.empty()) continue;
    auto r = centrale.Ricevi(amb.inviato);
    if (!r) {
      motore.ScadenzaTimeOut();
      continue;
    }
    std::string buffer = *r;
    std::size_t fine;
    while ((fine = buffer.find(ETX)) != std::string::npos) {
      motore.RiceviRisposta(buffer.substr(0, fine));
      buffer.erase(0, fine + 1);
    }
  }
  return amb.tracce;
}

void SemiTrame() {
  // fuzz_formatta_trama: first byte bit 0 time stamp, bit 1 "Tx: "; then the
  // frame as the engine traced it (a received one with its ETX put back).
  std::set<Byte> viste;
  int n = 0;
  for (uint8_t livello : {0, 2}) {
    for (const auto& [prefisso, trama] : Sessione(livello)) {
      const bool tx = prefisso.find("Tx") != std::string::npos;
      Byte t = trama;
      if (!tx) t.push_back(ETX);
      if (!viste.insert(t).second) continue;
      const char primo = static_cast<char>((tx ? 2 : 0) | (n % 2));
      Scrivi("fuzz_formatta_trama", "trama_" + std::to_string(n++), primo + t);
    }
  }

  // fuzz_trama: first byte the protection level and the refusals, then one
  // step each: mostly answers delivered as sent, now and then one corrupted,
  // lost or replaced by bytes of a real frame.
  for (uint8_t primo : {0x00, 0x01, 0x02, 0x03, 0x06, 0x0A, 0x0E, 0x42}) {
    Byte b(1, static_cast<char>(primo));
    for (int i = 0; i < 400; ++i) b.push_back('\0');
    Scrivi("fuzz_trama", "sessione_" + std::to_string(primo), b);
    for (int i = 40; i < 400; i += 37) b[static_cast<std::size_t>(i)] = static_cast<char>(1 | ((i & 0x3F) << 2));
    for (int i = 60; i < 400; i += 91) b[static_cast<std::size_t>(i)] = 3;
    Scrivi("fuzz_trama", "guasti_" + std::to_string(primo), b);
  }
  const auto tracce = Sessione(2);
  Byte b(1, '\x02');
  for (int i = 0; i < 30; ++i) b.push_back('\0');
  for (const auto& [prefisso, trama] : tracce) {
    if (prefisso.find("Rx") == std::string::npos || trama.size() > 64) continue;
    const Byte su_linea = InserisciDLE(trama + ETX);
    if (su_linea.size() > 64) continue;
    b.push_back(static_cast<char>(2 | ((su_linea.size() - 1) << 2)));
    b += su_linea;
    b.push_back('\0');
  }
  Scrivi("fuzz_trama", "risposte_ripetute", b);

  // fuzz_linea: first byte: bit 0 protection, bit 1 send, bits 2-4 the
  // number of elements (7: all 64), bit 5 answers split, bits 6-7 the table;
  // then one fault per answer (0 none, 2 lost, 3 corrupted, 4 doubled, 5
  // late, 0xFF the connection drops).
  for (int tabella = 0; tabella < 4; ++tabella) {
    for (uint8_t flag : {0x00, 0x01, 0x02, 0x03, 0x21, 0x23}) {
      const uint8_t primo = static_cast<uint8_t>(flag | (7 << 2) | (tabella << 6));
      Byte l(1, static_cast<char>(primo));
      for (int i = 0; i < 140; ++i) l.push_back('\0');
      Scrivi("fuzz_linea", "pulita_" + std::to_string(primo), l);
      for (int i = 5; i < 140; i += 13) l[static_cast<std::size_t>(i)] = static_cast<char>(2 + (i % 4));
      l[70] = '\xFF';
      Scrivi("fuzz_linea", "guasti_" + std::to_string(primo), l);
    }
  }
}

// ---- Firmware files ----

// Motorola records of an image of `byte` bytes at 0x8000, 32 data bytes a line.
std::string Srec(std::size_t byte, bool crlf) {
  const char* fine = crlf ? "\r\n" : "\n";
  auto riga = [&](char tipo, std::size_t indirizzo, int cifreIndirizzo, const std::string& dati) {
    const std::size_t conteggio = static_cast<std::size_t>(cifreIndirizzo / 2) + dati.size() + 1;
    unsigned somma = static_cast<unsigned>(conteggio);
    char b[16];
    std::string s = "S";
    s.push_back(tipo);
    std::snprintf(b, sizeof b, "%02X", static_cast<unsigned>(conteggio));
    s += b;
    for (int i = cifreIndirizzo / 2 - 1; i >= 0; --i) {
      const unsigned v = static_cast<unsigned>((indirizzo >> (8 * i)) & 0xFF);
      somma += v;
      std::snprintf(b, sizeof b, "%02X", v);
      s += b;
    }
    for (unsigned char c : dati) {
      somma += c;
      std::snprintf(b, sizeof b, "%02X", c);
      s += b;
    }
    std::snprintf(b, sizeof b, "%02X", (~somma) & 0xFF);
    return s + b + fine;
  };
  std::string testo = riga('0', 0, 4, "KADO FW 5.40");
  for (std::size_t a = 0; a < byte; a += 32) {
    std::string dati;
    for (std::size_t i = 0; i < 32; ++i) dati.push_back(static_cast<char>((a + i) * 7 + (a >> 8)));
    testo += riga('2', 0x8000 + a, 6, dati);
  }
  return testo + riga('8', 0x8000, 6, "");
}

// The check line of a file named `nome` whose copy is `copia`.
std::string RigaControllo(const std::string& copia, const std::string& nome) {
  const std::string md5 = MD5Esadecimale(copia);
  const std::string base = fs::path(nome).stem().string();
  std::string riga = "X00000";
  char cifre[3];
  for (int i = 0; i < 32; ++i) {
    std::snprintf(cifre, sizeof cifre, "%02X",
                  static_cast<unsigned char>(md5[static_cast<std::size_t>(i)]) ^ MascheraFirmware(i + 1, base));
    riga += cifre;
  }
  return riga;
}

void SemiFirmware() {
  // First byte: the name (index 0 "Fw_123.xrec"), bit 7 the harness adds the
  // check line, bit 6 in lower case. The check reads lines and hashes the
  // copy whatever they hold, so small files explore it as well as whole
  // images, and many times faster; one file of 28 KB (70 KB of text) still
  // takes the reads past their first 64 KB block.
  for (std::size_t kb : {1, 4, 28}) {
    const std::string lf = Srec(kb * 1024, false);
    const std::string crlf = Srec(kb * 1024, true);
    Scrivi("fuzz_firmware", "srec_" + std::to_string(kb) + "k", '\x80' + crlf);
    // A file as the tool writes it: its own check line, indented, at the end.
    Scrivi("fuzz_firmware", "xrec_" + std::to_string(kb) + "k",
           '\x00' + crlf + "  " + RigaControllo(crlf, "Fw_123.xrec") + "\r\n");
    if (kb < 28) Scrivi("fuzz_firmware", "srec_lf_" + std::to_string(kb) + "k", '\xC0' + lf);
  }
  // Lines the copy drops or changes: blank and indented ones, a check line
  // among the records, two of them (the last counts), one of the wrong
  // length, CR alone, no final line end.
  const std::string breve = Srec(96, true);
  const std::string controllo = RigaControllo(breve, "Fw_123.xrec");
  Scrivi("fuzz_firmware", "righe_vuote", '\x80' + std::string("\r\n \t\r\n") + breve + "\n\n   \n");
  const std::size_t primaRiga = breve.find("\r\n") + 2;
  Scrivi("fuzz_firmware", "controllo_in_mezzo",
         '\x00' + breve.substr(0, primaRiga) + controllo + "\r\n" + breve.substr(primaRiga));
  Scrivi("fuzz_firmware", "due_controlli", '\x00' + breve + "X00000" + std::string(64, '0') + "\r\n" + controllo);
  Scrivi("fuzz_firmware", "controllo_corto", '\x00' + breve + controllo.substr(0, 60) + "\r\n");
  Scrivi("fuzz_firmware", "solo_cr", '\x80' + std::string("S00600004844521B\rS9030000FC\r"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: genera_semi <folder>\n");
    return 2;
  }
  radice = argv[1];
  fs::create_directories(radice);
  SemiCarica();
  SemiTrame();
  SemiFirmware();
  return 0;
}
