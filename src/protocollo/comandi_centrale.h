#pragma once
// Panel commands: the codes that menus, the black box window and the alarm
// list leave in StatoProtocollo.ComandoPendente, and the application message
// each one puts in the frames while it is pending. Nothing here sends: the
// poller (ApplicazioneCentrale) carries the pending command in every data
// message it builds until the panel answers one of them.

#include <cstdint>
#include <string>

// Command codes.
namespace comando {
inline constexpr uint8_t ResetCentrale = 1;        // "Reset Centrale": restart the panel
inline constexpr uint8_t AggiornamentoData = 2;    // "Aggiornamento data": set the panel clock
inline constexpr uint8_t BlackBox = 3;             // black box window: the last N events
inline constexpr uint8_t ResetRivelatoriFumo = 4;  // "Reset rivelatori di fumo"
inline constexpr uint8_t TestLineaBackup = 5;      // "Test linea di backup"
inline constexpr uint8_t ResetImpianto = 6;        // "Reset impianto", alarm list "Ripristino impianto"
inline constexpr uint8_t Versione = 7;             // "Lettura Versione e Revisione"
inline constexpr uint8_t DatiGSM = 12;             // "Richiesta dati GSM"
inline constexpr uint8_t ResetSirene = 16;         // "Reset sirene"
inline constexpr uint8_t SetSirene = 17;           // "Set sirene"
}  // namespace comando

// The application message of command `codice`, built from the shared state
// (DataOraComando for 2, NumeroEventiBlackBox for 3); empty for a code that
// names no command.
std::string MessaggioComando(uint8_t codice);

// ---- What the menus call ----
// Each returns false, changing nothing, when another command is pending (only
// one can be): the menu item is then ignored.

// Any command without data (1, 4..7, 12, 16, 17).
bool ImpostaComandoPendente(uint8_t codice);
// "Reset Centrale", after the user confirmed: code 1 and the reconnection armed
// (RiconnessioneAbilitata := 1).
bool ImpostaComandoResetCentrale();
// Black box request of the last `eventi` events: code 3 and NumeroEventiBlackBox.
bool ImpostaComandoBlackBox(uint32_t eventi);

enum class EsitoAggiornamentoData {
  Impostato,   // code 2 pending with DataOraComando
  Ignorato,    // another command is pending
  DataErrata,  // the text is no valid date: show "La data impostata è errata!"
};
// "Aggiornamento data": testo as typed in the input box ("gg/mm/aaaa oo:mm:ss").
EsitoAggiornamentoData ImpostaComandoAggiornamentoData(const std::string& testo);

// "Lettura Versione e Revisione" and "Richiesta dati GSM": requests that the
// poller turns into commands 7 and 12 as soon as no command is pending, so they
// are never lost behind another command.
void RichiediVersione();
void RichiediDatiGSM();
