#pragma once
// The text lines of the frame trace: one link frame (STX to ETX, without
// stuffing) as upper-case hexadecimal bytes, with separators at the ends of
// the link and session headers and before the check bytes, brackets around
// the four time bytes of every event record in a data message of the panel,
// and lines wrapped so that continuation lines start under the first
// application byte. Plain functions: the caller gives the time stamp.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/registrazione_traccia.h"

// A line is written out once it has reached this length and the next
// character is a blank.
inline constexpr std::size_t LarghezzaRigaTraccia = 104;
// Blanks that start a continuation line (after the blanks of the time stamp).
inline constexpr std::size_t RientroRigaTraccia = 47;
// The text of a reply that never came.
inline constexpr std::string_view TestoMancataRisposta = " Mancata risposta";

// Appends to `righe` the lines of one frame: `timbro` (empty, or the 25
// characters of TimbroTraccia) and `prefisso` ("Tx: ", "Rx: ") start the
// first line. A text holding "Mancata risposta" and no STX gives the single
// line timbro + prefisso + " Mancata risposta".
void FormattaTrama(std::string_view timbro, std::string_view prefisso, std::string_view trama,
                   std::vector<std::string>& righe);
std::vector<std::string> FormattaTrama(std::string_view timbro, std::string_view prefisso, std::string_view trama);

// Bytes of a plain text per trace line.
inline constexpr std::size_t ByteRigaTesto = 33;
// Appends the lines of a plain text (the serial hang-up text): the first
// starts with timbro + prefisso, each further one with four blanks; every
// byte is two upper-case hexadecimal digits followed by a blank.
void FormattaTesto(std::string_view timbro, std::string_view prefisso, std::string_view testo,
                   std::vector<std::string>& righe);
