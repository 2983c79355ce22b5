// The link and session layers against a simulated panel whose answers the
// fuzzer delivers, corrupts, replaces with raw bytes or lets time out, at
// every protection level. Reaching the encrypted states needs real answers,
// which the simulated panel provides; the fuzzer decides what happens to them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocollo/motore.h"
#include "protocollo/trama.h"
#include "model/globali.h"
#include "peer/centrale_simulata.h"
#include "peer/interfacce_mute.h"

namespace {
struct CasualeFisso : SorgenteCasuale {
  uint8_t v = 1;
  bool Riempi(uint8_t* p, std::size_t n) override {
    for (std::size_t i = 0; i < n; ++i) p[i] = v++;
    return true;
  }
};

void Consegna(MotoreProtocollo& motore, std::string& buffer) {
  std::size_t fine;
  while ((fine = buffer.find(ETX)) != std::string::npos) {
    std::string riga = buffer.substr(0, fine);
    buffer.erase(0, fine + 1);
    motore.RiceviRisposta(riga);
  }
  if (buffer.size() > 4096) buffer.clear();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
  if (n < 1) return 0;
  // A fresh shared state costs more than the run itself: make it once and
  // reset what the layers under test read.
  static const bool pronto = (NuoviGlobali(), true);
  (void)pronto;
  G().StatoProtocollo = StatoProtocolloT{};
  G().Celle = CelleRichieste{};
  auto& c = G().Configurazione;
  c.indirizzo_fisico = 1;
  c.indirizzo_logico = 1;
  c.chiave_crypto = "0123456789ABCDEF";
  c.livello_protezione = dati[0] % 4;
  ParametriCentrale p;
  p.livello = static_cast<uint8_t>(dati[0] % 4);
  static const uint8_t motivi[] = {1, 3, 4, 5};
  p.motivo_rifiuto_crittografia = motivi[(dati[0] >> 2) % 4];
  p.rifiuta_identificazione = (dati[0] & 0x40) != 0;
  CentraleSimulata centrale(p);
  InterfacceMute amb;
  CasualeFisso casuale;
  MotoreProtocollo motore(amb, amb, amb, nullptr, &casuale);
  motore.InizializzaProtocollo();
  std::string buffer;
  for (size_t i = 1; i < n; ++i) {
    amb.inviato.clear();
    motore.Tick();
    std::string risposta;
    if (!amb.inviato.empty()) {
      if (auto r = centrale.Ricevi(amb.inviato)) risposta = *r;
    }
    uint8_t op = dati[i];
    switch (op & 3) {
      case 0:  // delivered as the panel sent it
        break;
      case 1:  // one byte changed on the line
        if (!risposta.empty()) risposta[(op >> 2) % risposta.size()] ^= static_cast<char>(1 + (op >> 5));
        break;
      case 2: {  // raw bytes from the fuzzer instead of the answer
        size_t k = std::min<size_t>((op >> 2) + 1, n - i - 1);
        risposta.assign(reinterpret_cast<const char*>(dati + i + 1), k);
        i += k;
        break;
      }
      case 3:  // nothing arrives
        risposta.clear();
        motore.ScadenzaTimeOut();
        break;
    }
    buffer += risposta;
    Consegna(motore, buffer);
  }
  return 0;
}
