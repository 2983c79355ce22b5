// The operator passwords page (table 10); rules in editor/core/pagina_password.h.

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "editor/controlli_editor.h"
#include "editor/core/codici_mascherati.h"
#include "editor/core/nuove_voci.h"
#include "editor/core/pagina_password.h"
#include "editor/core/regole_editor.h"
#include "editor/dialogo_codice.h"
#include "editor/form_programmazione_centrali.h"
#include "editor/pagina_editor.h"
#include "main/finestre.h"
#include "main/schede_multiriga.h"

namespace {

// Edits the password chosen in the selector: its level, masked code, description and enabled
// areas. Each control writes straight into G().Configurazione.Password[n] when it changes.
class PaginaPassword : public PaginaEditor {
 public:
  int Tabella() const override { return 10; }

  void Crea(QWidget* contenitore, SpinEdit* selettore, FormProgrammazioneCentrali& editor) override {
    editor_ = &editor;
    selettore_ = selettore;
    auto* forma = new QFormLayout();
    livello_ = new ListaScelta(QStringLiteral("E_password_livello"), contenitore);
    forma->addRow(QStringLiteral("livello"), livello_);
    testo_ = new QLineEdit(contenitore);
    testo_->setObjectName(QStringLiteral("E_password_testo"));
    // Disabled and shown masked: the code changes only through the "Genera nuova password" button.
    testo_->setEnabled(false);
    testo_->setEchoMode(QLineEdit::Password);
    // The field takes at most 8 characters, and its width is sized to match that limit.
    testo_->setMaxLength(8);
    LarghezzaPerLunghezzaMassima(testo_);
    errPsw_ = EtichettaLampeggiante("L_ErrPsw", contenitore);
    auto* nuova = new QPushButton(QStringLiteral("Genera nuova password"), contenitore);
    nuova->setObjectName(QStringLiteral("B_nuova_psw"));
    auto* riga = new QHBoxLayout();
    riga->addWidget(testo_);
    riga->addWidget(nuova);
    riga->addWidget(errPsw_);
    forma->addRow(QStringLiteral("testo password"), riga);
    descrizione_ = new CampoTesto(QStringLiteral("E_password_descrizione"), 16, contenitore);
    lDescr_ = new QLabel(QStringLiteral("descrizione"), contenitore);
    lDescr_->setObjectName(QStringLiteral("L_descr"));
    forma->addRow(lDescr_, descrizione_);
    aree_ = new ListaSpunte(QStringLiteral("E_password_aree"), contenitore);
    lAree_ = new QLabel(QStringLiteral("aree abilitate"), contenitore);
    lAree_->setObjectName(QStringLiteral("L_aree"));
    forma->addRow(lAree_, aree_);
    auto* generale = new QHBoxLayout(contenitore);
    generale->addLayout(forma);

    QObject::connect(livello_, &ListaScelta::Cambiato, livello_, [this](int i) {
      const int n = Elemento();
      // Nothing is stored while Elemento() is 0, or when the list reports a negative index.
      if (!n || i < 0) return;
      ImpostaByteConfig(i, G().Configurazione.Password[static_cast<std::size_t>(n)].livello);
      // Shows the password again so the areas appear or disappear for the new level.
      Mostra(n);
    });
    QObject::connect(descrizione_, &CampoTesto::Cambiato, descrizione_, [this](const std::string& t) {
      const int n = Elemento();
      // The text goes through DescrizionePassword before it is stored.
      if (n) ImpostaTestoConfig(DescrizionePassword(t), G().Configurazione.Password[static_cast<std::size_t>(n)].descrizione);
    });
    QObject::connect(aree_, &ListaSpunte::Cambiato, aree_, [this](uint32_t m) {
      const int n = Elemento();
      if (!n) return;
      // The checked boxes pass through MascheraAree with NumAree before being stored as the areas
      // word.
      ImpostaDWordConfig(MascheraAree(m, G().NumAree), G().Configurazione.Password[static_cast<std::size_t>(n)].aree);
    });
    QObject::connect(nuova, &QPushButton::clicked, nuova, [this] { NuovaPassword(); });
  }

