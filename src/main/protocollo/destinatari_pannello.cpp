#include "main/protocollo/destinatari_pannello.h"

#include "main/protocollo/configurazione_veloce.h"
#include "main/protocollo/trasferimenti.h"

void DestinatariPannello::RiceviConfigurazioneVeloce() { ::RiceviConfigurazioneVeloce(); }

void DestinatariPannello::RiceviBlackBoxVeloce() { ::RiceviBlackBoxVeloce(); }
