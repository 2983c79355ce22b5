#include "main/messaggi.h"

#include <utility>

namespace {
DestinazioneMessaggi& Destinazione() {
  static DestinazioneMessaggi d;
  return d;
}
}  // namespace

void ScriviMessaggio(const std::string& testo, uint32_t colore) {
  if (Destinazione()) Destinazione()(testo, colore);
}

DestinazioneMessaggi ImpostaDestinazioneMessaggi(DestinazioneMessaggi destinazione) {
  return std::exchange(Destinazione(), std::move(destinazione));
}
