/*
 * Runs the link frame layer of the panel engine and the reply and time-out bookkeeping around it.
 * Tick has TrasmettiTrama build or repeat a frame and mark an answer as awaited. RiceviRisposta or
 * ScadenzaTimeOut then run RiceviTrama, which checks the frame, hands its session part to
 * RiceviSessione and counts failures; the third failure resets everything through
 * InizializzaProtocollo. attesa_ and fuori_attesa_ allow one outcome per frame sent.
 */
#include "protocollo/motore.h"

#include <string>

#include "protocollo/crc.h"
#include "protocollo/trama.h"
#include "model/utilita.h"
#include "model/globali.h"

namespace {
inline uint8_t B(char c) { return static_cast<uint8_t>(c); }

// The two check bytes of a frame for TipoControllo (1 CRC-16, 0 sum); no
// check bytes for any other type.
std::string ControlloTrama(uint8_t tipo_controllo, std::string_view trama) {
  if (tipo_controllo == 1) return CalcolaCRC16(trama);
  if (tipo_controllo == 0) return CalcolaSomma16(trama);
  return {};
}
}  // namespace

bool ApplicazioneMinima::RiceviApplicazione(std::string_view messaggio) {
  auto& sp = G().StatoProtocollo;
  sp.ComandoPendente = 0;
  // Bit 0x08 of the first byte marks a message that wants an answer; without it the message is
  // simply accepted.
  if (messaggio.empty() || (B(messaggio[0]) & 0x08) == 0) return true;
  // Makes the next CostruisciSessione send a header-only acknowledgement, before any other
  // traffic.
  sp.RispostaDovuta = 1;
  if (messaggio.size() < 2) return false;
  uint8_t tipo = B(messaggio[1]) & 0x0F;
  // Only message types 1 to 4 are accepted; any other type fails the exchange.
  return tipo >= 1 && tipo <= 4;
}

MotoreProtocollo::MotoreProtocollo(VistaProtocollo& vista, TrasportoProtocollo& trasporto, TimerProtocollo& timer,
                                   ApplicazioneProtocollo* applicazione, SorgenteCasuale* casuale)
    : vista_(vista),
      trasporto_(trasporto),
      timer_(timer),
      applicazione_(applicazione ? applicazione : &applicazione_minima_),
      casuale_(casuale ? casuale : &casuale_sistema_) {}

void MotoreProtocollo::ImpostaApplicazione(ApplicazioneProtocollo* applicazione) {
  applicazione_ = applicazione ? applicazione : &applicazione_minima_;
}

void MotoreProtocollo::ImpostaSorgenteCasuale(SorgenteCasuale* casuale) {
  casuale_ = casuale ? casuale : &casuale_sistema_;
}

std::optional<Chiave> MotoreProtocollo::ChiaveDaTesto(std::string_view testo) {
  // Goes through B so that bytes of 0x80 and above are not seen as negative and trimmed.
  auto da_togliere = [](char c) { return B(c) <= 0x20; };
  while (!testo.empty() && da_togliere(testo.front())) testo.remove_prefix(1);
  while (!testo.empty() && da_togliere(testo.back())) testo.remove_suffix(1);
  if (testo.size() != 16) return std::nullopt;
  Chiave k{};
  for (std::size_t i = 0; i < 8; ++i) {
    int alta = ValoreCifraEsa(testo[2 * i]), bassa = ValoreCifraEsa(testo[2 * i + 1]);
    if (alta < 0 || bassa < 0) return std::nullopt;
    // The first digit of each pair is the high nibble: "0A" gives 10 and "FF" gives 255.
    k[i] = static_cast<uint8_t>(alta * 16 + bassa);
  }
  return k;
}

