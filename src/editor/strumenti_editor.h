#pragma once
// The editor's tools that sit beside its pages: copy and paste of elements
// (the popup menu), printing the current table ("stampa tabella"), the usage
// lists of a sensor, an output or an area (memo window) and the sensor
// allocation page. CollegaStrumentiEditor connects them to the editor's
// popup items and print button; pages reach them through
// StrumentiEditorCorrenti() (the "utilizzo" buttons, the choice of a sensor
// on the allocation page).

#include <cstdint>
#include <functional>
#include <memory>

#include <QObject>

#include "editor/core/copia_incolla.h"
#include "editor/core/report.h"

class FormAllocazioni;
class FormMemo;
class FormProgrammazioneCentrali;
class StampaReport;
class QWidget;

class StrumentiEditor : public QObject {
  Q_OBJECT
 public:
  // `finestra`: the window the dialogs belong to (the editor).
  explicit StrumentiEditor(QWidget* finestra = nullptr);
  ~StrumentiEditor() override;

  // ---- What the tools need of the editor frame ----
  // Element shown on the page of TabellaCorrente (-1 on single-record pages).
  std::function<int32_t()> ElementoSelezionato;
  // Element count of a table (0 for single-record tables).
  std::function<int32_t(int32_t tabella)> DimensioneTabella;
  // Refreshes the grid row of element n of the current table.
  std::function<void(int32_t n)> AggiornaRigaGrigliaElemento;
  // Shows the page's current element again and refreshes its grid row.
  std::function<void()> MostraElementoCorrente;
  // Enables the popup's paste items.
  std::function<void(const VociIncolla&)> AbilitaIncolla;
  // The row function of a table's page, when it has one.
  std::function<RigaReportFn(int32_t tabella)> RigaReportPagina;

  // ---- Popup menu ----
  void CopiaSingoloClick() { PreparaCopia(false); }
  void CopiaMultiploClick() { PreparaCopia(true); }
  // "Incolla" > "con descrizione" / "senza descrizione" > "singolo" / "multiplo".
  void Singolo1Click() { IncollaClick(false, false); }
  void multiplo1Click() { IncollaClick(false, true); }
  void singolo2Click() { IncollaClick(true, false); }
  void multiplo2Click() { IncollaClick(true, true); }
  // A page has been shown: a copy of another table is never offered for
  // pasting (the telephones page leaves the items as they were).
  void PaginaMostrata();

  // ---- "stampa tabella" ----
  bool B_StampaClick();

  // ---- Usage lists, in the memo window ----
  void B_utilizzo_sensoriClick(int32_t sensore);
  void B_utilizzo_usciteClick(int32_t uscita);
  void B_utilizzo_areeClick(int32_t area);

  // ---- Sensor allocation page: computes the map, opens the page, returns
  // the sensor picked by double-click or 0 ----
  int32_t ScegliSensore();

  FormMemo& Memo();
  FormAllocazioni& Allocazioni();
  StampaReport& Stampa() { return *stampa_; }

 private:
  void PreparaCopia(bool multiplo);
  void IncollaClick(bool senzaDescrizione, bool multiplo);
  int32_t Dimensione(int32_t tabella) const;

  QWidget* finestra_;
  std::unique_ptr<StampaReport> stampa_;
  std::unique_ptr<FormMemo> memo_;
  std::unique_ptr<FormAllocazioni> allocazioni_;
};

// Creates the tools for the editor (owned by it) and connects them: the
// popup's copy and paste items, "stampa tabella", the page show.
StrumentiEditor* CollegaStrumentiEditor(FormProgrammazioneCentrali& editor);
// The tools of the editor of this run (null when none is connected).
StrumentiEditor* StrumentiEditorCorrenti();
