#include "editor/core/griglia.h"

#include "editor/core/regole_editor.h"

namespace {
const std::string Vuoto;
}  // namespace

std::vector<ColonnaGriglia> ColonneGriglia(int tabella, const Globali& g) {
  (void)g;
  if (RigheGriglia(tabella, g) == 0) return {};
  return {{"Num.", 0}};
}

int RigheGriglia(int tabella, const Globali& g) {
  (void)g;
  if (tabella == 15) return 6;
  if (TabellaSingola(tabella)) return 1;
  if (tabella == 13) return 0;
  return DimensioneTabella(tabella);
}

std::vector<std::string> CelleRigaGriglia(int tabella, int n, const Globali& g) {
  std::vector<std::string> c;
  c.push_back(std::to_string(n));
  c.resize(ColonneGriglia(tabella, g).size());
  return c;
}

void DatiGriglia::Costruisci(int tabella, const Globali& g) {
  tabella_ = tabella;
  colonne_ = ColonneGriglia(tabella, g);
  const int righe = RigheGriglia(tabella, g);
  celle_.assign(static_cast<std::size_t>(righe), {});
  for (int n = 1; n <= righe; ++n) celle_[static_cast<std::size_t>(n - 1)] = CelleRigaGriglia(tabella, n, g);
}

void DatiGriglia::AggiornaRiga(int n, const Globali& g) {
  if (n < 1 || n > Righe()) return;
  celle_[static_cast<std::size_t>(n - 1)] = CelleRigaGriglia(tabella_, n, g);
}

const std::string& DatiGriglia::Cella(int n, int c) const {
  if (n < 1 || n > Righe() || c < 0) return Vuoto;
  const auto& riga = celle_[static_cast<std::size_t>(n - 1)];
  return static_cast<std::size_t>(c) < riga.size() ? riga[static_cast<std::size_t>(c)] : Vuoto;
}

const std::string& DatiGriglia::Titolo(int c) const {
  if (c < 0 || c >= Colonne()) return Vuoto;
  return colonne_[static_cast<std::size_t>(c)].titolo;
}
