/*
 * Simulates the panel at application level. It builds event records and answer messages byte by
 * byte, answers command, request and send messages, and logs what it receives for the tests to
 * inspect. Answers with several parts are queued in uscita_ and handed out one per reply or
 * spontaneous message. StatiCentrale answers state and measure requests from its stati map and
 * updates that map when switching commands arrive.
 */
#include "peer/centrale_applicativa.h"

#include <cstdio>

namespace {
// Converts to an unsigned byte, so values of 0x80 and above compare and shift as 128-255.
inline uint8_t B(char c) { return static_cast<uint8_t>(c); }

// The three message headers, recognised by comparing the first four bytes.
const std::string TestaComando{0x08, 0x01, 0x03, 0x01};
const std::string TestaRichiesta{0x08, 0x04, 0x01, 0x01};
const std::string TestaInvio{0x08, 0x04, 0x03, 0x01};

}  // namespace

CentraleApplicativa::CentraleApplicativa(ParametriCentrale parametri, ParametriApplicazione applicazione)
    : CentraleSimulata(std::move(parametri)), a_(std::move(applicazione)) {}

// Records are simply concatenated after the two-byte header, with no count or separator.
std::string CentraleApplicativa::ListaEventi(const std::vector<std::string>& record) {
  std::string m{0x08, 0x01};
  for (const auto& r : record) m += r;
  return m;
}

namespace {
// The first six bytes of an event record: the class, an unread byte, the panel time.
std::string TestaRecord(uint8_t classe, uint32_t tempo) {
  // The time is written big-endian: 0x2A000000 becomes the bytes 2A 00 00 00.
  return std::string{static_cast<char>(classe),     0x00, static_cast<char>(tempo >> 24), static_cast<char>(tempo >> 16),
                     static_cast<char>(tempo >> 8), static_cast<char>(tempo)};
}
}  // namespace

// Byte 6 packs the transition into the top two bits and the event into the low six: transition 1,
// event 27 gives 0x40 | 0x1B = 0x5B.
std::string CentraleApplicativa::RecordEvento(uint32_t tempo, uint8_t transizione, uint8_t evento, uint8_t b7,
                                              uint8_t b8, uint8_t b9, uint8_t b10) {
  return TestaRecord(1, tempo) + std::string{static_cast<char>((transizione << 6) | (evento & 0x3F)),
                                             static_cast<char>(b7), static_cast<char>(b8), static_cast<char>(b9),
                                             static_cast<char>(b10)};
}

// The class takes the high nibble of byte 9 with bits 8-11 of the element, and byte 10 holds the
// low 8 bits: class 1, element 0x123 gives 0x11 0x23.
std::string CentraleApplicativa::RecordElemento(uint32_t tempo, uint8_t transizione, uint8_t evento, uint8_t classe,
                                                uint16_t elemento) {
  return RecordEvento(tempo, transizione, evento, 0, 0, static_cast<uint8_t>((classe << 4) | ((elemento >> 8) & 0x0F)),
                      static_cast<uint8_t>(elemento & 0xFF));
}

// A system record is transition 3, event 0, with its code in byte 7.
std::string CentraleApplicativa::RecordSistema(uint32_t tempo, uint8_t codice, uint8_t b8, uint8_t b9, uint8_t b10) {
  return RecordEvento(tempo, 3, 0, codice, b8, b9, b10);
}

// A class 2 record of 15 bytes; byte 8 is fixed at zero and the value ends it big-endian.
std::string CentraleApplicativa::RecordAccessi(uint32_t tempo, uint8_t transizione, uint8_t evento, uint8_t b7,
                                               uint8_t b9, uint8_t b10, uint32_t valore) {
  return TestaRecord(2, tempo) + std::string{static_cast<char>((transizione << 6) | (evento & 0x3F)),
                                             static_cast<char>(b7),
                                             0x00,
                                             static_cast<char>(b9),
                                             static_cast<char>(b10),
                                             static_cast<char>(valore >> 24),
                                             static_cast<char>(valore >> 16),
                                             static_cast<char>(valore >> 8),
                                             static_cast<char>(valore)};
}

// A class 4 record: the six-byte head followed by the outcome and the command it answers.
std::string CentraleApplicativa::RecordEsito(uint32_t tempo, uint8_t esito, uint8_t comando) {
  return TestaRecord(4, tempo) + std::string{static_cast<char>(esito), static_cast<char>(comando)};
}

std::string CentraleApplicativa::EventoVersione(uint8_t versione, uint8_t revisione, uint8_t hw) {
  return ListaEventi({RecordSistema(0x2A000000, 186, versione, revisione, hw)});
}

