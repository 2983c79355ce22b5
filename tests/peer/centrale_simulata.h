#pragma once
// A panel for tests: the answering side of the link frame layer, the session
// layer and the cipher, with configurable protection level, refusals and
// faults. Application messages go to a hook that later tests override.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "protocollo/feal.h"

// Faults of the next answer(s). Each queued fault is used once, by the first
// answer it can apply to.
enum class Guasto {
  Scarta,                 // no answer at all
  Corrompi,               // one byte of the answer changed on the line
  IndirizzoFisicoErrato,  // a valid frame from another physical address
  IndirizzoLogicoErrato,  // a session message from another logical address
  BitAlternatoRipetuto,   // the answer repeats the alternating bit of the previous one
  SoloCollegamento,       // link only (no body) instead of the session answer
  FirmaErrata,            // wrong authentication code on an enciphered application message
};

struct ParametriCentrale {
  uint16_t indirizzo_fisico = 1;
  uint16_t indirizzo_logico = 1;
  Chiave chiave_master{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  // 2: the panel takes part in the key exchange; 0 or 1: it refuses it.
  uint8_t livello = 2;
  uint8_t motivo_rifiuto_crittografia = 3;
  // Identification text the panel knows; a different text is refused.
  std::string testo_identificazione = "BRELTO54";
  // Refuse every identification (reason below) even with the right text.
  bool rifiuta_identificazione = false;
  uint8_t motivo_rifiuto_identificazione = 6;
  std::array<uint8_t, 8> identificativo{0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x07, 0x18};
  // When set, the protection level put in the flags of every answer (3: the
  // program must not process the application message); else the program's own.
  std::optional<uint8_t> livello_flag_risposta;
  uint64_t seme = 1;
};

class CentraleSimulata {
 public:
  explicit CentraleSimulata(ParametriCentrale parametri = {});
  virtual ~CentraleSimulata() = default;

  // Takes what the program put on the line (a stuffed frame with its ETX)
  // and returns what the panel puts back (a stuffed frame ending with ETX),
  // or nothing when the panel does not answer.
  std::optional<std::string> Ricevi(std::string_view byte);

  // ---- Faults ----
  void AggiungiGuasto(Guasto g) { guasti_.push_back(g); }
  // Every answer on the line (repetitions included) is dropped or corrupted
  // with these probabilities, drawn from a generator seeded with `seme`.
  void ImpostaGuastiCasuali(uint64_t seme, double p_scarta, double p_corrompi);
  void FermaGuastiCasuali() { p_scarta_ = p_corrompi_ = 0; }
  // The next answer that can carry a control message asks the program to
  // restart the key exchange (0x0C).
  void RichiediRiavvioChiavi() { riavvio_richiesto_ = true; }
  // A refusal with this reason in answer to the next session message with content.
  void RifiutaProssimo(uint8_t motivo) { rifiuto_prossimo_ = motivo; }

  // ---- Application layer hooks ----
  // A deciphered, authenticated application message from the program; the
  // result is the application message of the answer (empty: header alone).
  virtual std::string RispondiApplicazione(std::string_view messaggio);
  // An application message the panel sends on its own in answer to a
  // link-level poll or a header-only acknowledgement (empty: none).
  virtual std::string MessaggioSpontaneo();
  std::function<std::string(std::string_view)> GestoreApplicazione;
  void AccodaMessaggioSpontaneo(std::string messaggio) { spontanei_.push_back(std::move(messaggio)); }

  // ---- What the panel saw ----
  ParametriCentrale& Parametri() { return p_; }
  int TrameRicevute() const { return trame_ricevute_; }
  int Ripetizioni() const { return ripetizioni_; }
  int PrimeTrame() const { return prime_trame_; }
  int ErroriTrama() const { return errori_trama_; }      // bad frames from the program
  int ErroriSessione() const { return errori_sessione_; }  // numbering, addresses, codes, contents
  int ScambiChiaveCompletati() const { return scambi_chiave_; }
  int Identificazioni() const { return identificazioni_; }
  bool Identificato() const { return identificato_ == 2; }
  bool SessioneCifrata() const { return chiave_sessione_.has_value(); }
  const std::vector<std::string>& MessaggiApplicazione() const { return messaggi_; }
  // Session message bodies (unstuffed, deciphered only where noted) received.
  const std::vector<std::string>& SessioniRicevute() const { return sessioni_; }
  // Forgets the recorded messages and sessions (long runs).
  void AzzeraStorico() {
    messaggi_.clear();
    sessioni_.clear();
  }
  // The last answer sent, as it went on the line (faults applied).
  const std::string& UltimaRisposta() const { return ultima_sul_filo_; }

 private:
  enum class Chiavi { Nessuna, SfidaInviata, ChiaveRicevuta, Attiva };

  ParametriCentrale p_;
  std::mt19937_64 casuale_;
  std::mt19937_64 casuale_guasti_;
  double p_scarta_ = 0, p_corrompi_ = 0;
  std::deque<Guasto> guasti_;
  std::deque<std::string> spontanei_;
  bool riavvio_richiesto_ = false;
  uint8_t rifiuto_prossimo_ = 0;

  // Link.
  std::optional<uint8_t> ultimo_bit_ricevuto_;
  uint8_t bit_risposta_ = 0;
  uint8_t bit_precedente_ = 1;
  std::string risposta_memorizzata_;  // stuffed, with ETX, without faults
  std::string ultima_sul_filo_;

  // Session.
  bool numerazione_libera_ = true;
  uint8_t seq_tx_ = 0;
  uint8_t seq_rx_attesa_ = 0;
  Chiavi chiavi_ = Chiavi::Nessuna;
  std::string sfida_;
  std::string nonce_;
  std::optional<Chiave> chiave_sessione_;
  int identificato_ = 0;  // 0 no, 1 answer 07 sent, 2 identified
  uint8_t livello_richiesta_ = 0;
  bool cifrato_richiesta_ = false;
  Feal feal_;

  int trame_ricevute_ = 0, ripetizioni_ = 0, prime_trame_ = 0, errori_trama_ = 0, errori_sessione_ = 0;
  int scambi_chiave_ = 0, identificazioni_ = 0;
  std::vector<std::string> messaggi_;
  std::vector<std::string> sessioni_;

  void Azzera();
  std::string RiceviSessione(std::string_view s);
  std::string CorpoSpontaneo();
  std::string Intestazione(bool controllo) const;
  std::string Controllo(uint8_t codice, std::string_view dati);
  std::string Dati(const std::string& messaggio);
  std::string Rifiuto(uint8_t motivo) { return Controllo(0xFF, std::string(1, static_cast<char>(motivo))); }
  std::string Trama(std::string_view corpo, uint8_t tipo_controllo, uint8_t bit, uint16_t indirizzo) const;
  std::optional<std::string> SulFilo(std::string risposta);
  std::string CasualeTesto(std::size_t n);
};
