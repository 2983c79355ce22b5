/*
 * Describes every printable report and feeds it rows. CostruisciLayout builds each layout's
 * columns once, NomeReport maps a table number to its layout name, and a registry keyed by table
 * number holds the function that fills one row's ParametriReport. SorgenteTabella pairs that
 * function with a row count in a SorgenteRighe. CelleRiga then reads each column's parameter from
 * the filled parameters and masks the secret ones. Table 21 shares table 9's registry entry and
 * row count, and table 18 counts only the users that are not empty.
 */
#include "editor/core/report.h"

#include <array>
#include <filesystem>
#include <map>
#include <memory>

#include "editor/core/pagina_utenti.h"
#include "model/campi_elemento.h"
#include "model/globali.h"

namespace {

// Valore returns this by reference for a missing parameter, so the reference refers to an object
// with static lifetime rather than a temporary.
const std::string Vuoto;

// Builds one column from its report parameter, heading, width and whether its value is masked.
ColonnaReport C(const char* parametro, const char* titolo, int larghezza, bool segreto = false) {
  return {parametro, titolo, larghezza, segreto};
}

std::vector<LayoutReport> CostruisciLayout() {
  std::vector<LayoutReport> l;
  l.push_back({"ReportSensori", "Sensori", true, false,
               {C("nome", "N.", 4), C("descrizione", "Descrizione", 30), C("classe", "Classe", 16), C("area", "Area", 4),
                C("integrazione", "Integr.", 6), C("gtest", "Gruppo test", 10), C("nautoescl", "N.aut.", 5),
                C("tautoescl", "T.aut.", 5), C("stato", "Stato", 7), C("CH", "CH", 3), C("NS", "NS", 3),
                C("rit_in", "Rit.in", 5), C("rit_out", "Rit.out", 5)}});
  l.push_back({"ReportUscite", "Uscite", true, false,
               {C("nome", "N.", 4), C("descr", "Descrizione", 30), C("progr", "Progr.", 5), C("area", "Area", 4),
                C("gtest", "G.test", 5), C("fisica", "Fisica", 8), C("ritardo", "Ritardo", 6), C("durata", "Durata", 6),
                C("NC", "NC", 3), C("nonsegn", "Non segn.", 5), C("resett", "Resett.", 5), C("segue", "Segue", 5),
                C("fumi", "Fumi", 4), C("a_ins", "A ins.", 5), C("a_dis", "A dis.", 5), C("sirena", "Sirena", 5)}});
  l.push_back({"ReportConcentratori", "Concentratori", true, false,
               {C("nome", "N.", 4), C("descrizione", "Descrizione", 30), C("stato", "Stato", 7),
                C("linea", "Linea", 10), C("tipo", "Tipo", 14), C("primo_n", "Primo sensore", 6),
                C("primo_d", "Descrizione primo sensore", 30)}});
  l.push_back({"ReportAree", "Aree", false, false, {C("nome", "Area", 6)}});
  {
    LayoutReport o{"ReportOrologi", "Orologi", true, false, {C("nome", "N.", 3)}};
    // One column for each hour, named and headed "00" to "23", each 6 wide.
    for (int h = 0; h < 24; ++h) {
      const std::string ora = std::string(h < 10 ? "0" : "") + std::to_string(h);
      o.colonne.push_back({ora, ora, 6, false});
    }
    l.push_back(o);
  }
  // These parameter names equal the VociAusiliari parametro strings, which RigaAusiliari fills.
  l.push_back({"ReportUsciteAusiliarie", "Uscite ausiliarie", false, true,
               {C("aux_sensore_d", "allarme intrusione", 40), C("aux_rapina_d", "allarme rapina", 40),
                C("aux_man_sens_d", "manomissione sensore", 40), C("aux_guasto_sens_d", "guasto sensore", 40),
                C("aux_guasto_concentr_d", "guasto concentratore", 40),
                C("aux_man_concentr_d", "manomissione concentratore", 40),
                C("aux_stato_aliena_d", "stato sistema alieno", 40), C("aux_modem_d", "guasto modem backup", 40),
                C("aux_host_d", "stato host primario", 40), C("aux_password_d", "tentativo di accesso", 40),
                C("aux_aggressione_d", "aggressione operatore", 40)}});
  l.push_back({"ReportFeste", "Festività", false, false,
               {C("nome", "N.", 4), C("giorno", "Giorno", 6), C("mese", "Mese", 20), C("variabile", "Variabile", 8),
                C("pasqua", "Pasquetta", 8), C("eseguita", "Eseguita", 8)}});
  l.push_back({"ReportFerie", "Ferie", false, false,
               {C("nome", "N.", 4), C("inizio_g", "Giorno inizio", 8), C("inizio_m", "Mese inizio", 20),
                C("fine_g", "Giorno fine", 8), C("fine_m", "Mese fine", 20)}});
  // The "chiave" column is secret, so any value in it prints masked; the bil_* columns after the
  // first have empty headings.
  l.push_back({"ReportSistema", "Parametri di sistema", false, true,
               {C("protezione", "Livello di protezione", 40), C("fisico", "Indirizzo fisico", 40),
                C("logico", "Indirizzo logico", 40), C("chiave", "Chiave", 40, true), C("MAC", "MAC", 40),
                C("ind_IP", "Indirizzo IP", 40), C("porta", "Porta TCP", 40), C("net_mask", "Net mask", 40),
                C("gateway", "Gateway", 40), C("aliena_tipo", "Sistema alieno", 40),
                C("aliena_conn", "Connessione", 40), C("aliena_baud", "Baud rate", 40),
                C("aliena_offs", "Offset sensori", 40), C("aliena_num", "Numero sensori", 40),
                C("bilanc", "Bilanciamento standard", 40), C("bil_corto", "", 40), C("bil_taglio", "", 40),
                C("bil_riposo", "", 40), C("bil_allarme", "", 40), C("bil_guasto", "", 40),
                C("frequenza", "Frequenza RTC", 40), C("icbatt", "Corrente max carica batteria", 40),
                C("ripriauto", "Ripristino automatico", 40), C("maxescl", "Max sensori esclusi", 40),
                C("maxbb", "Max segnalazioni black box", 40), C("rev_hw", "Revisione hardware", 40)}});
  // The code column is secret, so a set code prints as TestoSegreto.
  l.push_back({"ReportPassword", "Password", false, false,
               {C("nome", "N.", 4), C("testo", "Codice", 8, true), C("livello", "Livello", 18),
                C("descrizione", "Descrizione", 18), C("aree", "Aree", 40)}});
  {
    LayoutReport p{"ReportProgOrari", "Programmi orari", true, false,
                   {C("nome", "N.", 3), C("inizio", "Inizio", 24), C("fine", "Fine", 24)}};
    // Nine day keys. The permanent programs use all nine for both the or_ and st_ groups, giving
    // columns such as "or_lu" headed "Or.lu".
    const std::array<const char*, 9> giorni = {"do", "lu", "ma", "me", "gi", "ve", "sa", "fe", "pf"};
    for (const char* g : giorni) p.colonne.push_back({std::string("or_") + g, std::string("Or.") + g, 4, false});
    for (const char* g : giorni) p.colonne.push_back({std::string("st_") + g, std::string("St.") + g, 4, false});
    l.push_back(p);
    LayoutReport t{"ReportProgOrariTemporanei", "Programmi orari temporanei", true, false,
                   {C("nome", "N.", 3), C("inizio", "Inizio", 24)}};
    // Temporary programs use only the first seven keys, dropping "fe" and "pf", and have no "fine"
    // column.
    for (int i = 0; i < 7; ++i) t.colonne.push_back({std::string("or_") + giorni[i], std::string("Or.") + giorni[i], 4, false});
    for (int i = 0; i < 7; ++i) t.colonne.push_back({std::string("st_") + giorni[i], std::string("St.") + giorni[i], 4, false});
    l.push_back(t);
  }
  l.push_back({"ReportTimerPLC", "Temporizzatori PLC", false, false,
               {C("nome", "N.", 4), C("durata", "Durata", 6), C("descrizione", "Descrizione", 40)}});
  l.push_back({"ReportIstruzioniPLC", "Programma PLC", false, false,
               {C("nome", "N.", 5), C("opc", "Opc.", 4), C("operand", "Operando", 6),
                C("descrizione", "Descrizione", 62)}});
  l.push_back({"ReportRegistriPLC", "Registri PLC", false, false,
               {C("nome", "N.", 4), C("descrizione", "Descrizione", 40)}});
  l.push_back({"ReportTelefoni", "Numeri telefonici di backup", false, false,
               {C("nome", "N.", 4), C("numero", "Numero", 16), C("tentativi", "Tentativi", 26),
                C("attesa", "Attesa", 6)}});
  l.push_back({"ReportGruppiTest", "Gruppi di test", false, false,
               {C("nome", "N.", 4), C("descr", "Descrizione", 36), C("d_test", "Durata test", 8),
                C("d_reset", "Durata reset", 8), C("ora_inizio", "Ora inizio", 8)}});
  l.push_back({"ReportVarchi", "Varchi", true, false,
               {C("nome", "N.", 3), C("descrizione", "Descrizione", 26), C("aut_acc", "Progr.", 4),
                C("t_serr", "T.serr.", 4), C("t_contr", "T.contr.", 4), C("NC", "NC", 3),
                C("entrata_1", "Entr.1", 4), C("entrata_2", "Entr.2", 4), C("uscita_1", "Usc.1", 4),
                C("uscita_2", "Usc.2", 4), C("lettore_e", "Lettore entrata", 12), C("PIN_e", "PIN", 3),
                C("tPINe", "T.PIN", 4), C("tentativi_e", "Tent.", 4), C("lettore_u", "Lettore uscita", 12),
                C("PIN_u", "PIN", 3), C("tPINu", "T.PIN", 4), C("tentativi_u", "Tent.", 4)}});
  // The PIN column is secret. The gates text is split across varchi1 and varchi2, and the second
  // column has no heading.
  l.push_back({"ReportUtenti", "Utenti controllo accessi", true, false,
               {C("nome", "N.", 5), C("descrizione", "Descrizione", 28), C("prog", "Progr.", 5),
                C("ID", "Tessera", 17), C("PIN", "PIN", 7, true), C("varchi1", "Varchi", 42),
                C("varchi2", "", 30)}});
  l.push_back({"ReportAntimalore", "Parametri antimalore", false, true, {}});
  return l;
}

std::map<int32_t, RigaReportFn>& Registro() {
  // A function-local static, so the registry exists on first use, whatever order other files
  // register in.
  static std::map<int32_t, RigaReportFn> registro;
  return registro;
}

// Date and time (21) uses the registration of the system parameters (9).
int32_t TabellaRegistro(int32_t tabella) { return tabella == 21 ? 9 : tabella; }

}  // namespace

