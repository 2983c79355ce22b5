/*
 * Turns the configuration in Globali into the text of a table grid: column titles and widths per
 * table number, the row count, and the cells of each row. ColonneGriglia and CelleRigaGriglia both
 * switch on the table number and must list their entries in the same order, because cell k of a
 * row is shown under column k. DatiGriglia::Costruisci takes the columns and then fills each row
 * through AggiornaRiga, which fits each row to the column count. Cella and Titolo return a shared
 * empty string for any index out of range. Numbers become decimal text, single bits "Si" or "No",
 * stored Windows-1252 texts become UTF-8, and secrets appear only as a mask or as an empty cell.
 */
#include "editor/core/griglia.h"

#include "editor/core/liste_editor.h"
#include "editor/core/regole_editor.h"
#include "model/costanti.h"
#include "model/cp1252.h"
#include "model/password.h"
#include "model/utilita.h"

namespace {

// Returned by reference from Cella and Titolo for indexes out of range, so it has to outlive every
// caller; it also fills the RF cells of a sensor without RF.
const std::string Vuoto;
// Shown for any secret that is set, whatever its length, so the cell tells only whether a secret
// exists.
const std::string Maschera = "*******";

// ---- Cell texts ----

std::string N(int64_t v) { return std::to_string(v); }

// Bit 0 is the lowest: for parola 0b101 bits 0 and 2 give "Si" and bit 1 gives "No".
const char* SiNo(uint32_t parola, int bit) { return ((parola >> bit) & 1u) ? "Si" : "No"; }

// Works for a text field of any capacity C; the field holds Windows-1252 bytes and the grid shows
// UTF-8.
template <std::size_t C>
std::string Txt(const ::Testo<C>& t) {
  return Cp1252ToUtf8(t.str());
}

// A secret shown only as present or absent.
std::string Segreto(bool presente) { return presente ? Maschera : std::string(); }

// The code is decoded with the element's row number before the test, so a code whose decoded form
// is empty once spaces are removed gives an empty cell instead of the mask.
std::string CodiceMascherato(const ::Testo<8>& codice, int32_t indice) {
  return Segreto(!TogliSpazi(DecodificaPassword(codice.str(), indice)).empty());
}

// "A1-A3" / "V1-V3": the bits of a mask from element 1 to `quanti`.
std::string Elenco(uint32_t maschera, int quanti, char prefisso) {
  // Bit k-1 of the mask stands for element k: maschera 0b101, quanti 3 and prefisso 'A' give
  // "A1-A3". A mask with no bits set, or a count of 0 or less, gives an empty string.
  std::string s;
  // Shifting a 32-bit mask by 32 or more is undefined, so the count is capped at 32 bits.
  if (quanti > 32) quanti = 32;
  for (int k = 1; k <= quanti; ++k) {
    if (((maschera >> (k - 1)) & 1u) == 0) continue;
    if (!s.empty()) s += '-';
    s += prefisso;
    s += std::to_string(k);
  }
  return s;
}

// ---- Columns ----

using Colonne = std::vector<ColonnaGriglia>;

// Every title passed in one call gets the same width, 0 when none is given.
void Aggiungi(Colonne& c, std::initializer_list<const char*> titoli, int larghezza = 0) {
  for (const char* t : titoli) c.push_back({t, larghezza});
}

// The order must match CelleSoglie, which pushes the eight thresholds in this same order.
constexpr const char* Soglie[] = {"Sog.Corto",  "Sog.Taglio", "Sog.RipInf", "Sog.RipSup",
                                  "Sog.AllInf", "Sog.AllSup", "Sog.GuaInf", "Sog.GuaSup"};
// Nine day codes; AggiungiGiorni reads the first `giorni` of them, so it must never be asked for
// more than nine.
constexpr const char* GiorniSigla[] = {"DO", "LU", "MA", "ME", "GI", "VE", "SA", "FE", "PF"};

void AggiungiSoglie(Colonne& c) {
  for (const char* t : Soglie) c.push_back({t, 0});
}

void AggiungiGiorni(Colonne& c, int giorni) {
  for (int d = 0; d < giorni; ++d) {
    // Two columns per day, clock then overtime, matching the orologio/straordinario pairs of
    // RigaProgrammaOrario and RigaProgrammaTemporaneo; giorni 7 gives 14 columns.
    c.push_back({std::string("Orol ") + GiorniSigla[d], 0});
    c.push_back({std::string("Stra.") + GiorniSigla[d], 0});
  }
}

// Firmware 210 and later adds the two SNTP addresses to the system table; columns and cells both
// test this, so they stay aligned.
bool ConSNTP(const Globali& g) { return g.VersioneFirmware >= 210; }

// ---- Rows ----

using Celle = std::vector<std::string>;

// Used for both concentrators and the system configuration, any type with these eight threshold
// fields; each value is cast to uint16_t before it becomes text.
template <typename Soglia>
void CelleSoglie(Celle& r, const Soglia& s) {
  for (uint16_t v : {static_cast<uint16_t>(s.soglia_corto), static_cast<uint16_t>(s.soglia_taglio),
                     static_cast<uint16_t>(s.soglia_riposo_inf), static_cast<uint16_t>(s.soglia_riposo_sup),
                     static_cast<uint16_t>(s.soglia_allarme_inf), static_cast<uint16_t>(s.soglia_allarme_sup),
                     static_cast<uint16_t>(s.soglia_guasto_inf), static_cast<uint16_t>(s.soglia_guasto_sup)})
    r.push_back(N(v));
}

// Nine cells from the fields, then flag bits 0 to 6 under the seven flag columns, then three RF
// cells; bit 7 of flags decides whether the RF cells hold values.
void RigaSensore(Celle& r, const TSensore& s) {
  r.push_back(Txt(s.descrizione));
  r.push_back(VoceLista(ClassiSensore, s.classe));
  r.push_back(N(s.area));
  r.push_back(N(s.integrazione));
  r.push_back(N(s.rele_allarme));
  r.push_back(N(s.gruppo_test));
  r.push_back(N(s.num_autoesclusione));
  r.push_back(N(s.tempo_autoesclusione));
  const uint16_t f = s.flags;
  for (int bit = 0; bit <= 6; ++bit) r.push_back(SiNo(f, bit));
  // Without RF the row still gets "No" and two empty cells, so it keeps the width of the table 1
  // columns.
  if (((f >> 7) & 1u) == 0) {
    r.push_back("No");
    r.push_back(Vuoto);
    r.push_back(Vuoto);
    return;
  }
  std::string rf = "Si (";
  // The high nibble of tipo_RF picks the kind; for 0xC0 the low bit also counts, so 0xC1 reads "Si
  // (Sensore-no vita)" and 0xC0 "Si (Sensore)".
  switch (s.tipo_RF & 0xF0) {
    case 0xC0: rf += (s.tipo_RF & 1u) ? "Sensore-no vita)" : "Sensore)"; break;
    case 0xD0: rf += "Contatto)"; break;
    case 0x20: rf += "Telecomando)"; break;
    default: rf += "???"; break;
  }
  r.push_back(rf);
  r.push_back(N(s.numero_RF));
  r.push_back(N(s.area_telecomando_RF));
}

void RigaUscita(Celle& r, const TUscita& u) {
  r.push_back(Txt(u.descrizione));
  r.push_back(N(u.uscita_fisica));
  r.push_back(N(u.associate));
  r.push_back(N(u.ritardo));
  r.push_back(N(u.durata));
  r.push_back(N(u.programma));
  r.push_back(N(u.area));
  r.push_back(N(u.gruppo_test));
  // Bits 0 to 8 give the nine flag columns from "Non segn." to "Rilancio".
  for (int bit = 0; bit <= 8; ++bit) r.push_back(SiNo(u.flags, bit));
}

// The flag bits are not in bit order: bit 0 goes under "Escluso", bit 2 under "InvGuasti", and bit
// 1 comes last under "Bil.Std", after the two gate numbers.
void RigaConcentratore(Celle& r, const TConcentratore& c) {
  r.push_back(VoceLista(TipiConcentratore, c.tipo));
  r.push_back(Txt(c.descrizione));
  r.push_back(N(c.primosensore));
  r.push_back(SiNo(c.flags, 0));
  r.push_back(SiNo(c.flags, 2));
  r.push_back(N(c.ind_RF));
  r.push_back(N(c.varco_1));
  r.push_back(N(c.varco_2));
  r.push_back(SiNo(c.flags, 1));
  CelleSoglie(r, c);
}

void RigaArea(Celle& r, const TArea& a) {
  r.push_back(Txt(a.descrizione));
  r.push_back(N(a.programma));
  r.push_back(N(a.t_conf_disinserimento));
  // Order fixed by the columns: bit 5 goes under "Ins.All", bit 4 under "Forza Ins.", then bits 0
  // to 3 under "NoSegn" through "Cic Pre".
  for (int bit : {5, 4, 0, 1, 2, 3}) r.push_back(SiNo(a.flags, bit));
  r.push_back(N(a.uscita_allarme_1));
  r.push_back(N(a.uscita_allarme_2));
  r.push_back(N(a.uscita_pronto));
  r.push_back(N(a.uscita_preavviso));
  r.push_back(N(a.t_preavviso));
  r.push_back(N(a.telecomando));
  r.push_back(VoceLista(TipiTelecomandoArea, a.tipo_telecomando));
  r.push_back(N(a.disinseritore));
  r.push_back(VoceLista(FunzioniDisinseritore, a.funzione_disinseritore));
  r.push_back(N(a.t_disinserimento));
  r.push_back(N(a.uscita_disinserimento));
  r.push_back(N(a.ritardo_ingresso));
  r.push_back(N(a.ritardo_uscita));
  r.push_back(N(a.uscita_ritardo_ingresso));
  r.push_back(N(a.uscita_ritardo_uscita));
}

// One cell per entry of o.ore, showing one mark per bit, 'x' for a set bit and 'o' for a clear
// one, lowest bit first: with four marks the value 5 reads "xoxo". Twelve marks are used from
// firmware 310, four before.
void RigaOrologio(Celle& r, const TOrologio& o, bool dodici) {
  const int segni = dodici ? 12 : 4;
  for (const U16& ora : o.ore) {
    const uint16_t v = ora;
    std::string s(static_cast<std::size_t>(segni), 'o');
    for (int b = 0; b < segni; ++b)
      if ((v >> b) & 1u) s[static_cast<std::size_t>(b)] = 'x';
    r.push_back(std::move(s));
  }
}

// The cells follow the table 9 columns exactly; the two SNTP cells appear only under the same
// firmware test that adds their columns.
void RigaSistema(Celle& r, const TConfigurazione& c, const Globali& g) {
  r.push_back(N(c.revisione_HW));
  r.push_back(N(c.porta_TCP));
  r.push_back(IPToStr(c.indirizzo_IP));
  r.push_back(N(c.porta_TCP_esterna));
  r.push_back(IPToStr(c.indirizzo_IP_esterno));
  r.push_back(IPToStr(c.net_mask));
  r.push_back(IPToStr(c.gateway));
  r.push_back(MACToStrDec(c.MAC_alto, c.MAC_basso));
  if (ConSNTP(g)) {
    r.push_back(IPToStr(c.indirizzo_SNTP_1));
    r.push_back(IPToStr(c.indirizzo_SNTP_2));
  }
  r.push_back(N(c.indirizzo_fisico));
  r.push_back(N(c.indirizzo_logico));
  r.push_back(VoceLista(LivelliProtezione, c.livello_protezione));
  // The master key is shown as the mask when anything but spaces is stored, otherwise as an empty
  // cell.
  r.push_back(Segreto(!TogliSpazi(c.chiave_crypto.str()).empty()));
  // baud_rate holds two indexes: the high nibble for the terminals here and the low nibble for the
  // alien line below, so 0x35 gives entry 3 and entry 5.
  r.push_back(VoceLista(BaudRateTerminali, c.baud_rate >> 4));
  r.push_back(VoceLista(TipiAlieno, c.tipo_alieno));
  // Only bit 0 of connessione_alieno is used to pick the list entry.
  r.push_back(VoceLista(TipiConnessioneAliena, c.connessione_alieno & 1u));
  r.push_back(VoceLista(BaudRateAlieno, c.baud_rate & 0x0F));
  r.push_back(N(c.offset_alieno));
  r.push_back(N(c.numero_alieno));
  r.push_back(N(static_cast<uint32_t>(c.frequenza_RTC)));
  r.push_back(N(c.max_corrente_CB));
  r.push_back(N(c.max_sensori_esclusi));
  r.push_back(N(c.max_segnalazioni_BB));
  // Bits taken in column order: 0 "Ripri.Auto", 2 "Reg. temp.", 4 "Cfg Abil.", 1 "Bil.KADO".
  for (int bit : {0, 2, 4, 1}) r.push_back(SiNo(c.flags_sistema, bit));
  CelleSoglie(r, c);
}

// n is the password's row number and is used to decode its code; a password at level 0 shows no
// areas, and otherwise its areas are listed up to the plant's area count.
void RigaPassword(Celle& r, const TPassword& p, int n, const Globali& g) {
  r.push_back(VoceLista(LivelliPassword, p.livello));
  r.push_back(CodiceMascherato(p.codice, n));
  r.push_back(Txt(p.descrizione));
  r.push_back(p.livello == 0 ? std::string() : Elenco(p.aree, g.NumAree, 'A'));
}

// Six single values, then one clock and overtime pair per day; table 11 has columns for nine days,
// and AggiornaRiga cuts off or pads any difference.
void RigaProgrammaOrario(Celle& r, const TProgrammaOrario& p) {
  for (uint8_t v : {p.ferie, p.mese_inizio, p.giorno_inizio, p.mese_fine, p.giorno_fine, p.alternativa})
    r.push_back(N(v));
  for (const auto& d : p.giorni) {
    r.push_back(N(d.orologio));
    r.push_back(N(d.straordinario));
  }
}

// Start month and day, then clock and overtime pairs; table 19 has columns for seven days.
void RigaProgrammaTemporaneo(Celle& r, const TProgrammaOrarioTemporaneo& p) {
  r.push_back(N(p.mese_inizio));
  r.push_back(N(p.giorno_inizio));
  for (const auto& d : p.giorni) {
    r.push_back(N(d.orologio));
    r.push_back(N(d.straordinario));
  }
}

// Flag bits 0, 1 and 2 sit between the numbers, under "NC", "PIN E" and "PIN U"; the areas are
// listed up to the plant's area count.
void RigaVarco(Celle& r, const TVarco& v, const Globali& g) {
  r.push_back(Txt(v.descrizione));
  r.push_back(N(v.programma));
  r.push_back(N(v.t_serratura));
  r.push_back(N(v.t_apertura));
  r.push_back(SiNo(v.flags, 0));
  r.push_back(N(v.uscita_entrata_1));
  r.push_back(N(v.uscita_entrata_2));
  r.push_back(N(v.uscita_uscita_1));
  r.push_back(N(v.uscita_uscita_2));
  r.push_back(N(v.lettore_entrata));
  r.push_back(SiNo(v.flags, 1));
  r.push_back(N(v.t_PIN_entrata));
  r.push_back(N(v.tentativi_PIN_entrata));
  r.push_back(N(v.lettore_uscita));
  r.push_back(SiNo(v.flags, 2));
  r.push_back(N(v.t_PIN_uscita));
  r.push_back(N(v.tentativi_PIN_uscita));
  r.push_back(Elenco(v.aree, g.NumAree, 'A'));
}

// The three codes are decoded with the user's row number and shown only as set or not; the gates
// are listed over all 32 bits, whatever the number of gates.
void RigaUtente(Celle& r, const TUtente& u, int n) {
  r.push_back(Txt(u.descrizione));
  r.push_back(Txt(u.tessera));
  r.push_back(SiNo(u.flags, 1));
  r.push_back(CodiceMascherato(u.PIN, n));
  r.push_back(N(u.programma));
  r.push_back(Elenco(u.varchi, 32, 'V'));
  r.push_back(SiNo(u.flags, 0));
  r.push_back(CodiceMascherato(u.PIN_inserimento, n));
  r.push_back(CodiceMascherato(u.PIN_disinserimento, n));
}

}  // namespace

