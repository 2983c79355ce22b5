#include "supervision/core/formatta_trama.h"

#include <cstdint>

namespace {

constexpr char Esa[] = "0123456789ABCDEF";
constexpr char STX = 0x02;

// Lines being written: every character goes through Metti, which starts a
// continuation line at a blank once the line is full.
class Righe {
 public:
  Righe(std::vector<std::string>& righe, std::string_view timbro, std::string_view prefisso)
      : righe_(righe), rientro_(RientroRigaTraccia + (timbro.empty() ? 0 : LunghezzaTimbroTraccia)) {
    riga_.reserve(LarghezzaRigaTraccia + 8);
    riga_.append(timbro);
    riga_.append(prefisso);
  }
  void Metti(char c) {
    if (c == ' ' && riga_.size() >= LarghezzaRigaTraccia) {
      righe_.push_back(std::move(riga_));
      riga_.clear();
      riga_.reserve(LarghezzaRigaTraccia + 8);
      riga_.assign(rientro_, ' ');
    }
    riga_.push_back(c);
  }
  void Byte(char separatore, uint8_t b) {
    Metti(separatore);
    Metti(Esa[b >> 4]);
    Metti(Esa[b & 0x0F]);
  }
  void Trattino() {
    Metti(' ');
    Metti('-');
  }
  void Fine() {
    if (!riga_.empty()) righe_.push_back(std::move(riga_));
  }

 private:
  std::vector<std::string>& righe_;
  std::size_t rientro_;
  std::string riga_;
};

// Length of an event record from its first byte; 0 ends the brackets.
std::size_t LunghezzaRecordEvento(uint8_t primo) {
  switch (primo) {
    case 1: return 11;
    case 2: return 15;
    case 4: return 8;
    case 5: return 10;
    default: return 0;
  }
}

}  // namespace

void FormattaTrama(std::string_view timbro, std::string_view prefisso, std::string_view trama,
                   std::vector<std::string>& righe) {
  // A reply that never came is the text the trace put in its place; a real
  // frame always holds its STX.
  if (trama.find("Mancata risposta") != std::string_view::npos && trama.find(STX) == std::string_view::npos) {
    std::string riga;
    riga.reserve(timbro.size() + prefisso.size() + TestoMancataRisposta.size());
    riga.append(timbro).append(prefisso).append(TestoMancataRisposta);
    righe.push_back(std::move(riga));
    return;
  }

  const std::size_t n = trama.size();
  auto B = [&trama](std::size_t i) { return static_cast<uint8_t>(trama[i - 1]); };  // 1-based

  // Brackets around the event times of a data message of the panel: an
  // answer (header bit 5) whose session flags (byte 10) carry no control bit.
  bool parentesi = n > 16 && (B(3) & 0x20) != 0 && (B(10) & 0x01) == 0;
  std::size_t apri = 18, chiudi = 22;
  const bool listaEventi = n > 16 && B(15) == 1;

  Righe r(righe, timbro, prefisso);
  for (std::size_t i = 1; i <= n; ++i) {
    char separatore = ' ';
    if (parentesi) {
      if (i == apri) {
        separatore = '[';
      } else if (i == chiudi) {
        separatore = ']';
        if (listaEventi) {
          const std::size_t lunghezza = LunghezzaRecordEvento(B(chiudi - 6));
          if (lunghezza == 0) {
            parentesi = false;
          } else {
            apri += lunghezza;
            chiudi += lunghezza;
          }
        }
      }
    }
    r.Byte(separatore, B(i));
    if ((i == 5 && n > 8) || (i == 13 && n > 16)) r.Trattino();
    if (i + 3 == n) {
      r.Trattino();
      parentesi = false;
    }
  }
  r.Fine();
}

std::vector<std::string> FormattaTrama(std::string_view timbro, std::string_view prefisso, std::string_view trama) {
  std::vector<std::string> righe;
  FormattaTrama(timbro, prefisso, trama, righe);
  return righe;
}

void FormattaTesto(std::string_view timbro, std::string_view prefisso, std::string_view testo,
                   std::vector<std::string>& righe) {
  std::string riga;
  riga.append(timbro).append(prefisso);
  std::size_t nellaRiga = 0;
  for (char c : testo) {
    if (nellaRiga == ByteRigaTesto) {
      righe.push_back(std::move(riga));
      riga.assign(4, ' ');
      nellaRiga = 0;
    }
    const auto b = static_cast<uint8_t>(c);
    riga.push_back(Esa[b >> 4]);
    riga.push_back(Esa[b & 0x0F]);
    riga.push_back(' ');
    ++nellaRiga;
  }
  righe.push_back(std::move(riga));
}
