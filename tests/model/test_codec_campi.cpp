// Byte-exact element messages of every table, worked out by hand from the
// panel's field lists (order, hexadecimal numbers without leading zeros,
// eight-digit IPv4 addresses, trimmed descriptions, the firmware conditions
// and the transfer forms of access codes and PINs), rather than derived from
// the codec itself. The scrambled forms are recomputed here from the
// scrambling scheme, independently of the password module.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/campi.h"
#include "model/codec.h"
#include "model/globali.h"
#include "model/password.h"

// The scrambling helpers and the populated elements are shared with the
// export line tests.
namespace campioni {

// ---- Scrambling, recomputed independently ----

// Low byte of entry k of the CRC-16/ARC lookup table.
uint8_t CrcBasso(unsigned k) {
  uint16_t crc = static_cast<uint16_t>(k);
  for (int b = 0; b < 8; ++b) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
  return static_cast<uint8_t>(crc);
}

// The code padded with blanks to 8 characters, each XOR the table byte of
// (scramble character + index) mod 256; conIndice false: the transfer
// scrambling without index. Empty stays empty.
std::string Mescola(const std::string& testo, int indice, bool conIndice = true) {
  if (testo.empty()) return {};
  std::string t = (testo + "        ").substr(0, 8);
  const std::string& chiave = TestoCodifica();
  std::string r(8, '\0');
  for (size_t i = 0; i < 8; ++i) {
    unsigned k = static_cast<unsigned char>(chiave[i]) + (conIndice ? static_cast<unsigned>(indice) : 0u);
    r[i] = static_cast<char>(static_cast<unsigned char>(t[i]) ^ CrcBasso(k % 256));
  }
  return r;
}

std::string EsaByte(const std::string& s) {
  std::string r;
  char b[3];
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, "%02X", c);
    r += b;
  }
  return r;
}

// The hexadecimal form of a PIN: the scrambled image of its value written
// as 8 hexadecimal digits.
std::string PinEsa(const std::string& chiaro, int k) {
  if (chiaro.empty()) return {};
  char h[16];
  std::snprintf(h, sizeof h, "%08lX", std::stoul(chiaro));
  return EsaByte(Mescola(h, k));
}

// ---- Populated elements, one per table, with a distinct value in every field ----

void Sensore5(TConfigurazione& c) {
  auto& s = c.Sensori[5];
  s.classe = 3;
  s.area = 1;
  s.integrazione = 600;
  s.rele_allarme = 17;
  s.gruppo_test = 2;
  s.flags = 0x91;
  s.tipo_RF = 0xC1;
  s.area_telecomando_RF = 4;
  s.numero_RF = 65535;
  s.num_autoesclusione = 15;
  s.tempo_autoesclusione = 1200;
  s.descrizione = "Sensore 5";
}

void Uscita7(TConfigurazione& c) {
  auto& u = c.Uscite[7];
  u.programma = 3;
  u.area = 4;
  u.uscita_fisica = 0xBEEF;
  u.ritardo = 3600;
  u.durata = 10;
  u.associate = 2;
  u.flags = 0x1A5;
  u.gruppo_test = 1;
  u.descrizione = "Sirena esterna";
}

void Concentratore2(TConfigurazione& c) {
  auto& k = c.Concentratori[2];
  k.tipo = 2;
  k.primosensore = 33;
  k.flags = 5;
  k.ind_RF = 9;
  k.varco_1 = 1;
  k.varco_2 = 3;
  k.soglia_corto = 100;
  k.soglia_riposo_inf = 200;
  k.soglia_riposo_sup = 300;
  k.soglia_allarme_inf = 400;
  k.soglia_allarme_sup = 500;
  k.soglia_guasto_inf = 600;
  k.soglia_guasto_sup = 700;
  k.soglia_taglio = 4095;
  k.descrizione = "Conc 2";
}

void Concentratore2ConDatiDispositivo(TConfigurazione& c) {
  Concentratore2(c);
  auto& k = c.Concentratori[2];
  k.testo_dispositivo = "DEDAZI";
  k.data_compilazione = "Jan 01 2020";
  k.tensione = 13.8;
}

void Area3(TConfigurazione& c) {
  auto& a = c.Aree[3];
  a.programma = 5;
  a.t_conf_disinserimento = 30;
  a.flags = 0x21;
  a.terminali = 0x81;
  a.uscita_allarme_1 = 11;
  a.uscita_allarme_2 = 12;
  a.uscita_pronto = 13;
  a.uscita_preavviso = 14;
  a.t_preavviso = 15;
  a.telecomando = 16;
  a.tipo_telecomando = 2;
  a.disinseritore = 17;
  a.funzione_disinseritore = 18;
  a.t_disinserimento = 19;
  a.uscita_disinserimento = 20;
  a.ritardo_ingresso = 1200;
  a.ritardo_uscita = 1100;
  a.uscita_ritardo_ingresso = 21;
  a.uscita_ritardo_uscita = 22;
  a.descrizione = "Uffici";
}

void Orologio2(TConfigurazione& c) {
  for (size_t h = 0; h < 24; ++h) c.Orologi[2].ore[h] = static_cast<uint16_t>(h * 0x11);
}

