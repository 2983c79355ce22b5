/*
 * Builds and drives the editor page for table 9, the central's system record in
 * G().Configurazione. Crea lays the controls out in groups, and each control's change signal
 * writes straight into that record: the thresholds are wired inside Crea and the rest in Collega,
 * which Crea calls last. Mostra copies the record back into the controls, and AdattaVersione hides
 * controls a firmware version lacks. Two bytes are shared by several controls: connessione_alieno
 * holds the Modbus address above bit 0 and the connection type in bit 0, and baud_rate holds the
 * terminal rate in its high nibble and the foreign-system rate in its low nibble. Bits of
 * flags_sistema decide whether the threshold panel and the blinking warning are shown.
 */
#include "editor/pagina_sistema.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QValidator>

#include "editor/controlli_editor.h"
#include "editor/core/liste_editor.h"
#include "editor/core/pagina_sistema.h"
#include "editor/core/regole_editor.h"
#include "editor/form_programmazione_centrali.h"
#include "main/form_main.h"
#include "main/orologio_finestre.h"
#include "model/campi.h"
#include "model/cp1252.h"
#include "model/utilita.h"

namespace {

// Keeps only 0-9 and A-F of what is typed or pasted.
class ValidatoreChiave : public QValidator {
 public:
  using QValidator::QValidator;
  // Runs the text through FiltraChiave and, when characters were dropped, moves the cursor back by
  // the number removed, kept within 0 and the new length. For example, if one character is dropped
  // from a 5-character text with the cursor at 5, the cursor moves to 4. It always answers
  // Acceptable, so no length is enforced here; the length is judged when the field is left (see
  // Collega).
  State validate(QString& testo, int& posizione) const override {
    const QString filtrato = QString::fromStdString(FiltraChiave(testo.toStdString()));
    if (filtrato != testo) {
      posizione = std::min<int>(posizione - static_cast<int>(testo.size() - filtrato.size()), static_cast<int>(filtrato.size()));
      if (posizione < 0) posizione = 0;
      testo = filtrato;
    }
    return Acceptable;
  }
};

// Copies a fixed array of string_views into owned strings, the form that Lista and ImpostaVoci
// take.
template <std::size_t N>
std::vector<std::string> Voci(const std::array<std::string_view, N>& a) {
  return {a.begin(), a.end()};
}

class PaginaSistema : public PaginaEditor {
 public:
  int Tabella() const override { return 9; }

