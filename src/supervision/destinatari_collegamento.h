#pragma once
// The receivers of the panel's application messages on the panel link: the
// supervision core's (event lists and setting echoes to the event decoding,
// the states page's messages, the file-ready announcements of the fast
// downloads), the lines of a black box list asked with a panel command going
// on to the black box window. Start-up creates one, a child of the link it
// serves; it leaves the link when it goes.

#include <QObject>
#include <QPointer>

#include "supervision/core/destinatari_pannello.h"

class CollegamentoQt;
class FormBlackBox;

class DestinatariCollegamento : public QObject {
  Q_OBJECT
 public:
  DestinatariCollegamento(CollegamentoQt& collegamento, FormBlackBox& blackBox);
  ~DestinatariCollegamento() override;

 private:
  QPointer<CollegamentoQt> collegamento_;
  DestinatariPannello destinatari_;
};
