/*
 * Carries out the editor's transfer buttons through the shared G().StatoProtocollo. Each button
 * first resolves the table through TabellaLibera, which gives 0 while TrasferimentoTabellaInCorso
 * reports a transfer. It then arms the protocol fields with ArmaRichiesta, or hands the sending to
 * AvviaInvio. Changes to the windows go through EffettiTrasferimento. RinfrescoElementoRicevuto
 * separately decides which grid row and which page to refresh after an element is stored.
 */
#include "editor/core/trasferimenti_editor.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "model/campi_elemento.h"
#include "model/costanti.h"
#include "model/file_configurazione.h"
#include "model/globali.h"

namespace {

std::string Testo(std::string_view s) { return std::string(s); }

// First part of every button: the table, and nothing armed or running.
int32_t TabellaLibera() {
  if (TrasferimentoTabellaInCorso()) return 0;
  return TabellaTrasferimento();
}

void ArmaRichiesta(int32_t t, uint16_t elemento, uint16_t ultimo) {
  auto& sp = G().StatoProtocollo;
  // Both the code and the mode take the entry of CodiciRx indexed by the table number, so t must
  // already be a valid table, as TabellaLibera ensures.
  sp.CodiceTrasferimento = sp.ModoTrasferimento = CodiciRx[static_cast<std::size_t>(t)];
  sp.ElementoTrasferimento = elemento;
  sp.UltimoElemento = ultimo;
}

// The windows' part of a request, once it is armed.
void PreparaRicezione(EffettiTrasferimento& effetti, int32_t t) {
  effetti.CopiaGrigliaSalva();
  effetti.TitoloOperazione(Testo(TitoliRx[static_cast<std::size_t>(t)]));
  effetti.MostraProgresso();
  // Counted from the click: also a request that never gets an answer ends.
  effetti.AvviaTimerChiusuraCfg();
}

}  // namespace

int32_t TabellaTrasferimento() {
  // For example, TabellaGriglia 21 gives 9, 13 stays 13, and 0 or anything above NumeroTabelle
  // gives 0.
  const int32_t t = G().TabellaGriglia == 21 ? 9 : G().TabellaGriglia;
  return t >= 1 && t <= NumeroTabelle ? t : 0;
}

bool RichiediElemento(EffettiTrasferimento& effetti, int32_t elemento) {
  const int32_t t = TabellaLibera();
  if (t == 0) return false;
  const int32_t n = ElementoSceltoTabella(t, elemento);
  if (n == 0) return false;
  // This is asked only after the table and element checks pass, so the question comes up only for
  // a request that can be armed; cancelling it leaves nothing armed.
  if (!ChiediSalvataggioModifiche()) return false;

  ArmaRichiesta(t, static_cast<uint16_t>(n), 1);
  effetti.DisabilitaTrasferimenti();
  // The element's mark goes; the table's stays while another element is marked.
  auto& riga = G().FlagDifferenze[t];
  riga[n] = 0;
  riga[0] = 0;
  // Slot 0 is the table's mark, recomputed from the element slots: with marks on 3 and 7 and a
  // request for 3, element 7 keeps slot 0 at 1.
  riga[0] = std::find(std::begin(riga) + 1, std::end(riga), 1) != std::end(riga) ? 1 : 0;
  effetti.RidisegnaGriglia();
  PreparaRicezione(effetti, t);
  return true;
}

bool RichiediTabella(EffettiTrasferimento& effetti) {
  const int32_t t = TabellaLibera();
  if (t == 0) return false;
  if (!ChiediSalvataggioModifiche()) return false;

  // Element 0 asks for the whole table, with the table's transfer count as the last element.
  ArmaRichiesta(t, 0, static_cast<uint16_t>(ElementiTrasferimento(t)));
  effetti.DisabilitaTrasferimenti();
  std::memset(G().FlagDifferenze[t], 0, sizeof G().FlagDifferenze[t]);
  effetti.RidisegnaGriglia();
  PreparaRicezione(effetti, t);
  return true;
}

bool InviaElemento(EffettiTrasferimento& effetti, int32_t elemento) {
  return InviaElementoDellaTabella(effetti, TabellaTrasferimento(), elemento);
}

bool InviaTabella(EffettiTrasferimento& effetti) {
  const int32_t t = TabellaLibera();
  if (t == 0) return false;

  // Sends elements 1 through the table's transfer count, with no save question and the marks left
  // as they are.
  AvviaInvio(effetti, t, 1, static_cast<uint16_t>(ElementiTrasferimento(t)));
  return true;
}

RinfrescoRicevuto RinfrescoElementoRicevuto(int32_t t, int32_t n, int32_t tabellaCorrente, int32_t elementoPagina) {
  RinfrescoRicevuto r;
  // Table 13 and any number outside the tables give both fields 0.
  if (t < 1 || t > NumeroTabelle || t == 13) return r;
  // For example, with tabellaCorrente 21 and t 9, the grid is 9, so grigliaRiga becomes 21 and
  // case 9 sets pagina to 21.
  const int32_t griglia = tabellaCorrente == 21 ? 9 : tabellaCorrente;
  const bool inGriglia = griglia == t;
  if (inGriglia) r.grigliaRiga = tabellaCorrente;
  switch (t) {
    case 6:
    case 9:
    case 20:
      if (inGriglia) r.pagina = tabellaCorrente;
      break;
    case 1:
    case 10:
    case 15:
    case 16:
    case 17:
    case 18:
      if (inGriglia && elementoPagina == n) r.pagina = t;
      break;
    // The other tables refresh their page whenever it shows n, even while another grid is shown.
    default:
      if (elementoPagina == n) r.pagina = t;
      break;
  }
  return r;
}
