/*
 * Fills a TConfigurazione with the values a new panel starts from. A process-wide ParametriDefault
 * supplies the per-installation parts: the crypto key, the high MAC bits and the two initial
 * password codes. ImpostaParametriDefault replaces that set only after checking it, and
 * ConfigurazioneDefault reads whatever set is current. ImpostaParametriDefault must therefore run
 * before ConfigurazioneDefault for the chosen values to reach the record.
 */
#include "model/default.h"

#include <cstring>
#include <string>
#include <string_view>

#include "model/costanti.h"
#include "model/password.h"

namespace {

// Function-local static, created on first use. Every function here reads and writes this one
// instance.
ParametriDefault& Parametri() {
  static ParametriDefault p;
  return p;
}

// The length bounds are inclusive, so an empty string fails whenever min is at least 1. With
// esadecimali set, either letter case is accepted; for example, "0123456789abcdef" passes with 16,
// 16, true.
bool SoloCifre(const std::string& s, std::size_t min, std::size_t max, bool esadecimali) {
  if (s.size() < min || s.size() > max) return false;
  for (char c : s) {
    bool ok = (c >= '0' && c <= '9') ||
              (esadecimali && ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')));
    if (!ok) return false;
  }
  return true;
}

// For example, ("Sensore ", 3) gives "Sensore 3".
std::string Numerato(std::string_view prefisso, std::size_t n) {
  std::string s(prefisso);
  s += std::to_string(n);
  return s;
}

// The panel's own signals are shown in fixed-width columns: 40 characters.
std::string Largo40(std::string_view testo) {
  // Pads with blanks, or cuts, to exactly 40 characters.
  std::string s(testo);
  s.resize(40, ' ');
  return s;
}

// Packs the four octets most significant first. For example, IPv4(192, 168, 16, 100) is
// 0xC0A81064.
constexpr uint32_t IPv4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return (a << 24) | (b << 16) | (c << 8) | d;
}

struct SensoreCentrale {
  std::string_view descrizione;
  uint8_t classe;
  uint8_t area;
};

constexpr SensoreCentrale SensoriCentrale[8] = {
    {"Interruzione fusibili U.C.", 3, 1}, {"Non utilizzato", 0, 0},
    {"Manomissione armadio U.C.", 4, 1},  {"Guasto alimentatore U.C.", 3, 1},
    {"Batteria scollegata U.C.", 3, 1},   {"Temperatura CPU:", 0, 0},
    {"Mancanza rete U.C.", 3, 1},         {"Batteria bassa U.C.", 3, 1},
};

constexpr uint16_t AntimaloreDefault[14] = {2, 0, 0, 3, 4, 10, 20, 20, 20, 10, 30, 60, 30, 30};

}  // namespace

bool ImpostaParametriDefault(const ParametriDefault& parametri) {
  // Each failed check returns false before the assignment, so the stored parameters change only
  // when all four checks pass.
  if (!SoloCifre(parametri.chiave_crypto, 16, 16, true)) return false;
  if (!SoloCifre(parametri.codice_password_1, 1, 8, false)) return false;
  if (!SoloCifre(parametri.codice_password_2, 1, 8, false)) return false;
  // MAC_alto must fit in 24 bits.
  if (parametri.MAC_alto > 0xFFFFFF) return false;
  Parametri() = parametri;
  return true;
}

const ParametriDefault& ParametriDefaultCorrenti() { return Parametri(); }

