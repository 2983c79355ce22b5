#pragma once
// Text files that only grow by whole lines (receive logs, alarm history):
// each call opens the file, appends one line and closes it again.

#include <string>
#include <string_view>

// Appends `riga` and CR LF to nomeFile; a file that does not exist (never
// made, or removed meanwhile) is created with `intestazione` and CR LF first.
// The line is written whole or not at all. False on any failure (the file is
// left as it was).
bool AccodaRigaFile(const std::string& nomeFile, std::string_view intestazione, std::string_view riga);

// A text as one field of a ";"-separated line: "," for ";" and a blank for a
// line end, so that no text can shift the fields behind it or split the line.
std::string CampoRiga(std::string_view testo);
