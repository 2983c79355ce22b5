/*
 * Builds the calendar pages of the editor: normal and temporary time programs, holidays and
 * vacations, each editing one element of a table in G().Configurazione. Every page shares
 * PaginaTabella, whose SuElemento finds the element picked in the editor and hands it to a store
 * callback. Crea wires each widget to such a callback, and Mostra fills the widgets from one
 * element under a GuardiaAggiornamento. Day spins get their maximum from LimiteGiorno for the
 * chosen month, both when a month is shown and when the user picks a new one.
 */
#include "editor/pagina_calendario.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "editor/controlli_editor.h"
#include "editor/core/calendario_editor.h"
#include "editor/core/liste_editor.h"
#include "editor/core/pagina_calendario.h"
#include "editor/core/regole_editor.h"
#include "editor/form_programmazione_centrali.h"
#include "model/campi.h"

namespace {

// An empty caption skips the label, but the spin still goes one column to the right of `colonna`,
// so the two-column grid stays aligned.
SpinEdit* Spin(QGridLayout* l, QWidget* g, const QString& nome, const QString& testo, int64_t min, int64_t max, int riga,
               int colonna = 0) {
  if (!testo.isEmpty()) l->addWidget(new QLabel(testo, g), riga, colonna);
  auto* s = new SpinEdit(nome, min, max, g);
  l->addWidget(s, riga, colonna + 1);
  return s;
}

// The list index is the month number used by the record. Index 0 is the first entry of MesiLista.
ListaScelta* ListaMesi(QGridLayout* l, QWidget* g, const QString& nome, int riga) {
  l->addWidget(new QLabel(QStringLiteral("mese"), g), riga, 0);
  auto* m = new ListaScelta(nome, g);
  m->ImpostaVoci({MesiLista.begin(), MesiLista.end()});
  l->addWidget(m, riga, 1);
  return m;
}

// When LimiteGiorno returns no value, the day spin keeps its current maximum. `cambio` tells a
// user's month change apart from a display.
void Limita(SpinEdit* giorno, RegolaGiorno regola, int64_t mese, bool cambio) {
  if (auto m = LimiteGiorno(regola, mese, AnnoCorrente(), cambio)) giorno->ImpostaMassimo(*m);
}

// A page of one table whose element n is taken from the selector.
template <typename Tab>
class PaginaTabella : public PaginaEditor {
 protected:
  // Element shown, or null when the selector is outside the table.
  template <typename F>
  void SuElemento(F f) {
    // With no editor, n is -1 and the callback is skipped.
    const int n = editor_ ? editor_->ElementoSelezionato() : -1;
    Tab& t = Tabella_();
    // Elements are numbered 1..capacita and are indexed directly, so t[0] is never passed to a
    // callback.
    if (n < 1 || static_cast<std::size_t>(n) > Tab::capacita) return;
    f(t[static_cast<std::size_t>(n)], n);
  }
  // Each concrete page returns its own table inside G().Configurazione. SuElemento reaches the
  // table only through this.
  virtual Tab& Tabella_() const = 0;
  FormProgrammazioneCentrali* editor_ = nullptr;
};

// ---- Time programs (normal and temporary) ----

template <typename Tab, int TABELLA, int GIORNI>
class PaginaProgrammi : public PaginaTabella<Tab> {
 public:
  int Tabella() const override { return TABELLA; }

