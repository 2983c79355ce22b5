#pragma once
// Frame checks of the panel link: CRC-16/ARC and the plain 16-bit sum.
// Both come back as two characters, high byte first, as they go on the line.

#include <cstdint>
#include <string>
#include <string_view>

// CRC-16/ARC (polynomial 0x8005 bit-reflected as 0xA001, initial value 0,
// no final XOR) of every byte given.
uint16_t Crc16Arc(std::string_view dati);
// Arithmetic sum of every byte given, modulo 65536.
uint16_t Somma16(std::string_view dati);

// The checks of a frame: computed from the second byte of `trama` on (the STX
// is not part of the check). Fewer than two bytes give 0.
std::string CalcolaCRC16(std::string_view trama);
std::string CalcolaSomma16(std::string_view trama);
