/*
 * Shared lookup tables for the model. Tables indexed by table number 1..20 leave index 0 empty, so
 * a table number can index them directly. Two tables are built at compile time by constexpr
 * functions. TabellaDaCodice turns a message code back into the table number that CodiciRx and
 * CodiciTx give out. TabellaCRC16 supports a byte-at-a-time CRC. The per-type concentrator arrays
 * share TipiConcentratore's index, so a row read across them describes one board type.
 */
#include "model/costanti.h"

// Entry n is 30 + n, for example table 4 gives 34. TabellaDaCodice maps these codes back to n.
const std::array<uint8_t, 21> CodiciRx = {0,  31, 32, 33, 34, 35, 36, 37, 38, 39, 40,
                                          41, 42, 43, 44, 45, 46, 47, 48, 49, 50};
// Entry n is 50 + n, for example table 4 gives 54. Codes 51..70 cannot collide with the RX codes
// 31..50.
const std::array<uint8_t, 21> CodiciTx = {0,  51, 52, 53, 54, 55, 56, 57, 58, 59, 60,
                                          61, 62, 63, 64, 65, 66, 67, 68, 69, 70};

// Entry n is the short name of table n, in the same order as CodiciRx, CodiciTx, TitoliRx and
// TitoliTx.
const std::array<std::string_view, 21> NomiTabelle = {
    "",
    "sensori",
    "uscite",
    "concentratori",
    "aree",
    "orologi",
    "ausiliari",
    "festività",
    "ferie",
    "sistema",
    "utenti KADO",
    "programmi orari",
    "timer PLC",
    "istruzioni PLC",
    "registri PLC",
    "telefoni",
    "test sensori",
    "varchi",
    "utenti controllo accessi",
    "programmi orari temporanei",
    "parametri antimalore",
};

const std::array<std::string_view, 21> TitoliRx = {
    "",
    " RX configurazione sensori ",
    " RX configurazione uscite ",
    " RX configurazione concentratori ",
    " RX configurazione aree ",
    " RX configurazione orologi ",
    " RX configurazione ausiliari ",
    " RX configurazione festività ",
    " RX configurazione ferie ",
    " RX configurazione parametri sistema ",
    " RX configurazione password ",
    " RX configurazione programmi orari ",
    " RX configurazione timer PLC ",
    " RX configurazione istruzioni PLC ",
    " RX configurazione registri PLC ",
    " RX configurazione numeri di telefono ",
    " RX configurazione gruppi ditest sensori ",
    " RX configurazione varchi ",
    " RX configurazione utenti controllo accessi ",
    " RX configurazione programmi orari temporanei",
    " RX configurazione parametri antimalore",
};

const std::array<std::string_view, 21> TitoliTx = {
    "",
    " TX configurazione sensori ",
    " TX configurazione uscite ",
    " TX configurazione concentratori ",
    " TX configurazione aree ",
    " TX configurazione orologi ",
    " TX configurazione ausiliari ",
    " TX configurazione festività ",
    " TX configurazione ferie ",
    " TX configurazione parametri connessione ",
    " TX configurazione password ",
    " TX configurazione programmi orari ",
    " TX configurazione timer PLC ",
    " TX configurazione istruzioni PLC ",
    " TX configurazione registri PLC ",
    " TX configurazione numeri di telefono ",
    " TX configurazione gruppi di test sensori ",
    " TX configurazione varchi ",
    " TX configurazione utenti controllo accessi ",
    " TX configurazione programmi orari temporanei ",
    " TX configurazione parametri antimalore ",
};