  void Inizializza() override {
    GuardiaAggiornamento guardia;
    errPsw_->clear();
    if (selettore_) selettore_->ImpostaValore(1);
    std::vector<std::string> voci;
    // Labels "A 1" to "A k", where k is NumAree clamped to 0..32: NumAree 40 gives 32 boxes, and 0
    // or less gives none.
    for (int i = 1; i <= std::clamp<int>(G().NumAree, 0, 32); ++i) voci.push_back("A " + std::to_string(i));
    aree_->ImpostaVoci(voci);
    livello_->ImpostaVoci({LivelliPassword.begin(), LivelliPassword.end()});
  }

  void Mostra(int n) override {
    if (n < 1 || n > NumeroPassword) return;
    // An empty level list means Inizializza has not run yet, so it is run before the controls are
    // filled.
    if (livello_->count() == 0) Inizializza();
    GuardiaAggiornamento guardia;
    const TPassword& p = G().Configurazione.Password[static_cast<std::size_t>(n)];
    if (selettore_) selettore_->ImpostaMassimo(NumeroPassword);
    lDescr_->show();
    descrizione_->show();
    testo_->setText(QString::fromLatin1(CodiceMascherato(p.codice.str(), n)));
    errPsw_->setText(QString::fromLatin1(AvvisoLunghezzaCodice(p.codice.str(), n)));
    livello_->MostraIndice(p.livello);
    descrizione_->ImpostaTesto(p.descrizione.str());
    livello_->setEnabled(true);
    aree_->MostraMaschera(p.aree, G().NumAree);
    // Areas are shown only for a level above 0.
    lAree_->setVisible(p.livello > 0);
    aree_->setVisible(p.livello > 0);
    // On its own sheet, with the first password shown, the user starts from
    // the selector; but a page the user has just turned to keeps the
    // keyboard on its tab, heard by the page's name (the selector is one Tab
    // away).
    const bool attiva = editor_ && editor_->PageProgrammazione()->currentWidget() == editor_->Scheda(Tabella());
    // girata means the user turned to this page, in which case the keyboard is left on its tab.
    const bool girata = attiva && editor_->PageProgrammazione()->GiroDellUtente();
    if (attiva && !girata && n == 1 && selettore_ && livello_->isVisible() && livello_->isEnabled())
      selettore_->setFocus();
  }

  std::map<std::string, std::string> RigaReport(int n) const override {
    // Numbers outside 1..NumeroPassword give an empty report row.
    if (n < 1 || n > NumeroPassword) return {};
    return RigaPassword(G().Configurazione, n, G().NumAree);
  }

 private:
  int Elemento() const {
    // Returns 0 while InRiempimento() holds, so handlers fired during filling store nothing.
    if (InRiempimento()) return 0;
    const int n = selettore_ ? static_cast<int>(selettore_->Valore()) : 0;
    // Also returns 0 with no selector, or a selector value outside 1..NumeroPassword.
    return n >= 1 && n <= NumeroPassword ? n : 0;
  }

  void NuovaPassword() {
    const int n = Elemento();
    if (!n) return;
    const auto codice = ChiediNuovoCodice(editor_, PasswordOperatore, n, QStringLiteral("Generazione nuova password"),
                                          QStringLiteral("inserisci password"), QStringLiteral("conferma password"));
    // Nothing is shown or stored when the dialog returns no code.
    if (!codice) return;
    testo_->setText(QString::fromLatin1(MascheraCodice(*codice)));
    errPsw_->setText(QString::fromLatin1(AvvisoLunghezza(*codice)));
    // The masked text and the length warning are updated first; then the code is stored for
    // password n.
    MemorizzaCodice(*codice, n, G().Configurazione.Password[static_cast<std::size_t>(n)].codice);
  }

  FormProgrammazioneCentrali* editor_ = nullptr;
  SpinEdit* selettore_ = nullptr;
  ListaScelta* livello_ = nullptr;
  QLineEdit* testo_ = nullptr;
  QLabel* errPsw_ = nullptr;
  CampoTesto* descrizione_ = nullptr;
  QLabel* lDescr_ = nullptr;
  ListaSpunte* aree_ = nullptr;
  QLabel* lAree_ = nullptr;
};

}  // namespace

std::unique_ptr<PaginaEditor> CreaPaginaPassword() { return std::make_unique<PaginaPassword>(); }
