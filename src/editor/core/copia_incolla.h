#pragma once
// Copy and paste of elements of the current table: "Copia" remembers element
// numbers and their table, "Incolla" writes whole element records from a
// snapshot of the table taken when pasting, so overlapping ranges paste the
// values as they were before.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/stato_strumenti.h"
#include "model/configurazione.h"

// Tables whose elements can be copied and pasted.
bool TabellaCopiabile(int32_t tabella);
// The elements a paste may write: the table's usable size, except the
// telephones, whose seventh record holds the backup line's options and is
// never a paste destination (nor a source).
int32_t LimiteIncolla(int32_t tabella, int32_t dimensioneTabella);

// Which paste items the menu offers.
struct VociIncolla {
  bool incolla = false;   // the "Incolla" submenu
  bool singolo = false;   // the two "singolo" items
  bool multiplo = false;  // the two "multiplo" items
};
// The items for the copy state on the page of `tabella`: nothing on another table.
VociIncolla VociIncollaAbilitate(const StatoCopia& s, int32_t tabella);

// "Copia" singolo or multiplo of the element shown (-1 on single-record
// pages). The count of a block is asked through the prompt service until it
// is at least 1 and fits the table. nullopt when the box was cancelled: the
// copy state is then left as it was.
std::optional<VociIncolla> PreparaCopia(StatoCopia& s, bool multiplo, int32_t tabella, int32_t elemento,
                                        int32_t dimensioneTabella);

// The number of copies of a "multiplo" paste on dest, asked until it is at
// least 1 and fits the table. nullopt when cancelled or when dest cannot
// receive a paste (the reason has been shown).
std::optional<int32_t> ChiediCopie(int32_t tabella, int32_t dest, int32_t dimensioneTabella);

struct EsitoIncolla {
  std::vector<int32_t> scritti;       // elements written, in order
  std::vector<std::string> messaggi;  // to show after the paste
};

// Pastes the copy on dest of `tabella` in c. Writes only inside the table:
// a block that would pass its end is cut there (and a message says so).
// Pasted users get card "0" and no PINs (cards and PINs stay unique, and a
// scrambled PIN means nothing under another element number).
EsitoIncolla Incolla(TConfigurazione& c, const StatoCopia& s, int32_t tabella, int32_t dest,
                     int32_t dimensioneTabella);
