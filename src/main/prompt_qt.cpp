/*
 * Implements the prompt service with Qt's modal dialogs. Each dialog is parented to whichever
 * window is active and titled with the program's main title, and holds a RitornoFuoco while it is
 * open. Input hands over to a record-text box when a record-text request is active and the input
 * is not hidden. Opening and saving share one QFileDialog helper, which applies filters, default
 * suffix, starting folder or proposed file, and overwrite policy.
 */
#include "main/prompt_qt.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QString>

#include "main/accessibilita.h"
#include "main/finestre.h"
#include "main/testo_record.h"
#include "model/colori.h"
#include "model/globali.h"

namespace {

QWidget* Genitore() { return QApplication::activeWindow(); }

QString Titolo() { return QString::fromStdString(G().TitoloPrincipale); }

// Takes the first *.ext pattern found anywhere in the filters; e.g. "Config (*.fc5);;Tutti (*.*)"
// gives fc5, while "Tutti (*.*)" alone gives nothing, since * is outside the class.
QString EstensionePredefinita(const QString& filtro) {
  static const QRegularExpression modello(QStringLiteral("\\*\\.([A-Za-z0-9_]+)"));
  QRegularExpressionMatch m = modello.match(filtro);
  return m.hasMatch() ? m.captured(1) : QString();
}

std::string DialogoFile(QFileDialog::AcceptMode modo, const std::string& titolo, const std::string& cartella,
                        const std::string& filtro, Sovrascrittura sovrascrittura = Sovrascrittura::ChiedeIlDialogo) {
  const RitornoFuoco ritorno;
  QFileDialog dialogo(Genitore(), QString::fromStdString(titolo));
  // The labels below exist only in Qt's own dialog.
  dialogo.setOption(QFileDialog::DontUseNativeDialog, true);
  // When the caller handles overwriting itself, the dialog's own confirmation is turned off.
  dialogo.setOption(QFileDialog::DontConfirmOverwrite, sovrascrittura == Sovrascrittura::ChiedeIlChiamante);
  dialogo.setAcceptMode(modo);
  // Opening accepts only an existing file; saving accepts any name.
  dialogo.setFileMode(modo == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialogo.setLabelText(QFileDialog::FileName, QStringLiteral("Nome file"));
  const QString filtri = QString::fromStdString(filtro);
  dialogo.setNameFilters(filtri.split(QStringLiteral(";;"), Qt::SkipEmptyParts));
  dialogo.setDefaultSuffix(EstensionePredefinita(filtri));
  const QFileInfo posizione(QString::fromStdString(cartella));
  // A non-empty path that is not an existing directory is taken as a proposed file; e.g.
  // "/dati/imp.fc5" opens /dati with imp.fc5 selected.
  if (!cartella.empty() && !posizione.isDir()) {
    dialogo.setDirectory(posizione.absolutePath());
    dialogo.selectFile(posizione.fileName());
  } else {
    dialogo.setDirectory(QString::fromStdString(cartella));
  }
  // Cancelling, or accepting with no file, returns an empty string.
  if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return {};
  return dialogo.selectedFiles().constFirst().toStdString();
}

// The input box of a record text (ChiediTestoRecord): the record's rule as
// the user edits, so that what it shows is what will be stored, and what
// the rule changed said under the field as it happens; told in the message
// list once the box is confirmed.
bool InputTestoRecord(RichiestaTestoRecord& richiesta, const std::string& titolo, const std::string& etichetta,
                      std::string& valore) {
  QDialog box(Genitore());
  box.setObjectName(QStringLiteral("InputTestoRecord"));
  box.setWindowTitle(TestoQt(titolo));
  auto* colonna = new QVBoxLayout(&box);
  auto* nome = new QLabel(TestoQt(etichetta), &box);
  auto* campo = new CampoTestoRecord(richiesta.capacita, &box);
  campo->setObjectName(QStringLiteral("E_testo"));
  nome->setBuddy(campo);
  campo->TrattieniModifiche(true);
  campo->ImpostaTesto(richiesta.offerto);
  campo->selectAll();
  LarghezzaPerLunghezzaMassima(campo, campo->maxLength());
  auto* nota = new QLabel(&box);
  nota->setObjectName(QStringLiteral("L_nota"));
  nota->setWordWrap(true);
  ImpostaColoreTesto(nota, ColoreRosso);
  nota->hide();
  QObject::connect(campo, &CampoTestoRecord::ModificheDette, nota, [nota, campo](const QString& riga) {
    nota->setText(riga);
    nota->show();
    // Heard with the field, where the screen reader is.
    campo->setAccessibleDescription(riga);
  });
  auto* pulsanti = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
  QObject::connect(pulsanti, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  QObject::connect(pulsanti, &QDialogButtonBox::rejected, &box, &QDialog::reject);
  colonna->addWidget(nome);
  colonna->addWidget(campo);
  colonna->addWidget(nota);
  colonna->addWidget(pulsanti);
  campo->setFocus();
  // On cancel, both valore and richiesta are left as they were.
  if (box.exec() != QDialog::Accepted) return false;
  valore = campo->text().toStdString();
  // The request keeps the shown text, the collected changes and the field's stored text, for the
  // caller to use once the box has closed.
  richiesta.applicata = true;
  richiesta.mostrato = campo->text();
  richiesta.modifiche = campo->PrendiModifiche();
  richiesta.registrato = campo->TestoCampo();
  return true;
}

}  // namespace

Risposta ServizioPromptQt::Domanda(const std::string& testo, bool conAnnulla) {
  QMessageBox::StandardButtons pulsanti = QMessageBox::Yes | QMessageBox::No;
  if (conAnnulla) pulsanti |= QMessageBox::Cancel;
  const RitornoFuoco ritorno;
  // The default button is Cancel when it is offered and No otherwise, so Enter never answers Yes.
  QMessageBox::StandardButton r =
      QMessageBox::question(Genitore(), Titolo(), QString::fromStdString(testo), pulsanti,
                            conAnnulla ? QMessageBox::Cancel : QMessageBox::No);
  switch (r) {
    case QMessageBox::Yes: return Risposta::Si;
    case QMessageBox::No: return Risposta::No;
    // Escape or closing the box gives neither Yes nor No. It maps to Annulla only when Annulla was
    // offered.
    default: return conAnnulla ? Risposta::Annulla : Risposta::No;
  }
}

void ServizioPromptQt::Messaggio(const std::string& testo) {
  const RitornoFuoco ritorno;
  QMessageBox::information(Genitore(), Titolo(), QString::fromStdString(testo));
}

bool ServizioPromptQt::Input(const std::string& titolo, const std::string& etichetta, std::string& valore,
                             bool nascosto) {
  const RitornoFuoco ritorno;
  // Hidden (password) input never goes to the record-text box.
  if (RichiestaTestoRecord* r = RichiestaTestoRecordAttiva(); r && !nascosto)
    return InputTestoRecord(*r, titolo, etichetta, valore);
  bool ok = false;
  QString testo = QInputDialog::getText(Genitore(), QString::fromStdString(titolo), QString::fromStdString(etichetta),
                                        nascosto ? QLineEdit::Password : QLineEdit::Normal,
                                        QString::fromStdString(valore), &ok);
  // On cancel, valore keeps the proposed text.
  if (!ok) return false;
  valore = testo.toStdString();
  return true;
}

std::string ServizioPromptQt::ApriFile(const std::string& titolo, const std::string& cartella,
                                       const std::string& filtro) {
  return DialogoFile(QFileDialog::AcceptOpen, titolo, cartella, filtro);
}

std::string ServizioPromptQt::SalvaFile(const std::string& titolo, const std::string& cartella,
                                        const std::string& filtro, Sovrascrittura sovrascrittura) {
  return DialogoFile(QFileDialog::AcceptSave, titolo, cartella, filtro, sovrascrittura);
}
