#include "main/applicazione.h"

#include <cstdio>
#include <exception>

#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QPalette>
#include <QToolTip>
#include <QWidget>

#include "main/accessibilita.h"
#include "main/etichette_campi.h"
#include "main/finestre.h"
#include "main/ruolo_finestre.h"
#include "main/uscita_campo.h"

namespace {
bool tooltipLunghi = false;
}

ApplicazioneBrelto::ApplicazioneBrelto(int& argc, char** argv) : QApplication(argc, argv) {
  // The standard dialogs and buttons speak Italian like the rest of the program.
  auto* traduzioni = new QTranslator(this);
  if (traduzioni->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    installTranslator(traduzioni);
  // The rules of every window, here and nowhere else, before any window
  // exists: a window gets them all without a call of its own.
  // Every window of the program is a window to a screen reader.
  AttivaRuoloFinestre();
  // Every window's lists tell their value; every secondary window closes by
  // Escape and gives the keyboard back.
  AttivaAccessibilita();
  // Every window's fields are named by the labels beside them.
  AttivaEtichetteCampi();
  // A button's access key first lets the field being typed in run its
  // leave check, as a click does.
  AttivaUscitaCampoPrimaDeiComandi();
}

bool ApplicazioneBrelto::notify(QObject* destinatario, QEvent* evento) {
  if (tooltipLunghi && evento->type() == QEvent::ToolTip) {
    if (auto* w = qobject_cast<QWidget*>(destinatario); w && w->toolTipDuration() <= 0) {
      w->setToolTipDuration(DurataTooltipMs);
    }
  }
  try {
    return QApplication::notify(destinatario, evento);
  } catch (const std::exception& e) {
    Segnala(e.what());
  } catch (...) {
    Segnala("Errore sconosciuto");
  }
  return false;
}

void ApplicazioneBrelto::Segnala(const std::string& testo) {
  try {
    if (gestore_) {
      gestore_(testo);
      return;
    }
  } catch (...) {
    // The handler itself failed: fall back to stderr rather than end the program.
  }
  std::fprintf(stderr, "%s\n", testo.c_str());
}

void ApplicazioneBrelto::ImpostaGestoreEccezioni(GestoreEccezioni gestore) { gestore_ = std::move(gestore); }

void ApplicazioneBrelto::ImpostaTooltip() {
  tooltipLunghi = true;
  QPalette p = QToolTip::palette();
  p.setColor(QPalette::ToolTipBase, ColoreQt(ColoreSfondoTooltip));
  p.setColor(QPalette::ToolTipText, Qt::black);
  QToolTip::setPalette(p);
}

ApplicazioneBrelto* ApplicazioneBrelto::Istanza() {
  return qobject_cast<ApplicazioneBrelto*>(QCoreApplication::instance());
}
