#pragma once
// The console's measuring pages: power supply (TabCaricaBatteria), base-board
// inputs (TabSensori), LAN connections (TabConnessioni), statistics
// (TabStatistiche), and the supply calibration dialog G_FormCalibrazione.
// The decoding lives in console/core/pagine_misure.h; these widgets show its
// views and carry the user's requests to G().Console.

#include <array>
#include <string_view>

#include <QDialog>
#include <QObject>

#include "console/core/pagine_misure.h"
#include "console/core/protocollo_console.h"

class FormConsole;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTreeView;

class FormCalibrazione : public QDialog {
  Q_OBJECT
 public:
  explicit FormCalibrazione(QWidget* genitore);
  QDoubleSpinBox* Riferimento() const { return riferimento_; }
  void MostraMisure(const std::array<std::string, 7>& misure);
  void Btn_okClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  std::array<QLabel*, 7> misure_{};  // in the order of the n reply
  QDoubleSpinBox* riferimento_ = nullptr;
};

class PagineMisureConsole : public QObject, public DecodificatoreRisposta {
  Q_OBJECT
 public:
  explicit PagineMisureConsole(FormConsole& console);
  bool Decodifica(char lettera, std::string_view dati) override;

  void B_CalibrazioneClick();
  void B_azz_contatoriClick();
  FormCalibrazione* Calibrazione() const { return calibrazione_; }
  const MisureConsole& Misure() const { return misure_; }

 private:
  void CreaAlimentazione(QWidget* pagina);
  void CreaSensori(QWidget* pagina);
  void CreaConnessioni(QWidget* pagina);
  void CreaStatistiche(QWidget* pagina);
  void Prepara();
  void MostraConnessioni();
  // Input lamp i (0..7) shows `testo`: its state, its reading and resistance.
  void MostraIngresso(int i, const QString& testo);

  FormConsole& console_;
  MisureConsole misure_;
  std::array<QLabel*, 9> lMisure_{};
  QLabel* lStato_ = nullptr;
  std::array<QLabel*, 5> lTempi_{};
  std::array<QLabel*, 8> lFlag_{};
  std::array<QLabel*, 8> lIngressi_{};
  std::array<QLabel*, 11> lContatori_{};
  QTreeView* lista_ = nullptr;
  QStandardItemModel* righe_ = nullptr;
  QPushButton* bCalibrazione_ = nullptr;
  FormCalibrazione* calibrazione_ = nullptr;
};
