#include "editor/form_allocazioni.h"

#include <functional>

#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include "editor/core/allocazioni.h"
#include "main/accessibilita.h"
#include "main/finestre.h"
#include "main/viste_tastiera.h"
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
    case Qt::ForegroundRole:
    case Qt::AccessibleDescriptionRole: {
      const CellaAllocazione c =
          CellaGrigliaAllocazione(indice.column(), indice.row(), g.StrumentiEditor.Allocazione.MappaAllocazione,
                                  g.Configurazione);
      if (ruolo == Qt::DisplayRole) return QString::fromStdString(c.testo);
      // Red says it to the eye, the description to a screen reader.
      if (ruolo == Qt::AccessibleDescriptionRole)
        return c.doppio ? QString::fromUtf8(DescrizioneSensoreDoppio) : QString();
      return ColoreQt(ruolo == Qt::BackgroundRole ? c.sfondo : c.colore_testo);
    }
    case Qt::ToolTipRole:
      return Hint(indice);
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

QString ModelloAllocazione::Hint(const QModelIndex& indice) {
  return QString::fromStdString(
      Cp1252ToUtf8(HintSensoreAllocazione(SensoreCella(indice.column(), indice.row()), G().Configurazione)));
}

void ModelloAllocazione::Aggiorna() {
  emit dataChanged(index(0, 0), index(RigheAllocazione - 1, ColonneAllocazione - 1));
}

namespace {

// The grid as the keyboard uses it: the arrows move the current cell
// (framed while the grid has the keyboard, keeping its colours), Enter or
// Space picks it as a double click does.
class VistaAllocazione : public VistaTabella {
 public:
  explicit VistaAllocazione(QWidget* genitore) : VistaTabella(genitore) {}
  std::function<void(const QModelIndex&)> scelta;

 protected:
  void keyPressEvent(QKeyEvent* evento) override {
    const Qt::KeyboardModifiers m = evento->modifiers() & ~Qt::KeypadModifier;
    const int k = evento->key();
    if (m == Qt::NoModifier && (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space)) {
      evento->accept();
      if (currentIndex().isValid() && scelta) scelta(currentIndex());
      return;
    }
    VistaTabella::keyPressEvent(evento);
  }
};

class DisegnoCellaAllocazione : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& opzioni, const QModelIndex& indice) const override {
    QStyleOptionViewItem o(opzioni);
    const bool corrente = o.state & QStyle::State_HasFocus;
    o.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(p, o, indice);
    if (!corrente) return;
    p->save();
    p->setPen(QPen(indice.data(Qt::ForegroundRole).value<QColor>(), 2));
    p->drawRect(QRectF(o.rect).adjusted(2, 2, -2, -2));
    p->restore();
  }
};

}  // namespace

FormAllocazioni::FormAllocazioni(QWidget* genitore) : QDialog(genitore) {
  setObjectName(QStringLiteral("FormAllocazioni"));
  setWindowTitle(QStringLiteral("Pagina allocazione sensori"));
  modello_ = new ModelloAllocazione(this);
  auto* griglia = new VistaAllocazione(this);
  griglia_ = griglia;
  griglia_->setObjectName(QStringLiteral("GrigliaAllocazione"));
  griglia_->setAccessibleName(QStringLiteral("Allocazione sensori"));
  griglia_->setModel(modello_);
  // A cell is heard as its sensor's text and what the mouse's hint shows.
  AnnunciaCelle(griglia_);
  griglia_->setItemDelegate(new DisegnoCellaAllocazione(griglia_));
  griglia_->horizontalHeader()->hide();
  griglia_->verticalHeader()->hide();
  griglia_->horizontalHeader()->setDefaultSectionSize(57);
  griglia_->verticalHeader()->setDefaultSectionSize(23);
  griglia_->setSelectionMode(QAbstractItemView::NoSelection);
  griglia_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Nothing to edit and no other control: Tab does not wander the cells.
  griglia_->setTabKeyNavigation(false);
  griglia_->setMouseTracking(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(griglia_);
  resize(57 * ColonneAllocazione + 40, 23 * RigheAllocazione + 40);

  connect(griglia_, &QTableView::entered, this,
          [this](const QModelIndex& i) { GrigliaAllocazioneMouseMove(i.column(), i.row()); });
  // A double click, or Enter or Space on the current cell, picks its sensor.
  griglia->scelta = [this](const QModelIndex& i) {
    GrigliaAllocazioneMouseMove(i.column(), i.row());
    GrigliaAllocazioneDblClick();
  };
  connect(griglia_, &QTableView::doubleClicked, this, griglia->scelta);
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
  // The grid, the page's one control, takes the keyboard on the cell it was
  // left on (the first one the first time), set before it is shown so that
  // the grid is heard first, then that cell.
  if (!griglia_->currentIndex().isValid()) griglia_->setCurrentIndex(griglia_->model()->index(0, 0));
  griglia_->scrollTo(griglia_->currentIndex());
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
