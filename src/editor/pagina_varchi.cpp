// The gates page (table 17); rules in editor/core/pagina_varchi.h.

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "editor/controlli_editor.h"
#include "editor/core/pagina_password.h"
#include "editor/core/pagina_varchi.h"
#include "editor/core/regole_editor.h"
#include "editor/form_programmazione_centrali.h"
#include "editor/pagina_editor.h"

namespace {

// PaginaVarchi edits one gate at a time: the gate is the one chosen in selettore_. Each widget's
// Cambiato handler writes into that gate through Varco(). Mostra copies the gate back into the
// widgets inside a GuardiaAggiornamento. Every write path goes through Varco(), which returns null
// while InRiempimento() holds.
class PaginaVarchi : public PaginaEditor {
 public:
  int Tabella() const override { return 17; }

  // Builds two columns, each with stretch 2. Mostra uses the widget pointers without null checks,
  // so Crea must run before Inizializza or Mostra. The area list ends up at the bottom of the
  // right column.
  void Crea(QWidget* contenitore, SpinEdit* selettore, FormProgrammazioneCentrali& editor) override {
    editor_ = &editor;
    selettore_ = selettore;
    auto* generale = new QHBoxLayout(contenitore);
    auto* forma = new QFormLayout();
    generale->addLayout(forma, 2);
    descrizione_ = new CampoTesto(QStringLiteral("E_varco_descrizione"), 40, contenitore);
    descrizione_->setMaxLength(39);
    forma->addRow(QStringLiteral("descrizione"), descrizione_);
    // Nothing is written while the page is filling or when the selector is outside
    // 1..NumeroVarchi, because Varco() then returns null.
    QObject::connect(descrizione_, &CampoTesto::Cambiato, descrizione_, [this](const std::string& t) {
      if (TVarco* v = Varco()) ImpostaTestoConfig(t, v->descrizione);
    });
    // Numero gives the spin a range of 0 to the given maximum and hands each new value to the
    // lambda together with the selected gate. Here the program accepts 0..32 and is stored as a
    // byte.
    programma_ = Numero(forma, contenitore, "E_varco_programma", "programma autorizzazione accesso", 32,
                        [](TVarco& v, int32_t x) { ImpostaByteConfig(x, v.programma); });
    tComando_ = Numero(forma, contenitore, "E_varco_t_comando", "durata comando apertura porta", 300,
                       [](TVarco& v, int32_t x) { ImpostaWordConfig(x, v.t_serratura); });
    tControllo_ = Numero(forma, contenitore, "E_varco_t_controllo_apertura", "tempo controllo apertura", 300,
                         [](TVarco& v, int32_t x) { ImpostaWordConfig(x, v.t_apertura); });
    // Bit indexes into v.flags: the NC state is bit 0, entry PIN is bit 1 and exit PIN is bit 2.
    statoNC_ = Bit(contenitore, "CB_varco_stato_NC", "stato NC", 0);
    forma->addRow(statoNC_);

    auto* gEntrata = new QGroupBox(QStringLiteral("Segnalazioni entrata"), contenitore);
    auto* fe = new QFormLayout(gEntrata);
    // The four signalling outputs accept 0..256, so they are stored as words rather than bytes.
    entrata1_ = Numero(fe, gEntrata, "E_varco_segnala_entrata_1", "transito concesso", 256,
                       [](TVarco& v, int32_t x) { ImpostaWordConfig(x, v.uscita_entrata_1); });
    entrata2_ = Numero(fe, gEntrata, "E_varco_segnala_entrata_2", "transito effettuato", 256,
                       [](TVarco& v, int32_t x) { ImpostaWordConfig(x, v.uscita_entrata_2); });
    forma->addRow(gEntrata);
    auto* gUscita = new QGroupBox(QStringLiteral("Segnalazioni uscita"), contenitore);
    auto* fu = new QFormLayout(gUscita);
    uscita1_ = Numero(fu, gUscita, "E_varco_segnala_uscita_1", "transito concesso", 256,
                      [](TVarco& v, int32_t x) { ImpostaWordConfig(x, v.uscita_uscita_1); });
    uscita2_ = Numero(fu, gUscita, "E_varco_segnala_uscita_2", "transito effettuato", 256,
                      [](TVarco& v, int32_t x) { ImpostaWordConfig(x, v.uscita_uscita_2); });
    forma->addRow(gUscita);

    auto* colonna = new QVBoxLayout();
    generale->addLayout(colonna, 2);
    auto* gE = new QGroupBox(QStringLiteral("Controllo entrata"), contenitore);
    gE->setObjectName(QStringLiteral("GB_lettore_E"));
    auto* fle = new QFormLayout(gE);
    // Lista chooses the reader list from the control name's suffix. "_E" gives the entry readers,
    // and the chosen index is stored as a byte.
    lettoreE_ = Lista(fle, gE, "E_varco_lettore_E", [](TVarco& v, int i) { ImpostaByteConfig(i, v.lettore_entrata); });
    pinE_ = Bit(gE, "E_varco_PIN_E", "Richiesto PIN", 1);
    fle->addRow(pinE_);
    attesaE_ = Numero(fle, gE, "E_varco_t_attesa_PIN_E", "tempo attesa PIN", 20,
                      [](TVarco& v, int32_t x) { ImpostaByteConfig(x, v.t_PIN_entrata); });
    tentativiE_ = Numero(fle, gE, "E_varco_tentativi_PIN_E", "numero tentativi", 3,
                         [](TVarco& v, int32_t x) { ImpostaByteConfig(x, v.tentativi_PIN_entrata); });
    colonna->addWidget(gE);
    // gU_ is kept as a member because Mostra shows or hides the whole exit-control group per gate.
    gU_ = new QGroupBox(QStringLiteral("Controllo uscita"), contenitore);
    gU_->setObjectName(QStringLiteral("GB_lettore_U"));
    auto* flu = new QFormLayout(gU_);
    lettoreU_ = Lista(flu, gU_, "E_varco_lettore_U", [](TVarco& v, int i) { ImpostaByteConfig(i, v.lettore_uscita); });
    pinU_ = Bit(gU_, "E_varco_PIN_U", "Richiesto PIN", 2);
    flu->addRow(pinU_);
    attesaU_ = Numero(flu, gU_, "E_varco_t_attesa_PIN_U", "tempo attesa PIN", 20,
                      [](TVarco& v, int32_t x) { ImpostaByteConfig(x, v.t_PIN_uscita); });
    tentativiU_ = Numero(flu, gU_, "E_varco_tentativi_PIN_U", "numero tentativi", 3,
                         [](TVarco& v, int32_t x) { ImpostaByteConfig(x, v.tentativi_PIN_uscita); });
    colonna->addWidget(gU_);
    // The label and the area list are kept so that Mostra can hide them on older firmware.
    lAav_ = new QLabel(QStringLiteral("Aree associate al varco"), contenitore);
    lAav_->setObjectName(QStringLiteral("L_aav"));
    aree_ = new ListaSpunte(QStringLiteral("E_varco_aree"), contenitore);
    std::vector<std::string> voci;
    // The items run from "A 1" to "A 32", so list bit i stands for area i+1.
    for (int i = 1; i <= 32; ++i) voci.push_back("A " + std::to_string(i));
    aree_->ImpostaVoci(voci);
    colonna->addWidget(lAav_);
    colonna->addWidget(aree_);
    QObject::connect(aree_, &ListaSpunte::Cambiato, aree_, [this](uint32_t m) {
      // The ticked mask is passed through MascheraAree together with G().NumAree before it is
      // stored as a double word.
      if (TVarco* v = Varco()) ImpostaDWordConfig(MascheraAree(m, G().NumAree), v->aree);
    });
  }

