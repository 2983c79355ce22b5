// The telephone backup (15), man-down (20), auxiliary outputs (6) and test groups (16) pages;
// rules in editor/core/pagine_linea.h.

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include "editor/controlli_editor.h"
#include "editor/core/liste_editor.h"
#include "editor/core/pagine_linea.h"
#include "editor/core/regole_editor.h"
#include "editor/form_programmazione_centrali.h"
#include "editor/pagina_editor.h"

namespace {

// Numbers 1..6 are editable one at a time. Entry 7 of Telefoni carries the line's shared options
// instead.
constexpr int NumeroTelefoni = 6;

// PaginaTelefoni edits the selected number's text, tries and wait time. Through the same widgets
// it also edits the backup line's flags and output, which live in Telefoni[7].
class PaginaTelefoni : public PaginaEditor {
 public:
  int Tabella() const override { return 15; }

  void Crea(QWidget* contenitore, SpinEdit* selettore, FormProgrammazioneCentrali&) override {
    selettore_ = selettore;
    auto* forma = new QFormLayout(contenitore);
    numero_ = new CampoTesto(QStringLiteral("E_telefono_numero"), 15, contenitore);
    // The field is 15 wide but takes at most 14 characters, and AmmettiSolo admits only the digits
    // 0 to 9.
    numero_->setMaxLength(14);
    numero_->AmmettiSolo([](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    // The blinking label shows the length warning. Inizializza and Mostra hide it; VerificaNumero
    // shows or hides it.
    errore_ = EtichettaLampeggiante("L_ErrTelef", contenitore);
    errore_->setText(QString::fromUtf8(TestoLunghezzaErrata));
    auto* riga = new QHBoxLayout();
    riga->addWidget(numero_);
    riga->addWidget(errore_);
    forma->addRow(QStringLiteral("numero"), riga);
    prove_ = new ListaScelta(QStringLiteral("E_telefono_numero_prove"), contenitore);
    prove_->ImpostaVoci({ProveTelefono.begin(), ProveTelefono.end()});
    forma->addRow(QStringLiteral("tentativi"), prove_);
    attesa_ = new SpinEdit(QStringLiteral("E_telefono_tempo_attesa"), 0, 240, contenitore);
    forma->addRow(QStringLiteral("tempo di attesa"), attesa_);
    glb_ = new QGroupBox(QStringLiteral("Parametri generali gestione linea di backup"), contenitore);
    glb_->setObjectName(QStringLiteral("GB_glb"));
    auto* fg = new QFormLayout(glb_);
    // The caller-number check uses bit 0 and the continuous-retry option uses bit 1, both in
    // Telefoni[7].numero_prove.
    chiamante_ = new CasellaBit(QStringLiteral("E_telefono_cb_chiamante"), QStringLiteral("Controllo numero chiamante"), 0, glb_);
    continua_ = new CasellaBit(QStringLiteral("E_telefono_cb_continua"),
                               QStringLiteral("Ripetizione continua tentativi di chiamata"), 1, glb_);
    // The external modem output 0..255 is stored as a byte in Telefoni[7].tempo_attesa.
    rele_ = new SpinEdit(QStringLiteral("E_telefono_rele"), 0, 255, glb_);
    fg->addRow(chiamante_);
    fg->addRow(continua_);
    fg->addRow(QStringLiteral("uscita per comando alimentazione modem esterno"), rele_);
    forma->addRow(glb_);

    QObject::connect(numero_, &CampoTesto::Cambiato, numero_, [this](const std::string& t) {
      if (TTelefono* x = Telefono()) ImpostaTestoConfig(t, x->numero);
    });
    VerificaAdOgniUscita(numero_, [this] { return VerificaNumero(); });
    QObject::connect(prove_, &ListaScelta::Cambiato, prove_, [this](int i) {
      // The chosen index is stored as a byte, and -1 (no selection) is skipped.
      if (TTelefono* x = Telefono(); x && i >= 0) ImpostaByteConfig(i, x->numero_prove);
    });
    QObject::connect(attesa_, &SpinEdit::Cambiato, attesa_, [this](int64_t v) {
      if (TTelefono* x = Telefono()) ImpostaByteConfig(static_cast<int32_t>(v), x->tempo_attesa);
    });
    // The line's options live in telephone 7, whichever number is shown.
    for (CasellaBit* b : {chiamante_, continua_})
      QObject::connect(b, &CasellaBit::Cambiato, b, [this, b](bool stato) {
        // Telefono() is used only as a gate: the target is always entry 7, but nothing is written
        // during a fill or with an out-of-range selector.
        if (Telefono()) ImpostaBitConfig(G().Configurazione.Telefoni[7].numero_prove, b->Bit(), stato);
      });
    QObject::connect(rele_, &SpinEdit::Cambiato, rele_, [this](int64_t v) {
      if (Telefono()) ImpostaByteConfig(static_cast<int32_t>(v), G().Configurazione.Telefoni[7].tempo_attesa);
    });
  }

  // Hides any leftover warning and sets the selector to 1..6, starting at 1.
  void Inizializza() override {
    GuardiaAggiornamento guardia;
    errore_->hide();
    if (selettore_) {
      selettore_->ImpostaMassimo(NumeroTelefoni);
      selettore_->ImpostaValore(1);
    }
  }

  void Mostra(int n) override {
    if (n < 1 || n > NumeroTelefoni) return;
    GuardiaAggiornamento guardia;
    const auto& t = G().Configurazione.Telefoni;
    glb_->setVisible(G().VersioneFirmware >= 310);
    // The warning is hidden on every show, so a warning about one number never appears over
    // another.
    errore_->hide();
    numero_->ImpostaTesto(t[static_cast<std::size_t>(n)].numero.str());
    prove_->MostraIndice(t[static_cast<std::size_t>(n)].numero_prove);
    attesa_->ImpostaValore(t[static_cast<std::size_t>(n)].tempo_attesa);
    // The general-line fields always come from entry 7, whatever n is.
    rele_->ImpostaValore(t[7].tempo_attesa);
    chiamante_->MostraDa(t[7].numero_prove);
    continua_->MostraDa(t[7].numero_prove);
  }

  std::map<std::string, std::string> RigaReport(int n) const override {
    // Unlike Mostra, the report accepts 1..7, so entry 7's line options also get a report row.
    if (n < 1 || n > 7) return {};
    return RigaTelefono(G().Configurazione, n);
  }

 private:
  // Returns the selected entry 1..6, or null during a fill, without a selector, or when the
  // selector is out of range.
  TTelefono* Telefono() const {
    if (InRiempimento() || !selettore_) return nullptr;
    const int n = static_cast<int>(selettore_->Valore());
    return n >= 1 && n <= NumeroTelefoni ? &G().Configurazione.Telefoni[static_cast<std::size_t>(n)] : nullptr;
  }
  // The number is stored as it is typed; a number too short is only warned
  // about (false), and keeps the focus as long as it is not left for a command.
  // An empty number has no wrong length: a warning shown before goes.
  bool VerificaNumero() {
    // The label's visibility follows every check, so fixing the length clears the warning at once.
    const bool errata = LunghezzaTelefonoErrata(numero_->text().toStdString());
    errore_->setVisible(errata);
    return !errata;
  }

  SpinEdit* selettore_ = nullptr;
  CampoTesto* numero_ = nullptr;
  QLabel* errore_ = nullptr;
  ListaScelta* prove_ = nullptr;
  SpinEdit* attesa_ = nullptr;
  QGroupBox* glb_ = nullptr;
  CasellaBit* chiamante_ = nullptr;
  CasellaBit* continua_ = nullptr;
  SpinEdit* rele_ = nullptr;
};

// PaginaAntimalore edits the single man-down record, with no selector. Each spin is bound to a U16
// member through a member pointer kept in campi_, and Mostra walks that list to refresh every
// field.
class PaginaAntimalore : public PaginaEditor {
 public:
  int Tabella() const override { return 20; }

  void Crea(QWidget* contenitore, SpinEdit*, FormProgrammazioneCentrali&) override {
    auto* forma = new QFormLayout(contenitore);
    Campo(forma, contenitore, "E_amal_area", "area abilitazione controllo", 32, &TAntimalore::area, nullptr);
    Campo(forma, contenitore, "E_amal_t_malore", "tempo controllo malore (sec)", 120, &TAntimalore::t_malore, nullptr);
    // Passing a label name adds a minutes label beside the spin, which Mostra fills from
    // MinutiSecondi. Passing nullptr gives a bare spin.
    Campo(forma, contenitore, "E_amal_indossato", "tempo controllo indossato (sec)", 6000, &TAntimalore::t_indossato,
          "L_amal_tci");
    Campo(forma, contenitore, "E_amal_nonindossato", "tempo controllo non indossato (sec)", 6000,
          &TAntimalore::t_non_indossato, "L_amal_tcni");
    Campo(forma, contenitore, "E_amal_parcheggiato", "tempo controllo riposto (sec)", 6000,
          &TAntimalore::t_parcheggiato, "l_amal_tcp");
    Campo(forma, contenitore, "E_amal_t_SOS", "tempo controllo SOS (sec)", 120, &TAntimalore::t_SOS, nullptr);
    // The transmitter group is disabled both in Inizializza and in Mostra, so its fields show
    // their values but cannot be edited.
    trasm_ = new QGroupBox(QStringLiteral("Parametri trasmettitore"), contenitore);
    trasm_->setObjectName(QStringLiteral("GB_trasm"));
    auto* ft = new QFormLayout(trasm_);
    Campo(ft, trasm_, "E_amal_t_verifica_orizz", "tempo verifica posizione orizzontale (sec)", 240,
          &TAntimalore::t_verifica_orizzontale, nullptr);
    Campo(ft, trasm_, "E_amal_t_verifica_nomov", "tempo verifica mancanza movimento (sec)", 240,
          &TAntimalore::t_verifica_immobilita, nullptr);
    Campo(ft, trasm_, "E_amal_t_preallarme_orizz", "tempo preallarme posizione orizzontale (sec)", 240,
          &TAntimalore::t_preallarme_orizzontale, nullptr);
    Campo(ft, trasm_, "E_amal_t_preallarme_nomov", "tempo preallarme mancanza movimento (sec)", 240,
          &TAntimalore::t_preallarme_immobilita, nullptr);
    forma->addRow(trasm_);
  }

  void Inizializza() override { trasm_->setEnabled(false); }

  // The page number is ignored, because there is only one record.
  void Mostra(int) override {
    GuardiaAggiornamento guardia;
    trasm_->setEnabled(false);
    const TAntimalore& a = G().Configurazione.Antimalore;
    for (const auto& c : campi_) {
      // The member pointer reads the field the spin was created for, so campi_ alone decides what
      // is shown.
      const uint16_t v = a.*(c.campo);
      c.spin->ImpostaValore(v);
      if (c.minuti) c.minuti->setText(QString::fromLatin1(MinutiSecondi(v)));
    }
  }

  std::map<std::string, std::string> RigaReport(int) const override { return RigaAntimalore(G().Configurazione); }

 private:
  struct CampoAntimalore {
    SpinEdit* spin;
    U16 TAntimalore::*campo;
    // Null for fields that have no minutes label.
    QLabel* minuti;
  };
  void Campo(QFormLayout* forma, QWidget* genitore, const char* nome, const char* testo, int massimo,
             U16 TAntimalore::*campo, const char* etichetta) {
    auto* s = new SpinEdit(QString::fromLatin1(nome), 0, massimo, genitore);
    QLabel* minuti = nullptr;
    if (etichetta) {
      minuti = new QLabel(QStringLiteral("(00:00)"), genitore);
      minuti->setObjectName(QString::fromLatin1(etichetta));
      auto* riga = new QHBoxLayout();
      riga->addWidget(s);
      riga->addWidget(minuti);
      forma->addRow(QString::fromUtf8(testo), riga);
    } else {
      forma->addRow(QString::fromUtf8(testo), s);
    }
    // Records the spin, its field and its label in creation order for Mostra to walk.
    campi_.push_back({s, campo, minuti});
    QObject::connect(s, &SpinEdit::Cambiato, s, [this, campo](int64_t v) {
      // While the page is filling, nothing is written back.
      if (InRiempimento()) return;
      ImpostaWordConfig(static_cast<int32_t>(v), G().Configurazione.Antimalore.*campo);
      // After each store the page is shown again so the minutes labels follow the new seconds
      // value.
      Mostra(1);
    });
  }

  QGroupBox* trasm_ = nullptr;
  std::vector<CampoAntimalore> campi_;
};

// PaginaAusiliari builds one choice list per VociAusiliari entry. liste_[i] matches
// VociAusiliari[i] because both are filled in the same order, and each chosen output index is
// stored as a word into the Ausiliari field named by the entry's member pointer.
class PaginaAusiliari : public PaginaEditor {
 public:
  int Tabella() const override { return 6; }

  void Crea(QWidget* contenitore, SpinEdit*, FormProgrammazioneCentrali&) override {
    auto* forma = new QFormLayout(contenitore);
    for (const VoceAusiliaria& v : VociAusiliari) {
      auto* l = new ListaScelta(QString::fromLatin1(v.controllo), contenitore);
      forma->addRow(QString::fromUtf8(v.didascalia), l);
      liste_.push_back(l);
      // Only the member pointer is captured, because the handler works on the global configuration
      // and needs no page state.
      const auto campo = v.campo;
      QObject::connect(l, &ListaScelta::Cambiato, l, [campo](int i) {
        // An index of -1 is skipped, and nothing is written while the page is filling.
        if (!InRiempimento() && i >= 0) ImpostaWordConfig(i, G().Configurazione.Ausiliari.*campo);
      });
    }
  }

  // The lists carry the output descriptions as they are when the page is shown.
  void PrimaDellaMostra() override {
    // The output list is built once per call and then given to every list.
    const auto voci = ListaUscite(G().Configurazione);
    for (ListaScelta* l : liste_) l->ImpostaVoci(voci);
  }

  void Mostra(int) override {
    GuardiaAggiornamento guardia;
    // If the lists are still empty, they are filled first so that MostraIndice has items to
    // select. The first list's count is taken as the measure for all of them.
    if (!liste_.empty() && liste_.front()->count() == 0) PrimaDellaMostra();
    for (std::size_t i = 0; i < liste_.size(); ++i)
      liste_[i]->MostraIndice(static_cast<uint16_t>(G().Configurazione.Ausiliari.*(VociAusiliari[i].campo)));
  }

  std::map<std::string, std::string> RigaReport(int) const override { return RigaAusiliari(G().Configurazione); }

 private:
  std::vector<ListaScelta*> liste_;
};

// PaginaGruppiTest edits test groups 1..3, selected by selettore_. Every numeric field is a byte
// member reached through a member pointer.
class PaginaGruppiTest : public PaginaEditor {
 public:
  int Tabella() const override { return 16; }

  void Crea(QWidget* contenitore, SpinEdit* selettore, FormProgrammazioneCentrali&) override {
    selettore_ = selettore;
    auto* forma = new QFormLayout(contenitore);
    descrizione_ = new CampoTesto(QStringLiteral("E_gruppoT_descrizione"), 40, contenitore);
    descrizione_->setMaxLength(39);
    forma->addRow(QStringLiteral("descrizione"), descrizione_);
    QObject::connect(descrizione_, &CampoTesto::Cambiato, descrizione_, [this](const std::string& t) {
      if (TGruppoTest* g = Gruppo()) ImpostaTestoConfig(t, g->descrizione);
    });
    // Test and reset durations accept 0..60 seconds.
    durata_ = Numero(forma, contenitore, "E_gruppoT_tempo_durata", "durata test (secondi)", 60, &TGruppoTest::durata_test);
    reset_ = Numero(forma, contenitore, "E_gruppoT_tempo_ripristino", "durata reset (secondi)", 60,
                    &TGruppoTest::durata_reset);
    ora_ = Numero(forma, contenitore, "E_gruppoT_ora_inizio_test", "ora inizio test (ore)", 23, &TGruppoTest::ora_inizio);
    minuti_ = Numero(forma, contenitore, "E_gruppoT_min_inizio_test", "minuti", 59, &TGruppoTest::minuti_inizio);
    // The start hour and minute are hidden together with their form labels. Mostra still fills
    // them, and their handlers remain connected.
    for (SpinEdit* s : {ora_, minuti_}) {
      s->hide();
      if (QWidget* etichetta = forma->labelForField(s)) etichetta->hide();
    }
  }

  void Inizializza() override {
    GuardiaAggiornamento guardia;
    if (selettore_) {
      selettore_->ImpostaMassimo(3);
      selettore_->ImpostaValore(1);
    }
  }

  void Mostra(int n) override {
    // Values outside 1..3 are ignored. GruppiTest is indexed directly by n.
    if (n < 1 || n > 3) return;
    GuardiaAggiornamento guardia;
    const TGruppoTest& g = G().Configurazione.GruppiTest[static_cast<std::size_t>(n)];
    descrizione_->ImpostaTesto(g.descrizione.str());
    durata_->ImpostaValore(g.durata_test);
    reset_->ImpostaValore(g.durata_reset);
    ora_->ImpostaValore(g.ora_inizio);
    minuti_->ImpostaValore(g.minuti_inizio);
  }

  std::map<std::string, std::string> RigaReport(int n) const override {
    // Groups outside 1..3 get an empty row.
    if (n < 1 || n > 3) return {};
    return RigaGruppoTest(G().Configurazione, n);
  }

 private:
  // Returns the selected group, or null during a fill, without a selector, or when the selector is
  // outside 1..3.
  TGruppoTest* Gruppo() const {
    if (InRiempimento() || !selettore_) return nullptr;
    const int n = static_cast<int>(selettore_->Valore());
    return n >= 1 && n <= 3 ? &G().Configurazione.GruppiTest[static_cast<std::size_t>(n)] : nullptr;
  }
  SpinEdit* Numero(QFormLayout* forma, QWidget* genitore, const char* nome, const char* testo, int massimo,
                   uint8_t TGruppoTest::*campo) {
    auto* s = new SpinEdit(QString::fromLatin1(nome), 0, massimo, genitore);
    forma->addRow(QString::fromUtf8(testo), s);
    QObject::connect(s, &SpinEdit::Cambiato, s, [this, campo](int64_t v) {
      // The spin's range keeps the value within a byte before ImpostaByteConfig stores it in the
      // member the spin was made for.
      if (TGruppoTest* g = Gruppo()) ImpostaByteConfig(static_cast<int32_t>(v), g->*campo);
    });
    return s;
  }

  SpinEdit* selettore_ = nullptr;
  CampoTesto* descrizione_ = nullptr;
  SpinEdit *durata_ = nullptr, *reset_ = nullptr, *ora_ = nullptr, *minuti_ = nullptr;
};

}  // namespace

// Each factory returns a new page that still needs Crea before use.
std::unique_ptr<PaginaEditor> CreaPaginaAusiliari() { return std::make_unique<PaginaAusiliari>(); }
std::unique_ptr<PaginaEditor> CreaPaginaGruppiTest() { return std::make_unique<PaginaGruppiTest>(); }
std::unique_ptr<PaginaEditor> CreaPaginaTelefoni() { return std::make_unique<PaginaTelefoni>(); }
std::unique_ptr<PaginaEditor> CreaPaginaAntimalore() { return std::make_unique<PaginaAntimalore>(); }
