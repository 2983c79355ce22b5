/*
 * Builds the outputs page (table 2) for outputs 1 to 256. Crea lays out the controls and connects
 * each one to a write into G().Configurazione.Uscite at the element the editor has selected.
 * Mostra fills the controls back from that record together with a VistaUscita from
 * CalcolaVistaUscita, which decides the enabled states, captions, lamp colours and the limit on
 * associated outputs. Edits that can change those derived values call Rimostra, which redraws the
 * page and the editor's grid row. Plain values such as the description, delay, duration and test
 * group are stored without a redraw.
 */
#include "editor/pagina_uscite.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "editor/controlli_editor.h"
#include "editor/core/ganci_pagine.h"
#include "editor/core/pagina_sensori.h"
#include "editor/core/pagina_uscite.h"
#include "editor/core/regole_editor.h"
#include "editor/form_programmazione_centrali.h"
#include "model/campi.h"

namespace {

// A flag box description. rimostra says whether toggling the bit requires the page to be redrawn.
struct Bit {
  const char* nome;
  const char* testo;
  int bit;
  bool rimostra;
};
// Only the siren and relay bits have rimostra set, so only they redraw the page when toggled.
const Bit BitUscita[] = {
    {"CB_uscita_non_segnalare", "non segnalare", bit_uscita::NonSegnalare, false},
    {"CB_uscita_resettabile", "non resettabile", bit_uscita::Resettabile, false},
    {"CB_uscita_stato_NC", "stato NC", bit_uscita::StatoNC, false},
    {"CB_uscita_reset_fumi", "reset fumi", bit_uscita::ResetFumi, false},
    {"CB_uscita_sirena", "sirena", bit_uscita::Sirena, true},
    {"CB_uscita_ril", "uscita di rilancio", bit_uscita::Rilancio, true},
};

class PaginaUscite : public PaginaEditor {
 public:
  int Tabella() const override { return 2; }

