// The session layer of the panel protocol: numbering, key exchange,
// identification, encipherment with the authentication code, fall-back to
// plain messages, restart and refusals.

#include <algorithm>
#include <string>

#include "protocollo/motore.h"
#include "model/globali.h"

namespace {

inline uint8_t B(char c) { return static_cast<uint8_t>(c); }

// A function-local static starts with the default text on first use; ImpostaTestoIdentificazione
// replaces it for the whole program.
std::string& TestoIdentificazioneCorrente() {
  static std::string testo(TestoIdentificazionePredefinito);
  return testo;
}

// Control message codes.
constexpr uint8_t CodiceInizioScambio = 0x01;
constexpr uint8_t CodiceSfida = 0x02;
constexpr uint8_t CodiceChiave = 0x03;
constexpr uint8_t CodiceConferma = 0x04;
constexpr uint8_t CodiceFineScambio = 0x05;
constexpr uint8_t CodiceIdentificazione = 0x06;
constexpr uint8_t CodiceRispostaIdentificazione = 0x07;
constexpr uint8_t CodiceConfermaIdentificazione = 0x08;
constexpr uint8_t CodiceRiavvio = 0x0C;
// A refusal from the panel; its reason code follows in byte 9.
constexpr uint8_t CodiceRifiuto = 0xFF;

// Header flag bits.
constexpr uint8_t FlagControllo = 0x01;
// Carried in header byte 4 in both directions; it lets RiceviSessione take the panel's number
// without checking it.
constexpr uint8_t FlagRisincronizzazione = 0x02;

}  // namespace

bool ImpostaTestoIdentificazione(std::string_view testo) {
  if (testo.size() != 8) return false;
  TestoIdentificazioneCorrente().assign(testo);
  return true;
}

const std::string& TestoIdentificazione() { return TestoIdentificazioneCorrente(); }

std::string MotoreProtocollo::CostruisciIntestazione(uint8_t flag) const {
  const auto& sp = G().StatoProtocollo;
  // Bit 7 is the fall-back flag, bits 5-6 the protection level, bit 1 the resynchronisation
  // request and bit 0 FlagControllo when it is passed in.
  flag = static_cast<uint8_t>(flag | ((sp.Degradato & 1) << 7) | ((sp.LivelloProtezione & 3) << 5) |
                              ((sp.RichiestaRisincronizzazione & 1) << 1));
  // Bytes 0-1 are zero, that is IndirizzoSupervisore, and bytes 2-3 the logical address.
  // RiceviSessione expects these two pairs in the opposite order. Bytes 6 and 7 are the sequence
  // numbers.
  return std::string{0,
                     0,
                     static_cast<char>(sp.IndirizzoLogico >> 8),
                     static_cast<char>(sp.IndirizzoLogico & 0xFF),
                     static_cast<char>(flag),
                     0,
                     static_cast<char>(sp.SequenzaTx),
                     static_cast<char>(sp.SequenzaRx)};
}

std::size_t MotoreProtocollo::MassimoApplicazione() const {
  const auto& sp = G().StatoProtocollo;
  bool cifrato = sp.LivelloProtezione == 2 && !sp.Degradato;
  // An encrypted message loses 4 more bytes to the signature: 255-8-4 = 243, against 247 in plain.
  return MassimoCorpo - LunghezzaIntestazioneSessione - (cifrato ? LunghezzaFirma : 0);
}

void MotoreProtocollo::ErroreScambioChiavi(std::string_view testo) {
  // One message per reset, so a key that stays invalid does not fill the list on every tick.
  if (errore_chiavi_mostrato_) return;
  errore_chiavi_mostrato_ = true;
  vista_.Errore(testo);
}

