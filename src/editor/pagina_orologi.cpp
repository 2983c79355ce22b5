/*
 * Draws and edits the time slots of a clock. Each GrigliaSlotOrologio paints one layout's columns
 * from the shown TOrologio and turns clicks, drags and keys into cell selections and ModificaSlot
 * calls. It emits SlotCambiato after each change. Each PannelloOrologio puts hour labels above a
 * grid and, below it, a period label that follows the pointer or the keyboard through the Sopra
 * signal. PaginaOrologi builds three panels and shows either the first panel or the other two,
 * depending on the firmware version, and gives every grid the selected clock.
 * UltimaColonnaOrologio is shared by all grids, so a drag changes each column only once, and the
 * page resets it before each show.
 */
#include "editor/pagina_orologi.h"

#include <algorithm>

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "editor/controlli_editor.h"
#include "editor/core/regole_editor.h"
#include "editor/form_programmazione_centrali.h"
#include "main/finestre.h"
#include "model/colori.h"

// A press on row 1 sets this to the pressed column, and a drag skips the column stored here.
// Holding the button while the pointer moves within one column therefore changes that column once,
// not at every move event.
int32_t UltimaColonnaOrologio = -1;

// ---------------------------------------------------------------------------
// The slot grid

GrigliaSlotOrologio::GrigliaSlotOrologio(const GrigliaOrologio& disposizione, QWidget* genitore)
    : QWidget(genitore), disposizione_(disposizione) {
  // The name comes from the layout, so each of the three grids can be found by its own name.
  setObjectName(QString::fromLatin1(disposizione.griglia));
  // One LarghezzaColonna-wide column per ColonneOrologio and two AltezzaRiga rows, so the bounds
  // that ColonnaA and RigaA test match the painted area exactly.
  setFixedSize(ColonneOrologio * LarghezzaColonna, 2 * AltezzaRiga);
  // Move events arrive with no button held, which lets the period label follow a pointer that is
  // only hovering.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

QPoint GrigliaSlotOrologio::Centro(int colonna, int riga) const {
  // Integer halves: for example, Centro(2, 1) is (2*5 + 2, 14 + 7) = (12, 21).
  return {colonna * LarghezzaColonna + LarghezzaColonna / 2, riga * AltezzaRiga + AltezzaRiga / 2};
}

int GrigliaSlotOrologio::ColonnaA(int x) const {
  // With 5-pixel columns, x = 12 gives column 2; a negative x, or x equal to the full width, gives
  // -1.
  return x >= 0 && x < ColonneOrologio * LarghezzaColonna ? x / LarghezzaColonna : -1;
}

// y from 0 to 13 is row 0 and y from 14 to 27 is row 1; anything else gives -1.
int GrigliaSlotOrologio::RigaA(int y) const { return y >= 0 && y < 2 * AltezzaRiga ? y / AltezzaRiga : -1; }

void GrigliaSlotOrologio::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (int c = 0; c < ColonneOrologio; ++c) {
    // A column whose layout maps to no slot is not painted at all.
    const auto s = SlotDiColonna(disposizione_, c);
    if (!s) continue;
    // With no clock set, every slot is painted as off.
    const bool acceso = orologio_ && SlotAcceso(*orologio_, s->ora, s->slot);
    // Cells are filled one pixel short in each direction, which leaves a line of background
    // between neighbours.
    p.fillRect(c * LarghezzaColonna, 0, LarghezzaColonna - 1, AltezzaRiga - 1, acceso ? Qt::red : Qt::white);
    // Row 1 alternates colour by the column's hour, so hours are visible as bands.
    p.fillRect(c * LarghezzaColonna, AltezzaRiga, LarghezzaColonna - 1, AltezzaRiga - 1,
               s->ora % 2 ? Qt::darkGreen : QColor(0, 255, 0));
  }
  // Where the keyboard is.
  if (hasFocus()) {
    // The keyboard frame is drawn only while focused; the focus handlers repaint so it appears and
    // disappears.
    p.setPen(Qt::black);
    p.drawRect(colonna_ * LarghezzaColonna, riga_ * AltezzaRiga, LarghezzaColonna - 1, AltezzaRiga - 1);
  }
}

void GrigliaSlotOrologio::Seleziona(int colonna, int riga) {
  // An out-of-range cell is ignored and the previous selection stays.
  if (colonna < 0 || colonna >= ColonneOrologio || riga < 0 || riga > 1) return;
  colonna_ = colonna;
  riga_ = riga;
  const auto s = SlotDiColonna(disposizione_, colonna);
  // Only a row 1 cell that has a slot, with a clock set, toggles; selecting row 0 just moves the
  // selection.
  const bool cambia = riga == 1 && s && orologio_;
  if (cambia) ModificaSlot(*orologio_, s->ora, s->slot, AzioneSlot::Inverti);
  // Runs after the toggle, so the description reads "attivato" or "disattivato" for the new state.
  Descrivi(cambia);
  if (cambia) emit SlotCambiato();
  update();
}

