#include "main/finestre.h"

#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QWidget>

QColor ColoreQt(uint32_t c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

void ImpostaColoreTesto(QLabel* etichetta, uint32_t coloreWindows) {
  if (!etichetta) return;
  QPalette p = etichetta->palette();
  p.setColor(QPalette::WindowText, ColoreQt(coloreWindows));
  etichetta->setPalette(p);
}

void AdattaFormSchermo(QWidget* form) {
  if (!form) return;
  QScreen* schermo = form->screen();
  if (!schermo) return;
  const QRect area = schermo->availableGeometry();
  QSize dimensione = form->size();
  if (area.height() > 0 && area.height() < dimensione.height()) dimensione.setHeight(area.height());
  if (area.width() > 0 && area.width() < dimensione.width()) dimensione.setWidth(area.width());
  if (dimensione != form->size()) form->resize(dimensione);
}

QString TestoQt(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
