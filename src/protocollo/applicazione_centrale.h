#pragma once
// The application layer of the panel link: at every transmit tick it chooses,
// in a fixed priority, the one application message the next frame carries
// (file-transfer announcements, table transfer steps, the pending panel
// command, states-page requests, element commands, device data), and it hands
// every application message of the panel to its decoder.
//
// How the program puts it together (user-interface thread only):
//
//   MotoreProtocollo motore(vista, trasporto, timer);
//   ApplicazioneCentrale applicazione(vista, timer, &destinatari);
//   motore.ImpostaApplicazione(&applicazione);
//
// The windows never send: they set StatoProtocollo fields and the request
// cells of G().Celle (see comandi_centrale.h for the panel commands), and the
// engine asks this layer for the next message when it may send one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocollo/interfacce.h"

// Where the panel's application messages go, and what the poller reads from
// the states page. Every method does nothing (or answers "no") by default;
// each subsystem overrides its part. Messages are passed whole (from byte 0,
// the application header) unless said; texts are Windows-1252 bytes as the
// panel sent them.
class DestinatariApplicazione {
 public:
  virtual ~DestinatariApplicazione() = default;

  // ---- Live data ----
  // Event list (type 1): decodes the first record of `lista` (the records,
  // without the two header bytes) and returns what follows it. Called again
  // with the rest until it is empty; returning the list unshortened (or an
  // empty text) stops the list.
  virtual std::string DecodificaEvento(const std::string& /*lista*/) { return {}; }
  // States and measures (type 2).
  virtual void ElaboraStati(std::string_view /*messaggio*/) {}
  // Date and time or setting echo (type 3).
  virtual void DecodificaImpostazione(std::string_view /*messaggio*/) {}

  // ---- Service messages (type 4) ----
  // Black box: one line (4/4/0, the text from byte 4); the list starts (4/4/1:
  // caption "Lista Storica degli Eventi - Dati ricevuti da centrale", LogDati and
  // L_numero emptied, L_numero shown, B_Richiesta, B_salva and B_leggi
  // disabled); the list ends (4/4/2: after the line "Fine lista" has been given
  // to AggiungiEventoBlackBox, L_numero hidden and the three buttons enabled).
  virtual void AggiungiEventoBlackBox(const std::string& /*riga*/) {}
  virtual void InizioListaBlackBox() {}
  virtual void FineListaBlackBox() {}
  // The panel has its configuration file (4/5) or its black box file (4/8)
  // ready; the announced MD5 is already in G().Celle.MD5Atteso. The downloads
  // run from here, inside the handling of the answer.
  virtual void RiceviConfigurazioneVeloce() {}
  virtual void RiceviBlackBoxVeloce() {}
  // Progress of a panel handler (4/6): the text for the status label SB2_P2,
  // "Gestore: \"<name>\" - Campo: <percent>%" (CampoGestore and NomeGestore are
  // already stored). The label takes it unless it already shows it.
  virtual void ProgressoGestore(const std::string& /*testo*/) {}
  // Concentrator data (4/9), compilation date (4/10), terminal data (4/11).
  virtual void ElaboraDatiConcentratore(std::string_view /*messaggio*/) {}
  virtual void ElaboraDataCompilazione(std::string_view /*messaggio*/) {}
  virtual void ElaboraDatiTerminale(std::string_view /*messaggio*/) {}

  // ---- States page ----
  // Index of the tab shown by the states page (2 concentrators, 8 terminals),
  // -1 when the page is closed.
  virtual int SchedaStati() const { return -1; }
  // CB_valori_concentratore ("Aggiornamento dati concentratore") is checked.
  virtual bool ValoriConcentratoreAttivi() const { return false; }
  // CB_RichestaStato ("Rinfresco automatico") is checked.
  virtual bool RinfrescoAutomaticoStati() const { return false; }
  // The page request has ended without automatic refresh: B_Aggiorna enabled again.
  virtual void FineRichiestaStati() {}
};