// A table with no grid rows gets no columns at all, table 13 included. Every other table starts
// with the "Num." column, which holds the row number; a table number with no case below gets only
// that column.
std::vector<ColonnaGriglia> ColonneGriglia(int t, const Globali& g) {
  Colonne c;
  if (RigheGriglia(t, g) == 0) return c;
  c.push_back({"Num.", 0});
  switch (t) {
    case 1:
      Aggiungi(c, {"Descrizione"}, 240);
      Aggiungi(c, {"Classe "}, 100);
      Aggiungi(c, {"Area ", "t. integrazione ", "Relè allarme ", "Guppo test ", "Num autoescl ", "Tempo autoescl ",
                   "Non segn. ", "Escluso ", "Non escludibile ", "Allarme chiusura ", "Ritardo ingresso ",
                   "Ritardo uscita ", "ON-OFF "});
      Aggiungi(c, {"RF "}, 100);
      Aggiungi(c, {"Num. RF ", "Area telec. RF "});
      break;
    case 2:
      Aggiungi(c, {"Descrizione"}, 240);
      Aggiungi(c, {"Fisica", "Assoc.", "Ritardo", "Durata ", "Progr.", "Area", "Gr. test", "Non segn.", "Non res.",
                   "Stato NC", "Segue ev.", "Rst fumi", "Area ins", "Area dis", "Sirena", "Rilancio"});
      break;
    case 3:
      Aggiungi(c, {"Tipo"}, 100);
      Aggiungi(c, {"Descrizione"}, 300);
      Aggiungi(c, {"PrimoSens.", "Escluso", "InvGuasti", "Ind.conc.RF", "Num varco 1", "Num varco 2", "Bil.Std"});
      AggiungiSoglie(c);
      break;
    case 4:
      Aggiungi(c, {"Descrizione"}, 300);
      Aggiungi(c, {"Programma ", "T.conf dis.", "Ins.All", "Forza Ins.", "NoSegn", "H24", "No TLX", "Cic Pre",
                   "U. All 1", "U. All 2", "U.PrIns", "U.Preav", "T.Preav", "Telecom.", "T.telec.", "Disins.",
                   "F.disins.", "T.disins.", "U.disins.", "T. rit ing", "T. rit usc", "U. rit ing", "U. rit usc"});
      break;
    case 5: {
      // From firmware 310 a clock cell holds twelve marks instead of four, so the hour columns are
      // wider.
      const int larghezza = g.VersioneFirmware >= 310 ? 80 : 30;
      // Hour titles are two digits, "00" to "23".
      for (int h = 0; h < 24; ++h) c.push_back({std::string(h < 10 ? "0" : "") + std::to_string(h), larghezza});
      break;
    }
    case 6:
      Aggiungi(c, {"all. intrusione", "all. rapina", "manom. sensore", "guasto sensore", "guasto conc.",
                   "manom. conc.", "guasto alieno", "guasto host", "guasto modem", "tentato accesso", "aggressione"},
               80);
      break;
    case 7:
      Aggiungi(c, {"Mese", "Giorno", "variabile", "eseguita", "pasquetta", "prefestivo"}, 100);
      break;
    case 8:
      Aggiungi(c, {"Mese Inizio", "Giorno Inizio", "Mese Fine", "Giorno Fine"}, 120);
      break;
    case 9:
      Aggiungi(c, {"Rev. HW", "Porta TCP"});
      Aggiungi(c, {"Indirizzo IP"}, 90);
      Aggiungi(c, {"Porta TCP ext."});
      Aggiungi(c, {"Ind. IP ext.", "Net mask IP", "Gateway IP", "MAC address"}, 90);
      if (ConSNTP(g)) Aggiungi(c, {"Ind. SNTP 1", "Ind. SNTP 2"}, 90);
      Aggiungi(c, {"Ind. Fisico", "Ind. Logico"});
      Aggiungi(c, {"Liv. prot."}, 100);
      Aggiungi(c, {"Master Key"}, 120);
      Aggiungi(c, {"Baudrate tlk", "Tipo alieno", "Tipo conn. alieno", "Baudrate alieno", "Offset sensori",
                   "Numero sensori", "Frequenza RTC", "Max corr. c.b.", "Max sens escl", "Max segn. BB",
                   "Ripri.Auto", "Reg. temp.", "Cfg Abil.", "Bil.KADO"});
      AggiungiSoglie(c);
      break;
    case 10:
      Aggiungi(c, {"Livello"}, 85);
      Aggiungi(c, {"Testo"}, 35);
      Aggiungi(c, {"Descrizione"}, 100);
      Aggiungi(c, {"Aree Associate"}, 800);
      break;
    case 11:
      Aggiungi(c, {"Ferie", "Mese I", "Gio. I", "Mese F", "Gio. F", "Alternativa"});
      AggiungiGiorni(c, 9);
      break;
    case 12:
      Aggiungi(c, {"tempo (sec)"});
      Aggiungi(c, {"descrizione"}, 300);
      break;
    case 14:
      Aggiungi(c, {"descrizione"}, 300);
      break;
    case 15:
      Aggiungi(c, {"numero", "tentativi", "attesa"}, 140);
      break;
    case 16:
      Aggiungi(c, {"Descrizione "}, 300);
      Aggiungi(c, {"Durata Test ", "Durata Reset ", "Ora inizio ", "min inizio "});
      break;
    case 17:
      Aggiungi(c, {"Descrizione"}, 240);
      Aggiungi(c, {"prg. valido.", "T. serr.", "T. apert.", "NC", "Entrata 1", "Entrata 2", "Uscita 1", "Uscita 2",
                   "Tipo lett. E", "PIN E", "T. PIN E", "Max volte E", "Tipo lett. U", "PIN U", "T. PIN U",
                   "Max volte U"});
      Aggiungi(c, {"Aree associate"}, 800);
      break;
    case 18:
      Aggiungi(c, {"Descrizione"}, 140);
      Aggiungi(c, {"ID tessera", "Solo PIN"});
      Aggiungi(c, {"PIN"}, 40);
      Aggiungi(c, {"prg. valido"});
      Aggiungi(c, {"Varchi Associati"}, 200);
      Aggiungi(c, {"Abil.ctl.aree", "PIN ins", "PIN dis"});
      break;
    case 19:
      Aggiungi(c, {"Mese I", "Gio. I"});
      AggiungiGiorni(c, 7);
      break;
    case 20:
      Aggiungi(c, {"Area controllo", "T. malore", "T. indoss.", "T. non indoss.", "T. riposto", "T SOS",
                   "T verif. orizz", "T verif. nomov", "T preall. orizz", "T preall. nomov"},
               80);
      break;
    case 21:
      Aggiungi(c, {"Ind. SNTP 1", "Ind. SNTP 2"}, 90);
      Aggiungi(c, {"ora conn NTP", "min conn NTP", "fuso orario"});
      Aggiungi(c, {"Ora leg. auto"}, 90);
      Aggiungi(c, {"mese ini oraleg", "giorno ini oraleg", "mese fin oraleg", "giorno fin oraleg"});
      break;
    default:
      break;
  }
  return c;
}

