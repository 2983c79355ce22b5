/*
 * Builds and drives the editor page for table 4, one area of the record G() at a time. Crea lays
 * out the widgets once and connects each one to a setter that writes into the area picked by the
 * selector. Inizializza applies limits that depend on the firmware version, and PrimaDellaMostra
 * fills the output and sensor lists from the record. Mostra copies one area's fields into the
 * widgets under a GuardiaAggiornamento. Several handlers call Mostra again after writing, so the
 * visibility and labels derived from stored values follow each edit.
 */
#include "editor/pagina_aree.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "editor/controlli_editor.h"
#include "editor/core/ganci_pagine.h"
#include "editor/core/liste_editor.h"
#include "editor/core/pagina_aree.h"
#include "editor/core/regole_editor.h"
#include "editor/form_programmazione_centrali.h"
#include "main/finestre.h"
#include "model/campi.h"
#include "model/colori.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Copies any iterable whose items convert to std::string into a fresh vector, the form ImpostaVoci
// takes.
template <typename Lista>
std::vector<std::string> Voci(const Lista& l) {
  return std::vector<std::string>(l.begin(), l.end());
}

// Only the palette's Text role changes, so the spin keeps its other colours. The ritardo spins use
// this to colour their digits by value.
void ColoreTestoSpin(SpinEdit* s, uint32_t colore) {
  QPalette p = s->palette();
  p.setColor(QPalette::Text, ColoreQt(colore));
  s->setPalette(p);
}

// Holds non-owning pointers to widgets that Crea parents to the container. Every handler resolves
// the target area through Area() at the time of the event, not at connection time.
class PaginaAree : public PaginaEditor {
 public:
  int Tabella() const override { return 4; }

