#pragma once
// Connects the file transfers with the panel to the program: the Qt platform
// (clock, FTP client, TFTP runner, black box timer) and the view, and the
// menu items that start the transfers. One instance per run, a child of the
// main window, created after the panel link. The panel's file-ready
// announcements reach the transfers through the link's receivers, which
// start-up installs.

#include <QObject>
#include <memory>

#include "main/form_memo.h"
#include "main/trasferimenti_qt.h"

class FormMain;

class TrasferimentiPannello : public QObject {
  Q_OBJECT
 public:
  explicit TrasferimentiPannello(FormMain& finestra);
  ~TrasferimentiPannello() override;

  PiattaformaTrasferimentiQt& Piattaforma() { return *piattaforma_; }
  VistaTrasferimentiQt& Vista() { return vista_; }
  FormMemo& Memo() { return *memo_; }

 private:
  FormMain& finestra_;
  std::unique_ptr<PiattaformaTrasferimentiQt> piattaforma_;
  VistaTrasferimentiQt vista_;
  std::unique_ptr<FormMemo> memo_;
};
