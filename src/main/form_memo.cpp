#include "main/form_memo.h"

#include "main/accessibilita.h"
#include "main/finestre.h"

#include <QFont>
#include <QShowEvent>
#include <QVBoxLayout>

FormMemo::FormMemo(QWidget* genitore) : QWidget(genitore, Qt::Window) {
  setObjectName(QStringLiteral("FormMemo"));
  // Read-only text: closing it loses nothing.
  ChiusaDaEsc(this);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("Memo1"));
  SoloLettura(memo_);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Fixed pitch, so that the numbers of the lists stay aligned.
  QFont carattere(QStringLiteral("Courier New"));
  carattere.setStyleHint(QFont::TypeWriter);
  memo_->setFont(carattere);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(memo_);
  resize(520, 600);
}

void FormMemo::MostraTesto(const std::string& titolo, const std::vector<std::string>& righe) {
  setWindowTitle(QString::fromStdString(titolo));
  // No label stands over the text: it is named by what it lists.
  memo_->setAccessibleName(windowTitle());
  memo_->clear();
  QStringList testo;
  for (const auto& r : righe) testo << QString::fromStdString(r);
  memo_->setPlainText(testo.join(QLatin1Char('\n')));
  if (!isVisible()) show();
}

void FormMemo::showEvent(QShowEvent* evento) {
  QWidget::showEvent(evento);
  if (evento->spontaneous()) return;
  // The first time, over the middle of the window it belongs to, as a dialog
  // opens; then where the user left it.
  if (!posizionata_ && parentWidget()) {
    const QRect sopra = parentWidget()->window()->frameGeometry();
    QRect qui = frameGeometry();
    qui.moveCenter(sopra.center());
    move(qui.topLeft());
  }
  posizionata_ = true;
  AdattaFormSchermo(this);
}