  // The selector argument is ignored because this page edits one record. editor_ is kept for
  // MostraElemento in Mostra and for AggiornaConRouter. Every member pointer must be assigned
  // before Collega runs at the end, because its connections capture those pointers.
  void Crea(QWidget* contenitore, SpinEdit*, FormProgrammazioneCentrali& editor) override {
    editor_ = &editor;
    auto* griglia = new QGridLayout(contenitore);

    // Parametri di connessione
    auto* gConn = new QGroupBox(QStringLiteral("Parametri di connessione"), contenitore);
    auto* lc = new QGridLayout(gConn);
    fisico_ = Spin(lc, gConn, "E_codice_indirizzo_fisico", "indirizzo fisico", 0, 65535, 0);
    logico_ = Spin(lc, gConn, "E_codice_indirizzo_logico", "indirizzo logico", 0, 65535, 1);
    protezione_ = Lista(lc, gConn, "E_codice_livello_protezione", "livello di protezione", Voci(LivelliProtezione), 2);
    lc->addWidget(new QLabel(QStringLiteral("chiave di criptografia"), gConn), 3, 0);
    chiave_ = new CampoVerificato(QStringLiteral("E_codice_chiave_crypto"), gConn);
    // At most 16 characters can be typed; whether a shorter key is accepted is decided by
    // ImpostaChiave when the field is left.
    chiave_->setMaxLength(16);
    chiave_->setValidator(new ValidatoreChiave(chiave_));
    lc->addWidget(chiave_, 3, 1);
    // Starts hidden and is shown only by the key's check in Collega; Mostra and the Ripristinato
    // signal hide it again.
    errChiave_ = EtichettaLampeggiante("L_ErrChiave", gConn);
    errChiave_->setText(QStringLiteral("Lunghezza errata!"));
    errChiave_->hide();
    lc->addWidget(errChiave_, 3, 2);
    griglia->addWidget(gConn, 0, 0);

    // Parametri TCP
    auto* gTcp = new QGroupBox(QStringLiteral("Parametri TCP"), contenitore);
    auto* lt = new QGridLayout(gTcp);
    porta_ = Spin(lt, gTcp, "E_porta_TCP", "porta TCP int.", 0, 65535, 0);
    portaEst_ = Spin(lt, gTcp, "E_porta_TCP_est", "porta TCP est.", 0, 65535, 1);
    ip_ = Indirizzo(lt, gTcp, "E_indirizzo_IP", "ind. IP interno", CampoIndirizzo::IP, 2);
    ipEst_ = Indirizzo(lt, gTcp, "E_indirizzo_IP_est", "ind. IP esterno", CampoIndirizzo::IPEsterno, 3);
    mask_ = Indirizzo(lt, gTcp, "E_net_mask_IP", "net mask", CampoIndirizzo::NetMask, 4);
    gateway_ = Indirizzo(lt, gTcp, "E_gateway_IP", "gateway", CampoIndirizzo::Gateway, 5);
    lt->addWidget(new QLabel(QStringLiteral("MAC"), gTcp), 6, 0);
    mac_ = new CampoVerificato(QStringLiteral("E_MAC_address"), gTcp);
    mac_->setMaxLength(23);
    mac_->setEnabled(false);  // written by the panel or the service console
    lt->addWidget(mac_, 6, 1);
    lMac_ = new QLabel(gTcp);
    lMac_->setObjectName(QStringLiteral("L_MAC"));
    lt->addWidget(lMac_, 7, 1);
    griglia->addWidget(gTcp, 0, 1);

    // Parametri sistemi esterni collegati
    auto* gAl = new QGroupBox(QStringLiteral("Parametri sistemi esterni collegati"), contenitore);
    auto* la = new QGridLayout(gAl);
    tipoAlieno_ = Lista(la, gAl, "E_codice_tipo_alieno", "tipo di sistema", Voci(TipiAlieno), 0);
    tipoConn_ = Lista(la, gAl, "E_codice_tipo_conn_aliena", "tipo connessione", Voci(TipiConnessioneAliena), 1);
    lModbus_ = new QLabel(QStringLiteral("ind. Modbus"), gAl);
    lModbus_->setObjectName(QStringLiteral("L_modbus"));
    la->addWidget(lModbus_, 2, 0);
    // The address is stored shifted left by one inside the connessione_alieno byte, beside the
    // type bit, so 127 is the largest value that fits: 127 << 1 | 1 = 255.
    modbus_ = new SpinEdit(QStringLiteral("E_codice_ind_modbus"), 0, 127, gAl);
    la->addWidget(modbus_, 2, 1);
    baudAlieno_ = Lista(la, gAl, "E_codice_baud_rate_aliena", "baud rate", Voci(BaudRateAlieno), 3);
    offset_ = Spin(la, gAl, "E_codice_offset_alieno", "offset sensori", 0, 512, 4);
    numero_ = Spin(la, gAl, "E_codice_numero_alieno", "numero sensori", 0, 512, 5);
    griglia->addWidget(gAl, 1, 0);

    auto* gTlk = new QGroupBox(QStringLiteral("Parametri connessione Terminali"), contenitore);
    auto* lk = new QGridLayout(gTlk);
    baudTlk_ = Lista(lk, gTlk, "E_baud_rate_tlk", "baud rate", Voci(BaudRateTerminali), 0);
    griglia->addWidget(gTlk, 1, 1);

    // Base board
    auto* gBase = new QWidget(contenitore);
    auto* lb = new QGridLayout(gBase);
    // The value is in tenths of Hz and is stored as a double word (see Collega), so the range can
    // go beyond 65535.
    frequenza_ = Spin(lb, gBase, "E_sistema_frequenza_RTC", "Frequenza RTC\n(Hz * 10)", 0, 655350, 0);
    maxCorrente_ = Spin(lb, gBase, "E_max_corr_cb", "Max corr. c.b.\n(mA)", 0, 1000, 1);
    maxEscl_ = Spin(lb, gBase, "E_max_sens_escl", "Max sensori\nisolabili", 0, 512, 2);
    maxBB_ = Spin(lb, gBase, "E_max_segn_BB", "Max segnalazioni\nBlack Box", 0, 10, 3);
    lRevHw_ = new QLabel(QStringLiteral("Revisione HW"), gBase);
    lRevHw_->setObjectName(QStringLiteral("L_rev_hw"));
    lb->addWidget(lRevHw_, 4, 0);
    revHw_ = new SpinEdit(QStringLiteral("E_rev_hw"), 0, 255, gBase);
    lb->addWidget(revHw_, 4, 1);
    for (SpinEdit* s : {frequenza_, maxCorrente_, revHw_}) s->setEnabled(false);  // written by the panel
    griglia->addWidget(gBase, 2, 0);

    // Flags and thresholds
    auto* gBil = new QGroupBox(QStringLiteral("Bilanciamento base KADO"), contenitore);
    auto* lf = new QGridLayout(gBil);
    // The bit numbers index flags_sistema: bit 1 (bilBase_) hides the threshold panel and bit 4
    // (sempreAbil_) shows the warning, as Mostra tests with 2u and 16u.
    ripri_ = Casella(lf, gBil, "CB_sistema_ripri_auto", "ripristino automatico", 0, 0);
    bilBase_ = Casella(lf, gBil, "CB_sistema_bil_base", "bilanciamento standard KADO", 1, 1);
    temperatura_ = Casella(lf, gBil, "CB_regisra_temperatura", "registra temperatura CPU", 2, 2);
    // Not balancing settings: named by their own captions, not by the box's title.
    NominatoSoloDallaDidascalia(ripri_);
    NominatoSoloDallaDidascalia(temperatura_);
    // Flag bit 4 is placed on grid row 3, with its warning label beside it in column 1.
    sempreAbil_ = Casella(lf, gBil, "CB_cfg_sempre_abil", "configurazione sempre abilitata", 4, 3);
    lCfgAbil_ = new QLabel(QStringLiteral("Ridotta sicurezza sistema"), gBil);
    lCfgAbil_->setObjectName(QStringLiteral("L_cfg_abil"));
    lCfgAbil_->setStyleSheet(QStringLiteral("color: red"));
    lf->addWidget(lCfgAbil_, 3, 1);
    // Every 500 ms the label switches between red and transparent, so it blinks without giving up
    // its place in the layout. acceso_ records which of the two colours was applied last.
    lampeggio_ = new Temporizzatore(lCfgAbil_);
    lampeggio_->setInterval(500);
    QObject::connect(lampeggio_, &Temporizzatore::timeout, lCfgAbil_, [this] {
      lCfgAbil_->setStyleSheet(acceso_ ? QStringLiteral("color: transparent") : QStringLiteral("color: red"));
      acceso_ = !acceso_;
    });
    soglie_ = new QWidget(gBil);
    soglie_->setObjectName(QStringLiteral("Panel_bilanciamenti_base"));
    auto* ls = new QGridLayout(soglie_);
    // nomi, testi and Soglia(i) list the same eight thresholds in the same order, so index i ties
    // a spin box to its field.
    static const char* const nomi[8] = {"E_sistema_soglia_corto",   "E_sistema_soglia_taglio",
                                        "E_sistema_soglia_rip_inf", "E_sistema_soglia_rip_sup",
                                        "E_sistema_soglia_all_inf", "E_sistema_soglia_all_sup",
                                        "E_sistema_soglia_gua_inf", "E_sistema_soglia_gua_sup"};
    static const char* const testi[8] = {"soglia corto",       "soglia taglio",      "soglia riposo inf",
                                         "soglia riposo sup",  "soglia allarme inf", "soglia allarme sup",
                                         "soglia guasto inf",  "soglia guasto sup"};
    for (int i = 0; i < 8; ++i) {
      soglia_[i] = Spin(ls, soglie_, nomi[i], testi[i], 0, 4095, i);
      // A threshold edit stores into the field returned by Soglia(i); i is captured by value, so
      // each connection keeps its own index.
      QObject::connect(soglia_[i], &SpinEdit::Cambiato, soglia_[i],
                       [this, i](int64_t v) { ImpostaWordConfig(static_cast<int32_t>(v), *Soglia(i)); });
    }
    lf->addWidget(soglie_, 4, 0, 1, 2);
    griglia->addWidget(gBil, 2, 1);

    Collega();
  }

