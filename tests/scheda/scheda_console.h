#pragma once
// The panel's interface board on the console line: the board's side of the
// console's line protocol, written from the protocol's description and
// independent of the program's code. Fed the bytes the program sends, it
// answers every complete request; faults are set on it by the tests (replies
// lost, a board that stops answering, write requests never confirmed).

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// What the board keeps of its parameters.
struct ParametriScheda {
  uint32_t macAlto = 0x0A0B0C, macBasso = 0x010203;
  uint32_t ip = 0xC0A80164, netMask = 0xFFFFFF00, gateway = 0xC0A80101;
  uint16_t porta = 3001;
  uint32_t sntp1 = 0x0A000001, sntp2 = 0x0A000002;
  uint16_t fisico = 7, logico = 9;
  uint8_t protezione = 2;
  std::string chiave = "00112233445566FF";  // as sent, 16 characters
  uint32_t frequenza = 327680;
  uint16_t corrente = 500;
  uint8_t revisione = 4;
};

class SchedaConsole {
 public:
  std::string versione = "220";  // the three digits of the reply header
  char revisioneHW = '3';
  uint8_t flag = 0x13;
  ParametriScheda parametri;

  // Data of the measuring replies (after the header).
  std::string datiS = std::string(83, '0');
  std::string datiT = std::string(48, '0');
  std::string datiL;
  // Receptions waiting for the next A, U and F requests (the record after
  // the header, one per reply); with none waiting the reply is the header alone.
  std::deque<std::string> datiA, datiU, datiF;

  // Faults.
  int rispostePerse = 0;         // the next requests get no reply
  bool muta = false;             // no reply at all
  bool confermaScrittura = true; // X answered with "OK"

  // Every request received, from its letter to the CR excluded.
  std::vector<std::string> richieste;
  int richiesteRifiutate = 0;    // checksum wrong
  char canale = '0';             // port relayed
  // Traffic of the panel's ports: the bytes the board relays once a channel
  // ('1'..'7') is selected.
  std::map<char, std::string> traffico;
  uint32_t dataOra = 0;          // set by D

  // Bytes from the program; the bytes of the replies to the requests they complete.
  std::string Ricevi(std::string_view byte);
  // Letters of the requests received, in order.
  std::string Lettere() const;
  int Conta(char lettera) const;

  // The version as a number (the board's "300" is version 100).
  int Versione() const;
  // LF + body + two upper-case hexadecimal digits of the XOR of the body + CR.
  static std::string Incornicia(const std::string& corpo);
  std::string Testata() const;
  // The parameters as the reply to x carries them.
  std::string TestoParametri() const;

 private:
  std::string Rispondi(const std::string& richiesta);
  bool LeggiScrittura(const std::string& payload);
  std::string buffer_;
};
