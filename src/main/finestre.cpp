#include "main/finestre.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include "model/prompt.h"
#include "model/registrazione_traccia.h"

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

std::string AvviaRegistrazioneFinestra(RegistrazioneTraccia& registrazione, QPushButton* pulsante,
                                       const std::string& titolo, const std::string& proposto,
                                       std::string_view erroreCreazione) {
  const std::string nome = Prompt().SalvaFile(titolo, proposto, "File Log DataScope (*.txt)");
  if (nome.empty()) return {};
  if (!registrazione.AvviaRegistrazione(nome)) {
    Prompt().Messaggio(std::string(erroreCreazione) + nome);
    return {};
  }
  pulsante->setText(QStringLiteral("Arresta registrazione"));
  return nome;
}