std::string NomeReport(int32_t tabella) {
  // Indexed directly by table number: entry 0 is unused, and 21 repeats ReportSistema because date
  // and time print with the system parameters.
  static const std::array<const char*, 22> nomi = {
      "",
      "ReportSensori",
      "ReportUscite",
      "ReportConcentratori",
      "ReportAree",
      "ReportOrologi",
      "ReportUsciteAusiliarie",
      "ReportFeste",
      "ReportFerie",
      "ReportSistema",
      "ReportPassword",
      "ReportProgOrari",
      "ReportTimerPLC",
      "ReportIstruzioniPLC",
      "ReportRegistriPLC",
      "ReportTelefoni",
      "ReportGruppiTest",
      "ReportVarchi",
      "ReportUtenti",
      "ReportProgOrariTemporanei",
      "ReportAntimalore",
      "ReportSistema",
  };
  // Numbers outside 1..21 give an empty name.
  return tabella >= 1 && tabella <= 21 ? nomi[static_cast<size_t>(tabella)] : "";
}

void ParametriReport::Imposta(const std::string& nome, std::string valore) {
  // Parameters are kept in insertion order in a vector of pairs. A name already present is
  // overwritten rather than added again, so each name appears at most once.
  for (auto& [n, v] : valori_) {
    if (n == nome) {
      v = std::move(valore);
      return;
    }
  }
  valori_.emplace_back(nome, std::move(valore));
}

