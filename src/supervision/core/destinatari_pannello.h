#pragma once
// The receivers of the panel's application messages that exist in the
// program: the file-ready announcements start the downloads; event lists and
// setting echoes go to the event decoding (which also takes the panel's
// firmware version and enable flags). The decoders of the other live pages
// join here as they are built.

#include "protocollo/applicazione_centrale.h"

class DestinatariPannello : public DestinatariApplicazione {
 public:
  // Event lists (type 1) and setting echoes (type 3): the event decoding,
  // whose effects reach the windows through ImpostaEffettiEventi.
  std::string DecodificaEvento(const std::string& lista) override;
  void DecodificaImpostazione(std::string_view messaggio) override;
  // The panel's configuration file is ready: download it, then apply or
  // compare it (MD5Atteso already holds the announced digest).
  void RiceviConfigurazioneVeloce() override;
  // The panel's black box file is ready: download and show it.
  void RiceviBlackBoxVeloce() override;

  // The states page: state messages, device data, compilation date, and
  // what the poller reads of the page.
  void ElaboraStati(std::string_view messaggio) override;
  void ElaboraDatiConcentratore(std::string_view messaggio) override;
  void ElaboraDataCompilazione(std::string_view messaggio) override;
  void ElaboraDatiTerminale(std::string_view messaggio) override;
  int SchedaStati() const override;
  bool ValoriConcentratoreAttivi() const override;
  bool RinfrescoAutomaticoStati() const override;
  void FineRichiestaStati() override;

  // The lines of a black box list asked with a panel command go to the black
  // box window once it exists (null: nowhere).
  void ImpostaFinestraBlackBox(DestinatariApplicazione* finestra) { blackBox_ = finestra; }
  void AggiungiEventoBlackBox(const std::string& riga) override;
  void InizioListaBlackBox() override;
  void FineListaBlackBox() override;

 private:
  DestinatariApplicazione* blackBox_ = nullptr;
};
