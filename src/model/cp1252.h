#pragma once
// Windows-1252 is the character set of every text in the record and in every
// file; windows work in Unicode. These convert at that boundary (UTF-8 here).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

std::string Cp1252ToUtf8(std::string_view testo);
// nullopt when a character has no Windows-1252 form (or the UTF-8 is invalid).
std::optional<std::string> Utf8ToCp1252(std::string_view testo);

// The one rule for a text the user puts into a record text field (typed,
// pasted, or set by assistive technology), and for the descriptions asked in
// an input box. A text (UTF-8) as the record may hold it: characters without
// a Windows-1252 form left out (the record could not hold them), control
// characters (C0, DEL and C1: line feeds, TABs...) as blanks and "|" as "/",
// because texts travel to the panel between "|" separators and must come back
// as they went. Still UTF-8: the field shows it and TestoPerCampo stores it.
// The characters left out are appended to `tolti` (UTF-8; an invalid byte
// sequence as U+FFFD), and the characters replaced (by a blank or "/") to
// `sostituiti`, so that the caller can say every change. A letter and its
// combining accent are expected composed already (the windows compose them,
// Unicode NFC, before this rule).
std::string TestoRegistrabile(std::string_view utf8, std::string* tolti = nullptr,
                              std::string* sostituiti = nullptr);
// What the rule puts in place of a character it replaces: a blank, or "/"
// for "|"; nothing for a character it keeps or leaves out.
std::optional<char> SostitutoRegistrabile(char32_t carattere);
// A typed text (UTF-8) as it goes into a text field of `capacita` bytes:
// TestoRegistrabile, then Windows-1252, cut to the capacity, trailing blanks
// removed.
std::string TestoPerCampo(std::string_view utf8, std::size_t capacita);
// UTF-8 to Windows-1252, cut to `capacita` bytes, a character without a form
// as "?" (no other rule applied).
std::string TestoCp1252(std::string_view utf8, std::size_t capacita);
