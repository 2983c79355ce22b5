/*
 * Drives the supervision page of live states, one tab at a time: sensors, outputs, concentrators,
 * areas, time programmes, clocks, timers, registers and terminals. A tab change or refresh writes
 * the wanted page into the shared request cells of G().Celle and clears that tab's live array;
 * ElaboraStati then fills the arrays from state and measure records, and CellaStati, CellaIngresso
 * and the tooltip functions turn them into cell looks. Selecting a concentrator or terminal arms
 * requests for its device data, which ElaboraDatiConcentratore and ElaboraDatiTerminale decode
 * into the configuration, marking it changed so that ChiudiPaginaStati can offer to save it.
 * Firmware transfers to devices are started by AggiornamentoFirmwareDispositivi and followed
 * through the same device-data messages. Redraws and dialogs go through the EffettiPaginaStati
 * object installed by ImpostaEffettiPaginaStati, or a do-nothing default.
 */
#include "supervision/core/pagina_stati.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "protocollo/firmware.h"
#include "protocollo/trasferimenti.h"
#include "model/costanti.h"
#include "model/globali.h"
#include "model/prompt.h"
#include "model/utilita.h"
#include "supervision/core/decodifica_eventi.h"

namespace fs = std::filesystem;

// One entry per tab, indexed by the scheda constants, so the order must match them; RigheScheda
// reads the column count from here.
const std::array<DescrizioneScheda, scheda::Numero> SchedePaginaStati = {{
    {"sensori", 16, 34, 2},
    {"uscite", 16, 23, 1},
    {"concentratori", 16, 34, 2},
    {"aree", 16, 23, 1},
    {"programmi orari", 16, 23, 1},
    {"orologi", 16, 23, 1},
    {"temporizzatori", 16, 34, 2},
    {"registri", 16, 23, 1},
    {"terminali", 8, 34, 1},
}};

namespace {


// Both configuration bits of StatoAbilitazioni must be set together before commands or a firmware
// update are allowed.
constexpr uint8_t BitConfigurazioneUtente = 0x01;
constexpr uint8_t BitConfigurazioneManutentore = 0x02;
// With firmware 220 or later this bit makes MostraDispositivo show only the transfer panel.
constexpr uint8_t BitTrasferimentoDispositivi = 0x08;
// A concentrator with this flag in its flags is never selected for device data.
constexpr uint16_t FlagEscluso = 0x0001;
// Drawn over the selected device cell on alternate blink phases.
constexpr uint32_t ColoreSelezione = 0xDFDFDF;
constexpr int RigaMisura = 14;  // "MISURA" of AspettoSensori
constexpr int RigaRitardo = 2;  // "RITARD" of AspettoUscite
// Element number that timer 1 carries in measure records: element 3000 goes to cell 1, 3001 to
// cell 2.
constexpr int TimerPrimoElemento = 3000;
const std::string_view TestoFwConcentratori = "Aggiornamento fw concentratori in corso";
const std::string_view TestoFwTerminali = "Aggiornamento fw terminali in corso";

// Do-nothing effects used while no object is installed; effetti_correnti is not owned here.
EffettiPaginaStati nessuno;
EffettiPaginaStati* effetti_correnti = nullptr;

StatoPaginaStati& P() { return G().PaginaStati; }

// Clamps a configured count to 0..massimo, e.g. NumAree 40 gives 32 and -3 gives 0.
int Limita(int32_t n, int massimo) { return n < 0 ? 0 : (n > massimo ? massimo : n); }

// printf-style number with the locale's decimal separator.
std::string Numero(const char* formato, double v) {
  char b[64];
  std::snprintf(b, sizeof b, formato, v);
  std::string s(b);
  // Every dot is replaced, so with ',' as separator "%6.1f" of 12.34 becomes "  12,3".
  const char sep = G().Sorveglianza.SeparatoreDecimale;
  for (auto& c : s)
    if (c == '.') c = sep;
  return s;
}

// Zero-padded element number plus a space that separates it from the state text, e.g. 7 gives
// "0007 ".
std::string Quattro(int n) {
  char b[24];
  std::snprintf(b, sizeof b, "%.4d ", n);
  return b;
}

// Areas, time programmes and clocks share the area table; timers and registers get an empty table
// because CellaStati draws them without one.
TabellaAspetto TabellaScheda(int scheda) {
  switch (scheda) {
    case scheda::Sensori: return AspettoSensori;
    case scheda::Uscite: return AspettoUscite;
    case scheda::Concentratori: return AspettoConcentratori;
    case scheda::Aree:
    case scheda::ProgrammiOrari:
    case scheda::Orologi: return AspettoAree;
    case scheda::Terminali: return AspettoTerminali;
    default: return {};
  }
}

// The live byte of element n on a tab with a display table (null outside).
const uint8_t* StatoElemento(int scheda, int n) {
  const auto& s = G().Sorveglianza;
  switch (scheda) {
    case scheda::Sensori: return Cella(s.StatiSensori, n);
    case scheda::Uscite: return Cella(s.StatiUscite, n);
    case scheda::Concentratori: return Cella(s.StatiConcentratori, n);
    case scheda::Aree: return Cella(s.StatiAree, n);
    case scheda::ProgrammiOrari: return Cella(s.StatiProgrammiOrari, n);
    case scheda::Orologi: return Cella(s.StatiOrologi, n);
    case scheda::Terminali: return Cella(s.StatiTerminali, n);
    default: return nullptr;
  }
}

// Colours and text of a live byte by its table: row and flag (outputs: row
// and mode, modes 2 and 3 drawn as the set look of "RITARD").
void Aspetto(TabellaAspetto tabella, bool uscite, uint8_t v, uint32_t& sfondo, uint32_t& testo, std::string& scritta) {
  // Sensors and the like keep row x 2 + flag, outputs row x 4 + mode: a sensor byte 29 is row 14
  // set, an output byte 11 is row 2 mode 3, which becomes the set look of row 2.
  int riga = uscite ? v / 4 : v / 2;
  int modo = uscite ? v % 4 : v % 2;
  if (uscite && modo >= 2) {
    riga = RigaRitardo;
    modo = 1;
  }
  // A row past the table borrows row 0's colours and shows the row number itself as text.
  const bool fuori = riga >= static_cast<int>(tabella.size());
  const TAspettoEvento& a = RigaAspetto(tabella, fuori ? 0 : riga);
  sfondo = modo ? a.sfondoSet : a.sfondoClear;
  testo = modo ? a.testoSet : a.testoClear;
  if (fuori)
    scritta = std::to_string(riga);
  else
    scritta = std::string((modo ? a.scrittaSet : a.scrittaClear).substr(0, 3));
}

// Concentrators are numbered 1 to 64 and the configuration array is indexed by that number
// directly.
const TConcentratore* Concentratore(int c) {
  if (c < 1 || c > 64) return nullptr;
  return &G().Configurazione.Concentratori[static_cast<std::size_t>(c)];
}

std::string Trim(const std::string& s) { return TogliSpazi(s); }

// A revision byte as shown: a device that never reported one leaves a zero
// (or another unprintable) byte, shown as "-" rather than as a box.
std::string CarattereRevisione(char c) {
  return static_cast<unsigned char>(c) < 0x20 ? std::string("-") : std::string(1, c);
}

// Two revision characters joined by a dot, e.g. '2' and '1' give "2.1".
std::string VersioneSW(const char sw[2]) { return CarattereRevisione(sw[0]) + "." + CarattereRevisione(sw[1]); }

std::string Tensione(double volt) { return Numero("%6.2f", volt); }

// Two lines separated by CRLF: identity and revisions, then the supply voltage.
std::string TestoConcentratore(int c) {
  const TConcentratore& k = *Concentratore(c);
  return Trim(k.testo_dispositivo.str()) + " Rev HW: " + CarattereRevisione(k.revisione_HW) +
         " - Rev SW: " + VersioneSW(k.versione_SW) + " - " + k.data_compilazione.str() + "\r\n" +
         "Tensione di alimentazione: " + Tensione(k.tensione);
}

std::string TestoTerminale(int t) {
  const TTerminale& k = G().Configurazione.Terminali[static_cast<std::size_t>(t)];
  return "Versione HW: " + CarattereRevisione(k.revisione_HW) + " - Versione SW: " + VersioneSW(k.versione_SW) +
         " - " + k.data_compilazione.str() + "\r\n" + "Tensione di alimentazione: " + Tensione(k.tensione);
}

// Hexadecimal digits of a device-data payload; a bad digit is an error.
uint32_t Esa(std::string_view s) {
  if (s.empty()) throw std::invalid_argument("'' non è un valore esadecimale valido");
  uint32_t v = 0;
  for (char c : s) {
    const int d = ValoreCifraEsa(c);
    if (d < 0) throw std::invalid_argument("'" + std::string(s) + "' non è un valore esadecimale valido");
    v = v * 16 + static_cast<uint32_t>(d);
  }
  return v;
}

// Device data changed the configuration. Unless the user has unsaved
// changes, only the panel's reports are unsaved now; an edit made later
// writes 1 over the mark, a save clears it. The page remembers that they are
// unsaved until the record next reaches its file.
void SegnaDatiModificati() {
  auto& g = G();
  // The mark is only lowered to the panel's value when no user edit is pending, so a user change
  // is never downgraded.
  if (!ModificheUtente()) g.DatiModificati = SoloRapportiPannello;
  P().DatiDispositivoRicevuti = true;
  // Snapshot of the AllineamentiFile counter; DatiDispositivoDaSalvare compares against it, so any
  // later change of that counter makes the data count as written.
  P().AllineamentiAiDatiDispositivo = g.AllineamentiFile;
}

// The device data the page stored and no save has taken to the file yet.
bool DatiDispositivoDaSalvare() {
  const auto& p = P();
  return p.DatiDispositivoRicevuti && p.AllineamentiAiDatiDispositivo == G().AllineamentiFile;
}

// Marks the configuration changed when the device's record differs once
// the report has been stored (also when a bad field cut the storing short):
// the same data again change nothing.
template <typename Record>
class SegnaSeCambiato {
 public:
  // The record is copied at construction, and the destructor compares bytes, so marking happens on
  // normal exit and during unwinding from a throwing decoder alike.
  explicit SegnaSeCambiato(const Record& r) : r_(r), prima_(r) {}
  ~SegnaSeCambiato() {
    if (std::memcmp(&prima_, &r_, sizeof(Record)) != 0) SegnaDatiModificati();
  }
  // Copying is removed because the object holds a reference to the live record.
  SegnaSeCambiato(const SegnaSeCambiato&) = delete;
  SegnaSeCambiato& operator=(const SegnaSeCambiato&) = delete;

