/*
 * Builds the alarm list window: a list over a ModelloAllarmi capped at MassimoRigheAllarmi rows,
 * with a clear button and a plant-reset button below it. Rows go to the model through AggiungiRiga
 * whether the window is shown or not. Dimensiona sizes the window from the list's column widths,
 * at construction and again on each show the program asks for.
 */
#include "supervision/form_log_allarmi.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

#include "main/accessibilita.h"
#include "main/finestre.h"
#include "protocollo/comandi_menu.h"
#include "model/globali.h"
#include "supervision/modello_allarmi.h"

FormLogAllarmi::FormLogAllarmi(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("FormLogAllarmi"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // Closed, it only goes out of sight: its rows go on coming.
  ChiusaDaEsc(this);
  // Parented to the window, so Qt deletes the model along with it.
  modello_ = new ModelloAllarmi(MassimoRigheAllarmi, this);
  auto* colonna = new QVBoxLayout(this);
  lista_ = CreaListaAllarmi(this, modello_, QStringLiteral("lista allarmi"));
  colonna->addWidget(lista_, 1);
  auto* pulsanti = new QHBoxLayout();
  auto* cancella = new QPushButton(QStringLiteral("Cancella lista"), this);
  cancella->setObjectName(QStringLiteral("B_cancella"));
  auto* ack = new QPushButton(QStringLiteral("Ripristino impianto"), this);
  ack->setObjectName(QStringLiteral("B_ack"));
  connect(cancella, &QPushButton::clicked, this, [this] { B_cancellaClick(); });
  connect(ack, &QPushButton::clicked, this, [this] { B_ackClick(); });
  pulsanti->addWidget(cancella);
  pulsanti->addStretch(1);
  pulsanti->addWidget(ack);
  colonna->addLayout(pulsanti);
  Dimensiona(true);
  setWindowTitle(QString::fromStdString(G().TitoloPrincipale + " - Lista allarmi"));
}

void FormLogAllarmi::Dimensiona(bool iniziale) {
  // 640 x 535, wider when the columns need it at the font in use; the list
  // takes the spare height.
  AdattaColonneAllarmi(lista_);
  const QMargins m = layout()->contentsMargins();
  // The margins are added so the widest columns fit inside the layout; for example, a list needing
  // 700 pixels with margins of 9 and 9 gives 718, while one needing 500 keeps 640.
  const int larghezza = std::max(640, LarghezzaListaAllarmi(lista_) + m.left() + m.right());
  // Only the first sizing sets the height; later calls only widen, so a size the user chose is
  // kept.
  if (iniziale)
    resize(larghezza, 535);
  else if (width() < larghezza)
    resize(larghezza, height());
}

void FormLogAllarmi::AggiungiRiga(const RigaAllarme& riga) { modello_->Aggiungi(riga); }

void FormLogAllarmi::Svuota() { modello_->Svuota(); }

void FormLogAllarmi::B_cancellaClick() { Svuota(); }

void FormLogAllarmi::B_ackClick() { Resetimpianto1Click(); }

void FormLogAllarmi::showEvent(QShowEvent* evento) {
  // Read again on each show, so the title follows the current TitoloPrincipale.
  setWindowTitle(QString::fromStdString(G().TitoloPrincipale + " - Lista allarmi"));
  // A spontaneous show comes from the window system, such as a restore from minimized, and leaves
  // the size alone.
  if (!evento->spontaneous()) Dimensiona(false);
  AdattaFormSchermo(this);
  QWidget::showEvent(evento);
}
