#pragma once
// The alarm list window: every event the panel reports, newest first, at
// most 1000 rows; "Cancella lista" empties it (the log file stays) and
// "Ripristino impianto" asks the panel for a plant reset. Created once at
// start and shown by the main window's "Allarmi" item; rows are added
// whether it is shown or not.

#include <QWidget>

#include "supervision/core/registro_allarmi.h"

class ModelloAllarmi;
class QPushButton;
class QTreeView;

class FormLogAllarmi : public QWidget {
  Q_OBJECT
 public:
  explicit FormLogAllarmi(QWidget* parent = nullptr);

  void AggiungiRiga(const RigaAllarme& riga);
  void Svuota();

  ModelloAllarmi* Modello() const { return modello_; }
  QTreeView* ListaAllarmi() const { return lista_; }

  void B_cancellaClick();
  // The plant-reset command, when no other command is pending.
  void B_ackClick();

 protected:
  void showEvent(QShowEvent* evento) override;

 private:
  // The columns fitted to the font and the window to them (its first size
  // when `iniziale`, else only widened when they no longer fit).
  void Dimensiona(bool iniziale);

  ModelloAllarmi* modello_;
  QTreeView* lista_;
};