std::string MotoreProtocollo::CostruisciSessione() {
  auto& sp = G().StatoProtocollo;
  // An empty body makes TrasmettiTrama send a link-level poll.
  if (!sp.CollegamentoAttivo) return {};

  std::string corpo;
  // An acknowledgement owed to the panel comes before key exchange, identification and application
  // data.
  if (sp.RispostaDovuta) {
    sp.RispostaDovuta = 0;
    corpo = CostruisciIntestazione(0);
  } else if (sp.StatoCrittografia != 5) {
    std::string h = CostruisciIntestazione(FlagControllo);
    switch (sp.StatoCrittografia) {
      case 0:
        corpo = h + static_cast<char>(CodiceInizioScambio);
        sp.StatoCrittografia = 1;
        break;
      case 2: {
        // With no master key the state stays at 2 and the body stays empty, so polling goes on
        // while the error is shown once.
        if (!chiave_master_) {
          ErroreScambioChiavi("Chiave crittografica non valida: scambio chiavi con la centrale impossibile");
          break;
        }
        if (sp.Sfida.size() != 8) break;  // no challenge stored: wait for a new one
        uint8_t casuale[16];
        if (!casuale_->Riempi(casuale, sizeof casuale)) {
          ErroreScambioChiavi("Generatore casuale del sistema non disponibile: scambio chiavi impossibile");
          break;
        }
        // Of the 16 random bytes, the first 8 become NumeroCasuale and the last 8 the session key.
        sp.NumeroCasuale.assign(reinterpret_cast<const char*>(casuale), 8);
        Chiave sessione{};
        std::copy(casuale + 8, casuale + 16, sessione.begin());
        chiave_sessione_ = sessione;
        // 24 bytes of plain text, the challenge, the number and the session key, are encrypted
        // under the master key.
        std::string chiaro = sp.Sfida + sp.NumeroCasuale + std::string(sessione.begin(), sessione.end());
        feal_.PreparaChiave(*chiave_master_);
        corpo = h + static_cast<char>(CodiceChiave) + feal_.CriptaMessaggio(chiaro, sp.SequenzaTx, sp.SequenzaRx);
        // Clears the local copies of the key material once it is encrypted.
        std::fill(chiaro.begin(), chiaro.end(), '\0');
        std::fill(casuale, casuale + 16, 0);
        sp.StatoCrittografia = 3;
        break;
      }
      case 4:
        // The session header is followed by the code and the 8-byte NumeroCasuale, sent
        // unencrypted.
        corpo = h + static_cast<char>(CodiceFineScambio) + sp.NumeroCasuale;
        sp.StatoCrittografia = 5;
        break;
      default:  // 1 and 3: waiting for the panel
        break;
    }
  } else if (sp.StatoIdentificazione == 2) {
    // Application traffic starts only when identification has completed.
    applicazione_->PromuoviRichieste();
    std::string messaggio;
    const std::size_t massimo = MassimoApplicazione();
    if (applicazione_->LavoroPendente()) messaggio = applicazione_->CostruisciComando(massimo);
    if (messaggio.size() > massimo) {
      vista_.Errore("Messaggio per la centrale troppo lungo (" + std::to_string(messaggio.size()) +
                    " byte): non inviato");
      messaggio.clear();
    }
    if (!messaggio.empty()) {
      std::string h = CostruisciIntestazione(0);
      if (sp.LivelloProtezione == 2 && !sp.Degradato) {
        if (!chiave_sessione_) {
          // Cannot happen after a completed key exchange; never send in clear instead.
          ErroreScambioChiavi("Chiave di sessione assente: messaggio non inviato");
        } else {
          feal_.PreparaChiave(*chiave_sessione_);
          auto* testo = reinterpret_cast<uint8_t*>(messaggio.data());
          // The sequence bytes come from the header just built. RiceviSessione decrypts with the
          // same header bytes of the incoming message.
          feal_.CriptaMessaggio(messaggio.size(), testo, testo, B(h[6]), B(h[7]));  // in place
          const auto& firma = feal_.FirmaMessaggio();
          corpo.reserve(h.size() + messaggio.size() + firma.size());
          // The layout is header, ciphertext, then the 4-byte signature.
          corpo.append(h).append(messaggio).append(reinterpret_cast<const char*>(firma.data()), firma.size());
        }
      } else {
        corpo.reserve(h.size() + messaggio.size());
        corpo.append(h).append(messaggio);
      }
    }
  } else {
    std::string h = CostruisciIntestazione(FlagControllo);
    // In state 0 the identification text is sent and kept as the challenge. In state 1 the
    // confirmation carries the number taken from the panel's response.
    if (sp.StatoIdentificazione == 0) {
      sp.Sfida = TestoIdentificazione();
      corpo = h + static_cast<char>(CodiceIdentificazione) + sp.Sfida;
    } else if (sp.StatoIdentificazione == 1) {
      corpo = h + static_cast<char>(CodiceConfermaIdentificazione) + sp.NumeroCasuale;
    }
  }

  // Only frames with session content advance the number; a header-only acknowledgement does not.
  if (corpo.size() > LunghezzaIntestazioneSessione) ++sp.SequenzaTx;  // 255 wraps to 0
  sp.UltimaTxConDati = corpo.size() > LunghezzaIntestazioneSessione ? 1 : 0;
  return corpo;
}