const std::string& ParametriReport::Valore(const std::string& nome) const {
  for (const auto& [n, v] : valori_)
    if (n == nome) return v;
  // A missing name reads as empty, just like a parameter that was set to "".
  return Vuoto;
}

bool ParametriReport::Impostato(const std::string& nome) const {
  for (const auto& [n, v] : valori_)
    if (n == nome) return true;
  return false;
}

SorgenteRighe SorgenteElementi(std::function<int32_t()> conta, RigaReportFn riga) {
  // Report rows count from 0 and elements from 1, so row 0 fills element 1.
  return {std::move(conta), [riga = std::move(riga)](int32_t r, ParametriReport& p) { riga(r + 1, p); }};
}

SorgenteRighe SorgenteUtenti(const TConfigurazione& c, RigaReportFn riga) {
  // Both lambdas share this list: Conta rebuilds it from the users that are not empty, and Riga
  // reads it. Conta must therefore run before any row is requested, and again after the
  // configuration changes.
  auto pieni = std::make_shared<std::vector<int32_t>>();
  SorgenteRighe s;
  // c is captured by reference, so the configuration must outlive the returned source.
  s.Conta = [&c, pieni]() {
    pieni->clear();
    for (int32_t n = 1; n <= NumeroUtenti; ++n)
      if (!UtenteVuoto(c, n)) pieni->push_back(n);
    // With no user set, the count is 1 so the report still has one row; Riga then finds index 0
    // outside the empty list and fills nothing.
    return pieni->empty() ? 1 : static_cast<int32_t>(pieni->size());
  };
  s.Riga = [pieni, riga = std::move(riga)](int32_t r, ParametriReport& p) {
    // Example: with only users 3 and 10 set, Conta returns 2, row 0 fills user 3 and row 1 fills
    // user 10. Indices beyond the list leave the parameters untouched.
    if (r >= 0 && r < static_cast<int32_t>(pieni->size())) riga((*pieni)[static_cast<size_t>(r)], p);
  };
  return s;
}