  void Crea(QWidget* contenitore, SpinEdit*, FormProgrammazioneCentrali& editor) override {
    this->editor_ = &editor;
    // The widget names of the two variants differ only by this prefix, for example
    // E_programma_orario_ferie and E_programma_orario_t_mese_ini.
    const QString p = TABELLA == 11 ? QStringLiteral("E_programma_orario_") : QStringLiteral("E_programma_orario_t_");
    auto* l = new QGridLayout(contenitore);
    auto* validita = new QGroupBox(TABELLA == 11 ? QStringLiteral("Validità programma orario") : QString(), contenitore);
    auto* lv = new QGridLayout(validita);
    // Only table 11 has a vacation period, an alternative program and an end date. The temporary
    // table keeps a start date alone.
    if constexpr (TABELLA == 11) {
      ferie_ = Spin(lv, validita, p + "ferie", QStringLiteral("periodo ferie"), 0, 16, 0);
      alternativa_ = Spin(lv, validita, p + "alternativa", QStringLiteral("programma alternativo"), 0, 32, 1);
      // Passing ferie_ as context ties the connection to the spin's lifetime, so it is dropped
      // when the spin is destroyed.
      QObject::connect(ferie_, &SpinEdit::Cambiato, ferie_, [this](int64_t v) {
        this->SuElemento([v](auto& e, int) { ImpostaByteConfig(static_cast<int32_t>(v), e.ferie); });
      });
      QObject::connect(alternativa_, &SpinEdit::Cambiato, alternativa_, [this](int64_t v) {
        this->SuElemento([v](auto& e, int) { ImpostaByteConfig(static_cast<int32_t>(v), e.alternativa); });
      });
      inizio_ = Data(lv, validita, QStringLiteral("Data inizio"), p + "mese_inizio", p + "giorno_inizio", 2, true);
      fine_ = Data(lv, validita, QStringLiteral("Data fine"), p + "mese_fine", p + "giorno_fine", 3, false);
    } else {
      inizio_ = Data(lv, validita, QStringLiteral("Data inizio validità"), p + "mese_ini", p + "giorno_ini", 0, true);
    }
    l->addWidget(validita, 0, 0);
    auto* gp = new QGroupBox(QStringLiteral("Programma orario"), contenitore);
    auto* lp = new QGridLayout(gp);
    lp->addWidget(new QLabel(QStringLiteral("Orologio"), gp), 0, 1);
    lp->addWidget(new QLabel(QStringLiteral("Ore di straordinario"), gp), 0, 2);
    // Row d + 1 holds day d: its name in column 0, its clock spin in column 1 and its overtime
    // spin in column 2.
    for (int d = 0; d < GIORNI; ++d) {
      lp->addWidget(new QLabel(QString::fromUtf8(NomiGiorno[d]), gp), d + 1, 0);
      const QString s = QString::fromLatin1(SuffissiGiorno[d]);
      orologio_[d] = new SpinEdit(p + s + "_orologio", 0, 32, gp);
      straord_[d] = new SpinEdit(p + s + "_straord", 0, 7, gp);
      lp->addWidget(orologio_[d], d + 1, 1);
      lp->addWidget(straord_[d], d + 1, 2);
      // Named by their day and their column, as the table shows them.
      const QString giorno = QString::fromUtf8(NomiGiorno[d]);
      orologio_[d]->setAccessibleName(giorno + QStringLiteral(" - Orologio"));
      straord_[d]->setAccessibleName(giorno + QStringLiteral(" - Ore di straordinario"));
      QObject::connect(orologio_[d], &SpinEdit::Cambiato, orologio_[d], [this, d](int64_t v) {
        this->SuElemento([v, d](auto& e, int) { ImpostaByteConfig(static_cast<int32_t>(v), e.giorni[d].orologio); });
      });
      QObject::connect(straord_[d], &SpinEdit::Cambiato, straord_[d], [this, d](int64_t v) {
        this->SuElemento([v, d](auto& e, int) { ImpostaByteConfig(static_cast<int32_t>(v), e.giorni[d].straordinario); });
      });
    }
    l->addWidget(gp, 0, 1);
  }

  void Inizializza() override {
    GuardiaAggiornamento guardia;
    for (int d = 0; d < GIORNI; ++d) {
      // The clock number may go up to G().NumOrologi, replacing the 32 set when the spin was
      // built.
      orologio_[d]->ImpostaLimiti(0, G().NumOrologi);
      straord_[d]->ImpostaLimiti(0, 7);
    }
    // ferie_ and alternativa_ exist only for table 11 and stay null on the temporary page.
    if (ferie_) ferie_->ImpostaLimiti(0, G().NumFerie);
    if (alternativa_) alternativa_->ImpostaLimiti(0, 32);
  }

