#pragma once
// The configuration editor window: one tab sheet per table (pages plug in as
// editor/pagina_editor.h describes), the overview grid of the current table,
// the button panel with the progress group, the copy/paste popup, the
// selection state of the editor (TabellaCorrente, TabellaGriglia,
// NumElementiTabella in Globali), command enabling and the save button.
// Created once at start-up (a child window of the main window) and shown
// from "Programmazione" > "Tabella di configurazione"; reachable through
// EditorCentrali().
//
// Buttons and popup items whose feature belongs to another window (the four
// transfer buttons, print, export, import, copy and paste) exist from the
// start, disabled; that window connects its handler with Collega(name, fn)
// and from then on they follow the enabling rules (Abilita).

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "editor/pagina_editor.h"
#include "main/schede_multiriga.h"

class FormMain;
class ModelloGriglia;
class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTableView;
class SpinEdit;

class FormProgrammazioneCentrali : public QWidget {
  Q_OBJECT
 public:
  // `principale`: the main window (its menu item, progress group and
  // program-wide error handler), null in tests of the editor alone.
  // `pagine`: the pages to build (the registered ones by default).
  explicit FormProgrammazioneCentrali(FormMain* principale = nullptr,
                                      const std::vector<FabbricaPagina>& pagine = PagineRegistrate());
  ~FormProgrammazioneCentrali() override;

  // ---- Components ----
  SchedeMultiriga* PageProgrammazione() const { return pagine_; }
  // The split between the pages and the grid.
  QSplitter* DivisoreGriglia() const { return divisore_; }
  // Tab sheet / selector / page of a table number (null when there is none).
  QWidget* Scheda(int tabella) const;
  SpinEdit* Selettore(int tabella) const;
  PaginaEditor* Pagina(int tabella) const;
  QTableView* Grid_dati() const { return gridDati_; }
  QTableView* Grid_salva() const { return gridSalva_; }
  ModelloGriglia& ModelloDati() const { return *modelloDati_; }
  ModelloGriglia& ModelloSalva() const { return *modelloSalva_; }
  QMenu* PopupMenuConfigurazione() const { return popup_; }
  QWidget* Panel1() const { return panel1_; }
  QLabel* L_TipoOperazione() const { return lTipo_; }
  QLabel* L_ProgressoOperazione() const { return lProgresso_; }
  QProgressBar* BarraProgresso() const { return barra_; }
  // The status lights Ass_1 .. Ass_16 of the outputs page, in order (null
  // where the page has not made them).
  const std::array<QWidget*, 16>& LuciUsciteAssociate() const { return luciUsciteAssociate_; }
  // Users page: shown by the service console when it has captured a card.
  QLabel* L_associa() const { return lAssocia_; }
  QPushButton* B_associa() const { return bAssocia_; }

  // ---- Connection points ----
  // Button of Panel1 or popup item by name (null when there is none).
  QPushButton* Pulsante(const QString& nome) const;
  QAction* Voce(const QString& nome) const;
  // Connects a handler to a button of Panel1 or an item of the popup and
  // makes it usable (it then follows Abilita).
  bool Collega(const QString& nome, std::function<void()> gestore);
  // The enabled state asked for; an item not yet connected stays disabled.
  void Abilita(const QString& nome, bool abilitata);
  bool AbilitazioneRichiesta(const QString& nome) const;

  // The PLC editor's part of the shared operations, set by the PLC editor.
  struct GanciPLC {
    std::function<void()> mostraProgresso;
    std::function<void()> nascondiProgresso;
    std::function<void()> disabilitaTrasferimenti;
    std::function<void()> abilitaTrasferimenti;
    std::function<void(int32_t riga)> mostraRigaPLC;  // grid row refresh of table 13
    std::function<void()> mostraProgramma;            // the whole program shown again from the record
    // The PLC editor's progress labels and bar, which every transfer writes
    // like the editor's own; null while there is no PLC editor.
    std::function<QLabel*()> tipoOperazione;
    std::function<QLabel*()> progressoOperazione;
    std::function<QProgressBar*()> barraProgresso;
  } ganciPLC;

