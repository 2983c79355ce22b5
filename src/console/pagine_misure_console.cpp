/*
 * Builds the console's measurement pages (power supply, inputs, connections and event counters on
 * pages 1, 2, 4 and 7) and a modal calibration dialog. PagineMisureConsole registers itself with
 * the protocol as the decoder for reply letters S, T, L, C, c, n and B. Decodifica passes each
 * reply to the matching DecodificaX function and copies the resulting view into the page's labels
 * and model, returning whether the reply was good. Prepara runs on the console's Preparata signal
 * and sets captions and tooltips from the configured sensors. The dialog and the pages exchange
 * data through shared console fields: CalibrazioneVisibile decides whether 'n' replies are shown,
 * and ValoreCalibrazione carries the confirmed reference; hiding the dialog resets both.
 */
#include "console/pagine_misure_console.h"

#include <cstdio>

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "console/form_console.h"
#include "main/accessibilita.h"
#include "main/finestre.h"
#include "main/viste_tastiera.h"
#include "model/cp1252.h"
#include "model/globali.h"
#include "model/prompt.h"

namespace {

void Colori(QLabel* l, uint32_t sfondo, uint32_t testo) {
  QPalette p = l->palette();
  p.setColor(QPalette::Window, ColoreQt(sfondo));
  p.setColor(QPalette::WindowText, ColoreQt(testo));
  // A QLabel does not paint its Window colour unless autofill is on.
  l->setAutoFillBackground(true);
  l->setPalette(p);
}

// The label starts empty; its object name comes from the name tables below.
QLabel* Etichetta(const char* nome, QWidget* genitore) {
  auto* l = new QLabel(genitore);
  l->setObjectName(QString::fromLatin1(nome));
  return l;
}

// A value the board reports, made a stop of the Tab key so that the keyboard
// and a screen reader reach it (a page of values alone then gives its first
// focus to a value, never to a command); its frame shows the focus.
void ValoreRaggiungibile(QLabel* valore) {
  // With Qt::TabFocus the Tab key reaches the label but a mouse click does not focus it. The
  // property matches the selector in StileValoriRaggiungibili.
  valore->setFocusPolicy(Qt::TabFocus);
  valore->setProperty("valoreRaggiungibile", true);
}

// The frame of the focused value.
constexpr const char* StileValoriRaggiungibili =
    "QLabel[valoreRaggiungibile=\"true\"] { border: 2px solid transparent; }"
    "QLabel[valoreRaggiungibile=\"true\"]:focus { border: 2px solid palette(highlight); }";

// The text of a value on one line, for a screen reader.
QString SuUnaRiga(const QString& testo) {
  // For example, "Allarme\n  12.3 V\n" becomes "Allarme, 12.3 V": blank parts are dropped and each
  // part is trimmed.
  QStringList righe = testo.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (QString& r : righe) r = r.trimmed();
  return righe.join(QStringLiteral(", "));
}

std::string Rifila(std::string s) {
  // Trims spaces and tabs at both ends, so "  Porta\t" becomes "Porta" and a string of blanks
  // becomes empty.
  const auto a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

std::string DescrizioneSensore(int numero) {
  // numero must be a valid index into the configured sensors; the callers pass 1..16. The
  // description is converted from CP1252 to UTF-8 for display.
  return Cp1252ToUtf8(G().Configurazione.Sensori[static_cast<std::size_t>(numero)].descrizione.str());
}

// The three measure tables run in parallel: entry i gives the object name, caption and unit of row
// i, and row i shows v.misure[i] from an 'S' reply.
constexpr const char* NomiMisure[9] = {"L_cbat", "L_vfet", "L_vbat", "L_vout", "l_fuse1",
                                       "l_fuse2", "l_fuse3", "L_icbat", "L_dccbat"};
constexpr const char* DidascalieMisure[9] = {
    "tensione alimentazione primaria", "tensione su contatto relè", "tensione di batteria",
    "tensione di uscita",              "tensione su fusibile F1",   "tensione su fusibile F2",
    "tensione su fusibile F3",         "corrente di carica batteria", "duty cycle caricabatteria"};
constexpr const char* UnitaMisure[9] = {"V", "V", "V", "V", "V", "V", "V", "A", "%"};
// Object names and captions of the five timings, kept in the same order as v.tempi.
constexpr const char* NomiTempi[5] = {"L_ttestb", "L_inibtb", "L_fetoff", "L_inib_g", "L_inib_r"};
constexpr const char* DidascalieTempi[5] = {"tempo attesa test batteria", "tempo inibizione test batteria",
                                            "tempo arresto ricarica", "tempo filtro guasto alimentatore",
                                            "tempo filtro mancanza rete"};
// The eleven counters, in the same order as the fields of a 'C' reply.
constexpr const char* NomiContatori[11] = {"L_NMI", "L_FAULT", "L_IDH", "L_MOSC", "L_HSSR", "L_WDT1",
                                           "L_SW",  "L_WDT0",  "L_BOR", "L_POR",  "L_EXT"};
constexpr const char* DidascalieContatori[11] = {
    "Intervento interrupt di NMI", "Errore di FAULT", "Interrupt non riconosciuto", "Guasto oscillatore",
    "Intervento HSSR", "Intervento Watchdog 1", "Software reset", "Intervento Watcdog 0", "Brown Out",
    "Power ON", "Tasto di reset"};

}  // namespace

// ---------------------------------------------------------------------------
// Calibration dialog

FormCalibrazione::FormCalibrazione(QWidget* genitore) : QDialog(genitore) {
  setObjectName(QStringLiteral("G_FormCalibrazione"));
  setWindowTitle(QStringLiteral("Calibrazione"));
  // Only the title hint is requested on top of the customise hint, so the system buttons are not
  // requested and FINE is the way to close.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  auto* g = new QGridLayout(this);
  auto* titolo = new QLabel(QStringLiteral("LA BATTERIA DEVE ESSERE SCOLLEGATA\nL'INTERRUTTORE DI BATTERIA DEVE ESSERE ON"), this);
  titolo->setAlignment(Qt::AlignCenter);
  g->addWidget(titolo, 0, 0, 1, 3);
  // Rows as shown; the labels keep the order of the n reply (index into misure_).
  struct Riga {
    const char* didascalia;
    int misura;
  } righe[7] = {{"tensione alimentazione primaria", 0}, {"tensione di batteria", 2}, {"tensione su FET", 1},
                {"tensione di uscita", 3},              {"tensione su fusibile F1", 4},
                {"tensione su fusibile F2", 5},         {"tensione su fusibile F3", 6}};
  // Each row i shows the reply value righe[i].misura, so display order and reply order differ. For
  // example, i = 2 takes misure_[1], named L_vfet, on grid row 3.
  for (int i = 0; i < 7; ++i) {
    g->addWidget(new QLabel(QString::fromUtf8(righe[i].didascalia), this), i + 1, 0);
    misure_[righe[i].misura] = Etichetta(NomiMisure[righe[i].misura], this);
    // Room for the widest value the board sends ("-999.99").
    misure_[righe[i].misura]->setMinimumWidth(LarghezzaCaratteri(this, 8));
    misure_[righe[i].misura]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(misure_[righe[i].misura], i + 1, 1);
    g->addWidget(new QLabel(QStringLiteral("V"), this), i + 1, 2);
  }
  auto* richiesta = new QLabel(QStringLiteral("Tensione dell'alimentazione primaria"), this);
  g->addWidget(richiesta, 8, 0, 1, 3);
  riferimento_ = new QDoubleSpinBox(this);
  richiesta->setBuddy(riferimento_);
  riferimento_->setObjectName(QStringLiteral("LMDExtSpinEdit1"));
  riferimento_->setDecimals(2);
  riferimento_->setSingleStep(0.01);
  // Whatever is typed is clamped to this range; 14.30 V is the starting value.
  riferimento_->setRange(MinimoCalibrazione, MassimoCalibrazione);
  riferimento_->setValue(14.30);
  g->addWidget(riferimento_, 9, 0, 1, 3);
  auto* ok = new QPushButton(QStringLiteral("CALIBRA"), this);
  ok->setObjectName(QStringLiteral("Btn_ok"));
  // Pressing Enter triggers CALIBRA rather than FINE.
  ok->setDefault(true);
  auto* chiudi = new QPushButton(QStringLiteral("FINE"), this);
  chiudi->setObjectName(QStringLiteral("Btn_chiudi"));
  g->addWidget(ok, 10, 0);
  g->addWidget(chiudi, 10, 2);
  connect(ok, &QPushButton::clicked, this, &FormCalibrazione::Btn_okClick);
  // FINE closes the dialog through accept, and hideEvent then clears the shared fields.
  connect(chiudi, &QPushButton::clicked, this, &QDialog::accept);
}

void FormCalibrazione::MostraMisure(const std::array<std::string, 7>& misure) {
  // Index i is the position in the reply, not the display row, and matches the table in the
  // constructor.
  for (int i = 0; i < 7; ++i) misure_[i]->setText(TestoQt(misure[i]));
}

void FormCalibrazione::Btn_okClick() {
  // The field holds its range; a value outside it is never sent, and the
  // user confirms before the board's reference is changed.
  const int valore = ValoreCalibrazioneDa(riferimento_->value());
  // A zero result means the value falls outside the accepted interval. Otherwise valore is in
  // hundredths of a volt, as the confirm text shows: 1430 prints as "14.30".
  if (valore == 0) {
    Prompt().Messaggio("Valore di calibrazione fuori intervallo (14.10 - 14.50)");
    return;
  }
  char testo[96];
  std::snprintf(testo, sizeof testo, "Confermi la calibrazione a %.2f V?", valore / 100.0);
  if (Prompt().Domanda(testo, false) != Risposta::Si) return;
  // Storing the value is the whole request; nothing is sent from here, and the dialog stays open.
  G().Console.ValoreCalibrazione = valore;
}

void FormCalibrazione::showEvent(QShowEvent* e) {
  // While this flag is set, Decodifica passes 'n' replies to the dialog.
  G().Console.CalibrazioneVisibile = true;
  AdattaFormSchermo(this);
  QDialog::showEvent(e);
}

void FormCalibrazione::hideEvent(QHideEvent* e) {
  G().Console.CalibrazioneVisibile = false;
  // A value that has not been taken yet is dropped when the dialog closes.
  G().Console.ValoreCalibrazione = 0;
  QDialog::hideEvent(e);
}

// ---------------------------------------------------------------------------
// Pages

PagineMisureConsole::PagineMisureConsole(FormConsole& console) : QObject(&console), console_(console) {
  setObjectName(QStringLiteral("PagineMisureConsole"));
  // The console's page indices: 1 power supply, 2 inputs, 4 connections, 7 counters.
  CreaAlimentazione(console.Pagina(1));
  CreaSensori(console.Pagina(2));
  CreaConnessioni(console.Pagina(4));
  CreaStatistiche(console.Pagina(7));
  calibrazione_ = new FormCalibrazione(&console);
  // One object decodes all seven letters, and Decodifica switches on the letter.
  for (char l : {'S', 'T', 'L', 'C', 'c', 'n', 'B'}) console.Protocollo().ImpostaDecodificatore(l, this);
  connect(&console, &FormConsole::Preparata, this, &PagineMisureConsole::Prepara);
  connect(console.Pagine(), &SchedeMultiriga::currentChanged, this, [this](int i) {
    // Opening the connections page empties its rows until the next 'L' reply.
    if (i == 4) MostraConnessioni();
  });
}

void PagineMisureConsole::CreaAlimentazione(QWidget* pagina) {
  auto* v = new QVBoxLayout(pagina);
  auto* gm = new QGridLayout;
  for (int i = 0; i < 9; ++i) {
    gm->addWidget(new QLabel(QString::fromUtf8(DidascalieMisure[i]), pagina), i, 0);
    lMisure_[i] = Etichetta(NomiMisure[i], pagina);
    gm->addWidget(lMisure_[i], i, 1);
    gm->addWidget(new QLabel(QString::fromLatin1(UnitaMisure[i]), pagina), i, 2);
  }
  lStato_ = Etichetta("l_statovalim", pagina);
  // The supply state sits under the measures, in the value column of row 9.
  gm->addWidget(lStato_, 9, 1);
  v->addLayout(gm);
  auto* tempi = new QGroupBox(QStringLiteral("Temporizzazioni"), pagina);
  auto* gt = new QGridLayout(tempi);
  for (int i = 0; i < 5; ++i) {
    gt->addWidget(new QLabel(QString::fromLatin1(DidascalieTempi[i]), tempi), i, 0);
    lTempi_[i] = Etichetta(NomiTempi[i], tempi);
    gt->addWidget(lTempi_[i], i, 1);
  }
  v->addWidget(tempi);
  auto* flag = new QGroupBox(QStringLiteral("Stato ingressi"), pagina);
  auto* gf = new QGridLayout(flag);
  for (int i = 0; i < 8; ++i) {
    gf->addWidget(new QLabel(QString::number(i + 1), flag), i, 0);
    // The temporary string lives until the end of the statement, and Etichetta copies the name
    // into a QString.
    lFlag_[i] = Etichetta(("L_s" + std::to_string(i + 1)).c_str(), flag);
    gf->addWidget(lFlag_[i], i, 1);
  }
  v->addWidget(flag);
  bCalibrazione_ = new QPushButton(QStringLiteral("calibrazione"), pagina);
  bCalibrazione_->setObjectName(QStringLiteral("B_Calibrazione"));
  connect(bCalibrazione_, &QPushButton::clicked, this, &PagineMisureConsole::B_CalibrazioneClick);
  v->addWidget(bCalibrazione_);
  v->addStretch();
}

void PagineMisureConsole::CreaSensori(QWidget* pagina) {
  auto* g = new QGridLayout(pagina);
  for (int i = 0; i < 8; ++i) {
    lIngressi_[i] = Etichetta(("STAT_" + std::to_string(i + 1)).c_str(), pagina);
    lIngressi_[i]->setAlignment(Qt::AlignCenter);
    lIngressi_[i]->setMinimumSize(90, 60);
    ValoreRaggiungibile(lIngressi_[i]);
    // A 2 × 4 grid: input i goes to row i / 4 and column i % 4, so input 6 sits at row 1, column
    // 2.
    g->addWidget(lIngressi_[i], i / 4, i % 4);
  }
  // Set on the page, the sheet reaches every label on it that carries the property.
  pagina->setStyleSheet(QString::fromLatin1(StileValoriRaggiungibili));
}

void PagineMisureConsole::MostraIngresso(int i, const QString& testo) {
  // Heard by the sensor it stands for and its state; the reading, which
  // changes at every reply, is its description.
  QLabel* l = lIngressi_[static_cast<std::size_t>(i)];
  l->setText(testo);
  // The first line of the text is the state. For example, a tooltip "Sensore 9 - X" and a text
  // starting with "Riposo" give the name "Sensore 9 - X: Riposo".
  const QString stato = testo.section(QLatin1Char('\n'), 0, 0).trimmed();
  ImpostaNomeAccessibile(l, l->toolTip() + QStringLiteral(": ") + stato);
  ImpostaDescrizioneAccessibile(l, SuUnaRiga(testo));
}

void PagineMisureConsole::CreaConnessioni(QWidget* pagina) {
  auto* v = new QVBoxLayout(pagina);
  // Its current row told only while it has the keyboard.
  lista_ = new CorrenteSoloColFuoco<QTreeView>(pagina);
  lista_->setObjectName(QStringLiteral("ListaConnessioni"));
  // Not the page's own name, which its tab has.
  lista_->setAccessibleName(QStringLiteral("elenco connessioni"));
  lista_->setRootIsDecorated(false);
  lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The model is owned by the list and starts with no rows and four columns.
  righe_ = new QStandardItemModel(0, 4, lista_);
  righe_->setHorizontalHeaderLabels({QStringLiteral("Connessione"), QStringLiteral("Porta"),
                                     QStringLiteral("Indirizzo IP connesso"), QStringLiteral("Stato")});
  lista_->setModel(righe_);
  // A connection is heard whole, each value after its column's title.
  AnnunciaRighe(lista_);
  // Column widths in pixels, in header order.
  const int larghezze[4] = {150, 70, 150, 150};
  for (int i = 0; i < 4; ++i) lista_->setColumnWidth(i, larghezze[i]);
  // Its three rows from the start, kept: a row taken away and made again
  // while the list has the keyboard would leave the focus told on a row
  // that is gone.
  righe_->setRowCount(3);
  MostraConnessioni();
  v->addWidget(lista_);
}

void PagineMisureConsole::CreaStatistiche(QWidget* pagina) {
  auto* v = new QVBoxLayout(pagina);
  auto* gruppo = new QGroupBox(QStringLiteral("Eventi di centrale"), pagina);
  auto* g = new QGridLayout(gruppo);
  for (int i = 0; i < 11; ++i) {
    g->addWidget(new QLabel(QString::fromLatin1(DidascalieContatori[i]), gruppo), i, 0);
    lContatori_[i] = Etichetta(NomiContatori[i], gruppo);
    // The counters come first in the Tab order: "azzera contatori" is never
    // the page's first focus, one key away from clearing them.
    ValoreRaggiungibile(lContatori_[i]);
    lContatori_[i]->setAccessibleName(QString::fromLatin1(DidascalieContatori[i]));
    g->addWidget(lContatori_[i], i, 1);
  }
  gruppo->setStyleSheet(QString::fromLatin1(StileValoriRaggiungibili));
  v->addWidget(gruppo);
  auto* azzera = new QPushButton(QStringLiteral("&azzera contatori"), pagina);
  azzera->setObjectName(QStringLiteral("B_azz_contatori"));
  connect(azzera, &QPushButton::clicked, this, &PagineMisureConsole::B_azz_contatoriClick);
  v->addWidget(azzera);
  v->addStretch();
}

void PagineMisureConsole::Prepara() {
  // Flag captions: the panel's internal signals, sensors 1..8; the input
  // lamps' hints: the board's wired inputs, sensors 9..16.
  // The input lamps show nothing of the board heard last until this
  // connection's first reply.
  for (int i = 0; i < 8; ++i) {
    // Index i serves two sensors: flag i shows sensor i + 1 and lamp i shows sensor 9 + i, so i =
    // 0 covers sensors 1 and 9.
    lFlag_[i]->setText(TestoQt(Rifila(DescrizioneSensore(i + 1))));
    lIngressi_[i]->setToolTip(TestoQt("Sensore " + std::to_string(9 + i) + " - " + DescrizioneSensore(9 + i)));
    MostraIngresso(i, TestoQt(TestoIngressoNonLetto));
    // Silver with black text until a 'T' reply sets the lamp's colour.
    Colori(lIngressi_[i], ColoreArgento, 0x000000);
  }
}

void PagineMisureConsole::MostraConnessioni() {
  // The three rows, emptied in place: the list keeps its current row.
  const char* const nomi[] = {"Primaria", "Secondaria", "Console"};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 4; ++k) righe_->setData(righe_->index(i, k), k == 0 ? QString::fromLatin1(nomi[i]) : QString());
}

