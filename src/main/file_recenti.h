#pragma once
// The list of recently opened configuration files, kept in the program's INI
// file (section "FileRecenti", keys "1" to "20", newest first, no gaps). The
// list handling is plain; only the INI access uses QSettings.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int MaxFileRecenti = 20;
// Marks an entry taken out of the list before it is written again.
inline constexpr std::string_view VoceRimossa = "****";
inline constexpr const char* SezioneFileRecenti = "FileRecenti";

struct ElencoFileRecenti {
  // Index 0 receives the file being opened, 1..20 the remembered files.
  std::array<std::string, MaxFileRecenti + 1> FileRecenti;
  int32_t NumeroFileRecenti = 0;
};

// Every entry equal to nomeFile becomes "****".
void SegnaFileRimosso(ElencoFileRecenti& elenco, const std::string& nomeFile);
// Puts nomeFile at index 0 and gives the entries to write, in order: the
// first 20 that are neither "****" nor empty.
std::vector<std::string> VociDaSalvare(ElencoFileRecenti& elenco, const std::string& nomeFile);
// Empties the list and fills entries 1.. from the values of keys "1".."20",
// stopping at the first empty one.
void VociLette(ElencoFileRecenti& elenco, const std::vector<std::string>& valori);

// The INI file: the program file's name with ".ini", in the given folder.
std::string NomeFileIni(const std::string& cartellaProgramma);

// Where the user's files live: the data folder ~/.local/share/<program>/dati
// and the INI file ~/.config/<program>/<program>.ini (XDG_DATA_HOME and
// XDG_CONFIG_HOME honoured); <program> is the program file's name.
std::string CartellaDatiUtente();
std::string FileIniUtente();

// Reads the list from the INI file (a missing file gives an empty list).
void CaricaFileRecenti(const std::string& fileIni, ElencoFileRecenti& elenco);
// Writes the list with nomeFile first; false when the INI file cannot be written.
bool SalvaFileRecenti(const std::string& fileIni, ElencoFileRecenti& elenco, const std::string& nomeFile);
