#pragma once
// Windows-1252 is the character set of every text in the record and in every
// file; windows work in Unicode. These convert at that boundary (UTF-8 here).

#include <optional>
#include <string>
#include <string_view>

std::string Cp1252ToUtf8(std::string_view testo);
// nullopt when a character has no Windows-1252 form (or the UTF-8 is invalid).
std::optional<std::string> Utf8ToCp1252(std::string_view testo);