  // Refills the foreign-system list inside a GuardiaAggiornamento, the same guard Mostra uses
  // while it fills controls from the record.
  void Inizializza() override {
    GuardiaAggiornamento guardia;
    tipoAlieno_->ImpostaVoci(Voci(TipiAlieno));
  }

  // Because of this, the foreign-system list is rebuilt every time before the page is shown.
  void PrimaDellaMostra() override { Inizializza(); }

  // The element number is ignored because the page always shows the single system record. The
  // packed bytes are split here. For example, connessione_alieno 0x0B shows Modbus address 5 with
  // connection type 1, and baud_rate 0x23 shows terminal index 2 with foreign-system index 3.
  void Mostra(int) override {
    GuardiaAggiornamento guardia;
    const auto& c = G().Configurazione;
    const bool modbus = ModbusVisibile(c.tipo_alieno);
    lModbus_->setVisible(modbus);
    modbus_->setVisible(modbus);
    fisico_->ImpostaValore(c.indirizzo_fisico);
    logico_->ImpostaValore(c.indirizzo_logico);
    tipoAlieno_->MostraIndice(c.tipo_alieno);
    modbus_->ImpostaValore(c.connessione_alieno >> 1);
    tipoConn_->MostraIndice(c.connessione_alieno & 1);
    baudTlk_->MostraIndice(c.baud_rate >> 4);
    baudAlieno_->MostraIndice(c.baud_rate & 0x0F);
    // The 512 maximum is set again before each value is written, so the value is applied against
    // that limit.
    offset_->ImpostaMassimo(512);
    offset_->ImpostaValore(c.offset_alieno);
    numero_->ImpostaMassimo(512);
    numero_->ImpostaValore(c.numero_alieno);
    protezione_->MostraIndice(c.livello_protezione);
    // Trailing spaces of the stored key are dropped, and the CP1252 bytes are converted to UTF-8
    // for the field.
    chiave_->ImpostaTesto(QString::fromStdString(Cp1252ToUtf8(TogliSpaziFinali(c.chiave_crypto.str()))));
    errChiave_->hide();  // checked again when the field is left
    mac_->ImpostaTesto(QString::fromStdString(MACToStrDec(c.MAC_alto, c.MAC_basso)));
    lMac_->setText(QString::fromStdString(TestoMACEsa(c)));
    ip_->ImpostaTesto(QString::fromStdString(IPToStr(c.indirizzo_IP)));
    porta_->ImpostaValore(c.porta_TCP);
    ipEst_->ImpostaTesto(QString::fromStdString(IPToStr(c.indirizzo_IP_esterno)));
    portaEst_->ImpostaValore(c.porta_TCP_esterna);
    mask_->ImpostaTesto(QString::fromStdString(IPToStr(c.net_mask)));
    gateway_->ImpostaTesto(QString::fromStdString(IPToStr(c.gateway)));
    if (editor_) editor_->MostraElemento(21, 1);  // the SNTP fields of the date-time page
    frequenza_->ImpostaValore(static_cast<uint32_t>(c.frequenza_RTC));
    maxCorrente_->ImpostaValore(c.max_corrente_CB);
    revHw_->ImpostaValore(c.revisione_HW);
    maxEscl_->ImpostaMassimo(512);
    maxEscl_->ImpostaValore(c.max_sensori_esclusi);
    maxBB_->ImpostaValore(c.max_segnalazioni_BB);
    // Bit 1 set hides the threshold panel. Bit 4 set shows the warning and starts the timer only
    // if it is not already running, so repeated calls to Mostra do not restart the blinking; bit 4
    // clear hides the label and stops the timer.
    const uint32_t flags = c.flags_sistema;
    for (CasellaBit* b : {ripri_, bilBase_, temperatura_, sempreAbil_}) b->MostraDa(flags);
    soglie_->setVisible((flags & 2u) == 0);
    const bool ridotta = (flags & 16u) != 0;
    lCfgAbil_->setVisible(ridotta);
    if (ridotta && !lampeggio_->isActive()) lampeggio_->start();
    if (!ridotta) lampeggio_->stop();
    for (int i = 0; i < 8; ++i) soglia_[i]->ImpostaValore(*Soglia(i));
  }