  // Under the guard, the selector is limited to 1..NumeroVarchi and moved to gate 1.
  void Inizializza() override {
    GuardiaAggiornamento guardia;
    if (selettore_) {
      selettore_->ImpostaMassimo(NumeroVarchi);
      selettore_->ImpostaValore(1);
    }
  }

  void Mostra(int n) override {
    // Values outside 1..NumeroVarchi are ignored. Varchi is indexed directly by n, so element 0 is
    // never shown here.
    if (n < 1 || n > NumeroVarchi) return;
    GuardiaAggiornamento guardia;
    const TConfigurazione& c = G().Configurazione;
    const TVarco& v = c.Varchi[static_cast<std::size_t>(n)];
    // The area list and its label appear only from firmware 310. For example, firmware 309 hides
    // both, but the stored mask is left unchanged.
    const bool conAree = G().VersioneFirmware >= 310;
    aree_->setVisible(conAree);
    lAav_->setVisible(conAree);
    // LettoreUscitaVisibile decides from the whole configuration and the gate number whether the
    // exit-control group is offered.
    gU_->setVisible(LettoreUscitaVisibile(c, n));
    descrizione_->ImpostaTesto(v.descrizione.str());
    programma_->ImpostaValore(v.programma);
    tComando_->ImpostaValore(static_cast<uint16_t>(v.t_serratura));
    tControllo_->ImpostaValore(static_cast<uint16_t>(v.t_apertura));
    // Each box picks its own bit out of the same flags word.
    for (CasellaBit* b : {statoNC_, pinE_, pinU_}) b->MostraDa(v.flags);
    entrata1_->ImpostaValore(static_cast<uint16_t>(v.uscita_entrata_1));
    entrata2_->ImpostaValore(static_cast<uint16_t>(v.uscita_entrata_2));
    uscita1_->ImpostaValore(static_cast<uint16_t>(v.uscita_uscita_1));
    uscita2_->ImpostaValore(static_cast<uint16_t>(v.uscita_uscita_2));
    lettoreE_->MostraIndice(v.lettore_entrata);
    attesaE_->ImpostaValore(v.t_PIN_entrata);
    tentativiE_->ImpostaValore(v.tentativi_PIN_entrata);
    lettoreU_->MostraIndice(v.lettore_uscita);
    attesaU_->ImpostaValore(v.t_PIN_uscita);
    tentativiU_->ImpostaValore(v.tentativi_PIN_uscita);
    aree_->MostraMaschera(v.aree, G().NumAree);
  }