  void Crea(QWidget* c, SpinEdit*, FormProgrammazioneCentrali& editor) override {
    editor_ = &editor;
    auto* griglia = new QGridLayout(c);
    int riga = 0;
    // Puts a caption at column col and its widget at col + 1 on the current row. The caller
    // advances riga.
    auto etichetta = [&](QLabel* l, QWidget* w, int col = 0) {
      griglia->addWidget(l, riga, col);
      griglia->addWidget(w, riga, col + 1);
    };
    auto testo = [&](const char* t) { return new QLabel(QString::fromUtf8(t), c); };

    descrizione_ = new CampoTesto(QStringLiteral("E_uscita_descrizione"), 40, c);
    etichetta(testo("descrizione"), descrizione_);
    ++riga;
    programma_ = new SpinEdit(QStringLiteral("E_uscita_programma"), 0, 32, c);
    etichetta(testo("programmatore"), programma_);
    // The area limit is taken from G().NumAree here, and Inizializza and AdattaVersione set it
    // again when it may have changed.
    area_ = new SpinEdit(QStringLiteral("E_uscita_area"), 0, G().NumAree, c);
    etichetta(testo("area"), area_, 2);
    ++riga;
    statoArea_ = new QWidget(c);
    statoArea_->setObjectName(QStringLiteral("RB_usc_area"));
    auto* hs = new QHBoxLayout(statoArea_);
    radio_ = new GruppoRadio(statoArea_);
    for (int i = 0; i < 2; ++i) {
      auto* rb = new QRadioButton(i == 0 ? QStringLiteral("stato ins") : QStringLiteral("stato dis"), statoArea_);
      rb->setObjectName(QStringLiteral("RB_usc_area_%1").arg(i));
      // Radio value 0 is the armed state and 1 is the disarmed state; Mostra shows v.statoArea,
      // where -1 selects neither.
      radio_->Aggiungi(rb, i);
      hs->addWidget(rb);
    }
    griglia->addWidget(statoArea_, riga++, 2, 1, 2);
    gruppoTest_ = new ListaScelta(QStringLiteral("E_uscita_g_test"), c);
    etichetta(testo("gruppo di test"), gruppoTest_);
    ++riga;
    lFisica_ = testo("uscita fisica");
    lFisica_->setObjectName(QStringLiteral("L_usc_fis"));
    fisica_ = new SpinEdit(QStringLiteral("E_uscita_uscita_fisica"), 0, 512, c);
    etichetta(lFisica_, fisica_);
    auto* assegna = new QPushButton(QStringLiteral("Assegna"), c);
    assegna->setObjectName(QStringLiteral("B_alloc_uscita"));
    griglia->addWidget(assegna, riga++, 2);
    lDescrizione_ = new QLabel(c);
    lDescrizione_->setObjectName(QStringLiteral("L_desc_usc"));
    griglia->addWidget(lDescrizione_, riga++, 0, 1, 4);
    lAssociate_ = testo("uscite associate");
    lAssociate_->setObjectName(QStringLiteral("L_usc_ass"));
    associate_ = new SpinEdit(QStringLiteral("E_uscita_associate"), 0, 255, c);
    etichetta(lAssociate_, associate_);
    ++riga;
    auto* luci = new QWidget(c);
    auto* hl = new QHBoxLayout(luci);
    auto* pannello1 = new QWidget(luci);
    auto* h1 = new QHBoxLayout(pannello1);
    pannello2_ = new QWidget(luci);
    pannello2_->setObjectName(QStringLiteral("Panel_UA2"));
    auto* h2 = new QHBoxLayout(pannello2_);
    // Sixteen lamps: the first eight go in pannello1, and lamps 9 to 16 go in pannello2_, which
    // Mostra hides according to v.pannello2Visibile.
    for (int i = 0; i < 16; ++i) {
      auto* l = new QLabel(i < 8 ? pannello1 : pannello2_);
      l->setObjectName(QStringLiteral("Ass_%1").arg(i + 1));
      l->setFixedSize(12, 12);
      (i < 8 ? h1 : h2)->addWidget(l);
      luci_[static_cast<std::size_t>(i)] = l;
    }
    hl->addWidget(pannello1);
    hl->addWidget(pannello2_);
    griglia->addWidget(luci, riga++, 0, 1, 4);
    ritardo_ = new SpinEdit(QStringLiteral("E_uscita_ritardo"), 0, 3600, c);
    etichetta(testo("ritardo (secondi)"), ritardo_);
    durata_ = new SpinEdit(QStringLiteral("E_uscita_durata"), 0, 3600, c);
    etichetta(testo("durata (secondi)"), durata_, 2);
    griglia->addWidget(testo("(0 = infinito)"), riga++, 4);
    int k = 0;
    // Six boxes are placed four per row: k = 0..3 on row riga and k = 4..5 on riga + 1. segue_
    // takes k = 6, which is riga + 1, column 2. That is why riga then advances by 2.
    for (const Bit& b : BitUscita) {
      auto* cb = new CasellaBit(QString::fromLatin1(b.nome), QString::fromUtf8(b.testo), b.bit, c);
      griglia->addWidget(cb, riga + k / 4, k % 4);
      ++k;
      caselle_.push_back(cb);
      const bool rimostra = b.rimostra;
      // The output is looked up when the box is clicked, so the handler follows the current
      // selection and does nothing when none is valid.
      QObject::connect(cb, &CasellaBit::Cambiato, [this, cb, rimostra](bool stato) {
        TUscita* u = Uscita();
        if (!u) return;
        ImpostaBitConfig(u->flags, cb->Bit(), stato);
        if (rimostra) Rimostra();
      });
    }
    segue_ = new CasellaBit(QStringLiteral("CB_uscita_segue_evento"), QStringLiteral("segue evento"),
                            bit_uscita::SegueEvento, c);
    griglia->addWidget(segue_, riga + k / 4, k % 4);
    riga += 2;
    auto* utilizzo = new QPushButton(QStringLiteral("utilizzo"), c);
    utilizzo->setObjectName(QStringLiteral("B_utilizzo_uscite"));
    griglia->addWidget(utilizzo, riga++, 0);
    griglia->setRowStretch(riga, 1);

    // Stores.
    QObject::connect(descrizione_, &CampoTesto::Cambiato, [this](const std::string& t) {
      if (TUscita* u = Uscita()) ImpostaTestoConfig(t, u->descrizione);
    });
    QObject::connect(programma_, &SpinEdit::Cambiato, [this](int64_t v) {
      if (TUscita* u = Uscita()) ImpostaByteConfig(static_cast<int32_t>(v), u->programma);
      Rimostra();
    });
    QObject::connect(area_, &SpinEdit::Cambiato, [this](int64_t v) {
      // Area, area state and "follows event" are stored by number through the core helpers, not
      // written directly, and the area and "follows event" changes are followed by a redraw.
      ImpostaAreaUscita(editor_->ElementoSelezionato(), static_cast<int>(v));
      Rimostra();
    });
    QObject::connect(radio_, &GruppoRadio::Cambiato, [this](int64_t v) {
      const int n = editor_->ElementoSelezionato();
      // When the selected output does not allow an area state, the radio buttons are cleared to -1
      // and nothing is stored.
      if (!StatoAreaAmmesso(n)) {
        radio_->MostraValore(-1);
        return;
      }
      ImpostaStatoAreaUscita(n, static_cast<int>(v));
    });
    QObject::connect(gruppoTest_, &ListaScelta::Cambiato, [this](int i) {
      if (TUscita* u = Uscita()) ImpostaByteConfig(i, u->gruppo_test);
    });
    QObject::connect(fisica_, &SpinEdit::Cambiato, [this](int64_t v) {
      if (TUscita* u = Uscita()) ImpostaWordConfig(static_cast<int32_t>(v), u->uscita_fisica);
      Rimostra();
    });
    QObject::connect(associate_, &SpinEdit::Cambiato, [this](int64_t v) {
      if (TUscita* u = Uscita()) ImpostaByteConfig(static_cast<int32_t>(v), u->associate);
      Rimostra();
    });
    QObject::connect(ritardo_, &SpinEdit::Cambiato, [this](int64_t v) {
      if (TUscita* u = Uscita()) ImpostaWordConfig(static_cast<int32_t>(v), u->ritardo);
    });
    QObject::connect(durata_, &SpinEdit::Cambiato, [this](int64_t v) {
      if (TUscita* u = Uscita()) ImpostaWordConfig(static_cast<int32_t>(v), u->durata);
    });
    QObject::connect(segue_, &CasellaBit::Cambiato, [this](bool stato) {
      ImpostaSegueEvento(editor_->ElementoSelezionato(), stato);
      Rimostra();
    });
    QObject::connect(assegna, &QPushButton::clicked, [this] {
      const int32_t s = SceltaAllocazione();
      TUscita* u = Uscita();
      // Only a physical output from 1 to 512, the same upper limit as fisica_, is stored; any
      // other choice is ignored.
      if (!u || s <= 0 || s > 512) return;
      ImpostaWordConfig(s, u->uscita_fisica);
      Rimostra();
    });
    QObject::connect(utilizzo, &QPushButton::clicked, [this] {
      const int n = editor_->ElementoSelezionato();
      // The usage hook is optional. Without it, or without a valid selection, the button does
      // nothing.
      if (n >= 1 && GanciEditor().utilizzoUscita) GanciEditor().utilizzoUscita(n);
    });
  }

