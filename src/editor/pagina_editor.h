#pragma once
// How a table page plugs into the configuration editor
// (FormProgrammazioneCentrali, editor/form_programmazione_centrali.h).
//
// Files of a page <Nome> (Sensori, Uscite, ...):
//   src/editor/core/pagina_<nome>.{h,cpp}  rules, no Qt: texts, limits, list
//       items, the store of each control, visibility by firmware, report row.
//       Tested in tests/editor/core/ (test_editor_core, no QApplication).
//   src/editor/pagina_<nome>.{h,cpp}  a class derived from PaginaEditor that
//       builds the widgets and calls the rules. Tested in tests/editor/.
//   One line in src/editor/pagine_registrate.cpp: uncomment the page's line;
//       the factory CreaPagina<Nome>() is declared below, define it in the
//       page's .cpp. No other frame file is edited.
//
// What the frame does for every sheet, with or without a page:
//   - creates the tab sheet (object name, property "Tag" = table number, tab
//     text) and, on multi-element sheets, the element selector (a SpinEdit
//     named as the sheet table of core/regole_editor.h says, 1..element
//     count) in a row at the top of the sheet; the page gets an empty widget
//     below it for its own controls;
//   - the page show, in order: fill guard on; page->PrimaDellaMostra() (lists
//     that depend on other tables); caption; NumElementiTabella,
//     TabellaCorrente, TabellaGriglia; AggiornaComandi; popup Copia/Incolla;
//     grid of the table built and the selector's row selected;
//     page->Mostra(selector value, 1 on single-record sheets); fill guard
//     back. Page-specific afterwards: page->DopoLaMostra();
//   - the selector's change: clamped, page->Mostra(n), grid row n refreshed
//     and selected; a click on a grid row sets the selector;
//   - after a configuration is opened: selector set to 1 and its maximum to
//     the element count, then page->Inizializza() and page->Mostra(1);
//   - the firmware adaptation: tabs 19, 20, 21 hidden; the controls that
//     AdattamentoVersione names (CB_vita_RF, Panel_autoescl, E_rev_hw, ...)
//     shown or enabled by their object names; then page->AdattaVersione();
//   - users page: L_associa and B_associa (hidden) in its selector row;
//   - the PLC editor plugs its progress group, transfer buttons and grid row
//     into editor.ganciPLC.
//
// What a page does:
//   - Crea(): its controls from editor/controlli_editor.h (SpinEdit,
//     CampoTesto, CasellaBit, ListaScelta, GruppoRadio, CampoVerificato),
//     named with their designed names, connected through their `Cambiato`
//     signal to one store per control: take the element of the selector
//     (editor.ElementoSelezionato()) and store through ImpostaByteConfig /
//     ImpostaWordConfig / ImpostaDWordConfig (model/campi.h), ImpostaTestoConfig
//     or ImpostaBitConfig (core/regole_editor.h). Those write and set
//     DatiModificati only when the value differs and always refresh the grid
//     row. A store that must also set another control stores that one too by
//     an explicit call: setting a control never stores.
//   - Mostra(n): fills every control from element n inside a
//     GuardiaAggiornamento (core/regole_editor.h) with the controls' program
//     setters (ImpostaValore, ImpostaTesto, MostraDa, MostraIndice,
//     MostraValore). Never index the record with a stored number unchecked:
//     a record full of 0xFF must show without failing.
//   - RigaReport(n): the report row of element n as named text parameters.
//
// Connection points for features of other windows: a button or popup item of
// the frame stays disabled until a handler is connected with
// editor.Collega("B_Stampa", handler); from then on it follows the frame's
// enabling rules (the four transfer buttons follow AggiornaComandi).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "main/versione_firmware.h"

class FormProgrammazioneCentrali;
class QWidget;
class SpinEdit;

class PaginaEditor {
 public:
  virtual ~PaginaEditor() = default;

  // Table number of the page (the sheet's Tag: 1..21 except 13).
  virtual int Tabella() const = 0;

  // Builds the page's controls inside `contenitore` (an empty widget of the
  // tab sheet, below the selector row). `selettore` is the element selector
  // made by the frame (null on the single-record sheets 6, 9, 20, 21).
  virtual void Crea(QWidget* contenitore, SpinEdit* selettore, FormProgrammazioneCentrali& editor) = 0;

  // Limits and list contents (called after a configuration is opened, after
  // the frame has set the selector to 1 and its maximum to the element count).
  virtual void Inizializza() {}

  // Fills the controls from element n (1 on single-record sheets).
  virtual void Mostra(int n) = 0;

  // Page show, before the grid is built: lists that depend on other tables.
  // Called inside the fill guard.
  virtual void PrimaDellaMostra() {}
  // Page show, at the end (outside the fill guard).
  virtual void DopoLaMostra() {}

  // The grid is about to fill row n of this page's table (the concentrators
  // page refreshes its occupation cell here).
  virtual void PrimaDellaRigaGriglia(int /*n*/) {}

  // One report row of element n: parameter name -> text (UTF-8).
  virtual std::map<std::string, std::string> RigaReport(int /*n*/) const { return {}; }

  // The open configuration's firmware version changed.
  virtual void AdattaVersione(const AdattamentoVersione& /*a*/) {}
};

using FabbricaPagina = std::unique_ptr<PaginaEditor> (*)();

// The pages that exist, listed in pagine_registrate.cpp.
std::vector<FabbricaPagina> PagineRegistrate();

// Factories of the pages (each defined in its page's .cpp).
std::unique_ptr<PaginaEditor> CreaPaginaSensori();
std::unique_ptr<PaginaEditor> CreaPaginaUscite();
std::unique_ptr<PaginaEditor> CreaPaginaConcentratori();
std::unique_ptr<PaginaEditor> CreaPaginaAree();
std::unique_ptr<PaginaEditor> CreaPaginaProgrammiOrari();
std::unique_ptr<PaginaEditor> CreaPaginaProgrammiOrariTemporanei();
std::unique_ptr<PaginaEditor> CreaPaginaOrologi();
std::unique_ptr<PaginaEditor> CreaPaginaAusiliari();
std::unique_ptr<PaginaEditor> CreaPaginaFeste();
std::unique_ptr<PaginaEditor> CreaPaginaFerie();
std::unique_ptr<PaginaEditor> CreaPaginaSistema();
std::unique_ptr<PaginaEditor> CreaPaginaDataOra();
std::unique_ptr<PaginaEditor> CreaPaginaPassword();
std::unique_ptr<PaginaEditor> CreaPaginaTimerPLC();
std::unique_ptr<PaginaEditor> CreaPaginaRegistriPLC();
std::unique_ptr<PaginaEditor> CreaPaginaTelefoni();
std::unique_ptr<PaginaEditor> CreaPaginaGruppiTest();
std::unique_ptr<PaginaEditor> CreaPaginaVarchi();
std::unique_ptr<PaginaEditor> CreaPaginaUtenti();
std::unique_ptr<PaginaEditor> CreaPaginaAntimalore();
