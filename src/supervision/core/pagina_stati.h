#pragma once
// The states page without its widgets: which request each tab asks, the
// decoding of the panel's state and measure messages into the live arrays,
// how each cell looks and what its tooltip says, the element commands of the
// popups, the selection of a concentrator or terminal with its device data,
// the device-data and compilation-date reports and the firmware update of the
// devices. The window mirrors PaginaStatiVista after every call and reads
// the cells from here; nothing is ever sent from the page: it sets the
// request cells of G().Celle that the poller turns into messages.
//
// Texts of cells, tooltips and labels are Windows-1252 (descriptions come
// from the record), converted at the window.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/stato_pagina_stati.h"
#include "supervision/core/aspetto_eventi.h"

// Tabs of the page.
namespace scheda {
enum : int { Sensori = 0, Uscite, Concentratori, Aree, ProgrammiOrari, Orologi, Timer, Registri, Terminali, Numero };
}

struct DescrizioneScheda {
  std::string_view titolo;  // the tab's caption
  int colonne;
  int altezzaRiga;
  int righeTesto;  // lines of text per cell
};
extern const std::array<DescrizioneScheda, scheda::Numero> SchedePaginaStati;

// Cells of the grid: the element of a cell, the cells of a tab.
inline constexpr int ColonneNumerazione = 16;
inline int ElementoCella(int riga, int colonna) { return riga * ColonneNumerazione + colonna + 1; }
// Elements shown by a tab (areas and clocks follow the firmware's counts).
int ElementiScheda(int scheda);
int RigheScheda(int scheda);

// What the page asks of the windows. Every method does nothing by default.
class EffettiPaginaStati {
 public:
  virtual ~EffettiPaginaStati() = default;
  // The page's state changed: mirror the vista and repaint the grids.
  virtual void Aggiorna() {}
  // The main window's L_agg_fw_conc and its status label SB2_P1.
  virtual void TestoAggiornamentoFw(const std::string& /*testo*/) {}
  virtual void TestoCompilazione(const std::string& /*testo*/) {}
  // Seconds since 1970 (the clock of InizioTrasferimento).
  virtual double Adesso() const;
  // The concentrators' or terminals' firmware is checked and uploaded.
  virtual void InviaFirmwareDispositivi();
};
void ImpostaEffettiPaginaStati(EffettiPaginaStati* effetti);
EffettiPaginaStati& EffettiStati();

// ---- Live arrays ----
// The live array of a tab cleared.
void AzzeraStatiPagina(int scheda);
// One application message of type 2 (whole, from its header) into the arrays.
void ElaboraStati(std::string_view messaggio);

// ---- Request cycle ----
// The page is shown (tab 0) / a tab is chosen / "Aggiorna" / "Rinfresco
// automatico" clicked / the page closed.
void MostraPaginaStati();
void CambiaSchedaStati(int scheda);
void AggiornaStatiClick();
void RinfrescoAutomaticoClick(bool spuntato);
void ChiudiPaginaStati();
// The request ended without automatic refresh (from the poller).
void FineRichiestaStati();
// Timer1: the blink counter.
void AvanzaLampeggio();
// A popup menu is attached to the grid on this tab.
bool MenuComandiScheda(int scheda);

// ---- Cells ----
struct AspettoCellaStati {
  uint32_t sfondo = colore_evento::Bianco;
  uint32_t testo = colore_evento::Nero;
  std::string riga1, riga2;
  bool vuota = true;
};
AspettoCellaStati CellaStati(int scheda, int riga, int colonna);
std::string SuggerimentoStati(int scheda, int riga, int colonna);

// The inputs grid of the selected concentrator: four lines per cell.
struct AspettoCellaIngresso {
  uint32_t sfondo = colore_evento::Bianco;
  uint32_t testo = colore_evento::Nero;
  std::array<std::string, 4> righe;
  bool vuota = true;
};
AspettoCellaIngresso CellaIngresso(int riga, int colonna);
std::string SuggerimentoIngresso(int riga, int colonna);
// Resistance text of an input measure ("(R: aperto)" above 4000).
std::string TestoResistenza(uint32_t misura);

// ---- Commands ----
struct MenuComandoStati {
  bool mostra = false;
  std::string titolo;                      // caption item
  std::array<std::string_view, 2> voci{};  // the two command items
  std::array<bool, 2> spuntata{};
  int predefinita = 0;                     // index of the default item
};
// The popup for the cell right-clicked (it becomes the mouse cell).
MenuComandoStati MenuStati(int scheda, int riga, int colonna);
// Item 0 (Includi, Attiva, Inserisci) or 1 (Escludi, Disattiva, Disinserisci)
// for the mouse cell: the tab's command cell.
void ComandoStati(int scheda, int voce);

// ---- Devices ----
// The concentrator 1..64 whose inputs hold sensor s, 0 when none.
int ConcentratoreDelSensore(int s);
// Selection of a cell (a click; also the selected cell again).
void SelezionaCellaStati(int riga, int colonna);
void RiselezionaCellaStati();
// Service messages 4/9, 4/11, 4/10 (whole, from their header).
void ElaboraDatiConcentratore(std::string_view messaggio);
void ElaboraDatiTerminale(std::string_view messaggio);
void ElaboraDataCompilazione(std::string_view messaggio);
// "Aggiornamento FW": questions, file choice, then the upload.
void AggiornamentoFirmwareDispositivi();
