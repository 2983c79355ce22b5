#include "editor/core/utilizzo.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace {

// Formats one integer with a printf pattern, for example 7 with "%4d" gives "   7"; the 16-byte
// buffer holds any int32_t at these widths.
std::string Numero(const char* formato, int32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, formato, v);
  return b;
}

// A count of 0 or less scans no area, and for example 40 scans only 32.
int32_t AreeUsabili(int32_t numAree) { return std::clamp<int32_t>(numAree, 0, 32); }

std::string RigaArea(const TConfigurazione& c, int32_t a, const char* suffisso) {
  // Area numbers are right-aligned to two places: area 3 gives "Area  3 - ", then its description
  // and the suffix.
  return "Area " + Numero("%2d", a) + " - " + c.Aree[static_cast<size_t>(a)].descrizione.str() + suffisso;
}

// Lines of PLC instructions whose opcode is one of `codici` and whose operand is n.
void RighePLC(const TConfigurazione& c, int32_t n, std::initializer_list<uint16_t> codici,
              std::vector<std::string>& righe) {
  // A line matches only when its operand equals n and its opcode is one of the listed codes.
  for (int i = 1; i <= 1000; ++i) {
    const TIstruzionePLC& p = c.IstruzioniPLC[static_cast<size_t>(i)];
    if (p.operando == n && std::find(codici.begin(), codici.end(), static_cast<uint16_t>(p.operazione)) != codici.end())
      righe.push_back("PLC riga " + Numero("%4d", i));
  }
}

// An empty line closing a step that wrote something.
void Separatore(std::vector<std::string>& righe, std::size_t inizioPasso) {
  // The size is compared with the size at the start of the step, so a step that found nothing adds
  // no blank line.
  if (righe.size() > inizioPasso) righe.emplace_back();
}

}  // namespace

ListaUtilizzo UtilizzoSensore(const TConfigurazione& c, int32_t n, int32_t numAree) {
  ListaUtilizzo l{"Utilizzo del sensore " + std::to_string(n), {}};
  auto& r = l.righe;
  for (int a = 1; a <= AreeUsabili(numAree); ++a) {
    const TArea& area = c.Aree[static_cast<size_t>(a)];
    if (area.telecomando == n) r.push_back(RigaArea(c, a, " - telecomando"));
    if (area.disinseritore == n) r.push_back(RigaArea(c, a, " - disinseritore"));
  }
  // The areas are the first step, so any line written so far came from them.
  Separatore(r, 0);
  RighePLC(c, n, {1, 2, 9, 10, 17, 18, 25, 26}, r);
  // Closes the whole list once more when anything was written, even right
  // after the separator of the areas.
  if (!r.empty()) r.emplace_back();
  r.emplace_back(FineListaUtilizzo);
  return l;
}

