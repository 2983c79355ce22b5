#pragma once
// The new-configuration dialog (FormNuovaCentrale, from "File" > "Nuova") and
// the new-password dialog (FormNuovaPassword, opened by the passwords and
// users pages). Their checks live in editor/core/nuove_voci.h; every message
// goes through the prompt service.

#include <string>

#include <QDialog>

class CampoTesto;
class FormMain;
class QLabel;
class QLineEdit;
class QPushButton;

class FormNuovaCentrale : public QDialog {
  Q_OBJECT
 public:
  // Connects itself to the main window's "Nuova" item.
  explicit FormNuovaCentrale(FormMain* principale);

  QLineEdit* E_Nome() const { return eNome_; }
  CampoTesto* E_descrizione() const { return eDescrizione_; }
  QPushButton* Btn_ok() const { return ok_; }

  // Shows the dialog modally (FormShow first).
  int Mostra();
  void Btn_okClick();
  // The full path chosen for the last new file (kept after the dialog closes).
  const std::string& NomeFileNuovaCentrale() const { return nomeFile_; }

 protected:
  void showEvent(QShowEvent* evento) override;

 private:
  void FormShow();
  FormMain* principale_;
  QLineEdit* eNome_;
  CampoTesto* eDescrizione_;
  QPushButton* ok_;
  std::string nomeFile_;
};

class FormNuovaPassword : public QDialog {
  Q_OBJECT
 public:
  explicit FormNuovaPassword(QWidget* genitore = nullptr);

  // The caller sets the mode (ModoNuovaPassword, also the "Tag" property)
  // and the captions before showing the dialog. The element whose code is
  // replaced is read from the editor's selector of the passwords (mode 0) or
  // users (mode 1) page, unless `elemento` is given.
  void ImpostaModo(int modo, int elemento = 0);
  int Modo() const { return modo_; }
  // FormShow, then modal; QDialog::Accepted when a code was accepted.
  int Mostra();
  // The accepted code (E_testo).
  std::string Codice() const;

  QLineEdit* E_testo() const { return eTesto_; }
  QLineEdit* E_conferma() const { return eConferma_; }
  QLabel* L_gp_ins() const { return lIns_; }
  QLabel* L_gp_cnf() const { return lCnf_; }
  QPushButton* Btn_ok() const { return ok_; }
  void Btn_okClick();
  // FormShow: both fields cleared, OK disabled, no result.
  void FormShow();

 protected:
  bool eventFilter(QObject* oggetto, QEvent* evento) override;
  void showEvent(QShowEvent* evento) override;

 private:
  int ElementoMostrato() const;
  int modo_ = 0;
  int elemento_ = 0;
  QLineEdit* eTesto_;
  QLineEdit* eConferma_;
  QLabel* lIns_;
  QLabel* lCnf_;
  QPushButton* ok_;
};
