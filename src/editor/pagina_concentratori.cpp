/*
 * Builds and runs the concentrators page. The page has a clickable map of board occupation and the
 * selected board's description, type, address, first sensor, flags, gates, balancing thresholds
 * and antimalore timings. Crea lays out the widgets once and connects each control to a store that
 * finds the selected record through Conc() and writes one TConcentratore field. Mostra(k) fills
 * every control from record k inside the fill guard and shows or hides groups from
 * CalcolaVistaConcentratore. Stores that change what is visible (type, standard balancing) call
 * Rimostra, and ModelloMappa reads G().Configurazione on every paint, so DisegnaMatrice only
 * chooses which board it highlights.
 */
#include "editor/pagina_concentratori.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QAbstractTableModel>
#include <QApplication>
#include <QTableView>

#include "editor/controlli_editor.h"
#include "editor/core/ganci_pagine.h"
#include "editor/core/pagina_concentratori.h"
#include "editor/core/regole_editor.h"
#include "editor/form_programmazione_centrali.h"
#include "main/accessibilita.h"
#include "main/viste_tastiera.h"
#include "model/campi.h"
#include "model/cp1252.h"

namespace {

// One numeric control described by a table row: its object name, its label, its upper bound and,
// through a pointer to member, the TConcentratore word it edits.
struct Parola {
  const char* nome;
  const char* testo;
  int massimo;  // -1: NumAree
  U16 TConcentratore::*campo;
};
// The eight balancing thresholds, each 0..4095. Crea lays them out two per row and connects each
// through Word(), so a change writes straight to its member.
const Parola Soglie[] = {
    {"E_remoto_soglia_corto", "soglia corto", 4095, &TConcentratore::soglia_corto},
    {"E_remoto_soglia_taglio", "soglia taglio", 4095, &TConcentratore::soglia_taglio},
    {"E_remoto_soglia_rip_inf", "soglia riposo inf", 4095, &TConcentratore::soglia_riposo_inf},
    {"E_remoto_soglia_rip_sup", "soglia riposo sup", 4095, &TConcentratore::soglia_riposo_sup},
    {"E_remoto_soglia_all_inf", "soglia allarme inf", 4095, &TConcentratore::soglia_allarme_inf},
    {"E_remoto_soglia_all_sup", "soglia allarme sup", 4095, &TConcentratore::soglia_allarme_sup},
    {"E_remoto_soglia_gua_inf", "soglia guasto inf", 4095, &TConcentratore::soglia_guasto_inf},
    {"E_remoto_soglia_gua_sup", "soglia guasto sup", 4095, &TConcentratore::soglia_guasto_sup},
};
// The antimalore values reuse TConcentratore's threshold words: the area goes into soglia_corto
// and the SOS confirmation into soglia_guasto_inf. The two wear timers land in soglia_riposo_inf
// and soglia_riposo_sup, which MostraMinuti also reads, so their connection in Crea refreshes the
// minutes labels as well.
const Parola Malore[] = {
    {"E_rem_area_malore", "area abilitazione controllo", -1, &TConcentratore::soglia_corto},
    {"E_rem_t_malore", "tempo controllo malore (sec.)", 240, &TConcentratore::soglia_taglio},
    {"E_rem_t_indossato", "tempo attesa rilevatore indossato (sec.)", 6000, &TConcentratore::soglia_riposo_inf},
    {"E_rem_t_nonindossato", "tempo controllo rilevatore non indossato (sec.)", 6000,
     &TConcentratore::soglia_riposo_sup},
    {"E_rem_t_conf_SOS", "tempo conferma SOS (sec.)", 240, &TConcentratore::soglia_guasto_inf},
};

// The boards' map: line 1 and 2 against the 32 addresses, each cell the
// board there ("I", "E" or nothing), the one shown highlighted; its hint
// says which board it is.
class ModelloMappa : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  // Three rows and 33 columns for the root index; a valid parent gets no rows, as a flat table
  // model must.
  int rowCount(const QModelIndex& genitore = {}) const override { return genitore.isValid() ? 0 : 3; }
  int columnCount(const QModelIndex& genitore = {}) const override { return genitore.isValid() ? 0 : 33; }
  // Every role is computed on demand from G().Configurazione, so the model keeps no copy of the
  // data; only the highlight choice lives in mostrato_.
  QVariant data(const QModelIndex& i, int ruolo) const override {
    if (!i.isValid()) return {};
    const auto& c = G().Configurazione;
    switch (ruolo) {
      case Qt::DisplayRole: return QString::fromStdString(CellaOccupazione(c, i.column(), i.row()));
      case Qt::ToolTipRole: {
        const std::string h = HintCellaOccupazione(c, i.column(), i.row());
        // Hints are CP1252 text converted to UTF-8. An empty hint gives no tooltip at all rather
        // than an empty one.
        return h.empty() ? QVariant() : QVariant(QString::fromStdString(Cp1252ToUtf8(h)));
      }
      case Qt::BackgroundRole: {
        // The first test means a cell for which ConcentratoreDiCella gives 0 is never highlighted,
        // even when nothing is shown.
        const bool evidenziata = mostrato_ != 0 && ConcentratoreDiCella(i.column(), i.row()) == mostrato_;
        return QApplication::palette().color(evidenziata ? QPalette::Highlight : QPalette::Button);
      }
      default: return {};
    }
  }
  // Every cell again, with board k (0: none) highlighted.
  void Ridisegna(int k) {
    mostrato_ = k;
    // The range (0,0)..(2,32) covers every cell, since occupation as well as the highlight may
    // have changed.
    emit dataChanged(index(0, 0), index(2, 32));
  }

