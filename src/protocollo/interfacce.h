#pragma once
// What the panel protocol engine needs from the program around it. The engine
// itself holds no window, socket or clock: it speaks through these.

#include "model/colori.h"
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Texts and lamps of the main window, and the frame trace.
class VistaProtocollo {
 public:
  virtual ~VistaProtocollo() = default;
  // Status text of the link (SB1_P2) in a Windows colour.
  virtual void StatoCollegamento(std::string_view testo, uint32_t colore) = 0;
  // The address-mismatch label (L_ErrL4): shown with a text, or hidden.
  virtual void MostraErroreIndirizzo(std::string_view testo) = 0;
  virtual void NascondiErroreIndirizzo() = 0;
  // Frame trace: prefix "Tx: " or "Rx: " and the frame without stuffing.
  virtual void Traccia(std::string_view prefisso, std::string_view trama) = 0;
  // Editor/main window helpers: refresh the command enabling, hide the
  // progress panels, disable the transfer buttons, repaint the main window.
  virtual void AggiornaComandi() = 0;
  virtual void NascondiProgresso() = 0;
  virtual void DisabilitaTrasferimenti() = 0;
  virtual void Ridisegna() = 0;
  // A red line in the message list, followed by an empty line.
  virtual void Errore(std::string_view testo) = 0;
};

// The open link (TCP/IP or serial line): sends the stuffed frame as it is.
class TrasportoProtocollo {
 public:
  virtual ~TrasportoProtocollo() = default;
  virtual void Invia(std::string_view byte) = 0;
};

// Timers the engine starts and stops. `TimerDelayTx` is not here: its
// interval is returned to the caller by the receive feeds (pacing).
class TimerProtocollo {
 public:
  virtual ~TimerProtocollo() = default;
  // TimeOutProtocollo: the reply time-out, armed after every frame sent.
  virtual void AvviaTimeOut(int millisecondi) = 0;
  virtual void FermaTimeOut() = 0;
  // TimerChiusuraCfg (end of a reception): restarted only when it is running; stopped.
  virtual void RiavviaChiusuraCfgSeAttivo() = 0;
  virtual void FermaChiusuraCfg() = 0;
  // TimerChiusuraCfg started (or restarted) with its 15 s: a request has gone out.
  virtual void AvviaChiusuraCfg() {}
};

// The application layer on top of the session: what the next data message
// carries and where received application messages go.
class ApplicazioneProtocollo {
 public:
  virtual ~ApplicazioneProtocollo() = default;
  // Called once the key exchange is done and the program identified, when no
  // acknowledgement is due, in this order: promotion of the request bytes,
  // the work-pending test, and (only when there is work) the next message.
  // An empty message makes the frame a link-level poll. A message must not
  // be longer than `massimo` bytes (the session refuses longer ones).
  virtual void PromuoviRichieste() = 0;
  virtual bool LavoroPendente() = 0;
  virtual std::string CostruisciComando(std::size_t massimo) = 0;
  // A received application message (deciphered and authenticated, possibly
  // empty for a header-only session message). False fails the exchange.
  virtual bool RiceviApplicazione(std::string_view messaggio) = 0;
  // An accepted answer without session data arrived (states-page refresh countdown).
  virtual void AvanzaRinfrescoStati() = 0;
  // The protocol state has just been reset (InizializzaProtocollo): forget
  // anything kept about the frames of the previous link.
  virtual void InizializzaApplicazione() {}
  // The protocol state is about to be reset (InizializzaProtocollo): one line
  // for each transfer under way that the reset cuts short, saying what it had
  // done; none for a transfer that has ended or was never started.
  virtual std::vector<std::string> TrasferimentiInterrotti() { return {}; }
};

// The stand-in until the real application layer exists: sends nothing (the
// identified link polls with link-level frames), clears the pending command
// and acknowledges every application message it receives.
class ApplicazioneMinima : public ApplicazioneProtocollo {
 public:
  void PromuoviRichieste() override {}
  bool LavoroPendente() override { return false; }
  std::string CostruisciComando(std::size_t) override { return {}; }
  bool RiceviApplicazione(std::string_view messaggio) override;
  void AvanzaRinfrescoStati() override {}
};
