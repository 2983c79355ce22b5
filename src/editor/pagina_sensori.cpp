/*
 * Edits one sensor, 1 to 512, of G().Configurazione.Sensori: description, class, area, integration
 * time, alarm output, test group, auto-exclusion, flag bits and a wireless panel. Crea lays out
 * the controls and connects each one to a handler that finds the selected sensor through Sensore()
 * and writes its field. Byte and Word connect spin boxes to a byte or word member through a
 * pointer to member. Mostra fills everything from the sensor while a GuardiaAggiornamento is held.
 * AggiornaPannelloRF recomputes the wireless panel through CalcolaPannelloRF after the RF bit or
 * the RF type changes.
 */
#include "editor/pagina_sensori.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/controlli_editor.h"
#include "editor/core/ganci_pagine.h"
#include "editor/core/liste_editor.h"
#include "editor/core/pagina_sensori.h"
#include "editor/core/regole_editor.h"
#include "editor/form_programmazione_centrali.h"
#include "model/campi.h"
#include "model/cp1252.h"
#include "model/utilita.h"

namespace {

// nome is the object name, testo the label, and bit the position in TSensore::flags.
struct Bit {
  const char* nome;
  const char* testo;
  int bit;
};
// Bits 0 to 6; each bit also places its box at row bit/4 and column bit%4, so bit 5 lands on the
// second row in column 1.
const Bit BitSensore[] = {
    {"CB_sens_non_segnalare", "non segnalare", 0},
    {"CB_sens_escluso", "escluso", 1},
    {"CB_sens_non_escludibile", "non escludibile", 2},
    {"CB_sens_causa", "allarme per chiusura contatto", 3},
    {"CB_sens_rit_ingresso", "ritardo ingresso", 4},
    {"CB_sens_rit_uscita", "ritardo uscita", 5},
    {"CB_sens_onoff", "ingresso ON-OFF", 6},
};

class PaginaSensori : public PaginaEditor {
 public:
  int Tabella() const override { return 1; }

