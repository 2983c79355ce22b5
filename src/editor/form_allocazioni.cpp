#include "editor/form_allocazioni.h"

#include <QFont>
#include <QHeaderView>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include "editor/core/allocazioni.h"
#include "main/finestre.h"
#include "model/cp1252.h"
#include "model/globali.h"

int ModelloAllocazione::rowCount(const QModelIndex& genitore) const {
  return genitore.isValid() ? 0 : RigheAllocazione;
}

int ModelloAllocazione::columnCount(const QModelIndex& genitore) const {
  return genitore.isValid() ? 0 : ColonneAllocazione;
}

QVariant ModelloAllocazione::data(const QModelIndex& indice, int ruolo) const {
  if (!indice.isValid()) return {};
  const Globali& g = G();
  switch (ruolo) {
    case Qt::DisplayRole:
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
      const CellaAllocazione c =
          CellaGrigliaAllocazione(indice.column(), indice.row(), g.StrumentiEditor.Allocazione.MappaAllocazione,
                                  g.Configurazione);
      if (ruolo == Qt::DisplayRole) return QString::fromStdString(c.testo);
      return ColoreQt(ruolo == Qt::BackgroundRole ? c.sfondo : c.colore_testo);
    }
    case Qt::ToolTipRole:
      return QString::fromStdString(
          Cp1252ToUtf8(HintSensoreAllocazione(SensoreCella(indice.column(), indice.row()), g.Configurazione)));
    case Qt::FontRole: {
      QFont f(QStringLiteral("Courier New"));
      f.setStyleHint(QFont::TypeWriter);
      f.setBold(true);
      return f;
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignLeft | Qt::AlignTop);
    default:
      return {};
  }
}

void ModelloAllocazione::Aggiorna() {
  emit dataChanged(index(0, 0), index(RigheAllocazione - 1, ColonneAllocazione - 1));
}

FormAllocazioni::FormAllocazioni(QWidget* genitore) : QDialog(genitore) {
  setObjectName(QStringLiteral("FormAllocazioni"));
  setWindowTitle(QStringLiteral("Pagina allocazione sensori"));
  modello_ = new ModelloAllocazione(this);
  griglia_ = new QTableView(this);
  griglia_->setObjectName(QStringLiteral("GrigliaAllocazione"));
  griglia_->setModel(modello_);
  griglia_->horizontalHeader()->hide();
  griglia_->verticalHeader()->hide();
  griglia_->horizontalHeader()->setDefaultSectionSize(57);
  griglia_->verticalHeader()->setDefaultSectionSize(23);
  griglia_->setSelectionMode(QAbstractItemView::NoSelection);
  griglia_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  griglia_->setMouseTracking(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(griglia_);
  resize(57 * ColonneAllocazione + 40, 23 * RigheAllocazione + 40);

  connect(griglia_, &QTableView::entered, this,
          [this](const QModelIndex& i) { GrigliaAllocazioneMouseMove(i.column(), i.row()); });
  connect(griglia_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
    GrigliaAllocazioneMouseMove(i.column(), i.row());
    GrigliaAllocazioneDblClick();
  });
}

void FormAllocazioni::showEvent(QShowEvent* evento) {
  AdattaFormSchermo(this);
  setWindowTitle(QString::fromStdString(G().TitoloPrincipale + " - Allocazione sensori"));
  QDialog::showEvent(evento);
}

int32_t FormAllocazioni::Scegli() {
  G().StrumentiEditor.Allocazione.SensoreScelto = 0;
  ultimaColonna_ = ultimaRiga_ = -1;
  modello_->Aggiorna();
  exec();
  return G().StrumentiEditor.Allocazione.SensoreScelto;
}

void FormAllocazioni::GrigliaAllocazioneMouseMove(int colonna, int riga) {
  if (colonna < 0 || riga < 0 || colonna >= ColonneAllocazione || riga >= RigheAllocazione) return;
  if (colonna != ultimaColonna_ || riga != ultimaRiga_) {
    QToolTip::hideText();
    ultimaColonna_ = colonna;
    ultimaRiga_ = riga;
  }
  G().StrumentiEditor.Allocazione.SensoreSottoMouse = static_cast<uint16_t>(SensoreCella(colonna, riga));
}

void FormAllocazioni::GrigliaAllocazioneDblClick() {
  G().StrumentiEditor.Allocazione.SensoreScelto = G().StrumentiEditor.Allocazione.SensoreSottoMouse;
  accept();
}
