#include "editor/strumenti_editor.h"

#include <QString>

#include "editor/core/allocazioni.h"
#include "editor/core/utilizzo.h"
#include "editor/form_allocazioni.h"
#include "editor/stampa_report.h"
#include "main/form_memo.h"
#include "model/campi.h"
#include "model/cp1252.h"
#include "model/globali.h"
#include "model/prompt.h"

namespace {

void MostraLista(FormMemo& memo, const ListaUtilizzo& lista) {
  std::vector<std::string> righe;
  righe.reserve(lista.righe.size());
  for (const auto& r : lista.righe) righe.push_back(Cp1252ToUtf8(r));
  memo.MostraTesto(lista.titolo, righe);
}

}  // namespace

StrumentiEditor::StrumentiEditor(QWidget* editor) : editor_(editor), stampa_(std::make_unique<StampaReport>(editor)) {}

StrumentiEditor::~StrumentiEditor() = default;

int32_t StrumentiEditor::Dimensione(int32_t tabella) const {
  return DimensioneTabella ? DimensioneTabella(tabella) : ::DimensioneTabella(tabella);
}

void StrumentiEditor::PreparaCopia(bool multiplo) {
  const int32_t tabella = G().TabellaCorrente;
  const int32_t elemento = ElementoSelezionato ? ElementoSelezionato() : -1;
  const auto voci = ::PreparaCopia(G().StrumentiEditor.Copia, multiplo, tabella, elemento, Dimensione(tabella));
  if (voci && AbilitaIncolla) AbilitaIncolla(*voci);
}

void StrumentiEditor::PaginaMostrata() {
  if (AbilitaIncolla) AbilitaIncolla(VociIncollaAbilitate(G().StrumentiEditor.Copia, G().TabellaCorrente));
}

void StrumentiEditor::IncollaClick(bool senzaDescrizione, bool multiplo) {
  StatoCopia& s = G().StrumentiEditor.Copia;
  const int32_t tabella = G().TabellaCorrente;
  if (s.CopiaPrimo < 1 || s.CopiaTabella != tabella) return;
  const int32_t dest = ElementoSelezionato ? ElementoSelezionato() : -1;
  const int32_t dimensione = Dimensione(tabella);
  int32_t copie = 1;
  if (multiplo) {
    const auto n = ChiediCopie(tabella, dest, dimensione);
    if (!n) return;
    copie = *n;
  }
  s.IncollaCopie = copie;
  s.IncollaSenzaDescrizione = senzaDescrizione ? 1 : 0;
  const EsitoIncolla esito = ::Incolla(G().Configurazione, s, tabella, dest, dimensione);
  for (int32_t n : esito.scritti)
    if (AggiornaRigaGrigliaElemento) AggiornaRigaGrigliaElemento(n);
  if (!esito.scritti.empty()) {
    if (MostraElementoCorrente) MostraElementoCorrente();
    G().DatiModificati = 1;
  }
  for (const auto& m : esito.messaggi) Prompt().Messaggio(m);
}

bool StrumentiEditor::B_StampaClick() { return stampa_->Stampa(G().TabellaCorrente); }

FormMemo& StrumentiEditor::Memo() {
  if (!memo_) memo_ = std::make_unique<FormMemo>();
  return *memo_;
}

FormAllocazioni& StrumentiEditor::Allocazioni() {
  if (!allocazioni_) allocazioni_ = std::make_unique<FormAllocazioni>(editor_);
  return *allocazioni_;
}

void StrumentiEditor::B_utilizzo_sensoriClick(int32_t sensore) {
  MostraLista(Memo(), UtilizzoSensore(G().Configurazione, sensore, G().NumAree));
}

void StrumentiEditor::B_utilizzo_usciteClick(int32_t uscita) {
  MostraLista(Memo(), UtilizzoUscita(G().Configurazione, uscita, G().NumAree));
}

void StrumentiEditor::B_utilizzo_areeClick(int32_t area) { MostraLista(Memo(), UtilizzoArea(G().Configurazione, area)); }

int32_t StrumentiEditor::ScegliSensore() {
  CalcolaAllocazioni();
  return Allocazioni().Scegli();
}