 private:
  // Board number currently highlighted; 0 means none.
  int mostrato_ = 0;
};

// Texts "0" to quanti-1 in order, so a list's index equals the number it shows: Numeri(4) gives
// 0..3 for the RF address, Numeri(33) gives 0..32 for the gates.
std::vector<std::string> Numeri(int quanti) {
  std::vector<std::string> v;
  for (int i = 0; i < quanti; ++i) v.push_back(std::to_string(i));
  return v;
}

class PaginaConcentratori : public PaginaEditor {
 public:
  int Tabella() const override { return 3; }

  // Rows are counted in riga as widgets are added, so a row inserted in the middle needs only its
  // own riga++ to push the rest down.
  void Crea(QWidget* c, SpinEdit* selettore, FormProgrammazioneCentrali& editor) override {
    editor_ = &editor;
    selettore_ = selettore;
    auto* griglia = new QGridLayout(c);
    int riga = 0;
    auto testo = [&](const char* t, QWidget* p) { return new QLabel(QString::fromUtf8(t), p); };

    matrice_ = new VistaTabella(c);
    matrice_->setObjectName(QStringLiteral("G_remoti"));
    matrice_->setAccessibleName(QStringLiteral("mappa dei concentratori"));
    mappa_ = new ModelloMappa(matrice_);
    matrice_->setModel(mappa_);
    // A cell is heard with the board it stands for.
    AnnunciaCelle(matrice_);
    // With both headers hidden and edits off, the model's cells are all the view draws.
    matrice_->horizontalHeader()->hide();
    matrice_->verticalHeader()->hide();
    matrice_->horizontalHeader()->setDefaultSectionSize(26);
    matrice_->setFixedHeight(80);
    matrice_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The map never edits: Tab and Shift+Tab leave it for the next control,
    // the arrows move within it.
    matrice_->setTabKeyNavigation(false);
    griglia->addWidget(matrice_, riga++, 0, 1, 4);
    lLinea_ = new QLabel(c);
    lLinea_->setObjectName(QStringLiteral("L_remoto_linea"));
    griglia->addWidget(lLinea_, riga++, 0, 1, 2);

    descrizione_ = new CampoTesto(QStringLiteral("E_remoto_descrizione"), 40, c);
    griglia->addWidget(testo("descrizione", c), riga, 0);
    griglia->addWidget(descrizione_, riga++, 1, 1, 3);
    tipo_ = new ListaScelta(QStringLiteral("E_remoto_tipo"), c);
    griglia->addWidget(testo("tipo scheda", c), riga, 0);
    griglia->addWidget(tipo_, riga, 1);
    lIndRF_ = testo("indirizzo", c);
    lIndRF_->setObjectName(QStringLiteral("L_remoto_ind_RF"));
    indRF_ = new ListaScelta(QStringLiteral("E_remoto_ind_RF"), c);
    indRF_->ImpostaVoci(Numeri(4));
    griglia->addWidget(lIndRF_, riga, 2);
    griglia->addWidget(indRF_, riga++, 3);
    primo_ = new ListaScelta(QStringLiteral("E_remoto_primosensore"), c);
    griglia->addWidget(testo("primo sensore", c), riga, 0);
    griglia->addWidget(primo_, riga, 1);
    auto* allocazione = new QPushButton(QStringLiteral("Verifica allocazione sensori"), c);
    allocazione->setObjectName(QStringLiteral("B_allocazione"));
    griglia->addWidget(allocazione, riga, 2);
    impostaDescr_ = new QPushButton(QStringLiteral("Imposta descrizioni"), c);
    impostaDescr_->setObjectName(QStringLiteral("B_imposta_descr"));
    griglia->addWidget(impostaDescr_, riga++, 3);
    lTipo_ = new QLabel(c);
    lTipo_->setObjectName(QStringLiteral("L_remoto_tipo"));
    lTipo_->setStyleSheet(QStringLiteral("color: blue"));
    griglia->addWidget(lTipo_, riga++, 0, 1, 4);
    // The number argument is the bit of r->flags each box shows and stores: 0 for escluso, 2 for
    // fault forwarding, and 1 for standard balancing further down.
    escluso_ = new CasellaBit(QStringLiteral("CB_remoto_escluso"), QStringLiteral("escluso"), 0, c);
    invGuasti_ = new CasellaBit(QStringLiteral("CB_remoto_inv_guasti"),
                                QStringLiteral("invio guasto sens\nsu guasto conc"), 2, c);
    griglia->addWidget(escluso_, riga, 0);
    griglia->addWidget(invGuasti_, riga++, 1);

    varchi_ = new QWidget(c);
    varchi_->setObjectName(QStringLiteral("Panel_varchi"));
    auto* gv = new QGridLayout(varchi_);
    varco1_ = new ListaScelta(QStringLiteral("E_remoto_varco_1"), varchi_);
    varco2_ = new ListaScelta(QStringLiteral("E_remoto_varco_2"), varchi_);
    varco1_->ImpostaVoci(Numeri(33));
    varco2_->ImpostaVoci(Numeri(33));
    lVarco2_ = testo("varco 2", varchi_);
    lVarco2_->setObjectName(QStringLiteral("L_remoto_varco_2"));
    gv->addWidget(testo("varco 1", varchi_), 0, 0);
    gv->addWidget(varco1_, 0, 1);
    gv->addWidget(lVarco2_, 0, 2);
    gv->addWidget(varco2_, 0, 3);
    griglia->addWidget(varchi_, riga++, 0, 1, 4);

    bilanciamento_ = new QGroupBox(QStringLiteral("Bilanciamento VADEDUD"), c);
    bilanciamento_->setObjectName(QStringLiteral("GB_bil_conc"));
    auto* gb = new QGridLayout(bilanciamento_);
    bilBase_ = new CasellaBit(QStringLiteral("CB_remoto_bil_base"), QStringLiteral("bilanciamento standard KADO"), 1,
                              bilanciamento_);
    gb->addWidget(bilBase_, 0, 0, 1, 4);
    soglie_ = new QWidget(bilanciamento_);
    soglie_->setObjectName(QStringLiteral("Panel_bilanciamenti_conc"));
    auto* gs = new QGridLayout(soglie_);
    int i = 0;
    // Threshold i goes to row i/2, label column (i%2)*2, spin one column further. For example, i =
    // 3 lands in row 1 with its label at column 2 and its spin at column 3.
    for (const Parola& p : Soglie) {
      auto* e = new SpinEdit(QString::fromLatin1(p.nome), 0, p.massimo, soglie_);
      gs->addWidget(testo(p.testo, soglie_), i / 2, (i % 2) * 2);
      gs->addWidget(e, i / 2, (i % 2) * 2 + 1);
      Word(e, p.campo);
      soglieCampi_.push_back({e, p.campo});
      ++i;
    }
    gb->addWidget(soglie_, 1, 0, 1, 4);
    griglia->addWidget(bilanciamento_, riga++, 0, 1, 4);

    antimalore_ = new QGroupBox(c);
    antimalore_->setObjectName(QStringLiteral("GB_antimalore"));
    auto* ga = new QGridLayout(antimalore_);
    i = 0;
    for (const Parola& p : Malore) {
      // A negative maximum stands for the area count. It is read here and again in Inizializza and
      // AdattaVersione, because it follows the open configuration.
      auto* e = new SpinEdit(QString::fromLatin1(p.nome), 0, p.massimo < 0 ? G().NumAree : p.massimo, antimalore_);
      ga->addWidget(testo(p.testo, antimalore_), i, 0);
      ga->addWidget(e, i, 1);
      maloreCampi_.push_back({e, p.campo});
      // Remembered so that its maximum can be reset to NumAree later.
      if (p.massimo < 0) areaMalore_ = e;
      ++i;
    }
    lTali_ = new QLabel(antimalore_);
    lTali_->setObjectName(QStringLiteral("L_tali_ms"));
    lTcrni_ = new QLabel(antimalore_);
    lTcrni_->setObjectName(QStringLiteral("L_tcrni_ms"));
    for (QLabel* l : {lTali_, lTcrni_}) l->setStyleSheet(QStringLiteral("color: blue"));
    // Rows 2 and 3 hold the two wear timers of Malore, so each minutes label sits beside its
    // seconds value.
    ga->addWidget(lTali_, 2, 2);
    ga->addWidget(lTcrni_, 3, 2);
    // Not Word(): after storing, each antimalore value also repaints the minutes labels from the
    // stored record.
    for (const auto& [e, campo] : maloreCampi_) {
      // The init-capture copies the member pointer into the lambda instead of referring to the
      // loop's binding.
      QObject::connect(e, &SpinEdit::Cambiato, [this, campo = campo](int64_t v) {
        if (TConcentratore* r = Conc()) {
          ImpostaWordConfig(static_cast<int32_t>(v), r->*campo);
          MostraMinuti(*r);
        }
      });
    }
    pallMalore_ = new ListaScelta(QStringLiteral("E_rem_u_pallmalore"), antimalore_);
    allMalore_ = new ListaScelta(QStringLiteral("E_rem_u_allmalore"), antimalore_);
    // i continues from 5, the count of Malore rows, so the two output lists take rows 5 and 6.
    ga->addWidget(testo("uscita preall.\nmalore", antimalore_), i, 0);
    ga->addWidget(pallMalore_, i++, 1);
    ga->addWidget(testo("uscita allarme\nmalore", antimalore_), i, 0);
    ga->addWidget(allMalore_, i++, 1);
    griglia->addWidget(antimalore_, riga++, 0, 1, 4);
    // The empty row after the last group takes the spare height, keeping the controls packed at
    // the top.
    griglia->setRowStretch(riga, 1);

    // Stores.
    QObject::connect(descrizione_, &CampoTesto::Cambiato, [this](const std::string& t) {
      if (TConcentratore* r = Conc()) ImpostaTestoConfig(t, r->descrizione);
    });
    QObject::connect(tipo_, &ListaScelta::Cambiato, [this](int i) {
      TConcentratore* r = Conc();
      // Choosing the type already stored writes nothing. A new type resets the first sensor to 0
      // and reruns Mostra, which recomputes which groups show from the changed record.
      if (!r || r->tipo == i) return;
      ImpostaByteConfig(i, r->tipo);
      ImpostaWordConfig(0, r->primosensore);
      Rimostra();
    });
    QObject::connect(primo_, &ListaScelta::Cambiato, [this](int i) {
      if (TConcentratore* r = Conc()) ImpostaWordConfig(i, r->primosensore);
    });
    QObject::connect(indRF_, &ListaScelta::Cambiato, [this](int i) {
      if (TConcentratore* r = Conc()) ImpostaByteConfig(i, r->ind_RF);
    });
    // Both gate lists share the checked store in Varco.
    Varco(varco1_, &TConcentratore::varco_1);
    Varco(varco2_, &TConcentratore::varco_2);
    for (CasellaBit* cb : {escluso_, invGuasti_, bilBase_}) {
      QObject::connect(cb, &CasellaBit::Cambiato, [this, cb](bool stato) {
        TConcentratore* r = Conc();
        if (!r) return;
        // Only standard balancing changes what is shown, so only that box reruns Mostra. Every box
        // repaints the map, whose cells are computed from the configuration the flag just changed.
        ImpostaBitConfig(r->flags, cb->Bit(), stato);
        if (cb == bilBase_) Rimostra();
        DisegnaMatrice();
      });
    }
    QObject::connect(pallMalore_, &ListaScelta::Cambiato, [this](int i) {
      // The two malore output lists store into the alarm threshold words, the same ones Mostra
      // reads back into them.
      if (TConcentratore* r = Conc()) ImpostaWordConfig(i, r->soglia_allarme_inf);
    });
    QObject::connect(allMalore_, &ListaScelta::Cambiato, [this](int i) {
      if (TConcentratore* r = Conc()) ImpostaWordConfig(i, r->soglia_allarme_sup);
    });
    QObject::connect(allocazione, &QPushButton::clicked, [this] {
      TConcentratore* r = Conc();
      if (!r) return;
      // Only a result in 1..512 is taken; any other value leaves the first sensor as it was. The
      // description button's visibility is recomputed either way.
      const int32_t s = SceltaAllocazione();
      if (s > 0 && s <= 512) {
        {
          // The list is set inside the fill guard, as in Mostra, and the value is then stored by
          // an explicit call.
          GuardiaAggiornamento guardia;
          primo_->MostraIndice(s);
        }
        ImpostaWordConfig(s, r->primosensore);
      }
      impostaDescr_->setVisible(CalcolaVistaConcentratore(*r, G().VersioneFirmware).impostaDescrizioni);
    });
    QObject::connect(impostaDescr_, &QPushButton::clicked, [this] {
      const int k = editor_->ElementoSelezionato();
      // When the descriptions are not set nothing changes. Otherwise the first-sensor list is
      // rebuilt from the new descriptions and its selection restored from the record.
      if (!ImpostaDescrizioniVarco(k)) return;
      GuardiaAggiornamento guardia;
      primo_->ImpostaVoci(VociPrimoSensore(G().Configurazione));
      primo_->MostraIndice(G().Configurazione.Concentratori[static_cast<std::size_t>(k)].primosensore);
    });
    // Wired to both clicked and pressed. A cell without a board gives 0 and is ignored; otherwise
    // the board number is typed into the selector, whose change shows that element, and focus
    // moves to the grid.
    auto scegli = [this](const QModelIndex& i) {
      const int k = ConcentratoreDiCella(i.column(), i.row());
      if (k == 0 || !selettore_) return;
      selettore_->Digita(QString::number(k));
      editor_->Grid_dati()->setFocus();
    };
    QObject::connect(matrice_, &QTableView::clicked, scegli);
    QObject::connect(matrice_, &QTableView::pressed, scegli);
  }