ListaUtilizzo UtilizzoUscita(const TConfigurazione& c, int32_t n, int32_t numAree) {
  ListaUtilizzo l{"Utilizzo dell'uscita " + std::to_string(n), {}};
  auto& r = l.righe;
  // Only outputs 1..256 are looked up, and any other n is tied to no area. An area number above 32
  // still gets a line, but with an empty description.
  const int32_t areaUscita = n >= 1 && n <= 256 ? c.Uscite[static_cast<size_t>(n)].area : 0;
  if (areaUscita != 0) {
    const std::string d = areaUscita <= 32 ? c.Aree[static_cast<size_t>(areaUscita)].descrizione.str() : std::string();
    r.push_back("Segnalazione stato area " + Numero("%2d", areaUscita) + " - " + d);
    // The area line closes with its own blank line rather than through Separatore.
    r.emplace_back();
  }

  std::size_t inizio = r.size();
  for (int s = 1; s <= 512; ++s) {
    const TSensore& sensore = c.Sensori[static_cast<size_t>(s)];
    if (sensore.rele_allarme == n)
      r.push_back("Sensore " + Numero("%3d", s) + " - " + sensore.descrizione.str() + " - uscita allarme");
  }
  Separatore(r, inizio);

  inizio = r.size();
  for (int a = 1; a <= AreeUsabili(numAree); ++a) {
    const TArea& area = c.Aree[static_cast<size_t>(a)];
    // Each field is compared on its own, so one area can give up to seven lines for the same
    // output.
    const std::array<std::pair<uint16_t, const char*>, 7> campi = {{
        {area.uscita_allarme_1, " - uscita allarme 1"},
        {area.uscita_allarme_2, " - uscita allarme 2"},
        {area.uscita_pronto, " - uscita pronto inserimento"},
        {area.uscita_preavviso, " - uscita preavviso"},
        {area.uscita_disinserimento, " - uscita segnalazione disinserimento temporaneo"},
        {area.uscita_ritardo_ingresso, " - uscita segnalazione ritardo ingresso"},
        {area.uscita_ritardo_uscita, " - uscita segnalazione ritardo uscita"},
    }};
    for (const auto& [uscita, suffisso] : campi)
      if (uscita == n) r.push_back(RigaArea(c, a, suffisso));
  }
  Separatore(r, inizio);

  const TAusiliari& x = c.Ausiliari;
  const std::array<std::pair<uint16_t, const char*>, 11> ausiliari = {{
      {x.allarme_intrusione, "uscita ausiliaria allarme intrusione"},
      {x.allarme_rapina, "uscita ausiliaria allarme rapina"},
      {x.manomissione_sensore, "uscita ausiliaria manomissione sensore"},
      {x.guasto_sensore, "uscita ausiliaria guasto sensore"},
      {x.manomissione_remoto, "uscita ausiliaria manomissione concentratore"},
      {x.guasto_remoto, "uscita ausiliaria guasto concentratore"},
      {x.guasto_interfaccia, "uscita ausiliaria guasto interfaccia "},
      {x.guasto_host, "uscita ausiliaria guasto connessione con Host"},
      {x.guasto_modem, "uscita ausiliaria guasto modem"},
      {x.errore_password, "uscita ausiliaria password errata"},
      {x.aggressione, "uscita ausiliaria aggressione operatore"},
  }};
  // The auxiliary lines get no separator of their own, so they run straight into the gate lines.
  for (const auto& [uscita, testo] : ausiliari)
    if (uscita == n) r.emplace_back(testo);

  inizio = r.size();
  for (int g = 1; g <= 32; ++g) {
    const TVarco& v = c.Varchi[static_cast<size_t>(g)];
    const std::array<std::pair<uint16_t, const char*>, 4> uscite = {{
        {v.uscita_entrata_1, " - transito concesso in entrata"},
        {v.uscita_entrata_2, " - transito efettuato in entrata"},
        {v.uscita_uscita_1, " - transito concesso in uscita"},
        {v.uscita_uscita_2, " - transito efettuato in uscita"},
    }};
    for (const auto& [uscita, suffisso] : uscite)
      if (uscita == n) r.push_back("Varco " + Numero("%2d", g) + " - " + v.descrizione.str() + suffisso);
  }
  Separatore(r, inizio);

  // The PLC lines are followed directly by the end line, with no separator after them.
  RighePLC(c, n, {7, 8, 15, 16, 23, 24, 31, 32, 33, 35, 37}, r);
  r.emplace_back(FineListaUtilizzo);
  return l;
}

ListaUtilizzo UtilizzoArea(const TConfigurazione& c, int32_t a) {
  ListaUtilizzo l{"Utilizzo dell'area " + std::to_string(a), {}};
  // No area count limits this: every sensor whose area equals a is listed, whatever a is.
  for (int s = 1; s <= 512; ++s) {
    const TSensore& sensore = c.Sensori[static_cast<size_t>(s)];
    if (sensore.area == a) l.righe.push_back("Sensore " + Numero("%3d", s) + " - " + sensore.descrizione.str());
  }
  Separatore(l.righe, 0);
  l.righe.emplace_back(FineListaUtilizzo);
  return l;
}
