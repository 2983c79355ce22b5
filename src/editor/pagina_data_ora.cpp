/*
 * Builds the date and time page for the single configuration record: two SNTP server addresses,
 * the NTP connection hour and minute, the time zone, and daylight saving, either automatic or by
 * start and end dates. Crea makes the controls through the Spin, Indirizzo and Data helpers and
 * connects each one to a store into G().Configurazione. Mostra fills them all under the fill guard
 * and decides visibility. The connection and daylight saving groups show only for firmware that
 * GruppiOraVisibili accepts, and the two date groups hide while automatic daylight saving is on.
 */
#include "editor/pagina_data_ora.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "editor/controlli_editor.h"
#include "editor/core/calendario_editor.h"
#include "editor/core/liste_editor.h"
#include "editor/core/pagina_data_ora.h"
#include "editor/core/pagina_sistema.h"
#include "editor/core/regole_editor.h"
#include "editor/form_programmazione_centrali.h"
#include "model/campi.h"
#include "model/utilita.h"

namespace {

class PaginaDataOra : public PaginaEditor {
 public:
  int Tabella() const override { return 21; }

  // A single-record sheet: the selector and editor are unused, and every store writes straight to
  // G().Configurazione.
  void Crea(QWidget* contenitore, SpinEdit*, FormProgrammazioneCentrali&) override {
    auto* griglia = new QGridLayout(contenitore);

    auto* gSntp = new QGroupBox(QStringLiteral("Gestione SNTP"), contenitore);
    auto* ls = new QGridLayout(gSntp);
    sntp1_ = Indirizzo(ls, gSntp, "E_ind_SNTP_1", "primo server", CampoIndirizzo::SNTP1, 0);
    sntp2_ = Indirizzo(ls, gSntp, "E_ind_SNTP_2", "secondo server", CampoIndirizzo::SNTP2, 1);
    griglia->addWidget(gSntp, 0, 0);

    ocs_ = new QGroupBox(QStringLiteral("ora connessione al server"), contenitore);
    ocs_->setObjectName(QStringLiteral("P_ocs"));
    auto* lo = new QGridLayout(ocs_);
    ora_ = Spin(lo, ocs_, "E_ora_ntp", "ore", 0, 23, 0);
    minuti_ = Spin(lo, ocs_, "E_min_ntp", "minuti", 0, 59, 1);
    // The spin works in the range -12..14. The stored byte comes from ByteFusoOrario, and Mostra
    // turns it back with FusoOrarioDaByte.
    fuso_ = Spin(lo, ocs_, "E_fuso_orario", "fuso orario", -12, 14, 2);
    griglia->addWidget(ocs_, 0, 1);
    // Passing the control as context ties each connection to its widget, so the connection ends
    // when the widget is destroyed.
    QObject::connect(ora_, &SpinEdit::Cambiato, ora_,
                     [](int64_t v) { ImpostaByteConfig(static_cast<int32_t>(v), G().Configurazione.ora_NTP); });
    QObject::connect(minuti_, &SpinEdit::Cambiato, minuti_,
                     [](int64_t v) { ImpostaByteConfig(static_cast<int32_t>(v), G().Configurazione.minuti_NTP); });
    QObject::connect(fuso_, &SpinEdit::Cambiato, fuso_, [](int64_t v) {
      ImpostaByteConfig(static_cast<int8_t>(ByteFusoOrario(v)), G().Configurazione.fuso_orario);
    });

    gol_ = new QGroupBox(QStringLiteral("Gestione ora legale"), contenitore);
    gol_->setObjectName(QStringLiteral("GB_gol"));
    auto* lg = new QGridLayout(gol_);
    auto_ = new CasellaBit(QStringLiteral("CB_oraleg_auto"), QStringLiteral("automatica"), BitOraLegaleAutomatica, gol_);
    lg->addWidget(auto_, 0, 0);
    // Besides storing the bit, this sets DatiModificati directly and reruns Mostra, so the date
    // groups hide or show at once.
    QObject::connect(auto_, &CasellaBit::Cambiato, auto_, [this](bool stato) {
      ImpostaBitConfig(G().Configurazione.flags_sistema, BitOraLegaleAutomatica, stato);
      G().DatiModificati = 1;
      Mostra(1);
    });
    // Data parents its group to gol_, so these calls must come after gol_ is created.
    inizio_ = Data(lg, "GB_inizio_oraleg", "Data inizio ora legale", "E_mese_ini_oraleg", "E_giorno_ini_oraleg",
                   &TConfigurazione::mese_inizio_ora_legale, &TConfigurazione::giorno_inizio_ora_legale, 1);
    fine_ = Data(lg, "GB_fine_oraleg", "Data fine ora legale", "E_mese_fin_oraleg", "E_giorno_fin_oraleg",
                 &TConfigurazione::mese_fine_ora_legale, &TConfigurazione::giorno_fine_ora_legale, 2);
    griglia->addWidget(gol_, 1, 0, 1, 2);
  }