  void Crea(QWidget* c, SpinEdit* selettore, FormProgrammazioneCentrali& editor) override {
    editor_ = &editor;
    selettore_ = selettore;
    auto* griglia = new QGridLayout(c);
    int riga = 0;
    // Puts the label in column col and the widget in col+1 without advancing riga, so two pairs
    // can share a row at columns 0 and 2.
    auto etichetta = [&](const char* testo, QWidget* w, int col = 0) {
      griglia->addWidget(new QLabel(QString::fromUtf8(testo), c), riga, col);
      griglia->addWidget(w, riga, col + 1);
    };
    lOrigine_ = new QLabel(c);
    lOrigine_->setObjectName(QStringLiteral("L_origine"));
    lOrigine_->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
    // The origin label spans all four columns of its own row.
    griglia->addWidget(lOrigine_, riga++, 0, 1, 4);

    descrizione_ = new CampoTesto(QStringLiteral("E_sensore_descrizione"), 40, c);
    etichetta("descrizione", descrizione_);
    ++riga;
    classe_ = new ListaScelta(QStringLiteral("E_sensore_classe"), c);
    classe_->ImpostaVoci({ClassiSensore.begin(), ClassiSensore.end()});
    etichetta("classe", classe_);
    // The maximum is NumAree at build time; Inizializza and AdattaVersione set it again later.
    area_ = new SpinEdit(QStringLiteral("SE_sensore_area"), 0, G().NumAree, c);
    etichetta("Area", area_, 2);
    ++riga;
    integrazione_ = new SpinEdit(QStringLiteral("E_sensore_integrazione"), 0, 3600, c);
    etichetta("t. integrazione\n(secondi)", integrazione_);
    rall_ = new SpinEdit(QStringLiteral("SE_sens_rall"), 0, 256, c);
    etichetta("uscita di allarme", rall_, 2);
    ++riga;
    gruppoTest_ = new ListaScelta(QStringLiteral("E_sensore_g_test"), c);
    etichetta("gruppo di test", gruppoTest_);
    ++riga;

    autoescl_ = new QWidget(c);
    autoescl_->setObjectName(QStringLiteral("Panel_autoescl"));
    auto* ga = new QGridLayout(autoescl_);
    ga->setContentsMargins(0, 0, 0, 0);
    numAutoescl_ = new SpinEdit(QStringLiteral("SE_sens_num_autoescl"), 0, 15, autoescl_);
    tempoAutoescl_ = new SpinEdit(QStringLiteral("SE_sens_tempo_autoescl"), 0, 1200, autoescl_);
    ga->addWidget(new QLabel(QStringLiteral("num. allarmi per\nautoesclusione"), autoescl_), 0, 0);
    ga->addWidget(numAutoescl_, 0, 1);
    ga->addWidget(new QLabel(QStringLiteral("t. autoesclusione\n(secondi)"), autoescl_), 0, 2);
    ga->addWidget(tempoAutoescl_, 0, 3);
    griglia->addWidget(autoescl_, riga++, 0, 1, 4);

    for (const Bit& b : BitSensore) {
      auto* cb = new CasellaBit(QString::fromLatin1(b.nome), QString::fromUtf8(b.testo), b.bit, c);
      // Rows riga and riga+1 hold the seven bit boxes.
      griglia->addWidget(cb, riga + b.bit / 4, b.bit % 4);
      caselle_.push_back(cb);
      QObject::connect(cb, &CasellaBit::Cambiato, [this, cb](bool stato) {
        // The bit index is read back from the box that changed.
        if (TSensore* s = Sensore()) ImpostaBitConfig(s->flags, cb->Bit(), stato);
      });
    }
    rf_ = new CasellaBit(QStringLiteral("CB_sens_RF"), QStringLiteral("sensore wireless"), bit_sensore::RF, c);
    // The RF box takes the free cell after bit 6, in row 2, column 3; riga then moves past both
    // bit rows.
    griglia->addWidget(rf_, riga + 1, 3);
    riga += 2;

    pannelloRF_ = new QWidget(c);
    pannelloRF_->setObjectName(QStringLiteral("Panel_RF"));
    auto* gr = new QGridLayout(pannelloRF_);
    radio_ = new GruppoRadio(pannelloRF_);
    const struct {
      const char* nome;
      const char* testo;
      uint8_t tipo;
    } radio[] = {{"RB_sens_sensore", "Sensore", TipoRFSensore},
                 {"RB_sens_contatto", "Contatto", TipoRFContatto},
                 {"RB_sens_telecomando", "Telecomando", TipoRFTelecomando}};
    int col = 0;
    for (const auto& r : radio) {
      auto* rb = new QRadioButton(QString::fromLatin1(r.testo), pannelloRF_);
      rb->setObjectName(QString::fromLatin1(r.nome));
      radio_->Aggiungi(rb, r.tipo);
      gr->addWidget(rb, 0, col++);
    }
    // Kept so that AdattaVersione can enable or disable the remote-control choice.
    telecomando_ = pannelloRF_->findChild<QRadioButton*>(QStringLiteral("RB_sens_telecomando"));
    // Its bit 0 is read from and written to tipo_RF, not flags.
    vita_ = new CasellaBit(QStringLiteral("CB_vita_RF"), QStringLiteral("no controllo vita"), 0, pannelloRF_);
    gr->addWidget(vita_, 1, 0);
    lAreaRF_ = new QLabel(QStringLiteral("Area"), pannelloRF_);
    lAreaRF_->setObjectName(QStringLiteral("L_area_t_RF"));
    areaRF_ = new SpinEdit(QStringLiteral("SE_sensore_area_t_RF"), 0, G().NumAree, pannelloRF_);
    gr->addWidget(lAreaRF_, 1, 1);
    gr->addWidget(areaRF_, 1, 2);
    numeroRF_ = new SpinEdit(QStringLiteral("SE_sens_RF_num"), 0, 65535, pannelloRF_);
    gr->addWidget(new QLabel(QStringLiteral("numero identificativo"), pannelloRF_), 2, 0);
    gr->addWidget(numeroRF_, 2, 1);
    griglia->addWidget(pannelloRF_, riga++, 0, 1, 4);

    auto* utilizzo = new QPushButton(QStringLiteral("utilizzo"), c);
    utilizzo->setObjectName(QStringLiteral("B_utilizzo_sensori"));
    griglia->addWidget(utilizzo, riga++, 0);
    griglia->setRowStretch(riga, 1);

    // Stores.
    QObject::connect(descrizione_, &CampoTesto::Cambiato, [this](const std::string& t) {
      if (TSensore* s = Sensore()) ImpostaTestoConfig(t, s->descrizione);
    });
    QObject::connect(classe_, &ListaScelta::Cambiato, [this](int i) {
      // The class is stored through ImpostaClasseSensore for the selected number, not written
      // directly.
      ImpostaClasseSensore(editor_->ElementoSelezionato(), i);
      GuardiaAggiornamento guardia;
      // Shows the stored area again under a guard, so the control matches whatever the class
      // change left in the sensor.
      if (const TSensore* s = Sensore()) area_->ImpostaValore(s->area);
      // The area cannot be edited for ClasseTelecomando, matching Mostra.
      area_->setEnabled(i != ClasseTelecomando);
    });
    Byte(area_, &TSensore::area);
    Word(integrazione_, &TSensore::integrazione);
    Word(rall_, &TSensore::rele_allarme);
    QObject::connect(gruppoTest_, &ListaScelta::Cambiato, [this](int i) {
      if (TSensore* s = Sensore()) ImpostaByteConfig(i, s->gruppo_test);
    });
    Byte(numAutoescl_, &TSensore::num_autoesclusione);
    Word(tempoAutoescl_, &TSensore::tempo_autoesclusione);
    QObject::connect(rf_, &CasellaBit::Cambiato, [this](bool stato) {
      TSensore* s = Sensore();
      if (!s) return;
      ImpostaBitConfig(s->flags, bit_sensore::RF, stato);
      // Turning the RF bit on or off refreshes the whole wireless panel.
      AggiornaPannelloRF(*s);
    });
    QObject::connect(radio_, &GruppoRadio::Cambiato, [this](int64_t tipo) {
      ImpostaTipoRFSensore(editor_->ElementoSelezionato(), static_cast<uint8_t>(tipo));
      // The RF type goes through ImpostaTipoRFSensore, then the panel is rebuilt from the sensor.
      if (const TSensore* s = Sensore()) AggiornaPannelloRF(*s);
    });
    QObject::connect(vita_, &CasellaBit::Cambiato, [this](bool stato) {
      if (TSensore* s = Sensore()) ImpostaBitConfig(s->tipo_RF, 0, stato);
    });
    Byte(areaRF_, &TSensore::area_telecomando_RF);
    Word(numeroRF_, &TSensore::numero_RF);
    QObject::connect(utilizzo, &QPushButton::clicked, [this] {
      const int n = editor_->ElementoSelezionato();
      // Calls the hook only when it is set and a sensor number of at least 1 is selected.
      if (n >= 1 && GanciEditor().utilizzoSensore) GanciEditor().utilizzoSensore(n);
    });
  }