// Table 15 is tested first and always has six rows; single-element tables have one row, table 13
// none, and every other table as many rows as DimensioneTabella gives.
int RigheGriglia(int t, const Globali& g) {
  (void)g;
  if (t == 15) return 6;
  if (TabellaSingola(t)) return 1;
  if (t == 13) return 0;
  return DimensioneTabella(t);
}

// A row number outside 1..RigheGriglia gives an empty row, which AggiornaRiga then pads with empty
// cells.
std::vector<std::string> CelleRigaGriglia(int t, int n, const Globali& g) {
  Celle r;
  if (n < 1 || n > RigheGriglia(t, g)) return r;
  r.reserve(40);
  r.push_back(N(n));
  const TConfigurazione& c = g.Configurazione;
  // The configuration arrays are read at the element number itself, not at n-1 as the grid's own
  // rows are.
  const auto k = static_cast<std::size_t>(n);
  switch (t) {
    case 1: RigaSensore(r, c.Sensori[k]); break;
    case 2: RigaUscita(r, c.Uscite[k]); break;
    case 3: RigaConcentratore(r, c.Concentratori[k]); break;
    case 4: RigaArea(r, c.Aree[k]); break;
    case 5: RigaOrologio(r, c.Orologi[k], g.VersioneFirmware >= 310); break;
    case 6: {
      const TAusiliari& a = c.Ausiliari;
      for (uint16_t v : {static_cast<uint16_t>(a.allarme_intrusione), static_cast<uint16_t>(a.allarme_rapina),
                         static_cast<uint16_t>(a.manomissione_sensore), static_cast<uint16_t>(a.guasto_sensore),
                         static_cast<uint16_t>(a.guasto_remoto), static_cast<uint16_t>(a.manomissione_remoto),
                         static_cast<uint16_t>(a.guasto_interfaccia), static_cast<uint16_t>(a.guasto_host),
                         static_cast<uint16_t>(a.guasto_modem), static_cast<uint16_t>(a.errore_password),
                         static_cast<uint16_t>(a.aggressione)})
        r.push_back(N(v));
      break;
    }
    case 7: {
      const TFesta& f = c.Feste[k];
      // The low nibble of mese is the month; bits 6, 5, 7 and 4 are shown in that order under
      // "variabile", "eseguita", "pasquetta" and "prefestivo", so 0x43 gives month entry 3 with
      // "variabile" set.
      r.push_back(VoceLista(MesiLista, f.mese & 0x0F));
      r.push_back(N(f.giorno));
      for (int bit : {6, 5, 7, 4}) r.push_back(SiNo(f.mese, bit));
      break;
    }
    case 8: {
      const TFerie& f = c.Ferie[k];
      r.push_back(VoceLista(MesiLista, f.mese_inizio));
      r.push_back(N(f.giorno_inizio));
      r.push_back(VoceLista(MesiLista, f.mese_fine));
      r.push_back(N(f.giorno_fine));
      break;
    }
    case 9: RigaSistema(r, c, g); break;
    // The row number is passed on because it is needed to decode the password's code.
    case 10: RigaPassword(r, c.Password[k], n, g); break;
    case 11: RigaProgrammaOrario(r, c.ProgrammiOrari[k]); break;
    case 12:
      r.push_back(N(c.TimerPLC[k].durata));
      r.push_back(Txt(c.TimerPLC[k].descrizione));
      break;
    case 14: r.push_back(Txt(c.RegistriPLC[k].descrizione)); break;
    case 15: {
      const TTelefono& tel = c.Telefoni[k];
      r.push_back(Txt(tel.numero));
      r.push_back(VoceLista(ProveTelefono, tel.numero_prove));
      r.push_back(N(tel.tempo_attesa));
      break;
    }
    case 16: {
      const TGruppoTest& gt = c.GruppiTest[k];
      r.push_back(Txt(gt.descrizione));
      for (uint8_t v : {gt.durata_test, gt.durata_reset, gt.ora_inizio, gt.minuti_inizio}) r.push_back(N(v));
      break;
    }
    case 17: RigaVarco(r, c.Varchi[k], g); break;
    case 18: RigaUtente(r, c.Utenti[k], n); break;
    case 19: RigaProgrammaTemporaneo(r, c.ProgrammiOrariTemporanei[k]); break;
    case 20: {
      const TAntimalore& a = c.Antimalore;
      for (uint16_t v :
           {static_cast<uint16_t>(a.area), static_cast<uint16_t>(a.t_malore), static_cast<uint16_t>(a.t_indossato),
            static_cast<uint16_t>(a.t_non_indossato), static_cast<uint16_t>(a.t_parcheggiato),
            static_cast<uint16_t>(a.t_SOS), static_cast<uint16_t>(a.t_verifica_orizzontale),
            static_cast<uint16_t>(a.t_verifica_immobilita), static_cast<uint16_t>(a.t_preallarme_orizzontale),
            static_cast<uint16_t>(a.t_preallarme_immobilita)})
        r.push_back(N(v));
      break;
    }
    case 21:
      // Table 21 always shows both SNTP addresses, whatever the firmware, unlike the system table;
      // bit 3 of the system flags goes under "Ora leg. auto".
      r.push_back(IPToStr(c.indirizzo_SNTP_1));
      r.push_back(IPToStr(c.indirizzo_SNTP_2));
      r.push_back(N(c.ora_NTP));
      r.push_back(N(c.minuti_NTP));
      r.push_back(N(c.fuso_orario));
      r.push_back(SiNo(c.flags_sistema, 3));
      for (uint8_t v : {c.mese_inizio_ora_legale, c.giorno_inizio_ora_legale, c.mese_fine_ora_legale,
                        c.giorno_fine_ora_legale})
        r.push_back(N(v));
      break;
    default:
      break;
  }
  return r;
}

