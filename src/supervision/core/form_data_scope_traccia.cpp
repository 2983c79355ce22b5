/*
 * Carries the link's frames to the trace window and the recording file. ScriviDataScope formats a
 * frame into buffer_, which every call reuses. Scrivi adds the lines to the view when the window
 * is shown and always passes them to file_.Registra. righe_ counts the lines shown, so a long
 * trace can be emptied before a sent frame; Azzera resets the count together with the view.
 */
#include "supervision/core/form_data_scope_traccia.h"

// ---------------------------------------------------------------------------
// Trace

std::string TracciaDataScope::Timbro() { return conTempo_ ? TimbroTraccia(vista_.Adesso()) : std::string(); }

void TracciaDataScope::ScriviDataScope(std::string_view prefisso, std::string_view trama) {
  if (!attiva_) return;
  const bool mostra = visibile_;
  if (!mostra && !file_.Aperto()) return;

  buffer_.clear();
  // The view is emptied only before a sent frame, so a received reply is never split from the
  // frame it follows.
  if (prefisso.find("Tx") != std::string_view::npos) {
    if (mostra && righe_ > MassimoRigheTraccia) {
      vista_.SvuotaRighe();
      righe_ = 0;
    }
    FormattaTrama(Timbro(), prefisso, trama, buffer_);
  } else {
    // Received frames arrive without their ETX; a time-out without anything.
    trama_.assign(trama.empty() ? TestoMancataRisposta : trama);
    trama_.push_back('\x03');
    FormattaTrama(Timbro(), prefisso, trama_, buffer_);
  }
  Scrivi(mostra);
}

void TracciaDataScope::ScriviDataScopeTesto(std::string_view prefisso, std::string_view testo) {
  if (!visibile_) return;
  buffer_.clear();
  FormattaTesto(Timbro(), prefisso, testo, buffer_);
  vista_.AggiungiRighe(buffer_);
  righe_ += buffer_.size();
}

void TracciaDataScope::Scrivi(bool mostra) {
  if (mostra) {
    vista_.AggiungiRighe(buffer_);
    righe_ += buffer_.size();
  }
  const std::string interrotto = file_.Registra(buffer_);
  if (!interrotto.empty()) vista_.RegistrazioneInterrotta(interrotto);
}

void TracciaDataScope::Azzera() {
  vista_.SvuotaRighe();
  righe_ = 0;
}
