/*
 * Keeps the recent-files list of an ElencoFileRecenti and its INI section in step. Loading reads
 * the numbered keys into slots from 1 through VociLette. Saving puts the new file in slot 0, lets
 * VociDaSalvare choose the entries to keep, and rewrites the section as keys 1, 2 and so on, with
 * no gaps. The remaining functions build the paths of the INI and data files from the executable's
 * name.
 */
#include "main/file_recenti.h"

#include <filesystem>

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

// Marked entries stay in their slots but are skipped on saving. An entry equal to the new file is
// otherwise kept, so unless it is marked first, that file appears twice.
void SegnaFileRimosso(ElencoFileRecenti& elenco, const std::string& nomeFile) {
  for (auto& voce : elenco.FileRecenti) {
    if (voce == nomeFile) voce = VoceRimossa;
  }
}

// Slot 0 is overwritten with the new file, so it comes first; NumeroFileRecenti and the other
// slots are left as they were.
std::vector<std::string> VociDaSalvare(ElencoFileRecenti& elenco, const std::string& nomeFile) {
  elenco.FileRecenti[0] = nomeFile;
  std::vector<std::string> voci;
  // All 21 entries are looked at, so a file moved to the top frees its place
  // for the next one instead of pushing the oldest out of a list that has room.
  for (const auto& voce : elenco.FileRecenti) {
    if (voci.size() == MaxFileRecenti) break;
    if (voce.empty() || voce == VoceRimossa) continue;
    voci.push_back(voce);
  }
  return voci;
}

void VociLette(ElencoFileRecenti& elenco, const std::vector<std::string>& valori) {
  for (auto& voce : elenco.FileRecenti) voce.clear();
  elenco.NumeroFileRecenti = 0;
  for (const auto& valore : valori) {
    // Values are taken in order up to the first empty one, which ends the list, and at most
    // MaxFileRecenti are kept; slot 0 stays empty.
    if (valore.empty() || elenco.NumeroFileRecenti == MaxFileRecenti) break;
    elenco.FileRecenti[++elenco.NumeroFileRecenti] = valore;
  }
}

std::string NomeFileIni(const std::string& cartellaProgramma) {
  std::filesystem::path programma(QCoreApplication::applicationFilePath().toStdString());
  std::string nome = programma.filename().replace_extension(".ini").string();
  // An executable path with no file name gives just ".ini", so the fixed name is used instead;
  // brelto.exe, for example, becomes brelto.ini.
  if (nome == ".ini" || nome.empty()) nome = "brelto.ini";
  std::filesystem::path cartella(cartellaProgramma);
  return (cartella / nome).string();
}

namespace {
std::string NomeProgramma() {
  std::string nome = std::filesystem::path(QCoreApplication::applicationFilePath().toStdString()).stem().string();
  return nome.empty() ? std::string("brelto") : nome;
}
}  // namespace

std::string CartellaDatiUtente() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return (std::filesystem::path(base.toStdString()) / NomeProgramma() / "dati").string();
}

std::string FileIniUtente() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  const std::string nome = NomeProgramma();
  return (std::filesystem::path(base.toStdString()) / nome / (nome + ".ini")).string();
}

void CaricaFileRecenti(const std::string& fileIni, ElencoFileRecenti& elenco) {
  QSettings ini(QString::fromStdString(fileIni), QSettings::IniFormat);
  ini.beginGroup(SezioneFileRecenti);
  std::vector<std::string> valori;
  for (int n = 1; n <= MaxFileRecenti; ++n) {
    const QString chiave = QString::number(n);
    // The first missing number ends the reading, so keys after a gap are never loaded.
    if (!ini.contains(chiave)) break;
    valori.push_back(ini.value(chiave).toString().toStdString());
  }
  ini.endGroup();
  VociLette(elenco, valori);
}

bool SalvaFileRecenti(const std::string& fileIni, ElencoFileRecenti& elenco, const std::string& nomeFile) {
  const std::vector<std::string> voci = VociDaSalvare(elenco, nomeFile);
  QSettings ini(QString::fromStdString(fileIni), QSettings::IniFormat);
  ini.beginGroup(SezioneFileRecenti);
  ini.remove("");  // keys left from a longer list would reappear behind a gap
  for (std::size_t i = 0; i < voci.size(); ++i) {
    ini.setValue(QString::number(i + 1), QString::fromStdString(voci[i]));
  }
  ini.endGroup();
  ini.sync();
  // True only when sync wrote the file without an access or format error.
  return ini.status() == QSettings::NoError;
}
