// Writes realistic starting inputs for the fuzz targets, made by the
// program's own code: configuration files of every layout from a filled
// record, the frames the link engine exchanges with the simulated panel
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
#include <iterator>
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

namespace fs = std::filesystem;

namespace {

using Byte = std::string;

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

Byte Leggi(const fs::path& nome) {
  std::ifstream f(nome, std::ios::binary);
  return Byte((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// ---- Configuration files ----

// A plant as an installer leaves it: the defaults of a new panel with
// described sensors, outputs, areas, gates and users, PLC lines and codes.
std::unique_ptr<TConfigurazione> RecordRealistico() {
  auto r = std::make_unique<TConfigurazione>();
  ConfigurazioneDefault(*r);
  r->descrizione = "Magazzino Nord";
  r->data_compilazione = "14/12/2026";
  r->chiave_crypto = "0123456789ABCDEF";
  r->livello_protezione = 2;
  for (int s = 1; s <= 512; s += 3) {
    auto& x = r->Sensori[static_cast<std::size_t>(s)];
    x.descrizione = "Sensore " + std::to_string(s) + (s % 2 ? " porta" : " finestra \xE8");
    x.area = static_cast<uint8_t>(s % 32 + 1);
    x.rele_allarme = static_cast<uint16_t>(s % 256 + 1);
    x.classe = static_cast<uint8_t>(s % 7);
  }
  for (int u = 1; u <= 256; u += 5) r->Uscite[static_cast<std::size_t>(u)].descrizione = "Sirena " + std::to_string(u);
  for (int a = 1; a <= 32; ++a) {
    auto& x = r->Aree[static_cast<std::size_t>(a)];
    x.descrizione = "Area " + std::to_string(a);
    x.telecomando = static_cast<uint16_t>(a * 7);
    x.uscita_allarme_1 = static_cast<uint16_t>(a);
  }
  for (int g = 1; g <= 32; g += 4) r->Varchi[static_cast<std::size_t>(g)].descrizione = "Ingresso " + std::to_string(g);
  for (int k = 1; k <= 64; k += 9) r->Concentratori[static_cast<std::size_t>(k)].descrizione = "Scheda " + std::to_string(k);
  for (int p = 1; p <= 16; ++p) {
    r->Password[static_cast<std::size_t>(p)].codice = CodificaPassword(std::to_string(1000 + p), p);
    r->Password[static_cast<std::size_t>(p)].descrizione = "Operatore " + std::to_string(p);
  }
  for (int u = 1; u <= 6000; u += 37) {
    auto& x = r->Utenti[static_cast<std::size_t>(u)];
    x.descrizione = "Utente " + std::to_string(u);
    x.tessera = std::to_string(900000 + u);
    x.PIN = CodificaPassword(std::to_string(u % 10000), u);
  }
  for (int i = 1; i <= 1000; i += 11) {
    r->IstruzioniPLC[static_cast<std::size_t>(i)].operazione = static_cast<uint16_t>(i % 38);
    r->IstruzioniPLC[static_cast<std::size_t>(i)].operando = static_cast<uint16_t>(i % 512 + 1);
  }
  return r;
}

template <class T>
Byte ByteDi(const T& v) {
  return Byte(reinterpret_cast<const char*>(&v), sizeof v);
}

// The previous ".fc5": the current record without the man-down block and
// the reserve words, which lie between the auxiliary outputs and the PLC timers.
Byte Fc5Precedente(const Byte& attuale) {
  const std::size_t inizio = offsetof(TConfigurazione, Antimalore);
  const std::size_t fine = offsetof(TConfigurazione, TimerPLC);
  Byte b = attuale;
  b.erase(inizio, fine - inizio);
  return b;
}

// An older layout: the header as it is, then every table at its old offset,
// each element the leading bytes of the current one (texts come first in
// every element, so descriptions and codes read as such).
struct Parte {
  std::size_t offsetNuovo, dimensioneNuova, elementi;
};

Byte Vecchio(const TConfigurazione& r, std::size_t dimensione, const std::vector<std::size_t>& inizi) {
#define PARTE(campo) Parte{offsetof(TConfigurazione, campo), sizeof(r.campo), 0}
  std::vector<Parte> parti = {PARTE(Sensori),    PARTE(Uscite),        PARTE(Concentratori),
                              PARTE(Terminali),  PARTE(Aree),          PARTE(ProgrammiOrari),
                              PARTE(ProgrammiOrariTemporanei),         PARTE(Ausiliari),
                              PARTE(TimerPLC),   PARTE(Feste),         PARTE(Ferie),
                              PARTE(Orologi),    PARTE(Password),      PARTE(IstruzioniPLC),
                              PARTE(RegistriPLC), PARTE(Telefoni),     PARTE(GruppiTest),
                              PARTE(Varchi),     PARTE(Utenti)};
#undef PARTE
  const std::size_t conteggi[] = {512, 256, 64, 8, 32, 32, 32, 1, 256, 32, 16, 32, 16, 1000, 256, 7, 3, 32, 6000};
  const Byte nuovo = ByteDi(r);
  Byte b(dimensione, '\0');
  std::memcpy(b.data(), nuovo.data(), 104);
  std::memcpy(b.data() + 104, nuovo.data() + 104, inizi[0] - 104);  // the system block
  for (std::size_t i = 0; i < parti.size(); ++i) {
    const std::size_t n = conteggi[i];
    const std::size_t fineVecchia = i + 1 < inizi.size() ? inizi[i + 1] : dimensione;
    const std::size_t vecchio = (fineVecchia - inizi[i]) / n;
    const std::size_t elementoNuovo = parti[i].dimensioneNuova / n;
    for (std::size_t k = 0; k < n; ++k)
      std::memcpy(b.data() + inizi[i] + k * vecchio, nuovo.data() + parti[i].offsetNuovo + k * elementoNuovo,
                  vecchio < elementoNuovo ? vecchio : elementoNuovo);
  }
  b[0] = 0x10;  // a stamp no current file carries
  return b;
}

void SemiCarica() {
  auto r = RecordRealistico();
  const fs::path temporaneo = radice / "record.fc5";
  if (!SalvaConfigurazione(temporaneo.string(), *r)) std::exit(1);
  const Byte attuale = Leggi(temporaneo);
  fs::remove(temporaneo);
  if (attuale.size() != sizeof(TConfigurazione)) std::exit(1);
  auto vuoto = std::make_unique<TConfigurazione>();
  ConfigurazioneDefault(*vuoto);
  vuoto->timbro = TimbroFc5;

  // First byte: the extension (".fc5", ".fc4", ".fc3", ".fc2", ".FC4", ".txt")
  // and, with bit 3, whether a conversion writes its result.
  const Byte precedente = Fc5Precedente(attuale);
  const Byte fc4 = Vecchio(*r, DimensioneFc4,
                           {200, 29896, 43720, 50888, 51144, 53576, 54344, 54856, 54878, 66142, 66206, 66270, 67040,
                            67552, 71552, 82048, 82174, 82310, 84296});
  const Byte fc3 = Vecchio(*r, DimensioneFc3,
                           {196, 28868, 42696, 49864, 50120, 52552, 53320, 53832, 53854, 65118, 65182, 65246, 66016,
                            66528, 70528, 81024, 81150, 81286, 83272});
  const Byte fc2 = Vecchio(*r, DimensioneFc2,
                           {188, 28860, 42688, 49856, 50112, 52544, 53312, 53824, 53846, 65110, 65174, 65238, 66008,
                            66520, 70520, 81016, 81142, 81278, 83264});
  Scrivi("fuzz_carica", "fc5", '\x00' + attuale);
  Scrivi("fuzz_carica", "fc5_nuova", '\x00' + ByteDi(*vuoto));
  Scrivi("fuzz_carica", "fc5_precedente", '\x00' + precedente);
  Scrivi("fuzz_carica", "fc5_precedente_scritta", '\x08' + precedente);
  Scrivi("fuzz_carica", "fc4", '\x01' + fc4);
  Scrivi("fuzz_carica", "fc4_scritta", '\x09' + fc4);
  Scrivi("fuzz_carica", "fc3", '\x02' + fc3);
  Scrivi("fuzz_carica", "fc3_scritta", '\x0A' + fc3);
  Scrivi("fuzz_carica", "fc2", '\x03' + fc2);
  Scrivi("fuzz_carica", "fc2_scritta", '\x0B' + fc2);
  Scrivi("fuzz_carica", "FC4_maiuscolo", '\x04' + fc4);
  // Bits 4 and 5: the ".fc5" a conversion writes and its ".old" exist already.
  Scrivi("fuzz_carica", "fc4_su_fc5", '\x19' + fc4);
  Scrivi("fuzz_carica", "fc3_su_fc5_e_old", '\x3A' + fc3);
  Scrivi("fuzz_carica", "fc5_precedente_su_old", '\x28' + precedente);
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
  // check line, bit 6 in lower case. Full-size images (64 and 256 KB, 160 and
  // 640 KB of text) and a small one; the hashing is built without coverage
  // tracing, so that the large ones stay affordable.
  for (std::size_t kb : {4, 64, 256}) {
    const std::string lf = Srec(kb * 1024, false);
    const std::string crlf = Srec(kb * 1024, true);
    Scrivi("fuzz_firmware", "srec_" + std::to_string(kb) + "k", '\x80' + crlf);
    Scrivi("fuzz_firmware", "srec_lf_" + std::to_string(kb) + "k", '\xC0' + lf);
    // A file as the tool writes it: its own check line, indented, at the end.
    Scrivi("fuzz_firmware", "xrec_" + std::to_string(kb) + "k",
           '\x00' + crlf + "  " + RigaControllo(crlf, "Fw_123.xrec") + "\r\n");
  }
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