  // Widgets are placed in two columns, label and control. Group boxes and check boxes span both
  // columns of their row.
  void Crea(QWidget* contenitore, SpinEdit* selettore, FormProgrammazioneCentrali& editor) override {
    selettore_ = selettore;
    editor_ = &editor;
    auto* griglia = new QGridLayout(contenitore);
    int riga = 0;
    // With no layout given, the label and control go into the page grid at the shared counter
    // riga. With a group layout and its own counter, they fill that group instead. Each call
    // advances the chosen counter by one row.
    auto etichetta = [&](const char* testo, QWidget* w, QGridLayout* l = nullptr, int* r = nullptr) {
      QGridLayout* dove = l ? l : griglia;
      int& rr = r ? *r : riga;
      dove->addWidget(new QLabel(QString::fromUtf8(testo)), rr, 0);
      dove->addWidget(w, rr, 1);
      ++rr;
    };
    descrizione_ = new CampoTesto(QStringLiteral("E_area_descrizione"), 40, contenitore);
    etichetta("descrizione", descrizione_);
    // An edit with no area selected (Area() null) is dropped rather than stored.
    QObject::connect(descrizione_, &CampoTesto::Cambiato, [this](const std::string& t) {
      if (TArea* a = Area()) ImpostaTestoConfig(t, a->descrizione);
    });

    // Time program group.
    gbProgramma_ = new QGroupBox(QStringLiteral("programma orario"), contenitore);
    gbProgramma_->setObjectName(QStringLiteral("GB_ProgrammaArea"));
    auto* gp = new QGridLayout(gbProgramma_);
    int rp = 0;
    // The 0..16 range only applies until Inizializza, which sets the upper bound from the firmware
    // limits.
    programma_ = Spin("E_area_programma", 0, 16, gbProgramma_);
    etichetta("programma", programma_, gp, &rp);
    forza_ = Casella("CB_area_forza_ins_progr", "inserimento forzato", BitAreaForzaInsProgr, gbProgramma_);
    gp->addWidget(forza_, rp++, 0, 1, 2);
    griglia->addWidget(gbProgramma_, riga++, 0, 1, 2);
    // programma is a byte field, so it uses the Parola overload with a custom store, chosen by
    // passing nullptr, instead of the word store.
    Parola(programma_, nullptr, [](TArea& a, int64_t v) { ImpostaByteConfig(static_cast<int32_t>(v), a.programma); });

    tConf_ = Spin("E_area_t_conf_disins", 0, 480, contenitore);
    etichetta("t. conferma disinserimento (minuti)", tConf_);
    Parola(tConf_, &TArea::t_conf_disinserimento);

    // Index k of this table, of campiUscita and of listeUscite_ must name the same output. Mostra
    // reads listeUscite_[4..6] as disinserimento, ritardo ingresso and ritardo uscita.
    const std::pair<const char*, const char*> uscite[] = {
        {"E_area_uscita_allarme_1", "uscita allarme 1"}, {"E_area_uscita_allarme_2", "uscita allarme 2"},
        {"E_area_uscita_pronto", "uscita pronto inserimento"}, {"E_area_uscita_preavv", "uscita preavviso inserimento"},
        {"E_area_uscita_disins", "uscita segnal. disins."}, {"E_area_uscita_rit_ing", "uscita segnal. ingresso"},
        {"E_area_uscita_rit_usc", "uscita segnal. uscita"}};
    U16 TArea::*campiUscita[] = {&TArea::uscita_allarme_1,      &TArea::uscita_allarme_2,
                                 &TArea::uscita_pronto,         &TArea::uscita_preavviso,
                                 &TArea::uscita_disinserimento, &TArea::uscita_ritardo_ingresso,
                                 &TArea::uscita_ritardo_uscita};
    for (int k = 0; k < 7; ++k) {
      listeUscite_[k] = Lista(uscite[k].first, campiUscita[k], contenitore);
      etichetta(uscite[k].second, listeUscite_[k]);
    }

    tPreavviso_ = Spin("E_area_t_preavviso", 0, 15, contenitore);
    etichetta("t. preavviso (min.)", tPreavviso_);
    Parola(tPreavviso_, &TArea::t_preavviso);

    telecomando_ = Lista("E_area_telecomando", &TArea::telecomando, contenitore);
    etichetta("telecomando", telecomando_);
    tipoTelecomando_ = Lista("E_area_tipo_telecomando", &TArea::tipo_telecomando, contenitore);
    // The remote-type list is fixed and filled once here. The sensor-based lists are refilled in
    // PrimaDellaMostra.
    tipoTelecomando_->ImpostaVoci(Voci(TipiTelecomandoArea));
    etichetta("tipo", tipoTelecomando_);

    auto* gbDisins = new QGroupBox(QStringLiteral("disinseritore temporaneo"), contenitore);
    auto* gd = new QGridLayout(gbDisins);
    int rd = 0;
    disinseritore_ = Lista("E_area_disinseritore", &TArea::disinseritore, gbDisins);
    etichetta("telecomando", disinseritore_, gd, &rd);
    funzione_ = new ListaScelta(QStringLiteral("E_area_funz_disins"), gbDisins);
    funzione_->ImpostaVoci(Voci(FunzioniDisinseritore));
    etichetta("funzione", funzione_, gd, &rd);
    // After the function is stored, showing the area again re-evaluates PannelloTempoVisibile, so
    // the time panel appears or hides with the new function.
    QObject::connect(funzione_, &ListaScelta::Cambiato, [this](int i) {
      if (TArea* a = Area()) ImpostaFunzioneDisinseritore(*a, i);
      Mostra(Numero());
    });
    pTdisins_ = new QWidget(gbDisins);
    pTdisins_->setObjectName(QStringLiteral("P_tdisins"));
    auto* rt = new QHBoxLayout(pTdisins_);
    unitaTdisins_ = new QLabel(QStringLiteral("t. disins.\n(min.)"), pTdisins_);
    unitaTdisins_->setObjectName(QStringLiteral("L_unita_tdisins"));
    tDisins_ = Spin("E_area_t_disins", 0, 300, pTdisins_);
    lHms_ = new QLabel(pTdisins_);
    lHms_->setObjectName(QStringLiteral("L_tdis_hms"));
    ImpostaColoreTesto(lHms_, ColoreBlu);
    rt->addWidget(unitaTdisins_);
    rt->addWidget(tDisins_);
    rt->addWidget(lHms_);
    gd->addWidget(pTdisins_, rd++, 0, 1, 2);
    griglia->addWidget(gbDisins, riga++, 0, 1, 2);
    // The true flag makes each change re-show the area, which rewrites the lHms_ label from the
    // stored t_disinserimento.
    Parola(tDisins_, &TArea::t_disinserimento, true);

    ritIng_ = Spin("E_area_rit_ing", 0, 300, contenitore);
    etichetta("ritardo ingresso (secondi)", ritIng_);
    Parola(ritIng_, &TArea::ritardo_ingresso);
    // This slot is connected after Parola's store, and Qt runs slots in connection order, so the
    // value is written before the colour is chosen.
    QObject::connect(ritIng_, &SpinEdit::Cambiato,
                     [this](int64_t v) { ColoreTestoSpin(ritIng_, ColoreRitardoIngresso(v)); });
    ritUsc_ = Spin("E_area_rit_usc", 0, 300, contenitore);
    etichetta("ritardo uscita (secondi)", ritUsc_);
    Parola(ritUsc_, &TArea::ritardo_uscita);
    QObject::connect(ritUsc_, &SpinEdit::Cambiato,
                     [this](int64_t v) { ColoreTestoSpin(ritUsc_, ColoreRitardoUscita(v)); });

    nonSegnalare_ = Casella("CB_area_non_segnalare", "Non segnalare", BitAreaNonSegnalare, contenitore);
    h24_ = Casella("CB_area_H24", "H24", BitAreaH24, contenitore);
    abilTlx_ = Casella("CB_area_abil_tlx", "Non gestibile da TLK", BitAreaAbilTlx, contenitore);
    cicalPre_ = Casella("CB_area_cical_pre", "avviso su terminale", BitAreaCicalPre, contenitore);
    // Unlike the other boxes, this one is not built through Casella. Its flag is written by
    // ImpostaInserimentoConAllarmi instead of a plain bit set.
    insAll_ = new CasellaBit(QStringLiteral("CB_area_insall"), QStringLiteral("inserimento con allarmi"), BitAreaInsAll,
                             contenitore);
    QObject::connect(insAll_, &CasellaBit::Cambiato, [this](bool s) {
      if (TArea* a = Area()) ImpostaInserimentoConAllarmi(*a, s);
      GuardiaAggiornamento g;
      // Arming with alarms clears forced arming and hides it. Turning it off shows forced arming
      // again only where the firmware limits allow it.
      if (s) forza_->setChecked(false);
      forza_->setVisible(!s && LimitiAreePer(G().VersioneFirmware, G()).forzaVisibile);
    });
    // H24 areas have no time program, so the whole group is disabled and hidden while the box is
    // checked.
    QObject::connect(h24_, &CasellaBit::Cambiato, [this](bool s) {
      gbProgramma_->setEnabled(!s);
      gbProgramma_->setVisible(!s);
    });
    // Casella connected the flag store first, so by the time Mostra runs the cicalino bit is
    // already stored and decides whether the terminal boxes are shown.
    QObject::connect(cicalPre_, &CasellaBit::Cambiato, [this](bool) { Mostra(Numero()); });
    for (QWidget* w : {static_cast<QWidget*>(nonSegnalare_), static_cast<QWidget*>(h24_),
                       static_cast<QWidget*>(abilTlx_), static_cast<QWidget*>(cicalPre_),
                       static_cast<QWidget*>(insAll_)})
      griglia->addWidget(w, riga++, 0, 1, 2);

    gbTerminali_ = new QGroupBox(QStringLiteral("terminali associati"), contenitore);
    gbTerminali_->setObjectName(QStringLiteral("GB_term_associati"));
    auto* rtm = new QHBoxLayout(gbTerminali_);
    for (int k = 0; k < 8; ++k) {
      // Box k maps to bit k of a->terminali. Terminal 3 is box index 2, bit 2, value 4. The object
      // names and captions count from 1.
      terminali_[k] = new CasellaBit(QStringLiteral("CB_area_term%1").arg(k + 1), QString::number(k + 1), k,
                                     gbTerminali_);
      terminali_[k]->setProperty("Tag", 1 << k);
      rtm->addWidget(terminali_[k]);
      QObject::connect(terminali_[k], &CasellaBit::Cambiato, [this, k](bool s) {
        // The box's tag is the bit 1 << k of the terminals byte.
        if (TArea* a = Area()) ImpostaBitConfig(a->terminali, k, s);
      });
    }
    griglia->addWidget(gbTerminali_, riga++, 0, 1, 2);

    auto* utilizzo = new QPushButton(QStringLiteral("utilizzo"), contenitore);
    utilizzo->setObjectName(QStringLiteral("B_utilizzo_aree"));
    griglia->addWidget(utilizzo, riga++, 0);
    // The stretch row below the last widget keeps the controls packed at the top of the page.
    griglia->setRowStretch(riga, 1);
    QObject::connect(utilizzo, &QPushButton::clicked, [this] {
      // Without a selector n is 0, and nothing runs. The hook is optional and is checked before it
      // is called.
      const int n = selettore_ ? static_cast<int>(selettore_->Valore()) : 0;
      if (n >= 1 && GanciEditor().utilizzoArea) GanciEditor().utilizzoArea(n);
    });
  }

