/*
 * Arms a single-element send of a table by writing the transfer fields of the global protocol
 * state. InviaElementoDellaTabella refuses while a transfer is armed, then picks the element, and
 * AvviaInvio fills the fields and updates the windows through EffettiTrasferimento.
 */
#include "protocollo/invio_elemento.h"

#include "model/campi_elemento.h"
#include "model/costanti.h"
#include "model/globali.h"

int32_t ElementiTrasferimento(int32_t tabella) { return ElementiTabella(tabella); }

bool TrasferimentoTabellaInCorso() {
  const auto& sp = G().StatoProtocollo;
  return sp.CodiceTrasferimento != 0 || sp.ModoTrasferimento != 0;
}

int32_t ElementoSceltoTabella(int32_t t, int32_t elemento) {
  // Whatever element is asked for, these tables give 1; elsewhere, for example, element 300 of a
  // 256-element table gives 0.
  if (t == 6 || t == 9 || t == 20) return 1;
  return elemento >= 1 && elemento <= ElementiTrasferimento(t) ? elemento : 0;
}

void AvviaInvio(EffettiTrasferimento& effetti, int32_t t, uint16_t primo, uint16_t quanti) {
  auto& sp = G().StatoProtocollo;
  // CodiciTx and TitoliTx are indexed by the table number itself, so t must already lie in
  // 1..NumeroTabelle. Both codes become non-zero, which makes TrasferimentoTabellaInCorso true and
  // blocks a second send.
  sp.CodiceTrasferimento = sp.ModoTrasferimento = CodiciTx[static_cast<std::size_t>(t)];
  sp.ElementoTrasferimento = primo;
  sp.UltimoElemento = quanti;
  sp.ElementiDaInviare = quanti;
  sp.PassoInvio = 1;
  effetti.DisabilitaTrasferimenti();
  effetti.TitoloOperazione(std::string(TitoliTx[static_cast<std::size_t>(t)]));
  effetti.MostraProgresso();
}

bool InviaElementoDellaTabella(EffettiTrasferimento& effetti, int32_t tabella, int32_t elemento) {
  if (TrasferimentoTabellaInCorso() || tabella < 1 || tabella > NumeroTabelle) return false;
  const int32_t n = ElementoSceltoTabella(tabella, elemento);
  if (n == 0) return false;

  AvviaInvio(effetti, tabella, static_cast<uint16_t>(n), 1);
  return true;
}