  void Inizializza() override {
    GuardiaAggiornamento guardia;
    area_->ImpostaMassimo(G().NumAree);
    areaRF_->ImpostaMassimo(G().NumAree);
  }

  // Rebuilds the test group list before each show, from the configuration as it is now.
  void PrimaDellaMostra() override { gruppoTest_->ImpostaVoci(VociGruppoTest(G().Configurazione)); }

  void Mostra(int n) override {
    // Out-of-range numbers leave the previous sensor shown.
    if (n < 1 || n > 512) return;
    GuardiaAggiornamento guardia;
    const TSensore& s = G().Configurazione.Sensori[static_cast<std::size_t>(n)];
    descrizione_->ImpostaTesto(s.descrizione.str());
    // The origin text is converted from CP1252 to UTF-8 for Qt.
    lOrigine_->setText(QString::fromStdString(Cp1252ToUtf8(DescrizioneIngressoSensore(n, 1))));
    area_->ImpostaValore(s.area);
    classe_->MostraIndice(s.classe);
    area_->setEnabled(s.classe != ClasseTelecomando);
    gruppoTest_->MostraIndice(s.gruppo_test);
    integrazione_->ImpostaValore(s.integrazione);
    rall_->ImpostaValore(s.rele_allarme);
    numAutoescl_->ImpostaValore(s.num_autoesclusione);
    tempoAutoescl_->ImpostaValore(s.tempo_autoesclusione);
    numeroRF_->ImpostaValore(s.numero_RF);
    // Each bit box shows its own bit from flags.
    for (CasellaBit* cb : caselle_) cb->MostraDa(s.flags);
    AggiornaPannelloRF(s);
    // The description cannot be edited for sensor SensoreDescrizioneFissa.
    descrizione_->setEnabled(n != SensoreDescrizioneFissa);
  }