void Ausiliari(TConfigurazione& c) {
  auto& a = c.Ausiliari;
  a.allarme_intrusione = 1;
  a.allarme_rapina = 2;
  a.manomissione_sensore = 3;
  a.guasto_sensore = 4;
  a.guasto_remoto = 5;
  a.manomissione_remoto = 6;
  a.guasto_interfaccia = 7;
  a.guasto_modem = 8;
  a.guasto_host = 9;
  a.errore_password = 10;
  a.aggressione = 11;
}

void Festa4(TConfigurazione& c) {
  c.Feste[4].giorno = 6;
  c.Feste[4].mese = 0x84;
}

void Ferie2(TConfigurazione& c) {
  auto& f = c.Ferie[2];
  f.giorno_inizio = 1;
  f.mese_inizio = 8;
  f.giorno_fine = 31;
  f.mese_fine = 9;
}

// Every field of the system block that the panel and the program exchange,
// plus those that never travel.
void Sistema(TConfigurazione& c) {
  c.indirizzo_fisico = 3;
  c.indirizzo_logico = 0x1234;
  c.livello_protezione = 2;
  c.chiave_crypto = "0123456789ABCDEF";
  c.tipo_alieno = 1;
  c.connessione_alieno = 0x0B;
  c.baud_rate = 0x21;
  c.offset_alieno = 100;
  c.numero_alieno = 32;
  c.MAC_alto = 0x0012AB;
  c.MAC_basso = 0x34CDEF;
  c.indirizzo_IP = 0x0A000001;
  c.net_mask = 0xFFFFFF00;
  c.gateway = 0x0A0000FE;
  c.porta_TCP = 5000;
  c.indirizzo_SNTP_1 = 0x01020304;
  c.indirizzo_SNTP_2 = 0;
  c.frequenza_RTC = 327680;
  c.max_corrente_CB = 1500;
  c.max_sensori_esclusi = 10;
  c.max_segnalazioni_BB = 200;
  c.revisione_HW = 3;
  c.flags_sistema = 0x1B;
  c.soglia_corto = 1;
  c.soglia_taglio = 2;
  c.soglia_riposo_inf = 3;
  c.soglia_riposo_sup = 4;
  c.soglia_allarme_inf = 5;
  c.soglia_allarme_sup = 6;
  c.soglia_guasto_inf = 7;
  c.soglia_guasto_sup = 0xFFF;
  c.ora_NTP = 3;
  c.minuti_NTP = 30;
  c.fuso_orario = -1;
  c.mese_inizio_ora_legale = 3;
  c.giorno_inizio_ora_legale = 31;
  c.mese_fine_ora_legale = 10;
  c.giorno_fine_ora_legale = 27;
  // Never travel.
  c.indirizzo_IP_esterno = 0x0B000001;
  c.porta_TCP_esterna = 99;
}

void Password3(TConfigurazione& c, const std::string& chiaro) {
  auto& p = c.Password[3];
  p.codice = Mescola(chiaro, 3);
  p.descrizione = "capo";
  p.livello = 2;
  p.aree = 0x80000001u;
}

void Programma4(TConfigurazione& c) {
  auto& p = c.ProgrammiOrari[4];
  p.mese_inizio = 1;
  p.giorno_inizio = 2;
  p.mese_fine = 12;
  p.giorno_fine = 31;
  p.alternativa = 5;
  p.ferie = 6;
  for (size_t d = 0; d < 9; ++d) {
    p.giorni[d].orologio = static_cast<uint8_t>(d + 1);
    p.giorni[d].straordinario = static_cast<uint8_t>(d % 8);
  }
}

void Timer9(TConfigurazione& c) {
  c.TimerPLC[9].durata = 90;
  c.TimerPLC[9].descrizione = "ritardo";
}

void Istruzione500(TConfigurazione& c) {
  c.IstruzioniPLC[500].operazione = 5;
  c.IstruzioniPLC[500].operando = 3;
}

void Registro8(TConfigurazione& c) { c.RegistriPLC[8].descrizione = "stato uscita"; }

void Telefono2(TConfigurazione& c) {
  c.Telefoni[2].numero_prove = 3;
  c.Telefoni[2].tempo_attesa = 240;
  c.Telefoni[2].numero = "0039055123";
}

void Gruppo3(TConfigurazione& c) {
  auto& g = c.GruppiTest[3];
  g.durata_test = 60;
  g.durata_reset = 10;
  g.ora_inizio = 23;
  g.minuti_inizio = 59;
  g.descrizione = "Gruppo C";
}

void Varco5(TConfigurazione& c) {
  auto& v = c.Varchi[5];
  v.t_serratura = 5;
  v.t_apertura = 30;
  v.uscita_entrata_1 = 0x101;
  v.uscita_entrata_2 = 0x102;
  v.uscita_uscita_1 = 0x103;
  v.uscita_uscita_2 = 0x104;
  v.programma = 7;
  v.flags = 6;
  v.lettore_entrata = 1;
  v.t_PIN_entrata = 10;
  v.tentativi_PIN_entrata = 3;
  v.lettore_uscita = 2;
  v.t_PIN_uscita = 11;
  v.tentativi_PIN_uscita = 4;
  v.aree = 0xFFFFFFFFu;
  v.descrizione = "Ingresso";
}