void GrigliaSlotOrologio::ImpostaOrologio(TOrologio* o) {
  // Stored as given. Null leaves every slot painted off and the description empty.
  orologio_ = o;
  Descrivi(false);
  update();
}

QString GrigliaSlotOrologio::TestoCella(bool cambiata) const {
  const auto s = SlotDiColonna(disposizione_, colonna_);
  // An empty text when the selected column has no slot or no clock is set.
  if (!s || !orologio_) return {};
  const bool acceso = SlotAcceso(*orologio_, s->ora, s->slot);
  const QString stato = cambiata ? (acceso ? QStringLiteral("attivato") : QStringLiteral("disattivato"))
                                 : (acceso ? QStringLiteral("attivo") : QStringLiteral("non attivo"));
  // The hour over the column, the slot's period as the page shows it under
  // the grid, and whether the clock is on in it (or was just switched).
  return QStringLiteral("%1, %2, %3")
      .arg(s->ora)
      .arg(QString::fromStdString(TestoPeriodo(disposizione_, colonna_)), stato);
}

void GrigliaSlotOrologio::Descrivi(bool cambiata) {
  // The cell the keyboard is on is the grid's description: a screen reader
  // says it as the grid takes the keyboard and again at each move or
  // switch, as it says the cell reached in the other grids.
  const QString testo = TestoCella(cambiata);
  // Set only when the text differs, so repeating an unchanged selection leaves the description
  // untouched.
  if (testo != accessibleDescription()) setAccessibleDescription(testo);
}

void GrigliaSlotOrologio::mousePressEvent(QMouseEvent* evento) {
  const QPoint pos = evento->position().toPoint();
  const int c = ColonnaA(pos.x());
  const int r = RigaA(pos.y());
  // Other buttons, and presses outside the cells, do nothing.
  if (evento->button() != Qt::LeftButton || c < 0 || r < 0) return;
  Seleziona(c, r);
  // The press has changed this column: the drag that may follow starts beyond it.
  if (r == 1) UltimaColonnaOrologio = c;
}

void GrigliaSlotOrologio::keyPressEvent(QKeyEvent* evento) {
  // Moves start from the current selection.
  int c = colonna_, r = riga_;
  switch (evento->key()) {
    case Qt::Key_Left: --c; break;
    case Qt::Key_Right: ++c; break;
    case Qt::Key_Up: --r; break;
    case Qt::Key_Down: ++r; break;
    case Qt::Key_Home: c = 0; break;
    case Qt::Key_End: c = ColonneOrologio - 1; break;
    // Unhandled keys go to QWidget, so keys such as Tab keep their usual behaviour.
    default: QWidget::keyPressEvent(evento); return;
  }
  // Clamping keeps the selection on the grid: Left on column 0 stays at 0, then the comparison
  // below finds no change.
  c = std::clamp(c, 0, ColonneOrologio - 1);
  r = std::clamp(r, 0, 1);
  if (c != colonna_ || r != riga_) {
    Seleziona(c, r);
    // Sends the column centre as x, so the period label follows the keyboard the same way it
    // follows the mouse.
    emit Sopra(c, c * LarghezzaColonna + LarghezzaColonna / 2);
  }
  evento->accept();
}

void GrigliaSlotOrologio::focusInEvent(QFocusEvent* evento) {
  QWidget::focusInEvent(evento);
  update();
}

void GrigliaSlotOrologio::focusOutEvent(QFocusEvent* evento) {
  QWidget::focusOutEvent(evento);
  update();
}

void GrigliaSlotOrologio::mouseMoveEvent(QMouseEvent* evento) {
  const QPoint pos = evento->position().toPoint();
  const int c = ColonnaA(pos.x());
  // Sent for every move, with -1 outside the columns; the panel ignores -1.
  emit Sopra(c, pos.x());
  // A drag changes a slot only with the left button held, on row 1, over a column other than the
  // last one changed, and with a clock set.
  if (c < 0 || !(evento->buttons() & Qt::LeftButton) || RigaA(pos.y()) != 1 || c == UltimaColonnaOrologio ||
      !orologio_)
    return;
  UltimaColonnaOrologio = c;
  const auto s = SlotDiColonna(disposizione_, c);
  const auto m = evento->modifiers();
  // The Shift and Control keys choose, through AzioneTrascinamento, what the drag does to each
  // slot it crosses.
  ModificaSlot(*orologio_, s->ora, s->slot,
               AzioneTrascinamento(m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier)));
  update();
  emit SlotCambiato();
}

// ---------------------------------------------------------------------------
// The page