 private:
  const Record& r_;
  const Record prima_;
};

// Shows the device's data and arms its requests (selection step for a
// concentrator or a terminal with data).
void MostraDispositivo(const std::string& titolo, const std::string& testo) {
  auto& g = G();
  auto& v = P().Vista;
  v.valoriTitolo = titolo;
  v.datiTesto = testo;
  P().TestoDatiDispositivo = testo;
  // Transfer-capable firmware shows only the transfer panel and arms no data request.
  if (g.VersioneFirmware >= 220 && (g.StatoAbilitazioni & BitTrasferimentoDispositivi)) {
    v.trasfVisibile = true;
    return;
  }
  v.valoriVisibile = true;
  v.aggiornaFwVisibile = true;
  // Updating firmware is offered only with both configuration bits set and no serial link active.
  v.aggiornaFwAbilitato = (g.StatoAbilitazioni & (BitConfigurazioneUtente | BitConfigurazioneManutentore)) ==
                              (BitConfigurazioneUtente | BitConfigurazioneManutentore) &&
                          g.StatoProtocollo.CollegamentoSeriale == 0;
  // These request cells make the poller ask the selected device for its data.
  g.Celle.RichiestaDatiDispositivo = 1;
  g.Celle.ContatoreDatiDispositivo = 1;
  v.trasfVisibile = false;
  v.datiVisibile = true;
}

// Progress of a firmware transfer to the devices (8 hexadecimal digits).
void Avanzamento(std::string_view cifre, std::string_view testoFw, bool concentratori) {
  auto& g = G();
  auto& v = P().Vista;
  auto& e = EffettiStati();
  const uint32_t b = Esa(cifre);
  // Concentrators compute progress once a start time was recorded, terminals once a file size is
  // known; otherwise only the byte count is shown.
  const bool calcola = concentratori ? g.Celle.InizioTrasferimento > 0 : v.barraMassimo > 0;
  if (!calcola) {
    v.percTesto = "Trasmessi " + std::to_string(b) + " byte";
    e.TestoAggiornamentoFw(std::string(testoFw));
    return;
  }
  v.barraPosizione = b;
  // Seconds since the start, as both values come from Adesso.
  const double trascorsi = e.Adesso() - g.Celle.InizioTrasferimento;
  if (concentratori) g.Celle.DurataTrasferimento = trascorsi;
  // An empty file or nothing sent yet: no percentage or time to work out.
  const double p = v.barraMassimo > 0 ? static_cast<double>(b) * 100.0 / static_cast<double>(v.barraMassimo) : 0.0;
  std::string testo = "Trasferiti: " + Numero("%6.1f", p) + " % di " + std::to_string(v.barraMassimo) + " byte";
  if (b > 0 && v.barraMassimo > 0) {
    // Remaining time is missing bytes x elapsed / sent: 15000 missing after 30 s for 5000 bytes
    // gives 90 seconds; b > 0 keeps the division defined.
    const int64_t mancanti = v.barraMassimo > b ? v.barraMassimo - static_cast<int64_t>(b) : 0;
    const double rimanenti = static_cast<double>(mancanti) * trascorsi / b;
    testo += " - Tempo rimanente: " + std::to_string(std::llround(rimanenti)) + " secondi";
  }
  v.percTesto = testo;
  e.TestoAggiornamentoFw(std::string(testoFw) + " - " + Numero("%6.1f", p) + " %");
}

// The concentrator and terminal decoders share the transfer messages.
bool MessaggioTrasferimento(std::string_view dati, std::string_view testoFw, bool concentratori) {
  auto& g = G();
  // Older firmware has no transfer messages, so everything is device data.
  if (g.VersioneFirmware < 220) return false;
  // An empty payload resets the bar and shows just the transfer text.
  if (dati.empty()) {
    P().Vista.percTesto = std::string(testoFw);
    P().Vista.barraPosizione = 0;
    EffettiStati().TestoAggiornamentoFw(std::string(testoFw));
    return true;
  }
  // Only an 8-digit payload is progress; any other length is passed on as device data.
  if (dati.size() != 8) return false;
  Avanzamento(dati, testoFw, concentratori);
  return true;
}

// Sends the exception text to the general error effect.
void Riporta(const std::exception& e) { Effetti().Errore(e.what()); }

}  // namespace

