/*
 * Builds the application payload of each data message sent to the panel and dispatches the
 * payloads received. CostruisciComando picks one piece of work per call, in fixed priority: file
 * requests and announcements, a table-transfer step, the pending panel command, state block and
 * page requests, element commands, then device data. RiceviApplicazione clears the pending command
 * once the panel answers the message that carried it. It routes each payload by the low nibble of
 * its second byte to event, state, setting or service handling, most of which goes to
 * destinatari_. avanzamento_ counts what a transfer moved, so TestiTrasferimentiInterrotti can
 * describe an interrupted one. All state lives in G().StatoProtocollo and G().Celle.
 */
#include "protocollo/applicazione_centrale.h"

#include <algorithm>
#include <cstdio>

#include "protocollo/comandi_centrale.h"
#include "protocollo/trasferimenti.h"
#include "model/campi_elemento.h"
#include "model/codec.h"
#include "model/costanti.h"
#include "model/globali.h"
#include "model/utilita.h"

namespace {

// Bytes are compared as 0..255, so values from 0x80 up are not negative.
inline uint8_t B(char c) { return static_cast<uint8_t>(c); }

// Transfer request (ask the panel) and transfer announcement (tell the panel).
const std::string TestaRichiesta{0x08, 0x04, 0x01, 0x01};
const std::string TestaInvio{0x08, 0x04, 0x03, 0x01};
// Opening and closing of a table send.
const std::string AperturaInvio{0x08, 0x01, 0x03, 0x01, 0x10, 0x00, 0x00};
const std::string ChiusuraInvio{0x08, 0x01, 0x03, 0x01, 0x11, 0x00, 0x00};

constexpr uint8_t FineInvio = 127;
constexpr uint8_t RicezioneCompleta = 30;
// The last table of a whole-configuration reception: the PLC registers.
constexpr int32_t CodiceUltimaTabella = 44;
// The bit of StatoAbilitazioni tested by LavoroPendente, DatiDispositivo and
// RichiestaDatiDispositivo.
constexpr uint8_t BitTrasferimentoConcentratori = 0x08;
// SchedaStati() values for which RichiestaDatiDispositivo builds a request; any other value gives
// none.
constexpr int SchedaConcentratori = 2;
constexpr int SchedaTerminali = 8;

// Only the low 16 bits of valore are sent, high byte first: 0xA010 ends the message with 0xA0,
// 0x10.
std::string RichiestaStati(int32_t valore) {
  return std::string{
      0x08, 0x02, 0x01, 0x01, 0x01, static_cast<char>((valore >> 8) & 0xFF), static_cast<char>(valore & 0xFF)};
}

// An element command of the states page: cell v is element v div 2, odd to
// clear (exclude, deactivate, disarm).
std::string ComandoElemento(int32_t v, uint8_t codice_pari, uint8_t classe) {
  // Example: v = 21 with codice_pari 3 and classe 0xA0 gives element 10, fifth byte 4, sixth 0xA0,
  // seventh 10. Only 12 bits of the element number fit.
  const int32_t n = v / 2;
  return std::string{0x08,
                     0x01,
                     0x03,
                     0x01,
                     static_cast<char>(v % 2 + codice_pari),
                     static_cast<char>(classe + ((n >> 8) & 0x0F)),
                     static_cast<char>(n & 0xFF)};
}

// The next "|"-terminated field of s (the rest of s when no "|" follows).
std::string_view Campo(std::string_view& s) {
  // Unlike EstraiCampo, a missing "|" yields the whole rest and empties s.
  std::size_t p = s.find('|');
  std::string_view campo = s.substr(0, p);
  s = p == std::string_view::npos ? std::string_view() : s.substr(p + 1);
  return campo;
}

// Guards substr, which would throw for a start beyond the end.
std::string_view Dopo(std::string_view m, std::size_t inizio) {
  return m.size() > inizio ? m.substr(inizio) : std::string_view();
}

std::string Rifila(std::string_view s) {
  while (!s.empty() && B(s.front()) <= 0x20) s.remove_prefix(1);
  while (!s.empty() && B(s.back()) <= 0x20) s.remove_suffix(1);
  return std::string(s);
}

// a + b on the cells' 32 bits, wrapping (the cells hold small numbers; a
// stray value must not overflow).
int32_t Somma(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Negation wraps too, so INT32_MIN stays itself.
int32_t Nega(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }

// Only requested flags (1 or more) count; a flag at -1 is already sent.
bool FlagAnnunciato(const CelleRichieste& c) {
  return c.RichiestaRxBlackBox >= 1 || c.RichiestaRxConfigurazione >= 1 || c.InvioConfigurazioneFatto >= 1 ||
         c.InvioFwConcentratoriFatto >= 1 || c.InvioFwCentraleFatto >= 1;
}

bool CodiceInvio(uint8_t codice) { return codice >= 51 && codice <= 70; }
bool CodiceRichiesta(uint8_t codice) { return codice >= 30 && codice <= 50; }

std::string NomeTabella(int32_t t) {
  return t >= 1 && t <= NumeroTabelle ? std::string(NomiTabelle[static_cast<std::size_t>(t)]) : std::string();
}

// "inviato 1 elemento", "inviati 40 elementi".
std::string Quanti(int64_t n, const char* verbo, const char* singolare, const char* plurale) {
  std::string v(verbo);
  v += n == 1 ? 'o' : 'i';
  return v + " " + std::to_string(n) + " " + (n == 1 ? singolare : plurale);
}

// The tables of a whole-configuration send, in order.
std::vector<int32_t> TabelleInvioCompleto() {
  std::vector<int32_t> tabelle;
  const int32_t ultima = G().VersioneFirmware >= 323 ? 20 : 19;
  for (int32_t t = 1; t <= ultima; ++t)
    if (ElementiTabella(t) > 0) tabelle.push_back(t);
  return tabelle;
}

// A table (or one element, or the whole configuration) being sent.
std::string InvioInterrotto(const AvanzamentoTrasferimenti& a) {
  const auto& sp = G().StatoProtocollo;
  // Either field at 127 means the closing message is out.
  const bool chiusura = sp.CodiceTrasferimento == 127 || sp.ModoTrasferimento == 127;
  uint8_t codice = CodiceInvio(sp.CodiceTrasferimento) ? sp.CodiceTrasferimento : sp.ModoTrasferimento;
  // Otherwise, once closing, the send code remembered in avanzamento_ is used; with no send code
  // there is nothing to report.
  if (!CodiceInvio(codice)) codice = chiusura ? a.codice_invio : 0;
  if (!CodiceInvio(codice)) return {};
  const int32_t t = TabellaDaCodice[codice];
  // Elements of the current table put on the line (all of them once closing).
  const int64_t della_tabella =
      chiusura ? sp.UltimoElemento
               : static_cast<int64_t>(sp.UltimoElemento) - std::min<int64_t>(sp.ElementiDaInviare, sp.UltimoElemento);
  std::string testo;
  int64_t inviati = della_tabella, totale = sp.UltimoElemento;
  if (sp.InvioCompleto || (chiusura && a.invio_completo)) {
    testo = "Invio configurazione completa interrotto";
    inviati = totale = 0;
    // Example: tables of 10, 20 and 5 elements, interrupted in table 2 after 7, give 17 sent of
    // 35.
    for (int32_t u : TabelleInvioCompleto()) {
      totale += ElementiTabella(u);
      if (u < t) inviati += ElementiTabella(u);
    }
    inviati = chiusura ? totale : inviati + della_tabella;
  } else if (sp.UltimoElemento == 1 && ElementiTabella(t) > 1) {
    testo = "Invio elemento " + std::to_string(sp.ElementoTrasferimento) + " della tabella " + NomeTabella(t) +
            " interrotto";
  } else {
    testo = "Invio tabella " + NomeTabella(t) + " interrotto";
  }
  testo += ": " + Quanti(inviati, "inviat", "elemento", "elementi") + " di " + std::to_string(totale);
  // The panel takes the table with the closing message, which it has not acknowledged.
  if (chiusura) testo += ", chiusura non confermata dalla centrale";
  return testo;
}

// A table (or one element, or the whole configuration) being received.
std::string RicezioneInterrotta(const AvanzamentoTrasferimenti& a) {
  const auto& sp = G().StatoProtocollo;
  const uint8_t modo = sp.ModoTrasferimento;
  // Armed, or asked of the panel: a whole-configuration file read leaves the
  // mode at 30 with no request behind it.
  if (!CodiceRichiesta(modo) || (sp.CodiceTrasferimento != modo && a.modo_richiesto != modo)) return {};
  // A request still armed was never sent, so nothing was received for it; PassoTrasferimento
  // resets the counts when it sends.
  const int32_t ricevuti = sp.CodiceTrasferimento == modo ? 0 : a.ricevuti;
  // A whole-configuration reception has no known total, so only the count and the last table are
  // given.
  if (modo == 30) {
    std::string testo =
        "Ricezione configurazione completa interrotta: " + Quanti(ricevuti, "ricevut", "elemento", "elementi");
    if (ricevuti > 0 && a.tabella_ricevuta > 0) testo += ", l'ultimo della tabella " + NomeTabella(a.tabella_ricevuta);
    return testo;
  }
  const int32_t t = TabellaDaCodice[modo];
  std::string testo = sp.ElementoTrasferimento != 0 && ElementiTabella(t) > 1
                          ? "Ricezione elemento " + std::to_string(sp.ElementoTrasferimento) + " della tabella " +
                                NomeTabella(t) + " interrotta"
                          : "Ricezione tabella " + NomeTabella(t) + " interrotta";
  return testo + ": " + Quanti(ricevuti, "ricevut", "elemento", "elementi") + " di " +
         std::to_string(sp.UltimoElemento);
}

// The file-transfer requests and announcements the link carries.
void FileInterrotti(std::vector<std::string>& righe) {
  const auto& c = G().Celle;
  const std::string nessun_byte = ": nessun byte ricevuto";
  // Both requested (1) and sent (-1) count, since neither has yet received a byte.
  if (c.RichiestaRxBlackBox != 0) righe.push_back(interrotta::RicezioneBlackBox + nessun_byte);
  if (c.RichiestaRxConfigurazione != 0)
    righe.push_back((c.ConfrontoVeloce == 1 ? interrotta::ConfrontoConfigurazione
                                            : interrotta::RicezioneConfigurazione) +
                    nessun_byte);
  // Flag 1 means the file was sent but not announced; -1 means it was announced without
  // confirmation.
  auto annuncio = [&righe](int32_t flag, const char* operazione) {
    if (flag == 0) return;
    righe.push_back(std::string(operazione) + ": file inviato, " +
                    (flag == 1 ? "annuncio alla centrale non inviato" : "conferma della centrale non ricevuta"));
  };
  annuncio(c.InvioConfigurazioneFatto, interrotta::InvioConfigurazione);
  annuncio(c.InvioFwConcentratoriFatto, interrotta::FirmwareConcentratori);
  annuncio(c.InvioFwCentraleFatto, interrotta::FirmwareCentrale);
}

}  // namespace

// Lines come in a fixed order: file transfers, table send, table reception, then black box.
std::vector<std::string> TestiTrasferimentiInterrotti(const AvanzamentoTrasferimenti& a) {
  std::vector<std::string> righe;
  FileInterrotti(righe);
  const auto& sp = G().StatoProtocollo;
  if (std::string r = InvioInterrotto(a); !r.empty()) righe.push_back(std::move(r));
  if (std::string r = RicezioneInterrotta(a); !r.empty()) righe.push_back(std::move(r));
  // A black box is reported while a list is open or while its command is still pending; the
  // requested total is added when known.
  if (a.black_box || sp.ComandoPendente == comando::BlackBox) {
    std::string r = "Ricezione black box interrotta: " + Quanti(a.eventi_black_box, "ricevut", "evento", "eventi");
    if (sp.NumeroEventiBlackBox > 0) r += " di " + std::to_string(sp.NumeroEventiBlackBox) + " richiesti";
    righe.push_back(std::move(r));
  }
  return righe;
}

// A null destinatari is replaced by the member nessuno_, so every call through destinatari_ has an
// object.
ApplicazioneCentrale::ApplicazioneCentrale(VistaProtocollo& vista, TimerProtocollo& timer,
                                           DestinatariApplicazione* destinatari)
    : vista_(vista), timer_(timer), destinatari_(destinatari ? destinatari : &nessuno_) {}

void ApplicazioneCentrale::ImpostaDestinatari(DestinatariApplicazione* destinatari) {
  destinatari_ = destinatari ? destinatari : &nessuno_;
}

void ApplicazioneCentrale::InizializzaApplicazione() {
  // Forgetting the carried command keeps an answer on a new link from clearing the pending command
  // through a stale sequence match.
  comando_portato_ = false;
  avanzamento_ = {};
}

std::vector<std::string> ApplicazioneCentrale::TrasferimentiInterrotti() {
  return TestiTrasferimentiInterrotti(avanzamento_);
}

// ---------------------------------------------------------------------------
// Building

void ApplicazioneCentrale::PromuoviRichieste() {
  // Moves one window request into ComandoPendente when no command is pending. The version request
  // wins over GSM data, and the other waits for a later call.
  auto& g = G();
  auto& sp = g.StatoProtocollo;
  auto& c = g.Celle;
  // Nothing armed or running: what was counted of a transfer that has ended goes.
  if (sp.CodiceTrasferimento == 0 && sp.ModoTrasferimento == 0) {
    avanzamento_.codice_invio = avanzamento_.modo_richiesto = 0;
    avanzamento_.invio_completo = false;
  }
  if (sp.ComandoPendente != 0) return;
  if (c.RichiestaVersione) {
    sp.ComandoPendente = comando::Versione;
    c.RichiestaVersione = 0;
  } else if (c.RichiestaDatiGSM) {
    sp.ComandoPendente = comando::DatiGSM;
    c.RichiestaDatiGSM = 0;
  }
}

// Reports whether any request cell, transfer, command or device data could give a build something
// to send.
bool ApplicazioneCentrale::LavoroPendente() {
  const auto& g = G();
  const auto& sp = g.StatoProtocollo;
  const auto& c = g.Celle;
  return sp.CodiceTrasferimento != 0 || sp.ComandoPendente != 0 || c.PaginaStatiRichiesta >= 1 ||
         c.RichiestaBloccoStati1 >= 1 || c.RichiestaBloccoStati2 >= 1 || FlagAnnunciato(c) || c.ComandoSensore >= 1 ||
         c.ComandoUscita >= 1 || c.ComandoArea >= 1 || (g.StatoAbilitazioni & BitTrasferimentoConcentratori) != 0 ||
         c.RichiestaDatiDispositivo != 0 || destinatari_->ValoriConcentratoreAttivi();
}

// Message: send header, testa, name, "|", upper-case MD5, "|". The flag becomes -1 once built, or
// 0 when too long, so a refused name is not retried.
std::string ApplicazioneCentrale::Annuncio(int32_t& flag, std::string_view testa, const std::string& nome,
                                           std::size_t massimo) {
  const auto& c = G().Celle;
  std::string m = TestaInvio;
  m += testa;
  m += nome;
  m += '|';
  m += Maiuscolo(c.MD5FileTrasferito);
  m += '|';
  if (m.size() > massimo) {
    // Never cut: the panel would look for a file that does not exist.
    vista_.Errore("Nome del file trasferito troppo lungo per l'annuncio alla centrale: " + nome);
    flag = 0;
    return {};
  }
  flag = -1;
  return m;
}

std::string ApplicazioneCentrale::PassoTrasferimento() {
  auto& sp = G().StatoProtocollo;
  const uint8_t codice = sp.CodiceTrasferimento;
  // Example: code 35 with element 0x12 gives "350012". The code is cleared, so each request goes
  // out once, and avanzamento_ remembers it for counting.
  if (codice >= 30 && codice <= 50) {
    char testo[8];
    std::snprintf(testo, sizeof testo, "%02u%04X", static_cast<unsigned>(codice),
                  static_cast<unsigned>(sp.ElementoTrasferimento));
    sp.CodiceTrasferimento = 0;
    avanzamento_.modo_richiesto = codice;
    avanzamento_.ricevuti = avanzamento_.tabella_ricevuta = 0;
    // A request the panel never answers ends like a reception without elements.
    timer_.AvviaChiusuraCfg();
    return TestaRichiesta + testo;
  }
  if (codice >= 51 && codice <= 70) {
    avanzamento_.codice_invio = codice;
    avanzamento_.invio_completo = sp.InvioCompleto != 0;
    // The opening message goes first; bit 7 marks it as waiting for the panel's answer.
    if ((sp.PassoInvio & 0x7F) == 1) {
      sp.PassoInvio = static_cast<uint8_t>(sp.PassoInvio | 0x80);
      return AperturaInvio;
    }
    std::string elemento;
    // An element that cannot be encoded gives an empty message.
    if (!CodificaElementoCfg(elemento)) return {};
    return TestaInvio + elemento;
  }
  if (codice == FineInvio) {
    // 10 with bit 7 set: closing sent, answer awaited.
    sp.PassoInvio = 10 | 0x80;
    return ChiusuraInvio;
  }
  return {};
}

std::string ApplicazioneCentrale::RichiestaDatiDispositivo() const {
  const auto& g = G();
  const auto& c = g.Celle;
  // Example: terminal 3 selected, no transfer: n = 203, giving sixth byte 0x20 and seventh 203.
  // During a transfer the device being updated takes precedence, concentrators before terminals.
  const bool trasferimento = (g.StatoAbilitazioni & BitTrasferimentoConcentratori) != 0;
  // During a firmware transfer to the devices, the device being updated.
  auto in_aggiornamento = [&](int32_t ultimo) {
    if (c.DimensioneFwConcentratori > 0) return Somma(c.ConcentratoreInAggiornamento, 100);
    if (c.DimensioneFwTerminali > 0) return Somma(c.TerminaleInAggiornamento, 220);
    return ultimo;
  };
  int32_t n;
  switch (destinatari_->SchedaStati()) {
    case SchedaConcentratori:
      n = trasferimento ? in_aggiornamento(Somma(c.ConcentratoreSelezionato, 100)) : c.ConcentratoreSelezionato;
      break;
    case SchedaTerminali:
      n = trasferimento ? in_aggiornamento(Somma(c.TerminaleSelezionato, 220)) : Somma(c.TerminaleSelezionato, 200);
      break;
    default:
      return {};
  }
  return std::string{0x08,
                     0x01,
                     0x03,
                     0x01,
                     static_cast<char>(0xCE),
                     static_cast<char>(0x20 + ((n >> 8) & 0x0F)),
                     static_cast<char>(n & 0xFF)};
}

std::string ApplicazioneCentrale::DatiDispositivo() {
  auto& g = G();
  auto& c = g.Celle;
  if ((g.StatoAbilitazioni & BitTrasferimentoConcentratori) == 0 && c.RichiestaDatiDispositivo != 1 &&
      !destinatari_->ValoriConcentratoreAttivi())
    return {};
  // One request every fourth build, at once when the page sets the counter to 1.
  if (c.ContatoreDatiDispositivo == 0) {
    c.ContatoreDatiDispositivo = 3;
    return {};
  }
  if (c.ContatoreDatiDispositivo < 0 || --c.ContatoreDatiDispositivo != 0) return {};
  std::string m = RichiestaDatiDispositivo();
  // The request is cleared only when a device tab actually produced a message.
  if (!m.empty()) c.RichiestaDatiDispositivo = 0;
  return m;
}

std::string ApplicazioneCentrale::CostruisciComando(std::size_t massimo) {
  auto& g = G();
  auto& sp = g.StatoProtocollo;
  auto& c = g.Celle;
  // Reset on each build, so an answer to a message without the command cannot clear it.
  comando_portato_ = false;

  // File transfers first: the panel prepares or fetches a whole file.
  if (c.RichiestaRxBlackBox == 1) {
    // Set to -1 so each file request is sent once.
    c.RichiestaRxBlackBox = -1;
    return TestaRichiesta + "970000";
  }
  if (c.RichiestaRxConfigurazione == 1) {
    c.RichiestaRxConfigurazione = -1;
    return TestaRichiesta + "980000";
  }
  if (c.InvioConfigurazioneFatto == 1)
    return Annuncio(c.InvioConfigurazioneFatto, "990000|", c.NomeFileTrasferimento, massimo);
  if (c.InvioFwConcentratoriFatto == 1)
    return Annuncio(c.InvioFwConcentratoriFatto, "960000|", c.NomeFirmwareCentrale, massimo);
  if (c.InvioFwCentraleFatto == 1) return Annuncio(c.InvioFwCentraleFatto, "950000|", c.NomeFirmwareCentrale, massimo);

  // While a table transfer runs, nothing below is built, even when the step yields an empty
  // message.
  if (sp.CodiceTrasferimento != 0) return PassoTrasferimento();

  if (sp.ComandoPendente >= 1 && sp.ComandoPendente <= 17) {
    // Not cleared here: it rides every data message until the panel answers one.
    std::string m = MessaggioComando(sp.ComandoPendente);
    comando_portato_ = true;
    // A message with content takes the current session number.
    sequenza_dopo_comando_ = static_cast<uint8_t>(m.empty() ? sp.SequenzaTx : sp.SequenzaTx + 1);
    return m;
  }

  // Block 1 goes before block 2, one per build.
  if (c.RichiestaBloccoStati1 >= 1) {
    std::string m = RichiestaStati(c.RichiestaBloccoStati1);
    c.RichiestaBloccoStati1 = 0;
    return m;
  }
  if (c.RichiestaBloccoStati2 >= 1) {
    std::string m = RichiestaStati(c.RichiestaBloccoStati2);
    c.RichiestaBloccoStati2 = 0;
    return m;
  }
  if (c.PaginaStatiRichiesta >= 1) {
    const int32_t pagina = c.PaginaStatiRichiesta;
    // 4 schedules the refresh counted down by AvanzaRinfrescoStati. Pages above 9 are only marked,
    // with no request sent.
    c.ContatoreRinfrescoStati = 4;
    c.PaginaStatiRichiesta = Nega(pagina);  // negative while the page is being received
    if (pagina <= 9) return RichiestaStati(RichiestePaginaStati[pagina - 1]);
    return {};
  }

  // Sensors go before outputs, and outputs before areas; each kind has its own odd/even base and
  // class byte.
  if (c.ComandoSensore >= 1) {
    std::string m = ComandoElemento(c.ComandoSensore, 3, 0xA0);
    c.ComandoSensore = 0;
    return m;
  }
  if (c.ComandoUscita >= 1) {
    std::string m = ComandoElemento(c.ComandoUscita, 1, 0xC0);
    c.ComandoUscita = 0;
    return m;
  }
  if (c.ComandoArea >= 1) {
    std::string m = ComandoElemento(c.ComandoArea, 1, 0x90);
    c.ComandoArea = 0;
    return m;
  }

  return DatiDispositivo();
}

// ---------------------------------------------------------------------------
// Receiving

bool ApplicazioneCentrale::RiceviApplicazione(std::string_view m) {
  auto& sp = G().StatoProtocollo;
  // The panel has answered the message that carried the pending command.
  if (comando_portato_ && sp.SequenzaTx == sequenza_dopo_comando_) sp.ComandoPendente = 0;
  comando_portato_ = false;
  // An empty payload, or one with bit 0x08 of its first byte clear, needs no acknowledgement and
  // is accepted.
  if (m.empty() || (B(m[0]) & 0x08) == 0) return true;
  // Set before the length check, so even a short or unknown message is acknowledged.
  sp.RispostaDovuta = 1;
  if (m.size() < 2) return false;
  switch (B(m[1]) & 0x0F) {
    case 1: {
      std::string lista(m.substr(2));
      while (!lista.empty()) {
        std::string resto = destinatari_->DecodificaEvento(lista);
        // Each decoder call returns the rest of the list; a rest that does not shrink ends the
        // loop.
        if (resto.size() >= lista.size()) break;  // the decoder stopped the list
        lista = std::move(resto);
      }
      // Events also restart the same configuration timer that PassoTrasferimento starts and
      // RiceviElemento stops.
      timer_.RiavviaChiusuraCfgSeAttivo();
      return true;
    }
    case 2:
      destinatari_->ElaboraStati(m);
      return true;
    case 3:
      destinatari_->DecodificaImpostazione(m);
      return true;
    case 4:
      RiceviServizio(m);
      return true;
    default:
      return false;
  }
}

void ApplicazioneCentrale::RiceviServizio(std::string_view m) {
  if (m.size() < 3) return;
  // The third byte chooses the service; the fourth selects the black box event, list start or list
  // end.
  switch (B(m[2])) {
    case 2:
      RiceviElemento(m);
      break;
    case 4:
      if (m.size() < 4) break;
      switch (B(m[3])) {
        case 0:
          // Events are counted only inside a list that has been opened.
          if (avanzamento_.black_box) ++avanzamento_.eventi_black_box;
          destinatari_->AggiungiEventoBlackBox(std::string(Dopo(m, 4)));
          break;
        case 1:
          avanzamento_.black_box = true;
          avanzamento_.eventi_black_box = 0;
          destinatari_->InizioListaBlackBox();
          break;
        case 2:
          avanzamento_.black_box = false;
          destinatari_->AggiungiEventoBlackBox("Fine lista");
          destinatari_->FineListaBlackBox();
          break;
        default:
          break;
      }
      break;
    case 5:
      FileProntoInCentrale(m, true);
      break;
    case 8:
      FileProntoInCentrale(m, false);
      break;
    case 6: {
      auto& c = G().Celle;
      // Bytes 4 and 5 are read high first, a missing byte counting 0. The percentage is
      // CampoGestore * 100 / 31: 31 gives 100%, 15 gives 48%.
      c.CampoGestore = (m.size() > 4 ? B(m[4]) * 256 : 0) + (m.size() > 5 ? B(m[5]) : 0);
      std::string_view testo = Dopo(m, 6);
      c.NomeGestore = Rifila(Campo(testo));
      destinatari_->ProgressoGestore("Gestore: \"" + c.NomeGestore +
                                     "\" - Campo: " + std::to_string(c.CampoGestore * 100 / 31) + "%");
      break;
    }
    case 9:
      destinatari_->ElaboraDatiConcentratore(m);
      break;
    case 10:
      destinatari_->ElaboraDataCompilazione(m);
      break;
    case 11:
      destinatari_->ElaboraDatiTerminale(m);
      break;
    default:
      break;
  }
}

void ApplicazioneCentrale::RiceviElemento(std::string_view m) {
  auto& sp = G().StatoProtocollo;
  // An element that arrives while a table is being sent is not ours to end
  // anything with: the send goes on untouched.
  const bool invio = sp.CodiceTrasferimento > 50 || sp.ModoTrasferimento > 50;
  // A received element answers an armed request, so the request code ends.
  if (!invio) sp.CodiceTrasferimento = 0;
  // Fields are read in hexadecimal.
  const EsitoElemento r = DecodificaElementoCfg(std::string(Dopo(m, 4)), "$");
  // An unreadable element shows an error and leaves the counts and the reception state as they
  // are.
  if (r.esito == EsitoDecodifica::Illeggibile) {
    vista_.Errore(r.errore);
    return;
  }
  if (!invio && r.esito == EsitoDecodifica::Memorizzato) {
    avanzamento_.ricevuti += r.memorizzati;
    avanzamento_.tabella_ricevuta = TabellaDaCodice[static_cast<std::size_t>(r.codice)];
  }
  // A non-last element, or any element during a send, leaves the reception running.
  if (!r.ultimo || invio) return;
  // A whole configuration ends only with the last PLC register.
  if (sp.ModoTrasferimento == RicezioneCompleta && r.codice != CodiceUltimaTabella) return;
  // The reception ends: mode and request are cleared, progress hidden, commands refreshed and the
  // timer stopped.
  sp.ModoTrasferimento = 0;
  avanzamento_.modo_richiesto = 0;
  vista_.NascondiProgresso();
  vista_.AggiornaComandi();
  timer_.FermaChiusuraCfg();
}

void ApplicazioneCentrale::FileProntoInCentrale(std::string_view m, bool configurazione) {
  std::string_view testo = Dopo(m, 5);
  Campo(testo);  // the file's name: the download uses its own
  // The second field is kept in MD5Atteso for the download that follows.
  G().Celle.MD5Atteso = std::string(Campo(testo));
  if (configurazione)
    destinatari_->RiceviConfigurazioneVeloce();
  else
    destinatari_->RiceviBlackBoxVeloce();
}

// ---------------------------------------------------------------------------
// States-page refresh

void ApplicazioneCentrale::AvanzaRinfrescoStati() {
  auto& c = G().Celle;
  // Counts down from the 4 set by a page request; at zero or below nothing happens.
  if (c.ContatoreRinfrescoStati <= 0 || --c.ContatoreRinfrescoStati != 0) return;
  if (destinatari_->RinfrescoAutomaticoStati()) {
    // A page marked negative (received) is made positive again, so the next build asks for it
    // again.
    if (c.PaginaStatiRichiesta < 0) c.PaginaStatiRichiesta = Nega(c.PaginaStatiRichiesta);
    if (destinatari_->SchedaStati() == SchedaConcentratori && c.PrimoSensoreConcentratore > 0) {
      // Example: first sensor 33 with 24 inputs asks for blocks 0xA021 and 0xA031; with 16 inputs
      // or fewer only the first is asked.
      c.RichiestaBloccoStati1 = Somma(c.PrimoSensoreConcentratore, 0xA000);
      c.RichiestaBloccoStati2 = c.IngressiConcentratoreSelezionato > 16 ? Somma(c.RichiestaBloccoStati1, 16) : 0;
    }
  } else {
    // Without automatic refresh the page request ends and destinatari_ is told.
    c.PaginaStatiRichiesta = 0;
    destinatari_->FineRichiestaStati();
  }
}