  std::map<std::string, std::string> RigaReport(int n) const override {
    // A gate outside the range gets an empty row instead of an indexing error.
    if (n < 1 || n > NumeroVarchi) return {};
    return RigaVarco(G().Configurazione, n);
  }

 private:
  // Returns a pointer into G().Configurazione for the selected gate, or null in three cases:
  // during a fill, without a selector, or when the selector is outside 1..NumeroVarchi.
  TVarco* Varco() const {
    if (InRiempimento() || !selettore_) return nullptr;
    const int n = static_cast<int>(selettore_->Valore());
    return n >= 1 && n <= NumeroVarchi ? &G().Configurazione.Varchi[static_cast<std::size_t>(n)] : nullptr;
  }

  template <typename Memorizza>
  SpinEdit* Numero(QFormLayout* forma, QWidget* genitore, const char* nome, const char* testo, int massimo,
                   Memorizza memorizza) {
    auto* s = new SpinEdit(QString::fromLatin1(nome), 0, massimo, genitore);
    forma->addRow(QString::fromUtf8(testo), s);
    // The 64-bit spin value is narrowed to int32_t before the store function sees it. The spin's
    // range keeps it well within that.
    QObject::connect(s, &SpinEdit::Cambiato, s, [this, memorizza](int64_t x) {
      if (TVarco* v = Varco()) memorizza(*v, static_cast<int32_t>(x));
    });
    return s;
  }

  template <typename Memorizza>
  ListaScelta* Lista(QFormLayout* forma, QWidget* genitore, const char* nome, Memorizza memorizza) {
    auto* l = new ListaScelta(QString::fromLatin1(nome), genitore);
    // The suffix picks the list: "E_varco_lettore_E" takes the entry readers, and
    // "E_varco_lettore_U" falls to the exit readers.
    const bool entrata = std::string_view(nome).ends_with("_E");
    if (entrata)
      l->ImpostaVoci({LettoriEntrataVarco.begin(), LettoriEntrataVarco.end()});
    else
      l->ImpostaVoci({LettoriUscitaVarco.begin(), LettoriUscitaVarco.end()});
    forma->addRow(QStringLiteral("tipo di lettore"), l);
    QObject::connect(l, &ListaScelta::Cambiato, l, [this, memorizza](int i) {
      // An index of -1 (no selection) is never stored.
      if (TVarco* v = Varco(); v && i >= 0) memorizza(*v, i);
    });
    return l;
  }

  CasellaBit* Bit(QWidget* genitore, const char* nome, const char* testo, int bit) {
    auto* b = new CasellaBit(QString::fromLatin1(nome), QString::fromUtf8(testo), bit, genitore);
    // After the bit is written, the whole gate is shown again so that views depending on the flags
    // update. Varco() succeeding guarantees the selector is present and in range, so the call to
    // Mostra is valid.
    QObject::connect(b, &CasellaBit::Cambiato, b, [this, b](bool stato) {
      if (TVarco* v = Varco()) {
        ImpostaBitConfig(v->flags, b->Bit(), stato);
        Mostra(static_cast<int>(selettore_->Valore()));
      }
    });
    return b;
  }

  FormProgrammazioneCentrali* editor_ = nullptr;
  SpinEdit* selettore_ = nullptr;
  CampoTesto* descrizione_ = nullptr;
  // These three spins are the general timing and program fields, bound through Numero.
  SpinEdit *programma_ = nullptr, *tComando_ = nullptr, *tControllo_ = nullptr;
  SpinEdit *entrata1_ = nullptr, *entrata2_ = nullptr, *uscita1_ = nullptr, *uscita2_ = nullptr;
  SpinEdit *attesaE_ = nullptr, *tentativiE_ = nullptr, *attesaU_ = nullptr, *tentativiU_ = nullptr;
  CasellaBit *statoNC_ = nullptr, *pinE_ = nullptr, *pinU_ = nullptr;
  ListaScelta *lettoreE_ = nullptr, *lettoreU_ = nullptr;
  // Holds the exit-control group box, whose visibility Mostra sets per gate.
  QGroupBox* gU_ = nullptr;
  QLabel* lAav_ = nullptr;
  ListaSpunte* aree_ = nullptr;
};

}  // namespace

// Each call builds a new page, without widgets until Crea runs.
std::unique_ptr<PaginaEditor> CreaPaginaVarchi() { return std::make_unique<PaginaVarchi>(); }