  // The guard spans every setter below. Each date's day limit is applied after its month is shown
  // and before its day value is set, so the day is set against the limit of the month shown.
  void Mostra(int n) override {
    if (n < 1 || static_cast<std::size_t>(n) > Tab::capacita) return;
    GuardiaAggiornamento guardia;
    const auto& e = Tabella_()[static_cast<std::size_t>(n)];
    inizio_.mese->MostraIndice(e.mese_inizio);
    Limita(inizio_.giorno, RegolaGiorno::ProgrammiOrari, e.mese_inizio, false);
    if constexpr (TABELLA == 11) {
      fine_.mese->MostraIndice(e.mese_fine);
      Limita(fine_.giorno, RegolaGiorno::ProgrammiOrari, e.mese_fine, false);
      ferie_->ImpostaValore(e.ferie);
      alternativa_->ImpostaValore(e.alternativa);
      fine_.giorno->ImpostaValore(e.giorno_fine);
    }
    inizio_.giorno->ImpostaValore(e.giorno_inizio);
    for (int d = 0; d < GIORNI; ++d) orologio_[d]->ImpostaValore(e.giorni[d].orologio);
    for (int d = 0; d < GIORNI; ++d) straord_[d]->ImpostaValore(e.giorni[d].straordinario);
  }

  // The report row comes from the matching table of the same configuration record, picked at
  // compile time.
  std::map<std::string, std::string> RigaReport(int n) const override {
    if constexpr (TABELLA == 11) return RigaReportProgrammiOrari(G().Configurazione, n);
    else return RigaReportProgrammiOrariTemporanei(G().Configurazione, n);
  }

 private:
  struct DataCampo {
    ListaScelta* mese = nullptr;
    SpinEdit* giorno = nullptr;
  };
  Tab& Tabella_() const override {
    if constexpr (TABELLA == 11) return G().Configurazione.ProgrammiOrari;
    else return G().Configurazione.ProgrammiOrariTemporanei;
  }
  // The day spin is captured by pointer, so a month change can narrow that spin without reading
  // inizio_ or fine_, which are assigned only after Data returns.
  DataCampo Data(QGridLayout* l, QWidget* g, const QString& titolo, const QString& nomeMese, const QString& nomeGiorno,
                 int riga, bool inizio) {
    auto* gruppo = new QGroupBox(titolo, g);
    auto* ld = new QGridLayout(gruppo);
    DataCampo d;
    d.mese = ListaMesi(ld, gruppo, nomeMese, 0);
    d.giorno = Spin(ld, gruppo, nomeGiorno, QStringLiteral("giorno"), 1, 31, 1);
    l->addWidget(gruppo, riga, 0, 1, 2);
    SpinEdit* giorno = d.giorno;
    // On a month change the store runs first, then the day limit for month i is applied with
    // cambio set.
    QObject::connect(d.mese, &ListaScelta::Cambiato, d.mese, [this, giorno, inizio](int i) {
      this->SuElemento([i, inizio](auto& e, int) {
        if constexpr (TABELLA == 11) ImpostaByteConfig(i, inizio ? e.mese_inizio : e.mese_fine);
        else ImpostaByteConfig(i, e.mese_inizio);
      });
      Limita(giorno, RegolaGiorno::ProgrammiOrari, i, true);
    });
    QObject::connect(d.giorno, &SpinEdit::Cambiato, d.giorno, [this, inizio](int64_t v) {
      this->SuElemento([v, inizio](auto& e, int) {
        if constexpr (TABELLA == 11) ImpostaByteConfig(static_cast<int32_t>(v), inizio ? e.giorno_inizio : e.giorno_fine);
        else ImpostaByteConfig(static_cast<int32_t>(v), e.giorno_inizio);
      });
    });
    return d;
  }

