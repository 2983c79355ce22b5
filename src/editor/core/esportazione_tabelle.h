#pragma once
// The editor's "esporta (cod)" and "importa (cod)": the current table
// (TabellaTrasferimento(), so the date and time page works on the system
// table) written to, and read back from, the text file
// <data folder>/<plant>_<table name>_cod.csv. The file holds the title line
// and one line per element (esportazione.h), Windows-1252, CR LF; the import
// reads CR LF or LF, skips the first line and stores every other line through
// the element decoder, so that an imported table is marked like a received one.
// Messages go through the prompt service, red lines through the effects.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/core/trasferimenti_editor.h"

// Messages shown when export or import is asked while a transfer with the
// panel is armed or running.
inline constexpr const char* TestoEsportazioneRifiutata =
    "Esportazione non consentita durante un trasferimento con la centrale";
inline constexpr const char* TestoImportazioneRifiutata =
    "Importazione non consentita durante un trasferimento con la centrale";

// CartellaConfigurazioni + "/" + NomeImpianto + "_" + the table's name + "_cod.csv" (UTF-8).
std::string NomeFileEsportazione(int32_t tabella);

// The whole export file of table t as it is written: the title line and the
// line of every element 1..ElementiTrasferimento(t), each ended by CR LF.
std::string TestoEsportazioneTabella(int32_t tabella);

// What the user is told of an imported line besides its values.
struct NotaImportazione {
  // Read by the layout of other firmware versions (LeggiRigaEsportazione).
  bool altraVersione = false;
  // Fields the line lacks, stored as 0 or empty.
  bool campiMancanti = false;
  // For a line of another version: "riga nel formato del firmware <versions>",
  // then how many fields it lacks and how many values the current version
  // does not read. Empty otherwise. UTF-8.
  std::string testo;
  // A system line whose master key the panel would not take as written (a
  // length other than 0 or 16, a character other than 0-9 and A-F): the
  // message carries the key the element has, so that it keeps it, or, for a
  // key a message cannot carry (one holding "|"), an empty key
  // (`chiavePortata`); what the user is told of it (UTF-8).
  bool chiaveRifiutata = false;
  std::string chiavePortata;
  std::string testoChiave;
};

// The element message an import line of table t becomes: request code,
// element number in four hexadecimal digits, the values separated by "|" in
// the order the decoder reads them for the current firmware version. A line
// written at another version is read by that version's layout
// (LeggiRigaEsportazione); `nota` then says so. False with the reason in
// `errore` when the element number is not 1..the table's element count or
// the values fit no version's line. Table 13 keeps only the operation and
// the operand of the line's own instruction (a missing one read as 0). A
// system line keeps the element's master key when its own is not one the
// panel takes (NotaImportazione::chiaveRifiutata).
bool MessaggioImportazione(int32_t tabella, const std::string& riga, std::string& messaggio, std::string& errore,
                           NotaImportazione* nota = nullptr);

// The closing message of an import: "Importazione tabella <name> completata!",
// or, when lines were discarded, read in another version's layout or
// completed, or master keys refused, "Importazione tabella <name> completata:
// <k> righe scartate" ("1 riga scartata"), "<k> righe nel formato di un'altra
// versione firmware", the number of completed lines and/or of keys not
// stored, in that order.
std::string TestoFineImportazione(const std::string& tabella, std::size_t scartate, std::size_t altreVersioni,
                                  std::size_t completate, std::size_t chiaviRifiutate = 0);

// "esporta (cod)": writes the file (owner-only for the system table, the
// passwords and the access-control users), then "Esportazione tabella <name>
// completata!"; on failure "Errore scrittura file di esportazione (<name>)"
// and the previous file, if any, stays as it was. Refused while a transfer
// runs. True when the file was written.
bool EsportaTabella(EffettiTrasferimento& effetti);

// "importa (cod)": refused while a transfer runs; a missing file gives
// "Il file di importazione < <file> > non esiste!", an unreadable one
// "Errore lettura file di importazione (<name>)", and then nothing changes.
// Otherwise the table's difference marks are cleared, the grid snapshot is
// taken and every line after the first is stored in the import's own
// reception mode, which ends with the import; a line with a bad element
// number or bad values is reported in red (table, line number) and skipped,
// and so is listed, with its note, every line read by the layout of another
// firmware version, and every system line whose master key was not stored.
// Ends with the message of TestoFineImportazione, in front of the user. True
// when the file was read.
bool ImportaTabella(EffettiTrasferimento& effetti);