void MotoreProtocollo::InizializzaProtocollo() {
  // Said before the transfer fields are cleared: once cleared, nothing shows
  // that a transfer was cut, and a later reset finds nothing to say again.
  for (const std::string& riga : applicazione_->TrasferimentiInterrotti()) vista_.Errore(riga);
  auto& g = G();
  auto& sp = g.StatoProtocollo;
  const auto& cfg = g.Configurazione;
  sp.IndirizzoFisico = cfg.indirizzo_fisico;
  sp.IndirizzoLogico = cfg.indirizzo_logico;
  uint8_t livello = cfg.livello_protezione;
  // 3 is "encrypted, may fall back"; a level the protocol does not know is
  // taken as encrypted without fall-back rather than as no protection.
  sp.Degradabile = livello == 3 ? 1 : 0;
  // Levels 0 and 1 are kept; 2, 3 and anything higher become 2. Only level 2 starts the key
  // exchange (StatoCrittografia 0). State 5 means no exchange is needed, and CostruisciSessione
  // goes straight on to identification.
  sp.LivelloProtezione = livello <= 1 ? livello : 2;
  sp.StatoCrittografia = sp.LivelloProtezione == 2 ? 0 : 5;
  sp.StatoIdentificazione = 0;
  sp.TipoControllo = 1;
  sp.CollegamentoAttivo = 0;
  sp.PrimaTrama = 1;
  // 255 means that no answer has been taken yet, so RiceviTrama skips the alternating-bit check
  // for the first answer.
  sp.UltimoBitRicevuto = 255;
  sp.BitAlternato = 0;
  sp.TipoTrama = 1;
  sp.Tentativi = 0;
  sp.SequenzaTx = 0;
  sp.SequenzaRx = 0;
  sp.RispostaDovuta = 0;
  sp.UltimaTxConDati = 0;
  sp.CodiceTrasferimento = 0;
  sp.ElementoTrasferimento = 0;
  sp.UltimoElemento = 0;
  // The next session headers carry the resynchronisation flag, and the first answer may set
  // SequenzaRx freely.
  sp.RichiestaRisincronizzazione = 1;
  sp.AccettaSequenza = 1;
  sp.ModoTrasferimento = 0;
  sp.InvioCompleto = 0;
  sp.Degradato = 0;
  sp.IdentificazioneFallita = 0;
  sp.PassoInvio = 0;
  sp.ComandoPendente = 0;
  sp.DataOraComando = 0;
  sp.RispostaConDati = 0;
  sp.Sfida.clear();
  sp.NumeroCasuale.clear();
  auto& c = g.Celle;
  c.RichiestaRxBlackBox = 0;
  c.RichiestaRxConfigurazione = 0;
  c.InvioConfigurazioneFatto = 0;
  c.InvioFwConcentratoriFatto = 0;
  c.InvioFwCentraleFatto = 0;
  // The key is parsed again at every reset, so a changed configuration takes effect. An invalid
  // text leaves it empty, and the key exchange then reports the error once.
  chiave_master_ = ChiaveDaTesto(cfg.chiave_crypto.str());
  chiave_sessione_.reset();
  corpo_ultima_trama_.clear();
  errore_chiavi_mostrato_ = false;
  // Until the next Tick sends a frame, anything received is traced and dropped.
  attesa_ = Attesa::Nessuna;
  applicazione_->InizializzaApplicazione();
}

void MotoreProtocollo::TrasmettiTrama() {
  auto& g = G();
  auto& sp = g.StatoProtocollo;
  timer_.FermaTimeOut();
  // A new frame is built when the link is down, on a first attempt or when nothing has been sent
  // yet. A retry sends TramaInviata again byte for byte, keeping its sequence numbers and
  // alternating bit.
  if (!sp.CollegamentoAttivo || sp.Tentativi == 0 || sp.TramaInviata.empty()) {
    std::string corpo = CostruisciSessione();
    if (corpo.size() > MassimoCorpo) {
      // The session layer never builds one; should it ever happen the frame
      // goes out as a link-level poll rather than with a wrong length.
      vista_.Errore("Messaggio per la centrale troppo lungo (" + std::to_string(corpo.size()) +
                    " byte): non inviato");
      corpo.clear();
      sp.UltimaTxConDati = 0;
    }
    // Built in the buffers of the previous frame.
    std::string& t = sp.TramaTx;
    t.clear();
    t.reserve(corpo.size() + 8);
    t.push_back(STX);
    // This is the LEN byte; it is filled in once the body is known.
    t.push_back(0);
    // Bit 7 is the first frame, bit 6 the alternating bit, bits 3-4 the frame type and bits 0-1
    // the check type. For example, 1, 0, 1, 1 gives 0x80|0x08|0x01 = 0x89.
    uint8_t intestazione = static_cast<uint8_t>(((sp.PrimaTrama & 1) << 7) | ((sp.BitAlternato & 1) << 6) |
                                                ((sp.TipoTrama & 3) << 3) | (sp.TipoControllo & 3));
    t.push_back(static_cast<char>(intestazione));
    t.push_back(static_cast<char>(sp.IndirizzoFisico >> 8));
    t.push_back(static_cast<char>(sp.IndirizzoFisico & 0xFF));
    t += corpo;
    // LEN counts the bytes after STX, LEN, header and the two address bytes, that is the body: an
    // 8-byte body makes t 13 bytes long and LEN 8.
    t[1] = static_cast<char>(t.size() - 5);
    // The check covers everything from STX to the end of the body, including LEN.
    t += ControlloTrama(sp.TipoControllo, t);
    t.push_back(ETX);
    // TramaInviata is the stuffed form that goes on the line; TramaTx keeps the plain form for the
    // trace.
    InserisciDLE(t, sp.TramaInviata);
    // RiceviSessione reads this body to see whether the last frame had one and whether it asked
    // for resynchronisation.
    corpo_ultima_trama_ = std::move(corpo);
  }
  trasporto_.Invia(sp.TramaInviata);
  attesa_ = Attesa::Risposta;
  vista_.Traccia("Tx: ", sp.TramaTx);
  const auto& c = g.Celle;
  int attesa = TimeOutNormale;
  // The time-out is 1 s on a serial line while the link is down, 30 s while any file-transfer cell
  // is -1, and 2 s otherwise.
  if (sp.CollegamentoSeriale == 1 && !sp.CollegamentoAttivo)
    attesa = TimeOutSerialeNonAttivo;
  else if (c.RichiestaRxBlackBox == -1 || c.RichiestaRxConfigurazione == -1 || c.InvioConfigurazioneFatto == -1 ||
           c.InvioFwConcentratoriFatto == -1 || c.InvioFwCentraleFatto == -1)
    attesa = TimeOutTrasferimentoFile;
  timer_.AvviaTimeOut(attesa);
}