  SpinEdit* ferie_ = nullptr;
  SpinEdit* alternativa_ = nullptr;
  DataCampo inizio_, fine_;
  SpinEdit* orologio_[GIORNI]{};
  SpinEdit* straord_[GIORNI]{};
};

using TabProgrammi = decltype(TConfigurazione::ProgrammiOrari);
using TabTemporanei = decltype(TConfigurazione::ProgrammiOrariTemporanei);

// ---- Holidays ----

class PaginaFeste : public PaginaTabella<decltype(TConfigurazione::Feste)> {
 public:
  // Table 7 holds holidays. The low four bits of TFesta::mese are the month and the higher bits
  // are the four flags.
  int Tabella() const override { return 7; }
  void Crea(QWidget* contenitore, SpinEdit*, FormProgrammazioneCentrali& editor) override {
    editor_ = &editor;
    auto* l = new QGridLayout(contenitore);
    mese_ = ListaMesi(l, contenitore, QStringLiteral("E_festa_mese"), 0);
    giorno_ = Spin(l, contenitore, QStringLiteral("E_festa_giorno"), QStringLiteral("giorno"), 0, 31, 1);
    // MeseConMese combines month i with the current byte. A real month (i > 0) also narrows the
    // day spin and re-shows the element.
    QObject::connect(mese_, &ListaScelta::Cambiato, mese_, [this](int i) {
      SuElemento([this, i](TFesta& f, int n) {
        ImpostaByteConfig(MeseConMese(f.mese, i), f.mese);
        if (i > 0) {
          Limita(giorno_, RegolaGiorno::Calendario, i, true);
          Mostra(n);
        }
      });
    });
    // Every day change re-shows the element, so the month list, the limit and the flags follow the
    // stored byte.
    QObject::connect(giorno_, &SpinEdit::Cambiato, giorno_, [this](int64_t v) {
      SuElemento([this, v](TFesta& f, int n) {
        ImpostaByteConfig(static_cast<int32_t>(v), f.giorno);
        Mostra(n);
      });
    });
    // Each entry pairs a box with its CasellaFesta slot and with the bit that box reads in
    // MostraDa. Mostra walks caselle_ in the order variabile, prefestivo, pasquetta, eseguita, so
    // each enum value must equal that box's place in this order.
    const struct {
      const char* nome;
      const char* testo;
      CasellaFesta casella;
      int bit;
    } caselle[] = {{"E_festa_variabile", "Festa variabile", CasellaFesta::Variabile, 6},
                   {"E_festa_prefestivo", "Prefestivo", CasellaFesta::Prefestivo, 4},
                   {"E_festa_pasquetta", "Pasquetta", CasellaFesta::Pasquetta, 7},
                   {"E_festa_eseguita", "Festa eseguita", CasellaFesta::Eseguita, 5}};
    int riga = 2;
    for (const auto& c : caselle) {
      auto* b = new CasellaBit(QString::fromLatin1(c.nome), QString::fromLatin1(c.testo), c.bit, contenitore);
      l->addWidget(b, riga++, 0, 1, 2);
      caselle_[static_cast<int>(c.casella)] = b;
      const CasellaFesta k = c.casella;
      // The box itself stores nothing. MeseConCasella rebuilds the month byte with flag k set to
      // the new state, and Mostra then redraws all four boxes from it.
      QObject::connect(b, &CasellaBit::Cambiato, b, [this, k](bool stato) {
        SuElemento([this, k, stato](TFesta& f, int n) {
          ImpostaByteConfig(MeseConCasella(f.mese, k, stato), f.mese);
          Mostra(n);
        });
      });
    }
  }
  void Mostra(int n) override {
    // Holidays are accepted only for elements 1..32.
    if (n < 1 || n > 32) return;
    GuardiaAggiornamento guardia;
    const TFesta& f = G().Configurazione.Feste[static_cast<std::size_t>(n)];
    // Masking with 0x0F drops the flag bits, so a byte with flags set still selects its month.
    mese_->MostraIndice(f.mese & 0x0F);
    giorno_->ImpostaValore(f.giorno);
    Limita(giorno_, RegolaGiorno::Calendario, f.mese & 0x0F, false);
    const CaselleFesta c = CaselleDiFesta(f.mese);
    const bool stati[4] = {c.variabile, c.prefestivo, c.pasquetta, c.eseguita};
    // Each box gets all ones or zero, so whatever bit the box reads, it shows the decoded state.
    for (int i = 0; i < 4; ++i) caselle_[i]->MostraDa(stati[i] ? 0xFFu : 0u);
  }
  std::map<std::string, std::string> RigaReport(int n) const override { return RigaReportFeste(G().Configurazione, n); }

