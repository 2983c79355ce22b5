#pragma once
// The program-wide shared state, in one place. Everything that the windows,
// the codec, the protocol engine and the console read and write lives in one
// `Globali` object; tests start from a fresh one with NuoviGlobali().

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/configurazione.h"
#include "model/stato_console.h"
#include "model/stato_pagina_stati.h"
#include "model/stato_protocollo.h"
#include "model/stato_sorveglianza.h"
#include "model/stato_strumenti.h"

inline constexpr int NumeroTabelle = 20;
inline constexpr int MaxElementiTabella = 6000;

struct Globali {
  TConfigurazione Configurazione{};
  TConfigurazione ConfigurazioneAppoggio{};
  // Nonzero = unsaved changes; an edit writes 1, the supervision marks
  // reports of the panel stored with nothing else unsaved by another value.
  uint8_t DatiModificati = 0;
  // Counts every time the open configuration and its file were made the
  // same (saved to its own file, or loaded from one): who stored something
  // into the record can tell whether it has reached the file since.
  uint32_t AllineamentiFile = 0;
  uint32_t VersioneFirmware = 0;

  // Usable element counts that follow the firmware version (ImpostaNumeriElementi).
  int32_t NumAree = 16;
  int32_t NumOrologi = 16;
  int32_t NumFeste = 16;
  int32_t NumFerie = 1;

  // Received differences: FlagDifferenze[t][0] marks table t (1..20),
  // FlagDifferenze[t][n] marks element n. Row 0 is unused.
  uint8_t FlagDifferenze[NumeroTabelle + 1][MaxElementiTabella + 1]{};

  // The user has answered the question on closing the program (or there
  // was none to ask): from then on nothing is asked or shown, and nothing
  // writes the open configuration's file (automatic saves included), since
  // the answer decided what the file keeps.
  bool ProgrammaInChiusura = false;

  // Editor selection state.
  int32_t TabellaCorrente = 1;
  int32_t TabellaGriglia = 1;
  int32_t NumElementiTabella = 0;
  int32_t ElementoCorrente = 1;
  uint8_t InAggiornamento = 0;
  // Card number captured by the service console for the access-control users page.
  std::string BadgeDaAssociare;

  // Refreshes the overview-grid row of the element shown; the editor connects it.
  std::function<void()> AggiornaRigaGriglia;
  // Every field of every window whose text counts only once it is decided
  // (an address, a key, a number being typed) decides it, without asking
  // anything: a text the field accepts is stored (and counts as a change), a
  // refused one is dropped, the field shows the stored value again and a red
  // line names it. Run before the save question is decided and before the
  // open configuration is written or copied at the user's request
  // (Scrittura::Chiesta); automatic writes leave the fields alone. The main
  // window sets it: one rule of the shell that every such field joins.
  std::function<void()> DecidiCampiInScrittura;
  // After the fields have decided: one line for each field that keeps a text
  // its check refused (the field, its window, the text), empty when none; and
  // the keyboard taken back to the first of them. The save question names
  // them and lets the user go back (the main window sets both).
  std::function<std::string()> CampiRifiutati;
  std::function<void()> TornaAiCampiRifiutati;
  // Whether a subsystem keeps edits apart from the record that are not in it
  // (the console's working copy): a save of the record alone leaves the
  // change counted (DatiModificati), so that the save question still comes.
  std::function<bool()> ModificheTenuteAParte;
  // Run before the save question is decided, after the fields have decided:
  // a subsystem puts into the record the edits it keeps apart from it (the
  // console registers its working copy).
  std::function<void()> PrimaDelSalvataggio;

  // Connection address chosen by ImpostaIndirizzoCentrale.
  uint32_t IndirizzoIPNumerico = 0;
  uint16_t PortaTCP = 0;
  std::string IndirizzoIP;

  // Panel clock conversions.
  uint32_t ValoreDataOra = 0;  // seconds since 1990 up to 2099 do not fit a signed 32-bit value
  uint8_t TransizioneEvento = 0;

  // Names kept for the whole run.
  std::string TitoloPrincipale = "Configuratore KADO Vers. 5.40";
  std::string CartellaProgramma;
  std::string CartellaConfigurazioni;
  std::string CartellaFirmware;
  std::string NomeFileConfigurazione;
  std::string NomeImpianto;
  // Firmware version text of the open configuration (status bar).
  std::string TestoVersione;
  // Per-plant file names (in CartellaConfigurazioni), built when a configuration is opened.
  std::string FileStoricoAllarmi;
  std::string FileRxCA;
  std::string FileRxRF;
  std::string FileRxLR;
  std::string PrefissoFileLog;
  std::string PrefissoFileLogConsole;

  // Links.
  uint8_t TipoConnessione = 0;  // which link owns the serial port: 0 none, 1 panel, 2 console
  uint8_t StatoAbilitazioni = 0;
  uint8_t RiconnessioneAbilitata = 0;

  StatoProtocolloT StatoProtocollo;
  // Copy and paste of elements, sensor allocation map.
  StatoStrumentiEditor StrumentiEditor;
  CelleRichieste Celle;

  // The service console: board parameters, line protocol state and its hooks.
  StatoConsole Console;
  // Live states of the panel and the last event decoded (supervision).
  StatoSorveglianza Sorveglianza;
  // The states page: tab shown, selection, device data (supervision).
  StatoPaginaStati PaginaStati;
};

// The shared state of this run.
Globali& G();
// Replaces the shared state with a fresh one (start of the program, tests).
void NuoviGlobali();
