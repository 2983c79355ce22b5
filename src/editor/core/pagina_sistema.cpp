/*
 * Checks and stores the system page's fields and builds its report row. Dotted addresses and MACs
 * go through one shared field parser. On success they are packed into integers, written into
 * G().Configurazione, marked modified and pushed to the grid row and the service console. The Con*
 * helpers each replace one setting inside a byte that packs two, keeping the other bits. The
 * report row reads the configuration only and masks the key.
 */
#include "editor/core/pagina_sistema.h"

#include <cstdio>

#include "editor/core/liste_editor.h"
#include "editor/core/regole_editor.h"
#include "model/globali.h"
#include "model/prompt.h"
#include "model/utilita.h"

namespace {

// Reads `quanti` dotted decimal fields 0..255; false at the first bad one.
bool CampiPuntati(std::string_view testo, int quanti, uint32_t* campi) {
  std::string t(testo);
  t += '.';
  std::size_t pos = 0;
  for (int i = 0; i < quanti; ++i) {
    const std::size_t punto = t.find('.', pos);
    // Too few fields fail here; for example, "1.2.3" asked for four fields.
    if (punto == std::string::npos) return false;
    const std::string_view campo(t.data() + pos, punto - pos);
    // A leading dot or two dots in a row give an empty field, which is refused.
    if (campo.empty()) return false;
    // Any decimal integer 0..255, leading zeros included ("010" is 10).
    uint32_t v = 0;
    for (char ch : campo) {
      if (ch < '0' || ch > '9') return false;
      v = v * 10 + static_cast<uint32_t>(ch - '0');
      // The limit is checked after each digit, so a long run of digits cannot overflow v. For
      // example, "256" fails on its third digit, while "0000010" passes as 10.
      if (v > 255) return false;
    }
    campi[i] = v;
    pos = punto + 1;
  }
  return true;
}

std::string N(uint64_t v) { return std::to_string(v); }

std::string Intervallo(unsigned a, unsigned b) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%u .. %u", a, b);
  return buf;
}

}  // namespace

bool ControllaIndirizzoIP(std::string_view testo, uint32_t& valore) {
  uint32_t f[4];
  if (!CampiPuntati(testo, 4, f)) {
    Prompt().Messaggio("Indirizzo errato");
    return false;
  }
  valore = (((f[0] * 256 + f[1]) * 256) + f[2]) * 256 + f[3];
  return true;
}

bool ControllaMAC(std::string_view testo, uint32_t& alto, uint32_t& basso) {
  uint32_t f[6];
  if (!CampiPuntati(testo, 6, f)) {
    Prompt().Messaggio("MAC errato");
    return false;
  }
  // Each half holds three fields, so each is at most 16777215.
  alto = (f[0] * 256 + f[1]) * 256 + f[2];
  basso = (f[3] * 256 + f[4]) * 256 + f[5];
  return true;
}

uint8_t ConTipoConnessione(uint8_t connessione, int tipo) {
  // Only bit 0 takes the type, so tipo 3 is stored as 1. The Modbus address in bits 1-7 is kept.
  return static_cast<uint8_t>((connessione & 0xFEu) | (static_cast<unsigned>(tipo) & 1u));
}
uint8_t ConIndirizzoModbus(uint8_t connessione, int64_t indirizzo) {
  // The address is cut to 7 bits before the shift, so 130 is stored as 2. Bit 0, the line type, is
  // kept.
  return static_cast<uint8_t>(((static_cast<unsigned>(indirizzo) & 0x7Fu) << 1) | (connessione & 1u));
}
uint8_t ConBaudAlieno(uint8_t baud, int indice) {
  // The foreign index replaces the low nibble; the terminals' index in the high nibble is kept.
  return static_cast<uint8_t>((baud & 0xF0u) | (static_cast<unsigned>(indice) & 0x0Fu));
}
uint8_t ConBaudTerminali(uint8_t baud, int indice) {
  // The terminals' index goes into the high nibble, so index 5 with baud 0x03 gives 0x53.
  return static_cast<uint8_t>((baud & 0x0Fu) | ((static_cast<unsigned>(indice) & 0x0Fu) << 4));
}

// SNTP2 leaves the switch and uses the return after it. That way every path returns a reference,
// even an enum value outside the list.
U32& IndirizzoDi(TConfigurazione& c, CampoIndirizzo campo) {
  switch (campo) {
    case CampoIndirizzo::IP: return c.indirizzo_IP;
    case CampoIndirizzo::IPEsterno: return c.indirizzo_IP_esterno;
    case CampoIndirizzo::NetMask: return c.net_mask;
    case CampoIndirizzo::Gateway: return c.gateway;
    case CampoIndirizzo::SNTP1: return c.indirizzo_SNTP_1;
    case CampoIndirizzo::SNTP2: break;
  }
  return c.indirizzo_SNTP_2;
}

