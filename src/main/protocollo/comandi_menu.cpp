/*
 * Menu handlers for panel commands. Most of them only queue a pending command or send a request.
 * Reset asks for confirmation first, and the date update asks for the text, proposes a value and
 * reports a date that is rejected.
 */
#include "main/protocollo/comandi_menu.h"

#include <cstdio>

#include "main/protocollo/comandi_centrale.h"
#include "model/prompt.h"

void ResetCentrale1Click() {
  if (Prompt().Domanda("Confermi il reset della centrale?", false) != Risposta::Si) return;
  ImpostaComandoResetCentrale();
}

// A cancelled input sends nothing. Only DataErrata shows a message; any other outcome is silent.
void Aggiornamentodata1Click(const std::string& proposta) {
  std::string valore = proposta;
  if (!Prompt().Input("Impostazione data e ora per CA", "Data e Ora (gg/mm/aaaa oo:mm:ss)", valore)) return;
  if (ImpostaComandoAggiornamentoData(valore) == EsitoAggiornamentoData::DataErrata)
    Prompt().Messaggio("La data impostata è errata!");
}

void LetturaVersioneeRevisione1Click() { RichiediVersione(); }
void Resetimpianto1Click() { ImpostaComandoPendente(comando::ResetImpianto); }
void Resetrivelatoridifumo1Click() { ImpostaComandoPendente(comando::ResetRivelatoriFumo); }
void estlineadibackup1Click() { ImpostaComandoPendente(comando::TestLineaBackup); }
void RichiestadatiGSM1Click() { RichiediDatiGSM(); }
void Resetsirene1Click() { ImpostaComandoPendente(comando::ResetSirene); }
void Setsirene1Click() { ImpostaComandoPendente(comando::SetSirene); }

// Zero-pads each field into gg/mm/aaaa oo:mm:ss; e.g. 1, 2, 3, 4, 5, 6 gives "01/02/0003
// 04:05:06".
std::string TestoDataOraProposta(int giorno, int mese, int anno, int ora, int minuti, int secondi) {
  char testo[64];
  std::snprintf(testo, sizeof testo, "%02d/%02d/%04d %02d:%02d:%02d", giorno, mese, anno, ora, minuti, secondi);
  return testo;
}
