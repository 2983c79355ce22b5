/*
 * Implements the black box rules: the event limit by firmware version, the status and file-name
 * texts, and the trip of a list to and from a text file. Saving joins the lines with CR LF and
 * hands the whole text to one atomic write. Loading checks type and size, reads every byte,
 * rejects a NUL, then splits at each LF and drops one CR before it.
 */
#include "supervision/core/form_black_box_regole.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "model/file_configurazione.h"
#include "model/globali.h"

int MassimoEventiBlackBox(uint32_t versioneFirmware) {
  // Example: version 220 or any later one gives 3000, version 219 gives 1500.
  return versioneFirmware >= VersioneBlackBoxEstesa ? MassimoEventiBlackBoxEsteso : MassimoEventiBlackBoxBase;
}

int LimitaEventiBlackBox(int valore, int massimo) { return valore > massimo ? massimo : valore; }

std::string TestoRicezioneEvento(std::string_view riga) {
  // substr stops at the end of the view, so a line shorter than 4 characters is used whole.
  return "Ricezione evento " + std::string(riga.substr(0, 4));
}

std::string NomeFileBlackBox(const DataOraLocale& ora) {
  char b[32];
  // The modulo keeps each field to its width, so the 13 characters and the NUL always fit in b.
  std::snprintf(b, sizeof b, "%04d%02d%02d_%02d%02d", ora.anno % 10000, ora.mese % 100, ora.giorno % 100,
                ora.ora % 100, ora.minuti % 100);
  return PercorsoDati(G().NomeImpianto + "_BB_" + b + ".txt");
}

std::string TestoFileBlackBox(const std::vector<std::string>& righe) {
  std::size_t n = 0;
  // Each line plus its two-byte end, so the single reserve covers the whole text.
  for (const auto& r : righe) n += r.size() + 2;
  std::string testo;
  testo.reserve(n);
  for (const auto& r : righe) {
    testo += r;
    testo += "\r\n";
  }
  return testo;
}

bool SalvaFileBlackBox(const std::string& nome, const std::vector<std::string>& righe) {
  const std::string testo = TestoFileBlackBox(righe);
  return ScriviFileAtomicoPrivato(nome, testo.data(), testo.size());
}

bool LeggiFileBlackBox(const std::string& nome, std::vector<std::string>& righe) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The error_code overloads report a failure through ec instead of throwing; a missing path is
  // simply not a regular file.
  if (nome.empty() || !fs::is_regular_file(nome, ec)) return false;
  const auto dimensione = fs::file_size(nome, ec);
  if (ec || dimensione > MassimaDimensioneFileBlackBox) return false;

  std::ifstream f(nome, std::ios::binary);
  if (!f) return false;
  std::string testo(static_cast<std::size_t>(dimensione), '\0');
  f.read(testo.data(), static_cast<std::streamsize>(testo.size()));
  if (f.bad() || static_cast<std::size_t>(f.gcount()) != testo.size()) return false;
  // The file may have grown meanwhile: what was read is what counts.
  if (testo.find('\0') != std::string::npos) return false;

  std::vector<std::string> lette;
  std::size_t inizio = 0;
  while (inizio < testo.size()) {
    std::size_t fine = testo.find('\n', inizio);
    const bool ultima = fine == std::string::npos;
    if (ultima) fine = testo.size();
    std::size_t lunghezza = fine - inizio;
    // Only one CR is dropped: a line ending CR CR LF keeps one CR. A last line without LF also
    // loses a trailing CR.
    if (lunghezza > 0 && testo[fine - 1] == '\r') --lunghezza;
    lette.emplace_back(testo, inizio, lunghezza);
    // A final LF leaves inizio at the size, so no empty line follows it: "a\n" gives one line.
    inizio = ultima ? fine : fine + 1;
  }
  // righe changes only here, after the whole text has been read and split.
  righe = std::move(lette);
  return true;
}