void ConfigurazioneDefault(TConfigurazione& r) {
  const ParametriDefault& p = Parametri();
  // Everything not set below is 0 or the empty text.
  std::memset(static_cast<void*>(&r), 0, sizeof r);

  // Header and system block
  r.timbro = TimbroFc5;
  r.versione_firmware = 310;
  r.data_compilazione = "nessuna data";
  r.flags_sistema = 11;
  r.MAC_alto = p.MAC_alto;
  r.indirizzo_IP = IPv4(192, 168, 16, 100);
  r.net_mask = IPv4(255, 255, 255, 0);
  r.gateway = IPv4(192, 168, 16, 254);
  r.porta_TCP = 26;
  r.chiave_crypto = p.chiave_crypto;
  r.frequenza_RTC = 327680;
  r.max_corrente_CB = 1000;
  r.max_sensori_esclusi = 5;
  r.max_segnalazioni_BB = 3;
  r.revisione_HW = 2;
  r.fuso_orario = 1;

  // This loop names every sensor first. The two loops after it then overwrite sensors 1..16, so
  // the order of the three loops matters.
  for (std::size_t n = 1; n <= r.Sensori.capacita; ++n) r.Sensori[n].descrizione = Numerato("Sensore ", n);
  for (std::size_t n = 1; n <= 8; ++n) {
    TSensore& s = r.Sensori[n];
    // Sensor n takes entry n - 1 of SensoriCentrale. Entries with class and area 0 keep the zeros
    // from the memset.
    s.descrizione = Largo40(SensoriCentrale[n - 1].descrizione);
    s.classe = SensoriCentrale[n - 1].classe;
    s.area = SensoriCentrale[n - 1].area;
  }
  // Sensors 9..16 become inputs 1..8, with k = n - 8.
  for (std::size_t n = 9; n <= 16; ++n)
    r.Sensori[n].descrizione = Largo40("Ingresso " + std::to_string(n - 8) + " centrale KADO");

  for (std::size_t n = 1; n <= r.Uscite.capacita; ++n) r.Uscite[n].descrizione = Numerato("Uscita ", n);

  for (std::size_t n = 1; n <= r.Concentratori.capacita; ++n) {
    TConcentratore& c = r.Concentratori[n];
    c.flags = 2;  // standard balancing
    c.descrizione = Numerato("Conc. ", n);
    c.revisione_HW = ' ';
    c.versione_SW[0] = c.versione_SW[1] = ' ';
    c.tensione = 0.0;
  }
  for (std::size_t n = 1; n <= r.Terminali.capacita; ++n) {
    TTerminale& t = r.Terminali[n];
    t.revisione_HW = ' ';
    t.versione_SW[0] = t.versione_SW[1] = ' ';
    t.tensione = 0.0;
  }

  for (std::size_t n = 1; n <= r.Aree.capacita; ++n) r.Aree[n].descrizione = Numerato("Area ", n);

  // FesteDefault[i] goes to Feste[i + 1], so only entries 1..10 are filled and the rest stay zero.
  for (std::size_t i = 0; i < FesteDefault.size(); ++i) {
    r.Feste[i + 1].giorno = FesteDefault[i].giorno;
    r.Feste[i + 1].mese = FesteDefault[i].mese;
  }

  for (std::size_t n = 1; n <= r.Password.capacita; ++n) r.Password[n].descrizione = Numerato("Password ", n);
  TPassword& utilizzatore = r.Password[1];
  // The slot number is passed along with the code, so each password is encoded for the slot it
  // occupies.
  utilizzatore.codice = CodificaPassword(p.codice_password_1, 1);
  utilizzatore.descrizione = "operatore primo";
  utilizzatore.livello = 1;
  // Sets the low four bits only, while the maintenance password below has all 32 bits set.
  utilizzatore.aree = 15;
  TPassword& manutentore = r.Password[2];
  manutentore.codice = CodificaPassword(p.codice_password_2, 2);
  manutentore.descrizione = "manutentore";
  manutentore.livello = 2;
  manutentore.aree = 0xFFFFFFFFu;

  for (std::size_t n = 1; n <= r.TimerPLC.capacita; ++n) r.TimerPLC[n].descrizione = Numerato("Timer PLC ", n);
  for (std::size_t n = 1; n <= r.RegistriPLC.capacita; ++n) r.RegistriPLC[n].descrizione = Numerato("Registro PLC ", n);
  for (std::size_t n = 1; n <= r.GruppiTest.capacita; ++n)
    r.GruppiTest[n].descrizione = Numerato("Gruppo di test sensori ", n);
  for (std::size_t n = 1; n <= r.Varchi.capacita; ++n) r.Varchi[n].descrizione = Numerato("Varco ", n);
  for (std::size_t n = 1; n <= r.Utenti.capacita; ++n) {
    r.Utenti[n].descrizione = Numerato("Utente ", n);
    r.Utenti[n].tessera = "0";
  }

  TAntimalore& m = r.Antimalore;
  // The assignments below read v[0..13] in the order of AntimaloreDefault, so reordering either
  // side changes which field gets which value.
  const uint16_t* v = AntimaloreDefault;
  m.area = v[0];
  m.parametro_1 = v[1];
  m.parametro_2 = v[2];
  m.parametro_3 = v[3];
  m.parametro_4 = v[4];
  m.t_malore = v[5];
  m.t_indossato = v[6];
  m.t_non_indossato = v[7];
  m.t_parcheggiato = v[8];
  m.t_SOS = v[9];
  m.t_verifica_orizzontale = v[10];
  m.t_verifica_immobilita = v[11];
  m.t_preallarme_orizzontale = v[12];
  m.t_preallarme_immobilita = v[13];
}
