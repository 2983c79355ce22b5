/*
 * Plays the panel's side of each exchange. Ricevi unstuffs and checks a frame from the program and
 * resends the stored answer when the alternating bit is unchanged. Otherwise it hands the body to
 * RiceviSessione, which checks addresses and numbering, runs the key exchange and identification
 * control messages, or deciphers a data message for the virtual RispondiApplicazione. Trama frames
 * the answer body, which is stored clean for repetitions, altered by the first applicable queued
 * fault, and passed through SulFilo for drops and corruptions. Numbers, key state and
 * identification persist across calls until a frame with the first-frame flag resets them.
 */
#include "peer/centrale_simulata.h"

#include <algorithm>

#include "protocollo/crc.h"
#include "protocollo/trama.h"

namespace {
// Reads a char as an unsigned byte so that shifts and comparisons never see a sign-extended value.
inline uint8_t B(char c) { return static_cast<uint8_t>(c); }
}  // namespace

// The challenges come from the seed as given and the faults from the seed XORed with a fixed
// constant, in separate generators, so fault draws never shift the challenge bytes.
CentraleSimulata::CentraleSimulata(ParametriCentrale parametri)
    : p_(std::move(parametri)), casuale_(p_.seme), casuale_guasti_(p_.seme ^ 0x9E3779B97F4A7C15ull) {}

// Reseeds only the fault generator, so the same seed repeats the same random faults; both
// probabilities at zero turn the random path off.
void CentraleSimulata::ImpostaGuastiCasuali(uint64_t seme, double p_scarta, double p_corrompi) {
  casuale_guasti_.seed(seme);
  p_scarta_ = p_scarta;
  p_corrompi_ = p_corrompi;
}

// An empty result makes Dati answer with the session header alone.
std::string CentraleSimulata::RispondiApplicazione(std::string_view messaggio) {
  if (GestoreApplicazione) return GestoreApplicazione(messaggio);
  return {};
}

std::string CentraleSimulata::MessaggioSpontaneo() {
  if (spontanei_.empty()) return {};
  std::string m = std::move(spontanei_.front());
  spontanei_.pop_front();
  return m;
}

// Each byte is the low 8 bits of one 64-bit draw.
std::string CentraleSimulata::CasualeTesto(std::size_t n) {
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(casuale_() & 0xFF);
  return s;
}

// The answer bit, the counters, the queued faults and the recorded messages are kept; the
// numbering is freed so the next session message sets it.
void CentraleSimulata::Azzera() {
  ultimo_bit_ricevuto_.reset();
  risposta_memorizzata_.clear();
  numerazione_libera_ = true;
  seq_tx_ = 0;
  seq_rx_attesa_ = 0;
  chiavi_ = Chiavi::Nessuna;
  sfida_.clear();
  nonce_.clear();
  chiave_sessione_.reset();
  identificato_ = 0;
}

// Layout: STX, length, header, physical address (high byte first), body, then a 16-bit sum for
// check type 0 or a CRC otherwise, both computed from STX, then ETX; the whole frame is stuffed
// last. With bit 1 and check type 1 the header is 0x20|0x08|0x40|1 = 0x69.
std::string CentraleSimulata::Trama(std::string_view corpo, uint8_t tipo_controllo, uint8_t bit,
                                    uint16_t indirizzo) const {
  std::string t;
  t.push_back(STX);
  t.push_back(static_cast<char>(corpo.size()));
  t.push_back(static_cast<char>(0x20 | 0x08 | ((bit & 1) << 6) | (tipo_controllo & 3)));
  t.push_back(static_cast<char>(indirizzo >> 8));
  t.push_back(static_cast<char>(indirizzo & 0xFF));
  t.append(corpo);
  t += tipo_controllo == 0 ? CalcolaSomma16(t) : CalcolaCRC16(t);
  t.push_back(ETX);
  return InserisciDLE(t);
}

// A queued Scarta or Corrompi is used first, then one random draw decides: with p_scarta 0.1 and
// p_corrompi 0.2, u = 0.05 drops and u = 0.25 corrupts. A dropped answer leaves UltimaRisposta
// unchanged.
std::optional<std::string> CentraleSimulata::SulFilo(std::string risposta) {
  if (!guasti_.empty() && guasti_.front() == Guasto::Scarta) {
    guasti_.pop_front();
    return std::nullopt;
  }
  bool corrompi = false;
  if (!guasti_.empty() && guasti_.front() == Guasto::Corrompi) {
    guasti_.pop_front();
    corrompi = true;
  }
  if (p_scarta_ > 0 || p_corrompi_ > 0) {
    double u = std::uniform_real_distribution<double>(0.0, 1.0)(casuale_guasti_);
    if (u < p_scarta_) return std::nullopt;
    if (u < p_scarta_ + p_corrompi_) corrompi = true;
  }
  if (corrompi && !risposta.empty()) {
    std::size_t pos = std::uniform_int_distribution<std::size_t>(0, risposta.size() - 1)(casuale_guasti_);
    // The XOR value is between 1 and 255, so the chosen byte always changes.
    auto x = static_cast<uint8_t>(std::uniform_int_distribution<int>(1, 255)(casuale_guasti_));
    risposta[pos] = static_cast<char>(B(risposta[pos]) ^ x);
  }
  ultima_sul_filo_ = risposta;
  return risposta;
}

