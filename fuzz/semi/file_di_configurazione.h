#pragma once
// Whole configuration files of every layout, made from one realistic record
// by the program's own code: the starting points of the load target, which
// builds them once in memory and lets its inputs patch them, and of the
// seeds genera_semi writes for it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/configurazione.h"
#include "model/conversione.h"
#include "model/default.h"
#include "model/file_configurazione.h"
#include "model/password.h"

namespace semi {

using Byte = std::string;

// A plant as an installer leaves it: the defaults of a new panel with
// described sensors, outputs, areas, gates and users, PLC lines and codes.
inline std::unique_ptr<TConfigurazione> RecordRealistico() {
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
inline Byte ByteDi(const T& v) {
  return Byte(reinterpret_cast<const char*>(&v), sizeof v);
}

// The previous ".fc5": the current record without the man-down block and
// the reserve words, which lie between the auxiliary outputs and the PLC timers.
inline Byte Fc5Precedente(const Byte& attuale) {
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

inline Byte Vecchio(const TConfigurazione& r, std::size_t dimensione, const std::vector<std::size_t>& inizi) {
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

// The files the load starts from, by number: 0 a current ".fc5" of the
// realistic record, 1 that of a new panel, 2 the previous ".fc5" layout,
// 3 ".fc4", 4 ".fc3", 5 ".fc2".
inline constexpr std::size_t NumeroBasi = 6;
inline std::vector<Byte> BasiFileConfigurazione() {
  auto r = RecordRealistico();
  r->timbro = TimbroFc5;  // as a save writes it
  const Byte attuale = ByteDi(*r);
  auto vuoto = std::make_unique<TConfigurazione>();
  ConfigurazioneDefault(*vuoto);
  vuoto->timbro = TimbroFc5;
  return {attuale,
          ByteDi(*vuoto),
          Fc5Precedente(attuale),
          Vecchio(*r, DimensioneFc4,
                  {200, 29896, 43720, 50888, 51144, 53576, 54344, 54856, 54878, 66142, 66206, 66270, 67040, 67552,
                   71552, 82048, 82174, 82310, 84296}),
          Vecchio(*r, DimensioneFc3,
                  {196, 28868, 42696, 49864, 50120, 52552, 53320, 53832, 53854, 65118, 65182, 65246, 66016, 66528,
                   70528, 81024, 81150, 81286, 83272}),
          Vecchio(*r, DimensioneFc2,
                  {188, 28860, 42688, 49856, 50112, 52544, 53312, 53824, 53846, 65110, 65174, 65238, 66008, 66520,
                   70520, 81016, 81142, 81278, 83264})};
}

}  // namespace semi
