/*
 * Provides the editor's copy and paste, print, usage-list and sensor-allocation tools, reaching
 * the editor only through std::function hooks that CollegaStrumentiEditor fills from a
 * FormProgrammazioneCentrali. Copy and paste keep their state in G().StrumentiEditor.Copia and
 * delegate to ::PreparaCopia and ::Incolla, then refresh grid rows and popup items through the
 * hooks. The memo and allocation windows are created on first use and owned by the tools. The most
 * recently connected tools are tracked through a QPointer, so StrumentiEditorCorrenti returns null
 * once they are destroyed.
 */
#include "editor/strumenti_editor.h"

#include "editor/core/ganci_pagine.h"

#include <QPointer>
#include <QString>

#include "editor/core/allocazioni.h"
#include "editor/core/utilizzo.h"
#include "editor/form_allocazioni.h"
#include "editor/form_programmazione_centrali.h"
#include "editor/stampa_report.h"
#include "main/finestre.h"
#include "main/form_memo.h"
#include "model/campi.h"
#include "model/cp1252.h"
#include "model/globali.h"
#include "model/prompt.h"

namespace {

// Usage-list rows are converted from CP1252 to UTF-8 before they are shown.
void MostraLista(FormMemo& memo, const ListaUtilizzo& lista) {
  std::vector<std::string> righe;
  righe.reserve(lista.righe.size());
  for (const auto& r : lista.righe) righe.push_back(Cp1252ToUtf8(r));
  memo.MostraTesto(lista.titolo, righe);
  // Asked for by the user: it takes the keyboard, on its text.
  PortaInPrimoPiano(&memo, memo.Memo1());
}

}  // namespace

StrumentiEditor::StrumentiEditor(QWidget* finestra)
    : finestra_(finestra), stampa_(std::make_unique<StampaReport>(finestra)) {
  // A table's rows: its page's row function, else one registered for it
  // (the PLC program, edited in a window of its own).
  stampa_->RigaDellaTabella = [this](int32_t tabella) {
    // The page's own row function wins. The registered one is used when the hook is unset or the
    // page gives none.
    RigaReportFn riga = RigaReportPagina ? RigaReportPagina(tabella) : RigaReportFn{};
    return riga ? riga : RigaReportRegistrata(tabella);
  };
}

StrumentiEditor::~StrumentiEditor() = default;

int32_t StrumentiEditor::Dimensione(int32_t tabella) const {
  // The hook, when set, replaces the global ::DimensioneTabella.
  return DimensioneTabella ? DimensioneTabella(tabella) : ::DimensioneTabella(tabella);
}

void StrumentiEditor::PreparaCopia(bool multiplo) {
  const int32_t tabella = G().TabellaCorrente;
  // Gives -1 when no hook is set, the same as a single-record page.
  const int32_t elemento = ElementoSelezionato ? ElementoSelezionato() : -1;
  const auto voci = ::PreparaCopia(G().StrumentiEditor.Copia, multiplo, tabella, elemento, Dimensione(tabella));
  // The paste items change only when ::PreparaCopia returns entries.
  if (voci && AbilitaIncolla) AbilitaIncolla(*voci);
}

void StrumentiEditor::PaginaMostrata() {
  // The paste items are all disabled when the stored copy cannot be pasted into this table;
  // otherwise they are left as they are.
  if (AbilitaIncolla && !VociIncollaAbilitate(G().StrumentiEditor.Copia, G().TabellaCorrente).incolla)
    AbilitaIncolla(VociIncolla{});
}

void StrumentiEditor::IncollaClick(bool senzaDescrizione, bool multiplo) {
  StatoCopia& s = G().StrumentiEditor.Copia;
  const int32_t tabella = G().TabellaCorrente;
  // Nothing to paste: either no copy is stored (CopiaPrimo below 1) or the copy comes from another
  // table.
  if (s.CopiaPrimo < 1 || s.CopiaTabella != tabella) return;
  const int32_t dest = ElementoSelezionato ? ElementoSelezionato() : -1;
  const int32_t dimensione = Dimensione(tabella);
  int32_t copie = 1;
  if (multiplo) {
    // A multiple paste asks for a count, and a cancelled request writes nothing.
    const auto n = ChiediCopie(tabella, dest, dimensione);
    if (!n) return;
    copie = *n;
  }
  s.IncollaCopie = copie;
  s.IncollaSenzaDescrizione = senzaDescrizione ? 1 : 0;
  const EsitoIncolla esito = ::Incolla(G().Configurazione, s, tabella, dest, dimensione);
  // Each element written gets its grid row refreshed. The page is redrawn and the data marked
  // modified only when at least one element was written, while messages are shown in every case.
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
  // Created on first use, with the editor window as its parent window.
  if (!memo_) memo_ = std::make_unique<FormMemo>(finestra_);
  return *memo_;
}