std::optional<std::string> CentraleSimulata::Ricevi(std::string_view byte) {
  ++trame_ricevute_;
  std::string t = RimuoviDLE(byte);
  std::size_t inizio = t.find(STX);
  if (inizio == std::string::npos || t.back() != ETX) {
    ++errori_trama_;
    return std::nullopt;
  }
  // Keeps the bytes from STX up to the check bytes; anything before STX and the ETX are dropped.
  t = t.substr(inizio, t.size() - inizio - 1);
  // Seven framing bytes surround the body, so a 3-byte body needs a 10-byte frame.
  if (t.size() < 7 || t.size() != static_cast<std::size_t>(B(t[1])) + 7) {
    ++errori_trama_;
    return std::nullopt;
  }
  const uint8_t h = B(t[2]);
  const uint8_t tipo = h & 3;
  std::string_view senza(t.data(), t.size() - 2);
  std::string atteso = tipo == 1 ? CalcolaCRC16(senza) : tipo == 0 ? CalcolaSomma16(senza) : std::string();
  // Check types 2 and 3 have no expected value and are refused. The header must have 0x20 and 0x04
  // clear and value 1 in bits 3-4: 0x09 passes, the panel's own 0x29 does not.
  if (atteso.empty() || t.compare(t.size() - 2, 2, atteso) != 0 || (h & 0x20) != 0 || ((h >> 3) & 3) != 1 ||
      (h & 0x04) != 0) {
    ++errori_trama_;
    return std::nullopt;
  }
  // A frame for another panel is not answered.
  if (static_cast<uint16_t>((B(t[3]) << 8) | B(t[4])) != p_.indirizzo_fisico) {
    ++errori_trama_;
    return std::nullopt;
  }

  const uint8_t bit = (h >> 6) & 1;
  // The first-frame flag resets link and session first, so its bit is accepted whatever came
  // before.
  if (h & 0x80) {
    ++prime_trame_;
    Azzera();
  } else if (ultimo_bit_ricevuto_ && *ultimo_bit_ricevuto_ == bit && !risposta_memorizzata_.empty()) {
    // The program did not get (or did not accept) the answer: the same answer again.
    ++ripetizioni_;
    // The clean stored answer goes out again without toggling the answer bit, though SulFilo's
    // faults still apply.
    return SulFilo(risposta_memorizzata_);
  }
  ultimo_bit_ricevuto_ = bit;

  std::string_view corpo_richiesta = std::string_view(t).substr(5, B(t[1]));
  std::string corpo;
  // An empty body is a link-level poll.
  if (corpo_richiesta.empty()) {
    corpo = CorpoSpontaneo();
  } else if (corpo_richiesta.size() < 8) {
    // A body shorter than the 8-byte session header gets an answer with an empty body.
    ++errori_sessione_;
  } else {
    sessioni_.emplace_back(corpo_richiesta);
    corpo = RiceviSessione(corpo_richiesta);
  }

  // Stored before any fault; the answer uses the request's check type.
  risposta_memorizzata_ = Trama(corpo, tipo, bit_risposta_, p_.indirizzo_fisico);
  std::string risposta = risposta_memorizzata_;
  // Only the front fault is tried; one that cannot apply here stays queued, and Scarta and
  // Corrompi are left for SulFilo.
  if (!guasti_.empty()) {
    switch (guasti_.front()) {
      case Guasto::IndirizzoFisicoErrato:
        risposta = Trama(corpo, tipo, bit_risposta_, static_cast<uint16_t>(p_.indirizzo_fisico + 1));
        guasti_.pop_front();
        break;
      case Guasto::BitAlternatoRipetuto:
        risposta = Trama(corpo, tipo, bit_precedente_, p_.indirizzo_fisico);
        guasti_.pop_front();
        break;
      case Guasto::SoloCollegamento:
        if (!corpo.empty()) {
          risposta = Trama("", tipo, bit_risposta_, p_.indirizzo_fisico);
          guasti_.pop_front();
        }
        break;
      case Guasto::IndirizzoLogicoErrato:
        if (corpo.size() >= 8) {
          std::string altro = corpo;
          // Bytes 0-1 of the answer hold the panel's logical address, so this changes its low
          // byte.
          altro[1] = static_cast<char>(B(altro[1]) ^ 0x01);
          risposta = Trama(altro, tipo, bit_risposta_, p_.indirizzo_fisico);
          guasti_.pop_front();
        }
        break;
      case Guasto::FirmaErrata:
        // Only a data answer (flag bit 0 clear) to an enciphered request, longer than header plus
        // signature, gets its last signature byte changed.
        if (corpo.size() > 12 && (B(corpo[4]) & 1) == 0 && cifrato_richiesta_) {
          std::string altro = corpo;
          altro.back() = static_cast<char>(B(altro.back()) ^ 0x5A);
          risposta = Trama(altro, tipo, bit_risposta_, p_.indirizzo_fisico);
          guasti_.pop_front();
        }
        break;
      default:
        break;
    }
  }
  bit_precedente_ = bit_risposta_;
  bit_risposta_ ^= 1;
  return SulFilo(std::move(risposta));
}

