/*
 * Builds and reads configuration element messages, and moves the transfer state in
 * G().StatoProtocollo along. CodificaElementoCfg reads the armed send and writes the two-digit
 * code, the four-hex-digit element number and the fields from CodificaCampiElemento. It then
 * advances to the next element, chains to the next table's send code or closes the send.
 * DecodificaElementoCfg parses the same header and sets TabellaRicevuta, then hands the rest to
 * DecodificaCampiElemento, whose store operations compare each field and mark FlagDifferenze
 * through SegnaDifferenza before writing. Progress, titles, errors and timers go to the installed
 * VistaCodec, or to a view that does nothing.
 */
#include "model/codec.h"

#include <array>
#include <charconv>

#include "model/campi_elemento.h"
#include "model/costanti.h"
#include "model/globali.h"
#include "model/utilita.h"

// Keeps its value after decoding returns, so a store operation called later marks the row of the
// last message decoded.
int32_t TabellaRicevuta = 0;

namespace {

// Returned by VistaDelCodec while no view is installed, so callers never test for null; every
// method of the base class does nothing.
VistaCodec& VistaNulla() {
  static VistaCodec nulla;
  return nulla;
}
VistaCodec* vistaCorrente = nullptr;

constexpr const char* TitoloSconosciuto = "Ricezione configurazione di tabella sconosciuta";
constexpr int32_t IstruzioniPLC = 1000;
// Longest field list to which one more PLC pair is still added.
constexpr std::size_t LunghezzaMassimaPLC = 178;

// Built once: the title is shown for every element received.
const std::string& TitoloRx(int32_t t) {
  // The twenty titles are copied once from TitoliRx. Index 0 holds the unknown-table title, which
  // serves both numbers outside 1..20 and unrequested messages.
  static const auto titoli = [] {
    std::array<std::string, 22> v;
    for (std::size_t i = 1; i <= 20; ++i) v[i] = TitoliRx[i];
    v[0] = v[21] = TitoloSconosciuto;
    return v;
  }();
  return titoli[t >= 1 && t <= 20 ? static_cast<std::size_t>(t) : 0];
}

// "Elemento n di totale", in a buffer kept between elements.
const std::string& TestoElemento(int32_t n, int32_t totale) {
  // The returned reference is overwritten by the next call, so each caller passes it on first; n 3
  // of 512 gives "Elemento 3 di 512". Twelve bytes hold any int32_t, since "-2147483648" is 11
  // characters.
  static std::string testo;
  testo.assign("Elemento ");
  char b[12];
  testo.append(b, std::to_chars(b, b + sizeof b, n).ptr);
  testo.append(" di ");
  testo.append(b, std::to_chars(b, b + sizeof b, totale).ptr);
  return testo;
}

// The end of a send: the poller sends the closing message for 127.
void ChiudiInvio() {
  // Clearing InvioCompleto stops a later call from chaining to another table; the view hides the
  // progress and refreshes the commands.
  auto& sp = G().StatoProtocollo;
  sp.CodiceTrasferimento = 127;
  sp.ModoTrasferimento = 127;
  sp.InvioCompleto = 0;
  VistaDelCodec().NascondiProgresso();
  VistaDelCodec().AggiornaComandi();
}

}  // namespace

void ImpostaVistaCodec(VistaCodec* vista) { vistaCorrente = vista; }

VistaCodec& VistaDelCodec() { return vistaCorrente ? *vistaCorrente : VistaNulla(); }

namespace codec_dettaglio {

// Row 0 of a table's flags marks the table as a whole and rows 1.. mark its elements. A table or n
// out of range marks nothing but still asks for a repaint.
void SegnaDifferenza(int32_t n) {
  const int32_t t = TabellaRicevuta;
  if (t >= 1 && t <= NumeroTabelle && n >= 0 && n <= MaxElementiTabella) {
    auto& flag = G().FlagDifferenze;
    flag[t][0] = 1;
    flag[t][n] = 1;
  }
  VistaDelCodec().RidisegnaGriglia();
}

std::string Trim(const std::string& s) { return TogliSpazi(s); }
std::string_view Trim(std::string_view s) { return TogliSpazi(s); }

}  // namespace codec_dettaglio

// Example: the field holds 5 and the value is 7, so element n is marked and 7 stored; a second
// call with 7 changes nothing.
void AggiornaByteCfg(int32_t n, uint8_t& campo, int32_t valore) {
  if (static_cast<uint16_t>(valore) != campo) {
    codec_dettaglio::SegnaDifferenza(n);
    campo = static_cast<uint8_t>(valore);
  }
}

// Goes through a byte copy so that a signed field follows the unsigned rule; the copy is written
// back whether or not it changed.
void AggiornaByteCfg(int32_t n, int8_t& campo, int32_t valore) {
  uint8_t byte = static_cast<uint8_t>(campo);
  AggiornaByteCfg(n, byte, valore);
  campo = static_cast<int8_t>(byte);
}

