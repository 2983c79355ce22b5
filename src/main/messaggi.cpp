/*
 * Keeps two std::function slots as function-local statics. Each is replaced with std::exchange,
 * which hands back the previous slot so it can be restored; a call through an empty slot does
 * nothing.
 */
#include "main/messaggi.h"

#include <utility>

#include <QString>

#include "main/campi_in_scrittura.h"

namespace {
DestinazioneMessaggi& Destinazione() {
  static DestinazioneMessaggi d;
  return d;
}
MostraMessaggiFn& Mostra() {
  static MostraMessaggiFn m;
  return m;
}
}  // namespace

void ScriviMessaggio(const std::string& testo, uint32_t colore) {
  // Testing the slot first avoids std::bad_function_call before the main window installs itself.
  if (Destinazione()) Destinazione()(testo, colore);
}

DestinazioneMessaggi ImpostaDestinazioneMessaggi(DestinazioneMessaggi destinazione) {
  return std::exchange(Destinazione(), std::move(destinazione));
}

// The red line, the blue empty line that closes the block, then the list shown and the text passed
// to AnnunciaAllUtente.
void SegnalaAllUtente(const std::string& testo) {
  ScriviMessaggio(testo, ColoreRosso);
  ScriviMessaggio("", ColoreBlu);
  MostraListaMessaggi();
  AnnunciaAllUtente(QString::fromStdString(testo));
}

void MostraListaMessaggi() {
  if (Mostra()) Mostra()();
}

MostraMessaggiFn ImpostaMostraListaMessaggi(MostraMessaggiFn mostra) {
  return std::exchange(Mostra(), std::move(mostra));
}
