#pragma once
// Rules of the system page: dotted address and MAC parsing, the bytes that
// pack two settings, the master key's characters and length, the stores of
// the address fields and the report row.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "model/chiave_crypto.h"
#include "model/configurazione.h"

// "a.b.c.d" -> a*2^24 + b*2^16 + c*2^8 + d. Each of the four fields must be a
// decimal number 0..255 (leading zeros allowed, no sign or blank) followed by
// "."; text after the fourth is ignored.
// On failure: the message "Indirizzo errato", false, `valore` untouched.
bool ControllaIndirizzoIP(std::string_view testo, uint32_t& valore);
// The same with six fields and "MAC errato": `alto` the first three, `basso` the last three.
bool ControllaMAC(std::string_view testo, uint32_t& alto, uint32_t& basso);

// connessione_alieno: bit 0 line type (0 RS422, 1 RS485), bits 1-7 Modbus address.
uint8_t ConTipoConnessione(uint8_t connessione, int tipo);
uint8_t ConIndirizzoModbus(uint8_t connessione, int64_t indirizzo);
// baud_rate: bits 0-3 the foreign system's index, bits 4-7 the terminals' index.
uint8_t ConBaudAlieno(uint8_t baud, int indice);
uint8_t ConBaudTerminali(uint8_t baud, int indice);

// The Modbus address is shown for foreign-system type 2 only.
inline bool ModbusVisibile(uint8_t tipoAlieno) { return tipoAlieno == 2; }

// The dotted-address fields of the system and date-time pages.
enum class CampoIndirizzo { IP, IPEsterno, NetMask, Gateway, SNTP1, SNTP2 };
U32& IndirizzoDi(TConfigurazione& c, CampoIndirizzo campo);

// Leaving an address field: parsed; on success written, DatiModificati set
// (also when equal), the grid row refreshed and the service console told.
bool ImpostaIndirizzo(CampoIndirizzo campo, std::string_view testo);
// Leaving the MAC field, likewise.
bool ImpostaMAC(std::string_view testo);
// Leaving the key field: when LunghezzaChiaveValida, stored without blanks
// and true (marked modified and the console told only when the key is
// another); a key of another length is never stored (false).
bool ImpostaChiave(std::string_view testo);

// Calls the service console's refresh when it is connected.
void RichiediAggiornaConsole();

// "(Hex: " + the MAC in hexadecimal fields + ")".
std::string TestoMACEsa(const TConfigurazione& c);

// The row of the system report. The master key is masked.
std::map<std::string, std::string> RigaReportSistema(const TConfigurazione& c);
