#pragma once
// The master key's rule, the same in every window that edits it: only the
// characters 0-9 and A-F, at most 16, and a key reaches the record only when
// it is empty or exactly 16 characters long.

#include <string>
#include <string_view>

// Master key characters: 0-9 and A-F (upper case); others are dropped, at most 16 kept.
std::string FiltraChiave(std::string_view testo);
// A key may be left (and stored) when, blanks trimmed, it is empty or exactly 16 characters.
bool LunghezzaChiaveValida(std::string_view testo);
