/*
 * Wires one DestinatariPannello between the panel link and the black box window: the constructor
 * points its black box receiver at the window's RicevitoreLista and registers it with the link,
 * and the destructor unregisters it while the link still exists.
 */
#include "supervision/destinatari_collegamento.h"

#include "main/collegamento_qt.h"
#include "supervision/form_black_box.h"

DestinatariCollegamento::DestinatariCollegamento(CollegamentoQt& collegamento, FormBlackBox& blackBox)
    : QObject(&collegamento), collegamento_(&collegamento) {
  setObjectName(QStringLiteral("DestinatariCollegamento"));
  destinatari_.ImpostaFinestraBlackBox(&blackBox.RicevitoreLista());
  // A black box window gone first leaves the lists nowhere to go.
  connect(&blackBox, &QObject::destroyed, this, [this] { destinatari_.ImpostaFinestraBlackBox(nullptr); });
  collegamento.ImpostaDestinatari(&destinatari_);
}

DestinatariCollegamento::~DestinatariCollegamento() {
  if (CollegamentoQt* c = collegamento_.data()) c->ImpostaDestinatari(nullptr);
}
