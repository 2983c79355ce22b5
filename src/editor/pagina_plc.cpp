/*
 * Two pages for PLC data numbered 1 to 256: timers with a duration and a description, and
 * registers with a description only. Mostra fills the controls from G().Configurazione while
 * holding a GuardiaAggiornamento. The change handlers write back to the element the editor reports
 * as selected, and do nothing when that number is outside 1..256. Report rows come from
 * RigaReportTimerPLC and RigaReportRegistriPLC.
 */
#include "editor/pagina_plc.h"

#include <QGridLayout>
#include <QLabel>

#include "editor/controlli_editor.h"
#include "editor/core/pagina_plc.h"
#include "editor/core/regole_editor.h"
#include "editor/form_programmazione_centrali.h"
#include "model/campi.h"

namespace {

class PaginaTimerPLC : public PaginaEditor {
 public:
  int Tabella() const override { return 12; }
  void Crea(QWidget* c, SpinEdit*, FormProgrammazioneCentrali& editor) override {
    editor_ = &editor;
    auto* g = new QGridLayout(c);
    // The duration accepts 0 up to DurataMassimaTimerPLC seconds.
    tempo_ = new SpinEdit(QStringLiteral("E_timerPLC_tempo"), 0, DurataMassimaTimerPLC, c);
    descrizione_ = new CampoTesto(QStringLiteral("E_timerPLC_descrizione"), 40, c);
    g->addWidget(new QLabel(QStringLiteral("durata (secondi)"), c), 0, 0);
    g->addWidget(tempo_, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("descrizione"), c), 1, 0);
    g->addWidget(descrizione_, 1, 1);
    g->setRowStretch(2, 1);
    QObject::connect(tempo_, &SpinEdit::Cambiato, [this](int64_t v) {
      // The 64-bit spin value is cast to int32_t before being stored as the duration word.
      if (TTimerPLC* t = Timer()) ImpostaWordConfig(static_cast<int32_t>(v), t->durata);
    });
    QObject::connect(descrizione_, &CampoTesto::Cambiato, [this](const std::string& s) {
      if (TTimerPLC* t = Timer()) ImpostaTestoConfig(s, t->descrizione);
    });
  }
  void Mostra(int n) override {
    // Out-of-range numbers leave the controls showing the previous timer.
    if (n < 1 || n > 256) return;
    GuardiaAggiornamento guardia;
    const TTimerPLC& t = G().Configurazione.TimerPLC[static_cast<std::size_t>(n)];
    tempo_->ImpostaValore(t.durata);
    descrizione_->ImpostaTesto(t.descrizione.str());
  }
  std::map<std::string, std::string> RigaReport(int n) const override {
    return RigaReportTimerPLC(G().Configurazione, n);
  }

 private:
  TTimerPLC* Timer() const {
    // Uses the editor's current selection rather than Mostra's argument, so each change goes to
    // the element selected when it happens.
    const int n = editor_->ElementoSelezionato();
    if (n < 1 || n > 256) return nullptr;
    return &G().Configurazione.TimerPLC[static_cast<std::size_t>(n)];
  }
  FormProgrammazioneCentrali* editor_ = nullptr;
  SpinEdit* tempo_ = nullptr;
  CampoTesto* descrizione_ = nullptr;
};

class PaginaRegistriPLC : public PaginaEditor {
 public:
  int Tabella() const override { return 14; }
  void Crea(QWidget* c, SpinEdit*, FormProgrammazioneCentrali& editor) override {
    editor_ = &editor;
    auto* g = new QGridLayout(c);
    descrizione_ = new CampoTesto(QStringLiteral("E_registroPLC_descrizione"), 40, c);
    g->addWidget(new QLabel(QStringLiteral("descrizione"), c), 0, 0);
    g->addWidget(descrizione_, 0, 1);
    g->setRowStretch(1, 1);
    QObject::connect(descrizione_, &CampoTesto::Cambiato, [this](const std::string& s) {
      const int n = editor_->ElementoSelezionato();
      // The same 1..256 check as Timer(), written inline.
      if (n >= 1 && n <= 256) ImpostaTestoConfig(s, G().Configurazione.RegistriPLC[static_cast<std::size_t>(n)].descrizione);
    });
  }
  void Mostra(int n) override {
    // Out-of-range numbers leave the previous description shown.
    if (n < 1 || n > 256) return;
    GuardiaAggiornamento guardia;
    descrizione_->ImpostaTesto(G().Configurazione.RegistriPLC[static_cast<std::size_t>(n)].descrizione.str());
  }
  std::map<std::string, std::string> RigaReport(int n) const override {
    return RigaReportRegistriPLC(G().Configurazione, n);
  }

 private:
  FormProgrammazioneCentrali* editor_ = nullptr;
  CampoTesto* descrizione_ = nullptr;
};

}  // namespace

std::unique_ptr<PaginaEditor> CreaPaginaTimerPLC() { return std::make_unique<PaginaTimerPLC>(); }
std::unique_ptr<PaginaEditor> CreaPaginaRegistriPLC() { return std::make_unique<PaginaRegistriPLC>(); }
