#pragma once
// The message list of the main window, reachable from every part of the
// program. Plain C++ header: windows and helpers call ScriviMessaggio without
// knowing the main window; the main window installs itself as the destination
// and tests may install a recorder instead.

#include "model/colori.h"
#include <cstdint>
#include <functional>
#include <string>

// Appends a line (UTF-8) in the given colour to the message list and selects
// it. An empty line closes each block. Without a destination the line is lost.
void ScriviMessaggio(const std::string& testo, uint32_t colore = ColoreNero);

using DestinazioneMessaggi = std::function<void(const std::string& testo, uint32_t colore)>;
// Installs where the lines go and returns the previous destination.
DestinazioneMessaggi ImpostaDestinazioneMessaggi(DestinazioneMessaggi destinazione);

// A red line about what the user has just done (a refused or changed
// input), the empty line that closes it, and the list shown so that it is
// seen at once.
void SegnalaAllUtente(const std::string& testo);

// Shows the message list, for lines the user must see now (what became of
// the user's own input). The main window installs how; without it nothing.
void MostraListaMessaggi();
using MostraMessaggiFn = std::function<void()>;
// Installs how the list is shown and returns the previous way.
MostraMessaggiFn ImpostaMostraListaMessaggi(MostraMessaggiFn mostra);