namespace {

// The panel clears its period label when the mouse is on it outside the grid.
class PannelloOrologio : public QWidget {
 public:
  PannelloOrologio(const GrigliaOrologio& d, QWidget* genitore) : QWidget(genitore) {
    setObjectName(QString::fromLatin1(d.pannello));
    setMouseTracking(true);
    auto* colonna = new QVBoxLayout(this);
    auto* ore = new QWidget(this);
    ore->setFixedSize(ColonneOrologio * GrigliaSlotOrologio::LarghezzaColonna, 14);
    // One label per hour, placed at that hour's first column: with slotPerOra 6 and 5-pixel
    // columns, hour h sits at x = 30h.
    for (int h = 0; h < ColonneOrologio / d.slotPerOra; ++h) {
      auto* l = new QLabel(QString::number(d.primaOra + h), ore);
      l->move(h * d.slotPerOra * GrigliaSlotOrologio::LarghezzaColonna, 0);
    }
    colonna->addWidget(ore);
    griglia = new GrigliaSlotOrologio(d, this);
    // Named for screen readers by the hours it covers.
    griglia->setAccessibleName(QStringLiteral("ore %1 - %2").arg(d.primaOra).arg(d.primaOra + ColonneOrologio / d.slotPerOra - 1));
    colonna->addWidget(griglia);
    periodo = new QLabel(this);
    periodo->setObjectName(QString::fromLatin1(d.etichetta));
    ImpostaColoreTesto(periodo, ColoreBlu);
    periodo->setMinimumWidth(130);
    colonna->addWidget(periodo);
    QObject::connect(griglia, &GrigliaSlotOrologio::Sopra, periodo, [this](int c, int x) {
      // Leaving the grid does not clear the label here; the panel's own mouseMoveEvent does that.
      if (c < 0) return;
      periodo->setText(QString::fromStdString(TestoPeriodo(griglia->Disposizione(), c)));
      const int limite = griglia->width() - periodo->width();
      // The x is clamped to the grid width minus the label width, so the label does not run past
      // the grid's right edge.
      periodo->move(std::min(x + griglia->x(), limite), periodo->y());
    });
  }
  GrigliaSlotOrologio* griglia = nullptr;
  QLabel* periodo = nullptr;

 protected:
  // With mouse tracking, the panel receives moves over its own area outside the grid, and each one
  // clears the label.
  void mouseMoveEvent(QMouseEvent*) override { periodo->clear(); }
};

class PaginaOrologi : public PaginaEditor {
 public:
  int Tabella() const override { return 5; }

  void Crea(QWidget* contenitore, SpinEdit* selettore, FormProgrammazioneCentrali& editor) override {
    selettore_ = selettore;
    editor_ = &editor;
    auto* colonna = new QVBoxLayout(contenitore);
    // The order matters: Mostra treats pannelli_[0] as the first layout and pannelli_[1] and [2]
    // as the other two.
    for (const GrigliaOrologio* d : {&GrigliaDieciMinuti, &GrigliaCinqueMinuti1, &GrigliaCinqueMinuti2}) {
      auto* p = new PannelloOrologio(*d, contenitore);
      colonna->addWidget(p);
      pannelli_.push_back(p);
      QObject::connect(p->griglia, &GrigliaSlotOrologio::SlotCambiato, [] { RichiediAggiornaRigaGriglia(); });
    }
    colonna->addStretch(1);
  }

  void Inizializza() override {
    if (selettore_) {
      GuardiaAggiornamento g;
      // The lower bound of 1 keeps the range valid even when NumOrologi is 0.
      selettore_->ImpostaLimiti(1, std::max<int32_t>(1, G().NumOrologi));
      selettore_->ImpostaValore(1);
    }
  }

  void PrimaDellaMostra() override {
    pannelli_[0]->periodo->clear();
    // Starts every show with no drag column, so the first drag on the page is never skipped.
    UltimaColonnaOrologio = -1;
  }

  void Mostra(int n) override {
    GuardiaAggiornamento g;
    // The firmware version picks the layout: either the first panel or the other two are visible.
    const bool cinque = OrologioCinqueMinuti(G().VersioneFirmware);
    pannelli_[0]->setVisible(!cinque);
    pannelli_[1]->setVisible(cinque);
    pannelli_[2]->setVisible(cinque);
    TOrologio* o = OrologioN(G(), n);
    // Every grid, hidden ones included, gets the same clock, so all layouts stay in step with the
    // selection.
    for (auto* p : pannelli_) p->griglia->ImpostaOrologio(o);
  }

  std::map<std::string, std::string> RigaReport(int n) const override { return RigaReportOrologi(n, G()); }

 private:
  SpinEdit* selettore_ = nullptr;
  FormProgrammazioneCentrali* editor_ = nullptr;
  std::vector<PannelloOrologio*> pannelli_;
};

}  // namespace

std::unique_ptr<PaginaEditor> CreaPaginaOrologi() { return std::make_unique<PaginaOrologi>(); }
