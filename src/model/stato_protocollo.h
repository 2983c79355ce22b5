#pragma once
// State of the panel connection and the request cells that windows set and
// the poller turns into frames. Plain data, owned by the shared state.

#include <cstdint>
#include <string>

// The global record of the panel connection (record type `_protocollo`).
struct StatoProtocolloT {
  uint16_t IndirizzoFisico = 0;   // the panel's physical address
  uint16_t IndirizzoLogico = 0;   // the panel's logical address
  uint8_t Tentativi = 0;          // failed exchanges in a row
  uint8_t CollegamentoSeriale = 0;  // 0 TCP/IP, 1 serial line
  uint8_t CollegamentoAttivo = 0;   // link up
  uint8_t StatoIdentificazione = 0; // 0, 1, 2
  uint8_t StatoCrittografia = 0;    // key-exchange step 0..5
  std::string Sfida;          // capacity 8: challenge, then identification text
  std::string NumeroCasuale;  // capacity 8: nonce, then panel identifier
  uint8_t PrimaTrama = 0;
  uint8_t BitAlternato = 0;
  uint8_t UltimoBitRicevuto = 0;
  uint8_t TipoTrama = 0;
  uint8_t TipoControllo = 0;
  uint8_t LivelloProtezione = 0;  // 0, 1, 2
  uint8_t SequenzaTx = 0;
  uint8_t SequenzaRx = 0;
  uint8_t RichiestaRisincronizzazione = 0;
  uint8_t AccettaSequenza = 0;
  uint8_t Degradabile = 0;
  uint8_t Degradato = 0;
  uint8_t IdentificazioneFallita = 0;
  uint8_t RispostaDovuta = 0;     // an application message arrived: acknowledge it
  uint8_t UltimaTxConDati = 0;    // the last session message sent had content
  // Table transfers: 30 + table asks for an element (30 = whole configuration),
  // 50 + table sends one, 127 closes a send, 0 none.
  uint8_t CodiceTrasferimento = 0;
  uint16_t ElementoTrasferimento = 0;  // element of the current step (0 = whole table)
  uint16_t UltimoElemento = 0;         // element count of the current table transfer
  uint16_t TotaleElementi = 0;         // element total during a whole-configuration reception
  uint32_t ElementiDaInviare = 0;      // elements still to send
  uint8_t ModoTrasferimento = 0;       // 30 whole reception, else the table code, 0 none
  uint8_t InvioCompleto = 0;           // whole configuration sent table after table
  // Low 7 bits: 1 opening message due, 10 closing message sent;
  // bit 7: sent, waiting for the panel's in-sequence answer.
  uint8_t PassoInvio = 0;
  uint32_t NumeroEventiBlackBox = 0;
  uint8_t ComandoPendente = 0;   // panel command 1..17, 0 none
  uint32_t DataOraComando = 0;   // panel time for pending command 2
  int32_t RispostaConDati = 0;   // the answer just handled carried session data
  std::string TramaTx;
  std::string TramaRx;
  std::string TramaInviata;
  std::string RigaRicevuta;
};

// Shared request cells: set by windows, read by the poller.
struct CelleRichieste {
  // Three-state file-transfer flags: 0 idle, 1 requested, -1 sent.
  int32_t RichiestaRxBlackBox = 0;
  int32_t RichiestaRxConfigurazione = 0;
  int32_t InvioConfigurazioneFatto = 0;
  int32_t InvioFwConcentratoriFatto = 0;
  int32_t InvioFwCentraleFatto = 0;
  std::string NomeFileTrasferimento;
  std::string MD5FileTrasferito;
  std::string NomeFirmwareCentrale;
  std::string MD5Atteso;
  // File transfers: the firmware file to send and the remote name of a panel
  // firmware upload, the last black box download, the start of the current
  // transfer (seconds since 1970-01-01 UTC, 0 none) and the seconds the last
  // one took, and whether the requested configuration is compared (1) or applied.
  std::string FileFirmware;
  std::string NomeRemotoFirmware;
  std::string FileBlackBox;
  double InizioTrasferimento = 0;
  double DurataTrasferimento = 0;
  uint8_t ConfrontoVeloce = 0;
  uint8_t RichiestaVersione = 0;
  uint8_t RichiestaDatiGSM = 0;
  uint8_t RichiestaDatiDispositivo = 0;
  // States page cells
  int32_t PaginaStatiRichiesta = 0;
  int32_t ContatoreRinfrescoStati = 0;
  int32_t RichiestaBloccoStati1 = 0;
  int32_t RichiestaBloccoStati2 = 0;
  int32_t ComandoSensore = 0;  // element x 2 to set, x 2 + 1 to clear
  int32_t ComandoUscita = 0;
  int32_t ComandoArea = 0;
  int32_t ContatoreDatiDispositivo = 0;
  int32_t PrimoSensoreConcentratore = 0;
  int32_t IngressiConcentratoreSelezionato = 0;
  int32_t ConcentratoreSelezionato = 0;
  int32_t TerminaleSelezionato = 0;
  int32_t ConcentratoreInAggiornamento = 0;
  int32_t TerminaleInAggiornamento = 0;
  int32_t DimensioneFwConcentratori = 0;
  int32_t DimensioneFwTerminali = 0;
  int32_t CampoGestore = 0;
  std::string NomeGestore;
};
