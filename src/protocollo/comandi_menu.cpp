/*
 * Handlers of the Comandi menu. Each one either takes the single pending-command slot through
 * comandi_centrale or raises a request flag. When the slot is busy, the handler passes the item's
 * caption followed by TestoComandoScartato to the callback installed with ImpostaAvvisoComandi.
 * Confirmation and input boxes go through Prompt() before any state is set.
 */
#include "protocollo/comandi_menu.h"

#include <cstdio>
#include <utility>

#include "protocollo/comandi_centrale.h"
#include "model/prompt.h"

namespace {

AvvisoComandi& Avviso() {
  // This is a function-local static, so it exists on first use. Until a callback is installed, the
  // texts of dropped commands are discarded.
  static AvvisoComandi a;
  return a;
}

// A command that finds another one pending is not sent: the user is told.
void Scartato(const char* voce) {
  if (Avviso()) Avviso()(std::string(voce) + std::string(TestoComandoScartato));
}

void Comando(uint8_t codice, const char* voce) {
  if (!ImpostaComandoPendente(codice)) Scartato(voce);
}

}  // namespace

// std::exchange installs the new callback and hands back the old one, so a caller can restore it
// later.
AvvisoComandi ImpostaAvvisoComandi(AvvisoComandi avviso) { return std::exchange(Avviso(), std::move(avviso)); }

void ResetCentrale1Click() {
  // Any answer other than an explicit Yes cancels without touching the slot, and the default
  // offered is false.
  if (Prompt().Domanda("Confermi il reset della centrale?", false) != Risposta::Si) return;
  if (!ImpostaComandoResetCentrale()) Scartato("Reset Centrale");
}

void Aggiornamentodata1Click(const std::string& proposta) {
  std::string valore = proposta;
  // valore starts as the proposal and receives the user's edit. A cancelled box returns before any
  // command state changes.
  if (!Prompt().Input("Impostazione data e ora per CA", "Data e Ora (gg/mm/aaaa oo:mm:ss)", valore)) return;
  switch (ImpostaComandoAggiornamentoData(valore)) {
    case EsitoAggiornamentoData::DataErrata:
      Prompt().Messaggio("La data impostata è errata!");
      break;
    case EsitoAggiornamentoData::Ignorato:
      Scartato("Aggiornamento data");
      break;
    case EsitoAggiornamentoData::Impostato:
      break;
  }
}

void LetturaVersioneeRevisione1Click() { RichiediVersione(); }
void Resetimpianto1Click() { Comando(comando::ResetImpianto, "Reset impianto"); }
void Resetrivelatoridifumo1Click() { Comando(comando::ResetRivelatoriFumo, "Reset rivelatori di fumo"); }
void estlineadibackup1Click() { Comando(comando::TestLineaBackup, "Test linea di backup"); }
void RichiestadatiGSM1Click() { RichiediDatiGSM(); }
void Resetsirene1Click() { Comando(comando::ResetSirene, "Reset sirene"); }
void Setsirene1Click() { Comando(comando::SetSirene, "Set sirene"); }

std::string TestoDataOraProposta(int giorno, int mese, int anno, int ora, int minuti, int secondi) {
  char testo[64];
  // Each field is zero-padded to its width, so day 3 prints as 03. snprintf truncates the text
  // rather than writing past the 64-byte buffer.
  std::snprintf(testo, sizeof testo, "%02d/%02d/%04d %02d:%02d:%02d", giorno, mese, anno, ora, minuti, secondi);
  return testo;
}