// Bytes of the states requests of pages 1..9 (sensors, outputs,
// concentrators, areas, time programs, clocks, PLC timers, PLC registers,
// terminals).
inline constexpr uint16_t RichiestePaginaStati[9] = {0xA000, 0xC000, 0x2000, 0x9000, 0xD000,
                                                     0xE000, 0xAFF0, 0xAFF1, 0x3000};

// What the application layer has counted of the transfers under way, beyond
// what the protocol record keeps.
struct AvanzamentoTrasferimenti {
  // The send code (51..70) of the table whose opening or element went out
  // last, and whether it was part of the whole configuration: once the last
  // element is sent the record's codes are 127 and name no table.
  uint8_t codice_invio = 0;
  bool invio_completo = false;
  // The request code (30..50) whose request went out, and the elements
  // stored since then; the table of the last one (whole configuration).
  uint8_t modo_richiesto = 0;
  int32_t ricevuti = 0;
  int32_t tabella_ricevuta = 0;
  // The panel is sending the black box list asked by command (between its
  // start and end messages); the lines received of it.
  bool black_box = false;
  int32_t eventi_black_box = 0;
};

// One line for each transfer under way in G() (table or element sent or
// asked, whole configuration, black box list, file requested or announced),
// saying what it had done when the link was reset under it; none when no
// transfer is under way. UTF-8.
std::vector<std::string> TestiTrasferimentiInterrotti(const AvanzamentoTrasferimenti& a);

class ApplicazioneCentrale : public ApplicazioneProtocollo {
 public:
  // `vista` and `timer` are the engine's own (progress panels, command menus,
  // message list, TimerChiusuraCfg); `destinatari` may be null (nothing is
  // decoded). None is owned; all must outlive this object.
  ApplicazioneCentrale(VistaProtocollo& vista, TimerProtocollo& timer, DestinatariApplicazione* destinatari = nullptr);

  void ImpostaDestinatari(DestinatariApplicazione* destinatari);

  // A set RichiestaVersione (else RichiestaDatiGSM) becomes command 7 (12)
  // when no command is pending.
  void PromuoviRichieste() override;
  // Anything for the next frame to carry.
  bool LavoroPendente() override;
  // The next application message in the poll order; empty: a link-level poll.
  std::string CostruisciComando(std::size_t massimo) override;
  // Dispatches a message of the panel; false only for an application message
  // of an unknown type.
  bool RiceviApplicazione(std::string_view messaggio) override;
  // States-page refresh countdown, on every accepted answer without session data.
  void AvanzaRinfrescoStati() override;
  void InizializzaApplicazione() override;
  std::vector<std::string> TrasferimentiInterrotti() override;
  const AvanzamentoTrasferimenti& Avanzamento() const { return avanzamento_; }

 private:
  VistaProtocollo& vista_;
  TimerProtocollo& timer_;
  DestinatariApplicazione* destinatari_;
  DestinatariApplicazione nessuno_;
  // The last data message built carried the pending command: the panel's
  // answer to it clears the command. A command that has not travelled yet, or
  // whose frame the panel answered with a control message, is never cleared
  // by an answer to another message: that frame must still be the last one
  // sent with content, i.e. the session number it took is still the last one.
  bool comando_portato_ = false;
  uint8_t sequenza_dopo_comando_ = 0;
  AvanzamentoTrasferimenti avanzamento_;

  std::string Annuncio(int32_t& flag, std::string_view testa, const std::string& nome, std::size_t massimo);
  std::string PassoTrasferimento();
  // The device-data request ("CE" command) for the states-page tab shown;
  // empty on a tab without devices.
  std::string RichiestaDatiDispositivo() const;
  std::string DatiDispositivo();
  void RiceviServizio(std::string_view m);
  void RiceviElemento(std::string_view m);
  void FileProntoInCentrale(std::string_view m, bool configurazione);
};