void RichiediAggiornaConsole() {
  // The refresh is called only when it is set.
  if (G().Console.AggiornaConsole) G().Console.AggiornaConsole();
}

bool ImpostaIndirizzo(CampoIndirizzo campo, std::string_view testo) {
  uint32_t v = 0;
  if (!ControllaIndirizzoIP(testo, v)) return false;
  // No comparison with the old value is made before writing.
  IndirizzoDi(G().Configurazione, campo) = v;
  G().DatiModificati = 1;
  RichiediAggiornaRigaGriglia();
  RichiediAggiornaConsole();
  return true;
}

bool ImpostaMAC(std::string_view testo) {
  uint32_t alto = 0, basso = 0;
  if (!ControllaMAC(testo, alto, basso)) return false;
  auto& c = G().Configurazione;
  c.MAC_alto = alto;
  c.MAC_basso = basso;
  G().DatiModificati = 1;
  RichiediAggiornaRigaGriglia();
  RichiediAggiornaConsole();
  return true;
}

bool ImpostaChiave(std::string_view testo) {
  // A key of another length would leave the panel's link without a key: it is
  // never stored, whichever way the text got into the field.
  if (!LunghezzaChiaveValida(testo)) return false;
  // The same key left again changes nothing.
  if (ImpostaTestoConfig(std::string(TogliSpazi(testo).substr(0, 16)), G().Configurazione.chiave_crypto))
    RichiediAggiornaConsole();
  return true;
}

std::string TestoMACEsa(const TConfigurazione& c) { return "(Hex: " + MACToStrHex(c.MAC_alto, c.MAC_basso) + ")"; }

std::map<std::string, std::string> RigaReportSistema(const TConfigurazione& c) {
  std::map<std::string, std::string> r;
  const unsigned flags = c.flags_sistema;
  // Bit 1 of flags_sistema means standard balancing. Then the five threshold rows are empty
  // strings; otherwise each shows its thresholds.
  const bool standard = (flags & 2u) != 0;
  r["protezione"] = VoceLista(LivelliProtezione, c.livello_protezione);
  r["fisico"] = N(c.indirizzo_fisico);
  r["logico"] = N(c.indirizzo_logico);
  // The key is a secret: a report shows only that one is set.
  r["chiave"] = TogliSpazi(c.chiave_crypto.str()).empty() ? std::string() : std::string("*******");
  r["MAC"] = MACToStrDec(c.MAC_alto, c.MAC_basso);
  r["ind_IP"] = IPToStr(c.indirizzo_IP);
  r["porta"] = N(c.porta_TCP);
  r["net_mask"] = IPToStr(c.net_mask);
  r["gateway"] = IPToStr(c.gateway);
  r["aliena_tipo"] = VoceLista(TipiAlieno, c.tipo_alieno);
  // Only the line type bit and the low baud nibble are reported. The Modbus address and the
  // terminals' baud rate have no entry.
  r["aliena_conn"] = VoceLista(TipiConnessioneAliena, c.connessione_alieno & 1u);
  r["aliena_baud"] = VoceLista(BaudRateAlieno, c.baud_rate & 0x0Fu);
  r["aliena_offs"] = N(c.offset_alieno);
  r["aliena_num"] = N(c.numero_alieno);
  r["bilanc"] = standard ? "Si" : "No";
  r["bil_corto"] = standard ? "" : "Soglia corto:  < " + N(c.soglia_corto);
  r["bil_taglio"] = standard ? "" : "Soglia taglio: > " + N(c.soglia_taglio);
  r["bil_riposo"] = standard ? "" : "Soglia riposo:  " + Intervallo(c.soglia_riposo_inf, c.soglia_riposo_sup);
  r["bil_allarme"] = standard ? "" : "Soglia allarme: " + Intervallo(c.soglia_allarme_inf, c.soglia_allarme_sup);
  r["bil_guasto"] = standard ? "" : "Soglia guasto:  " + Intervallo(c.soglia_guasto_inf, c.soglia_guasto_sup);
  r["frequenza"] = N(static_cast<uint32_t>(c.frequenza_RTC)) + " Hz";
  r["icbatt"] = N(c.max_corrente_CB) + " mA";
  // Bit 0 of flags_sistema is the automatic-restore flag.
  r["ripriauto"] = (flags & 1u) ? "Si" : "No";
  r["maxescl"] = N(c.max_sensori_esclusi);
  r["maxbb"] = N(c.max_segnalazioni_BB);
  r["rev_hw"] = N(c.revisione_HW);
  return r;
}