 private:
  decltype(TConfigurazione::Feste)& Tabella_() const override { return G().Configurazione.Feste; }
  ListaScelta* mese_ = nullptr;
  SpinEdit* giorno_ = nullptr;
  CasellaBit* caselle_[4]{};
};

// ---- Vacations ----

class PaginaFerie : public PaginaTabella<decltype(TConfigurazione::Ferie)> {
 public:
  // Table 8 holds vacation periods. Mostra accepts elements 1..16.
  int Tabella() const override { return 8; }
  void Crea(QWidget* contenitore, SpinEdit*, FormProgrammazioneCentrali& editor) override {
    editor_ = &editor;
    auto* l = new QGridLayout(contenitore);
    inizio_ = Data(l, contenitore, QStringLiteral("data inizio ferie"), QStringLiteral("E_ferie_mese_inizio"),
                   QStringLiteral("E_ferie_giorno_inizio"), 0, &TFerie::mese_inizio, &TFerie::giorno_inizio);
    fine_ = Data(l, contenitore, QStringLiteral("data fine ferie"), QStringLiteral("E_ferie_mese_fine"),
                 QStringLiteral("E_ferie_giorno_fine"), 1, &TFerie::mese_fine, &TFerie::giorno_fine);
  }
  // Each date follows the same order: month shown, day limit applied, then day value set.
  void Mostra(int n) override {
    if (n < 1 || n > 16) return;
    GuardiaAggiornamento guardia;
    const TFerie& f = G().Configurazione.Ferie[static_cast<std::size_t>(n)];
    inizio_.first->MostraIndice(f.mese_inizio);
    Limita(inizio_.second, RegolaGiorno::Calendario, f.mese_inizio, false);
    inizio_.second->ImpostaValore(f.giorno_inizio);
    fine_.first->MostraIndice(f.mese_fine);
    Limita(fine_.second, RegolaGiorno::Calendario, f.mese_fine, false);
    fine_.second->ImpostaValore(f.giorno_fine);
  }
  std::map<std::string, std::string> RigaReport(int n) const override { return RigaReportFerie(G().Configurazione, n); }

 private:
  decltype(TConfigurazione::Ferie)& Tabella_() const override { return G().Configurazione.Ferie; }
  // The member pointers choose which TFerie fields one date group writes, so the same builder
  // serves both the start and the end date.
  std::pair<ListaScelta*, SpinEdit*> Data(QGridLayout* l, QWidget* g, const QString& titolo, const QString& nomeMese,
                                          const QString& nomeGiorno, int riga, uint8_t TFerie::*campoMese,
                                          uint8_t TFerie::*campoGiorno) {
    auto* gruppo = new QGroupBox(titolo, g);
    auto* ld = new QGridLayout(gruppo);
    auto* mese = ListaMesi(ld, gruppo, nomeMese, 0);
    auto* giorno = Spin(ld, gruppo, nomeGiorno, QStringLiteral("giorno"), 0, 31, 1);
    l->addWidget(gruppo, riga, 0);
    // Month 0 is stored, but it leaves the day limit unchanged. Unlike holidays, the element is
    // not re-shown after a change.
    QObject::connect(mese, &ListaScelta::Cambiato, mese, [this, giorno, campoMese](int i) {
      SuElemento([i, campoMese](TFerie& f, int) { ImpostaByteConfig(i, f.*campoMese); });
      if (i > 0) Limita(giorno, RegolaGiorno::Calendario, i, true);
    });
    QObject::connect(giorno, &SpinEdit::Cambiato, giorno, [this, campoGiorno](int64_t v) {
      SuElemento([v, campoGiorno](TFerie& f, int) { ImpostaByteConfig(static_cast<int32_t>(v), f.*campoGiorno); });
    });
    return {mese, giorno};
  }
  // first is the month list and second the day spin of each date.
  std::pair<ListaScelta*, SpinEdit*> inizio_, fine_;
};

}  // namespace

// Normal time programs: table 11 with 9 day rows.
std::unique_ptr<PaginaEditor> CreaPaginaProgrammiOrari() {
  return std::make_unique<PaginaProgrammi<TabProgrammi, 11, 9>>();
}
// Temporary time programs: table 19 with 7 day rows.
std::unique_ptr<PaginaEditor> CreaPaginaProgrammiOrariTemporanei() {
  return std::make_unique<PaginaProgrammi<TabTemporanei, 19, 7>>();
}
std::unique_ptr<PaginaEditor> CreaPaginaFeste() { return std::make_unique<PaginaFeste>(); }
std::unique_ptr<PaginaEditor> CreaPaginaFerie() { return std::make_unique<PaginaFerie>(); }