  // Called after a configuration is opened. The area limit follows the configuration, the type
  // list follows the firmware, and the first-sensor list is built from the configuration.
  void Inizializza() override {
    GuardiaAggiornamento guardia;
    areaMalore_->ImpostaMassimo(G().NumAree);
    tipo_->ImpostaVoci(VociTipoConcentratore(G().VersioneFirmware));
    primo_->ImpostaVoci(VociPrimoSensore(G().Configurazione));
  }

  // The output and first-sensor lists are rebuilt on every page show because their items come from
  // the configuration, which other pages may have changed.
  void PrimaDellaMostra() override {
    const auto uscite = VociUsciteMalore(G().Configurazione);
    pallMalore_->ImpostaVoci(uscite);
    allMalore_->ImpostaVoci(uscite);
    primo_->ImpostaVoci(VociPrimoSensore(G().Configurazione));
  }

  void Mostra(int k) override {
    if (k < 1 || k > 64) return;
    GuardiaAggiornamento guardia;
    const TConcentratore& r = G().Configurazione.Concentratori[static_cast<std::size_t>(k)];
    // Visibility of every group is computed once from the record and the firmware, then applied
    // below.
    const VistaConcentratore v = CalcolaVistaConcentratore(r, G().VersioneFirmware);
    descrizione_->ImpostaTesto(r.descrizione.str());
    tipo_->MostraIndice(r.tipo);
    indRF_->MostraIndice(r.ind_RF);
    varco1_->MostraIndice(r.varco_1);
    varco2_->MostraIndice(r.varco_2);
    primo_->MostraIndice(r.primosensore);
    lLinea_->setText(QString::fromStdString(TestoLineaConcentratore(k)));
    lTipo_->setVisible(v.datiDispositivo);
    // The device text is only computed when its label is shown.
    if (v.datiDispositivo) lTipo_->setText(QString::fromStdString(TestoDatiDispositivo(r)));
    antimalore_->setVisible(v.antimalore);
    bilanciamento_->setVisible(v.bilanciamento);
    soglie_->setVisible(v.soglie);
    bilBase_->MostraDa(r.flags);
    escluso_->MostraDa(r.flags);
    invGuasti_->MostraDa(r.flags);
    varchi_->setVisible(v.varchi);
    lVarco2_->setVisible(v.varco2);
    varco2_->setVisible(v.varco2);
    lIndRF_->setVisible(v.indirizzoRF);
    indRF_->setVisible(v.indirizzoRF);
    for (const auto& [e, campo] : maloreCampi_) e->ImpostaValore(r.*campo);
    MostraMinuti(r);
    pallMalore_->MostraIndice(r.soglia_allarme_inf);
    allMalore_->MostraIndice(r.soglia_allarme_sup);
    for (const auto& [e, campo] : soglieCampi_) e->ImpostaValore(r.*campo);
    impostaDescr_->setVisible(v.impostaDescrizioni);
    // Repainted last, so the newly shown element is highlighted.
    DisegnaMatrice();
  }