// Two decimal digits of code and four hex digits of n, with 0x8000 marking the last element: code
// 31, element 2, last gives "318002". The six characters plus the terminator fit in testa.
std::string CentraleApplicativa::Elemento(int codice, int n, bool ultimo, const std::string& campi) {
  char testa[8];
  std::snprintf(testa, sizeof testa, "%02d%04X", codice, static_cast<unsigned>(n | (ultimo ? 0x8000 : 0)) & 0xFFFFu);
  return std::string{0x08, 0x04, 0x02, 0x01} + testa + campi;
}

std::string CentraleApplicativa::FilePronto(uint8_t tipo, const std::string& nome, const std::string& md5) {
  return std::string{0x08, 0x04, static_cast<char>(tipo), 0x00, 0x00} + nome + "|" + md5 + "|";
}

// A table with no configured count reports 3 elements.
int CentraleApplicativa::Elementi(int codice) const {
  auto it = a_.elementi.find(codice);
  return it == a_.elementi.end() ? 3 : it->second;
}

// A nonzero n queues that single element, flagged as last; zero queues elements 1 to the total,
// flagging only the final one. Without a field generator every element carries empty fields.
void CentraleApplicativa::AccodaTabella(int codice, int n) {
  auto campi = [&](int k) { return a_.campi ? a_.campi(codice, k) : std::string(); };
  if (n != 0) {
    uscita_.push_back(Elemento(codice, n, true, campi(n)));
    return;
  }
  const int totale = Elementi(codice);
  for (int k = 1; k <= totale; ++k) uscita_.push_back(Elemento(codice, k, k == totale, campi(k)));
}

// A start marker, one 0x00-tagged text per event, then an end marker, each a separate queued
// message.
void CentraleApplicativa::AccodaBlackBox(int eventi) {
  const std::string testa{0x08, 0x04, 0x04};
  uscita_.push_back(testa + '\x01');
  for (int k = 1; k <= eventi; ++k) uscita_.push_back(testa + '\x00' + "Evento " + std::to_string(k));
  uscita_.push_back(testa + '\x02');
}

std::string CentraleApplicativa::RispondiApplicazione(std::string_view m) {
  // When a handler is installed, the base class answers instead of this simulation.
  if (GestoreApplicazione) return CentraleSimulata::RispondiApplicazione(m);
  std::string risposta;
  if (m.size() >= 7 && m.substr(0, 4) == TestaComando) {
    const uint8_t codice = B(m[4]);
    // 0x10 opens a send session and forgets earlier elements; 0x11 closes it. Any other code is
    // logged and may produce an answer.
    if (codice == 0x10) {
      ++Aperture;
      in_invio_ = true;
      ElementiRicevuti.clear();
    } else if (codice == 0x11) {
      ++Chiusure;
      in_invio_ = false;
    } else {
      Comandi.push_back(codice);
      if (codice == 0xC9) risposta = EventoVersione(a_.versione, a_.revisione, a_.revisione_hw);
      if (codice == 0xD2) risposta = ListaEventi({RecordEvento(0x2A000000, 1, 27, 0, 0, 0x10, 0x00)});
      // The event count uses 12 bits: bytes 0x01 0x2C give 300.
      if (codice == 0xCC) AccodaBlackBox(((B(m[5]) & 0x0F) << 8) | B(m[6]));
    }
  } else if (m.size() >= 4 && m.substr(0, 4) == TestaRichiesta) {
    std::string testo(m.substr(4));
    Richieste.push_back(testo);
    if (testo == "970000") {
      Accoda(FilePronto(8, "BlackBoxRic.txt", a_.md5));
    } else if (testo == "980000") {
      Accoda(FilePronto(5, "CfgFromKADO.txt", a_.md5));
    } else if (testo.size() == 6) {
      // The first two characters must be decimal digits and form the table code; the last four are
      // hex digits of n, where a bad digit counts as 0. "310005" gives table 31, element 5, while
      // code 30 queues every complete table.
      int codice = 0, n = 0;
      for (int i = 0; i < 6; ++i) {
        const char c = testo[static_cast<std::size_t>(i)];
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0 || (i < 2 && d > 9)) codice = -1;
        if (i < 2 && codice >= 0) codice = codice * 10 + d;
        if (i >= 2) n = n * 16 + (d < 0 ? 0 : d);
      }
      if (codice == 30) {
        for (int c : a_.tabelle_complete) AccodaTabella(c, 0);
      } else if (codice >= 31 && codice <= 50) {
        AccodaTabella(codice, n);
      }
    }
  } else if (m.size() >= 4 && m.substr(0, 4) == TestaInvio) {
    std::string testo(m.substr(4));
    // Texts starting with '5', '6' or "70" are table elements; anything else is logged as an
    // announcement. An element that arrives outside an open session is counted.
    if (testo.size() >= 2 && testo[0] >= '5' && testo[0] <= '7' && !(testo[0] == '7' && testo[1] > '0')) {
      if (!in_invio_) ++ElementiFuoriInvio;
      ElementiRicevuti.push_back(testo);
    } else {
      Annunci.push_back(testo);
    }
  }
  // A queued message is handed out only when nothing else answered, so a table of several elements
  // takes as many exchanges.
  if (risposta.empty() && !uscita_.empty()) {
    risposta = std::move(uscita_.front());
    uscita_.pop_front();
  }
  return risposta;
}

