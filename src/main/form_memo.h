#pragma once
// The text window of the program (FormMemo): a caption and a read-only text,
// used for the list of differences of a fast configuration compare and the
// usage lists of the editor. The text is named by the caption; a window that
// belongs to another opens the first time over the middle of it. It only
// shows: it closes by Escape, and gives the keyboard back to the window it
// was opened from (main/accessibilita.h).

#include <string>
#include <vector>

#include <QPlainTextEdit>
#include <QWidget>

class FormMemo : public QWidget {
  Q_OBJECT
 public:
  explicit FormMemo(QWidget* genitore = nullptr);

  // Caption and lines (UTF-8); the window is shown when hidden.
  void MostraTesto(const std::string& titolo, const std::vector<std::string>& righe);
  QPlainTextEdit* Memo1() const { return memo_; }

 protected:
  void showEvent(QShowEvent* evento) override;

 private:
  QPlainTextEdit* memo_;
  bool posizionata_ = false;
};