  // The argument is ignored because the page has one record.
  void Mostra(int) override {
    GuardiaAggiornamento guardia;
    const auto& c = G().Configurazione;
    const bool estesa = GruppiOraVisibili(G().VersioneFirmware);
    ocs_->setVisible(estesa);
    gol_->setVisible(estesa);
    sntp1_->ImpostaTesto(QString::fromStdString(IPToStr(c.indirizzo_SNTP_1)));
    sntp2_->ImpostaTesto(QString::fromStdString(IPToStr(c.indirizzo_SNTP_2)));
    ora_->ImpostaValore(c.ora_NTP);
    minuti_->ImpostaValore(c.minuti_NTP);
    fuso_->ImpostaValore(FusoOrarioDaByte(static_cast<uint8_t>(c.fuso_orario)));
    const uint32_t flags = c.flags_sistema;
    auto_->MostraDa(flags);
    // The same bit the automatic checkbox stores.
    const bool automatica = (flags >> BitOraLegaleAutomatica) & 1u;
    inizio_.gruppo->setVisible(!automatica);
    fine_.gruppo->setVisible(!automatica);
    // Each month is shown and its day maximum set before the day value, so each day is set against
    // its own month's limit.
    MostraData(inizio_, c.mese_inizio_ora_legale);
    MostraData(fine_, c.mese_fine_ora_legale);
    inizio_.giorno->ImpostaValore(c.giorno_inizio_ora_legale);
    fine_.giorno->ImpostaValore(c.giorno_fine_ora_legale);
  }

  std::map<std::string, std::string> RigaReport(int) const override { return RigaReportSistema(G().Configurazione); }

 private:
  // The controls of one daylight saving date: its group, its month list and its day spin.
  struct DataOraLegale {
    QGroupBox* gruppo = nullptr;
    ListaScelta* mese = nullptr;
    SpinEdit* giorno = nullptr;
  };

  // Shows the month and, only when LimiteGiorno returns a limit for it in the current year, sets
  // the day maximum to that limit.
  static void MostraData(const DataOraLegale& d, uint8_t mese) {
    d.mese->MostraIndice(mese);
    if (auto m = LimiteGiorno(RegolaGiorno::ProgrammiOrari, mese, AnnoCorrente(), false)) d.giorno->ImpostaMassimo(*m);
  }

  static SpinEdit* Spin(QGridLayout* l, QWidget* g, const char* nome, const char* testo, int64_t min, int64_t max, int riga) {
    l->addWidget(new QLabel(QString::fromUtf8(testo), g), riga, 0);
    auto* s = new SpinEdit(QString::fromLatin1(nome), min, max, g);
    l->addWidget(s, riga, 1);
    return s;
  }

  // An address field of at most 15 characters. Its check passes the text to ImpostaIndirizzo for
  // the given server and returns that result as the verdict.
  static CampoVerificato* Indirizzo(QGridLayout* l, QWidget* g, const char* nome, const char* testo, CampoIndirizzo campo,
                                    int riga) {
    l->addWidget(new QLabel(QString::fromUtf8(testo), g), riga, 0);
    auto* e = new CampoVerificato(QString::fromLatin1(nome), g);
    e->setMaxLength(15);
    e->ImpostaVerifica([campo](const QString& t) { return ImpostaIndirizzo(campo, t.toStdString()); });
    l->addWidget(e, riga, 1);
    return e;
  }

  DataOraLegale Data(QGridLayout* l, const char* nomeGruppo, const char* titolo, const char* nomeMese,
                     const char* nomeGiorno, uint8_t TConfigurazione::*campoMese, uint8_t TConfigurazione::*campoGiorno,
                     int riga) {
    DataOraLegale d;
    d.gruppo = new QGroupBox(QString::fromUtf8(titolo), gol_);
    d.gruppo->setObjectName(QString::fromLatin1(nomeGruppo));
    auto* ld = new QGridLayout(d.gruppo);
    ld->addWidget(new QLabel(QStringLiteral("mese"), d.gruppo), 0, 0);
    d.mese = new ListaScelta(QString::fromLatin1(nomeMese), d.gruppo);
    d.mese->ImpostaVoci({MesiLista.begin(), MesiLista.end()});
    ld->addWidget(d.mese, 0, 1);
    d.giorno = Spin(ld, d.gruppo, nomeGiorno, "giorno", 1, 31, 1);
    l->addWidget(d.gruppo, riga, 0);
    // The pointer is copied out of d because d is a local returned by value and must not be
    // captured by reference.
    SpinEdit* giorno = d.giorno;
    // A month change stores the month and then adapts the day limit; the day value itself is not
    // stored again here.
    QObject::connect(d.mese, &ListaScelta::Cambiato, d.mese, [giorno, campoMese](int i) {
      ImpostaByteConfig(i, G().Configurazione.*campoMese);
      if (auto m = LimiteGiorno(RegolaGiorno::ProgrammiOrari, i, AnnoCorrente(), true)) giorno->ImpostaMassimo(*m);
    });
    QObject::connect(d.giorno, &SpinEdit::Cambiato, d.giorno,
                     [campoGiorno](int64_t v) { ImpostaByteConfig(static_cast<int32_t>(v), G().Configurazione.*campoGiorno); });
    return d;
  }

  CampoVerificato *sntp1_{}, *sntp2_{};
  QGroupBox *ocs_{}, *gol_{};
  SpinEdit *ora_{}, *minuti_{}, *fuso_{};
  CasellaBit* auto_{};
  DataOraLegale inizio_, fine_;
};

}  // namespace

std::unique_ptr<PaginaEditor> CreaPaginaDataOra() { return std::make_unique<PaginaDataOra>(); }