// ---------------------------------------------------------------------------

double EffettiPaginaStati::Adesso() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

// The default sends through AggiornaFirmwareConcentratori for both concentrators and terminals.
void EffettiPaginaStati::InviaFirmwareDispositivi() { AggiornaFirmwareConcentratori(); }

// The object is not owned; passing null returns to the do-nothing default.
void ImpostaEffettiPaginaStati(EffettiPaginaStati* effetti) { effetti_correnti = effetti; }

EffettiPaginaStati& EffettiStati() { return effetti_correnti ? *effetti_correnti : nessuno; }

// Areas and clocks depend on the configured counts, capped at 32; timers and registers have 256
// cells.
int ElementiScheda(int scheda) {
  switch (scheda) {
    case scheda::Sensori: return 512;
    case scheda::Uscite: return 256;
    case scheda::Concentratori: return 64;
    case scheda::Aree: return Limita(G().NumAree, 32);
    case scheda::ProgrammiOrari: return 32;
    case scheda::Orologi: return Limita(G().NumOrologi, 32);
    case scheda::Timer:
    case scheda::Registri: return 256;
    case scheda::Terminali: return 8;
    default: return 0;
  }
}

// Rounds up: with 16 columns, 30 areas give (30 + 15) / 16 = 2 rows; an unknown tab has none.
int RigheScheda(int scheda) {
  if (scheda < 0 || scheda >= scheda::Numero) return 0;
  const int c = SchedePaginaStati[static_cast<std::size_t>(scheda)].colonne;
  return (ElementiScheda(scheda) + c - 1) / c;
}

// ---------------------------------------------------------------------------
// Live arrays

void AzzeraStatiPagina(int scheda) {
  auto& s = G().Sorveglianza;
  switch (scheda) {
    case scheda::Sensori:
      s.StatiSensori.fill(0);
      s.MisureSensori.fill(0.0f);
      break;
    case scheda::Uscite: s.StatiUscite.fill(0); break;
    case scheda::Concentratori: s.StatiConcentratori.fill(0); break;
    case scheda::Aree: s.StatiAree.fill(0); break;
    case scheda::ProgrammiOrari: s.StatiProgrammiOrari.fill(0); break;
    case scheda::Orologi: s.StatiOrologi.fill(0); break;
    case scheda::Timer: s.ValoriTimer.fill(0); break;
    case scheda::Registri: s.StatiRegistri.fill(0); break;
    case scheda::Terminali: s.StatiTerminali.fill(0); break;
    default: break;
  }
}