  void Inizializza() override {
    GuardiaAggiornamento guardia;
    area_->ImpostaMassimo(G().NumAree);
  }

  // The test-group entries depend on the configuration, so they are rebuilt before each showing.
  void PrimaDellaMostra() override { gruppoTest_->ImpostaVoci(VociGruppoTest(G().Configurazione)); }

  // Numbers outside 1 to 256 leave the page unchanged.
  void Mostra(int n) override {
    if (n < 1 || n > 256) return;
    GuardiaAggiornamento guardia;
    TUscita& u = G().Configurazione.Uscite[static_cast<std::size_t>(n)];
    const VistaUscita v = CalcolaVistaUscita(G().Configurazione, n);
    descrizione_->ImpostaTesto(u.descrizione.str());
    programma_->ImpostaValore(u.programma);
    area_->ImpostaValore(u.area);
    programma_->setEnabled(v.programmaAbilitato);
    area_->setEnabled(v.areaAbilitata);
    statoArea_->setEnabled(v.statoAreaAbilitato);
    radio_->MostraValore(v.statoArea);
    gruppoTest_->MostraIndice(u.gruppo_test);
    fisica_->ImpostaValore(u.uscita_fisica);
    ritardo_->ImpostaValore(u.ritardo);
    durata_->ImpostaValore(u.durata);
    durata_->setEnabled(v.durataAbilitata);
    for (CasellaBit* cb : caselle_) cb->MostraDa(u.flags);
    segue_->MostraDa(u.flags);
    lFisica_->setText(QString::fromUtf8(v.etichettaFisica.c_str()));
    lAssociate_->setText(QString::fromUtf8(v.etichettaAssociate.c_str()));
    lDescrizione_->setText(QString::fromStdString(v.fisica.testo));
    lDescrizione_->setStyleSheet(v.fisica.rosso ? QStringLiteral("color: red") : QStringLiteral("color: blue"));
    pannello2_->setVisible(v.pannello2Visibile);
    for (std::size_t i = 0; i < luci_.size(); ++i)
      luci_[i]->setStyleSheet(v.luciRosse[i] ? QStringLiteral("background-color: red")
                                             : QStringLiteral("background-color: grey"));
    associate_->ImpostaLimiti(0, v.massimoAssociate);
    // When the view reports that the number of associated outputs had to be lowered, the smaller
    // value is written into the record before it is shown. Displaying a record can therefore
    // change it.
    if (v.associateAbbassate) ImpostaByteConfig(v.associate, u.associate);
    associate_->ImpostaValore(u.associate);
  }

