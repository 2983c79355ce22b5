#include "editor/core/pagine_linea.h"

#include <cstdio>

#include "editor/core/liste_editor.h"
#include "editor/core/regole_editor.h"
#include "model/utilita.h"

bool LunghezzaTelefonoErrata(const std::string& testo) {
  const std::size_t n = TogliSpazi(testo).size();
  return n > 0 && n < 3;
}

std::map<std::string, std::string> RigaTelefono(const TConfigurazione& c, int n) {
  const TTelefono& t = c.Telefoni[static_cast<std::size_t>(n)];
  return {{"nome", std::to_string(n)},
          {"numero", t.numero.str()},
          {"tentativi", VoceLista(ProveTelefono, t.numero_prove)},
          {"attesa", std::to_string(t.tempo_attesa)}};
}

std::string MinutiSecondi(uint32_t secondi) {
  char testo[32];
  std::snprintf(testo, sizeof testo, "(%.02u:%.02u)", secondi / 60, secondi % 60);
  return testo;
}

std::map<std::string, std::string> RigaAntimalore(const TConfigurazione& c) {
  const TAntimalore& a = c.Antimalore;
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
