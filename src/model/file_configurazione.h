#pragma once
// Moving the configuration record between memory and its ".fc5" file, with
// the recognition of older files on load and the question asked before
// unsaved changes would be discarded.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/configurazione.h"

inline constexpr std::string_view TestoErroreLetturaDati = "Errore in lettura dati";
inline constexpr std::string_view TestoDomandaSalvataggio = "I dati sono stati modificati - Vuoi salvare le modifiche?";
// Followed by the file name.
// Said with the save question after the fields that keep a refused text
// (DescriviCampiRifiutati): with changes to save, Cancel goes back to them;
// without, No does.
inline constexpr std::string_view TestoCampiRifiutatiConModifiche =
    "I valori non accettati non vengono salvati; \"Annulla\" torna al campo.";
inline constexpr std::string_view TestoCampiRifiutatiSenzaModifiche =
    "I valori non accettati vanno persi. Proseguire senza di essi? (\"No\" torna al campo)";
// Said by a save of the record when a subsystem keeps edits apart from it
// (ModificheTenuteAParte) that the file therefore does not have.
inline constexpr std::string_view TestoModificheConsoleDaSalvare =
    "File salvato senza i parametri modificati nella console, che restano da salvare (\"salva dati su file\" della "
    "console, o la domanda in chiusura)";
inline constexpr std::string_view TestoErroreSalvataggio = "Impossibile salvare il file di configurazione: ";

// Reads nomeFile into dest: ".fc2", ".fc3" and ".fc4" (exact case) through
// their conversions, anything else as a current ".fc5" record and, when that
// read fails, as a previous-layout ".fc5". On success dest gets the record and
// DatiModificati is cleared; on failure "Errore in lettura dati" is shown and
// dest and DatiModificati stay exactly as they were.
// An older layout is converted and, by default, written as its current
// ".fc5" file; with scriviConvertito false it is converted in memory only and
// nothing is written. An existing file the conversion replaces is first kept
// (see conversione.h for the names); that name goes to *conservato (left
// empty when nothing was kept). No failure, whatever its cause, throws: it
// is the false result with "Errore in lettura dati".
struct OpzioniCaricamento {
  bool scriviConvertito = true;
  std::string* conservato = nullptr;
};
bool CaricaConfigurazione(const std::string& nomeFile, TConfigurazione& dest, const OpzioniCaricamento& opzioni = {});

// Who wants the open configuration written: the user (a save, the save
// question, a copy, an import), or the program by itself (what the panel
// reports, a configuration received from it).
enum class Scrittura { Chiesta, Automatica };

// Writes src to nomeFile with `timbro` 540 (src itself is not changed). The
// file is replaced atomically: on any failure the previous file is intact, no
// message is shown, DatiModificati keeps its value and the result is false.
// On success DatiModificati is cleared. A write of Configurazione the user
// asked for first lets the windows decide the fields still being typed in
// (DecidiCampiInScrittura); an automatic one writes the record as it stands.
bool SalvaConfigurazione(const std::string& nomeFile, const TConfigurazione& src,
                         Scrittura scrittura = Scrittura::Chiesta);

// Before an operation discards unsaved changes: true = go on, false = stop.
// The fields being typed in every window decide first, then the console's
// edits go into the record (DecidiCampiInScrittura, PrimaDelSalvataggio), so
// that the question is asked whenever they changed something. Yes saves
// Configurazione to NomeFileConfigurazione (a failed save is reported and
// stops the operation); No goes on keeping DatiModificati; Cancel stops.
// A field that keeps a text its check refused is a reason to ask too: the
// question names each (CampiRifiutati) before the save question, or alone
// (Yes/No) when nothing else changed; Cancel, or No when nothing else
// changed, stops and takes the keyboard back to the field.
bool ChiediSalvataggioModifiche();
// The question asked when fields keep texts their checks refused and there
// is nothing else to save (the program or one of its windows closing):
// `rifiutati` names them (CampiRifiutati), then
// TestoCampiRifiutatiSenzaModifiche. True for "Sì" (go on without them);
// any other answer goes back to them.
bool ProseguireSenzaCampiRifiutati(const std::string& rifiutati);

// ---- File helpers shared by the load, the save and the conversions ----

// Reads the first n bytes of the regular file nomeFile into dest; false when
// it cannot be opened or read or is shorter than n (dest may then be partly
// written).
bool LeggiInizioFile(const std::string& nomeFile, void* dest, std::size_t n);

// Replaces nomeFile with the n bytes at dati: a temporary file in the same
// folder is written, flushed to disk and renamed over the target, so a failure
// at any point leaves the previous file as it was (and no temporary behind).
// A target the user may not write (made read-only) is not replaced: false.
// The temporary has a short name of its own (a hidden name derived from the
// target's, ending in ".tmp"), so the longest file names save too; a
// successful save removes the temporaries that killed saves of the same file
// left behind.
bool ScriviFileAtomico(const std::string& nomeFile, const void* dati, std::size_t n);
// The same for files that are nobody else's business (black box lists):
// the file is left readable and writable by its owner only, also when it
// replaces a file with wider permissions.
bool ScriviFileAtomicoPrivato(const std::string& nomeFile, const void* dati, std::size_t n);

// Keeps the existing nomeFile, byte for byte, under the first free name among
// nomeFile + suffisso, suffisso + "1", suffisso + "2", ... (copia gets it)
// before it is replaced. True with copia empty when there is no such file;
// false when no copy could be made (also when nomeFile is not a regular file).
bool ConservaFileEsistente(const std::string& nomeFile, std::string& copia, std::string_view suffisso = ".old");

// The whole content of the regular file nomeFile, when it is at most
// `massimo` bytes long; false otherwise (never throws).
bool LeggiFileIntero(const std::string& nomeFile, std::vector<uint8_t>& dati, std::size_t massimo);

// Creates nomeFile, which must not exist yet, with the n bytes at dati,
// flushed to disk. A partly written file is removed on failure.
enum class EsitoFileNuovo { Scritto, Esiste, Errore };
EsitoFileNuovo ScriviFileNuovo(const std::string& nomeFile, const void* dati, std::size_t n);