  std::map<std::string, std::string> RigaReport(int n) const override {
    return RigaReportUscite(G().Configurazione, n);
  }

  void AdattaVersione(const AdattamentoVersione&) override { area_->ImpostaMassimo(G().NumAree); }

 private:
  // Returns null when the selected number is outside 1 to 256. Uscite is indexed by the number
  // itself, so this page never touches index 0.
  TUscita* Uscita() const {
    const int n = editor_->ElementoSelezionato();
    if (n < 1 || n > 256) return nullptr;
    return &G().Configurazione.Uscite[static_cast<std::size_t>(n)];
  }
  // After redrawing, the editor's grid row is refreshed too, so the row shows values just stored.
  void Rimostra() {
    const int n = editor_->ElementoSelezionato();
    Mostra(n);
    editor_->AggiornaRigaGriglia();
  }

  FormProgrammazioneCentrali* editor_ = nullptr;
  CampoTesto* descrizione_ = nullptr;
  SpinEdit* programma_ = nullptr;
  SpinEdit* area_ = nullptr;
  QWidget* statoArea_ = nullptr;
  GruppoRadio* radio_ = nullptr;
  ListaScelta* gruppoTest_ = nullptr;
  QLabel* lFisica_ = nullptr;
  SpinEdit* fisica_ = nullptr;
  QLabel* lDescrizione_ = nullptr;
  QLabel* lAssociate_ = nullptr;
  SpinEdit* associate_ = nullptr;
  QWidget* pannello2_ = nullptr;
  std::array<QLabel*, 16> luci_{};
  SpinEdit* ritardo_ = nullptr;
  SpinEdit* durata_ = nullptr;
  std::vector<CasellaBit*> caselle_;
  CasellaBit* segue_ = nullptr;
};

}  // namespace

std::unique_ptr<PaginaEditor> CreaPaginaUscite() { return std::make_unique<PaginaUscite>(); }