void MotoreProtocollo::MostraStatoCollegamento() {
  const auto& sp = G().StatoProtocollo;
  if (sp.IdentificazioneFallita)
    vista_.StatoCollegamento("UP - mancata identificazione", ColoreRosso);
  else if (sp.Degradato)
    vista_.StatoCollegamento("UP - degradato", ColoreBlu);
  else if (sp.LivelloProtezione == 2)
    vista_.StatoCollegamento("Periferica UP criptografato", ColoreBlu);
  else
    vista_.StatoCollegamento("Periferica UP", ColoreBlu);
}

void MotoreProtocollo::RiceviTrama() {
  auto& g = G();
  auto& sp = g.StatoProtocollo;
  // After a time-out RigaRicevuta is empty, so no STX is found and the exchange fails.
  RimuoviDLE(sp.RigaRicevuta, sp.TramaRx);
  vista_.Traccia("Rx: ", sp.TramaRx);

  const bool era_attivo = sp.CollegamentoAttivo != 0;
  const uint8_t degradato_prima = sp.Degradato, fallita_prima = sp.IdentificazioneFallita;
  bool ok = true;
  bool link_valido = false;  // the frame passed the checks of this layer
  std::size_t inizio = sp.TramaRx.find(STX);
  if (inizio == std::string::npos) {
    ok = false;
  } else {
    // Bytes before STX are dropped, so every offset below counts from STX.
    sp.TramaRx.erase(0, inizio);
    const std::string& t = sp.TramaRx;
    // Length, then the check.
    if (t.size() >= 2 && t.size() == static_cast<std::size_t>(B(t[1])) + 7) {
      std::string_view senza_check(t.data(), t.size() - 2);
      const std::string atteso = ControlloTrama(sp.TipoControllo, senza_check);
      // With a check type other than 0 or 1 nothing is compared, but the length rule above still
      // expects two trailing bytes.
      if (!atteso.empty() && t.compare(t.size() - 2, 2, atteso) != 0) ok = false;
    } else {
      ok = false;
    }
    // Header: an answer, frame type 01, never a first frame.
    uint8_t h = t.size() >= 3 ? B(t[2]) : 0;
    // Bit 0x20 must be set, bits 3-4 must equal 1 and bit 7 must be clear.
    if (t.size() < 3 || (h & 0x20) == 0 || ((h >> 3) & 3) != 1 || (h & 0x80) != 0) ok = false;
    // Physical address.
    if (t.size() >= 5) {
      uint16_t indirizzo = static_cast<uint16_t>((B(t[3]) << 8) | B(t[4]));
      if (indirizzo != sp.IndirizzoFisico) {
        vista_.MostraErroreIndirizzo(" Indirizzo fisico ricevuto <" + std::to_string(indirizzo) +
                                     "> non corrisponde ");
        ok = false;
      } else {
        vista_.NascondiErroreIndirizzo();
      }
    } else {
      ok = false;
    }
    // Alternating bit: an answer that repeats the previous one.
    if (t.size() >= 3 && sp.UltimoBitRicevuto != 255 && sp.UltimoBitRicevuto == (h & 0x40)) ok = false;

    link_valido = ok;
    if (ok) {
      sp.UltimoBitRicevuto = h & 0x40;
      std::size_t len = B(t[1]);
      // A body shorter than a session header carries no session. That counts as a failure only if
      // the frame sent carried session data.
      if (len < LunghezzaIntestazioneSessione) {
        applicazione_->AvanzaRinfrescoStati();
        if (sp.UltimaTxConDati == 1) ok = false;
      } else {
        sp.RispostaConDati = 1;
        // The session part is the LEN body bytes that start after the 5-byte prefix.
        if (!RiceviSessione(std::string_view(t).substr(5, len))) ok = false;
      }
    }
  }

  // Not the answer of any frame: nothing to count, nothing to repeat.
  if (!ok && !link_valido && fuori_attesa_) {
    ignorata_ = true;
    return;
  }

  if (!ok) {
    // The first two failures leave the frame to be sent again on the next tick; the third one
    // resets the link.
    ++sp.Tentativi;
    if (sp.Tentativi < 3) {
      timer_.RiavviaChiusuraCfgSeAttivo();
    } else {
      vista_.StatoCollegamento(sp.IdentificazioneFallita ? "Problemi di identificazione" : "Problemi di connessione",
                               ColoreRosso);
      // The status text is set first. InizializzaProtocollo also reports cut transfers and clears
      // every field, Tentativi included.
      InizializzaProtocollo();
      vista_.DisabilitaTrasferimenti();
      vista_.NascondiProgresso();
      timer_.FermaChiusuraCfg();
      vista_.Ridisegna();
      return;
    }
  } else {
    // Flipping the bit and zeroing Tentativi makes the next TrasmettiTrama build a new frame
    // rather than repeat this one.
    sp.PrimaTrama = 0;
    sp.BitAlternato ^= 1;
    sp.Tentativi = 0;
    if (!sp.CollegamentoAttivo) {
      sp.CollegamentoAttivo = 1;
      MostraStatoCollegamento();
      vista_.AggiornaComandi();
      vista_.NascondiProgresso();
      timer_.FermaChiusuraCfg();
      // On the first answer after a reset, version and GSM data are requested. The early return
      // skips the comparison below, since the status has just been shown.
      g.Celle.RichiestaVersione = 1;
      g.Celle.RichiestaDatiGSM = 1;
      return;
    }
  }
  // While the link is up the status text follows a fall-back to plain
  // messages or a refused identification as it happens.
  if (era_attivo && sp.CollegamentoAttivo &&
      (sp.Degradato != degradato_prima || sp.IdentificazioneFallita != fallita_prima))
    MostraStatoCollegamento();
}

