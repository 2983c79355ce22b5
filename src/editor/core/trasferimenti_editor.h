#pragma once
// The editor's transfer buttons ("richiedi item", "richiedi tabella", "invia
// item", "invia tabella"). A button sends nothing itself: it arms the transfer fields of
// G().StatoProtocollo, and the poller of the panel link turns them into
// messages on its next ticks. What the buttons change in the windows goes
// through EffettiTrasferimento, so that every rule here runs without Qt.
//
// The table is always G().TabellaGriglia (the date and time page, 21, works
// on the system table 9); the PLC editor sets it to 13 while it is active.

#include <cstdint>

#include "protocollo/invio_elemento.h"

// The table the buttons work on: TabellaGriglia, 21 read as 9; 0 when it
// names no table.
int32_t TabellaTrasferimento();

// "richiedi item": asks the panel for element `elemento` of the table (the
// element shown on the page; the single-record tables 6, 9 and 20 always
// ask for 1). Nothing happens while a transfer is armed or running, for an
// element outside the table, or when the save question is cancelled (it is
// asked only when there are unsaved changes). Clears the element's
// difference mark (the table's mark stays while another element is marked),
// takes the grid snapshot, shows the progress and starts TimerChiusuraCfg.
// True when the request was armed.
bool RichiediElemento(EffettiTrasferimento& effetti, int32_t elemento);

// "richiedi tabella": asks for the whole table (element 0). As above, but
// every difference mark of the table is cleared. TimerChiusuraCfg starts
// too, so that a request the panel never answers ends after 15 s.
bool RichiediTabella(EffettiTrasferimento& effetti);

// "invia item": sends element `elemento` (1 on the single-record tables).
// No save question; marks and snapshot untouched.
bool InviaElemento(EffettiTrasferimento& effetti, int32_t elemento);

// "invia tabella": sends every element of the table, from element 1.
bool InviaTabella(EffettiTrasferimento& effetti);

// What the editor refreshes when the codec has stored element n of table t
// (received from the panel or imported), while the editor is visible.
struct RinfrescoRicevuto {
  // The overview-grid row n of this grid (the page's own table number, 21
  // for the date and time page), 0 when the grid shows another table.
  int32_t grigliaRiga = 0;
  // Show element n on the page of this table (21 for the date and time
  // page), 0 when no page shows it.
  int32_t pagina = 0;
};
// tabellaCorrente: the page shown (TabellaCorrente); elementoPagina: the
// element in the number control of table t's page (-1 without one). A page
// is refreshed only when it shows element n, so that what it shows is always
// the element its number control names; sensors, passwords, telephones,
// test groups, gates and users only while their grid is shown too; the
// single-record pages while their grid is shown. Table 13 is the PLC
// editor's: nothing here.
RinfrescoRicevuto RinfrescoElementoRicevuto(int32_t t, int32_t n, int32_t tabellaCorrente, int32_t elementoPagina);