FormAllocazioni& StrumentiEditor::Allocazioni() {
  if (!allocazioni_) allocazioni_ = std::make_unique<FormAllocazioni>(finestra_);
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
  // The map is recomputed before each opening, so it follows the configuration as it is now.
  CalcolaAllocazioni();
  return Allocazioni().Scegli();
}

namespace {

QPointer<StrumentiEditor>& Corrente() {
  static QPointer<StrumentiEditor> corrente;
  return corrente;
}

}  // namespace

StrumentiEditor* StrumentiEditorCorrenti() { return Corrente().data(); }

StrumentiEditor* CollegaStrumentiEditor(FormProgrammazioneCentrali& editor) {
  // The editor is both the dialog window and the QObject parent, so the tools are destroyed with
  // the editor.
  auto* s = new StrumentiEditor(&editor);
  s->setParent(&editor);
  FormProgrammazioneCentrali* e = &editor;
  s->ElementoSelezionato = [e] { return static_cast<int32_t>(e->ElementoSelezionato()); };
  s->AggiornaRigaGrigliaElemento = [e](int32_t n) { e->AggiornaRigaGrigliaElemento(static_cast<int>(n)); };
  s->MostraElementoCorrente = [e] {
    e->MostraElemento(G().TabellaCorrente, e->ElementoSelezionato());
    e->AggiornaRigaGriglia();
  };
  s->AbilitaIncolla = [e](const VociIncolla& v) {
    e->Abilita(QStringLiteral("Incolla1"), v.incolla);
    e->Abilita(QStringLiteral("singolo1"), v.singolo);
    e->Abilita(QStringLiteral("singolo2"), v.singolo);
    e->Abilita(QStringLiteral("multiplo1"), v.multiplo);
    e->Abilita(QStringLiteral("multiplo2"), v.multiplo);
  };
  s->RigaReportPagina = [e](int32_t tabella) -> RigaReportFn {
    // The date and time page prints the system page's row.
    PaginaEditor* p = e->Pagina(tabella == 21 ? 9 : tabella);
    if (!p) return {};
    // Copies every name and value pair of the page's row n into parametri.
    return [p](int32_t n, ParametriReport& parametri) {
      for (auto& [nome, valore] : p->RigaReport(n)) parametri.Imposta(nome, valore);
    };
  };

  e->Collega(QStringLiteral("CopiaSingolo"), [s] { s->CopiaSingoloClick(); });
  e->Collega(QStringLiteral("CopiaMultiplo"), [s] { s->CopiaMultiploClick(); });
  e->Collega(QStringLiteral("singolo1"), [s] { s->Singolo1Click(); });
  e->Collega(QStringLiteral("multiplo1"), [s] { s->multiplo1Click(); });
  e->Collega(QStringLiteral("singolo2"), [s] { s->singolo2Click(); });
  e->Collega(QStringLiteral("multiplo2"), [s] { s->multiplo2Click(); });
  e->Collega(QStringLiteral("B_Stampa"), [s] { s->B_StampaClick(); });
  // After the frame's own page show (connected first).
  QObject::connect(e->PageProgrammazione(), &SchedeMultiriga::currentChanged, s, [s] { s->PaginaMostrata(); });
  // The pages' buttons that open the allocation map and the usage lists.
  // They outlive no editor: a hook of a window gone does nothing.
  auto& ganci = GanciEditor();
  // Becomes null when s is destroyed, and each hook below then does nothing; a sensor choice gives
  // 0.
  QPointer<StrumentiEditor> vivo(s);
  ganci.sceltaAllocazione = [vivo]() -> int32_t { return vivo ? vivo->ScegliSensore() : 0; };
  ganci.utilizzoSensore = [vivo](int32_t n) {
    if (vivo) vivo->B_utilizzo_sensoriClick(n);
  };
  ganci.utilizzoUscita = [vivo](int32_t n) {
    if (vivo) vivo->B_utilizzo_usciteClick(n);
  };
  ganci.utilizzoArea = [vivo](int32_t n) {
    if (vivo) vivo->B_utilizzo_areeClick(n);
  };
  // Set last, once every hook is in place.
  Corrente() = s;
  return s;
}
