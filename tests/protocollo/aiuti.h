#pragma once
// Shared helpers of the protocol tests: configuration, hand-made panel
// answers, a deterministic random source and a scriptable application layer.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "protocollo/casuale.h"
#include "protocollo/crc.h"
#include "protocollo/interfacce.h"
#include "protocollo/trama.h"
#include "model/globali.h"

namespace prova {

inline std::string Byte(std::initializer_list<int> v) {
  std::string s;
  for (int x : v) s.push_back(static_cast<char>(x));
  return s;
}

inline std::string Hex(std::string_view s) {
  static const char* cifre = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    out.push_back(cifre[c >> 4]);
    out.push_back(cifre[c & 15]);
  }
  return out;
}

inline uint8_t B(char c) { return static_cast<uint8_t>(c); }

// Fresh shared state with a panel at physical address `fisico`, logical
// address `logico`, protection level `livello` and the test master key.
inline void Configura(uint8_t livello, uint16_t fisico = 1, uint16_t logico = 1,
                      std::string_view chiave = "0123456789ABCDEF") {
  NuoviGlobali();
  auto& cfg = G().Configurazione;
  cfg.indirizzo_fisico = fisico;
  cfg.indirizzo_logico = logico;
  cfg.livello_protezione = livello;
  cfg.chiave_crypto = chiave;
}

// A panel answer as the reader hands it over: stuffed, without its ETX.
inline std::string Risposta(std::string_view corpo, int bit, uint16_t indirizzo = 1, int intestazione = -1,
                            int tipo_controllo = 1) {
  std::string t;
  t.push_back(STX);
  t.push_back(static_cast<char>(corpo.size()));
  int h = intestazione >= 0 ? intestazione : (0x20 | 0x08 | ((bit & 1) << 6) | tipo_controllo);
  t.push_back(static_cast<char>(h));
  t.push_back(static_cast<char>(indirizzo >> 8));
  t.push_back(static_cast<char>(indirizzo & 0xFF));
  t.append(corpo);
  t += tipo_controllo == 1 ? CalcolaCRC16(t) : CalcolaSomma16(t);
  t.push_back(ETX);
  std::string s = InserisciDLE(t);
  s.pop_back();
  return s;
}

// A panel session header.
inline std::string Sessione(uint8_t flag, uint8_t seq, uint8_t attesa, uint16_t logico = 1) {
  return Byte({logico >> 8, logico & 0xFF, 0, 0, flag, 0, seq, attesa});
}

// The body of the last frame sent (unstuffed TramaTx without STX..address and check, ETX).
inline std::string CorpoInviato() {
  const std::string& t = G().StatoProtocollo.TramaTx;
  if (t.size() < 8) return {};
  return t.substr(5, t.size() - 8);
}

// Bytes 0, 1, 2, ... in order: a deterministic random source.
class SorgenteContatore : public SorgenteCasuale {
 public:
  bool Riempi(uint8_t* d, std::size_t n) override {
    if (guasta) return false;
    for (std::size_t i = 0; i < n; ++i) d[i] = prossimo++;
    return true;
  }
  uint8_t prossimo = 0;
  bool guasta = false;
};

// Sends the queued messages one by one, records what arrives.
class ApplicazioneScriptata : public ApplicazioneMinima {
 public:
  std::deque<std::string> da_inviare;
  std::vector<std::string> ricevuti;
  int costruzioni = 0;
  int rinfreschi = 0;
  bool rifiuta = false;
  bool LavoroPendente() override { return !da_inviare.empty(); }
  std::string CostruisciComando(std::size_t massimo) override {
    ++costruzioni;
    ultimo_massimo = massimo;
    std::string m = da_inviare.front();
    da_inviare.pop_front();
    return m;
  }
  bool RiceviApplicazione(std::string_view m) override {
    ricevuti.emplace_back(m);
    if (rifiuta) return false;
    return ApplicazioneMinima::RiceviApplicazione(m);
  }
  void AvanzaRinfrescoStati() override { ++rinfreschi; }
  std::size_t ultimo_massimo = 0;
};

// Link up, identified, version and GSM data asked and answered, nothing due.
inline bool CollegamentoPronto() {
  const auto& sp = G().StatoProtocollo;
  const auto& c = G().Celle;
  return sp.CollegamentoAttivo == 1 && sp.StatoIdentificazione == 2 && sp.ComandoPendente == 0 &&
         c.RichiestaVersione == 0 && c.RichiestaDatiGSM == 0 && sp.RispostaDovuta == 0 && sp.Tentativi == 0;
}

// No table transfer armed or under way.
inline bool TrasferimentoFermo() {
  const auto& sp = G().StatoProtocollo;
  return sp.CodiceTrasferimento == 0 && sp.ModoTrasferimento == 0;
}

// The menu commands that speak to the panel: enabled only while the link is
// up and the panel identified.
inline constexpr const char* VociPannello[] = {"ResetCentrale1",
                                               "Aggiornamentodata1",
                                               "Resetimpianto1",
                                               "Resetrivelatoridifumo1",
                                               "estlineadibackup1",
                                               "Invioconfigurazioneveloce1",
                                               "Ricezioneconfigurazioneveloce1",
                                               "Confrontoconfigurazioneveloce1",
                                               "Ricezioneblackboxveloce1",
                                               "Resetsirene1",
                                               "Setsirene1"};

}  // namespace prova