// Queued messages go out before any spontaneous message of the base class.
std::string CentraleApplicativa::MessaggioSpontaneo() {
  if (!uscita_.empty()) {
    std::string m = std::move(uscita_.front());
    uscita_.pop_front();
    return m;
  }
  return CentraleSimulata::MessaggioSpontaneo();
}

// ---------------------------------------------------------------------------
// Live states

std::string StatiCentrale::RecordStato(uint8_t stato, uint8_t evento, int tipo, int n) {
  // Three bytes per state: state and event packed as in event records, then a 4-bit type and a
  // 12-bit element number.
  return std::string{static_cast<char>((stato << 6) | (evento & 0x3F)),
                     static_cast<char>((tipo << 4) | ((n >> 8) & 0x0F)), static_cast<char>(n & 0xFF)};
}

std::string StatiCentrale::MessaggioStati(const std::vector<std::string>& record) {
  // An 8-byte header, the records, then three zero bytes, the size of one state record.
  std::string m{0x08, 0x02, 0x02, 0, 0, 0, 0, 0};
  for (const auto& r : record) m += r;
  return m + std::string(3, '\0');
}

std::string StatiCentrale::RecordMisura(uint8_t stato, int tipo, int n, uint32_t valore) {
  // Seven bytes per measure: the state in the top two bits, type and element as in a state record,
  // then the value big-endian.
  return std::string{static_cast<char>(stato << 6),
                     static_cast<char>((tipo << 4) | ((n >> 8) & 0x0F)),
                     static_cast<char>(n & 0xFF),
                     static_cast<char>(valore >> 24),
                     static_cast<char>(valore >> 16),
                     static_cast<char>(valore >> 8),
                     static_cast<char>(valore)};
}

std::string StatiCentrale::MessaggioMisure(const std::vector<std::string>& record) {
  std::string m{0x08, 0x02, 0x03, 0, 0, 0, 0, 0};
  for (const auto& r : record) m += r;
  // Closed by seven zero bytes, the size of one measure record.
  return m + std::string(7, '\0');
}

std::string StatiCentrale::Rispondi(std::string_view m) {
  // rif holds the type in its top 4 bits and the first element in its low 12 bits; 0xAFF0 asks for
  // the measures instead.
  if (m.size() == 7 && m.substr(0, 5) == std::string_view("\x08\x02\x01\x01\x01", 5)) {
    const uint16_t rif = static_cast<uint16_t>((B(m[5]) << 8) | B(m[6]));
    richieste.push_back(rif);
    if (rif == 0xAFF0) return MessaggioMisure(misure);
    std::vector<std::string> record;
    const int tipo = rif >> 12;
    const int da = rif & 0x0FFF;  // a block request starts at its element, 16 of them
    // Keys are (type, element) and values are (event, state). Element 0 selects every element of
    // the type; otherwise a block of 16 is selected, so 0xA011 yields type 10, elements 17-32.
    for (const auto& [chiave, valore] : stati)
      if (chiave.first == tipo && (da == 0 || (chiave.second >= da && chiave.second < da + 16)))
        record.push_back(RecordStato(valore.second, valore.first, chiave.first, chiave.second));
    return MessaggioStati(record);
  }
  // Commands 1-4 address one element by type and 12-bit number; the panel sends no reply to them
  // and only updates stati.
  if (m.size() == 7 && m.substr(0, 4) == TestaComando && B(m[4]) >= 1 && B(m[4]) <= 4) {
    comandi.emplace_back(m);
    const int tipo = B(m[5]) >> 4;
    const int n = ((B(m[5]) & 0x0F) << 8) | B(m[6]);
    const uint8_t codice = B(m[4]);
    // Sensors: 3 include, 4 exclude ("ESCL.", code 10); outputs: 1 on, 2 off
    // (code 23); areas: 1 arm, 2 disarm (code 1).
    if (tipo == 10) stati[{tipo, n}] = {10, static_cast<uint8_t>(codice == 4)};
    if (tipo == 12) stati[{tipo, n}] = {23, static_cast<uint8_t>(codice == 1)};
    if (tipo == 9) stati[{tipo, n}] = {1, static_cast<uint8_t>(codice == 1)};
    return {};
  }
  // Any other message is ignored and gets an empty answer.
  return {};
}
