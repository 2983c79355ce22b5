#pragma once
// The states page: nine tabs over one painted grid of live states, the
// inputs grid of the selected concentrator, the device data and firmware
// progress of concentrators and terminals, the element command popups,
// "Aggiorna" and "Rinfresco automatico". The rules are in
// supervision/core/pagina_stati.h; this window only mirrors its state and
// passes the user's clicks on. Created once at start, a child of the main
// window, shown by its "Stati" item.

#include <QAbstractTableModel>
#include <QWidget>

#include "supervision/core/pagina_stati.h"

class FormMain;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabBar;
class QTableView;
class QVBoxLayout;
class Temporizzatore;

// The cells of the grid of the tab shown, or of the inputs grid; painted by
// a delegate from the core's cell looks. Each cell also gives its lines of
// text and its tooltip as data, for assistive technologies.
class ModelloStati : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ModelloStati(bool ingressi, QObject* parent = nullptr) : QAbstractTableModel(parent), ingressi_(ingressi) {}
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& indice, int ruolo) const override;
  // The layout follows the tab or the selection.
  void Ricarica();

 private:
  bool ingressi_;
};

class FormStati : public QWidget, public EffettiPaginaStati {
  Q_OBJECT
 public:
  // With a main window: connects its "Stati" item, its labels and the link's
  // close hook.
  explicit FormStati(FormMain* principale = nullptr);
  ~FormStati() override;

  QTabBar* TabStati() const { return tab_; }
  QTableView* GrigliaStati() const { return griglia_; }
  QTableView* GrigliaIngressiRemoto() const { return ingressi_; }
  ModelloStati* Modello() const { return modello_; }
  Temporizzatore* Timer1() const { return timer_; }
  QMenu* MenuMostrato() const { return menuMostrato_; }

  // Handlers (also for tests).
  void TabStatiChange(int scheda);
  void B_AggiornaClick();
  void CB_RichestaStatoClick();
  void Timer1Timer();
  // Right click at a cell: the popup prepared and shown (null when none).
  QMenu* GrigliaStatiContextPopup(int riga, int colonna);
  void GrigliaStatiClick(int riga, int colonna);
  void B_aggiorna_concClick();

  // ---- EffettiPaginaStati ----
  void Aggiorna() override;
  void TestoAggiornamentoFw(const std::string& testo) override;
  void TestoCompilazione(const std::string& testo) override;

 protected:
  void showEvent(QShowEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;
  void resizeEvent(QResizeEvent* evento) override;

 private:
  FormMain* principale_;
  QWidget* pannello_;
  QVBoxLayout* colonnaTab_;
  QTabBar* tab_;
  QTableView* griglia_;
  QTableView* ingressi_;
  ModelloStati* modello_;
  ModelloStati* modelloIngressi_;
  QLabel* lConc_;
  QLabel* lDati_;
  QGroupBox* gbTrasf_;
  QLabel* lTrasf_;
  QProgressBar* barra_;
  QLabel* lPerc_;
  QCheckBox* cbValori_;
  QPushButton* bAggiornaConc_;
  QPushButton* bAggiorna_;
  QCheckBox* cbRichiesta_;
  Temporizzatore* timer_;
  QMenu* menuSensori_;
  QMenu* menuUscite_;
  QMenu* menuAree_;
  QMenu* menuMostrato_ = nullptr;
  bool inAggiornamento_ = false;

  QMenu* CreaMenu(const char* nome, const char* nomeTitolo, const char* titolo, const char* nome1, const char* testo1,
                  const char* nome2, const char* testo2);
  void DisponiGriglia();
  void Rifletti();
  // The grid's current cell and name follow the page's selected cell and tab.
  void CorrenteDaSelezione();
  // The user turns to tab `scheda` by Ctrl+Tab or a screen reader's press
  // on a tab: the keyboard on the tabs, then the tab shown
  // (GiraPaginaDellUtente).
  void GiraScheda(int scheda);
};