namespace {

// Stores row x mult + s in a live array when n is inside it (and inside
// `limite` elements); 0 when no row of the table matched.
template <std::size_t N>
void Memorizza(std::array<uint8_t, N>& a, int n, int limite, int riga, int mult, int s) {
  // Elements beyond the limit are dropped, e.g. area 20 while NumAree is 16.
  if (n > limite) return;
  // e.g. row 3, mult 2, state 1 stores 7; an output row 2 in mode 1 stores 9.
  if (uint8_t* p = Cella(a, n)) *p = static_cast<uint8_t>(riga ? riga * mult + s : 0);
}

void Timer(int elemento, uint16_t valore) {
  // Maps the record's element number onto a timer cell starting at 1.
  if (uint16_t* p = Cella(G().Sorveglianza.ValoriTimer, elemento - TimerPrimoElemento + 1)) *p = valore;
}

// Event-state records; false at the end record.
bool RecordStato(const uint8_t* r, bool& terminale) {
  auto& g = G();
  auto& s = g.Sorveglianza;
  // The top two bits are the state; 2 is stored as 1.
  int stato = r[0] >> 6;
  if (stato == 2) stato = 1;
  const uint32_t evento = r[0] & 0x3F;
  // The type is the high nibble of byte 1 and the element number the next 12 bits, e.g. bytes 0xA1
  // 0x05 give type 10, element 261.
  const int tipo = r[1] >> 4;
  const int n = ((r[1] & 0x0F) << 8) | r[2];
  switch (tipo) {
    case 0:
      // Type 0 with state 0 ends the records; with another state it clears the registers when
      // their tab is shown, so unreported registers read clear.
      if (stato == 0) return false;
      if (P().Scheda == scheda::Registri) s.StatiRegistri.fill(0);
      break;
    case 2: Memorizza(s.StatiConcentratori, n, 64, CercaRiga(AspettoConcentratori, evento), 2, stato); break;
    case 3:
      // Only terminals 1 to 8 are stored, and they trigger a fresh selection so the device panel
      // follows the new state.
      if (n >= 1 && n <= 8) {
        Memorizza(s.StatiTerminali, n, 8, CercaRiga(AspettoTerminali, evento), 2, stato);
        terminale = true;
      }
      break;
    case 9: Memorizza(s.StatiAree, n, Limita(g.NumAree, 32), CercaRiga(AspettoAree, evento), 2, stato); break;
    case 10: Memorizza(s.StatiSensori, n, 512, CercaRiga(AspettoSensori, evento), 2, stato); break;
    case 11:
      // Registers keep the raw state with no table lookup.
      if (uint8_t* p = Cella(s.StatiRegistri, n)) *p = static_cast<uint8_t>(stato);
      break;
    // Outputs use a multiplier of 4 so state 3 keeps its own mode.
    case 12: Memorizza(s.StatiUscite, n, 256, CercaRiga(AspettoUscite, evento), 4, stato); break;
    case 13: Memorizza(s.StatiProgrammiOrari, n, 32, CercaRiga(AspettoAree, evento), 2, stato); break;
    case 14: Memorizza(s.StatiOrologi, n, Limita(g.NumOrologi, 32), CercaRiga(AspettoAree, evento), 2, stato); break;
    default: break;
  }
  return true;
}

// Measure records; false at the end record.
bool RecordMisura(const uint8_t* r) {
  auto& g = G();
  auto& s = g.Sorveglianza;
  const int tipo = r[1] >> 4;
  const int n = ((r[1] & 0x0F) << 8) | r[2];
  const uint16_t v16 = static_cast<uint16_t>((r[3] << 8) | r[4]);
  switch (tipo) {
    case 0:
      // The end record has type 0 and a zero state field.
      if ((r[0] >> 6) == 0) return false;
      // Clears the timers when their tab is shown so unreported timers read zero.
      if (P().Scheda == scheda::Timer) s.ValoriTimer.fill(0);
      break;
    case 10:
      // From firmware 220 a sensor measure is a big-endian float in bytes 3 to 6, copied bit for
      // bit, and the sensor gets the MISURA row with a clear flag; older firmware sends timer
      // values under this type.
      if (g.VersioneFirmware >= 220) {
        float* m = Cella(s.MisureSensori, n);
        if (!m) break;
        const uint32_t bit = (static_cast<uint32_t>(r[3]) << 24) | (static_cast<uint32_t>(r[4]) << 16) |
                             (static_cast<uint32_t>(r[5]) << 8) | r[6];
        std::memcpy(m, &bit, sizeof *m);
        s.StatiSensori[static_cast<std::size_t>(n)] = RigaMisura * 2;
      } else {
        Timer(n, v16);
      }
      break;
    case 11: Timer(n, v16); break;
    default: break;
  }
  return true;
}

}  // namespace

// The message kind is the low nibble of byte 2; records start at offset 8, three bytes each for
// states and seven for measures, and a trailing partial record is ignored.
void ElaboraStati(std::string_view m) {
  if (m.size() < 3) return;
  const auto* d = reinterpret_cast<const uint8_t*>(m.data());
  const std::size_t lunghezza = m.size();
  const int tipo = d[2] & 0x0F;
  bool terminale = false;
  if (tipo == 2) {
    for (std::size_t i = 8; i + 3 <= lunghezza; i += 3)
      if (!RecordStato(d + i, terminale)) break;
  } else if (tipo == 3) {
    for (std::size_t i = 8; i + 7 <= lunghezza; i += 7)
      if (!RecordMisura(d + i)) break;
  } else {
    return;
  }
  // Reselecting refreshes the terminal panel only while that tab is shown; the redraw happens only
  // while the page is open.
  if (terminale && P().Scheda == scheda::Terminali) RiselezionaCellaStati();
  if (P().Scheda >= 0) EffettiStati().Aggiorna();
}

// ---------------------------------------------------------------------------
// Request cycle

bool MenuComandiScheda(int scheda) {
  const bool abilitata = (G().StatoAbilitazioni & (BitConfigurazioneUtente | BitConfigurazioneManutentore)) ==
                         (BitConfigurazioneUtente | BitConfigurazioneManutentore);
  return abilitata && (scheda == scheda::Sensori || scheda == scheda::Uscite || scheda == scheda::Aree);
}

// Out-of-range tabs are ignored; the request cell holds the tab plus one, leaving 0 for no page,
// and the update button stays disabled until FineRichiestaStati.
void CambiaSchedaStati(int scheda) {
  if (scheda < 0 || scheda >= scheda::Numero) return;
  auto& p = P();
  auto& c = G().Celle;
  p.Scheda = scheda;
  p.RigaMouseStati = p.ColonnaMouseStati = -1;
  p.RigaSelezionataStati = p.ColonnaSelezionataStati = 0;
  c.PaginaStatiRichiesta = scheda + 1;
  c.ContatoreRinfrescoStati = 4;
  auto& v = p.Vista;
  v.ingressiVisibile = v.aggiornaFwVisibile = v.datiVisibile = v.concVisibile = v.trasfVisibile = false;
  v.valoriVisibile = false;
  p.ValoriConcentratore = false;
  AzzeraStatiPagina(scheda);
  // Device tabs select their first cell at once so the device panel is filled.
  if (scheda == scheda::Concentratori || scheda == scheda::Terminali) SelezionaCellaStati(0, 0);
  v.aggiornaAbilitato = false;
  EffettiStati().Aggiorna();
}

// Opens the page on the sensors tab with an empty progress text.
void MostraPaginaStati() {
  P().Vista.percTesto.clear();
  CambiaSchedaStati(scheda::Sensori);
}

