#pragma once
// The panel protocol engine: the link frame layer and the session layer
// (key exchange, identification, encipherment and authentication of the
// application messages). It keeps its state in G().StatoProtocollo, reads
// the request cells in G().Celle and the configuration header, and talks to
// the program around it only through the interfaces of interfacce.h.
//
// How the program drives it (user-interface thread only):
//   - on connect / serial open / disconnect: InizializzaProtocollo();
//   - every TimerDelayTx tick:                Tick();
//   - every frame read (bytes up to, not including, the ETX):
//         int pausa = RiceviRisposta(frame);  then, unless UltimaRispostaIgnorata(),
//                                             arm TimerDelayTx with `pausa` ms;
//   - TimeOutProtocollo expiry:               ScadenzaTimeOut(); then TimerDelayTx
//                                             goes on with its current interval.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocollo/casuale.h"
#include "protocollo/feal.h"
#include "protocollo/interfacce.h"

// The program's own session address.
inline constexpr uint16_t IndirizzoSupervisore = 0;
// A link frame body is at most 255 bytes (one LEN byte).
inline constexpr std::size_t MassimoCorpo = 255;
inline constexpr std::size_t LunghezzaIntestazioneSessione = 8;
inline constexpr std::size_t LunghezzaFirma = 4;

// Reply time-outs (TimeOutProtocollo), in ms.
inline constexpr int TimeOutSerialeNonAttivo = 1000;
inline constexpr int TimeOutTrasferimentoFile = 30000;
inline constexpr int TimeOutNormale = 2000;
// TimerDelayTx intervals, in ms.
inline constexpr int PausaBreve = 50;
inline constexpr int PausaLunga = 500;

// The identification text sent to the panel (exactly 8 characters). It is a
// setting of the build with this default.
inline constexpr std::string_view TestoIdentificazionePredefinito = "BRELTO54";
// False (and nothing changes) unless the text is exactly 8 characters.
bool ImpostaTestoIdentificazione(std::string_view testo);
const std::string& TestoIdentificazione();

class MotoreProtocollo {
 public:
  // The interfaces must outlive the engine. `applicazione` is the program's
  // application layer (ApplicazioneCentrale, applicazione_centrale.h); it may
  // be null: the engine then uses its own ApplicazioneMinima. `casuale` may be null: the
  // operating system's random source is used.
  MotoreProtocollo(VistaProtocollo& vista, TrasportoProtocollo& trasporto, TimerProtocollo& timer,
                   ApplicazioneProtocollo* applicazione = nullptr, SorgenteCasuale* casuale = nullptr);

  void ImpostaApplicazione(ApplicazioneProtocollo* applicazione);
  void ImpostaSorgenteCasuale(SorgenteCasuale* casuale);

  // ---- Feeds for the transport and its timers ----
  // Transmit tick: empties RigaRicevuta and sends the next frame.
  void Tick();
  // A frame has been read: stops the time-out, hands `riga` to the link layer
  // and returns the TimerDelayTx interval of the pacing rule.
  // Every frame sent has one answer. Once it has been taken, or once the
  // time-out has counted the exchange as failed, a frame that fails the link
  // checks or repeats the alternating bit of the answer taken is no answer
  // at all (a copy, or what was left on the line): it is traced and dropped
  // and counts as no failure. Counted, it would make the next tick repeat a
  // frame that the panel has already answered, and the panel answers a
  // repeated frame with its previous answer again: three failures and a link
  // reset from a single late or doubled answer. Before the first frame after
  // a reset nothing received is an answer.
  int RiceviRisposta(std::string_view riga);
  // The last frame given to RiceviRisposta was no answer and was dropped: the
  // caller changes no timer for it (the pause and the time-out run on, so an
  // unsolicited frame neither holds up the polling nor hides a missing answer).
  bool UltimaRispostaIgnorata() const { return ignorata_; }
  // The reply time-out expired: a failed exchange (once per frame sent).
  void ScadenzaTimeOut();
  // Pacing: 500 ms when the link is up, the answer carried no session data
  // and no transfer, reception or states-page request is under way; else 50 ms.
  int IntervalloPausa() const;

  // ---- Link frame layer ----
  void InizializzaProtocollo();
  void TrasmettiTrama();
  void RiceviTrama();

  // ---- Session layer ----
  std::string CostruisciSessione();
  bool RiceviSessione(std::string_view sessione);

  // The plant key made from the configuration; empty when the key text is
  // not 16 hexadecimal digits.
  const std::optional<Chiave>& ChiaveMaster() const { return chiave_master_; }
  // The longest application message the next data message can carry.
  std::size_t MassimoApplicazione() const;

  // Parses the configuration's key text: trimmed of blanks and control
  // characters, it must be exactly 16 hexadecimal digits.
  static std::optional<Chiave> ChiaveDaTesto(std::string_view testo);

 private:
  VistaProtocollo& vista_;
  TrasportoProtocollo& trasporto_;
  TimerProtocollo& timer_;
  ApplicazioneProtocollo* applicazione_;
  SorgenteCasuale* casuale_;
  ApplicazioneMinima applicazione_minima_;
  SorgenteCasualeSistema casuale_sistema_;

  Feal feal_{Feal::RoundProgramma};
  std::optional<Chiave> chiave_master_;
  std::optional<Chiave> chiave_sessione_;
  // Body of the last frame built (sent again unchanged on a retry).
  std::string corpo_ultima_trama_;
  // An error about the key exchange has already been shown since the last reset.
  bool errore_chiavi_mostrato_ = false;
  // The answer to the last frame sent: awaited, not come within the
  // time-out, or taken; or no frame sent since the last reset (whatever
  // arrives then answers nothing of this link).
  enum class Attesa : uint8_t { Risposta, Scaduta, Presa, Nessuna };
  Attesa attesa_ = Attesa::Nessuna;
  // The frame RiceviTrama is checking came when no answer was awaited.
  bool fuori_attesa_ = false;
  // The last frame received was dropped as no answer.
  bool ignorata_ = false;

  void MostraStatoCollegamento();
  void ErroreScambioChiavi(std::string_view testo);
  std::string CostruisciIntestazione(uint8_t flag) const;
};
