#include "model/cp1252.h"

#include <cstdint>

namespace {
// Code points of bytes 0x80..0x9F; 0 where Windows-1252 leaves the byte undefined.
constexpr char16_t Alti[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                               0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

uint32_t CodePoint(unsigned char c) {
  if (c >= 0x80 && c <= 0x9F) return Alti[c - 0x80] ? Alti[c - 0x80] : c;  // undefined bytes pass through as C1
  return c;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
}  // namespace

std::string Cp1252ToUtf8(std::string_view testo) {
  std::string out;
  out.reserve(testo.size());
  for (char c : testo) AppendUtf8(out, CodePoint(static_cast<unsigned char>(c)));
  return out;
}

namespace {

// The code point of the UTF-8 sequence at `i`, which moves past it; nullopt
// for an invalid or cut sequence (then `i` moves past its first byte).
std::optional<uint32_t> DecodificaUtf8(std::string_view testo, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(testo[i]);
  uint32_t cp;
  size_t len;
  if (c < 0x80) { cp = c; len = 1; }
  else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
  else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
  else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
  else { ++i; return std::nullopt; }
  if (i + len > testo.size()) { ++i; return std::nullopt; }
  for (size_t k = 1; k < len; ++k) {
    const unsigned char cc = static_cast<unsigned char>(testo[i + k]);
    if ((cc & 0xC0) != 0x80) { ++i; return std::nullopt; }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += len;
  return cp;
}

// The Windows-1252 byte of a code point, nullopt when it has none.
std::optional<char> ByteCp1252(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (int k = 0; k < 32; ++k)
    if (Alti[k] && Alti[k] == cp) return static_cast<char>(0x80 + k);
  // The five undefined bytes round-trip.
  if (cp >= 0x80 && cp <= 0x9F && !Alti[cp - 0x80]) return static_cast<char>(cp);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> Utf8ToCp1252(std::string_view testo) {
  std::string out;
  size_t i = 0;
  while (i < testo.size()) {
    const auto cp = DecodificaUtf8(testo, i);
    const auto b = cp ? ByteCp1252(*cp) : std::nullopt;
    if (!b) return std::nullopt;
    out += *b;
  }
  return out;
}

std::optional<char> SostitutoRegistrabile(char32_t cp) {
  // C0 controls, DEL and the C1 controls (the five undefined bytes among them).
  if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F)) return ' ';
  if (cp == '|') return '/';
  return std::nullopt;
}

std::string TestoRegistrabile(std::string_view utf8, std::string* tolti, std::string* sostituiti) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const size_t inizio = i;
    const auto cp = DecodificaUtf8(utf8, i);
    if (!cp) {
      if (tolti) AppendUtf8(*tolti, 0xFFFD);
      continue;
    }
    if (const auto sostituto = SostitutoRegistrabile(*cp)) {
      out += *sostituto;
      if (sostituiti) sostituiti->append(utf8.substr(inizio, i - inizio));
      continue;
    }
    if (!ByteCp1252(*cp)) {  // the record could not hold it
      if (tolti) tolti->append(utf8.substr(inizio, i - inizio));
      continue;
    }
    out.append(utf8.substr(inizio, i - inizio));
  }
  return out;
}

std::string TestoPerCampo(std::string_view utf8, std::size_t capacita) {
  std::string out = TestoCp1252(TestoRegistrabile(utf8), capacita);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string TestoCp1252(std::string_view utf8, std::size_t capacita) {
  std::string out;
  // Converted character by character so one character without a form does
  // not lose the whole text.
  size_t i = 0;
  while (i < utf8.size() && out.size() < capacita) {
    const auto cp = DecodificaUtf8(utf8, i);
    const auto b = cp ? ByteCp1252(*cp) : std::nullopt;
    out += b ? *b : '?';
  }
  return out;
}