  void PrimaDellaRigaGriglia(int) override { DisegnaMatrice(); }

  std::map<std::string, std::string> RigaReport(int k) const override {
    return RigaReportConcentratori(G().Configurazione, k);
  }

  // Limits and type list follow the new firmware. The selected element is then shown again so
  // visibility follows too; Mostra ignores a value outside 1..64.
  void AdattaVersione(const AdattamentoVersione&) override {
    GuardiaAggiornamento guardia;
    areaMalore_->ImpostaMassimo(G().NumAree);
    tipo_->ImpostaVoci(VociTipoConcentratore(G().VersioneFirmware));
    if (selettore_) Mostra(static_cast<int>(selettore_->Valore()));
  }

 private:
  // The selected record, or nullptr when the selection lies outside 1..64. Every store tests for
  // null before writing.
  TConcentratore* Conc() const {
    const int k = editor_->ElementoSelezionato();
    if (k < 1 || k > 64) return nullptr;
    return &G().Configurazione.Concentratori[static_cast<std::size_t>(k)];
  }
  // Used after stores that change visibility: it repaints the page and refreshes the selected
  // element's grid row.
  void Rimostra() {
    Mostra(editor_->ElementoSelezionato());
    editor_->AggiornaRigaGriglia();
  }
  // Plain store: the spin value is narrowed to int32 and written to the given word.
  void Word(SpinEdit* e, U16 TConcentratore::*campo) {
    QObject::connect(e, &SpinEdit::Cambiato, [this, campo](int64_t v) {
      if (TConcentratore* r = Conc()) ImpostaWordConfig(static_cast<int32_t>(v), r->*campo);
    });
  }
  // A gate is stored only when it is above 0 and VarcoLibero reports it free. Otherwise, including
  // a choice of 0, the list is put back to the stored value under the fill guard, so the rejected
  // choice never reaches the record.
  void Varco(ListaScelta* lista, uint8_t TConcentratore::*campo) {
    QObject::connect(lista, &ListaScelta::Cambiato, [this, lista, campo](int g) {
      TConcentratore* r = Conc();
      if (!r) return;
      if (g > 0 && VarcoLibero(G().Configurazione, g)) {
        ImpostaByteConfig(g, r->*campo);
        return;
      }
      GuardiaAggiornamento guardia;
      lista->MostraIndice(r->*campo);
    });
  }
  // Shows the two wear timers as minutes and seconds through MinutiSecondi, beside their spin
  // edits.
  void MostraMinuti(const TConcentratore& r) {
    lTali_->setText(QString::fromStdString(MinutiSecondi(r.soglia_riposo_inf)));
    lTcrni_->setText(QString::fromStdString(MinutiSecondi(r.soglia_riposo_sup)));
  }
  // Highlights the selector's value, or nothing when the page has no selector.
  void DisegnaMatrice() { mappa_->Ridisegna(selettore_ ? static_cast<int>(selettore_->Valore()) : 0); }

