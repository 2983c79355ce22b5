#include "main/protocollo/destinatari_pannello.h"

#include "main/protocollo/configurazione_veloce.h"
#include "main/protocollo/trasferimenti.h"
#include "supervision/core/decodifica_eventi.h"

void DestinatariPannello::RiceviConfigurazioneVeloce() { ::RiceviConfigurazioneVeloce(); }

void DestinatariPannello::RiceviBlackBoxVeloce() { ::RiceviBlackBoxVeloce(); }

std::string DestinatariPannello::DecodificaEvento(const std::string& lista) { return ::DecodificaEvento(lista); }

void DestinatariPannello::DecodificaImpostazione(std::string_view messaggio) { ::DecodificaImpostazione(messaggio); }
