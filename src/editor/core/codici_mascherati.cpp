/*
 * Converts between stored access codes and what the pages show. Reading goes through
 * DecodificaPassword for element `indice`, strips blanks, then masks the code or warns about its
 * length. MemorizzaCodice goes the other way, scrambling a plain code and storing at most eight
 * characters. Only the Testo<8> instantiation is built here.
 */
#include "editor/core/codici_mascherati.h"

#include "editor/core/regole_editor.h"
#include "model/password.h"
#include "model/utilita.h"

std::string CodiceInChiaro(const std::string& memorizzato, int indice) {
  return TogliSpazi(DecodificaPassword(memorizzato, indice));
}

std::string MascheraCodice(const std::string& inChiaro) {
  return TogliSpazi(inChiaro).empty() ? std::string() : std::string(TestoCodiceMascherato);
}

std::string AvvisoLunghezza(const std::string& inChiaro) {
  const std::size_t n = TogliSpazi(inChiaro).size();
  // "12345" gets the warning; "" and "123456" do not.
  return n > 0 && n < 6 ? std::string(TestoCodiceCorto) : std::string();
}

std::string CodiceMascherato(const std::string& memorizzato, int indice) {
  return MascheraCodice(CodiceInChiaro(memorizzato, indice));
}

std::string AvvisoLunghezzaCodice(const std::string& memorizzato, int indice) {
  return AvvisoLunghezza(CodiceInChiaro(memorizzato, indice));
}

template <typename Campo>
void MemorizzaCodice(const std::string& inChiaro, int indice, Campo& campo) {
  // A blank code is stored empty instead of being scrambled; only the first eight characters of
  // the scrambled form are kept.
  const std::string codice = TogliSpazi(inChiaro).empty() ? std::string() : CodificaPassword(inChiaro, indice);
  ImpostaTestoConfig(codice.substr(0, 8), campo);
}

template void MemorizzaCodice<Testo<8>>(const std::string&, int, Testo<8>&);
