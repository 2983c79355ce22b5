#pragma once
// Connects the event decoding to the program: the alarm list and alarm
// history windows, the "Allarmi" and "Storico Allarmi" menu items, the main
// window's labels, status text and message list as the decoding's effects,
// and the panel link's hooks that empty the list, close it and clear the
// live states. One instance per run, a child of the main window, created
// after the panel link.

#include <QObject>
#include <memory>

#include "supervision/core/decodifica_eventi.h"

class FormMain;
class FormLogAllarmi;
class FormStoricoAllarmi;

class SorveglianzaEventi : public QObject, public EffettiEventi {
  Q_OBJECT
 public:
  explicit SorveglianzaEventi(FormMain& finestra);
  ~SorveglianzaEventi() override;

  FormLogAllarmi& LogAllarmi() { return *log_; }
  FormStoricoAllarmi& StoricoAllarmi() { return *storico_; }

  // ---- EffettiEventi ----
  void AggiungiRigaAllarme(const RigaAllarme& riga) override;
  void ScriviMessaggio(const std::string& testo, uint32_t colore) override;
  void MostraMessaggi() override;
  void Errore(const std::string& testo) override;
  void TestoVersione(const std::string& testo) override;
  void MostraAbilitazioni(const std::string& configurazione, const std::string& manutenzione) override;
  void FlashNonAzzerata(bool visibile) override;
  bool AggiornamentoConcentratoriVisibile() const override;
  void AggiornamentoConcentratori(bool visibile) override;
  // The menus' command enabling of the panel link (the editors follow it
  // through the link's own hooks).
  void AggiornaComandi() override;
  void AdattaVersioneFirmware() override;
  // The states page repainted, its selected device selected again.
  void StatiAggiornati() override;
  void RiselezionaCellaStati() override;

 private:
  FormMain& finestra_;
  std::unique_ptr<FormLogAllarmi> log_;
  std::unique_ptr<FormStoricoAllarmi> storico_;
};