void Utente77(TConfigurazione& c) {
  auto& u = c.Utenti[77];
  u.programma = 2;
  u.varchi = 0x80000001u;
  u.tessera = "4294967296";
  u.PIN = Mescola("4660", 77);
  u.PIN_inserimento = Mescola("12", 77);
  u.PIN_disinserimento = "";
  u.flags = 3;
  u.descrizione = "Mario";
}

void Temporaneo6(TConfigurazione& c) {
  auto& p = c.ProgrammiOrariTemporanei[6];
  p.mese_inizio = 7;
  p.giorno_inizio = 15;
  for (size_t d = 0; d < 7; ++d) {
    p.giorni[d].orologio = static_cast<uint8_t>(d + 1);
    p.giorni[d].straordinario = static_cast<uint8_t>(d);
  }
}

void Antimalore(TConfigurazione& c) {
  auto& a = c.Antimalore;
  a.area = 1;
  a.parametro_1 = 2;
  a.parametro_2 = 3;
  a.parametro_3 = 4;
  a.parametro_4 = 5;
  a.t_malore = 120;
  a.t_indossato = 6000;
  a.t_non_indossato = 5999;
  a.t_parcheggiato = 300;
  a.t_SOS = 60;
  a.t_verifica_orizzontale = 240;
  a.t_verifica_immobilita = 239;
  a.t_preallarme_orizzontale = 238;
  a.t_preallarme_immobilita = 237;
}

}  // namespace campioni

namespace {

using namespace campioni;
using Popola = std::function<void(TConfigurazione&)>;
constexpr int U = 77;  // 0x4D

// The system fields in message order, as the program sends them.
const std::string SisTesta = "3|1234|2|0123456789ABCDEF|1|B|21|64|20|";
const std::string SisRete = "0A000001|FFFFFF00|0A0000FE|1388|";
const std::string SisSntp = "01020304|00000000|";
const std::string SisCoda = "A|C8|1B|1|2|3|4|5|6|7|FFF|";
const std::string SisNtp = "3|1E|FF|3|1F|A|1B|";

class CodecCampi : public ::testing::Test {
 protected:
  void SetUp() override {
    NuoviGlobali();
    Nuovo(310);
  }

  // An empty record, no difference marks and no transfer under way; cheaper
  // than new globals, which matters for tables of many cases.
  static void Nuovo(uint32_t fw) {
    std::memset(static_cast<void*>(&G().Configurazione), 0, sizeof(TConfigurazione));
    std::memset(G().FlagDifferenze, 0, sizeof G().FlagDifferenze);
    G().StatoProtocollo = StatoProtocolloT{};
    G().DatiModificati = 0;
    G().VersioneFirmware = fw;
    ImpostaNumeriElementi(fw);
  }
  static TConfigurazione& Cfg() { return G().Configurazione; }
  static StatoProtocolloT& Sp() { return G().StatoProtocollo; }

