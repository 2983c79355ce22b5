#pragma once
// What a screen reader is told, for the window tests: the accessibility
// events the program sends while a RegistroAccessibile lives. Qt sends them
// only while assistive technology is on; the recorder switches the
// platform's accessibility on for its lifetime, as Qt's own tests do,
// through the platform's private interface (declared here: its headers are
// not installed).

#include <functional>
#include <string>
#include <vector>

#include <QAccessible>
#include <QPointer>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

class QPlatformAccessibility {
 public:
  void setActive(bool active);
};
class QPlatformIntegration {
 public:
  QPlatformAccessibility* accessibility() const;
};
class QGuiApplicationPrivate {
 public:
  static QPlatformIntegration* platform_integration;
};

// One event as it was sent: its kind, its object, the child it is about
// (-1: the object itself), and what the object (or the child) said then.
struct EventoAccessibile {
  QAccessible::Event tipo = QAccessible::InvalidEvent;
  QPointer<QObject> oggetto;
  int figlio = -1;
  std::string nome;
  std::string valore;  // the new value of a value change
  bool visibile = false;
  // The interface told, as a screen reader keeps it to ask it later
  // (QAccessible::accessibleInterface; 0: none).
  QAccessible::Id id = 0;
};

class RegistroAccessibile {
 public:
  RegistroAccessibile() {
    Attivo() = this;
    precedente_ = QAccessible::installUpdateHandler(&Ricevi);
    Piattaforma()->setActive(true);
  }
  ~RegistroAccessibile() {
    Piattaforma()->setActive(false);
    QAccessible::installUpdateHandler(precedente_);
    Attivo() = nullptr;
  }
  RegistroAccessibile(const RegistroAccessibile&) = delete;
  RegistroAccessibile& operator=(const RegistroAccessibile&) = delete;

  void Azzera() { eventi_.clear(); }
  const std::vector<EventoAccessibile>& Eventi() const { return eventi_; }
  // The events of one kind, in order.
  std::vector<EventoAccessibile> DiTipo(QAccessible::Event tipo) const {
    std::vector<EventoAccessibile> v;
    for (const auto& e : eventi_)
      if (e.tipo == tipo) v.push_back(e);
    return v;
  }

 private:
  static QPlatformAccessibility* Piattaforma() {
    return QGuiApplicationPrivate::platform_integration->accessibility();
  }
  static RegistroAccessibile*& Attivo() {
    static RegistroAccessibile* attivo = nullptr;
    return attivo;
  }
  static void Ricevi(QAccessibleEvent* e) {
    if (!Attivo()) return;
    EventoAccessibile r;
    r.tipo = e->type();
    r.oggetto = e->object();
    r.figlio = e->child();
    QAccessibleInterface* i = e->accessibleInterface();
    if (i) {
      r.nome = i->text(QAccessible::Name).toStdString();
      r.id = QAccessible::uniqueId(i);
    }
    if (e->type() == QAccessible::ValueChanged)
      r.valore = static_cast<QAccessibleValueChangeEvent*>(e)->value().toString().toStdString();
    if (auto* w = qobject_cast<QWidget*>(e->object())) r.visibile = w->isVisible();
    Attivo()->eventi_.push_back(r);
  }

  QAccessible::UpdateHandler precedente_ = nullptr;
  std::vector<EventoAccessibile> eventi_;
};

// What a screen reader hears of the focus while `azione` runs: the name told
// with each focus event, in order.
inline std::vector<std::string> FuochiDurante(const std::function<void()>& azione) {
  RegistroAccessibile registro;
  azione();
  std::vector<std::string> nomi;
  for (const auto& e : registro.DiTipo(QAccessible::Focus)) nomi.push_back(e.nome);
  return nomi;
}

// A row of an item view as a screen reader reads it: each shown cell's name,
// after its column's title as the table tells it ("Programma: 3"), empty and
// hidden cells left out. (Read from the view's accessible table, as the
// reader reads it.)
inline std::vector<std::string> RigaLetta(QWidget* vista, int riga) {
  std::vector<std::string> letti;
  QAccessibleInterface* tabella = QAccessible::queryAccessibleInterface(vista);
  QAccessibleTableInterface* celle = tabella ? tabella->tableInterface() : nullptr;
  if (!celle) return letti;
  for (int c = 0; c < celle->columnCount(); ++c) {
    QAccessibleInterface* cella = celle->cellAt(riga, c);
    const auto* griglia = qobject_cast<QTableView*>(vista);
    const auto* albero = qobject_cast<QTreeView*>(vista);
    if (!cella || (griglia && griglia->isColumnHidden(c)) || (albero && albero->isColumnHidden(c))) continue;
    const QString nome = cella->text(QAccessible::Name).simplified();
    if (nome.isEmpty()) continue;
    // The title the view's header shows (the header cells the table gives
    // are made for each call, the caller's to delete).
    const auto* v = qobject_cast<QAbstractItemView*>(vista);
    const QString titolo = v && v->model() ? v->model()->headerData(c, Qt::Horizontal).toString().simplified()
                                           : QString();
    letti.push_back((titolo.isEmpty() ? nome : titolo + QStringLiteral(": ") + nome).toStdString());
  }
  return letti;
}
