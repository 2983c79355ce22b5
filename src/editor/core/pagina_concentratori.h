#pragma once
// Rules of the concentrators page (table 3): line and physical address of a
// board, what each board type shows, the device-data line, the occupancy
// matrix of the 64 boards, the first-sensor and man-down output lists, the
// uniqueness of gates, the default descriptions of gate controllers and the
// report row.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/configurazione.h"

namespace tipo_conc {
inline constexpr int NonConfigurato = 0, VADEDUD = 1, DEDAZI = 2, ZORODAD = 3, ROZIDE = 6, ROZUROV = 8;
}

// Field-bus line (1, 2) and physical address (0..31) of board k.
inline int LineaConcentratore(int k) { return (k - 1) / 32 + 1; }
inline int IndirizzoConcentratore(int k) { return (k - 1) % 32; }

// "(Linea l Ind. Fisico a)".
std::string TestoLineaConcentratore(int k);

// Items of E_remoto_tipo: 8 names below version 310, 9 from it.
std::vector<std::string> VociTipoConcentratore(uint32_t versione);

// E_remoto_primosensore: "0 - Non associato", then each sensor.
std::vector<std::string> VociPrimoSensore(const TConfigurazione& c);
// E_rem_u_pallmalore, E_rem_u_allmalore: "0 - Non associata", then each output.
std::vector<std::string> VociUsciteMalore(const TConfigurazione& c);

// The two lines of device data of a board (UTF-8, CR LF between them).
std::string TestoDatiDispositivo(const TConcentratore& r);

// "(mm:ss)" of a time in seconds.
std::string MinutiSecondi(int secondi);

struct VistaConcentratore {
  bool datiDispositivo = false;    // L_remoto_tipo
  bool antimalore = false;         // GB_antimalore
  bool bilanciamento = false;      // GB_bil_conc
  bool soglie = false;             // Panel_bilanciamenti_conc
  bool varchi = false;             // the gate panel
  bool varco2 = false;             // gate 2 label and list
  bool indirizzoRF = false;        // "indirizzo" and E_remoto_ind_RF
  bool impostaDescrizioni = false; // B_imposta_descr
};
VistaConcentratore CalcolaVistaConcentratore(const TConcentratore& r, uint32_t versione);

// Text of a matrix cell (column 0..32, row 0..2): column numbers, "L1"/"L2",
// "E"/"I" for a configured board, "" otherwise.
std::string CellaOccupazione(const TConfigurazione& c, int colonna, int riga);
// Board of a matrix cell (0 for the heading row and column).
int ConcentratoreDiCella(int colonna, int riga);
// What the mouse's hint says of a matrix cell: the board it stands for, its
// line and physical address and its description ("" for the headings).
std::string HintCellaOccupazione(const TConfigurazione& c, int colonna, int riga);

// True when no board has gate g; otherwise shows "varco già associato".
bool VarcoLibero(const TConfigurazione& c, int g);

// The gate controller's default sensor descriptions from board k's first sensor.
// False when the board has no first sensor or is not a gate controller.
bool ImpostaDescrizioniVarco(int k);

std::map<std::string, std::string> RigaReportConcentratori(const TConfigurazione& c, int k);