// Flag byte: level in bits 5-6, control bit in bit 0, so level 2 gives 0x41 for control and 0x40
// for data. Byte 6 is the panel's send number, byte 7 the number it expects next.
std::string CentraleSimulata::Intestazione(bool controllo) const {
  uint8_t livello = p_.livello_flag_risposta ? *p_.livello_flag_risposta : livello_richiesta_;
  uint8_t flag = static_cast<uint8_t>(((livello & 3) << 5) | (controllo ? 1 : 0));
  return std::string{static_cast<char>(p_.indirizzo_logico >> 8),
                     static_cast<char>(p_.indirizzo_logico & 0xFF),
                     0,
                     0,
                     static_cast<char>(flag),
                     0,
                     static_cast<char>(seq_tx_),
                     static_cast<char>(seq_rx_attesa_)};
}

std::string CentraleSimulata::Controllo(uint8_t codice, std::string_view dati) {
  std::string m = Intestazione(true) + static_cast<char>(codice);
  m.append(dati);
  ++seq_tx_;
  return m;
}

// A header alone does not consume a send number; enciphering also needs a session key, and uses
// the header's two numbers.
std::string CentraleSimulata::Dati(const std::string& messaggio) {
  std::string h = Intestazione(false);
  if (messaggio.empty()) return h;
  std::string m = h;
  if (cifrato_richiesta_ && chiave_sessione_) {
    feal_.PreparaChiave(*chiave_sessione_);
    m += feal_.CriptaMessaggio(messaggio, B(h[6]), B(h[7]));
    m += feal_.FirmaMessaggioTesto();
  } else {
    m += messaggio;
  }
  ++seq_tx_;
  return m;
}

// Nothing goes out before identification completes or, when enciphered, before the keys are
// active; a pending restart request comes before queued messages.
std::string CentraleSimulata::CorpoSpontaneo() {
  if (identificato_ != 2 || (cifrato_richiesta_ && chiavi_ != Chiavi::Attiva)) return {};
  if (riavvio_richiesto_ && cifrato_richiesta_) {
    riavvio_richiesto_ = false;
    chiavi_ = Chiavi::Nessuna;
    return Controllo(0x0C, {});
  }
  std::string m = MessaggioSpontaneo();
  if (m.empty()) return {};
  return Dati(m);
}

