#pragma once
// The recording of a frame trace, shared by the panel's and the console's
// data scopes: the time stamp of a line and the text file the lines go to.

#include <cstddef>
#include <string>
#include <vector>

// Local date and time of a trace line.
struct MomentoTraccia {
  int giorno = 1, mese = 1, anno = 2000, ora = 0, minuti = 0, secondi = 0, millisecondi = 0;
};

// "dd-mm-yyyy hh:nn:ss:zzz" followed by two blanks (25 characters).
std::string TimbroTraccia(const MomentoTraccia& m);
inline constexpr std::size_t LunghezzaTimbroTraccia = 25;

// The recording file (FileLogTrame): created readable and writable by the
// owner only, lines ending in CR LF, written as they come.
class FileRegistrazioneTraccia {
 public:
  FileRegistrazioneTraccia() = default;
  FileRegistrazioneTraccia(const FileRegistrazioneTraccia&) = delete;
  FileRegistrazioneTraccia& operator=(const FileRegistrazioneTraccia&) = delete;
  ~FileRegistrazioneTraccia();

  // Creates nome, or empties it when it exists; false when that fails.
  bool Apri(const std::string& nome);
  bool Aperto() const { return fd_ >= 0; }
  const std::string& Nome() const { return nome_; }
  // Every line followed by CR LF; false when a byte could not be written.
  bool ScriviRighe(const std::vector<std::string>& righe);
  // The lines recorded while a file is open. A failed write closes the file
  // and gives its name (the recording has stopped); otherwise empty.
  std::string Registra(const std::vector<std::string>& righe);
  // False when the file could not be completed.
  bool Chiudi();

 private:
  int fd_ = -1;
  std::string nome_;
  std::string blocco_;
};

// The recording side of a data scope, as its "Avvia registrazione" button
// uses it; the trace writes its lines to file_.
class RegistrazioneTraccia {
 public:
  // False when the file cannot be created.
  bool AvviaRegistrazione(const std::string& file) { return file_.Apri(file); }
  // False when the file could not be completed.
  bool ArrestaRegistrazione() { return file_.Chiudi(); }
  bool InRegistrazione() const { return file_.Aperto(); }
  const std::string& FileRegistrazione() const { return file_.Nome(); }

 protected:
  FileRegistrazioneTraccia file_;
};
