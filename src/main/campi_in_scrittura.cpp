#include "main/campi_in_scrittura.h"

#include <algorithm>
#include <vector>

#include <QWidget>

#include "main/schede_multiriga.h"
#include "model/prompt.h"

namespace {

std::vector<CampoInScrittura*>& Elenco() {
  static std::vector<CampoInScrittura*> elenco;
  return elenco;
}

constexpr char ProprietaDecide[] = "brelto_decide_i_campi";

// The page control whose tab `w` is, and the tab's index (-1 when it is none).
std::pair<const SchedeMultiriga*, int> SchedaDi(const QWidget* w) {
  const auto* pulsante = qobject_cast<const PulsanteScheda*>(w);
  if (!pulsante) return {nullptr, -1};
  for (const QObject* o = pulsante->parent(); o; o = o->parent())
    if (const auto* schede = qobject_cast<const SchedeMultiriga*>(o)) {
      for (int i = 0; i < schede->count(); ++i)
        if (schede->Pulsante(i) == pulsante) return {schede, i};
      return {schede, -1};
    }
  return {nullptr, -1};
}

}  // namespace

CampoInScrittura::CampoInScrittura(QWidget* campo) : campo_(campo) { Elenco().push_back(this); }

CampoInScrittura::~CampoInScrittura() {
  auto& e = Elenco();
  e.erase(std::remove(e.begin(), e.end(), this), e.end());
}

void DecidiCampiInScrittura(const QWidget* dove) {
  const SenzaPrompt senzaPrompt;
  // A decision may refresh a page, and so make or drop fields: each field
  // still in the list is asked once.
  const std::vector<CampoInScrittura*> campi = Elenco();
  for (CampoInScrittura* c : campi) {
    const auto& e = Elenco();
    if (std::find(e.begin(), e.end(), c) == e.end()) continue;
    if (dove && c->Widget() != dove && !dove->isAncestorOf(c->Widget())) continue;
    c->Decidi();
  }
}

void SegnaComandoCheDecide(QWidget* comando) { comando->setProperty(ProprietaDecide, true); }

bool ComandoCheDecide(const QWidget* comando) { return comando && comando->property(ProprietaDecide).toBool(); }

bool LasciatoACheDecide(const QWidget* campo, const QWidget* verso) {
  if (!verso || !campo) return false;
  if (ComandoCheDecide(verso) && verso->window() == campo->window()) return true;
  const auto [schede, indice] = SchedaDi(verso);
  return schede && indice >= 0 && indice != schede->currentIndex() && schede->isAncestorOf(campo);
}
