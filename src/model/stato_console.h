#pragma once
// Shared state of the service console: the board parameters' working copy,
// the link state of the line protocol and the request flags that the pages
// and menus set for the console's cycle. One instance lives in Globali.

#include <cstdint>
#include <functional>
#include <string>

#include "model/stato_data_scope.h"
#include "model/tipi_record.h"

// The network and protocol part of the system block (record bytes 104..185),
// laid out as in the record so that the two can be copied field by field.
struct TParametriConsole {
  U16 flags_sistema;
  Gap<2> gap106;
  U32 MAC_alto;
  U32 MAC_basso;
  U32 indirizzo_IP;
  U32 indirizzo_IP_esterno;
  U32 net_mask;
  U32 gateway;
  U32 indirizzo_SNTP_1;
  U32 indirizzo_SNTP_2;
  U16 porta_TCP;
  U16 porta_TCP_esterna;
  U16 indirizzo_fisico;
  U16 indirizzo_logico;
  Testo<16> chiave_crypto;
  uint8_t livello_protezione;
  uint8_t tipo_alieno;
  uint8_t connessione_alieno;
  uint8_t baud_rate;
  Gap<1> gap169;
  U16 offset_alieno;
  U16 numero_alieno;
  Gap<2> gap174;
  U32 frequenza_RTC;
  U16 max_corrente_CB;
  U16 max_sensori_esclusi;
  uint8_t max_segnalazioni_BB;
  uint8_t revisione_HW;
};
static_assert(sizeof(TParametriConsole) == 82, "record bytes 104..185");

// Values of the last reply header.
struct TestataConsole {
  int secondi = 0, minuti = 0, ore = 0, giornoSettimana = 0, giorno = 0, mese = 0, anno = 0;  // anno: year - 2000
  char revisioneHW = '0';    // as received (version 220 and later)
  std::string cifreVersione;  // the three version digits as received
};

struct StatoConsole {
  // ---- Board parameters (page "Configurazione centrale") ----
  TParametriConsole ParametriConsole{};
  uint8_t AggiornamentoUI = 0;  // the page's controls are being filled by code
  // Edits of the working copy not yet in Configurazione: they go into the
  // record before any question about saving it (see ConsegnaModificheConsole).
  uint8_t ModificheConsole = 0;

  // ---- Line protocol ----
  std::string StringaTx;
  std::string StringaRx;
  char CanaleDataScope = '0';
  int PaginaConsole = 0;
  std::string ComandoPagina = "R";
  std::string DatiComandoU;
  uint8_t RichiestaSetDataOra = 0;
  uint8_t RichiestaAzzeraConfigurazioni = 0;
  uint8_t RichiestaAzzeraBlackBox = 0;
  uint8_t RichiestaResetCentrale = 0;
  uint8_t RichiestaAzzeraContatori = 0;
  uint8_t RichiestaLetturaParametri = 0;
  uint8_t RichiestaScritturaParametri = 0;
  int ValoreCalibrazione = 0;  // hundredths of a volt, 0 none
  uint32_t ValoreDataOra = 0;
  int VersioneFirmwareConsole = 0;  // never reset once known
  uint8_t FlagCentrale = 0;
  float TensioneAlimentazione = 0;
  float TemperaturaCPU = 0;
  TestataConsole Testata;
  int ContatoreErrori = 0;
  uint8_t TipoConnessioneConsole = 0;  // 0 none, 1 serial, 2 TCP
  uint8_t ContatoreChiusuraConsole = 0;
  uint8_t ModoFrameModem = 0;

  // ---- Inputs of the pages of the other console windows ----
  bool CalibrazioneVisibile = false;  // the calibration dialog is shown (requests n and B)
  int IndiceVarco = 0;                // item index of the gate selector CB_varco

  // ---- Data scope of the relayed panel ports ----
  StatoDataScope DataScope;

  // ---- Hooks ----
  // Refreshes the board parameters page when the console window is visible
  // (the editor's system page calls it after a link parameter changed).
  std::function<void()> AggiornaConsole;
  // Refreshes the editor's system and date-time views and their overview rows
  // when the editor is visible on table 9 (the editor connects it).
  std::function<void()> AggiornaPagineSistema;
};
