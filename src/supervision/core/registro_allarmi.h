#pragma once
// The alarm list (newest first, at most 1000 rows) and the plant's alarm log:
// one text line per event appended to "<plant>_Allarmi.txt" in the data
// folder, Windows-1252 with CR LF, a header line when the file is created;
// and the reading of that log back for the alarm history. Plain C++.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// One row of the alarm list or of the history. Texts are Windows-1252.
struct RigaAllarme {
  std::string testoEvento;    // "Stato": the state text
  std::string dataOra;        // "dd-mm-yyyy hh:nn:ss"
  std::string testoElemento;  // "Elemento"
  std::string descrizione;    // "Descrizione"
  uint32_t coloreBG = 0;
  uint32_t coloreFG = 0;
  int immagine = 0;           // index of the small picture (0..8)

  bool operator==(const RigaAllarme&) const = default;
};

inline constexpr std::size_t MassimoRigheAllarmi = 1000;

// The rows of the alarm list (newest first, at most `massimo`, the oldest
// dropped beyond it) or of the history (no limit: massimo 0).
class ListaAllarmi {
 public:
  explicit ListaAllarmi(std::size_t massimo = MassimoRigheAllarmi) : massimo_(massimo) {}
  // Inserts at row 0; true when the oldest row was dropped to stay within the limit.
  bool Aggiungi(RigaAllarme riga);
  // The list is at its limit: the next row drops the oldest.
  bool Piena() const { return massimo_ != 0 && righe_.size() >= massimo_; }
  void TogliUltima() {
    if (!righe_.empty()) righe_.pop_back();
  }
  // Replaces every row (row 0 the newest).
  void Imposta(std::vector<RigaAllarme> righe) {
    righe_.assign(std::make_move_iterator(righe.begin()), std::make_move_iterator(righe.end()));
  }
  void Svuota() { righe_.clear(); }
  std::size_t Numero() const { return righe_.size(); }
  // Row 0 is the newest.
  const RigaAllarme& Riga(std::size_t i) const { return righe_[i]; }

 private:
  std::size_t massimo_;
  std::deque<RigaAllarme> righe_;
};

// The first line of a new log (without its CR LF).
inline constexpr std::string_view IntestazioneLogAllarmi =
    "transizione;evento;classe;elemento;colore BG;colore FG;indice immagine;testo evento;data e ora;testo "
    "elemento;descrizione";

// One log line (without its CR LF): eleven fields, each followed by ";". A
// ";" inside a text becomes "," and a line break a blank, so that the line
// reads back into the same fields.
std::string RigaLogAllarmi(int transizione, int evento, int classe, int elemento, const RigaAllarme& riga);

// Appends `riga` and CR LF to the log `nomeFile`; a file that does not exist
// is created with the header line first. The line is written whole or not
// at all. False on any failure (the file is left as it was).
bool AccodaLogAllarmi(const std::string& nomeFile, const std::string& riga);

// One log line read back: the fields as far as they can be read; a missing
// or unreadable number reads as 0, a missing text as empty.
RigaAllarme LeggiRigaLogAllarmi(std::string_view riga);

// The whole log, newest first (the header line skipped). False when the file
// cannot be opened or the reading was cancelled (`annulla` set meanwhile).
bool LeggiStoricoAllarmi(const std::string& nomeFile, std::vector<RigaAllarme>& righe,
                         const std::atomic<bool>* annulla = nullptr);
