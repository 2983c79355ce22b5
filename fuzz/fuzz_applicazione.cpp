// Application messages come from the panel: whatever bytes arrive, in any
// transfer mode, the application layer must dispatch them without reading out
// of bounds, keep a table send intact, and go on building messages that fit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocollo/applicazione_centrale.h"
#include "model/globali.h"
#include "peer/interfacce_mute.h"

namespace {

// Decoders that take records of a length read from the record itself, as the
// event decoder does, and states-page answers chosen by the input.
class Destinatari : public DestinatariApplicazione {
 public:
  uint8_t opzioni = 0;
  std::string DecodificaEvento(const std::string& lista) override {
    const std::size_t n = static_cast<uint8_t>(lista[0]) & 0x0F;
    if (n == 0) return lista;  // stops the list
    return n >= lista.size() ? std::string() : lista.substr(n);
  }
  int SchedaStati() const override { return opzioni & 0x0F; }
  bool ValoriConcentratoreAttivi() const override { return opzioni & 0x10; }
  bool RinfrescoAutomaticoStati() const override { return opzioni & 0x20; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
  if (n < 4) return 0;
  // A fresh shared state once; then only what steers this layer is reset
  // (the configuration a previous input stored into changes no path here).
  static const bool preparato = (NuoviGlobali(), true);
  (void)preparato;
  auto& g = G();
  g.StatoProtocollo = StatoProtocolloT{};
  g.Celle = CelleRichieste{};
  g.StatoAbilitazioni = static_cast<uint8_t>(dati[3] & 0x08);
  g.DatiModificati = 0;
  auto& sp = g.StatoProtocollo;
  auto& c = g.Celle;
  static const uint32_t versioni[] = {0, 100, 101, 200, 210, 230, 305, 310, 323};
  g.VersioneFirmware = versioni[dati[0] % 9];
  // The transfer under way: none, a whole configuration, a table request, a send, the closing.
  static const uint8_t modi[] = {0, 30, 31, 33, 43, 44, 48, 50, 51, 63, 68, 70, 127};
  const uint8_t modo = modi[dati[1] % 13];
  sp.ModoTrasferimento = modo;
  sp.CodiceTrasferimento = (dati[1] & 0x80) ? modo : 0;
  if (modo > 50 && modo < 127) {
    sp.ElementoTrasferimento = 1;
    sp.UltimoElemento = 3;
    sp.ElementiDaInviare = 3;
  }
  sp.ComandoPendente = dati[2] % 20;
  c.PaginaStatiRichiesta = static_cast<int8_t>(dati[2]) >> 4;
  c.ContatoreRinfrescoStati = dati[2] & 0x07;
  Destinatari destinatari;
  destinatari.opzioni = dati[3];
  c.PrimoSensoreConcentratore = dati[3];
  c.IngressiConcentratoreSelezionato = dati[3] >> 2;

  InterfacceMute silenzio;
  ApplicazioneCentrale app(silenzio, silenzio, &destinatari);
  const bool invio = modo > 50;

  // The rest: messages separated by 0xFE 0xFF, each followed by one transmit tick.
  std::string_view resto(reinterpret_cast<const char*>(dati + 4), n - 4);
  while (true) {
    const std::size_t fine = resto.find("\xFE\xFF");
    std::string_view messaggio = resto.substr(0, fine);
    const uint8_t codice = sp.CodiceTrasferimento, passo = sp.PassoInvio;
    const uint32_t da_inviare = sp.ElementiDaInviare;
    app.RiceviApplicazione(messaggio);
    // A send is never disturbed by what the panel sends.
    if (invio && (sp.CodiceTrasferimento != codice || sp.PassoInvio != passo || sp.ElementiDaInviare != da_inviare))
      __builtin_trap();
    app.AvanzaRinfrescoStati();
    app.PromuoviRichieste();
    const std::size_t massimo = 243;
    if (app.LavoroPendente() && app.CostruisciComando(massimo).size() > massimo) __builtin_trap();
    if (fine == std::string_view::npos) break;
    resto.remove_prefix(fine + 2);
  }
  return 0;
}