  // A one-element send, as the editor's element button arms it.
  static std::string Invia(int t, int n) {
    auto& sp = Sp();
    sp.CodiceTrasferimento = sp.ModoTrasferimento = static_cast<uint8_t>(50 + t);
    sp.ElementoTrasferimento = static_cast<uint16_t>(n);
    sp.UltimoElemento = 1;
    sp.ElementiDaInviare = 1;
    std::string m;
    EXPECT_TRUE(CodificaElementoCfg(m));
    return m;
  }
  static EsitoElemento Ricevi(const std::string& m) {
    Sp().ModoTrasferimento = 30;
    return DecodificaElementoCfg(m, "$");
  }
  static bool QualcheDifferenza() {
    for (int t = 1; t <= 20; ++t)
      if (G().FlagDifferenze[t][0]) return true;
    return false;
  }
  // Compares two records byte for byte and names the first differing offset.
  static ::testing::AssertionResult Uguali(const TConfigurazione& a, const TConfigurazione& b) {
    if (std::memcmp(&a, &b, sizeof(TConfigurazione)) == 0) return ::testing::AssertionSuccess();
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    for (size_t i = 0; i < sizeof(TConfigurazione); ++i)
      if (x[i] != y[i])
        return ::testing::AssertionFailure() << "first difference at record offset " << i << ": " << int(x[i])
                                             << " instead of " << int(y[i]);
    return ::testing::AssertionSuccess();
  }
};

struct CasoInvio {
  const char* nome;
  uint32_t fw;
  int t, n;
  Popola popola;
  std::string atteso;
  // The panel sends the element back with the same fields in the same form.
  bool simmetrico = true;
};

std::vector<CasoInvio> CasiInvio() {
  const std::string pw = Mescola("1234", 3);
  return {
      // 1 sensors: remote-control area above 101, self-exclusion from 200.
      {"sensore fw310", 310, 1, 5, Sensore5, "5100053|1|258|11|2|91|C1|4|FFFF|F|4B0|Sensore 5|"},
      {"sensore fw200", 200, 1, 5, Sensore5, "5100053|1|258|11|2|91|C1|4|FFFF|F|4B0|Sensore 5|"},
      {"sensore fw199", 199, 1, 5, Sensore5, "5100053|1|258|11|2|91|C1|4|FFFF|Sensore 5|"},
      {"sensore fw102", 102, 1, 5, Sensore5, "5100053|1|258|11|2|91|C1|4|FFFF|Sensore 5|"},
      {"sensore fw101", 101, 1, 5, Sensore5, "5100053|1|258|11|2|91|C1|FFFF|Sensore 5|"},
      {"sensore dell'esempio", 310, 1, 5,
       [](TConfigurazione& c) {
         c.Sensori[5].classe = 3;
         c.Sensori[5].area = 1;
         c.Sensori[5].descrizione = "Sensore 5";
       },
       "5100053|1||||||||||Sensore 5|"},
      {"descrizione senza spazi, zero iniziale tenuto", 310, 1, 512,
       [](TConfigurazione& c) { c.Sensori[512].descrizione = "  0 porta retro \t"; }, "510200|||||||||||0 porta retro|"},
      // 2 outputs.
      {"uscita", 310, 2, 7, Uscita7, "5200073|4|BEEF|E10|A|2|1A5|1|Sirena esterna|"},
      {"uscita fw100", 100, 2, 7, Uscita7, "5200073|4|BEEF|E10|A|2|1A5|1|Sirena esterna|"},
      // 3 concentrators: gates above 100, thresholds with the cut last, no device data.
      {"concentratore fw310", 310, 3, 2, Concentratore2ConDatiDispositivo,
       "5300022|21|5|9|1|3|64|C8|12C|190|1F4|258|2BC|FFF|Conc 2|"},
      {"concentratore fw101", 101, 3, 2, Concentratore2, "5300022|21|5|9|1|3|64|C8|12C|190|1F4|258|2BC|FFF|Conc 2|"},
      {"concentratore fw100", 100, 3, 2, Concentratore2, "5300022|21|5|9|64|C8|12C|190|1F4|258|2BC|FFF|Conc 2|"},
      // 4 areas: terminals above 100.
      {"area fw310", 310, 4, 3, Area3, "5400035|1E|21|81|B|C|D|E|F|10|2|11|12|13|14|4B0|44C|15|16|Uffici|"},
      {"area fw101", 101, 4, 3, Area3, "5400035|1E|21|81|B|C|D|E|F|10|2|11|12|13|14|4B0|44C|15|16|Uffici|"},
      {"area fw100", 100, 4, 3, Area3, "5400035|1E|21|B|C|D|E|F|10|2|11|12|13|14|4B0|44C|15|16|Uffici|"},
      // 5 clocks: 24 words, hour 0 first.
      {"orologio", 310, 5, 2, Orologio2,
       "550002|11|22|33|44|55|66|77|88|99|AA|BB|CC|DD|EE|FF|110|121|132|143|154|165|176|187|"},
      // 6 auxiliary outputs: the host-fault word travels before the modem-fault word.
      {"ausiliari", 310, 6, 1, Ausiliari, "5600011|2|3|4|5|6|7|9|8|A|B|"},
      // 7 holidays, 8 vacations.
      {"festa", 310, 7, 4, Festa4, "5700046|84|"},
      {"ferie", 310, 8, 2, Ferie2, "5800021|8|1F|9|"},
      // 9 system: see the received-side cases for what the panel adds.
      {"sistema fw310", 310, 9, 1, Sistema, "590001" + SisTesta + SisRete + SisSntp + SisCoda + SisNtp, false},
      {"sistema fw309", 309, 9, 1, Sistema, "590001" + SisTesta + SisRete + SisSntp + SisCoda, false},
      {"sistema fw210", 210, 9, 1, Sistema, "590001" + SisTesta + SisRete + SisSntp + SisCoda, false},
      {"sistema fw209", 209, 9, 1, Sistema, "590001" + SisTesta + SisRete + SisCoda, false},
      {"sistema fw100", 100, 9, 1, Sistema, "590001" + SisTesta + SisRete + SisCoda, false},
      {"chiave corta, indirizzi a zero", 310, 9, 1, [](TConfigurazione& c) { c.chiave_crypto = "ABC"; },
       "590001|||ABC             ||||||00000000|00000000|00000000||00000000|00000000|||||||||||||||||||", false},
      // 10 passwords: the transfer form of the code by firmware.
      {"password fw323", 323, 10, 3, [](TConfigurazione& c) { Password3(c, "1234"); },
       "600003" + EsaByte(pw) + "|capo|2|80000001|"},
      {"password fw310", 310, 10, 3, [](TConfigurazione& c) { Password3(c, "1234"); },
       "600003" + EsaByte(pw) + "|capo|2|80000001|"},
      {"password fw309", 309, 10, 3, [](TConfigurazione& c) { Password3(c, "1234"); },
       "600003" + pw + "|capo|2|80000001|", false},
      {"password fw300", 300, 10, 3, [](TConfigurazione& c) { Password3(c, "1234"); },
       "600003" + pw + "|capo|2|80000001|", false},
      {"password fw299", 299, 10, 3, [](TConfigurazione& c) { Password3(c, "1234"); },
       "600003" + pw + "|capo|2|80000001|"},
      {"password fw231", 231, 10, 3, [](TConfigurazione& c) { Password3(c, "1234"); },
       "600003" + pw + "|capo|2|80000001|"},
      {"password fw230", 230, 10, 3, [](TConfigurazione& c) { Password3(c, "1234"); },
       "600003" + Mescola("1234", 0, false) + "|capo|2|80000001|"},
      {"password fw211", 211, 10, 3, [](TConfigurazione& c) { Password3(c, "1234"); },
       "600003" + Mescola("1234", 0, false) + "|capo|2|80000001|"},
      {"password fw210", 210, 10, 3, [](TConfigurazione& c) { Password3(c, "1234"); },
       "6000031234    |capo|2|80000001|"},
      {"password fw100", 100, 10, 3, [](TConfigurazione& c) { Password3(c, "1234"); },
       "6000031234    |capo|2|80000001|"},
      {"password vuota fw310", 310, 10, 3, [](TConfigurazione& c) { Password3(c, ""); }, "600003|capo|2|80000001|"},
      {"password vuota fw305", 305, 10, 3, [](TConfigurazione& c) { Password3(c, ""); }, "600003|capo|2|80000001|"},
      {"password vuota fw250", 250, 10, 3, [](TConfigurazione& c) { Password3(c, ""); }, "600003|capo|2|80000001|"},
      {"password vuota fw220", 220, 10, 3, [](TConfigurazione& c) { Password3(c, ""); }, "600003|capo|2|80000001|"},
      {"password vuota fw200", 200, 10, 3, [](TConfigurazione& c) { Password3(c, ""); }, "600003|capo|2|80000001|"},
      // 11 time programs: months and days, alternative, vacation, then the 9 day pairs.
      {"programma orario", 310, 11, 4, Programma4, "6100041|2|C|1F|5|6|1||2|1|3|2|4|3|5|4|6|5|7|6|8|7|9||"},
      // 12 PLC timers, 13 one instruction, 14 registers.
      {"timer PLC", 310, 12, 9, Timer9, "6200095A|ritardo|"},
      {"istruzione PLC", 310, 13, 500, Istruzione500, "6301F45|3|"},
      {"registro PLC", 310, 14, 8, Registro8, "640008stato uscita|"},
      // 15 telephones: the number as it is, leading zero and blanks included.
      {"telefono", 310, 15, 2, Telefono2, "6500023|F0|0039055123|"},
      {"telefono con spazi", 310, 15, 7, [](TConfigurazione& c) { c.Telefoni[7].numero = " 0123 "; },
       "650007|| 0123 |", false},
      // 16 test groups.
      {"gruppo test", 310, 16, 3, Gruppo3, "6600033C|A|17|3B|Gruppo C|"},
      // 17 gates: the areas mask from 310.
      {"varco fw310", 310, 17, 5, Varco5, "6700055|1E|101|102|103|104|7|6|1|A|3|2|B|4|FFFFFFFF|Ingresso|"},
      {"varco fw309", 309, 17, 5, Varco5, "6700055|1E|101|102|103|104|7|6|1|A|3|2|B|4|Ingresso|"},
      // 18 users: the card as a 64-bit number; below 310 the PIN alone as a
      // number, from 310 the three PINs in their hexadecimal form and the flags.
      {"utente fw310", 310, 18, U, Utente77,
       "68004D2|80000001|100000000|" + PinEsa("4660", U) + "|" + PinEsa("12", U) + "||3|Mario|"},
      {"utente fw309", 309, 18, U, Utente77, "68004D2|80000001|100000000|1234|Mario|"},
      {"utente fw100", 100, 18, U, Utente77, "68004D2|80000001|100000000|1234|Mario|"},
      {"utente senza tessera ne' PIN fw309", 309, 18, 1, [](TConfigurazione& c) { c.Utenti[1].descrizione = "x"; },
       "680001||||x|", false},
      {"utente con tessera 0 fw310", 310, 18, 1, [](TConfigurazione& c) { c.Utenti[1].tessera = "0"; },
       "680001||||||||"},
      // 19 temporary time programs: 7 day pairs.
      {"programma temporaneo", 310, 19, 6, Temporaneo6, "6900067|F|1||2|1|3|2|4|3|5|4|6|5|7|6|"},
      // 20 man-down: the 14 words in block order.
      {"antimalore", 323, 20, 1, Antimalore, "7000011|2|3|4|5|78|1770|176F|12C|3C|F0|EF|EE|ED|"},
  };
}

TEST_F(CodecCampi, SentMessageOfEveryTableAndFirmwareCase) {
  for (const auto& c : CasiInvio()) {
    SCOPED_TRACE(c.nome);
    Nuovo(c.fw);
    c.popola(Cfg());
    const std::string m = Invia(c.t, c.n);
    EXPECT_EQ(m, c.atteso);
    EXPECT_EQ(Sp().ModoTrasferimento, 127);
    if (!c.simmetrico) continue;

    // The panel answering with the same fields stores them where they came
    // from: over the same values nothing differs ...
    const std::string risposta = std::to_string(30 + c.t) + c.atteso.substr(2);
    ASSERT_EQ(Ricevi(risposta).esito, EsitoDecodifica::Memorizzato);
    EXPECT_FALSE(QualcheDifferenza()) << "a field read into the wrong place";
    // ... and into an empty record it gives back the same message.
    Nuovo(c.fw);
    ASSERT_EQ(Ricevi(risposta).esito, EsitoDecodifica::Memorizzato);
    EXPECT_EQ(Invia(c.t, c.n), c.atteso) << "a field the receiver does not read";
  }
}

struct CasoRicezione {
  const char* nome;
  uint32_t fw;
  std::string messaggio;
  Popola atteso;  // applied to an empty record: what the message must store
};

std::vector<CasoRicezione> CasiRicezione() {
  const std::string pw = Mescola("1234", 3);
  // What the panel reports besides what the program sends.
  const std::string mac = "12AB|34CDEF|", rtc = "50000|5DC|";
  auto sistemaRicevuto = [](uint32_t fw) {
    return [fw](TConfigurazione& c) {
      Sistema(c);
      c.indirizzo_IP_esterno = 0;
      c.porta_TCP_esterna = 0;
      if (fw < 210) c.indirizzo_SNTP_1 = 0;
      if (fw <= 100) c.revisione_HW = 0;
      if (fw < 310) {
        c.ora_NTP = c.minuti_NTP = 0;
        c.fuso_orario = 0;
        c.mese_inizio_ora_legale = c.giorno_inizio_ora_legale = 0;
        c.mese_fine_ora_legale = c.giorno_fine_ora_legale = 0;
      }
    };
  };
  auto password = [](std::string codice) {
    return [codice](TConfigurazione& c) {
      Password3(c, "");
      c.Password[3].codice = codice;
    };
  };
  return {
      // 9 system: MAC halves after the foreign-system words, clock frequency
      // and charger current before the excluded sensors, the hardware
      // revision (above 100) before the flag word.
      {"sistema fw310", 310, "390001" + SisTesta + mac + SisRete + SisSntp + rtc + "A|C8|3|1B|1|2|3|4|5|6|7|FFF|" + SisNtp,
       sistemaRicevuto(310)},
      {"sistema fw210", 210, "390001" + SisTesta + mac + SisRete + SisSntp + rtc + "A|C8|3|1B|1|2|3|4|5|6|7|FFF|",
       sistemaRicevuto(210)},
      {"sistema fw200", 200, "390001" + SisTesta + mac + SisRete + rtc + "A|C8|3|1B|1|2|3|4|5|6|7|FFF|",
       sistemaRicevuto(200)},
      {"sistema fw101", 101, "390001" + SisTesta + mac + SisRete + rtc + "A|C8|3|1B|1|2|3|4|5|6|7|FFF|",
       sistemaRicevuto(101)},
      {"sistema fw100", 100, "390001" + SisTesta + mac + SisRete + rtc + "A|C8|1B|1|2|3|4|5|6|7|FFF|",
       sistemaRicevuto(100)},
      {"chiave senza spazi", 310, "390001|||ABC             |", [](TConfigurazione& c) { c.chiave_crypto = "ABC"; }},
      {"fuso orario come parola", 310,
       "390001" + SisTesta + mac + SisRete + SisSntp + rtc + "A|C8|3|1B|1|2|3|4|5|6|7|FFF|3|1E|FFFFFFFF|3|1F|A|1B|",
       sistemaRicevuto(310)},
      // 10 passwords: from 300 the 16 hexadecimal digits of the stored bytes.
      {"password fw310", 310, "400003" + EsaByte(pw) + "|capo|2|80000001|", password(pw)},
      {"password fw305 in esadecimale", 305, "400003" + EsaByte(pw) + "|capo|2|80000001|", password(pw)},
      {"password fw300 in esadecimale", 300, "400003" + EsaByte(pw) + "|capo|2|80000001|", password(pw)},
      {"password fw299 come memorizzata", 299, "400003" + pw + "|capo|2|80000001|", password(pw)},
      {"password fw231 come memorizzata", 231, "400003" + pw + "|capo|2|80000001|", password(pw)},
      {"password fw230 mescolata per il trasferimento", 230,
       "400003" + Mescola("1234", 0, false) + "|capo|2|80000001|", password(pw)},
      {"password fw211 mescolata per il trasferimento", 211,
       "400003" + Mescola("1234", 0, false) + "|capo|2|80000001|", password(pw)},
      {"password fw210 in chiaro", 210, "4000031234    |capo|2|80000001|", password(pw)},
      {"password fw100 in chiaro senza spazi", 100, "400003  1234|capo|2|80000001|", password(pw)},
      {"password vuota fw310", 310, "400003|capo|2|80000001|", password("")},
      {"password vuota fw250", 250, "400003|capo|2|80000001|", password("")},
      {"password vuota fw220", 220, "400003|capo|2|80000001|", password("")},
      {"password vuota fw100", 100, "400003|capo|2|80000001|", password("")},
      // 18 users.
      {"utente fw309: PIN numerico", 309, "48004D2|80000001|100000000|1234|Mario|",
       [](TConfigurazione& c) {
         auto& u = c.Utenti[U];
         u.programma = 2;
         u.varchi = 0x80000001u;
         u.tessera = "4294967296";
         u.PIN = Mescola("4660", U);
         u.descrizione = "Mario";
       }},
      {"utente fw309: PIN vuoto e' il PIN 0", 309, "48004D||||Mario|",
       [](TConfigurazione& c) {
         auto& u = c.Utenti[U];
         u.tessera = "0";
         u.PIN = Mescola("0", U);
         u.descrizione = "Mario";
       }},
      {"utente fw310: PIN esadecimali, zeri iniziali persi", 310,
       "48004D2|80000001|100000000|" + PinEsa("42", U) + "|" + PinEsa("12", U) + "||3|Mario|",
       [](TConfigurazione& c) {
         Utente77(c);
         c.Utenti[U].PIN = Mescola("42", U);
       }},
      // 1 sensor received from firmware 101: no remote-control area, no self-exclusion.
      {"sensore fw101", 101, "3100053|1|258|11|2|91|C1|FFFF|  Sensore 5 |",
       [](TConfigurazione& c) {
         Sensore5(c);
         c.Sensori[5].area_telecomando_RF = 0;
         c.Sensori[5].num_autoesclusione = 0;
         c.Sensori[5].tempo_autoesclusione = 0;
       }},
      // 15 telephone: stored without the blanks at its ends.
      {"telefono", 310, "450007|| 0123 |", [](TConfigurazione& c) { c.Telefoni[7].numero = "0123"; }},
  };
}

TEST_F(CodecCampi, ReceivedMessageStoresEveryFieldWhereItBelongs) {
  auto atteso = std::make_unique<TConfigurazione>();
  for (const auto& c : CasiRicezione()) {
    SCOPED_TRACE(c.nome);
    Nuovo(c.fw);
    std::memset(static_cast<void*>(atteso.get()), 0, sizeof(TConfigurazione));
    c.atteso(*atteso);
    auto r = Ricevi(c.messaggio);
    ASSERT_EQ(r.esito, EsitoDecodifica::Memorizzato);
    EXPECT_TRUE(Uguali(Cfg(), *atteso));
  }
}

// A whole PLC program: pairs "21|1FF|" (7 characters) are added while the
// list is at most 178 characters long, so 26 per message (182 characters);
// 1000 instructions give 38 messages of 26 and a last one of 12 from 989.
TEST_F(CodecCampi, PackedPlcMessagesOfAWholeProgram) {
  for (size_t k = 1; k <= 1000; ++k) {
    Cfg().IstruzioniPLC[k].operazione = 0x21;
    Cfg().IstruzioniPLC[k].operando = 0x1FF;
  }
  auto coppie = [](int quante) {
    std::string s;
    for (int i = 0; i < quante; ++i) s += "21|1FF|";
    return s;
  };
  auto& sp = Sp();
  sp.CodiceTrasferimento = sp.ModoTrasferimento = 63;
  sp.ElementoTrasferimento = 1;
  sp.UltimoElemento = 1000;
  sp.ElementiDaInviare = 1000;
  std::vector<std::string> messaggi;
  std::string m;
  while (sp.ModoTrasferimento == 63) {
    ASSERT_TRUE(CodificaElementoCfg(m));
    messaggi.push_back(m);
    ASSERT_LT(messaggi.size(), 100u);
  }
  ASSERT_EQ(messaggi.size(), 39u);
  EXPECT_EQ(messaggi[0], "630001" + coppie(26));
  EXPECT_EQ(messaggi[1], "63001B" + coppie(26));
  EXPECT_EQ(messaggi[37], "6303C3" + coppie(26));  // 1 + 37 x 26 = 963
  EXPECT_EQ(messaggi[38], "6303DD" + coppie(12));  // 989
  EXPECT_EQ(sp.CodiceTrasferimento, 127);

  // A run of three instructions (a table send of 3 elements) is one message.
  sp.CodiceTrasferimento = sp.ModoTrasferimento = 63;
  sp.ElementoTrasferimento = 10;
  sp.UltimoElemento = 3;
  sp.ElementiDaInviare = 3;
  ASSERT_TRUE(CodificaElementoCfg(m));
  EXPECT_EQ(m, "63000A" + coppie(3));
  EXPECT_EQ(sp.ModoTrasferimento, 127);

  // Empty instructions are two separators each: 90 pairs per message.
  Nuovo(310);
  auto& sp2 = Sp();
  sp2.CodiceTrasferimento = sp2.ModoTrasferimento = 63;
  sp2.ElementoTrasferimento = 1;
  sp2.UltimoElemento = 1000;
  sp2.ElementiDaInviare = 1000;
  ASSERT_TRUE(CodificaElementoCfg(m));
  EXPECT_EQ(m, "630001" + std::string(180, '|'));
  EXPECT_EQ(sp2.ElementoTrasferimento, 91);
  EXPECT_EQ(sp2.ElementiDaInviare, 910u);
}

// The transfer fields after each message: the next element, the next table
// of a whole-configuration send with its count, and the end (127).
TEST_F(CodecCampi, SendSequencing) {
  auto& sp = Sp();
  std::string m;
  sp.CodiceTrasferimento = sp.ModoTrasferimento = 66;
  sp.ElementoTrasferimento = 2;
  sp.UltimoElemento = 3;
  sp.ElementiDaInviare = 2;
  ASSERT_TRUE(CodificaElementoCfg(m));
  EXPECT_EQ(m.substr(0, 6), "660002");
  EXPECT_EQ(sp.ElementoTrasferimento, 3);
  EXPECT_EQ(sp.ElementiDaInviare, 1u);
  EXPECT_EQ(sp.ModoTrasferimento, 66);
  ASSERT_TRUE(CodificaElementoCfg(m));
  EXPECT_EQ(m.substr(0, 6), "660003");
  EXPECT_EQ(sp.CodiceTrasferimento, 127);
  EXPECT_EQ(sp.ModoTrasferimento, 127);
  EXPECT_FALSE(CodificaElementoCfg(m));

  // Whole configuration: after the last output the concentrators start.
  sp.CodiceTrasferimento = sp.ModoTrasferimento = 52;
  sp.ElementoTrasferimento = 256;
  sp.UltimoElemento = 256;
  sp.ElementiDaInviare = 1;
  sp.InvioCompleto = 1;
  ASSERT_TRUE(CodificaElementoCfg(m));
  EXPECT_EQ(m.substr(0, 6), "520100");
  EXPECT_EQ(sp.CodiceTrasferimento, 53);
  EXPECT_EQ(sp.ModoTrasferimento, 53);
  EXPECT_EQ(sp.ElementoTrasferimento, 1);
  EXPECT_EQ(sp.UltimoElemento, 64);
  EXPECT_EQ(sp.ElementiDaInviare, 64u);
  EXPECT_EQ(sp.InvioCompleto, 1);

  // The last temporary time program: the man-down element follows from 323 only.
  for (uint32_t fw : {322u, 323u}) {
    SCOPED_TRACE(fw);
    Nuovo(fw);
    Antimalore(Cfg());
    auto& st = Sp();
    st.CodiceTrasferimento = st.ModoTrasferimento = 69;
    st.ElementoTrasferimento = 32;
    st.UltimoElemento = 32;
    st.ElementiDaInviare = 1;
    st.InvioCompleto = 1;
    ASSERT_TRUE(CodificaElementoCfg(m));
    EXPECT_EQ(m.substr(0, 6), "690020");
    if (fw >= 323) {
      EXPECT_EQ(st.CodiceTrasferimento, 70);
      EXPECT_EQ(st.UltimoElemento, 1);
      ASSERT_TRUE(CodificaElementoCfg(m));
      EXPECT_EQ(m, "7000011|2|3|4|5|78|1770|176F|12C|3C|F0|EF|EE|ED|");
    }
    EXPECT_EQ(st.CodiceTrasferimento, 127);
    EXPECT_EQ(st.ModoTrasferimento, 127);
    EXPECT_EQ(st.InvioCompleto, 0);
  }
}

// A whole-configuration send to a firmware-100 panel covers the usable
// counts of that firmware: 16 areas, 16 clocks, 16 holidays, 1 vacation.
TEST_F(CodecCampi, WholeConfigurationSendUsesTheFirmwareCounts) {
  Nuovo(100);
  auto& sp = Sp();
  sp.CodiceTrasferimento = sp.ModoTrasferimento = 51;
  sp.ElementoTrasferimento = 1;
  sp.UltimoElemento = 512;
  sp.ElementiDaInviare = 512;
  sp.InvioCompleto = 1;
  std::map<int, int> messaggi, ultimo;
  std::string m;
  while (sp.ModoTrasferimento != 127) {
    ASSERT_TRUE(CodificaElementoCfg(m));
    const int codice = std::stoi(m.substr(0, 2));
    const int n = std::stoi(m.substr(2, 4), nullptr, 16);
    if (messaggi[codice]++ == 0) {
      EXPECT_EQ(n, 1) << codice;
    }
    EXPECT_EQ(n & 0x8000, 0) << "the last-element mark is the panel's";
    ultimo[codice] = n;
  }
  const std::map<int, int> attesi = {{51, 512}, {52, 256}, {53, 64}, {54, 16},  {55, 16},  {56, 1},  {57, 16},
                                     {58, 1},   {59, 1},   {60, 16}, {61, 32},  {62, 256}, {63, 12}, {64, 256},
                                     {65, 7},   {66, 3},   {67, 32}, {68, 6000}, {69, 32}};
  EXPECT_EQ(messaggi, attesi);
  EXPECT_EQ(ultimo[54], 16);
  EXPECT_EQ(ultimo[58], 1);
  EXPECT_EQ(ultimo[63], 991) << "12 packed messages of 90 empty pairs, the last from 991";
  EXPECT_EQ(ultimo[68], 6000);
}

// The panel's last-element mark (bit 15) is removed from the element number.
TEST_F(CodecCampi, LastElementMark) {
  Sp().UltimoElemento = 3;
  Sp().ModoTrasferimento = 46;
  auto r = DecodificaElementoCfg("4680033C|A|17|3B|Gruppo C|", "$");
  ASSERT_EQ(r.esito, EsitoDecodifica::Memorizzato);
  EXPECT_TRUE(r.ultimo);
  EXPECT_EQ(r.elemento, 3);
  EXPECT_EQ(Cfg().GruppiTest[3].descrizione.str(), "Gruppo C");
  EXPECT_EQ(Cfg().GruppiTest[3].minuti_inizio, 59);

  r = Ricevi("4480FFregistro|");
  ASSERT_EQ(r.esito, EsitoDecodifica::Memorizzato);
  EXPECT_TRUE(r.ultimo);
  EXPECT_EQ(r.codice, 44);
  EXPECT_EQ(r.elemento, 255);
  EXPECT_EQ(Cfg().RegistriPLC[255].descrizione.str(), "registro");

  r = Ricevi("440100registro|");
  EXPECT_FALSE(r.ultimo);
  EXPECT_EQ(r.elemento, 256);
}

}  // namespace