// Requests the current tab again from blank cells, while the page is open.
void AggiornaStatiClick() {
  auto& p = P();
  if (p.Scheda < 0) return;
  G().Celle.PaginaStatiRichiesta = p.Scheda + 1;
  p.Vista.aggiornaAbilitato = false;
  AzzeraStatiPagina(p.Scheda);
  EffettiStati().Aggiorna();
}

// The first click with the button enabled requests the tab and sets TagRinfresco to 1; the next
// click sets it back to 0.
void RinfrescoAutomaticoClick(bool spuntato) {
  auto& p = P();
  p.RinfrescoAutomatico = spuntato;
  if (p.TagRinfresco == 0 && p.Vista.aggiornaAbilitato && p.Scheda >= 0) {
    G().Celle.PaginaStatiRichiesta = p.Scheda + 1;
    p.Vista.aggiornaAbilitato = false;
    p.TagRinfresco = 1;
  } else {
    p.TagRinfresco = 0;
  }
  EffettiStati().Aggiorna();
}

// Called when a requested page has arrived, re-enabling the update button.
void FineRichiestaStati() {
  P().Vista.aggiornaAbilitato = true;
  EffettiStati().Aggiorna();
}

void AvanzaLampeggio() {
  auto& p = P();
  // The count runs 0 to 32767; CellaStati tests bit 1, so the selection colour shows for two
  // counts and hides for two, and 32768 keeps that pattern across the wrap.
  p.ContatoreLampeggio = static_cast<uint16_t>((p.ContatoreLampeggio + 1) % 32768);
}

// Stops every request and marks the page closed with Scheda -1, which other handlers test.
void ChiudiPaginaStati() {
  auto& g = G();
  auto& c = g.Celle;
  auto& p = P();
  c.PaginaStatiRichiesta = 0;
  c.ConcentratoreSelezionato = c.TerminaleSelezionato = 0;
  c.ConcentratoreInAggiornamento = c.TerminaleInAggiornamento = 0;
  c.RichiestaDatiDispositivo = 0;
  p.Scheda = -1;
  p.ValoriConcentratore = false;
  p.Vista.valoriVisibile = false;
  // Must be read before DatiDispositivoRicevuti is cleared, since the test depends on it.
  const bool daSalvare = DatiDispositivoDaSalvare();
  p.DatiDispositivoRicevuti = false;
  // Only what the page itself stored and is still unsaved is saved or
  // mentioned: device data a save has taken to the file since are not, and
  // the user's own edits, made before the device data or after them, are
  // theirs to save.
  if (daSalvare && g.DatiModificati != 0)
    SalvaConfigurazioneDopoRapporto(ModificheUtente(), AvvisoDispositiviDaSalvare);
}

// ---------------------------------------------------------------------------
// Cells

AspettoCellaStati CellaStati(int scheda, int riga, int colonna) {
  AspettoCellaStati a;
  const int n = ElementoCella(riga, colonna);
  if (riga < 0 || colonna < 0 || n > ElementiScheda(scheda)) return a;
  a.vuota = false;
  const auto& s = G().Sorveglianza;
  const auto& p = P();
  if (scheda == scheda::Timer) {
    const uint16_t v = s.ValoriTimer[static_cast<std::size_t>(n)];
    a.testo = colore_evento::Nero;
    a.riga1 = Quattro(n);
    // A timer at 0 is lime, 65535 red, any other value yellow with tenths, e.g. 125 shows as 12.5.
    if (v == 0) {
      a.sfondo = colore_evento::Lime;
    } else if (v == 65535) {
      a.sfondo = colore_evento::Rosso;
    } else {
      a.sfondo = colore_evento::Giallo;
      a.riga2 = Numero("%8.1f", v / 10.0);
    }
    return a;
  }
  if (scheda == scheda::Registri) {
    a.sfondo = s.StatiRegistri[static_cast<std::size_t>(n)] ? colore_evento::Rosso : colore_evento::Lime;
    a.testo = colore_evento::Nero;
    a.riga1 = Quattro(n);
    return a;
  }
  const uint8_t* v = StatoElemento(scheda, n);
  if (!v) return a;
  std::string scritta;
  Aspetto(TabellaScheda(scheda), scheda == scheda::Uscite, *v, a.sfondo, a.testo, scritta);
  a.riga1 = Quattro(n) + scritta;
  // A stored 28 from a measure record is row 14, so the measure is shown below the state.
  if (scheda == scheda::Sensori && *v / 2 == RigaMisura)
    a.riga2 = Numero("%8.1f", s.MisureSensori[static_cast<std::size_t>(n)]);
  if (scheda == scheda::Concentratori)
    a.riga2 = "(" + std::to_string(static_cast<uint16_t>(Concentratore(n)->primosensore)) + ")";
  // The selected device cell blinks with the selection colour.
  if ((scheda == scheda::Concentratori || scheda == scheda::Terminali) && riga == p.RigaSelezionataStati &&
      colonna == p.ColonnaSelezionataStati && (p.ContatoreLampeggio & 2) == 0)
    a.sfondo = ColoreSelezione;
  return a;
}

// Lines are separated by "\r"; sensors 1 to 16 belong to the board itself, later ones name their
// concentrator when one covers them.
std::string SuggerimentoStati(int scheda, int riga, int colonna) {
  const int n = ElementoCella(riga, colonna);
  if (riga < 0 || colonna < 0 || n > ElementiScheda(scheda)) return {};
  const auto& cfg = G().Configurazione;
  const auto k = static_cast<std::size_t>(n);
  const std::string num = std::to_string(n);
  switch (scheda) {
    case scheda::Sensori: {
      std::string h = "Sensore " + num + " - " + cfg.Sensori[k].descrizione.str() + "\r";
      if (n <= 8) return h + "(Gestione servizi scheda VIZOZAR)";
      if (n <= 16) return h + "(Sensore della scheda VIZOZAR)";
      if (int c = ConcentratoreDelSensore(n))
        h += "(Concentratore " + std::to_string(c) + " - " + Concentratore(c)->descrizione.str() + " - " +
             DescrizioneIngressoSensore(n, 0) + ")";
      return h;
    }
    case scheda::Uscite:
      return "Uscita " + num + " - Fisica " + std::to_string(static_cast<uint16_t>(cfg.Uscite[k].uscita_fisica)) +
             "\r" + cfg.Uscite[k].descrizione.str();
    case scheda::Concentratori:
      return "Concentratore " + num + " - " + cfg.Concentratori[k].descrizione.str() + "\r" + "Primo sensore: " +
             std::to_string(static_cast<uint16_t>(cfg.Concentratori[k].primosensore));
    case scheda::Aree: return "Area " + num + " - " + cfg.Aree[k].descrizione.str();
    case scheda::ProgrammiOrari: return "Programma " + num;
    case scheda::Orologi: return "Orologio " + num;
    case scheda::Timer: return "Timer " + num;
    case scheda::Registri: return "Registro " + num;
    case scheda::Terminali: return "Terminale " + num;
    default: return {};
  }
}