  FormProgrammazioneCentrali* editor_ = nullptr;
  SpinEdit* selettore_ = nullptr;
  QTableView* matrice_ = nullptr;
  ModelloMappa* mappa_ = nullptr;
  QLabel* lLinea_ = nullptr;
  CampoTesto* descrizione_ = nullptr;
  ListaScelta* tipo_ = nullptr;
  QLabel* lIndRF_ = nullptr;
  ListaScelta* indRF_ = nullptr;
  ListaScelta* primo_ = nullptr;
  QPushButton* impostaDescr_ = nullptr;
  QLabel* lTipo_ = nullptr;
  CasellaBit* escluso_ = nullptr;
  CasellaBit* invGuasti_ = nullptr;
  QWidget* varchi_ = nullptr;
  ListaScelta* varco1_ = nullptr;
  ListaScelta* varco2_ = nullptr;
  QLabel* lVarco2_ = nullptr;
  QGroupBox* bilanciamento_ = nullptr;
  CasellaBit* bilBase_ = nullptr;
  QWidget* soglie_ = nullptr;
  // Each threshold spin paired with the word it edits. Filled in Crea and read back in Mostra.
  std::vector<std::pair<SpinEdit*, U16 TConcentratore::*>> soglieCampi_;
  QGroupBox* antimalore_ = nullptr;
  // The same pairing for the antimalore spins; their connections also refresh the minutes labels.
  std::vector<std::pair<SpinEdit*, U16 TConcentratore::*>> maloreCampi_;
  SpinEdit* areaMalore_ = nullptr;
  QLabel* lTali_ = nullptr;
  QLabel* lTcrni_ = nullptr;
  ListaScelta* pallMalore_ = nullptr;
  ListaScelta* allMalore_ = nullptr;
};

}  // namespace

// Factory declared in editor/pagina_editor.h. The page it returns has no widgets until the frame
// calls Crea.
std::unique_ptr<PaginaEditor> CreaPaginaConcentratori() { return std::make_unique<PaginaConcentratori>(); }