  std::map<std::string, std::string> RigaReport(int n) const override {
    return RigaReportSensori(G().Configurazione, n);
  }

  void AdattaVersione(const AdattamentoVersione& a) override {
    autoescl_->setVisible(a.PanelAutoesclVisibile);
    vita_->setEnabled(a.VitaRFAbilitato);
    telecomando_->setEnabled(a.TelecomandoRFAbilitato);
    lAreaRF_->setEnabled(a.TelecomandoRFAbilitato);
    areaRF_->setEnabled(a.TelecomandoRFAbilitato);
    area_->ImpostaMassimo(G().NumAree);
    areaRF_->ImpostaMassimo(G().NumAree);
  }

 private:
  // Returns null for a selection outside 1..512, which turns every store handler into a no-op.
  TSensore* Sensore() const {
    const int n = editor_->ElementoSelezionato();
    if (n < 1 || n > 512) return nullptr;
    return &G().Configurazione.Sensori[static_cast<std::size_t>(n)];
  }
  // Connects a spin box to a byte member; the value is cast to int32_t before ImpostaByteConfig
  // stores it.
  void Byte(SpinEdit* e, uint8_t TSensore::*campo) {
    QObject::connect(e, &SpinEdit::Cambiato, [this, campo](int64_t v) {
      if (TSensore* s = Sensore()) ImpostaByteConfig(static_cast<int32_t>(v), s->*campo);
    });
  }
  // Connects a spin box to a U16 member in the same way, through ImpostaWordConfig.
  void Word(SpinEdit* e, U16 TSensore::*campo) {
    QObject::connect(e, &SpinEdit::Cambiato, [this, campo](int64_t v) {
      if (TSensore* s = Sensore()) ImpostaWordConfig(static_cast<int32_t>(v), s->*campo);
    });
  }

  void AggiornaPannelloRF(const TSensore& s) {
    GuardiaAggiornamento guardia;
    // Every visibility and value on the panel comes from this one result.
    const PannelloRF p = CalcolaPannelloRF(s);
    pannelloRF_->setVisible(p.visibile);
    rf_->MostraDa(s.flags);
    radio_->MostraValore(p.tipo);
    vita_->setVisible(p.vitaVisibile);
    // Passes 1 or 0 so the box, which uses bit 0, shows the ticked state CalcolaPannelloRF
    // decided.
    vita_->MostraDa(p.vitaSpuntata ? 1u : 0u);
    lAreaRF_->setVisible(p.areaTelecomandoVisibile);
    areaRF_->setVisible(p.areaTelecomandoVisibile);
    areaRF_->ImpostaValore(p.areaTelecomando);
  }

  FormProgrammazioneCentrali* editor_ = nullptr;
  SpinEdit* selettore_ = nullptr;
  QLabel* lOrigine_ = nullptr;
  CampoTesto* descrizione_ = nullptr;
  ListaScelta* classe_ = nullptr;
  SpinEdit* area_ = nullptr;
  SpinEdit* integrazione_ = nullptr;
  SpinEdit* rall_ = nullptr;
  ListaScelta* gruppoTest_ = nullptr;
  QWidget* autoescl_ = nullptr;
  SpinEdit* numAutoescl_ = nullptr;
  SpinEdit* tempoAutoescl_ = nullptr;
  std::vector<CasellaBit*> caselle_;
  CasellaBit* rf_ = nullptr;
  QWidget* pannelloRF_ = nullptr;
  GruppoRadio* radio_ = nullptr;
  QRadioButton* telecomando_ = nullptr;
  CasellaBit* vita_ = nullptr;
  QLabel* lAreaRF_ = nullptr;
  SpinEdit* areaRF_ = nullptr;
  SpinEdit* numeroRF_ = nullptr;
};

}  // namespace

std::unique_ptr<PaginaEditor> CreaPaginaSensori() { return std::make_unique<PaginaSensori>(); }
