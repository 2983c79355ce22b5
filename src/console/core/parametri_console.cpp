/*
 * Handles the console's board parameters, kept as a working copy in G().Console.ParametriConsole.
 * It copies them to and from the configuration record and builds and parses the X text, whose
 * fixed-width hex fields depend on the board version. It also locates and masks the key in that
 * text, checks typed numbers, addresses and MAC, and applies edits that set the modified flags.
 * Saving copies the working copy into the record and writes it, putting the record's parameter
 * fields back if the write fails. RegistraConsegnaModificheConsole installs hooks so the pending
 * console changes reach the record before any save.
 */
#include "console/core/parametri_console.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "model/default.h"
#include "model/file_configurazione.h"
#include "model/globali.h"
#include "model/prompt.h"
#include "model/utilita.h"

namespace {

template <typename Da, typename A>
void CopiaCampi(const Da& da, A& a) {
  a.MAC_alto = da.MAC_alto;
  a.MAC_basso = da.MAC_basso;
  a.indirizzo_IP = da.indirizzo_IP;
  a.indirizzo_IP_esterno = da.indirizzo_IP_esterno;
  a.net_mask = da.net_mask;
  a.gateway = da.gateway;
  a.indirizzo_SNTP_1 = da.indirizzo_SNTP_1;
  a.indirizzo_SNTP_2 = da.indirizzo_SNTP_2;
  a.porta_TCP = da.porta_TCP;
  a.porta_TCP_esterna = da.porta_TCP_esterna;
  a.indirizzo_fisico = da.indirizzo_fisico;
  a.indirizzo_logico = da.indirizzo_logico;
  a.chiave_crypto = da.chiave_crypto;
  a.livello_protezione = da.livello_protezione;
  a.frequenza_RTC = da.frequenza_RTC;
  a.max_corrente_CB = da.max_corrente_CB;
  a.revisione_HW = da.revisione_HW;
}

// A whole decimal number of the text (blanks around allowed); none when empty or bad.
std::optional<int64_t> LeggiDecimale(const std::string& testo) {
  const std::string t = TogliSpazi(testo);
  // The 12-character cap includes the sign, which keeps the value well inside int64. A lone "+" or
  // "-" is refused; " -42 " reads as -42.
  if (t.empty() || t.size() > 12) return std::nullopt;
  std::size_t i = 0;
  bool negativo = false;
  if (t[0] == '-' || t[0] == '+') {
    negativo = t[0] == '-';
    i = 1;
  }
  if (i >= t.size()) return std::nullopt;
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    v = v * 10 + (t[i] - '0');
  }
  return negativo ? -v : v;
}

// Widths of the parameter fields in order, by board version; 0 is the key.
std::vector<int> Larghezze(int versione) {
  // The order is MAC high, MAC low, IP, mask, gateway, TCP port, then SNTP 1 and 2 from version
  // 210. After those come physical, logical, protection, key (0), RTC, then max current and HW
  // revision from version 101. TestoParametriX and DecodificaParametri must follow this same
  // order.
  std::vector<int> w = {8, 8, 8, 8, 8, 4};
  if (versione >= 210) w.insert(w.end(), {8, 8});
  w.insert(w.end(), {4, 4, 1, 0, 8});
  if (versione >= 101) w.insert(w.end(), {4, 2});
  return w;
}

std::size_t CaratteriPrimaDellaChiave(int versione) {
  // Each field adds its width plus one separator. Version 100 sums widths 53 over 9 fields, giving
  // 62; version 210 gives 69+11 = 80.
  std::size_t n = 0;
  for (int w : Larghezze(versione)) {
    if (w == 0) break;
    n += static_cast<std::size_t>(w) + 1;
  }
  return n;
}

std::string SenzaBlanchiFinali(std::string testo) {
  while (!testo.empty() && testo.back() == ' ') testo.pop_back();
  return testo;
}