std::string CentraleSimulata::RiceviSessione(std::string_view s) {
  const uint8_t flag = B(s[4]);
  // Flag bits: 5-6 level, 7 set means not enciphered at level 2, 1 resync, 0 control.
  livello_richiesta_ = (flag >> 5) & 3;
  cifrato_richiesta_ = livello_richiesta_ == 2 && (flag & 0x80) == 0;
  const bool controllo = flag & 1;
  const bool contenuto = s.size() > 8;

  if (B(s[0]) != 0 || B(s[1]) != 0 || static_cast<uint16_t>((B(s[2]) << 8) | B(s[3])) != p_.indirizzo_logico) {
    ++errori_sessione_;
    return {};
  }
  // Numbering: the program's first message, or one with the resync flag,
  // sets the numbers of both directions.
  if (numerazione_libera_ || (flag & 0x02)) {
    // Byte 6 is the program's send number, byte 7 the number it expects from the panel.
    seq_tx_ = B(s[7]);
    seq_rx_attesa_ = B(s[6]);
    numerazione_libera_ = false;
  } else if (B(s[6]) != seq_rx_attesa_ || B(s[7]) != seq_tx_) {
    // The error is counted, but the program's numbers are adopted anyway.
    ++errori_sessione_;
    seq_tx_ = B(s[7]);
    seq_rx_attesa_ = B(s[6]);
  }
  // Only messages with content consume a number: content numbered 5 makes the panel expect 6.
  if (contenuto) ++seq_rx_attesa_;

  // Used once, by the next message with content, whatever it holds.
  if (rifiuto_prossimo_ && contenuto) {
    uint8_t motivo = rifiuto_prossimo_;
    rifiuto_prossimo_ = 0;
    return Rifiuto(motivo);
  }

  if (controllo) {
    if (!contenuto) {
      ++errori_sessione_;
      return Intestazione(false);
    }
    switch (B(s[8])) {
      case 0x01:
        if (p_.livello < 2) return Rifiuto(p_.motivo_rifiuto_crittografia);
        sfida_ = CasualeTesto(8);
        chiave_sessione_.reset();
        chiavi_ = Chiavi::SfidaInviata;
        return Controllo(0x02, sfida_);
      case 0x03: {
        // Accepted only right after a challenge, with exactly 24 bytes after the code: challenge,
        // 8-byte nonce, session key.
        if (chiavi_ != Chiavi::SfidaInviata || s.size() != 9 + 24) break;
        feal_.PreparaChiave(p_.chiave_master);
        std::string chiaro = feal_.DecriptaMessaggio(s.substr(9), B(s[6]), B(s[7]));
        if (chiaro.compare(0, 8, sfida_) != 0) break;
        nonce_ = chiaro.substr(8, 8);
        Chiave k{};
        std::copy(chiaro.begin() + 16, chiaro.end(), k.begin());
        chiave_sessione_ = k;
        chiavi_ = Chiavi::ChiaveRicevuta;
        std::string h = Intestazione(true);
        feal_.PreparaChiave(k);
        // The nonce returns enciphered under the new key with the answer's own numbers; the send
        // number is consumed by hand.
        std::string m = h + static_cast<char>(0x04) + feal_.CriptaMessaggio(nonce_, B(h[6]), B(h[7]));
        ++seq_tx_;
        return m;
      }
      case 0x05:
        // The program must send the nonce back as 8 plain bytes after the code.
        if (chiavi_ != Chiavi::ChiaveRicevuta || s.size() != 17 || s.substr(9) != nonce_) break;
        chiavi_ = Chiavi::Attiva;
        ++scambi_chiave_;
        return Intestazione(false);
      case 0x06: {
        if (s.size() != 17) break;
        // Wrong text or a configured refusal is refused before the key state is checked.
        if (p_.rifiuta_identificazione || s.substr(9) != p_.testo_identificazione)
          return Rifiuto(p_.motivo_rifiuto_identificazione);
        if (cifrato_richiesta_ && chiavi_ != Chiavi::Attiva) break;
        // The answer echoes the 8-byte text followed by the panel's 8-byte identifier.
        std::string risposta = std::string(s.substr(9)) + std::string(p_.identificativo.begin(), p_.identificativo.end());
        std::string h = Intestazione(true);
        if (cifrato_richiesta_) {
          feal_.PreparaChiave(*chiave_sessione_);
          risposta = feal_.CriptaMessaggio(risposta, B(h[6]), B(h[7]));
        }
        identificato_ = 1;
        ++seq_tx_;
        return h + static_cast<char>(0x07) + risposta;
      }
      case 0x08:
        if (identificato_ != 1 || s.size() != 17 ||
            s.substr(9) != std::string_view(reinterpret_cast<const char*>(p_.identificativo.data()), 8))
          break;
        identificato_ = 2;
        ++identificazioni_;
        return Intestazione(false);
      default:
        break;
    }
    // Each unknown code or failed check ends here with a header alone.
    ++errori_sessione_;
    return Intestazione(false);
  }

  // Data message.
  std::string applicazione(s.substr(8));
  // A header-only data message is an acknowledgement that lets a spontaneous message out.
  if (applicazione.empty()) return CorpoSpontaneo();
  if (cifrato_richiesta_) {
    // At least one enciphered byte plus the 4-byte signature.
    if (chiavi_ != Chiavi::Attiva || applicazione.size() < 5) {
      ++errori_sessione_;
      return Intestazione(false);
    }
    std::string codice = applicazione.substr(applicazione.size() - 4);
    applicazione.resize(applicazione.size() - 4);
    feal_.PreparaChiave(*chiave_sessione_);
    applicazione = feal_.DecriptaMessaggio(applicazione, B(s[6]), B(s[7]));
    if (feal_.FirmaMessaggioTesto() != codice) {
      ++errori_sessione_;
      return Intestazione(false);
    }
  }
  // Before identification a data message counts as an error but is still answered.
  if (identificato_ != 2) ++errori_sessione_;
  messaggi_.push_back(applicazione);
  return Dati(RispondiApplicazione(messaggi_.back()));
}