namespace {
// The array is value-initialised, so every code outside 31..70 maps to 0, meaning "no table". Both
// ranges land on 1..20. For example, code 35 gives 5 and code 55 gives 5 too, so the RX and TX
// codes of one table share its number.
constexpr std::array<int32_t, 100> CreaTabellaDaCodice() {
  std::array<int32_t, 100> t{};
  for (int c = 31; c <= 50; ++c) t[c] = c - 30;
  for (int c = 51; c <= 70; ++c) t[c] = c - 50;
  return t;
}

// Each entry runs the byte value through eight reflected shift steps. A step shifts right and XORs
// 0xA001 only when the bit shifted out was 1. For example, k = 0 stays 0. For k = 128, seven zero
// bits shift out and leave 1, and the eighth step gives 0xA001.
constexpr std::array<uint16_t, 256> CreaTabellaCRC16() {
  std::array<uint16_t, 256> t{};
  for (int k = 0; k < 256; ++k) {
    uint16_t crc = static_cast<uint16_t>(k);
    for (int b = 0; b < 8; ++b) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    t[k] = crc;
  }
  return t;
}
}  // namespace

const std::array<int32_t, 100> TabellaDaCodice = CreaTabellaDaCodice();

const std::array<std::string_view, 9> TipiConcentratore = {
    "Non configurato", "VADEDUD", "DEDAZI", "ZORODAD", "PLM08", "DUX08", "ROZIDE", "ORVEDA-K.MONO", "ROZUROV"};
// Types 0 and 6 have no inputs or outputs in these counts. Type 3 is the only one with 16.
const std::array<uint8_t, 9> IngressiPerTipo = {0, 8, 8, 16, 8, 8, 0, 8, 8};
const std::array<uint8_t, 9> UscitePerTipo = {0, 8, 8, 16, 8, 8, 0, 8, 8};
const std::array<uint8_t, 9> IngressiMisuraPerTipo = {0, 8, 4, 4, 8, 8, 0, 8, 0};
const std::array<uint8_t, 9> DatiDispositivoPerTipo = {0, 1, 1, 1, 0, 0, 0, 0, 1};

// February holds 29, so any check of a day against this table accepts 29 February in every year.
const std::array<uint8_t, 13> GiorniMese = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Day-month pairs, day first. ConfigurazioneDefault copies them into Feste[1..10].
const std::array<GiornoMese, 10> FesteDefault = {{
    {1, 1}, {6, 1}, {25, 4}, {1, 5}, {2, 6}, {15, 8}, {1, 11}, {8, 12}, {25, 12}, {26, 12}}};

const std::array<std::string_view, 42> MnemoniciPLC = {
    "EOJ",  "LD",  "LDN",  "LDR", "LDRN", "LDT", "LDTN", "LDU", "LDUN", "AN",  "ANN",
    "ANR",  "ANRN", "ANT", "ANTN", "ANU", "ANUN", "OR",  "ORN", "ORR",  "ORRN", "ORT",
    "ORTN", "ORU", "ORUN", "XR",  "XRN", "XRR", "XRRN", "XRT", "XRTN", "XRU", "XRUN",
    "SC",   "SCR", "RC",   "RCR", "OT",  "OTR", "OTT",  "NEG", "NOP"};

const std::array<uint16_t, 256> TabellaCRC16 = CreaTabellaCRC16();

const std::array<std::string_view, 8> DescrizioniVarcoSingolo = {
    "Transito utente",       "Pulsante richiesta uscita", "Ingresso ausiliario 1", "Ingresso ausiliario 2",
    "Effrazione varco",      "Mancato transito utente",   "Tentativo di accesso",  "Prolungata apertura varco"};

// Two groups of eight entries: indices 0..7 for varco 1 and 8..15 for varco 2. Entries 2, 3, 10
// and 11 are "Non utilizzato".
const std::array<std::string_view, 16> DescrizioniVarcoDoppio = {
    "Transito utente varco 1",      "Pulsante richiesta uscita varco 1", "Non utilizzato",
    "Non utilizzato",               "Effrazione varco 1",                "Mancato transito utente varco 1",
    "Tentativo di accesso varco 1", "Prolungata apertura varco 1",       "Transito utente varco 2",
    "Pulsante richiesta uscita varco 2", "Non utilizzato",               "Non utilizzato",
    "Effrazione varco 2",           "Mancato transito utente varco 2",   "Tentativo di accesso varco 2",
    "Prolungata apertura varco 2"};
