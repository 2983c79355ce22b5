#pragma once
// The black box window (FormBlackBox): the panel's event history as text
// lines, asked of the panel with a panel command and received line by line,
// or filled by the fast download of the black box file; saved to and loaded
// from text files in the data folder. The rules are in
// supervision/core/form_black_box_regole.h; this window holds the widgets.
//
// One instance per run, a separate window owned by the main window. It
// connects "Utility" > "BlackBox" and the window hooks of the fast download;
// the black box lines of the panel link come through RicevitoreLista.

#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "protocollo/applicazione_centrale.h"

class FormMain;
class TrasferimentiPannello;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class FormBlackBox : public QWidget {
  Q_OBJECT
 public:
  explicit FormBlackBox(FormMain& principale);
  ~FormBlackBox() override;

  // ---- A list asked of the panel (texts are Windows-1252 as the panel sent them) ----
  // What takes the list's lines from the panel link's receivers.
  DestinatariApplicazione& RicevitoreLista() { return ricevitore_; }
  void AggiungiEventoBlackBox(const std::string& riga);
  void InizioListaBlackBox();
  void FineListaBlackBox();

  // ---- The fast download (texts UTF-8) ----
  // Closed if shown, P_BB hidden, L_fileBB emptied, shown again, LogDati emptied.
  void PreparaFinestraBlackBox();
  void AggiungiRigaBlackBox(const std::string& riga);
  void MostraFileBlackBox(const std::string& testo);

  // ---- Handlers ----
  // "Utility" > "BlackBox": closed if shown, LogDati emptied, P_BB shown,
  // L_fileBB hidden, shown.
  void BlackBox1Click();
  void B_RichiestaClick();
  void B_salvaClick();
  void B_leggiClick();
  void E_NumeroChange();

  // ---- Components ----
  QPlainTextEdit* LogDati() const { return logDati_; }
  QPushButton* B_Richiesta() const { return bRichiesta_; }
  QPushButton* B_salva() const { return bSalva_; }
  QPushButton* B_leggi() const { return bLeggi_; }
  QSpinBox* E_Numero() const { return eNumero_; }
  QLabel* L_numero() const { return lNumero_; }
  QWidget* P_BB() const { return pBB_; }
  QLabel* L_fileBB() const { return lFileBB_; }
  // The lines of LogDati, Windows-1252.
  const std::vector<std::string>& Righe() const { return righe_; }
  // The upper limit of E_Numero.
  int MassimoNumero() const { return massimo_; }

 protected:
  void showEvent(QShowEvent* evento) override;

 private:
  // The black box lines of the panel link.
  class Ricevitore : public DestinatariApplicazione {
   public:
    explicit Ricevitore(FormBlackBox& f) : f_(f) {}
    void AggiungiEventoBlackBox(const std::string& riga) override { f_.AggiungiEventoBlackBox(riga); }
    void InizioListaBlackBox() override { f_.InizioListaBlackBox(); }
    void FineListaBlackBox() override { f_.FineListaBlackBox(); }

   private:
    FormBlackBox& f_;
  };

  void Svuota();
  void Aggiungi(const std::string& riga);
  void Pulsanti(bool abilitati);

  FormMain& principale_;
  QPointer<TrasferimentiPannello> trasferimenti_;  // its hooks lead here
  Ricevitore ricevitore_{*this};
  std::vector<std::string> righe_;
  int massimo_ = 1500;
  QPlainTextEdit* logDati_ = nullptr;
  QPushButton* bRichiesta_ = nullptr;
  QPushButton* bSalva_ = nullptr;
  QPushButton* bLeggi_ = nullptr;
  QSpinBox* eNumero_ = nullptr;
  QLabel* lNumero_ = nullptr;
  QWidget* pBB_ = nullptr;
  QLabel* lFileBB_ = nullptr;
};
