#pragma once
// The PLC program editor: a window of its own listing the 1000 instructions
// of the panel's PLC program (table 13) in GridPLC, with a mnemonic list and
// an operand field floating over the selected row, a popup to insert,
// delete, copy and paste rows, its own transfer, save, export, import and
// print buttons and a progress panel that the configuration editor shows and
// hides with its own (the editor's GanciPLC). Created once at start-up and
// shown from "Programmazione" > "PLC". The rules are in
// editor/core/programmazione_plc.h.
//
// By the keyboard: the arrows choose the instruction; Tab (or Ctrl+Tab) goes
// from the grid to the operation list and the operand field of the selected
// instruction and back; F2 or Enter in the grid goes to them too, a digit
// typed in the grid starts the operand and a letter chooses the operation;
// Escape or Enter in them goes back to the grid; the menu key or Shift+F10
// opens the row popup at the selected row; the buttons have access keys.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QWidget>

#include "editor/core/programmazione_plc.h"

class FormMain;
class FormProgrammazioneCentrali;
class ListaScelta;
class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableView;
class SpinEdit;

// The program grid's rows (row r = instruction r + 1), drawn from the record
// and refreshed by row.
class ModelloPLC : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ModelloPLC(QObject* genitore = nullptr);
  void Ricostruisci();
  void AggiornaRiga(int n);
  // Every row drawn again in place (the selection stays).
  void AggiornaTutte();
  // Cell text of instruction n, column c.
  QString Testo(int n, int c) const;

  int rowCount(const QModelIndex& genitore = QModelIndex()) const override;
  int columnCount(const QModelIndex& genitore = QModelIndex()) const override;
  QVariant data(const QModelIndex& indice, int ruolo) const override;
  QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo) const override;

 private:
  std::vector<std::array<std::string, 4>> celle_;
};

class FormProgrammazionePLC : public QWidget {
  Q_OBJECT
 public:
  explicit FormProgrammazionePLC(FormMain* principale = nullptr);
  ~FormProgrammazionePLC() override;

  QTableView* GridPLC() const { return grid_; }
  ModelloPLC& Modello() const { return *modello_; }
  ListaScelta* SE_operazione() const { return operazione_; }
  SpinEdit* SE_operando() const { return operando_; }
  QMenu* PopupPLC() const { return popup_; }
  QWidget* PanelProgrPLC() const { return panelProgr_; }
  QLabel* L_TipoOperazione() const { return lTipo_; }
  QLabel* L_ProgressoOperazione() const { return lProgresso_; }
  QProgressBar* BarraProgresso() const { return barra_; }
  QPushButton* Pulsante(const QString& nome) const;
  QAction* Voce(const QString& nome) const;

  // Redraws row n from instruction n (MostraRigaPLC).
  void MostraRigaPLC(int n);
  // Every row drawn again (the record was replaced as a whole).
  void MostraProgramma();
  // The selection of row r (GridPLCSelectCell).
  void GridPLCSelectCell(int r);
  // Popup entries.
  void InserisciRiga();
  void CancellaRiga();
  void CopiaRiga();
  void IncollaRiga();
  // Buttons.
  void B_rx_singoloClick();
  void B_rx_tuttiClick();
  void B_tx_singoloClick();
  void B_tx_tuttiClick();
  void Btn_salvaClick();
  // Report row of instruction n (table 13 printed).
  std::map<std::string, std::string> RigaReport(int n) const { return RigaReportIstruzioniPLC(n, G()); }

  // The progress panel and the transfer buttons, driven by the editor's shared operations.
  void MostraProgresso();
  void NascondiProgresso();
  void AbilitaTrasferimenti(bool si);
  // The snapshot of the program before a request (the rows' difference hints).
  void SalvaGrigliaPLC();

 protected:
  void showEvent(QShowEvent* evento) override;
  void changeEvent(QEvent* evento) override;
  bool eventFilter(QObject* oggetto, QEvent* evento) override;

 private:
  void FormShow();
  void FormActivate();
  void SE_operazioneChange(int indice);
  void SE_operandoChange(int64_t valore);
  void PosizionaEditori(int r);
  // The row's difference hint (none when empty), on the grid and its editors.
  void Hint(const QString& testo);
  // The row editors named for assistive technology after instruction r.
  void DescriviEditori(int r);
  // A key on the grid that edits the selected instruction (F2, Enter, a
  // digit, a letter): the focus goes to the row editor, which takes the
  // typed character. False for any other key.
  bool TastoGriglia(const QKeyEvent& tasto);
  // The row popup at a point of the screen.
  void ApriPopup(const QPoint& globale);
  // Columns at least as wide as their titles and their texts.
  void AdattaColonne();
  void ClickEditor(const char* nome);
  FormProgrammazioneCentrali* Editor() const;

  FormMain* principale_;
  QTableView* grid_ = nullptr;
  ModelloPLC* modello_ = nullptr;
  // The row editors float over the selected row inside this panel, which
  // lies over the grid's cells they cover: they are controls of the window,
  // in its Tab order and its accessibility tree, and clipped to the grid.
  QWidget* rigaEditori_ = nullptr;
  ListaScelta* operazione_ = nullptr;
  SpinEdit* operando_ = nullptr;
  QMenu* popup_ = nullptr;
  QWidget* panelProgr_ = nullptr;
  QLabel* lTipo_ = nullptr;
  QLabel* lProgresso_ = nullptr;
  QProgressBar* barra_ = nullptr;
  std::optional<FotografiaPLC> fotografia_;
  std::optional<TIstruzionePLC> copiata_;
};

// The PLC editor of this run (null before it is created and after it is gone).
FormProgrammazionePLC* EditorPLC();
