#pragma once
// Reading of the older configuration layouts (".fc2", ".fc3", ".fc4" and the
// previous ".fc5"). Each conversion reads one old record, remaps it into
// `record` (which holds the defaults of a new panel, so fields the old layout
// lacks keep their new value) and writes the result as a current ".fc5" file.
// The program never writes an old layout.

#include <cstddef>
#include <string>
#include <string_view>

#include "model/configurazione.h"

inline constexpr std::size_t DimensioneFc2 = 515264;
inline constexpr std::size_t DimensioneFc3 = 515272;
inline constexpr std::size_t DimensioneFc4 = 516296;
inline constexpr std::size_t DimensioneFc5Precedente = 661336;

// What an existing file is kept as before a conversion replaces it (its name
// + the suffix, then + "1", "2", ... when taken): ".prec" for an ".fc5" that
// the conversion of an older file would replace, ".old" for the original of
// a previous-layout ".fc5". Two suffixes, so the two never mix.
inline constexpr std::string_view SuffissoConvertitoPrecedente = ".prec";
inline constexpr std::string_view SuffissoLayoutPrecedente = ".old";

// ".fc2", ".fc3", ".fc4": the converted record is written to the
// configuration folder (CartellaConfigurazioni) under the old file name with
// the extension ".fc5" and becomes NomeFileConfigurazione. A file of that
// name is never lost: when its bytes differ from the conversion it is first
// kept under the first free name among its name + ".prec", ".prec1", ...
// (*conservato gets it); when they are the same it is left as it is and
// nothing is written or kept. A folder standing at that name: false. The old
// file is not touched. With scrivi false the conversion happens in memory only: nothing
// is written and NomeFileConfigurazione is not changed. False when the old
// file cannot be read (nothing is written, record untouched) or the new one
// cannot be written.
bool ConvertiFc2(const std::string& nomeFile, TConfigurazione& record, bool scrivi = true,
                 std::string* conservato = nullptr);
bool ConvertiFc3(const std::string& nomeFile, TConfigurazione& record, bool scrivi = true,
                 std::string* conservato = nullptr);
bool ConvertiFc4(const std::string& nomeFile, TConfigurazione& record, bool scrivi = true,
                 std::string* conservato = nullptr);

// Where ConvertiFc2/3/4 write the converted file of nomeFile.
std::string NomeFileConvertito(const std::string& nomeFile);

// Previous ".fc5" layout (the current one without the man-down block and the
// reserve words), converted in place: the old content is first kept, whole,
// under the first free name among nomeFile + ".old", ".old1", ".old2", ...
// (*conservato gets it), then nomeFile is replaced by the converted record.
// When no copy can be made or the new file cannot be written, false and
// nomeFile is left as it was. With scrivi false nothing is written.
// NomeFileConfigurazione is not changed.
bool ConvertiFc5Precedente(const std::string& nomeFile, TConfigurazione& record, bool scrivi = true,
                           std::string* conservato = nullptr);