bool MotoreProtocollo::RiceviSessione(std::string_view s) {
  auto& sp = G().StatoProtocollo;
  // A shorter body cannot hold the session header, so the exchange fails.
  if (s.size() < LunghezzaIntestazioneSessione) return false;
  bool ok = true;

  // Addresses.
  uint16_t logico = static_cast<uint16_t>((B(s[0]) << 8) | B(s[1]));
  if (logico != sp.IndirizzoLogico) {
    vista_.MostraErroreIndirizzo(" Indirizzo logico ricevuto <" + std::to_string(logico) + "> non corrisponde ");
    ok = false;
  } else {
    vista_.NascondiErroreIndirizzo();
  }
  // Bytes 2-3 must hold the program's own address.
  if (static_cast<uint16_t>((B(s[2]) << 8) | B(s[3])) != IndirizzoSupervisore) ok = false;

  const uint8_t flag = B(s[4]);
  const uint8_t seq_panel = B(s[6]);
  const bool ultima_con_corpo = !corpo_ultima_trama_.empty();
  // Numbering.
  if (seq_panel == sp.SequenzaRx) {
    if (ultima_con_corpo) sp.RichiestaRisincronizzazione = 0;
    // A transfer step sent and waiting for this in-sequence answer.
    if ((sp.PassoInvio & 0x80) != 0 && (sp.PassoInvio & 0x7F) != 0) {
      if ((sp.PassoInvio & 0x7F) == 10) {
        sp.CodiceTrasferimento = 0;
        sp.ModoTrasferimento = 0;
        vista_.AggiornaComandi();
      }
      sp.PassoInvio = 0;
    }
    // Identification completes on the first in-sequence answer after the confirmation was sent.
    if (sp.StatoIdentificazione == 1) {
      sp.StatoIdentificazione = 2;
      sp.IdentificazioneFallita = 0;
    }
  } else if (sp.AccettaSequenza || (flag & FlagRisincronizzazione)) {
    sp.SequenzaRx = seq_panel;
  } else if (ultima_con_corpo && corpo_ultima_trama_.size() >= LunghezzaIntestazioneSessione &&
             (B(corpo_ultima_trama_[4]) & FlagRisincronizzazione)) {
    sp.SequenzaRx = seq_panel;
  } else {
    ok = false;
    sp.RichiestaRisincronizzazione = 1;
  }
  // Only panel messages with a body advance SequenzaRx: seq 5 with a body leaves it at 6.
  if (ok && s.size() > LunghezzaIntestazioneSessione) ++sp.SequenzaRx;
  // Byte 7 must echo our SequenzaTx, except for the first answer after a reset.
  if (!sp.AccettaSequenza && B(s[7]) != sp.SequenzaTx) ok = false;
  sp.AccettaSequenza = 0;
  sp.RispostaDovuta = 0;

  // A message from the wrong address or out of its numbering is not acted upon.
  if (!ok) return false;

  const bool cifrato = sp.LivelloProtezione == 2 && !sp.Degradato;
  if ((flag & FlagControllo) == 0) {
    std::string applicazione(s.substr(LunghezzaIntestazioneSessione));
    if (cifrato && !applicazione.empty()) {
      // At least one byte of message plus the 4-byte signature is needed, and a session key must
      // exist.
      if (applicazione.size() < LunghezzaFirma + 1 || !chiave_sessione_) return false;
      const std::size_t lunghezza = applicazione.size() - LunghezzaFirma;
      feal_.PreparaChiave(*chiave_sessione_);
      auto* testo = reinterpret_cast<uint8_t*>(applicazione.data());
      feal_.DecriptaMessaggio(lunghezza, testo, testo, B(s[6]), B(s[7]));  // in place
      const auto& firma = feal_.FirmaMessaggio();
      // A signature mismatch fails the exchange before the application sees anything.
      if (!std::equal(firma.begin(), firma.end(), testo + lunghezza)) return false;
      applicazione.resize(lunghezza);
    }
    // A message whose protection bits equal 3 is not passed to the application.
    if (((flag >> 5) & 3) != 3 && !applicazione_->RiceviApplicazione(applicazione)) ok = false;
  } else if (s.size() > LunghezzaIntestazioneSessione) {
    const uint8_t codice = B(s[8]);
    switch (codice) {
      case CodiceRiavvio:
        // A restart repeats the key exchange only when messages are encrypted.
        if (cifrato) sp.StatoCrittografia = 0;
        break;
      case CodiceRifiuto: {
        if (s.size() < 10) break;  // no reason: nothing to act upon
        const uint8_t motivo = B(s[9]);
        // Reasons 1, 3, 4 and 5 switch to plain messages when the level allows fall-back, and
        // identification starts again. Reasons 6, 7 and 8 mark identification as failed and count
        // as a failed exchange.
        if (motivo == 1 || motivo == 3 || motivo == 4 || motivo == 5) {
          if (sp.LivelloProtezione == 2 && sp.Degradabile) {
            sp.Degradato = 1;
            sp.StatoCrittografia = 5;
            sp.StatoIdentificazione = 0;
          }
        } else if (motivo == 6 || motivo == 7 || motivo == 8) {
          sp.StatoIdentificazione = 0;
          sp.IdentificazioneFallita = 1;
          if (cifrato) sp.StatoCrittografia = 0;
          ok = false;
        }
        break;
      }
      case CodiceSfida:
        // The 8-byte challenge starts at byte 9 and is taken only while a challenge is awaited.
        if (sp.StatoCrittografia == 1 && s.size() >= 17) {
          sp.Sfida.assign(s.substr(9, 8));
          sp.StatoCrittografia = 2;
        }
        break;
      case CodiceConferma:
        if (sp.StatoCrittografia == 3 && s.size() >= 17 && chiave_sessione_) {
          feal_.PreparaChiave(*chiave_sessione_);
          // The key is accepted only if the confirmation decrypts to the number sent in state 2.
          if (feal_.DecriptaMessaggio(s.substr(9, 8), B(s[6]), B(s[7])) == sp.NumeroCasuale)
            sp.StatoCrittografia = 4;
        }
        break;
      case CodiceRispostaIdentificazione:
        // Of the 16 response bytes, the first 8 must equal the identification text sent, and the
        // last 8 become the number that the confirmation returns.
        if (sp.StatoCrittografia == 5 && sp.StatoIdentificazione == 0 && s.size() >= 25) {
          std::string risposta(s.substr(9, 16));
          if (cifrato) {
            if (!chiave_sessione_) break;
            feal_.PreparaChiave(*chiave_sessione_);
            risposta = feal_.DecriptaMessaggio(risposta, B(s[6]), B(s[7]));
          }
          if (risposta.compare(0, 8, sp.Sfida) == 0 && sp.Sfida.size() == 8) {
            sp.NumeroCasuale = risposta.substr(8, 8);
            sp.StatoIdentificazione = 1;
          }
        }
        break;
      default:
        break;
    }
  }

  // A taken session answer clears the data mark, so RiceviTrama no longer expects session content
  // for this frame.
  if (ok) sp.UltimaTxConDati = 0;
  return ok;
}