// Above 4000 the input reads as open; otherwise R = m x 0.915 x 3900 / (4096 - m), e.g. m 2730
// gives about 7131.8, shown as 7132.
std::string TestoResistenza(uint32_t m) {
  if (m > 4000) return "(R: aperto)";
  return "(R: " + std::to_string(std::llround(m * 0.915 * 3900.0 / (4096.0 - m))) + ")";
}

// Inputs of the selected concentrator, 16 per row: row 1 column 2 is input 18, so with first
// sensor 100 it shows sensor 118.
AspettoCellaIngresso CellaIngresso(int riga, int colonna) {
  AspettoCellaIngresso a;
  const auto& c = G().Celle;
  const int k = riga * 16 + colonna;
  if (riga < 0 || colonna < 0 || colonna >= 16 || c.PrimoSensoreConcentratore <= 0 ||
      k >= c.IngressiConcentratoreSelezionato)
    return a;
  const int s = c.PrimoSensoreConcentratore + k;
  const uint8_t* v = Cella(G().Sorveglianza.StatiSensori, s);
  if (!v) return a;
  a.vuota = false;
  std::string scritta;
  Aspetto(AspettoSensori, false, *v, a.sfondo, a.testo, scritta);
  a.righe[0] = Quattro(s) + scritta;
  a.righe[1] = DescrizioneIngressoSensore(s, 0);
  const TConcentratore* conc = Concentratore(c.ConcentratoreSelezionato);
  const int misurati = conc && conc->tipo < IngressiMisuraPerTipo.size() ? IngressiMisuraPerTipo[conc->tipo] : 0;
  // Raw measures exist only for the first inputs of the concentrator's type, at most 8, once
  // ValoriConcentratore is set.
  if (k < misurati && k < 8 && P().ValoriConcentratore) {
    const uint32_t m = P().MisureConcentratore[static_cast<std::size_t>(k)];
    a.righe[2] = "Mis: " + std::to_string(m);
    a.righe[3] = TestoResistenza(m);
  }
  return a;
}

// Same bounds as CellaIngresso, plus no tooltip past sensor 512.
std::string SuggerimentoIngresso(int riga, int colonna) {
  const auto& c = G().Celle;
  const int k = riga * 16 + colonna;
  if (riga < 0 || colonna < 0 || colonna >= 16 || c.PrimoSensoreConcentratore <= 0 ||
      k >= c.IngressiConcentratoreSelezionato)
    return {};
  const int s = c.PrimoSensoreConcentratore + k;
  if (s > 512) return {};
  return "Sensore " + std::to_string(s) + " - " + DescrizioneSensore(s);
}

// ---------------------------------------------------------------------------
// Commands

MenuComandoStati MenuStati(int scheda, int riga, int colonna) {
  MenuComandoStati m;
  auto& p = P();
  p.RigaMouseStati = riga;
  p.ColonnaMouseStati = colonna;
  const int n = ElementoCella(riga, colonna);
  if (!MenuComandiScheda(scheda) || riga < 0 || colonna < 0 || n > ElementiScheda(scheda)) return m;
  const auto& cfg = G().Configurazione;
  const auto& s = G().Sorveglianza;
  const auto k = static_cast<std::size_t>(n);
  bool secondaSpuntata = false;
  switch (scheda) {
    case scheda::Sensori: {
      m.titolo = "Comando Sensore " + std::to_string(n) + " - " + cfg.Sensori[k].descrizione.str();
      m.voci = {"Includi", "Escludi"};
      const int r = s.StatiSensori[k] / 2;
      // Sensors tick the second entry for rows 7 to 9, outputs when the flag is clear, areas when
      // it is set; the default entry is the unticked one.
      secondaSpuntata = r >= 7 && r <= 9;
      break;
    }
    case scheda::Uscite:
      m.titolo = "Comando Uscita " + std::to_string(n) + " - " + cfg.Uscite[k].descrizione.str();
      m.voci = {"Attiva", "Disattiva"};
      secondaSpuntata = (s.StatiUscite[k] & 1) == 0;
      break;
    case scheda::Aree:
      m.titolo = "Comando Area " + std::to_string(n) + " - " + cfg.Aree[k].descrizione.str();
      m.voci = {"Inserisci", "Disinserisci"};
      secondaSpuntata = (s.StatiAree[k] & 1) != 0;
      break;
    default: return m;
  }
  m.mostra = true;
  m.spuntata = {!secondaSpuntata, secondaSpuntata};
  m.predefinita = secondaSpuntata ? 0 : 1;
  return m;
}

