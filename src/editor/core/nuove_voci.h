#pragma once
// Checks of the new-configuration and new-password dialogs.

#include <string>

#include "model/configurazione.h"

// ---- New configuration ----

inline constexpr const char* TestoNomeNonValido = "Nome  o tipo centrale non validi!";
inline constexpr const char* TestoNuovaRiuscita = "Generazione nuova centrale riuscita!";
inline constexpr const char* TestoErroreScritturaNuova = "Errore in scrittura file di configurazione centrale: ";
inline constexpr const char* TestoNuovaSuAperta =
    "Il file scelto \xC3\xA8 quello della centrale aperta: scegliere un altro nome!";

inline constexpr const char* TestoNomeConCartella =
    "Il nome non pu\xC3\xB2 contenere \"/\" n\xC3\xA9 \"\\\": la cartella si sceglie nella finestra di salvataggio!";

// A name of blanks counts as empty.
bool NomeNuovaCentraleValido(const std::string& nome);
// The name holds a folder separator: "/", or the backslash of Windows.
bool NomeConCartella(const std::string& nome);

// True when `scelto` names the file of the open configuration `aperto`
// (the same file, however it is written).
bool StessoFile(const std::string& scelto, const std::string& aperto);

// Fills `record` with the defaults of a new panel and the installation
// description (UTF-8, through the text fields' rule and cut to the record's
// 70 characters) and writes it to
// `nomeFile`. DatiModificati keeps its value: the open configuration is
// another one. False when the file could not be written.
bool ScriviNuovaCentrale(const std::string& nomeFile, const std::string& descrizioneUtf8, TConfigurazione& record);

// ---- New password ----

// Modes of the new-password dialog.
enum ModoNuovaPassword : int { PasswordOperatore = 0, PinAccesso = 1, PinInserimento = 2, PinDisinserimento = 3 };

inline constexpr const char* TestoTestiDifferenti = "I testi sono differenti!";

// The first error of the two entries, or empty when the code is accepted:
// the entries differ; the code is already used by another operator password
// (mode 0) or another user's access PIN (mode 1) than `elementoMostrato`.
std::string ControllaNuovaPassword(int modo, const std::string& testo, const std::string& conferma,
                                   int elementoMostrato, const TConfigurazione& c);
