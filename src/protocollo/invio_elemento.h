#pragma once
// The one-element send that the editor's "invia item" and the console's radio
// association share: it arms the transfer fields of G().StatoProtocollo, and
// the poller of the panel link turns them into messages on its next ticks.
// What a transfer changes in the windows goes through EffettiTrasferimento.

#include <cstdint>
#include <string>
#include <vector>

// What the transfer buttons, the export and the import ask of the windows.
// Every method does nothing by default; the editor overrides what it shows.
class EffettiTrasferimento {
 public:
  virtual ~EffettiTrasferimento() = default;
  // The four transfer buttons of the editor and of the PLC editor off.
  virtual void DisabilitaTrasferimenti() {}
  // The kind of transfer above the progress bars of the editor, the PLC
  // editor and the main window (L_TipoOperazione). UTF-8.
  virtual void TitoloOperazione(const std::string& /*titolo*/) {}
  // The progress groups of the three windows shown, text cleared, bar at
  // 0 of UltimoElemento.
  virtual void MostraProgresso() {}
  // Repaint the overview grid, so that changed difference marks show.
  virtual void RidisegnaGriglia() {}
  // CopiaGrigliaSalva: the overview grid copied into the hidden Grid_salva,
  // marked present (the PLC editor's row hint shows previous values from it).
  virtual void CopiaGrigliaSalva() {}
  // The main window's 15 s end-of-reception timer (TimerChiusuraCfg).
  virtual void AvviaTimerChiusuraCfg() {}
  virtual void FermaTimerChiusuraCfg() {}
  // Red lines in the message list, one block. UTF-8.
  virtual void Errori(const std::vector<std::string>& /*righe*/) {}
};

// Element count of a whole-table transfer of table t: 512, 256, 64, NumAree,
// NumOrologi, 1, NumFeste, NumFerie, 1, 16, 32, 256, 1000, 256, 7, 3, 32,
// 6000, 32, 1 for t = 1..20; 0 for any other number.
int32_t ElementiTrasferimento(int32_t tabella);

// A transfer with the panel is armed or running (CodiceTrasferimento or
// ModoTrasferimento not 0).
bool TrasferimentoTabellaInCorso();

// The element a single-element transfer of table t works on: 1 on the
// single-record tables (6, 9, 20), else `elemento`; 0 when it lies outside
// the table.
int32_t ElementoSceltoTabella(int32_t tabella, int32_t elemento);

// Arms the sending of table t from element `primo`, `quanti` elements, and
// shows it: transfer buttons off, the table's title, the progress shown.
void AvviaInvio(EffettiTrasferimento& effetti, int32_t tabella, uint16_t primo, uint16_t quanti);

// One element of table t sent on its own, whatever page the editor shows
// (the console's radio association sends the sensor it changed): armed as
// "invia item" arms it. Nothing happens while a transfer is armed or running
// or for an element outside the table.
bool InviaElementoDellaTabella(EffettiTrasferimento& effetti, int32_t tabella, int32_t elemento);
