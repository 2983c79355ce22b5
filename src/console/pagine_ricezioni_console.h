#pragma once
// The console's reception pages: radio transmitters (TabSens_Wrl, grid
// GridSensoriRF, button B_azz_lista, menu PopupMenu_RF), access gates
// (TabAccessi, grid GridUtentiAccessi, gate selector CB_varco, menu
// PopupMenu_Varco) and long-range devices (TabDatiLoRa, grid GridDatiLoRa).
// The rules live in console/core/ricezioni.h; these widgets show its lists,
// carry clicks and menu items to it, and pass to the editor's side
// (registered at start-up) what needs the editor.

#include <array>
#include <string_view>
#include <vector>

#include <QAbstractTableModel>
#include <QObject>

#include "console/core/protocollo_console.h"
#include "console/core/ricezioni.h"
#include "protocollo/invio_elemento.h"

class FormConsole;
class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QTableView;

// One list as a grid: the rows of the core, column 0 drawn as the fixed
// column, the current row highlighted.
class ModelloRicezioni : public QAbstractTableModel {
  Q_OBJECT
 public:
  ModelloRicezioni(const Ricezioni& ricezioni, int lista, QObject* genitore);
  int rowCount(const QModelIndex& genitore = {}) const override;
  int columnCount(const QModelIndex& genitore = {}) const override;
  QVariant data(const QModelIndex& indice, int ruolo) const override;
  QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo) const override;
  // The core appended rows / changed the list.
  void RigheAggiunte();
  void Aggiorna();

 private:
  const Ricezioni& ricezioni_;
  int lista_;
  int righe_ = 0;  // rows the views know of
};

class PagineRicezioniConsole : public QObject, public DecodificatoreRisposta, public AmbienteRicezioni {
  Q_OBJECT
 public:
  explicit PagineRicezioniConsole(FormConsole& console);
  bool Decodifica(char lettera, std::string_view dati) override;

  Ricezioni& Core() { return ricezioni_; }
  QTableView* Griglia(int lista) const { return griglie_[static_cast<std::size_t>(lista)]; }
  ModelloRicezioni* Modello(int lista) const { return modelli_[static_cast<std::size_t>(lista)]; }
  QMenu* PopupMenu_RF() const { return popupRF_; }
  QMenu* PopupMenu_Varco() const { return popupVarco_; }
  // The pop-up menu attached to a grid by the last click (null: none).
  QMenu* MenuAttaccato(int lista) const;

  // ---- Grid events (grid row: 0 the header row, 1 the first data row) ----
  void GridSensoriRFClick(int riga);
  void GridUtentiAccessiClick(int riga);
  void B_azz_listaClick();

  // What the receptions need of the editor (the allocation page, the sensors
  // and users pages, the transfer progress): registered at start-up; null,
  // nothing is done.
  void ImpostaEditor(AmbienteRicezioni* editor) { editor_ = editor; }

  // The column widths a list's grid needs: each column as wide as its title
  // and its widest text (possible or received) in the grid's font.
  std::vector<int> LarghezzeNecessarie(int lista) const;

  // ---- AmbienteRicezioni ----
  void RigaAggiunta(int lista) override;
  void ListaCambiata(int lista) override;
  void Errore(const std::string& testo) override;
  int32_t ScegliSensore() override;
  void SensoreModificato(int32_t n) override;
  EffettiTrasferimento& Trasferimenti() override;
  void BadgeAllEditor() override;
  void UtenteNellEditor(int32_t u) override;

 private:
  QTableView* CreaGriglia(int lista, const char* nome, QWidget* pagina);
  void CreaSensoriRF(QWidget* pagina);
  void CreaAccessi(QWidget* pagina);
  void CreaLoRa(QWidget* pagina);
  void Prepara();
  void MenuContestuale(int lista, const QPoint& punto);
  // The popup of a grid row (1 the first data row) asked by a key: the row
  // clicked, then the menu attached (null: none).
  QMenu* MenuRiga(int lista, int riga);
  // The keyboard moved a grid's current row: chosen as a click chooses it.
  void RigaDallaTastiera(int lista, const QModelIndex& i);
  // The grid's current row follows the list's (a reception, a click, the
  // list emptied), choosing nothing by itself.
  void SeguiCorrente(int lista);
  bool eventFilter(QObject* oggetto, QEvent* evento) override;
  // Widths from the titles and the possible texts; then the rows received.
  void MisuraColonne(int lista);
  void MisuraRiga(int lista, const RigaRicevuta& riga);
  // The columns at their needed widths, the spare width of the grid to the
  // last column, so that no text is cut and no band stays empty.
  void AdattaColonne(int lista);

  FormConsole& console_;
  AmbienteRicezioni* editor_ = nullptr;
  Ricezioni ricezioni_;
  std::array<QTableView*, NumeroListeRicezioni> griglie_{};
  std::array<ModelloRicezioni*, NumeroListeRicezioni> modelli_{};
  std::array<bool, NumeroListeRicezioni> menuAttaccati_{};
  std::array<std::vector<int>, NumeroListeRicezioni> larghezze_{};  // needed, by column
  std::array<std::vector<int>, NumeroListeRicezioni> sceltaUtente_{};  // set by the user, by column; 0 none
  bool adattando_ = false;
  bool seguendo_ = false;
  bool soloCorrente_ = false;  // a click: only the current row changes
  QPushButton* bAzzLista_ = nullptr;
  QComboBox* cbVarco_ = nullptr;
  QMenu* popupRF_ = nullptr;
  QMenu* popupVarco_ = nullptr;
  QAction* registrazioneSirena_ = nullptr;
  QAction* cancellaUtente_ = nullptr;
};