  // Builds the report row from the system record alone; the element number is not used.
  std::map<std::string, std::string> RigaReport(int) const override { return RigaReportSistema(G().Configurazione); }

  // Hiding the sempreAbil_ box would leave its warning without context. The next line instead sets
  // the warning's visibility from bit 4 directly.
  void AdattaVersione(const AdattamentoVersione& a) override {
    lRevHw_->setVisible(a.RevisioneHwVisibile);
    revHw_->setVisible(a.RevisioneHwVisibile);
    sempreAbil_->setVisible(a.CfgSempreAbilVisibile);
    // The warning follows the bit whatever the version (see Mostra).
    if (!a.CfgSempreAbilVisibile) lCfgAbil_->setVisible((static_cast<uint32_t>(G().Configurazione.flags_sistema) & 16u) != 0);
  }

 private:
  // Removes only trailing spaces, not other whitespace; an empty or all-space string becomes
  // empty.
  static std::string TogliSpaziFinali(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  // Puts a caption in column 0 and the spin box in column 1 of row riga. The spin box is returned
  // unconnected; Collega or Crea wires it.
  SpinEdit* Spin(QGridLayout* l, QWidget* g, const char* nome, const char* testo, int64_t min, int64_t max, int riga) {
    l->addWidget(new QLabel(QString::fromUtf8(testo), g), riga, 0);
    auto* s = new SpinEdit(QString::fromLatin1(nome), min, max, g);
    l->addWidget(s, riga, 1);
    return s;
  }
  ListaScelta* Lista(QGridLayout* l, QWidget* g, const char* nome, const char* testo, const std::vector<std::string>& voci,
                     int riga) {
    l->addWidget(new QLabel(QString::fromUtf8(testo), g), riga, 0);
    auto* s = new ListaScelta(QString::fromLatin1(nome), g);
    s->ImpostaVoci(voci);
    l->addWidget(s, riga, 1);
    return s;
  }
  // A length of 15 fits a dotted quad such as 255.255.255.255. The check stores through
  // ImpostaIndirizzo, and a false result rejects the text. Only the external address also
  // refreshes the router menu item, because that item depends on it.
  CampoVerificato* Indirizzo(QGridLayout* l, QWidget* g, const char* nome, const char* testo, CampoIndirizzo campo,
                             int riga) {
    l->addWidget(new QLabel(QString::fromUtf8(testo), g), riga, 0);
    auto* e = new CampoVerificato(QString::fromLatin1(nome), g);
    e->setMaxLength(15);
    e->ImpostaVerifica([this, campo](const QString& t) {
      if (!ImpostaIndirizzo(campo, t.toStdString())) return false;
      if (campo == CampoIndirizzo::IPEsterno) AggiornaConRouter();
      return true;
    });
    l->addWidget(e, riga, 1);
    return e;
  }
  // Toggling a box writes its bit into flags_sistema, marks the data as modified, and calls
  // Mostra(1), so the threshold panel and the warning follow the new flags at once.
  CasellaBit* Casella(QGridLayout* l, QWidget* g, const char* nome, const char* testo, int bit, int riga) {
    auto* b = new CasellaBit(QString::fromLatin1(nome), QString::fromUtf8(testo), bit, g);
    l->addWidget(b, riga, 0);
    QObject::connect(b, &CasellaBit::Cambiato, b, [this, bit](bool stato) {
      auto& c = G().Configurazione;
      ImpostaBitConfig(c.flags_sistema, bit, stato);
      G().DatiModificati = 1;
      Mostra(1);
    });
    return b;
  }

  // Maps indices 0 to 7 to the threshold fields, in the order of nomi and testi. The index is not
  // checked, so callers must stay within that range.
  U16* Soglia(int i) const {
    auto& c = G().Configurazione;
    U16* s[8] = {&c.soglia_corto,       &c.soglia_taglio,      &c.soglia_riposo_inf, &c.soglia_riposo_sup,
                 &c.soglia_allarme_inf, &c.soglia_allarme_sup, &c.soglia_guasto_inf, &c.soglia_guasto_sup};
    return s[i];
  }

  // The primary "Con router" item of the main window needs an external address.
  void AggiornaConRouter() {
    // When there is no editor, or the editor's parent is not a FormMain, nothing is changed.
    // Otherwise the item is enabled only while the stored external IP is non-zero.
    auto* principale = qobject_cast<FormMain*>(editor_ ? editor_->parentWidget() : nullptr);
    if (principale)
      principale->Abilita(QStringLiteral("PrimariaConrouter1"), static_cast<uint32_t>(G().Configurazione.indirizzo_IP_esterno) != 0);
  }

  // conConsole ties a spin box to a U16 field of TConfigurazione through a pointer to member. Its
  // bool says whether the change must also request a console refresh: the addresses, ports and
  // maximum current do, while offset, count and isolable sensors do not.
  void Collega() {
    auto conConsole = [this](SpinEdit* s, U16 TConfigurazione::*campo, bool console) {
      QObject::connect(s, &SpinEdit::Cambiato, s, [campo, console](int64_t v) {
        ImpostaWordConfig(static_cast<int32_t>(v), G().Configurazione.*campo);
        if (console) RichiediAggiornaConsole();
      });
    };
    conConsole(fisico_, &TConfigurazione::indirizzo_fisico, true);
    conConsole(logico_, &TConfigurazione::indirizzo_logico, true);
    conConsole(porta_, &TConfigurazione::porta_TCP, true);
    conConsole(portaEst_, &TConfigurazione::porta_TCP_esterna, true);
    conConsole(offset_, &TConfigurazione::offset_alieno, false);
    conConsole(numero_, &TConfigurazione::numero_alieno, false);
    conConsole(maxCorrente_, &TConfigurazione::max_corrente_CB, true);
    conConsole(maxEscl_, &TConfigurazione::max_sensori_esclusi, false);
    QObject::connect(frequenza_, &SpinEdit::Cambiato, frequenza_, [](int64_t v) {
      ImpostaDWordConfig(static_cast<uint32_t>(v), G().Configurazione.frequenza_RTC);
      RichiediAggiornaConsole();
    });
    QObject::connect(maxBB_, &SpinEdit::Cambiato, maxBB_,
                     [](int64_t v) { ImpostaByteConfig(static_cast<int32_t>(v), G().Configurazione.max_segnalazioni_BB); });
    QObject::connect(revHw_, &SpinEdit::Cambiato, revHw_,
                     [](int64_t v) { ImpostaByteConfig(static_cast<int32_t>(v), G().Configurazione.revisione_HW); });
    QObject::connect(protezione_, &ListaScelta::Cambiato, protezione_, [](int i) {
      ImpostaByteConfig(i, G().Configurazione.livello_protezione);
      RichiediAggiornaConsole();
    });
    // A new system type can change whether the Modbus address applies, so its label and spin box
    // are shown or hidden at once, without a full Mostra.
    QObject::connect(tipoAlieno_, &ListaScelta::Cambiato, tipoAlieno_, [this](int i) {
      ImpostaByteConfig(i, G().Configurazione.tipo_alieno);
      const bool modbus = ModbusVisibile(G().Configurazione.tipo_alieno);
      lModbus_->setVisible(modbus);
      modbus_->setVisible(modbus);
    });
    // These four handlers rebuild the whole shared byte from its current value and the new part,
    // so the other part, split apart in Mostra, is passed through the Con… helpers rather than
    // overwritten.
    QObject::connect(tipoConn_, &ListaScelta::Cambiato, tipoConn_, [](int i) {
      auto& b = G().Configurazione.connessione_alieno;
      ImpostaByteConfig(ConTipoConnessione(b, i), b);
    });
    QObject::connect(modbus_, &SpinEdit::Cambiato, modbus_, [](int64_t v) {
      auto& b = G().Configurazione.connessione_alieno;
      ImpostaByteConfig(ConIndirizzoModbus(b, v), b);
    });
    QObject::connect(baudAlieno_, &ListaScelta::Cambiato, baudAlieno_, [](int i) {
      auto& b = G().Configurazione.baud_rate;
      ImpostaByteConfig(ConBaudAlieno(b, i), b);
    });
    QObject::connect(baudTlk_, &ListaScelta::Cambiato, baudTlk_, [](int i) {
      auto& b = G().Configurazione.baud_rate;
      ImpostaByteConfig(ConBaudTerminali(b, i), b);
    });
    // The key decides when its field is left, never on a key stroke on the
    // way: what is stored is the key as it was, a new key of 16 characters,
    // or an empty key the user left empty. Checked every time the field is
    // left, whatever way its text got there (typed, filtered, pasted or
    // shown from the record); a wrong length keeps the focus in the field.
    chiave_->VerificaSempre(true);
    chiave_->ImpostaVerifica([this](const QString& t) {
      if (!ImpostaChiave(t.toStdString())) {
        errChiave_->show();
        return false;
      }
      errChiave_->hide();
      return true;
    });
    // The stored key shown again: nothing left to say about its length.
    QObject::connect(chiave_, &CampoVerificato::Ripristinato, errChiave_, &QLabel::hide);
    // After ImpostaMAC has stored the typed address, the hexadecimal label is rebuilt from the
    // record, so it shows what was stored.
    mac_->ImpostaVerifica([this](const QString& t) {
      if (!ImpostaMAC(t.toStdString())) return false;
      lMac_->setText(QString::fromStdString(TestoMACEsa(G().Configurazione)));
      return true;
    });
  }

  // This stays null until Crea runs; Mostra and AggiornaConRouter check it before use.
  FormProgrammazioneCentrali* editor_ = nullptr;
  // This is the blink phase: true means the next tick turns the label transparent.
  bool acceso_ = true;
  SpinEdit *fisico_{}, *logico_{}, *porta_{}, *portaEst_{}, *modbus_{}, *offset_{}, *numero_{};
  SpinEdit *frequenza_{}, *maxCorrente_{}, *maxEscl_{}, *maxBB_{}, *revHw_{};
  SpinEdit* soglia_[8]{};
  ListaScelta *protezione_{}, *tipoAlieno_{}, *tipoConn_{}, *baudAlieno_{}, *baudTlk_{};
  CampoVerificato *chiave_{}, *ip_{}, *ipEst_{}, *mask_{}, *gateway_{}, *mac_{};
  QLabel *errChiave_{}, *lMac_{}, *lModbus_{}, *lRevHw_{}, *lCfgAbil_{};
  CasellaBit *ripri_{}, *bilBase_{}, *temperatura_{}, *sempreAbil_{};
  QWidget* soglie_{};
  Temporizzatore* lampeggio_{};
};

}  // namespace

std::unique_ptr<PaginaEditor> CreaPaginaSistema() { return std::make_unique<PaginaSistema>(); }
