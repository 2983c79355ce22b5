#pragma once
// The configuration element message: one element of one table as a short text
// "CCNNNNf1|f2|...|" (CC two decimal digits: 31..50 request code of table
// 1..20, 51..70 send code; NNNN the element number in four upper-case
// hexadecimal digits, bit 15 the panel's last-element mark; then the fields).
//
// CodificaElementoCfg builds the next message of the send armed in
// G().StatoProtocollo and advances it; DecodificaElementoCfg stores a received
// (or imported) message into G().Configurazione and marks the elements that
// changed in G().FlagDifferenze. Everything the codec shows or triggers in the
// windows goes through VistaCodec.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/tipi_record.h"

// What the codec shows or triggers in the windows. Every method does nothing
// by default; the windows override what they show and tests record the calls.
class VistaCodec {
 public:
  virtual ~VistaCodec() = default;
  // The progress groups of the editor, the PLC editor and the main window.
  virtual void MostraProgresso() {}
  virtual void NascondiProgresso() {}
  // Enabled state of the command menus and transfer buttons.
  virtual void AggiornaComandi() {}
  // Disables the transfer buttons of both editors.
  virtual void DisabilitaTrasferimenti() {}
  // The kind of operation shown above the progress bars (L_TipoOperazione of
  // the editor, the PLC editor and the main window). UTF-8.
  virtual void TitoloOperazione(const std::string& /*titolo*/) {}
  // The progress text of the same three windows (L_ProgressoOperazione).
  virtual void TestoProgresso(const std::string& /*testo*/) {}
  // Position of the progress bars of the editor and of the PLC editor.
  virtual void PosizioneProgresso(int32_t /*posizione*/) {}
  // Maximum of the editor's progress bar (set when a table starts arriving
  // in a whole-configuration reception).
  virtual void MassimoProgresso(int32_t /*massimo*/) {}
  // Stop and start again the 15 s end-of-reception timer (TimerChiusuraCfg).
  virtual void RiavviaTimerChiusuraCfg() {}
  // A difference mark was set: repaint the overview grid (Grid_dati).
  virtual void RidisegnaGriglia() {}
  // Element n of table t has just been stored from a message: refresh what
  // shows it, only while the editor is visible: the overview-grid row when the
  // grid shows table t; the table's page when it shows element n (for sensors,
  // passwords, telephones, test groups, gates and users only when the grid
  // shows the table too; vacations always; the single-record tables 6, 9 and
  // 20 when the grid shows them, table 9 as the system or the date and time
  // page, whichever is current). Table 13 reports every instruction of a
  // packed message on its own: the PLC editor, while visible and showing the
  // program, redraws its row and, for the selected instruction, its operation
  // and operand controls under InAggiornamento.
  virtual void ElementoRicevuto(int32_t /*tabella*/, int32_t /*n*/) {}
  // A line for the message list, shown in red. UTF-8.
  virtual void MessaggioErrore(const std::string& /*testo*/) {}
};

// Installs the view (nullptr: back to the one that does nothing). The codec
// does not own it.
void ImpostaVistaCodec(VistaCodec* vista);
VistaCodec& VistaDelCodec();

// Table number (1..20, 0 for a code that names no table) of the message
// being decoded; the store operations mark their differences in its row.
extern int32_t TabellaRicevuta;

// Builds into messaggio the next element message of the send under way
// (ModoTrasferimento 51..70) and advances CodiceTrasferimento,
// ElementoTrasferimento, ElementiDaInviare, UltimoElemento and ModoTrasferimento;
// after the last element (of the last table when InvioCompleto is set) both
// codes become 127 and the progress is hidden. Returns false, leaving messaggio
// unchanged, when no send is under way; also when the armed element lies
// outside its table, in which case the send is closed (127) and reported.
bool CodificaElementoCfg(std::string& messaggio);

// The reception mode of a table import: the decoder accepts the import's own
// lines (decimal form) while it is set, and no element of the panel.
inline constexpr uint8_t ModoImportazione = 29;

enum class EsitoDecodifica {
  Memorizzato,     // accepted, fields stored (code 31..50)
  NessunaTabella,  // accepted, but the code names no table to store into
  NonRichiesto,    // nothing requested: shown as an unrequested element, nothing stored
  FuoriTabella,    // element number 0 or above the table's capacity: reported, nothing stored
  Illeggibile,     // code or element number unreadable: nothing stored, nothing shown
};

struct EsitoElemento {
  EsitoDecodifica esito = EsitoDecodifica::Illeggibile;
  int32_t codice = -1;    // the message code, -1 when unreadable
  int32_t elemento = 0;   // the element number without bit 15
  bool ultimo = false;    // bit 15 of the element number: the panel's last element
  int32_t memorizzati = 0;  // elements stored (a PLC message packs several instructions)
  std::string errore;     // what went wrong, for FuoriTabella and Illeggibile (UTF-8)
  bool ok() const { return esito != EsitoDecodifica::FuoriTabella && esito != EsitoDecodifica::Illeggibile; }
};

// Decodes one element message into G().Configurazione. prefisso "$" reads the
// hexadecimal link form (panel and whole-configuration files), "" the
// decimal form of the table import. Accepted only while ModoTrasferimento is
// 30 or a request code 31..50, or, for the decimal form only, ModoImportazione;
// the message's own code chooses the table.
EsitoElemento DecodificaElementoCfg(const std::string& messaggio, const std::string& prefisso);

// Store operations of the decoder: when the value differs from the stored one
// they mark element n (and the table) of TabellaRicevuta in FlagDifferenze,
// store it and ask for the grid to be repainted; an equal value changes nothing.
// Byte: the value compared as 16 bits, its low 8 bits stored.
void AggiornaByteCfg(int32_t n, uint8_t& campo, int32_t valore);
void AggiornaByteCfg(int32_t n, int8_t& campo, int32_t valore);
// Word: compared as 32 bits, the low 16 bits stored.
void AggiornaWordCfg(int32_t n, U16& campo, int32_t valore);
void AggiornaDWordCfg(int32_t n, U32& campo, uint32_t valore);

namespace codec_dettaglio {
void SegnaDifferenza(int32_t n);
// Removes leading and trailing characters up to the blank (control characters included).
std::string Trim(const std::string& s);
std::string_view Trim(std::string_view s);
}  // namespace codec_dettaglio

// Text, compared exactly (case included) with what would be stored, i.e. the
// text cut to the field's capacity.
template <std::size_t N>
void AggiornaStringaCfg(int32_t n, Testo<N>& campo, std::string_view testo) {
  const std::string_view nuovo = testo.substr(0, N);
  if (campo.vista() != nuovo) {
    codec_dettaglio::SegnaDifferenza(n);
    campo = nuovo;
  }
}

// Text without leading and trailing blanks: compared and stored without them.
template <std::size_t N>
void AggiornaStringaTrimCfg(int32_t n, Testo<N>& campo, std::string_view testo) {
  using codec_dettaglio::Trim;
  const std::string_view nuovo = Trim(Trim(testo).substr(0, N));
  if (Trim(campo.vista()) != nuovo) {
    codec_dettaglio::SegnaDifferenza(n);
    campo = nuovo;
  }
}