  // The limits come from LimitiAreePer for the record's firmware version. The area selector gets
  // 1..l.aree and the time units label shows l.unitaTDisins.
  void Inizializza() override {
    GuardiaAggiornamento g;
    const LimitiAree l = LimitiAreePer(G().VersioneFirmware, G());
    if (selettore_) selettore_->ImpostaLimiti(1, l.aree);
    programma_->ImpostaLimiti(0, l.programmi);
    tPreavviso_->ImpostaLimiti(0, 15);
    ritIng_->ImpostaLimiti(0, 300);
    ritUsc_->ImpostaLimiti(0, 300);
    tConf_->ImpostaLimiti(0, l.tConfDisins);
    tDisins_->ImpostaLimiti(0, l.tDisins);
    unitaTdisins_->setText(QStringLiteral("t. disins.\n") + Q(l.unitaTDisins));
    insAll_->setVisible(l.insAllVisibile);
    forza_->setVisible(l.forzaVisibile);
  }

  // The output and sensor choices depend on the record, so they are rebuilt before each display
  // rather than once in Crea.
  void PrimaDellaMostra() override {
    // RiempiListeArea.
    const auto uscite = VociUsciteArea(G());
    for (ListaScelta* l : listeUscite_) l->ImpostaVoci(uscite);
    const auto sensori = VociSensoriArea(G());
    telecomando_->ImpostaVoci(sensori);
    disinseritore_->ImpostaVoci(sensori);
  }

