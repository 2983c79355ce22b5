/*
 * Connects event decoding to the program's windows. SorveglianzaEventi implements EffettiEventi by
 * forwarding each effect to the main window's labels, status text and message list, or to the
 * alarm list window. It registers itself with ImpostaEffettiEventi when built, and unregisters on
 * destruction only if it is still the registered instance. It owns both alarm windows, binds the
 * Allarmi1 and StoricoAllarmi1 menu actions, and chains onto the panel link's hooks so that
 * handlers already set there keep running first.
 */
#include "supervision/sorveglianza_eventi.h"

#include <QLabel>
#include <QLocale>

#include "main/collegamento_qt.h"
#include "main/finestre.h"
#include "main/form_main.h"
#include "main/versione_firmware.h"
#include "model/globali.h"
#include "supervision/form_log_allarmi.h"
#include "supervision/form_storico_allarmi.h"
#include "supervision/core/pagina_stati.h"

namespace {
// A hook of the panel link that also runs what was there before.
void Aggiungi(std::function<void()>& gancio, std::function<void()> nuovo) {
  // The earlier hook moves into the new closure and runs first, so several additions stack up; an
  // empty earlier hook is skipped.
  gancio = [prima = std::move(gancio), nuovo = std::move(nuovo)] {
    if (prima) prima();
    nuovo();
  };
}
}  // namespace

// As a QObject child of the main window, it is destroyed with it. The two windows have no parent:
// they are top-level and owned by the unique_ptrs.
SorveglianzaEventi::SorveglianzaEventi(FormMain& finestra)
    : QObject(&finestra),
      finestra_(finestra),
      log_(std::make_unique<FormLogAllarmi>()),
      storico_(std::make_unique<FormStoricoAllarmi>()) {
  setObjectName(QStringLiteral("SorveglianzaEventi"));
  // Only a one-character ASCII separator is copied into the globals; any other leaves the previous
  // value.
  const QString separatore = QLocale().decimalPoint();
  if (separatore.size() == 1 && separatore[0].unicode() < 0x80)
    G().Sorveglianza.SeparatoreDecimale = static_cast<char>(separatore[0].unicode());
  // This instance becomes the decoding's effects from here on.
  ImpostaEffettiEventi(this);

  finestra_.Collega(QStringLiteral("Allarmi1"), [this] { PortaInPrimoPiano(log_.get()); });
  finestra_.Collega(QStringLiteral("StoricoAllarmi1"), [this] { storico_->StoricoAllarmi1Click(); });
  // Opening a configuration empties the live alarm list.
  connect(&finestra_, &FormMain::ConfigurazioneAperta, this, [this] { log_->Svuota(); });

  // Without a panel link, none of the three hooks are added.
  if (CollegamentoQt* c = CollegamentoPannello()) {
    Aggiungi(c->ganci.svuotaListaAllarmi, [this] { log_->Svuota(); });
    Aggiungi(c->ganci.chiudiStatiEAllarmi, [this] { log_->close(); });
    Aggiungi(c->ganci.azzeraStati, [] { G().Sorveglianza.AzzeraStati(); });
  }
}

SorveglianzaEventi::~SorveglianzaEventi() {
  // Unregisters only if still registered, so a newer instance that took over is left in place.
  if (&Effetti() == this) ImpostaEffettiEventi(nullptr);
}

void SorveglianzaEventi::AggiungiRigaAllarme(const RigaAllarme& riga) { log_->AggiungiRiga(riga); }

void SorveglianzaEventi::ScriviMessaggio(const std::string& testo, uint32_t colore) {
  finestra_.ScriviMessaggio(testo, colore);
}

void SorveglianzaEventi::MostraMessaggi() { finestra_.MostraMessaggi(); }

void SorveglianzaEventi::Errore(const std::string& testo) { finestra_.GestisciEccezione(testo); }

void SorveglianzaEventi::TestoVersione(const std::string& testo) {
  finestra_.SB2_P0()->setText(QString::fromStdString(testo));
}

void SorveglianzaEventi::MostraAbilitazioni(const std::string& configurazione, const std::string& manutenzione) {
  finestra_.L_abil_cfg()->setText(QString::fromStdString(configurazione));
  finestra_.L_abil_mnt()->setText(QString::fromStdString(manutenzione));
  finestra_.L_abil_cfg()->show();
  finestra_.L_abil_mnt()->show();
}

void SorveglianzaEventi::FlashNonAzzerata(bool visibile) { finestra_.L_flash_azz()->setVisible(visibile); }

// isHidden is true only for an explicit hide, so a label not hidden counts as visible even when
// its window is not shown.
bool SorveglianzaEventi::AggiornamentoConcentratoriVisibile() const { return !finestra_.L_agg_fw_conc()->isHidden(); }

void SorveglianzaEventi::AggiornamentoConcentratori(bool visibile) {
  finestra_.L_agg_fw_conc()->setVisible(visibile);
}

void SorveglianzaEventi::AggiornaComandi() {
  if (CollegamentoQt* c = CollegamentoPannello()) c->Logica().AggiornaComandi();
}

// The :: calls the global function of the same name, not this method.
void SorveglianzaEventi::AdattaVersioneFirmware() { ::AdattaVersioneFirmware(); }

void SorveglianzaEventi::StatiAggiornati() {
  // A negative tab index means no states tab is chosen, so nothing is repainted.
  if (G().PaginaStati.Scheda >= 0) EffettiStati().Aggiorna();
}

void SorveglianzaEventi::RiselezionaCellaStati() { ::RiselezionaCellaStati(); }
