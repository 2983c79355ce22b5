/*
 * Checks and stores behind the new-configuration and new-password dialogs. The name tests and the
 * same-file test work even on a path not yet written. A new panel's default record is written to
 * its own file while the open configuration's modified flag stays as it was. A new operator
 * password or access PIN is rejected when another element of the record already holds it.
 */
#include "editor/core/nuove_voci.h"

#include <filesystem>
#include <system_error>

#include "editor/core/regole_editor.h"
#include "model/default.h"
#include "model/file_configurazione.h"
#include "model/globali.h"
#include "model/password.h"
#include "model/utilita.h"

bool NomeNuovaCentraleValido(const std::string& nome) { return nome.find_first_not_of(" \t") != std::string::npos; }

bool NomeConCartella(const std::string& nome) { return nome.find_first_of("/\\") != std::string::npos; }

bool StessoFile(const std::string& scelto, const std::string& aperto) {
  if (scelto.empty() || aperto.empty()) return false;
  namespace fs = std::filesystem;
  std::error_code ec;
  // When both paths exist, equivalent compares the files themselves, so two spellings of one file
  // match; otherwise, as for a new file not yet written, the normalised path texts are compared.
  if (fs::exists(scelto, ec) && fs::exists(aperto, ec)) return fs::equivalent(scelto, aperto, ec);
  return fs::weakly_canonical(scelto, ec) == fs::weakly_canonical(aperto, ec);
}

bool ScriviNuovaCentrale(const std::string& nomeFile, const std::string& descrizioneUtf8, TConfigurazione& record) {
  ConfigurazioneDefault(record);
  record.descrizione = TestoPerCampo(descrizioneUtf8, decltype(record.descrizione)::capacita);
  // The flag is saved before the write and put back after it, so the open configuration's modified
  // state is the same whatever the save does to it.
  const uint8_t modificati = G().DatiModificati;
  const bool ok = SalvaConfigurazione(nomeFile, record);
  G().DatiModificati = modificati;
  return ok;
}

std::string ControllaNuovaPassword(int modo, const std::string& testo, const std::string& conferma,
                                   int elementoMostrato, const TConfigurazione& c) {
  // Only the first entry is trimmed, so a confirmation keeping blanks the first entry had counts
  // as different; an empty code is accepted without any duplicate search.
  const std::string codice = TogliSpazi(testo);
  if (codice != conferma) return TestoTestiDifferenti;
  if (codice.empty()) return {};
  if (modo == PasswordOperatore) {
    for (int i = 1; i <= 16; ++i) {
      if (i == elementoMostrato) continue;
      // Each stored code is decoded with its own element number and trimmed before comparing; the
      // element on show is skipped, so re-entering its own code is not a duplicate. Modes 2 and 3
      // get no duplicate search.
      if (TogliSpazi(DecodificaPassword(c.Password[static_cast<std::size_t>(i)].codice.str(), i)) == codice)
        return "Password duplicata (" + std::to_string(i) + ")!";
    }
  } else if (modo == PinAccesso) {
    for (int u = 1; u <= 6000; ++u) {
      if (u == elementoMostrato) continue;
      if (TogliSpazi(DecodificaPassword(c.Utenti[static_cast<std::size_t>(u)].PIN.str(), u)) == codice)
        return "PIN duplicato (" + std::to_string(u) + ")!";
    }
  }
  return {};
}
