/*
 * Produces the report rows and lists of the telephone backup, man-down, auxiliary outputs and test
 * groups pages. Each Riga function reads one record of TConfigurazione and returns report
 * parameters mapped to display text. RigaAusiliari walks VociAusiliari and turns each stored
 * output number into its ListaUscite item, whose index equals the output number.
 */
#include "editor/core/pagine_linea.h"

#include <cstdio>

#include "editor/core/liste_editor.h"
#include "editor/core/regole_editor.h"
#include "model/cp1252.h"
#include "model/utilita.h"

bool LunghezzaTelefonoErrata(const std::string& testo) {
  const std::size_t n = TogliSpazi(testo).size();
  // A blank number (n == 0) is accepted, as is any length of 3 or more; only 1 or 2 characters,
  // counted after TogliSpazi, are refused.
  return n > 0 && n < 3;
}

std::map<std::string, std::string> RigaTelefono(const TConfigurazione& c, int n) {
  const TTelefono& t = c.Telefoni[static_cast<std::size_t>(n)];
  // The attempts count is shown as its ProveTelefono caption, which is empty when the count is
  // outside that list.
  return {{"nome", std::to_string(n)},
          {"numero", t.numero.str()},
          {"tentativi", VoceLista(ProveTelefono, t.numero_prove)},
          {"attesa", std::to_string(t.tempo_attesa)}};
}

std::string MinutiSecondi(uint32_t secondi) {
  char testo[32];
  // The .02 precision zero-pads each part to two digits: 125 seconds gives "(02:05)". Minutes are
  // not wrapped into hours, so 3600 gives "(60:00)".
  std::snprintf(testo, sizeof testo, "(%.02u:%.02u)", secondi / 60, secondi % 60);
  return testo;
}

std::map<std::string, std::string> RigaAntimalore(const TConfigurazione& c) {
  const TAntimalore& a = c.Antimalore;
  // Each U16 field is read through its uint16_t value before it is formatted.
  auto n = [](const U16& v) { return std::to_string(static_cast<uint16_t>(v)); };
  return {{"area", n(a.area)},
          {"t_malore", n(a.t_malore)},
          {"t_indossato", n(a.t_indossato)},
          {"t_non_indossato", n(a.t_non_indossato)},
          {"t_parcheggiato", n(a.t_parcheggiato)},
          {"t_SOS", n(a.t_SOS)},
          {"t_verifica_orizzontale", n(a.t_verifica_orizzontale)},
          {"t_verifica_immobilita", n(a.t_verifica_immobilita)},
          {"t_preallarme_orizzontale", n(a.t_preallarme_orizzontale)},
          {"t_preallarme_immobilita", n(a.t_preallarme_immobilita)}};
}

// The parametro strings match the ReportUsciteAusiliarie columns in report.cpp, so the row
// RigaAusiliari builds fills that layout directly.
const std::array<VoceAusiliaria, 11> VociAusiliari = {{
    {&TAusiliari::allarme_intrusione, "E_aux_allarme_intrusione", "allarme intrusione", "aux_sensore_d"},
    {&TAusiliari::allarme_rapina, "E_aux_allarme_rapina", "allarme rapina", "aux_rapina_d"},
    {&TAusiliari::manomissione_sensore, "E_aux_manom_sensore", "manomissione sensore", "aux_man_sens_d"},
    {&TAusiliari::guasto_sensore, "E_aux_guasto_sensore", "guasto sensore", "aux_guasto_sens_d"},
    {&TAusiliari::guasto_remoto, "E_aux_guasto_remoto", "guasto concentratore", "aux_guasto_concentr_d"},
    {&TAusiliari::manomissione_remoto, "E_aux_manom_remoto", "manomissione concentratore", "aux_man_concentr_d"},
    {&TAusiliari::guasto_interfaccia, "E_aux_guasto_interfaccia", "stato sistema alieno", "aux_stato_aliena_d"},
    {&TAusiliari::guasto_modem, "E_aux_guasto_modem", "guasto modem backup", "aux_modem_d"},
    {&TAusiliari::guasto_host, "E_aux_guasto_host", "stato host primario", "aux_host_d"},
    {&TAusiliari::errore_password, "E_aux_err_passwd", "tentativo di accesso", "aux_password_d"},
    {&TAusiliari::aggressione, "E_aux_aggressione", "aggressione operatore", "aux_aggressione_d"},
}};

std::vector<std::string> ListaUscite(const TConfigurazione& c) {
  std::vector<std::string> voci{"Non associata"};
  for (std::size_t o = 1; o <= decltype(c.Uscite)::capacita; ++o) {
    std::string numero = std::to_string(o);
    // Pads the number to 4 characters: output 7 becomes "7    - ..." and output 12 becomes "12   -
    // ...", so the descriptions line up.
    numero.resize(4, ' ');
    std::string d = Cp1252ToUtf8(c.Uscite[o].descrizione.str());
    voci.push_back(numero + " - " + (d.empty() ? std::string("* nessuna descrizione *") : d));
  }
  return voci;
}

std::map<std::string, std::string> RigaAusiliari(const TConfigurazione& c) {
  const auto voci = ListaUscite(c);
  std::map<std::string, std::string> riga;
  // Each member pointer picks the field, and that field's value indexes the list; a value beyond
  // the list gives an empty cell.
  for (const auto& v : VociAusiliari) riga[v.parametro] = VoceLista(voci, static_cast<uint16_t>(c.Ausiliari.*(v.campo)));
  return riga;
}

std::map<std::string, std::string> RigaGruppoTest(const TConfigurazione& c, int n) {
  const TGruppoTest& g = c.GruppiTest[static_cast<std::size_t>(n)];
  char ora[16];
  // Hour and minute are zero-padded: 8 and 5 give "08:05".
  std::snprintf(ora, sizeof ora, "%.02d:%.02d", g.ora_inizio, g.minuti_inizio);
  return {{"nome", std::to_string(n)},
          {"descr", Cp1252ToUtf8(g.descrizione.str())},
          {"d_test", std::to_string(g.durata_test)},
          {"d_reset", std::to_string(g.durata_reset)},
          {"ora_inizio", ora}};
}
