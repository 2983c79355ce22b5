/*
 * Builds and writes the description file for RUK/PANORIX. EsportaDescrizioni asks for the acronym
 * through ChiediAcronimo and then for the file name. Once both are given, TestoDescrizioni renders
 * the whole text by calling AggiungiRiga once per sensor, area and output. The text is then
 * written in one go.
 */
#include "main/esporta_descrizioni.h"

#include <cstdio>
#include <optional>

#include "model/cp1252.h"
#include "model/file_configurazione.h"
#include "model/globali.h"
#include "model/prompt.h"

namespace {

// Each line is the acronym, the type letter, the number in four digits, a colon, the description
// cut or padded with blanks to LunghezzaDescrizioneEsportata, and a semicolon. With a 5-character
// acronym that is 5+1+4+1+50+1 = 62 characters before CR LF; sensor 7, for example, gets the key
// i0007.
void AggiungiRiga(std::string& testo, const std::string& acronimo, char tipo, int numero, const std::string& descrizione) {
  char cifre[8];
  std::snprintf(cifre, sizeof cifre, "%04d", numero);
  testo += acronimo;
  testo += tipo;
  testo += cifre;
  testo += ':';
  std::string d = descrizione.substr(0, LunghezzaDescrizioneEsportata);
  d.resize(LunghezzaDescrizioneEsportata, ' ');
  testo += d;
  testo += ";\r\n";
}

// The acronym as Windows-1252, or nullopt when the user gave up.
std::optional<std::string> ChiediAcronimo() {
  // Asks again until the answer converts to Windows-1252 and is exactly LunghezzaAcronimo bytes
  // with no blank; cancelling or an empty answer ends the loop. A wrong length is asked again with
  // no message, and the blank check runs only when the length is right.
  for (;;) {
    std::string risposta;
    if (!Prompt().Input("Definizione Acronimo della centrale",
                        "Acronimo della centrale\n(il codice deve essere di 5 caratteri)", risposta) ||
        risposta.empty()) {
      return std::nullopt;
    }
    std::optional<std::string> acronimo = Utf8ToCp1252(risposta);
    if (!acronimo) {
      Prompt().Messaggio("L'acronimo contiene caratteri non ammessi!");
      continue;
    }
    if (acronimo->size() == LunghezzaAcronimo && ControllaNomeSenzaSpazi(*acronimo)) return acronimo;
  }
}

}  // namespace

bool ControllaNomeSenzaSpazi(const std::string& testo) {
  if (testo.empty()) return false;
  if (testo.find(' ') != std::string::npos) {
    Prompt().Messaggio("Il nome non può contenere spazi!");
    return false;
  }
  return true;
}

std::string TestoDescrizioni(const TConfigurazione& c, const std::string& acronimo) {
  std::string testo;
  // Room for 800 lines of 64 bytes each, CR LF included, so the text does not grow while it is
  // built.
  testo.reserve(800 * 64);
  for (int n = 1; n <= 512; ++n) AggiungiRiga(testo, acronimo, 'i', n, c.Sensori[n].descrizione.str());
  for (int n = 1; n <= 32; ++n) AggiungiRiga(testo, acronimo, 'a', n, c.Aree[n].descrizione.str());
  for (int n = 1; n <= 256; ++n) AggiungiRiga(testo, acronimo, 'u', n, c.Uscite[n].descrizione.str());
  return testo;
}

void EsportaDescrizioni(const TConfigurazione& configurazione) {
  std::optional<std::string> acronimo = ChiediAcronimo();
  if (!acronimo) return;
  const std::string proposto = G().CartellaConfigurazioni + "/" + NomeFileDescrizioni;
  const std::string nomeFile =
      Prompt().SalvaFile("Salva file descrizioni per RUK/PANORIX", proposto, "File descrizioni RUK (*.txt)");
  if (nomeFile.empty()) return;
  const std::string testo = TestoDescrizioni(configurazione, *acronimo);
  // Written whole or not at all: a failure leaves any earlier file as it was.
  if (ScriviFileAtomico(nomeFile, testo.data(), testo.size())) {
    Prompt().Messaggio("Generazione file descrizioni riuscita!");
  } else {
    Prompt().Messaggio("Errore in scrittura file descrizioni: " + nomeFile);
  }
}
