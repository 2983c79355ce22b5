/*
 * Routes panel-protocol callbacks. The fast configuration and black-box receives, and event and
 * setting decoding, go straight to the free functions of the same name. Black-box list events go
 * to blackBox_ and are dropped while it is null.
 */
#include "main/protocollo/destinatari_pannello.h"

#include "main/protocollo/configurazione_veloce.h"
#include "main/protocollo/trasferimenti.h"
#include "supervision/core/decodifica_eventi.h"

void DestinatariPannello::RiceviConfigurazioneVeloce() { ::RiceviConfigurazioneVeloce(); }

void DestinatariPannello::RiceviBlackBoxVeloce() { ::RiceviBlackBoxVeloce(); }

void DestinatariPannello::AggiungiEventoBlackBox(const std::string& riga) {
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