  // ---- Operations ----
  // Progress groups of the editor, the PLC editor and the main window.
  void MostraProgresso();
  void NascondiProgresso();
  // Command menus of the main window and the transfer buttons of both editors.
  void AggiornaComandi();
  void DisabilitaTrasferimenti();
  void AbilitaTrasferimenti();
  // Element shown on the page of TabellaCorrente; -1 on 6, 9, 13, 20, 21.
  int ElementoSelezionato() const;
  // Clamps the typed value of a spin edit into its limits.
  std::optional<int64_t> LimitaValore(SpinEdit* spin) const;
  // "Salva".
  void Btn_salvaClick();
  // After a configuration is opened: every page initialised and shown at
  // element 1, the sensors page made active.
  void AggiornaTuttePagine();
  // Makes the sheet of a table active (its page show runs).
  void MostraScheda(int tabella);
  // The page show of the active sheet (Tab<X>Show).
  void TabShow(int tabella);
  // Shows element n on the page of a table (when the page exists).
  void MostraElemento(int tabella, int n);
  // The record was replaced or restored as a whole: the page shown and the
  // grid (and the PLC editor's program) show it again; the selection state
  // of the active window stays.
  void MostraConfigurazioneCambiata();

  // ---- Grid ----
  // Builds the grid of a table (IntestazioneGriglia<X>).
  void IntestazioneGriglia(int tabella);
  // Refreshes row n of table t when the grid shows it (RigaGriglia<X>).
  void RigaGriglia(int tabella, int n);
  // Refreshes the row of the element shown on the page of TabellaCorrente.
  void AggiornaRigaGriglia();
  // Refreshes row n of TabellaCorrente (not on 6, 9, 13, 21).
  void AggiornaRigaGrigliaElemento(int n);
  // Repaints the grid (difference marks).
  void RidisegnaGriglia();
  // Snapshot of Grid_dati into Grid_salva (its "Tag" property set to 1).
  void CopiaGrigliaSalva();
  // The grid's click on row n (element n).
  void Grid_datiClick(int n);

  // Room for the tallest page, the buttons and a grid of a score of rows.
  QSize sizeHint() const override;

  // Whether the window is shown.
  bool Visibile() const { return isVisible(); }

 protected:
  void showEvent(QShowEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;
  void changeEvent(QEvent* evento) override;

 private:
  struct SchedaCostruita {
    int tabella = 0;
    QWidget* scheda = nullptr;
    SpinEdit* selettore = nullptr;
    std::unique_ptr<PaginaEditor> pagina;
  };
  void CreaComponenti(const std::vector<FabbricaPagina>& pagine);
  void CreaPannello();
  void CreaPopup();
  void CollegaFinestre();
  const SchedaCostruita* Costruita(int tabella) const;
  void SelettoreCambiato(int tabella, int64_t n);
  void FormActivate();
  void AdattaVersione(const AdattamentoVersione& a);
  void SelezionaRiga(int n);
  // Height of the buttons and of a grid of `righe` rows.
  int AltezzaSotto(int righe) const;
  // The first split between pages and grid.
  void DisponiDivisore();
  // The overview grid's name for assistive technology, after the page shown.
  void NominaGriglia();
  // Before the page shown changes (SchedeMultiriga::ImpostaPrimaDelCambio).
  bool PrimaDelCambioPagina(bool utente);

  FormMain* principale_;
  QSplitter* divisore_ = nullptr;
  SchedeMultiriga* pagine_ = nullptr;
  std::vector<SchedaCostruita> schede_;
  QWidget* panel1_ = nullptr;
  QWidget* bevel_ = nullptr;
  QLabel* lTipo_ = nullptr;
  QLabel* lProgresso_ = nullptr;
  QProgressBar* barra_ = nullptr;
  QLabel* labelA_ = nullptr;
  QLabel* lAssocia_ = nullptr;
  QPushButton* bAssocia_ = nullptr;
  QTableView* gridDati_ = nullptr;
  QTableView* gridSalva_ = nullptr;
  ModelloGriglia* modelloDati_ = nullptr;
  ModelloGriglia* modelloSalva_ = nullptr;
  QMenu* popup_ = nullptr;
  int adattatore_ = 0;
  bool divisoreDisposto_ = false;
  bool selezionandoRiga_ = false;  // the program selects a grid row
  std::array<QWidget*, 16> luciUsciteAssociate_{};
};

// The editor of this run (null before it is created and after it is gone).
FormProgrammazioneCentrali* EditorCentrali();