// AggiornaRiga reads tabella_ and colonne_, so both are set before any row is built; every row is
// then rebuilt from g.
void DatiGriglia::Costruisci(int tabella, const Globali& g) {
  tabella_ = tabella;
  colonne_ = ColonneGriglia(tabella, g);
  const int righe = RigheGriglia(tabella, g);
  celle_.assign(static_cast<std::size_t>(righe), {});
  for (int n = 1; n <= righe; ++n) AggiornaRiga(n, g);
}

// Row numbers start at 1 and one outside the grid is ignored; it can be called alone to refresh a
// single element after it changes.
void DatiGriglia::AggiornaRiga(int n, const Globali& g) {
  if (n < 1 || n > Righe()) return;
  auto& riga = celle_[static_cast<std::size_t>(n - 1)];
  riga = CelleRigaGriglia(tabella_, n, g);
  // A cell beyond the columns is not written; a missing one stays empty.
  riga.resize(colonne_.size());
}

// n starts at 1 and c at 0, column 0 being the number column; the returned reference stays valid
// only until that row is rebuilt.
const std::string& DatiGriglia::Cella(int n, int c) const {
  if (n < 1 || n > Righe() || c < 0) return Vuoto;
  const auto& riga = celle_[static_cast<std::size_t>(n - 1)];
  return static_cast<std::size_t>(c) < riga.size() ? riga[static_cast<std::size_t>(c)] : Vuoto;
}

// Any column index outside the current columns gets the shared empty string.
const std::string& DatiGriglia::Titolo(int c) const {
  if (c < 0 || c >= Colonne()) return Vuoto;
  return colonne_[static_cast<std::size_t>(c)].titolo;
}
