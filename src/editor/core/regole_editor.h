#pragma once
// Rules of the configuration editor window that need no widget: its sheets,
// the selection state a page show sets, the clamping of typed numbers, the
// fill guard and the stores of text and flag controls. The pages build on
// these (see editor/pagina_editor.h).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/campi.h"
#include "model/cp1252.h"
#include "model/globali.h"
#include "model/tipi_record.h"

// ---------------------------------------------------------------------------
// Sheets

// What a page show does with the popup's "Copia" item.
enum class CopiaScheda { Abilitata, Disabilitata, Invariata };

struct SchedaEditor {
  std::string_view nome;       // object name of the tab sheet
  int tag;                     // table number
  std::string_view testo;      // tab text (UTF-8)
  std::string_view selettore;  // object name of the element selector; empty on single-record sheets
  std::string_view suffisso;   // appended to TitoloPrincipale for the window caption (UTF-8)
  CopiaScheda copia;
};

// The 20 sheets in their order on screen.
extern const std::array<SchedaEditor, 20> SchedeEditor;

// The sheet of a table number (nullptr for 13 and numbers without a sheet).
const SchedaEditor* SchedaDiTabella(int tabella);

// The table of the grid, transfers, export, import and difference marks for
// the table whose page is shown: the same, except 21 (date and time) -> 9.
int TabellaGrigliaDi(int tabellaCorrente);

// True for the tables edited one record at a time with no selector (6, 9, 20, 21).
bool TabellaSingola(int tabella);

// True for the tables whose page has a selector and a grid row per element
// (1-5, 7, 8, 10-12, 14-19).
bool TabellaMultipla(int tabella);

// NumElementiTabella for a page show of `tabella`: the element count, 1 on
// the single-record pages, 7 for the telephones.
int32_t NumElementiScheda(int tabella);

// ---------------------------------------------------------------------------
// Typed numbers

// The value of a number control's typed text clamped into [minimo, massimo]:
// nothing for an empty text, a lone "-" or a text that is not a whole
// number (the user is still typing); a number beyond the limits (however
// many digits) gives the nearer limit.
std::optional<int64_t> ValoreLimitato(std::string_view testo, int64_t minimo, int64_t massimo);

// ---------------------------------------------------------------------------
// Filling a page

// Sets InAggiornamento while a page fills its controls and puts back the
// previous value at the end of the scope, so a fill inside another fill does
// not clear it for the outer one.
class GuardiaAggiornamento {
 public:
  GuardiaAggiornamento() : precedente_(G().InAggiornamento) { G().InAggiornamento = 1; }
  ~GuardiaAggiornamento() { G().InAggiornamento = precedente_; }
  GuardiaAggiornamento(const GuardiaAggiornamento&) = delete;
  GuardiaAggiornamento& operator=(const GuardiaAggiornamento&) = delete;

 private:
  uint8_t precedente_;
};

// True while a page is being filled: change handlers then store nothing.
inline bool InRiempimento() { return G().InAggiornamento != 0; }

// ---------------------------------------------------------------------------
// Stores of text and flag controls. Like the number setters of model/campi.h
// they write and set DatiModificati only when the value differs, and always
// refresh the grid row of the element shown.

// Stores a text already in the field's form (TestoPerCampo). True when it changed.
bool ImpostaTestoConfigGrezzo(const std::string& cp1252, uint8_t& lunghezza, char* caratteri, std::size_t capacita);
template <std::size_t N>
bool ImpostaTestoConfig(const std::string& cp1252, Testo<N>& campo) {
  return ImpostaTestoConfigGrezzo(cp1252, campo.lunghezza, campo.caratteri, N);
}

// Sets or clears bit `bit` of a flag byte, word or double word.
void ImpostaBitConfig(uint8_t& campo, int bit, bool stato);
void ImpostaBitConfig(U16& campo, int bit, bool stato);
void ImpostaBitConfig(U32& campo, int bit, bool stato);

// Calls AggiornaRigaGriglia when it is connected.
void RichiediAggiornaRigaGriglia();

// ---------------------------------------------------------------------------
// Lists that choose an element

// Item 0 `nessuno` (for example "0 - Non associata"), then "k - " + the
// description of element k (UTF-8) for k = 1..quanti, or "k - " + `senzaDescrizione`
// when that description is empty and `senzaDescrizione` is given.
template <typename Descrizione>
std::vector<std::string> ElencoElementi(std::string_view nessuno, int quanti, Descrizione descrizione,
                                        std::string_view senzaDescrizione = {}) {
  std::vector<std::string> voci;
  voci.reserve(static_cast<std::size_t>(quanti < 0 ? 0 : quanti) + 1);
  voci.emplace_back(nessuno);
  for (int k = 1; k <= quanti; ++k) {
    std::string d = descrizione(k);
    if (d.empty() && !senzaDescrizione.empty()) d = senzaDescrizione;
    voci.push_back(std::to_string(k) + " - " + d);
  }
  return voci;
}

// The item text of index i of a list, empty when i is outside it.
template <typename Lista>
std::string VoceLista(const Lista& voci, int64_t i) {
  if (i < 0 || static_cast<uint64_t>(i) >= static_cast<uint64_t>(std::size(voci))) return {};
  return std::string(voci[static_cast<std::size_t>(i)]);
}
