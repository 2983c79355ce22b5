/*
 * Routes the panel's application messages to the program's handlers. Downloads, event decoding and
 * states-page processing go to the global functions of the same names, while black box list lines
 * go to the window set by ImpostaFinestraBlackBox. The poller's questions about the states page
 * are answered from G().PaginaStati. The only state the class keeps is that window pointer.
 */
#include "supervision/core/destinatari_pannello.h"

#include "protocollo/configurazione_veloce.h"
#include "protocollo/trasferimenti.h"
#include "model/globali.h"
#include "supervision/core/decodifica_eventi.h"
#include "supervision/core/pagina_stati.h"

// The :: qualifier picks the global function; without it the name would find this member, which
// would call itself without end.
void DestinatariPannello::RiceviConfigurazioneVeloce() { ::RiceviConfigurazioneVeloce(); }

void DestinatariPannello::RiceviBlackBoxVeloce() { ::RiceviBlackBoxVeloce(); }

void DestinatariPannello::AggiungiEventoBlackBox(const std::string& riga) {
  // Until a window is set, or after it is set back to null, the line is dropped.
  if (blackBox_) blackBox_->AggiungiEventoBlackBox(riga);
}

void DestinatariPannello::InizioListaBlackBox() {
  if (blackBox_) blackBox_->InizioListaBlackBox();
}

void DestinatariPannello::FineListaBlackBox() {
  if (blackBox_) blackBox_->FineListaBlackBox();
}

std::string DestinatariPannello::DecodificaEvento(const std::string& lista) { return ::DecodificaEvento(lista); }

void DestinatariPannello::DecodificaImpostazione(std::string_view messaggio) { ::DecodificaImpostazione(messaggio); }

void DestinatariPannello::ElaboraStati(std::string_view messaggio) { ::ElaboraStati(messaggio); }

void DestinatariPannello::ElaboraDatiConcentratore(std::string_view messaggio) {
  ::ElaboraDatiConcentratore(messaggio);
}

void DestinatariPannello::ElaboraDataCompilazione(std::string_view messaggio) { ::ElaboraDataCompilazione(messaggio); }

void DestinatariPannello::ElaboraDatiTerminale(std::string_view messaggio) { ::ElaboraDatiTerminale(messaggio); }

int DestinatariPannello::SchedaStati() const { return G().PaginaStati.Scheda; }

bool DestinatariPannello::ValoriConcentratoreAttivi() const { return G().PaginaStati.ValoriConcentratore; }

bool DestinatariPannello::RinfrescoAutomaticoStati() const { return G().PaginaStati.RinfrescoAutomatico; }

void DestinatariPannello::FineRichiestaStati() { ::FineRichiestaStati(); }
