#pragma once
// Byte stuffing of the panel link frames.

#include <string>
#include <string_view>

inline constexpr char STX = 0x02;
inline constexpr char ETX = 0x03;
inline constexpr char DLE = 0x10;

// Stuffs a whole frame: the first and the last byte (STX and ETX) are copied
// as they are; every byte in between that is STX, ETX or DLE becomes DLE
// followed by the byte with bit 7 set.
std::string InserisciDLE(std::string_view trama);
// The same into `out`, whose buffer is reused (it must not overlap `trama`).
void InserisciDLE(std::string_view trama, std::string& out);
// Undoes the stuffing over the whole text: a DLE is dropped and the byte
// after it is taken with bit 7 cleared. A DLE as last byte is dropped.
std::string RimuoviDLE(std::string_view testo);
// The same into `out`, whose buffer is reused (it must not overlap `testo`).
void RimuoviDLE(std::string_view testo, std::string& out);