// Example: the field holds 1000; a value of 1000 marks nothing, while 1200 marks n and stores
// 1200.
void AggiornaWordCfg(int32_t n, U16& campo, int32_t valore) {
  if (static_cast<uint32_t>(valore) != static_cast<uint16_t>(campo)) {
    codec_dettaglio::SegnaDifferenza(n);
    campo = static_cast<uint16_t>(valore);
  }
}

void AggiornaDWordCfg(int32_t n, U32& campo, uint32_t valore) {
  if (valore != static_cast<uint32_t>(campo)) {
    codec_dettaglio::SegnaDifferenza(n);
    campo = valore;
  }
}

bool CodificaElementoCfg(std::string& messaggio) {
  auto& g = G();
  auto& sp = g.StatoProtocollo;
  auto& vista = VistaDelCodec();
  // Only the send codes 51..70 count as a send under way; after a close (127), or with a request
  // code, the function returns here and messaggio is untouched.
  if (sp.ModoTrasferimento < 51 || sp.ModoTrasferimento > 70) return false;

  const int32_t codice = sp.CodiceTrasferimento;
  // TabellaDaCodice is read only for a send code; for any other code t stays 0 and the send is
  // closed below.
  const int32_t t = codice >= 51 && codice <= 70 ? TabellaDaCodice[static_cast<std::size_t>(codice)] : 0;
  const int32_t n = sp.ElementoTrasferimento;
  if (t == 0 || n < 1 || n > CapacitaTabella(t)) {
    // Nothing in the record to send: close the send instead of sending garbage.
    vista.MessaggioErrore("Invio configurazione interrotto: elemento " + std::to_string(n) +
                          (t ? " fuori dalla tabella " + std::string(NomiTabelle[static_cast<std::size_t>(t)])
                             : " di tabella sconosciuta (codice " + std::to_string(codice) + ")"));
    ChiudiInvio();
    return false;
  }

  vista.TestoProgresso(TestoElemento(n, sp.UltimoElemento));
  vista.PosizioneProgresso(n);

  // Built in place: the code, the element number, then the fields.
  messaggio.clear();
  // Two decimal digits of the code (57 gives "57"), then n as four hexadecimal digits (300 gives
  // "012C").
  messaggio += static_cast<char>('0' + codice / 10 % 10);
  messaggio += static_cast<char>('0' + codice % 10);
  AppendiEsa(messaggio, static_cast<unsigned>(n) & 0xFFFFu, 4);
  constexpr std::size_t Testa = 6;
  // Packing applies only to a PLC send of two or more elements. The length is tested before each
  // pair, so the last pair added may carry the fields past 178 characters.
  if (t == 13 && sp.UltimoElemento >= 2) {
    // A whole PLC program: as many consecutive instructions as fit one message.
    bool aggiunta = false;
    while (messaggio.size() - Testa <= LunghezzaMassimaPLC && sp.ElementiDaInviare >= 1 &&
           sp.ElementoTrasferimento <= IstruzioniPLC) {
      CodificaCampiElemento(13, sp.ElementoTrasferimento, messaggio);
      ++sp.ElementoTrasferimento;
      --sp.ElementiDaInviare;
      aggiunta = true;
    }
    // Trace: starting at element 1 with 1000 to send, ten packed pairs leave 11 and 990. The undo
    // makes 10 and 991, and the common advance below gives 11 and 990, so the next message starts
    // at 11.
    if (aggiunta) {  // the advance below moves on once more
      --sp.ElementoTrasferimento;
      ++sp.ElementiDaInviare;
    }
  } else {
    CodificaCampiElemento(t, n, messaggio);
  }

  // ElementiDaInviare still counts this message's element; at zero the send ends or, for a
  // whole-configuration send, moves on to the next table.
  if (sp.ElementiDaInviare > 0) --sp.ElementiDaInviare;
  if (sp.ElementiDaInviare > 0) {
    ++sp.ElementoTrasferimento;
  } else if (sp.InvioCompleto) {
    // Code 70 (table 20) is sent only from firmware 323 on. Tables with no elements are skipped:
    // after code 55 the next code tried is 56.
    const int32_t ultimo = g.VersioneFirmware >= 323 ? 70 : 69;
    int32_t prossimo = codice + 1;
    while (prossimo <= ultimo && ElementiTabella(prossimo - 50) <= 0) ++prossimo;
    if (prossimo <= ultimo) {
      const int32_t elementi = ElementiTabella(prossimo - 50);
      sp.CodiceTrasferimento = static_cast<uint8_t>(prossimo);
      sp.ModoTrasferimento = static_cast<uint8_t>(prossimo);
      sp.ElementoTrasferimento = 1;
      sp.UltimoElemento = static_cast<uint16_t>(elementi);
      sp.ElementiDaInviare = static_cast<uint32_t>(elementi);
    } else {
      ChiudiInvio();
    }
  } else {
    ChiudiInvio();
  }
  // True also when the send has just been closed: messaggio still holds this last message.
  return true;
}

