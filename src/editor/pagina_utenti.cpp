/*
 * Builds the users page (table 18). Crea lays out the name, card ID, three masked codes with their
 * generate buttons, the access program, two flag boxes and a gate list. Each control writes into
 * G().Configurazione.Utenti at the number held by the editor's selector. Mostra fills the controls
 * back; the codes are shown only through CodiceMascherato, and new codes come from a dialog
 * through NuovoCodice. Card IDs are stored through MemorizzaTessera, which can refuse a duplicate.
 * The editor's associate button copies in a badge waiting in G().BadgeDaAssociare.
 */
#include "editor/pagina_utenti.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "editor/controlli_editor.h"
#include "editor/core/codici_mascherati.h"
#include "editor/core/nuove_voci.h"
#include "editor/core/pagina_utenti.h"
#include "editor/core/regole_editor.h"
#include "editor/dialogo_codice.h"
#include "editor/form_programmazione_centrali.h"
#include "main/finestre.h"
#include "model/prompt.h"
#include "model/utilita.h"

namespace {

// A code field is disabled and shows password dots, so its text is set only by code: Mostra and
// NuovoCodice.
QLineEdit* CampoCodice(const char* nome, QWidget* genitore) {
  auto* e = new QLineEdit(genitore);
  e->setObjectName(QString::fromLatin1(nome));
  e->setEnabled(false);
  e->setEchoMode(QLineEdit::Password);
  e->setMaxLength(8);
  LarghezzaPerLunghezzaMassima(e);
  return e;
}

class PaginaUtenti : public PaginaEditor {
 public:
  int Tabella() const override { return 18; }