void PagineMisureConsole::B_CalibrazioneClick() {
  // Cleared before opening, so an earlier confirmed value is not taken again.
  G().Console.ValoreCalibrazione = 0;
  // The preset lies below the field's range: the field shows its minimum.
  calibrazione_->Riferimento()->setValue(PresetCalibrazione);
  // exec blocks until the dialog closes.
  calibrazione_->exec();
}

void PagineMisureConsole::B_azz_contatoriClick() {
  // Only sets a request flag; nothing is sent here.
  if (Prompt().Domanda("Confermi azzeramento contatori?", false) == Risposta::Si) G().Console.RichiestaAzzeraContatori = 1;
}

bool PagineMisureConsole::Decodifica(char lettera, std::string_view dati) {
  switch (lettera) {
    case 'S': {
      VistaAlimentazione v;
      // Whatever fields the view holds are shown even when the reply is bad, since each label
      // changes only when its text is non-empty. Flag colours and texts change only on a good
      // reply.
      const bool buona = DecodificaS(dati, G().Console.TemperaturaCPU, misure_, v);
      for (int i = 0; i < 9; ++i)
        if (!v.misure[i].empty()) lMisure_[i]->setText(TestoQt(v.misure[i]));
      if (!v.statoAlim.empty()) {
        lStato_->setText(TestoQt(v.statoAlim));
        Colori(lStato_, v.sfondoStato, v.coloreStato);
      }
      for (int i = 0; i < 5; ++i)
        if (!v.tempi[i].empty()) lTempi_[i]->setText(TestoQt(v.tempi[i]));
      if (buona) {
        for (int i = 0; i < 8; ++i) {
          Colori(lFlag_[i], v.flag[i].sfondo, v.flag[i].colore);
          if (!v.flag[i].testo.empty()) lFlag_[i]->setText(TestoQt(v.flag[i].testo));
        }
      }
      return buona;
    }
    case 'T': {
      std::array<VistaIngresso, 8> v;
      const bool buona = DecodificaT(dati, misure_, v);
      for (int i = 0; i < 8; ++i) {
        // The loop stops at the first empty text, so lamps from that one onward keep what they
        // showed before.
        if (v[i].testo.empty()) break;
        MostraIngresso(i, TestoQt(v[i].testo));
        Colori(lIngressi_[i], v[i].colore, 0x000000);
      }
      return buona;
    }
    case 'L': {
      std::array<std::string, 3> righe;
      const bool buona = DecodificaL(dati, G().Console.ParametriConsole.porta_TCP, righe);
      // A bad 'L' reply leaves the rows as they are.
      if (!buona) return false;
      // Restores the three rows if the model holds fewer.
      if (righe_->rowCount() < 3) righe_->setRowCount(3);
      for (int i = 0; i < 3; ++i) {
        // A row's text splits on ';' into cells. For example, "x;y" pads to "x", "y", "", "", and
        // fields past the fourth are left out by mid(0, 4).
        const QStringList parti = TestoQt(righe[i]).split(QLatin1Char(';'));
        QStringList attuali;
        for (int k = 0; k < 4; ++k) attuali << righe_->index(i, k).data().toString();
        QStringList nuove = parti;
        while (nuove.size() < 4) nuove << QString();
        // A row is replaced only when its text changes.
        if (nuove.mid(0, 4) != attuali)
          for (int k = 0; k < 4; ++k) righe_->setData(righe_->index(i, k), nuove[k]);
      }
      // The reply counts as good whether or not any row changed.
      return true;
    }
    case 'C':
    // Upper and lower case C are decoded the same way.
    case 'c': {
      std::array<std::string, 11> cont;
      const bool buona = DecodificaC(dati, cont);
      if (buona)
        for (int i = 0; i < 11; ++i) {
          lContatori_[i]->setText(TestoQt(cont[i]));
          // Heard with its caption: a counter alone says nothing.
          ImpostaNomeAccessibile(lContatori_[i],
                                 QString::fromLatin1(DidascalieContatori[i]) + QStringLiteral(": ") + TestoQt(cont[i]));
        }
      return buona;
    }
    case 'n': {
      // While the calibration dialog is hidden, 'n' replies are rejected.
      if (!G().Console.CalibrazioneVisibile) return false;
      std::array<std::string, 7> mis;
      const bool buona = DecodificaN(dati, misure_, mis);
      if (buona) calibrazione_->MostraMisure(mis);
      return buona;
    }
    case 'B':
      // A 'B' reply is good if "OK" appears anywhere in its data.
      return dati.find("OK") != std::string_view::npos;
    // Any other letter is rejected.
    default:
      return false;
  }
}
