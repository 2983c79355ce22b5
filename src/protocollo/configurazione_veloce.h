#pragma once
// The whole configuration as one text file, one element message per line:
// the fast send to the panel, the fast receive that replaces the open
// configuration with the panel's, the fast compare that lists the elements in
// which the panel differs, and the import of such a file from disk.
//
// A file the program writes holds the send codes 51..70 (tables 1..19, and
// 20 from firmware 323), exactly the messages of a whole-configuration send.
// A file the program reads stores only lines with the request codes 31..50,
// as the panel writes them; blank lines and leading blanks are ignored.

#include <string>
#include <vector>

#include "protocollo/trasferimenti.h"

// ---- Menus ----

// "Invio configurazione veloce": asks, then InviaConfigurazioneVeloce.
void Invioconfigurazioneveloce1Click();
// "Ricezione configurazione veloce": asks, then (unsaved changes first
// offered to be saved, as before every operation that replaces the
// configuration) RichiestaRxConfigurazione := 1, ConfrontoVeloce := 0.
void Ricezioneconfigurazioneveloce1Click();
// "Confronto configurazione veloce": asks, then RichiestaRxConfigurazione := 1,
// ConfrontoVeloce := 1.
void Confrontoconfigurazioneveloce1Click();
// File menu "Importa dati": closes the panel link, offers to save unsaved
// changes, lets the user choose a file and applies it.
void Importadati1Click();

// ---- Operations ----

// Writes the whole configuration to "CfgTrasf.txt", uploads it as
// "CfgToKADO.txt", archives it and, on success, InvioConfigurazioneFatto := 1.
void InviaConfigurazioneVeloce();
// Called by the dispatcher when the panel reports its configuration file
// ready (MD5Atteso already stored): downloads "CfgFromKADO.txt" into
// "CfgKadoRic.txt", compares or applies it (ConfrontoVeloce), archives it.
void RiceviConfigurazioneVeloce();
// Work on the downloaded "CfgKadoRic.txt"; true when the configuration was
// applied or compared.
bool ApplicaConfigurazioneRicevuta();
bool ConfrontaConfigurazioneRicevuta();

// ---- Plain pieces ----

// The lines of a fast-send file for G().Configurazione at G().VersioneFirmware
// (without line ends). Leaves no transfer armed in StatoProtocollo. Throws
// std::runtime_error when the codec stops the send.
std::vector<std::string> CostruisciFileConfigurazione();

struct EsitoLetturaConfigurazione {
  bool ok = false;          // read to the end without an error
  int memorizzati = 0;      // lines that stored an element
  int riga = 0;             // line of the file (from 1) that stopped the reading, 0 for none
  std::string errore;       // what stopped the reading (UTF-8)
};
// Clears FlagDifferenze and decodes every line of file into Configurazione
// (whole-configuration mode 30, field prefix "$"). Stops at the first line
// the codec cannot use.
EsitoLetturaConfigurazione LeggiFileConfigurazione(const std::string& file);

struct EsitoApplicazione {
  bool ok = false;
  std::string dettaglio;  // on failure: the line and the codec's reason, or what else failed (UTF-8)
};
// Applies a whole-configuration file: decoded, then kept and saved
// (ConservaFilePrecedente) only when every line was read and at least one
// element stored. On any failure Configurazione and DatiModificati are
// exactly as before.
EsitoApplicazione ApplicaFileConfigurazione(const std::string& file);

// The configuration file as it is becomes NomeFileConfigurazione + ".bak"
// (an older one replaced), then Configurazione is saved to
// NomeFileConfigurazione. False, nothing lost, on any failure.
bool ConservaFilePrecedente();

// The differences list of the elements marked in FlagDifferenze.
std::vector<std::string> ListaDifferenze(const std::string& fileConfigurazione, const DataOraLocale& ora);
