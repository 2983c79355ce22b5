#pragma once
// A panel peer on the in-memory link of the test bench, for the editor tests
// that send and request elements: the record set up for an encrypted session,
// and the session opened before the test clicks anything.

#include <utility>

#include "../protocollo/aiuti.h"
#include "../protocollo/destinatari_registrati.h"
#include "protocollo/applicazione_centrale.h"
#include "model/globali.h"
#include "peer/banco_prova.h"
#include "peer/centrale_applicativa.h"

struct PannelloInLinea {
  explicit PannelloInLinea(ParametriApplicazione pa)
      : centrale(ParametriCentrale{}, std::move(pa)), banco(centrale, nullptr, &casuale), app(banco, banco, &dest) {
    banco.Motore().ImpostaApplicazione(&app);
  }

  // The link parameters the peer expects, written into the open record.
  static void ImpostaRecord() {
    auto& cfg = G().Configurazione;
    cfg.indirizzo_fisico = 1;
    cfg.indirizzo_logico = 1;
    cfg.livello_protezione = 2;
    cfg.chiave_crypto = "0123456789ABCDEF";
  }

  // Connects and waits until the panel is identified and the opening
  // exchanges are over, so the next frame is the test's own.
  bool Connetti() {
    auto& sp = G().StatoProtocollo;
    banco.ConnettiTcp();
    return banco.AvanzaFinche(
        [&] {
          return sp.StatoIdentificazione == 2 && centrale.Comandi.size() >= 2 && sp.ComandoPendente == 0 &&
                 sp.RispostaDovuta == 0 && G().Celle.RichiestaDatiGSM == 0;
        },
        20000);
  }

  prova::SorgenteContatore casuale;
  prova::DestinatariRegistrati dest;
  CentraleApplicativa centrale;
  BancoProva banco;
  ApplicazioneCentrale app;
};