EsitoElemento DecodificaElementoCfg(const std::string& messaggio, const std::string& prefisso) {
  EsitoElemento esito;
  auto& g = G();
  auto& sp = g.StatoProtocollo;
  auto& vista = VistaDelCodec();

  // Code: two decimal digits; element number: four hexadecimal digits.
  bool leggibile = messaggio.size() >= 6 && messaggio[0] >= '0' && messaggio[0] <= '9' && messaggio[1] >= '0' &&
                   messaggio[1] <= '9';
  int32_t numero = 0;
  for (std::size_t i = 2; leggibile && i < 6; ++i) {
    int d = ValoreCifraEsa(messaggio[i]);
    if (d < 0) leggibile = false;
    else numero = numero * 16 + d;
  }
  if (!leggibile) {
    esito.errore = "Messaggio di configurazione non valido: codice o numero di elemento illeggibile";
    return esito;
  }
  const int32_t codice = (messaggio[0] - '0') * 10 + (messaggio[1] - '0');
  // Bit 15 is the last-element mark: the digits 8005 give element 5 with ultimo set.
  const int32_t n = numero & 0x7FFF;
  esito.codice = codice;
  esito.elemento = n;
  esito.ultimo = (numero & 0x8000) != 0;

  TabellaRicevuta = TabellaDaCodice[static_cast<std::size_t>(codice)];
  const int32_t t = TabellaRicevuta;
  // Only the request codes 31..50 store into a table; other readable codes are accepted but leave
  // the record as it is.
  const bool richiesta = codice >= 31 && codice <= 50;
  const uint8_t modo = sp.ModoTrasferimento;

  // The decimal form is accepted during an import, and a "$" message then is not: it is shown as
  // unrequested.
  const bool importazione = modo == ModoImportazione && prefisso.empty();
  if (!(modo == 30 || (modo >= 31 && modo <= 50) || importazione)) {
    vista.MostraProgresso();
    vista.DisabilitaTrasferimenti();
    vista.TitoloOperazione(richiesta ? TitoloRx(t) : TitoloRx(0));
    vista.TestoProgresso("ricezione non richiesta di Elemento " + std::to_string(n));
    esito.esito = EsitoDecodifica::NonRichiesto;
    return esito;
  }

  // Restarting the timer keeps the reception open for the panel's next element.
  if (richiesta && (n < 1 || n > CapacitaTabella(t))) {
    // The record has no room for it; the reception itself goes on.
    vista.RiavviaTimerChiusuraCfg();
    esito.errore = "Elemento " + std::to_string(n) + " fuori dalla tabella " +
                   std::string(NomiTabelle[static_cast<std::size_t>(t)]) + ": non memorizzato";
    vista.MessaggioErrore(esito.errore);
    esito.esito = EsitoDecodifica::FuoriTabella;
    return esito;
  }

  // Set for every accepted message in range, even one that names no table or changes no field.
  g.DatiModificati = 1;
  // In a whole-configuration reception, the first element of each table sets the total and the
  // bar's maximum, and the later elements reuse them.
  if (modo == 30 && n == 1 && richiesta) {
    sp.TotaleElementi = static_cast<uint16_t>(ElementiTabella(t));
    vista.MassimoProgresso(sp.TotaleElementi);
  }
  const int32_t totale = modo == 30 ? sp.TotaleElementi : sp.UltimoElemento;
  vista.TestoProgresso(TestoElemento(n, totale));
  vista.TitoloOperazione(TitoloRx(t));
  vista.PosizioneProgresso(n);
  vista.RiavviaTimerChiusuraCfg();

  if (!richiesta) {
    esito.esito = EsitoDecodifica::NessunaTabella;
    return esito;
  }

  std::string_view resto = std::string_view(messaggio).substr(6);
  const std::string_view forma = prefisso;
  // Example: code 43 (table 13), element 5, fields "1|2|3|4|": pairs are stored at 5 and 6, and
  // memorizzati is 2.
  if (t == 13) {
    // As many (operation, operand) pairs as the panel packed, never beyond the
    // last instruction. A rest without any separator holds no pair.
    for (int32_t k = n; k <= IstruzioniPLC && resto.size() >= 2 && resto.find('|') != std::string_view::npos; ++k) {
      DecodificaCampiElemento(13, k, resto, forma);
      vista.ElementoRicevuto(13, k);
      ++esito.memorizzati;
    }
  } else {
    DecodificaCampiElemento(t, n, resto, forma);
    vista.ElementoRicevuto(t, n);
    esito.memorizzati = 1;
  }
  esito.esito = EsitoDecodifica::Memorizzato;
  return esito;
}
