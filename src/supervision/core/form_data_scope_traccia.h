#pragma once
// The rules of the frame trace window: which frames and texts are traced,
// the emptying of a long trace, and the recording of the same lines to a
// text file. Plain C++: the window gives the lines a place to go and the
// current time through VistaDataScope.
//
// The link calls ScriviDataScope for every frame; while tracing is paused
// nothing is done, and while the window is hidden only what is recorded is
// formatted, so the trace costs the link nothing it does not need.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/registrazione_traccia.h"
#include "supervision/core/formatta_trama.h"

// A trace holding more than this many lines is emptied by the next frame sent.
inline constexpr std::size_t MassimoRigheTraccia = 1000;

// What the trace needs from its window.
class VistaDataScope {
 public:
  virtual ~VistaDataScope() = default;
  // LogDati emptied.
  virtual void SvuotaRighe() = 0;
  // Lines appended to LogDati.
  virtual void AggiungiRighe(const std::vector<std::string>& righe) = 0;
  // The local date and time of a time stamp.
  virtual MomentoTraccia Adesso() = 0;
  // A write to the recording file failed: the file has been closed and the
  // recording has stopped.
  virtual void RegistrazioneInterrotta(const std::string& file) = 0;
};

// Recording: the RegistrazioneTraccia members.
class TracciaDataScope : public RegistrazioneTraccia {
 public:
  explicit TracciaDataScope(VistaDataScope& vista) : vista_(vista) {}

  // B_StartStop: "Stop" while tracing (the start state), "Start" while paused.
  void ImpostaAttiva(bool attiva) { attiva_ = attiva; }
  bool Attiva() const { return attiva_; }
  // CB_tempo: time stamps on.
  void ImpostaConTempo(bool conTempo) { conTempo_ = conTempo; }
  bool ConTempo() const { return conTempo_; }
  // The window is shown: only then are lines put into LogDati.
  void ImpostaVisibile(bool visibile) { visibile_ = visibile; }
  bool Visibile() const { return visibile_; }

  // A frame of the link: prefix "Tx: " (after each send) or "Rx: " (each
  // reception; empty on a time-out). Received frames come without their ETX.
  void ScriviDataScope(std::string_view prefisso, std::string_view trama);
  // A plain text (the serial hang-up text): traced also while paused, never
  // into the file.
  void ScriviDataScopeTesto(std::string_view prefisso, std::string_view testo);
  // B_AzzeraClick.
  void Azzera();
  // Lines in LogDati.
  std::size_t RigheMostrate() const { return righe_; }

 private:
  std::string Timbro();
  void Scrivi(bool mostra);

  VistaDataScope& vista_;
  bool attiva_ = true;
  bool conTempo_ = false;
  bool visibile_ = false;
  std::size_t righe_ = 0;
  std::vector<std::string> buffer_;
  std::string trama_;
};
