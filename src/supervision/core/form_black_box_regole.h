#pragma once
// The rules of the black box window: how many events may be asked of the
// panel, the texts it shows, the name proposed for a saved list, and the
// black box text files it saves and loads. Lines are Windows-1252 bytes, one
// black box line each, as the panel wrote them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocollo/trasferimenti.h"

// Panels from this firmware version keep up to 3000 events, older ones 1500.
inline constexpr uint32_t VersioneBlackBoxEstesa = 220;
inline constexpr int MassimoEventiBlackBoxEsteso = 3000;
inline constexpr int MassimoEventiBlackBoxBase = 1500;
// The upper limit of E_Numero for a panel of this firmware version.
int MassimoEventiBlackBox(uint32_t versioneFirmware);
// The value of E_Numero after a change: a value above the maximum becomes the maximum.
int LimitaEventiBlackBox(int valore, int massimo);

// Captions: TitoloPrincipale + SuffissoTitoloBlackBox when shown; the other
// two while a list comes from the panel or from a file (+ its name).
inline constexpr std::string_view SuffissoTitoloBlackBox = " - Lista Storica degli Eventi";
inline constexpr std::string_view TitoloBlackBoxCentrale = "Lista Storica degli Eventi - Dati ricevuti da centrale";
inline constexpr std::string_view TitoloBlackBoxFile = "Lista Storica degli Eventi - Dati da file storico: ";
// The line that ends a complete list.
inline constexpr std::string_view RigaFineListaBlackBox = "Fine lista";
// L_numero while a list comes: "Ricezione evento " + the first 4 characters of the line.
std::string TestoRicezioneEvento(std::string_view riga);

// File dialogs of the window.
inline constexpr std::string_view FiltroFileBlackBox = "File black box (*.txt)";
inline constexpr std::string_view DomandaSovrascritturaBlackBox =
    "Il nome del file è duplicato!. Confermi la sovrascrittura?";
// Followed by the file name.
inline constexpr std::string_view ErroreLetturaFileBlackBox = "Errore in lettura file Black Box: ";
inline constexpr std::string_view ErroreScritturaFileBlackBox = "Errore in scrittura file Black Box: ";

// The name proposed for a saved list: the data folder, NomeImpianto, "_BB_",
// the date as yyyymmdd, "_", the time as hhnn, ".txt".
std::string NomeFileBlackBox(const DataOraLocale& ora);

// A black box text: every line followed by CR LF.
std::string TestoFileBlackBox(const std::vector<std::string>& righe);
// Writes the list whole or not at all, readable by the owner only.
bool SalvaFileBlackBox(const std::string& nome, const std::vector<std::string>& righe);

// Files larger than this are no black box of a panel.
inline constexpr std::size_t MassimaDimensioneFileBlackBox = 64u << 20;
// Reads the lines of a black box text (CR LF or LF ends; an empty file has
// no line). False, with `righe` untouched, when the file cannot be read or is
// no text of lines: not a regular file, larger than the limit, or holding a
// NUL byte.
bool LeggiFileBlackBox(const std::string& nome, std::vector<std::string>& righe);