void MotoreProtocollo::Tick() {
  G().StatoProtocollo.RigaRicevuta.clear();
  TrasmettiTrama();
}

int MotoreProtocollo::RiceviRisposta(std::string_view riga) {
  auto& sp = G().StatoProtocollo;
  ignorata_ = false;
  // No frame has been sent since the reset, so this answers nothing.
  if (attesa_ == Attesa::Nessuna) {
    vista_.Traccia("Rx: ", RimuoviDLE(riga));
    ignorata_ = true;
    return IntervalloPausa();
  }
  // Only the answer awaited stops the time-out: a frame that turns out to be
  // no answer must leave it running.
  if (attesa_ == Attesa::Risposta) timer_.FermaTimeOut();
  // True when the answer to this frame has already been taken or its time-out has expired.
  fuori_attesa_ = attesa_ != Attesa::Risposta;
  // Any further frame before the next Tick is then treated as out of turn.
  attesa_ = Attesa::Presa;
  sp.RigaRicevuta.assign(riga);
  sp.RispostaConDati = 0;
  RiceviTrama();
  fuori_attesa_ = false;
  return IntervalloPausa();
}

void MotoreProtocollo::ScadenzaTimeOut() {
  timer_.FermaTimeOut();
  // One failure per frame: its answer came already, or its time-out counted.
  if (attesa_ != Attesa::Risposta) return;
  attesa_ = Attesa::Scaduta;
  // The empty line makes RiceviTrama find no STX and count one failure.
  G().StatoProtocollo.RigaRicevuta.clear();
  RiceviTrama();
}

int MotoreProtocollo::IntervalloPausa() const {
  const auto& g = G();
  const auto& sp = g.StatoProtocollo;
  // The long pause applies only to an idle link with no session data, no transfer and no
  // states-page request.
  if (sp.CollegamentoAttivo && sp.RispostaConDati == 0 && sp.ModoTrasferimento == 0 && sp.CodiceTrasferimento == 0 &&
      g.Celle.PaginaStatiRichiesta == 0)
    return PausaLunga;
  return PausaBreve;
}