// Must follow MenuStati on the same tab; e.g. output 5 with the second entry writes 5 x 2 + 1 = 11
// to its command cell.
void ComandoStati(int scheda, int voce) {
  const auto& p = P();
  const int n = ElementoCella(p.RigaMouseStati, p.ColonnaMouseStati);
  if (p.RigaMouseStati < 0 || p.ColonnaMouseStati < 0 || n > ElementiScheda(scheda)) return;
  const int32_t v = n * 2 + (voce ? 1 : 0);
  auto& c = G().Celle;
  switch (scheda) {
    case scheda::Sensori: c.ComandoSensore = v; break;
    case scheda::Uscite: c.ComandoUscita = v; break;
    case scheda::Aree: c.ComandoArea = v; break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Devices

int ConcentratoreDelSensore(int s) {
  for (int c = 1; c <= 64; ++c) {
    const int primo = Concentratore(c)->primosensore;
    if (primo > 0 && primo <= s && s < primo + NumIngressiConcentratore(c)) return c;
  }
  return 0;
}

// Hides every device panel and stops the data request before deciding what the new cell shows.
void SelezionaCellaStati(int riga, int colonna) {
  auto& g = G();
  auto& c = g.Celle;
  auto& p = P();
  auto& v = p.Vista;
  p.ValoriConcentratore = false;
  v.valoriVisibile = v.aggiornaFwVisibile = v.datiVisibile = v.trasfVisibile = false;
  p.RigaSelezionataStati = riga;
  p.ColonnaSelezionataStati = colonna;
  c.RichiestaDatiDispositivo = 0;
  const int n = ElementoCella(riga, colonna);
  if (p.Scheda == scheda::Concentratori && riga >= 0 && colonna >= 0 && n <= 64) {
    const TConcentratore& k = *Concentratore(n);
    p.RigaMouseIngressi = p.ColonnaMouseIngressi = 0;
    c.PrimoSensoreConcentratore = k.primosensore;
    c.IngressiConcentratoreSelezionato = NumIngressiConcentratore(n);
    c.ConcentratoreSelezionato = 0;
    c.RichiestaBloccoStati1 = c.RichiestaBloccoStati2 = 0;
    // Device data is requested only for types that have it and concentrators not excluded, and the
    // inputs' live states are cleared before new blocks are requested.
    if (c.PrimoSensoreConcentratore != 0) {
      if (k.tipo < DatiDispositivoPerTipo.size() && DatiDispositivoPerTipo[k.tipo] && (k.flags & FlagEscluso) == 0) {
        c.ConcentratoreSelezionato = n;
        MostraDispositivo("Aggiornamento dati concentratore", TestoConcentratore(n));
      }
      auto& s = g.Sorveglianza;
      for (int i = 0; i < c.IngressiConcentratoreSelezionato; ++i) {
        if (uint8_t* st = Cella(s.StatiSensori, c.PrimoSensoreConcentratore + i)) *st = 0;
        if (float* m = Cella(s.MisureSensori, c.PrimoSensoreConcentratore + i)) *m = 0.0f;
      }
      c.RichiestaBloccoStati1 = 0xA000 + c.PrimoSensoreConcentratore;
      // The second block only for a board with more than 16 inputs, as the
      // poller's automatic refresh arms it.
      c.RichiestaBloccoStati2 = c.IngressiConcentratoreSelezionato > 16 ? c.RichiestaBloccoStati1 + 16 : 0;
    }
    // 16 inputs per grid row, e.g. 24 inputs give 2 rows.
    v.ingressiRighe = (c.IngressiConcentratoreSelezionato + 15) / 16;
    v.ingressiVisibile = true;
    const std::string tipo(k.tipo < TipiConcentratore.size() ? TipiConcentratore[k.tipo] : "");
    v.concTesto = "Concentratore " + std::to_string(n) + " - " + k.descrizione.str() + " - " + tipo +
                  " Indirizzo " + std::to_string(n - 1);
    v.concVisibile = true;
  } else if (p.Scheda == scheda::Terminali && riga >= 0 && colonna >= 0 && n <= 8) {
    const uint8_t stato = g.Sorveglianza.StatiTerminali[static_cast<std::size_t>(n)];
    // A terminal with state byte 0 or 9 is left unselected.
    if (stato != 0 && stato != 9) {
      c.TerminaleSelezionato = n;
      MostraDispositivo("Aggiornamento dati terminale", TestoTerminale(n));
    } else {
      c.TerminaleSelezionato = 0;
    }
  }
  EffettiStati().Aggiorna();
}

// Repeats the current selection so its panel reflects fresh data.
void RiselezionaCellaStati() {
  const auto& p = P();
  if (p.Scheda < 0) return;
  SelezionaCellaStati(p.RigaSelezionataStati, p.ColonnaSelezionataStati);
}

namespace {

// The frame shared by the device decoders: the firmware transfer messages
// first, then device data of the expected length for the selected device
// (its record in `dispositivi`), stored by `memorizza`, which gives back the
// device's text. A bad field is reported; what was stored before it stays.
template <typename Elenco, typename F>
void DatiDispositivo(std::string_view m, std::string_view testoFw, bool concentratori, std::size_t attesa,
                     int selezionato, int massimo, Elenco& dispositivi, F memorizza) {
  // The first four characters are the header and are skipped.
  if (m.size() < 4) return;
  const std::string_view d = m.substr(4);
  try {
    if (!MessaggioTrasferimento(d, testoFw, concentratori)) {
      // Data is stored only for a selected device in range and at exactly the expected length.
      if (selezionato < 1 || selezionato > massimo || d.size() != attesa) return;
      // Declared inside the try, so the change check runs even when a field throws.
      const SegnaSeCambiato segna(dispositivi[static_cast<std::size_t>(selezionato)]);
      auto& p = P();
      p.TestoDatiDispositivo = memorizza(d, selezionato);
      if (p.Vista.datiTesto != p.TestoDatiDispositivo) p.Vista.datiTesto = p.TestoDatiDispositivo;
    }
  } catch (const std::exception& e) {
    Riporta(e);
  }
  // The page is redrawn after errors too.
  EffettiStati().Aggiorna();
}

// Hardware revision and the two characters of the software version.
void Revisioni(std::string_view d, char& hw, char (&sw)[2]) {
  // The first three characters are the hardware revision and the two software characters.
  hw = d[0];
  sw[0] = d[1];
  sw[1] = d[2];
}

}  // namespace

void ElaboraDatiConcentratore(std::string_view m) {
  auto& g = G();
  // Firmware before 101 sends 67 characters; later ones add five error counters for 87.
  const std::size_t attesa = g.VersioneFirmware < 101 ? 67 : 87;
  DatiDispositivo(m, TestoFwConcentratori, true, attesa, g.Celle.ConcentratoreSelezionato, 64,
                  g.Configurazione.Concentratori, [attesa](std::string_view d, int n) {
                    auto& p = P();
                    TConcentratore& k = G().Configurazione.Concentratori[static_cast<std::size_t>(n)];
                    Revisioni(d, k.revisione_HW, k.versione_SW);
                    k.testo_dispositivo = d.substr(3, 8);
                    k.data_compilazione = d.substr(11, 20);
                    // Voltage is in hundredths, e.g. "04B0" is 1200, shown as 12.00.
                    k.tensione = Esa(d.substr(31, 4)) / 100.0;
                    // Eight raw input measures of four digits each fill characters 35 to 66.
                    for (std::size_t i = 0; i < 8; ++i) p.MisureConcentratore[i] = Esa(d.substr(35 + 4 * i, 4));
                    std::string testo = TestoConcentratore(n);
                    if (attesa != 87) return testo;
                    const auto e = static_cast<std::size_t>(n);
                    p.ErroriUart[e] = static_cast<uint16_t>(Esa(d.substr(67, 4)));
                    p.ErroriFirma[e] = static_cast<uint16_t>(Esa(d.substr(71, 4)));
                    p.ErroriCrc[e] = static_cast<uint16_t>(Esa(d.substr(75, 4)));
                    p.ErroriLunghezza[e] = static_cast<uint16_t>(Esa(d.substr(79, 4)));
                    p.ErroriTimeOut[e] = static_cast<uint16_t>(Esa(d.substr(83, 4)));
                    return testo + "\r\nErr. uart: " + std::to_string(p.ErroriUart[e]) +
                           " - Err. firma: " + std::to_string(p.ErroriFirma[e]) +
                           " - Err. crc: " + std::to_string(p.ErroriCrc[e]) +
                           " - Err. lunghezza: " + std::to_string(p.ErroriLunghezza[e]) +
                           " - Err. time out: " + std::to_string(p.ErroriTimeOut[e]);
                  });
}

void ElaboraDatiTerminale(std::string_view m) {
  // Terminal data is 27 characters: revisions, a 20-character date at 3 and the voltage at 23.
  DatiDispositivo(m, TestoFwTerminali, false, 27, G().Celle.TerminaleSelezionato, 8, G().Configurazione.Terminali,
                  [](std::string_view d, int n) {
                    TTerminale& k = G().Configurazione.Terminali[static_cast<std::size_t>(n)];
                    Revisioni(d, k.revisione_HW, k.versione_SW);
                    k.data_compilazione = d.substr(3, 20);
                    k.tensione = Esa(d.substr(23, 4)) / 100.0;
                    return TestoTerminale(n);
                  });
}

void ElaboraDataCompilazione(std::string_view m) {
  // Only a 20-character date after the header is accepted.
  if (m.size() != 4 + 20) return;
  auto& g = G();
  // Read before storing, so the save knows whether user edits were already pending.
  const bool modificheDiPrima = ModificheUtente();
  const std::string data(m.substr(4));
  g.Configurazione.data_compilazione = data;
  EffettiStati().TestoCompilazione("Compilata: " + data);
  SalvaConfigurazioneDopoRapporto(modificheDiPrima, AvvisoCompilazioneDaSalvare);
}

void AggiornamentoFirmwareDispositivi() {
  auto& g = G();
  auto& c = g.Celle;
  auto& p = P();
  auto& e = EffettiStati();
  const bool concentratori = p.Scheda == scheda::Concentratori;
  if (!concentratori && p.Scheda != scheda::Terminali) return;
  std::string tipo;
  if (concentratori) {
    const TConcentratore* k = Concentratore(c.ConcentratoreSelezionato);
    if (!k) return;
    tipo = std::string(k->tipo < TipiConcentratore.size() ? TipiConcentratore[k->tipo] : "");
  } else if (c.TerminaleSelezionato < 1 || c.TerminaleSelezionato > 8) {
    return;
  }
  // Nothing starts while another transfer is running.
  if (RifiutaSeTrasferimentoInCorso()) return;
  const std::string domanda = concentratori ? "Confermi aggiornamento dei concentratori tipo " + tipo + "?"
                                            : "Confermi aggiornamento dei terminali operatore?";
  if (Prompt().Domanda(domanda, false) != Risposta::Si) return;
  // Cleared before the dialog so a cancelled choice leaves no file set.
  c.FileFirmware.clear();
  // Firmware 310 or later takes .xrec files, earlier ones .srec.
  const std::string maschera = g.VersioneFirmware >= 310 ? "*.xrec" : "*.srec";
  const std::string scelto =
      Prompt().ApriFile("Ricerca file FW da trasferire", g.CartellaFirmware, "File da trasferire (" + maschera + ")");
  if (scelto.empty()) return;
  if (concentratori) {
    p.Vista.percTesto.clear();
    e.TestoAggiornamentoFw("");
  }
  c.FileFirmware = scelto;
  const std::string cartella = fs::path(scelto).parent_path().string();
  // Remembered with a trailing slash, e.g. "/fw/a.srec" keeps "/fw/".
  g.CartellaFirmware = cartella.empty() || cartella.back() == '/' ? cartella : cartella + "/";
  const std::string conferma = "Confermi l'invio di <" + scelto + ">" + "\r\n" +
                               (concentratori ? " ai concentratori tipo " + tipo + "?" : " ai terminali operatore?");
  if (Prompt().Domanda(conferma, false) != Risposta::Si) {
    e.Aggiorna();
    return;
  }
  c.NomeFirmwareCentrale = concentratori ? tipo + "_FW.txt" : "ZUZAVO_FW.txt";
  // From firmware 220 the size and selected device are recorded so the progress bar and remaining
  // time can be worked out.
  if (g.VersioneFirmware >= 220) {
    std::error_code errore;
    const auto dimensione = fs::file_size(scelto, errore);
    if (errore) {
      Effetti().Errore("Impossibile leggere il file " + scelto + ": " + errore.message());
      return;
    }
    // Sizes above INT32_MAX are capped to fit the 32-bit cells.
    const auto d = static_cast<int32_t>(dimensione > INT32_MAX ? INT32_MAX : dimensione);
    if (concentratori) {
      c.DimensioneFwConcentratori = d;
      // Only one of the two sizes is nonzero, telling which kind of device is updated.
      c.DimensioneFwTerminali = 0;
      c.ConcentratoreInAggiornamento = c.ConcentratoreSelezionato;
    } else {
      c.DimensioneFwTerminali = d;
      c.DimensioneFwConcentratori = 0;
      c.TerminaleInAggiornamento = c.TerminaleSelezionato;
    }
    p.Vista.aggiornaFwVisibile = false;
    p.Vista.valoriVisibile = false;
    p.ValoriConcentratore = false;
    p.Vista.barraMassimo = d;
    p.Vista.barraPosizione = 0;
    p.Vista.trasfTesto = concentratori ? "Trasferimento FW ai concentratori" : "Trasferimento FW ai terminali";
    // Start time read by Avanzamento for elapsed and remaining time.
    c.InizioTrasferimento = e.Adesso();
  }
  e.Aggiorna();
  e.InviaFirmwareDispositivi();
}
