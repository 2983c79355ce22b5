#pragma once
// The decoding of the panel's event records (event lists, application
// message type 1) and setting echoes (type 3): each record becomes one row
// of the alarm list and one line of the alarm log, updates the live state
// arrays, and the system events carry the panel's firmware version and its
// enable flags. Plain C++ over G() (the record, the supervision state, the
// protocol cells); the windows are reached through EffettiEventi.
//
// Texts given to the effects as rows are Windows-1252; message lines are
// UTF-8 (as ScriviMessaggio takes them).

#include <cstdint>
#include <string>
#include <string_view>

#include "supervision/core/aspetto_eventi.h"
#include "supervision/core/registro_allarmi.h"

// What the decoding asks of the windows. Every method does nothing by default.
class EffettiEventi {
 public:
  virtual ~EffettiEventi() = default;

  // A row for the top of the alarm list.
  virtual void AggiungiRigaAllarme(const RigaAllarme& /*riga*/) {}
  // A line of the main window's message list (UTF-8); its message panel shown.
  virtual void ScriviMessaggio(const std::string& /*testo*/, uint32_t /*colore*/) {}
  virtual void MostraMessaggi() {}
  // An error for the program-wide handler (message panel and a red line).
  virtual void Errore(const std::string& /*testo*/) {}

  // The version text of the status bar (SB2_P0).
  virtual void TestoVersione(const std::string& /*testo*/) {}
  // L_abil_cfg and L_abil_mnt take these texts and are shown.
  virtual void MostraAbilitazioni(const std::string& /*configurazione*/, const std::string& /*manutenzione*/) {}
  // L_flash_azz ("Memoria flash seriale non azzerata!") shown or hidden.
  virtual void FlashNonAzzerata(bool /*visibile*/) {}
  // L_agg_fw_conc: whether it is shown; show or hide it.
  virtual bool AggiornamentoConcentratoriVisibile() const { return false; }
  virtual void AggiornamentoConcentratori(bool /*visibile*/) {}

  // The command enabling of the menus and editors.
  virtual void AggiornaComandi() {}
  // Limits and controls that follow VersioneFirmware.
  virtual void AdattaVersioneFirmware() {}
  // The open configuration saved to NomeFileConfigurazione without asking;
  // false when it could not be written.
  virtual bool SalvaConfigurazione();

  // The states page: repainted when shown; its selected concentrator or
  // terminal cell selected again (its device data asked afresh).
  virtual void StatiAggiornati() {}
  virtual void RiselezionaCellaStati() {}
};

// Where the decoders' effects go (null: nowhere; the state is still updated).
void ImpostaEffettiEventi(EffettiEventi* effetti);
EffettiEventi& Effetti();

// Record lengths by class.
inline constexpr std::size_t LunghezzaEventoCentrale = 11;
inline constexpr std::size_t LunghezzaEventoAccessi = 15;
inline constexpr std::size_t LunghezzaEsitoComando = 8;

// Decodes the first record of an event list (the records, without the two
// header bytes of the message) and returns the list without it. An unknown
// class or a record shorter than its class ends the list: the result is empty.
std::string DecodificaEvento(std::string_view lista);
// One record of class 1, 2 or 4; they return what follows it.
std::string DecodificaEventoCentrale(std::string_view record);
std::string DecodificaEventoAccessi(std::string_view record);
std::string DecodificaEsitoComando(std::string_view record);
// A setting echo (the whole type-3 message: byte 2 the type, bytes 4-7 the time).
void DecodificaImpostazione(std::string_view messaggio);

// Fixed looks of rows that belong to no element: "---" on aqua (-1) and on silver (-2).
inline constexpr int AspettoFissoCentrale = -1;
inline constexpr int AspettoFissoNonGestito = -2;

// Adds one row to the alarm list and one line to the alarm log of the open
// plant. `elemento` -1 and -2 choose the fixed looks; `riga` is used by its
// absolute value; transition 0 takes the row's clear look, any other its set
// look. A log that cannot be written is reported through Effetti().Errore;
// the row stays.
void AggiungiEvento(int elemento, const std::string& testoElemento, const std::string& descrizione, int riga,
                    int transizione, TabellaAspetto tabella, uint32_t tempo);

// DatiModificati when nothing but what the panel reported is unsaved (every
// edit of the user writes 1 over it, every save clears it).
inline constexpr uint8_t SoloRapportiPannello = 2;
// Unsaved changes of the user (not just the panel's reports).
bool ModificheUtente();

// After a panel report has been stored into the open configuration. Nothing
// the panel reports may wait on the user, so no question is ever asked here:
// - no unsaved changes of the user before the report (`modificheDiPrima`
//   false): saved without asking; a failed save is said in red and leaves
//   the changes marked;
// - unsaved changes of the user: nothing is written behind their back; the
//   record keeps the report, stays marked unsaved, and the message list gets
//   `avviso` in blue (what is in the configuration and must be saved).
// Nothing without an open file. Received-difference marks are never touched.
void SalvaConfigurazioneDopoRapporto(bool modificheDiPrima, std::string_view avviso);

// The blue lines of a report kept in memory, unsaved.
inline constexpr std::string_view AvvisoVersioneDaSalvare =
    "La versione firmware della centrale è nella configurazione: salvare per conservarla";
inline constexpr std::string_view AvvisoCompilazioneDaSalvare =
    "La data di compilazione della centrale è nella configurazione: salvare per conservarla";
inline constexpr std::string_view AvvisoDispositiviDaSalvare =
    "I dati dei dispositivi sono nella configurazione: salvare per conservarli";

// The texts of the enable labels for a flags byte.
std::string TestoAbilitazioneConfigurazione(uint8_t flag);
std::string TestoManutenzione(uint8_t flag);
