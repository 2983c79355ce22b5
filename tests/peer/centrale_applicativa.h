#pragma once
// The panel peer with the panel's application layer: it answers the version
// and GSM commands with event lists, takes a table sent by the program
// (opening, element messages, closing), sends its tables element by element
// when asked (each next element in answer to the program's acknowledgement),
// sends its black box list when asked by command, prepares files and
// announces them, and records every application message.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "peer/centrale_simulata.h"

struct ParametriApplicazione {
  uint8_t versione = 31;  // firmware version byte of the version report
  uint8_t revisione = 0;
  uint8_t revisione_hw = 2;
  // Element count of each table the panel holds, by request code 31..50;
  // tables not listed have 3 elements.
  std::map<int, int> elementi;
  // Tables sent in a whole-configuration transfer (request code 30), in order.
  std::vector<int> tabelle_complete{31, 44};
  // Fields of element n of the table of request code c, "|"-terminated;
  // empty by default (every field zero).
  std::function<std::string(int codice, int n)> campi;
  // MD5 announced with a prepared file.
  std::string md5 = "0123456789ABCDEF0123456789ABCDEF";
};

// The panel's live states as its states requests report them: event-state
// records by element reference (4-bit kind, 12-bit element: 0xA000 the
// sensors, 0xC000 the outputs, ...); element commands change them (sensor
// include/exclude, output activate/deactivate, area arm/disarm).
struct StatiCentrale {
  // Element states: kind, element -> (event code, state 0..3).
  std::map<std::pair<int, int>, std::pair<uint8_t, uint8_t>> stati;
  // Measure records (7 bytes each) answered to the PLC timers request 0xAFF0.
  std::vector<std::string> misure;
  // What the program asked and commanded, in order.
  std::vector<uint16_t> richieste;
  std::vector<std::string> comandi;

  // The answer to a states request (08 02 01 01 01 hi lo) or an element
  // command (08 01 03 01 code kind|hi lo); empty for any other message.
  std::string Rispondi(std::string_view messaggio);
  // A type-2 message of event-state records, ended by the kind-0 record.
  static std::string MessaggioStati(const std::vector<std::string>& record);
  static std::string RecordStato(uint8_t stato, uint8_t evento, int tipo, int n);
  // A type-2 message of 7-byte measure records, ended by the kind-0 record.
  static std::string MessaggioMisure(const std::vector<std::string>& record);
  static std::string RecordMisura(uint8_t stato, int tipo, int n, uint32_t valore);
};

class CentraleApplicativa : public CentraleSimulata {
 public:
  explicit CentraleApplicativa(ParametriCentrale parametri = {}, ParametriApplicazione applicazione = {});

  std::string RispondiApplicazione(std::string_view messaggio) override;
  std::string MessaggioSpontaneo() override;

  ParametriApplicazione& Applicazione() { return a_; }
  // Queues a message the panel sends at its next chance.
  void Accoda(std::string messaggio) { uscita_.push_back(std::move(messaggio)); }
  bool UscitaVuota() const { return uscita_.empty(); }

  // The panel's application messages (for the program's decoders to meet).
  static std::string ListaEventi(const std::vector<std::string>& record);
  static std::string EventoVersione(uint8_t versione, uint8_t revisione, uint8_t hw);
  // Event records. Class 1 (11 bytes): panel time, transition and event in
  // byte 6, then bytes 7-10 as given; an element event (kind and element in
  // bytes 9-10); a system event (code in byte 7). Class 2 (15 bytes): bytes
  // 7, 9 and 10 as given and a 32-bit value. Class 4 (8 bytes): a command result.
  static std::string RecordEvento(uint32_t tempo, uint8_t transizione, uint8_t evento, uint8_t b7, uint8_t b8,
                                  uint8_t b9, uint8_t b10);
  static std::string RecordElemento(uint32_t tempo, uint8_t transizione, uint8_t evento, uint8_t classe,
                                    uint16_t elemento);
  static std::string RecordSistema(uint32_t tempo, uint8_t codice, uint8_t b8, uint8_t b9, uint8_t b10);
  static std::string RecordAccessi(uint32_t tempo, uint8_t transizione, uint8_t evento, uint8_t b7, uint8_t b9,
                                   uint8_t b10, uint32_t valore);
  static std::string RecordEsito(uint32_t tempo, uint8_t esito, uint8_t comando);
  static std::string Elemento(int codice, int n, bool ultimo, const std::string& campi);
  static std::string FilePronto(uint8_t tipo, const std::string& nome, const std::string& md5);

  // ---- What the panel saw ----
  // Panel commands (08 01 03 01 code hi lo) in order, as the code byte.
  std::vector<uint8_t> Comandi;
  // Transfer requests (08 04 01 01 + text), as their text.
  std::vector<std::string> Richieste;
  // Transfer announcements (08 04 03 01 + text other than element messages).
  std::vector<std::string> Annunci;
  // Element messages received during the current or last send, in order.
  std::vector<std::string> ElementiRicevuti;
  int Aperture = 0, Chiusure = 0;
  // An element message arrived outside an opening and its closing.
  int ElementiFuoriInvio = 0;

 private:
  ParametriApplicazione a_;
  std::deque<std::string> uscita_;
  bool in_invio_ = false;

  int Elementi(int codice) const;
  void AccodaTabella(int codice, int n);
  // The list of the last `eventi` events: its start, one line each, its end.
  void AccodaBlackBox(int eventi);
};