  void Mostra(int n) override {
    // Mostra returns without touching any widget when AreaN has no area n.
    TArea* a = AreaN(G(), n);
    if (!a) return;
    GuardiaAggiornamento g;
    // If the lists were never filled, they are filled now, so MostraIndice never runs on an empty
    // list.
    if (listeUscite_[0]->count() == 0) PrimaDellaMostra();
    descrizione_->ImpostaTesto(a->descrizione.str());
    programma_->ImpostaValore(a->programma);
    tConf_->ImpostaValore(a->t_conf_disinserimento);
    listeUscite_[0]->MostraIndice(a->uscita_allarme_1);
    listeUscite_[1]->MostraIndice(a->uscita_allarme_2);
    listeUscite_[2]->MostraIndice(a->uscita_pronto);
    listeUscite_[3]->MostraIndice(a->uscita_preavviso);
    telecomando_->MostraIndice(a->telecomando);
    tipoTelecomando_->MostraIndice(a->tipo_telecomando);
    tPreavviso_->ImpostaValore(a->t_preavviso);
    disinseritore_->MostraIndice(a->disinseritore);
    funzione_->MostraIndice(a->funzione_disinseritore);
    tDisins_->ImpostaValore(a->t_disinserimento);
    listeUscite_[4]->MostraIndice(a->uscita_disinserimento);
    ritIng_->ImpostaValore(a->ritardo_ingresso);
    listeUscite_[5]->MostraIndice(a->uscita_ritardo_ingresso);
    ritUsc_->ImpostaValore(a->ritardo_uscita);
    listeUscite_[6]->MostraIndice(a->uscita_ritardo_uscita);
    lHms_->setText(Q(EtichettaTempoDisinserimento(a->t_disinserimento, G().VersioneFirmware)));
    pTdisins_->setVisible(PannelloTempoVisibile(a->funzione_disinseritore));
    const uint32_t f = a->flags;
    // Each box picks its own bit out of the flags word. forza_ and insAll_ are included even
    // though their visibility is set separately.
    for (CasellaBit* c : {nonSegnalare_, h24_, abilTlx_, cicalPre_, forza_, insAll_}) c->MostraDa(f);
    const bool h24 = (f >> BitAreaH24) & 1;
    gbProgramma_->setEnabled(!h24);
    gbProgramma_->setVisible(!h24);
    // Forced arming does not exist below version 200: it stays hidden there.
    forza_->setVisible(!((f >> BitAreaInsAll) & 1) && LimitiAreePer(G().VersioneFirmware, G()).forzaVisibile);
    // The terminal boxes are refreshed only while the group is visible. A hidden group keeps
    // whatever it last showed.
    const bool term = (f >> BitAreaCicalPre) & 1;
    gbTerminali_->setVisible(term);
    if (term)
      for (CasellaBit* c : terminali_) c->MostraDa(a->terminali);
  }