const std::vector<LayoutReport>& LayoutReportTutti() {
  // Built once on the first call and kept for the rest of the program, so the pointers
  // LayoutDiReport returns stay valid.
  static const std::vector<LayoutReport> tutti = CostruisciLayout();
  return tutti;
}

const LayoutReport* LayoutDiReport(const std::string& nome) {
  for (const auto& l : LayoutReportTutti())
    if (l.nome == nome) return &l;
  return nullptr;
}

std::vector<std::string> CelleRiga(const LayoutReport& l, const ParametriReport& p) {
  std::vector<std::string> celle;
  celle.reserve(l.colonne.size());
  for (const auto& c : l.colonne) {
    const std::string& v = p.Valore(c.parametro);
    // Only non-empty values are masked, so an unset PIN stays blank instead of showing the mask.
    celle.push_back(c.segreto && !v.empty() ? std::string(TestoSegreto) : v);
  }
  return celle;
}

// A second registration for the same table, or for 9 through 21, replaces the first.
void RegistraRigaReport(int32_t tabella, RigaReportFn riga) { Registro()[TabellaRegistro(tabella)] = std::move(riga); }

RigaReportFn RigaReportRegistrata(int32_t tabella) {
  auto it = Registro().find(TabellaRegistro(tabella));
  // Returns the registered function, or an empty one when nothing is registered for the table.
  return it == Registro().end() ? RigaReportFn{} : it->second;
}

std::string CentraleReport(const std::string& nomeFileConfigurazione) {
  // Keeps only the file name: "dir/impianto.cfg" gives "impianto.cfg".
  return std::filesystem::path(nomeFileConfigurazione).filename().string();
}

int32_t RigheTabella(int32_t tabella) { return ElementiTabella(tabella == 21 ? 9 : tabella); }

SorgenteRighe SorgenteTabella(int32_t tabella, RigaReportFn riga) {
  // Without a row function the result is an empty SorgenteRighe.
  if (!riga) return {};
  // Users get the filtered source, built over the configuration held in G().
  if (tabella == 18) return SorgenteUtenti(G().Configurazione, std::move(riga));
  // All other tables count every element of the table, empty or not.
  return SorgenteElementi([tabella] { return RigheTabella(tabella); }, std::move(riga));
}