// A minus sign followed by digits: a number below every lower limit.
bool Negativo(const std::string& testo) {
  // This needs at least one digit after the minus, so "-" alone is not negative here.
  return testo.size() > 1 && testo[0] == '-' &&
         std::all_of(testo.begin() + 1, testo.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool Ottetti(const std::string& testo, int quanti, std::vector<uint32_t>& valori) {
  // A dot is appended so the last octet is terminated like the others. The result holds only if
  // nothing of s remains after the requested count of octets.
  std::string s = testo + ".";
  valori.clear();
  for (int i = 0; i < quanti; ++i) {
    const int32_t o = EstraiOttettoIP(s);
    if (o < 0) return false;
    valori.push_back(static_cast<uint32_t>(o));
  }
  return s.empty();
}

}  // namespace

std::string CifreEsa(uint32_t v, int cifre) {
  // Digits above the width are dropped: 0x1F5 in 4 digits is "01F5", and 0x12345 is "2345".
  static constexpr char c[] = "0123456789ABCDEF";
  std::string s(static_cast<std::size_t>(cifre), '0');
  for (int i = cifre - 1; i >= 0; --i) {
    s[static_cast<std::size_t>(i)] = c[v & 0xF];
    v >>= 4;
  }
  return s;
}

void CopiaParametriDaConfigurazione(const TConfigurazione& da, TParametriConsole& a) { CopiaCampi(da, a); }
void CopiaParametriInConfigurazione(const TParametriConsole& da, TConfigurazione& a) { CopiaCampi(da, a); }

std::string TestoParametriX(const TParametriConsole& p, int versione) {
  std::string chiave = p.chiave_crypto.str();
  // Padding or cutting the key to LunghezzaChiave keeps RTC and later fields at fixed offsets.
  chiave.resize(LunghezzaChiave, ' ');
  std::string s;
  // Every field is preceded by a blank, so the first field starts at index 1. This is the layout
  // CaratteriPrimaDellaChiave measures.
  auto campo = [&s](const std::string& f) { s += ' ' + f; };
  campo(CifreEsa(p.MAC_alto, 8));
  campo(CifreEsa(p.MAC_basso, 8));
  campo(CifreEsa(p.indirizzo_IP, 8));
  campo(CifreEsa(p.net_mask, 8));
  campo(CifreEsa(p.gateway, 8));
  campo(CifreEsa(p.porta_TCP, 4));
  if (versione >= 210) {
    campo(CifreEsa(p.indirizzo_SNTP_1, 8));
    campo(CifreEsa(p.indirizzo_SNTP_2, 8));
  }
  campo(CifreEsa(p.indirizzo_fisico, 4));
  campo(CifreEsa(p.indirizzo_logico, 4));
  campo(CifreEsa(p.livello_protezione, 1));
  campo(chiave);
  campo(CifreEsa(p.frequenza_RTC, 8));
  if (versione >= 101) {
    campo(CifreEsa(p.max_corrente_CB, 4));
    campo(CifreEsa(p.revisione_HW, 2));
  }
  return s + ' ';
}

// The key in the request starts one character later than in the reply. For version 210, the
// reply's key is at 81 and the request's at 82.
std::size_t PosizioneChiaveRichiestaX(int versione) { return 1 + CaratteriPrimaDellaChiave(versione) + 1; }

std::size_t PosizioneChiaveRispostaX(int versione) { return 1 + CaratteriPrimaDellaChiave(versione); }

bool DecodificaParametri(std::string_view corpo, int versione, TParametriConsole& p) {
  const std::vector<int> larghezze = Larghezze(versione);
  std::size_t necessari = 1;
  // The key counts as LunghezzaChiave characters. The check tolerates a missing final separator,
  // hence necessari - 1.
  for (int w : larghezze) necessari += static_cast<std::size_t>(w == 0 ? LunghezzaChiave : w) + 1;
  if (corpo.size() < necessari - 1) return false;
  std::vector<uint32_t> valori;
  std::string chiave;
  // Index 0 of the body is skipped, matching the leading blank of TestoParametriX.
  std::size_t pos = 1;
  for (int w : larghezze) {
    if (w == 0) {
      chiave = std::string(corpo.substr(pos, LunghezzaChiave));
      pos += LunghezzaChiave + 1;
      continue;
    }
    const auto v = LeggiEsa(corpo.substr(pos, static_cast<std::size_t>(w)));
    // A field that does not read fails the whole reply. Since n is assigned to p only at the end,
    // p stays untouched.
    if (!v) return false;
    valori.push_back(*v);
    pos += static_cast<std::size_t>(w) + 1;
  }
  chiave = SenzaBlanchiFinali(chiave);
  // Starting from p keeps the fields the reply lacks: the external IP and port, and, on older
  // versions, SNTP, max current and revision.
  TParametriConsole n = p;
  std::size_t i = 0;
  n.MAC_alto = valori[i++];
  n.MAC_basso = valori[i++];
  n.indirizzo_IP = valori[i++];
  n.net_mask = valori[i++];
  n.gateway = valori[i++];
  n.porta_TCP = static_cast<uint16_t>(valori[i++]);
  if (versione >= 210) {
    n.indirizzo_SNTP_1 = valori[i++];
    n.indirizzo_SNTP_2 = valori[i++];
  }
  n.indirizzo_fisico = static_cast<uint16_t>(valori[i++]);
  n.indirizzo_logico = static_cast<uint16_t>(valori[i++]);
  n.livello_protezione = static_cast<uint8_t>(valori[i++]);
  n.chiave_crypto = chiave;
  n.frequenza_RTC = valori[i++];
  if (versione >= 101) {
    n.max_corrente_CB = static_cast<uint16_t>(valori[i++]);
    n.revisione_HW = static_cast<uint8_t>(valori[i++]);
  }
  p = n;
  return true;
}

std::string MascheraChiave(std::string_view testo, std::size_t pos) {
  std::string r(testo);
  // Stars are written only inside the text, so a position at or past its end returns the text
  // unchanged.
  for (std::size_t i = pos; i < r.size() && i < pos + LunghezzaChiave; ++i) r[i] = '*';
  return r;
}

bool LeggiIndirizzoIP(const std::string& testo, uint32_t& valore) {
  std::vector<uint32_t> o;
  if (!Ottetti(testo, 4, o)) return false;
  valore = (o[0] << 24) | (o[1] << 16) | (o[2] << 8) | o[3];
  return true;
}

bool LeggiMAC(const std::string& testo, uint32_t& alto, uint32_t& basso) {
  std::vector<uint32_t> o;
  if (!Ottetti(testo, 6, o)) return false;
  // The first three octets form the high part and the last three the low part, each 24 bits.
  alto = (o[0] << 16) | (o[1] << 8) | o[2];
  basso = (o[3] << 16) | (o[4] << 8) | o[5];
  return true;
}

bool ControllaIndirizzoIP(const std::string& testo, uint32_t& valore) {
  if (LeggiIndirizzoIP(testo, valore)) return true;
  // Unlike LeggiIndirizzoIP, this variant tells the user about bad text; the Lascia* functions use
  // the silent one.
  Prompt().Messaggio(std::string(TestoIndirizzoErrato));
  return false;
}

bool ControllaMAC(const std::string& testo, uint32_t& alto, uint32_t& basso) {
  if (LeggiMAC(testo, alto, basso)) return true;
  Prompt().Messaggio(std::string(TestoMacErrato));
  return false;
}

bool MacDiFabbrica(const std::string& testoDecimale) {
  const uint32_t prefisso = ParametriDefaultCorrenti().MAC_alto & 0xFFFFFF;
  // Factory means the default's high 24 bits with a low part of all zeros or all ones (0xFFFFFF).
  return testoDecimale == MACToStrDec(prefisso, 0) || testoDecimale == MACToStrDec(prefisso, 0xFFFFFF);
}

VistaParametriConsole CalcolaVista(const TParametriConsole& p, const TConfigurazione& c) {
  VistaParametriConsole v;
  // Each view field carries whether it equals the record's value, so the page can mark fields that
  // differ from the file.
  auto num = [](uint32_t valore, uint32_t riferimento) { return CampoVista{std::to_string(valore), valore == riferimento}; };
  auto ip = [](uint32_t valore, uint32_t riferimento) { return CampoVista{IPToStr(valore), valore == riferimento}; };
  v.mac = {MACToStrDec(p.MAC_alto, p.MAC_basso), p.MAC_alto == c.MAC_alto && p.MAC_basso == c.MAC_basso};
  v.testoMacEsa = "(Hex: " + MACToStrHex(p.MAC_alto, p.MAC_basso) + ")";
  v.ip = ip(p.indirizzo_IP, c.indirizzo_IP);
  v.ipEsterno = ip(p.indirizzo_IP_esterno, c.indirizzo_IP_esterno);
  v.netMask = ip(p.net_mask, c.net_mask);
  v.gateway = ip(p.gateway, c.gateway);
  v.sntp1 = ip(p.indirizzo_SNTP_1, c.indirizzo_SNTP_1);
  v.sntp2 = ip(p.indirizzo_SNTP_2, c.indirizzo_SNTP_2);
  v.portaTcp = num(p.porta_TCP, c.porta_TCP);
  v.portaTcpEsterna = num(p.porta_TCP_esterna, c.porta_TCP_esterna);
  v.fisico = num(p.indirizzo_fisico, c.indirizzo_fisico);
  v.logico = num(p.indirizzo_logico, c.indirizzo_logico);
  // The key matches only when both its length and its text equal the record's.
  v.chiave = {ChiaveMostrata(p), p.chiave_crypto.size() == c.chiave_crypto.size() &&
                          p.chiave_crypto.str() == c.chiave_crypto.str()};
  // Levels above 3 give index -1.
  v.indiceProtezione = p.livello_protezione <= 3 ? p.livello_protezione : -1;
  v.protezione = {std::to_string(p.livello_protezione), p.livello_protezione == c.livello_protezione};
  v.frequenzaRtc = num(p.frequenza_RTC, c.frequenza_RTC);
  v.maxCorrente = num(p.max_corrente_CB, c.max_corrente_CB);
  v.revisioneHw = num(p.revisione_HW, c.revisione_HW);
  v.revisioneHwAbilitata = p.revisione_HW < 3;
  // The MAC is editable only while it is all zeros or a factory address.
  v.macAbilitato = v.mac.testo == "0.0.0.0.0.0" || MacDiFabbrica(v.mac.testo);
  return v;
}

std::string ChiaveMostrata(const TParametriConsole& p) { return SenzaBlanchiFinali(p.chiave_crypto.str()); }

// Sntp2, or any value outside the listed cases, selects SNTP 2.
U32& CampoIndirizzo(TParametriConsole& p, CampoIP campo) {
  switch (campo) {
    case CampoIP::Ip:
      return p.indirizzo_IP;
    case CampoIP::IpEsterno:
      return p.indirizzo_IP_esterno;
    case CampoIP::NetMask:
      return p.net_mask;
    case CampoIP::Gateway:
      return p.gateway;
    case CampoIP::Sntp1:
      return p.indirizzo_SNTP_1;
    case CampoIP::Sntp2:
      break;
  }
  return p.indirizzo_SNTP_2;
}

bool ModificheParametri::Modificato() {
  // This always returns true, so editors can return it directly after storing.
  g_.DatiModificati = 1;
  g_.Console.ModificheConsole = 1;
  return true;
}

LimitiNumero Limiti(CampoNumerico campo) {
  switch (campo) {
    case CampoNumerico::FrequenzaRtc:
      return {MinimoFrequenzaRTC, MassimoFrequenzaRTC};
    case CampoNumerico::MaxCorrente:
      return {0, MassimoCorrenteCB};
    case CampoNumerico::RevisioneHw:
      return {0, 255};
    case CampoNumerico::Fisico:
    case CampoNumerico::Logico:
    case CampoNumerico::PortaTcp:
    case CampoNumerico::PortaTcpEsterna:
      break;
  }
  // Addresses and ports share the 0..65535 range.
  return {0, 65535};
}

std::string_view NomeCampoNumerico(CampoNumerico campo) {
  switch (campo) {
    case CampoNumerico::Fisico: return "indirizzo fisico";
    case CampoNumerico::Logico: return "indirizzo logico";
    case CampoNumerico::PortaTcp: return "porta TCP int.";
    case CampoNumerico::PortaTcpEsterna: return "porta TCP est.";
    case CampoNumerico::FrequenzaRtc: return "Frequenza RTC (Hz * 10)";
    case CampoNumerico::MaxCorrente: return "Max corr. c.b. (mA)";
    case CampoNumerico::RevisioneHw: break;
  }
  return "Revisione HW";
}

StatoTestoNumero ValutaTestoNumero(CampoNumerico campo, const std::string& testo) {
  // Empty text, a lone "-" or a negative number counts as still being typed (Incompleto), not
  // rejected.
  if (testo.empty() || testo == "-" || Negativo(testo)) return StatoTestoNumero::Incompleto;
  // Digits of any count: past a dozen the number is past every limit.
  int64_t v = 0;
  for (char c : testo) {
    if (c < '0' || c > '9') return StatoTestoNumero::Rifiutato;
    // Growth stops once past 10^12, so long digit strings cannot overflow. Such values exceed
    // every maximum anyway.
    if (v < 1'000'000'000'000) v = v * 10 + (c - '0');
  }
  const LimitiNumero l = Limiti(campo);
  if (v > l.massimo) return StatoTestoNumero::OltreMassimo;
  // A value under the minimum may still grow as digits are added, so it counts as incomplete
  // rather than wrong.
  return v < l.minimo ? StatoTestoNumero::Incompleto : StatoTestoNumero::Valido;
}

std::string TestoNumeroLimitato(CampoNumerico campo, const std::string& digitato, const std::string& impostato) {
  const LimitiNumero l = Limiti(campo);
  return std::string(NomeCampoNumerico(campo)) + ": " + digitato + " fuori dai limiti (" + std::to_string(l.minimo) +
         " - " + std::to_string(l.massimo) + "), impostato " + impostato;
}

namespace {

uint32_t ValoreNumero(const TParametriConsole& p, CampoNumerico campo) {
  switch (campo) {
    case CampoNumerico::Fisico: return p.indirizzo_fisico;
    case CampoNumerico::Logico: return p.indirizzo_logico;
    case CampoNumerico::PortaTcp: return p.porta_TCP;
    case CampoNumerico::PortaTcpEsterna: return p.porta_TCP_esterna;
    case CampoNumerico::FrequenzaRtc: return p.frequenza_RTC;
    case CampoNumerico::MaxCorrente: return p.max_corrente_CB;
    case CampoNumerico::RevisioneHw: break;
  }
  return p.revisione_HW;
}

}  // namespace

std::string TestoNumeroInUscita(CampoNumerico campo, const std::string& testo, const TParametriConsole& p) {
  const LimitiNumero l = Limiti(campo);
  // Digits only past what a whole number holds: past every limit.
  if (ValutaTestoNumero(campo, testo) == StatoTestoNumero::OltreMassimo) return std::to_string(l.massimo);
  if (Negativo(testo)) return std::to_string(l.minimo);
  const auto letto = LeggiDecimale(testo);
  // Unreadable text, such as "12a", restores the stored value; anything else is clamped. For
  // example, Fisico with "70000" gives "65535".
  if (!letto) return std::to_string(ValoreNumero(p, campo));
  return std::to_string(std::clamp(*letto, l.minimo, l.massimo));
}

bool ModificheParametri::Numero(CampoNumerico campo, const std::string& testo) {
  // Nothing is taken while the page is being filled, nor when the text is unreadable or out of
  // range.
  if (g_.Console.AggiornamentoUI) return false;
  const auto letto = LeggiDecimale(testo);
  if (!letto) return false;
  const LimitiNumero l = Limiti(campo);
  if (*letto < l.minimo || *letto > l.massimo) return false;
  auto& p = g_.Console.ParametriConsole;
  switch (campo) {
    // The physical and logical addresses are stored and marked modified even when unchanged.
    case CampoNumerico::Fisico:
      p.indirizzo_fisico = static_cast<uint16_t>(*letto);
      return Modificato();
    case CampoNumerico::Logico:
      p.indirizzo_logico = static_cast<uint16_t>(*letto);
      return Modificato();
    default:
      break;
  }
  // The other fields count as changes only when the value differs.
  if (static_cast<int64_t>(ValoreNumero(p, campo)) == *letto) return false;
  switch (campo) {
    case CampoNumerico::PortaTcp:
      p.porta_TCP = static_cast<uint16_t>(*letto);
      break;
    case CampoNumerico::PortaTcpEsterna:
      p.porta_TCP_esterna = static_cast<uint16_t>(*letto);
      break;
    case CampoNumerico::FrequenzaRtc:
      p.frequenza_RTC = static_cast<uint32_t>(*letto);
      break;
    case CampoNumerico::MaxCorrente:
      p.max_corrente_CB = static_cast<uint16_t>(*letto);
      break;
    default:
      p.revisione_HW = static_cast<uint8_t>(*letto);
      break;
  }
  return Modificato();
}

bool ModificheParametri::Protezione(int indice) {
  // Only the four levels 0..3 are taken.
  if (g_.Console.AggiornamentoUI || indice < 0 || indice > 3) return false;
  g_.Console.ParametriConsole.livello_protezione = static_cast<uint8_t>(indice);
  return Modificato();
}

bool ModificheParametri::Chiave(const std::string& testo) {
  if (g_.Console.AggiornamentoUI) return false;
  // Compared as the field shows the stored key: a key stored with the blanks
  // that pad it is the key its field shows without them.
  const std::string chiave = FiltraChiave(testo);
  // A key of invalid length, or one equal to the key the field shows, is not stored.
  if (!LunghezzaChiaveValida(chiave) || chiave == ChiaveMostrata(g_.Console.ParametriConsole)) return false;
  g_.Console.ParametriConsole.chiave_crypto = chiave;
  return Modificato();
}

EsitoCampoLasciato LasciaChiave(Globali& g, const std::string& testo) {
  // The text is compared with the shown key, so leaving an untouched field changes nothing. An
  // invalid length tells the caller to restore the field.
  if (testo == ChiaveMostrata(g.Console.ParametriConsole)) return EsitoCampoLasciato::Nulla;
  if (!LunghezzaChiaveValida(FiltraChiave(testo))) return EsitoCampoLasciato::Ripristinata;
  return ModificheParametri(g).Chiave(testo) ? EsitoCampoLasciato::Memorizzata : EsitoCampoLasciato::Nulla;
}

EsitoCampoLasciato LasciaIndirizzo(Globali& g, CampoIP campo, const std::string& testo) {
  U32& memorizzato = CampoIndirizzo(g.Console.ParametriConsole, campo);
  // The text is compared with the stored address as formatted. Unlike IndirizzoIP, this path shows
  // no message and ignores AggiornamentoUI.
  if (testo == IPToStr(memorizzato)) return EsitoCampoLasciato::Nulla;
  uint32_t valore = 0;
  if (!LeggiIndirizzoIP(testo, valore)) return EsitoCampoLasciato::Ripristinata;
  memorizzato = valore;
  ModificheParametri(g).Modificato();
  return EsitoCampoLasciato::Memorizzata;
}

EsitoCampoLasciato LasciaMac(Globali& g, const std::string& testo) {
  auto& p = g.Console.ParametriConsole;
  if (testo == MACToStrDec(p.MAC_alto, p.MAC_basso)) return EsitoCampoLasciato::Nulla;
  uint32_t alto = 0, basso = 0;
  // Only the low part can change here; a different high part restores the field.
  if (!LeggiMAC(testo, alto, basso) || alto != p.MAC_alto) return EsitoCampoLasciato::Ripristinata;
  p.MAC_basso = basso;
  ModificheParametri(g).Modificato();
  return EsitoCampoLasciato::Memorizzata;
}

bool ModificheParametri::IndirizzoIP(CampoIP campo, const std::string& testo) {
  // The net mask and the gateway are not taken while the page is being filled.
  if ((campo == CampoIP::NetMask || campo == CampoIP::Gateway) && g_.Console.AggiornamentoUI) return false;
  uint32_t valore = 0;
  // A bad address has already shown its message to the user when this returns false.
  if (!ControllaIndirizzoIP(testo, valore)) return false;
  // Left as it was (a field passed through): taken, and no change.
  U32& memorizzato = CampoIndirizzo(g_.Console.ParametriConsole, campo);
  if (memorizzato == valore) return true;
  memorizzato = valore;
  return Modificato();
}

bool ModificheParametri::Mac(const std::string& testo) {
  uint32_t alto = 0, basso = 0;
  if (!ControllaMAC(testo, alto, basso)) return false;
  auto& p = g_.Console.ParametriConsole;
  if (alto == p.MAC_alto && basso == p.MAC_basso) return true;  // left as it was: no change
  // The high part changes only when the user answers yes, and the question defaults to no.
  if (alto != p.MAC_alto && Prompt().Domanda(std::string(DomandaPrimaParteMac), false) == Risposta::Si)
    p.MAC_alto = alto;
  if (alto != p.MAC_alto && basso == p.MAC_basso) return true;  // only the refused first part differed
  // Reached when the high part was accepted or unchanged. The low part is stored even if equal,
  // and the change is marked.
  p.MAC_basso = basso;
  return Modificato();
}

void LeggiParametriDaFile(Globali& g) {
  // The working copy is replaced by the record and its pending marks cleared; DatiModificati is
  // left as it is.
  CopiaParametriDaConfigurazione(g.Configurazione, g.Console.ParametriConsole);
  g.Console.ModificheConsole = 0;
}

bool CopiaParametriNelRecord(const TParametriConsole& da, TConfigurazione& a) {
  // A key of invalid length is not copied. The record keeps its own key, the other fields are
  // copied, and false lets the caller warn.
  if (LunghezzaChiaveValida(da.chiave_crypto.str())) {
    CopiaParametriInConfigurazione(da, a);
    return true;
  }
  TParametriConsole senzaChiave = da;
  senzaChiave.chiave_crypto = a.chiave_crypto;
  CopiaParametriInConfigurazione(senzaChiave, a);
  return false;
}

namespace {

void ChiaveNonCopiata(const AvvisoConsole& avviso) {
  // An empty warning callback means the missing key copy goes unreported.
  if (avviso) avviso(TestoChiaveNonCopiata);
}

}  // namespace

bool SalvaParametriSuFile(Globali& g, const AvvisoConsole& avviso) {
  // A save the user asks for: what the fields of every window are being
  // typed with is decided first, once, the page's own into the working copy.
  if (g.DecidiCampiInScrittura) g.DecidiCampiInScrittura();
  // The fields of the record as they were, to put back when the write fails.
  TParametriConsole prima{};
  // Only the parameter fields are saved, since they are all that CopiaParametriNelRecord writes.
  // Putting them back restores the record as it was.
  CopiaParametriDaConfigurazione(g.Configurazione, prima);
  if (!CopiaParametriNelRecord(g.Console.ParametriConsole, g.Configurazione)) ChiaveNonCopiata(avviso);
  if (!SalvaConfigurazione(g.NomeFileConfigurazione, g.Configurazione, Scrittura::Automatica)) {
    CopiaParametriInConfigurazione(prima, g.Configurazione);
    Prompt().Messaggio(std::string(TestoErroreSalvataggio) + g.NomeFileConfigurazione);
    return false;
  }
  // Only a successful write clears the modified flags and the difference flags.
  g.DatiModificati = 0;
  g.Console.ModificheConsole = 0;
  std::memset(g.FlagDifferenze, 0, sizeof g.FlagDifferenze);
  return true;
}

bool ParametriFuoriDalRecord(const Globali& g) {
  // Without pending console changes, the working copy is treated as already in the record.
  if (!g.Console.ModificheConsole) return false;
  auto copia = std::make_unique<TConfigurazione>();
  // The record is copied whole, the working copy applied to the copy, and the bytes compared. Any
  // byte that changes means something is not yet in the record.
  std::memcpy(static_cast<void*>(copia.get()), &g.Configurazione, sizeof(TConfigurazione));
  CopiaParametriNelRecord(g.Console.ParametriConsole, *copia);
  return std::memcmp(copia.get(), &g.Configurazione, sizeof(TConfigurazione)) != 0;
}

void ConsegnaModificheConsole(Globali& g, const AvvisoConsole& avviso) {
  if (!g.Console.ModificheConsole) return;
  // What the record did not have yet is a change still to save, whatever
  // was saved meanwhile.
  if (ParametriFuoriDalRecord(g)) g.DatiModificati = 1;
  if (!CopiaParametriNelRecord(g.Console.ParametriConsole, g.Configurazione)) ChiaveNonCopiata(avviso);
  g.Console.ModificheConsole = 0;
}

void RegistraConsegnaModificheConsole(Globali& g, AvvisoConsole avviso) {
  // The hooks hold g by reference, so g must outlive them. The warning callback is moved into the
  // first hook.
  g.PrimaDelSalvataggio = [&g, avviso = std::move(avviso)] { ConsegnaModificheConsole(g, avviso); };
  g.ModificheTenuteAParte = [&g] { return ParametriFuoriDalRecord(g); };
}