  void Crea(QWidget* contenitore, SpinEdit* selettore, FormProgrammazioneCentrali& editor) override {
    editor_ = &editor;
    selettore_ = selettore;
    auto* forma = new QFormLayout();
    descrizione_ = new CampoTesto(QStringLiteral("E_utente_descrizione"), 40, contenitore);
    descrizione_->setMaxLength(39);
    forma->addRow(QStringLiteral("nome"), descrizione_);
    id_ = new QLineEdit(contenitore);
    id_->setObjectName(QStringLiteral("E_utente_ID"));
    id_->setMaxLength(20);
    // Only digits can be typed, up to 20. A blank field is handled in TesseraCambiata.
    id_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), id_));
    forma->addRow(QStringLiteral("ID tessera"), id_);
    pin_ = CampoCodice("E_utente_PIN", contenitore);
    auto* nuovoPin = new QPushButton(QStringLiteral("Genera nuovo PIN"), contenitore);
    nuovoPin->setObjectName(QStringLiteral("B_nuovo_PIN"));
    errPin_ = EtichettaLampeggiante("L_ErrPIN", contenitore);
    auto* rigaPin = new QHBoxLayout();
    rigaPin->addWidget(pin_);
    rigaPin->addWidget(nuovoPin);
    rigaPin->addWidget(errPin_);
    forma->addRow(QStringLiteral("PIN"), rigaPin);
    prog_ = new SpinEdit(QStringLiteral("E_utente_prog"), 0, 32, contenitore);
    forma->addRow(QStringLiteral("programma autorizzazione accesso"), prog_);
    // soloPin_ is flag bit 1 and abilAree_ is bit 0. Bit 0 also decides whether pannelloAree_ is
    // shown.
    soloPin_ = new CasellaBit(QStringLiteral("CB_utente_solo_PIN"), QStringLiteral("accesso con PIN"), 1, contenitore);
    forma->addRow(soloPin_);

    uca_ = new QWidget(contenitore);
    uca_->setObjectName(QStringLiteral("P_uca"));
    auto* lu = new QVBoxLayout(uca_);
    abilAree_ = new CasellaBit(QStringLiteral("CB_utente_abil_aree"), QStringLiteral("abilitato al controllo aree"), 0, uca_);
    lu->addWidget(abilAree_);
    pannelloAree_ = new QWidget(uca_);
    pannelloAree_->setObjectName(QStringLiteral("Panel_utente_aree"));
    auto* fa = new QFormLayout(pannelloAree_);
    pinIns_ = CampoCodice("E_utente_PIN_INS", pannelloAree_);
    auto* bIns = new QPushButton(QStringLiteral("PIN"), pannelloAree_);
    bIns->setObjectName(QStringLiteral("B_nuovo_PIN_INS"));
    auto* ri = new QHBoxLayout();
    ri->addWidget(pinIns_);
    ri->addWidget(bIns);
    fa->addRow(QStringLiteral("Codice per inserimento"), ri);
    pinDis_ = CampoCodice("E_utente_PIN_DIS", pannelloAree_);
    auto* bDis = new QPushButton(QStringLiteral("PIN"), pannelloAree_);
    bDis->setObjectName(QStringLiteral("B_nuovo_PIN_DIS"));
    auto* rd = new QHBoxLayout();
    rd->addWidget(pinDis_);
    rd->addWidget(bDis);
    fa->addRow(QStringLiteral("Codice per disinserimento"), rd);
    lu->addWidget(pannelloAree_);
    forma->addRow(uca_);

    varchi_ = new ListaSpunte(QStringLiteral("E_utente_varchi"), contenitore);
    auto* generale = new QHBoxLayout(contenitore);
    generale->addLayout(forma, 2);
    auto* colonna = new QVBoxLayout();
    colonna->addWidget(new QLabel(QStringLiteral("varchi autorizzati"), contenitore));
    colonna->addWidget(varchi_);
    generale->addLayout(colonna, 1);

    QObject::connect(descrizione_, &CampoTesto::Cambiato, descrizione_, [this](const std::string& t) {
      if (auto* u = Utente()) ImpostaTestoConfig(t, u->descrizione);
    });
    QObject::connect(id_, &QLineEdit::textChanged, id_, [this](const QString& t) { TesseraCambiata(t); });
    QObject::connect(prog_, &SpinEdit::Cambiato, prog_, [this](int64_t v) {
      if (auto* u = Utente()) ImpostaByteConfig(static_cast<int32_t>(v), u->programma);
    });
    QObject::connect(varchi_, &ListaSpunte::Cambiato, varchi_, [this](uint32_t m) {
      if (auto* u = Utente()) {
        // The data is marked modified only when the mask really changes, but the grid row refresh
        // is requested either way.
        if (static_cast<uint32_t>(u->varchi) != m) G().DatiModificati = 1;
        u->varchi = m;
        RichiediAggiornaRigaGriglia();
      }
    });
    for (CasellaBit* b : {soloPin_, abilAree_})
      QObject::connect(b, &CasellaBit::Cambiato, b, [this, b](bool stato) {
        const int n = Elemento();
        if (!n) return;
        ImpostaBitConfig(G().Configurazione.Utenti[static_cast<std::size_t>(n)].flags, b->Bit(), stato);
        Mostra(n);
      });
    QObject::connect(nuovoPin, &QPushButton::clicked, nuovoPin, [this] { NuovoCodice(PinAccesso); });
    QObject::connect(bIns, &QPushButton::clicked, bIns, [this] { NuovoCodice(PinInserimento); });
    QObject::connect(bDis, &QPushButton::clicked, bDis, [this] { NuovoCodice(PinDisinserimento); });
    // The editor may not provide the associate button or label, so each is set up only when
    // present.
    if (QPushButton* associa = editor.B_associa()) {
      associa->setText(QStringLiteral("Associa utente"));
      QObject::connect(associa, &QPushButton::clicked, associa, [this] { AssociaClick(); });
    }
    if (QLabel* l = editor.L_associa()) l->setText(QStringLiteral("Seleziona utente e premi tasto"));
  }

  void Inizializza() override {
    GuardiaAggiornamento guardia;
    errPin_->clear();
    if (selettore_) {
      // The selector is limited to NumeroUtenti and starts at user 1.
      selettore_->ImpostaMassimo(NumeroUtenti);
      selettore_->ImpostaValore(1);
    }
    prog_->ImpostaLimiti(0, 32);
    std::vector<std::string> voci;
    // Thirty-two gate entries are created, labelled "V 1" to "V 32".
    for (int i = 1; i <= 32; ++i) voci.push_back("V " + std::to_string(i));
    varchi_->ImpostaVoci(voci);
  }

  void Mostra(int n) override {
    if (n < 1 || n > NumeroUtenti) return;
    // An empty gate list means Inizializza has not run yet, so it is run before the first showing.
    if (varchi_->count() == 0) Inizializza();
    GuardiaAggiornamento guardia;
    const TUtente& u = G().Configurazione.Utenti[static_cast<std::size_t>(n)];
    // The area-control section is shown only from firmware version 310 onward.
    uca_->setVisible(G().VersioneFirmware >= 310);
    descrizione_->ImpostaTesto(u.descrizione.str());
    id_->setText(QString::fromStdString(u.tessera.str()));
    pin_->setText(QString::fromLatin1(CodiceMascherato(u.PIN.str(), n)));
    errPin_->setText(QString::fromLatin1(AvvisoLunghezzaCodice(u.PIN.str(), n)));
    prog_->ImpostaValore(u.programma);
    soloPin_->MostraDa(u.flags);
    abilAree_->MostraDa(u.flags);
    pannelloAree_->setVisible((u.flags & 1u) != 0);
    varchi_->MostraMaschera(u.varchi);
    pinIns_->setText(QString::fromLatin1(CodiceMascherato(u.PIN_inserimento.str(), n)));
    pinDis_->setText(QString::fromLatin1(CodiceMascherato(u.PIN_disinserimento.str(), n)));
  }

  std::map<std::string, std::string> RigaReport(int n) const override {
    // An out-of-range or empty user gives an empty row.
    if (n < 1 || n > NumeroUtenti || UtenteVuoto(G().Configurazione, n)) return {};
    return RigaUtente(G().Configurazione, n);
  }

 private:
  // Returns 0 while InRiempimento() is true, or when there is no selector or its value is outside
  // 1 to NumeroUtenti. Every handler treats 0 as "store nothing".
  int Elemento() const {
    if (InRiempimento()) return 0;
    const int n = selettore_ ? static_cast<int>(selettore_->Valore()) : 0;
    return n >= 1 && n <= NumeroUtenti ? n : 0;
  }
  TUtente* Utente() const {
    const int n = Elemento();
    return n ? &G().Configurazione.Utenti[static_cast<std::size_t>(n)] : nullptr;
  }

  // Puts the stored card back into the field under the guard, for the cases where the typed text
  // was not stored.
  void MostraTessera(int n) {
    GuardiaAggiornamento guardia;
    id_->setText(QString::fromStdString(G().Configurazione.Utenti[static_cast<std::size_t>(n)].tessera.str()));
  }

  void TesseraCambiata(const QString& testo) {
    const int n = Elemento();
    if (!n) return;
    const std::string t = testo.toStdString();
    if (TogliSpazi(t).empty()) {
      id_->setText(QStringLiteral("0"));  // runs this handler again with "0"
      return;
    }
    // A duplicate names the other user that holds the card. Any result other than Memorizzata
    // restores the stored card in the field.
    const RisultatoTessera r = MemorizzaTessera(G().Configurazione, n, t);
    if (r.esito == EsitoTessera::Duplicata) Prompt().Messaggio(MessaggioTesseraDuplicata(r.altro));
    if (r.esito != EsitoTessera::Memorizzata) MostraTessera(n);
  }

  // The waiting badge is taken and cleared, and the button and label are hidden, before the badge
  // is validated, so each badge is used once. Setting id_ fires TesseraCambiata, which stores the
  // badge like typed text.
  void AssociaClick() {
    std::string badge = TogliSpazi(G().BadgeDaAssociare);
    G().BadgeDaAssociare.clear();
    editor_->B_associa()->hide();
    editor_->L_associa()->hide();
    if (badge.empty()) return;
    if (!TesseraValida(badge)) {
      Prompt().Messaggio(TestoTesseraNonValida);
      return;
    }
    id_->setText(QString::fromStdString(badge));
  }

  // modo chooses both the field and the stored code that are updated. If the dialog gives no code,
  // nothing changes. Only the access PIN gets a length warning.
  void NuovoCodice(int modo) {
    const int n = Elemento();
    if (!n) return;
    const auto codice =
        ChiediNuovoCodice(editor_, modo, n, QStringLiteral("Generazione nuovo PIN"), QStringLiteral("inserisci PIN"),
                          QStringLiteral("conferma PIN"));
    if (!codice) return;
    TUtente& u = G().Configurazione.Utenti[static_cast<std::size_t>(n)];
    QLineEdit* campo = modo == PinAccesso ? pin_ : modo == PinInserimento ? pinIns_ : pinDis_;
    campo->setText(QString::fromLatin1(MascheraCodice(*codice)));
    if (modo == PinAccesso) errPin_->setText(QString::fromLatin1(AvvisoLunghezza(*codice)));
    MemorizzaCodice(*codice, n, modo == PinAccesso ? u.PIN : modo == PinInserimento ? u.PIN_inserimento : u.PIN_disinserimento);
  }

  FormProgrammazioneCentrali* editor_ = nullptr;
  SpinEdit* selettore_ = nullptr;
  CampoTesto* descrizione_ = nullptr;
  QLineEdit* id_ = nullptr;
  QLineEdit* pin_ = nullptr;
  QLabel* errPin_ = nullptr;
  SpinEdit* prog_ = nullptr;
  CasellaBit* soloPin_ = nullptr;
  QWidget* uca_ = nullptr;
  CasellaBit* abilAree_ = nullptr;
  QWidget* pannelloAree_ = nullptr;
  QLineEdit* pinIns_ = nullptr;
  QLineEdit* pinDis_ = nullptr;
  ListaSpunte* varchi_ = nullptr;
};

}  // namespace

std::unique_ptr<PaginaEditor> CreaPaginaUtenti() { return std::make_unique<PaginaUtenti>(); }
