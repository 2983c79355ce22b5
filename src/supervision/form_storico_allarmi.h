#pragma once
// The alarm history window: the whole alarm log of the open plant, newest
// first, with no row limit. Each use of the "Storico Allarmi" item reads the
// log afresh; the reading runs on a worker thread, so a long log never
// stops the program, and a newer reading (or closing the window) cancels an
// older one.

#include <QWidget>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "supervision/core/registro_allarmi.h"

class ModelloAllarmi;
class QLabel;
class QTreeView;

class FormStoricoAllarmi : public QWidget {
  Q_OBJECT
 public:
  explicit FormStoricoAllarmi(QWidget* parent = nullptr);
  ~FormStoricoAllarmi() override;

  // The menu item: empties the list; a missing log is said ("File storico
  // allarmi non trovato!") and the window is not shown; otherwise the window
  // is shown and filled when the log has been read.
  void StoricoAllarmi1Click();

  // Inserts one row at the top of the list.
  void AggiungiRigaStorico(const RigaAllarme& riga);

  ModelloAllarmi* Modello() const { return modello_; }
  QTreeView* ListaAllarmi() const { return lista_; }
  // A reading is under way.
  bool InLettura() const { return lettura_ != nullptr; }

 signals:
  void LetturaFinita();

 protected:
  void showEvent(QShowEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;

 private:
  // The columns fitted to the font and the window to them (its first size
  // when `iniziale`, else only widened when they no longer fit).
  void Dimensiona(bool iniziale);

  struct Lettura {
    std::atomic<bool> annulla{false};
    std::vector<RigaAllarme> righe;
    bool letto = false;
  };
  void Annulla();

  ModelloAllarmi* modello_;
  QTreeView* lista_;
  QLabel* stato_;
  std::shared_ptr<Lettura> lettura_;
};