  std::map<std::string, std::string> RigaReport(int n) const override { return RigaReportAree(n); }

 private:
  // Falls back to element 1 when no selector was given, while the utilizzo button treats the same
  // case as 0.
  int Numero() const { return selettore_ ? static_cast<int>(selettore_->Valore()) : 1; }
  TArea* Area() const {
    return AreaN(G(), Numero());
  }
  // Name and bounds go straight to SpinEdit. The bounds set here are those in force until
  // Inizializza.
  SpinEdit* Spin(const char* nome, int64_t minimo, int64_t massimo, QWidget* genitore) {
    return new SpinEdit(QString::fromLatin1(nome), minimo, massimo, genitore);
  }
  // Builds a flag box whose change sets or clears bit `bit` of the current area's flags word.
  CasellaBit* Casella(const char* nome, const char* testo, int bit, QWidget* genitore) {
    auto* c = new CasellaBit(QString::fromLatin1(nome), QString::fromUtf8(testo), bit, genitore);
    QObject::connect(c, &CasellaBit::Cambiato, [this, bit](bool s) {
      if (TArea* a = Area()) ImpostaBitConfig(a->flags, bit, s);
    });
    return c;
  }
  // A word field: stores the clamped value; `rimostra` shows the area again (time label).
  void Parola(SpinEdit* s, U16 TArea::*campo, bool rimostra = false) {
    QObject::connect(s, &SpinEdit::Cambiato, [this, campo, rimostra](int64_t v) {
      if (TArea* a = Area()) ImpostaWordConfig(static_cast<int32_t>(v), a->*campo);
      if (rimostra) Mostra(Numero());
    });
  }
  // Store overload for non-word fields: the callable receives the area and the raw 64-bit spin
  // value and does its own narrowing.
  template <typename F>
  void Parola(SpinEdit* s, std::nullptr_t, F memorizza) {
    QObject::connect(s, &SpinEdit::Cambiato, [this, memorizza](int64_t v) {
      if (TArea* a = Area()) memorizza(*a, v);
    });
  }
  // The selected index is stored as the field value, so list position i means value i in the
  // record.
  ListaScelta* Lista(const char* nome, U16 TArea::*campo, QWidget* genitore) {
    auto* l = new ListaScelta(QString::fromLatin1(nome), genitore);
    QObject::connect(l, &ListaScelta::Cambiato, [this, campo](int i) {
      if (TArea* a = Area()) ImpostaWordConfig(i, a->*campo);
    });
    return l;
  }

  SpinEdit* selettore_ = nullptr;
  FormProgrammazioneCentrali* editor_ = nullptr;
  CampoTesto* descrizione_ = nullptr;
  QGroupBox* gbProgramma_ = nullptr;
  SpinEdit* programma_ = nullptr;
  CasellaBit* forza_ = nullptr;
  SpinEdit* tConf_ = nullptr;
  ListaScelta* listeUscite_[7] = {};
  SpinEdit* tPreavviso_ = nullptr;
  ListaScelta* telecomando_ = nullptr;
  ListaScelta* tipoTelecomando_ = nullptr;
  ListaScelta* disinseritore_ = nullptr;
  ListaScelta* funzione_ = nullptr;
  QWidget* pTdisins_ = nullptr;
  QLabel* unitaTdisins_ = nullptr;
  SpinEdit* tDisins_ = nullptr;
  QLabel* lHms_ = nullptr;
  SpinEdit* ritIng_ = nullptr;
  SpinEdit* ritUsc_ = nullptr;
  CasellaBit* nonSegnalare_ = nullptr;
  CasellaBit* h24_ = nullptr;
  CasellaBit* abilTlx_ = nullptr;
  CasellaBit* cicalPre_ = nullptr;
  CasellaBit* insAll_ = nullptr;
  QGroupBox* gbTerminali_ = nullptr;
  CasellaBit* terminali_[8] = {};
};

}  // namespace

// The page type has no other name outside this file, so this factory is the only way to create it.
std::unique_ptr<PaginaEditor> CreaPaginaAree() { return std::make_unique<PaginaAree>(); }
