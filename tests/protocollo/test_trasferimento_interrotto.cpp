// A transfer cut short by the link going away (the connection dropped, or
// reset after three failed exchanges) says so in one red line: what it was,
// and how much of it was done. A finished transfer says nothing, and a cut
// one says it once, not again at the next connection.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "aiuti.h"
#include "protocollo/comandi_centrale.h"
#include "protocollo/invio_elemento.h"
#include "model/campi.h"
#include "model/campi_elemento.h"
#include "model/colori.h"
#include "model/globali.h"
#include "peer/centrale_applicativa.h"
#include "peer/linea_guasta.h"

using namespace prova;

namespace {

constexpr int64_t Minuto = 60 * 1000;

class TrasferimentoInterrotto : public ::testing::Test {
 public:
  const AvanzamentoTrasferimenti& Avanzamento() { return banco->Link().Centrale().Avanzamento(); }

 protected:
  void TearDown() override {
    banco.reset();
    centrale.reset();
  }
  void Prepara(ParametriApplicazione pa = {}) {
    banco.reset();
    centrale.reset();
    Configura(2);
    G().VersioneFirmware = 310;
    centrale = std::make_unique<CentraleApplicativa>(ParametriCentrale{}, std::move(pa));
    banco = std::make_unique<BancoLineaGuasta>(*centrale, nullptr, &casuale);
    // A panel that loses its connection forgets what it was sending.
    banco->AllaCaduta = [this] {
      while (!centrale->UscitaVuota()) centrale->MessaggioSpontaneo();
    };
  }
  bool Connetti() {
    banco->Connetti();
    return banco->AvanzaFinche(CollegamentoPronto, 5 * Minuto);
  }
  // The red lines of the message list from line `da` on.
  std::vector<std::string> RigheRosse(std::size_t da = 0) const {
    std::vector<std::string> r;
    for (std::size_t i = da; i < banco->Righe.size(); ++i)
      if (banco->Righe[i].second == colore::Rosso) r.push_back(banco->Righe[i].first);
    return r;
  }
  SorgenteContatore casuale;
  std::unique_ptr<CentraleApplicativa> centrale;
  std::unique_ptr<BancoLineaGuasta> banco;
};

StatoProtocolloT& Sp() { return G().StatoProtocollo; }
CelleRichieste& Celle() { return G().Celle; }

// As the editor's buttons arm them.
void ArmaInvio(int tabella, int primo, int quanti) {
  EffettiTrasferimento nessuno;
  AvviaInvio(nessuno, tabella, static_cast<uint16_t>(primo), static_cast<uint16_t>(quanti));
}
void ArmaRichiesta(int tabella, int elemento, int quanti) {
  auto& sp = Sp();
  sp.CodiceTrasferimento = sp.ModoTrasferimento = static_cast<uint8_t>(tabella == 0 ? 30 : 30 + tabella);
  sp.ElementoTrasferimento = static_cast<uint16_t>(elemento);
  sp.UltimoElemento = static_cast<uint16_t>(quanti);
}
// The whole configuration element by element, table after table.
void ArmaInvioCompleto() {
  ArmaInvio(1, 1, ElementiTabella(1));
  Sp().InvioCompleto = 1;
}
int32_t ElementiConfigurazioneCompleta() {
  int32_t n = 0;
  for (int32_t t = 1; t <= 19; ++t) n += std::max(ElementiTabella(t), 0);
  return n;
}
void AnnunciaFile(int32_t& flag) {
  Celle().NomeFileTrasferimento = "CfgTrasf.txt";
  Celle().NomeFirmwareCentrale = "KADO_FW.txt";
  Celle().MD5FileTrasferito = "0123456789ABCDEF0123456789ABCDEF";
  flag = 1;
}

struct Caso {
  const char* nome;
  std::function<void()> arma;
  // True when the link is to go: the transfer has done what the line says.
  std::function<bool(const CentraleApplicativa&, TrasferimentoInterrotto&)> quando;
  // The line that says what was done; empty: the transfer has finished.
  std::string riga;
};

}  // namespace

// For every kind of transfer, the connection drops in the middle of it.
TEST_F(TrasferimentoInterrotto, UnaRigaPerOgniTipoDiTrasferimento) {
  using C = const CentraleApplicativa&;
  using T = TrasferimentoInterrotto&;
  const auto fermo = [](C, T) { return TrasferimentoFermo(); };
  // The whole configuration's size as every case below starts: on the
  // shared state Prepara sets, not on what the test run before left there.
  Prepara();
  const int32_t completa = ElementiConfigurazioneCompleta();
  const std::vector<Caso> casi = {
      {"invia item", [] { ArmaInvio(1, 7, 1); }, [](C c, T) { return c.Aperture == 1; },
       "Invio elemento 7 della tabella sensori interrotto: inviati 0 elementi di 1"},
      {"invia tabella", [] { ArmaInvio(18, 1, 6000); }, [](C c, T) { return c.ElementiRicevuti.size() == 40; },
       "Invio tabella utenti controllo accessi interrotto: inviati 40 elementi di 6000"},
      {"invia tabella, un elemento", [] { ArmaInvio(15, 1, 7); },
       [](C c, T) { return c.ElementiRicevuti.size() == 1; },
       "Invio tabella telefoni interrotto: inviato 1 elemento di 7"},
      {"invia tabella, chiusura senza risposta", [] { ArmaInvio(15, 1, 7); }, [](C c, T) { return c.Chiusure == 1; },
       "Invio tabella telefoni interrotto: inviati 7 elementi di 7, chiusura non confermata dalla centrale"},
      {"invia tabella, finito", [] { ArmaInvio(15, 1, 7); }, fermo, ""},
      {"richiedi item", [] { ArmaRichiesta(1, 5, 1); }, [](C c, T) { return c.Richieste.size() == 1; },
       "Ricezione elemento 5 della tabella sensori interrotta: ricevuti 0 elementi di 1"},
      {"richiedi tabella, non ancora chiesta", [] { ArmaRichiesta(18, 0, 6000); }, [](C, T) { return true; },
       "Ricezione tabella utenti controllo accessi interrotta: ricevuti 0 elementi di 6000"},
      {"richiedi tabella", [] { ArmaRichiesta(18, 0, 6000); },
       [](C, T t) { return t.Avanzamento().ricevuti == 40; },
       "Ricezione tabella utenti controllo accessi interrotta: ricevuti 40 elementi di 6000"},
      {"richiedi tabella, finito", [] { ArmaRichiesta(18, 0, 6000); }, fermo, ""},
      {"istruzioni PLC, più per messaggio", [] { ArmaRichiesta(13, 0, 1000); },
       [](C, T t) { return t.Avanzamento().ricevuti > 0; },
       "Ricezione tabella istruzioni PLC interrotta: ricevuti 6 elementi di 1000"},
      {"configurazione completa, invio", ArmaInvioCompleto, [](C c, T) { return c.ElementiRicevuti.size() == 600; },
       "Invio configurazione completa interrotto: inviati 600 elementi di " + std::to_string(completa)},
      {"configurazione completa, ricezione", [] { ArmaRichiesta(0, 0, 0); },
       [](C, T t) { return t.Avanzamento().ricevuti == 4; },
       "Ricezione configurazione completa interrotta: ricevuti 4 elementi, l'ultimo della tabella registri PLC"},
      {"configurazione completa, ricezione finita", [] { ArmaRichiesta(0, 0, 0); }, fermo, ""},
      // A whole-configuration file just read leaves the mode for the end-of-reception timer.
      {"configurazione letta da file", [] { Sp().ModoTrasferimento = 30; }, [](C, T) { return true; }, ""},
      {"black box, comando non ancora inviato", [] { ImpostaComandoBlackBox(500); }, [](C, T) { return true; },
       "Ricezione black box interrotta: ricevuti 0 eventi di 500 richiesti"},
      {"black box", [] { ImpostaComandoBlackBox(500); },
       [](C, T t) { return t.Avanzamento().eventi_black_box == 40; },
       "Ricezione black box interrotta: ricevuti 40 eventi di 500 richiesti"},
      {"black box, finita", [] { ImpostaComandoBlackBox(5); },
       [](C, T t) { return Sp().ComandoPendente == 0 && !t.Avanzamento().black_box; }, ""},
      {"ricezione black box veloce", [] { Celle().RichiestaRxBlackBox = 1; },
       [](C c, T) { return c.Richieste.size() == 1; }, "Ricezione black box veloce interrotta: nessun byte ricevuto"},
      {"ricezione black box veloce, file pronto", [] { Celle().RichiestaRxBlackBox = 1; },
       [](C, T) { return Celle().RichiestaRxBlackBox == 0; }, ""},
      {"ricezione configurazione veloce", [] { Celle().RichiestaRxConfigurazione = 1; },
       [](C c, T) { return c.Richieste.size() == 1; },
       "Ricezione configurazione veloce interrotta: nessun byte ricevuto"},
      {"confronto configurazione veloce",
       [] {
         Celle().RichiestaRxConfigurazione = 1;
         Celle().ConfrontoVeloce = 1;
       },
       [](C c, T) { return c.Richieste.size() == 1; }, "Confronto configurazione veloce interrotto: nessun byte ricevuto"},
      {"invio configurazione veloce", [] { AnnunciaFile(Celle().InvioConfigurazioneFatto); },
       [](C c, T) { return c.Annunci.size() == 1; },
       "Invio configurazione veloce interrotto: file inviato, conferma della centrale non ricevuta"},
      {"invio configurazione veloce, annuncio non inviato", [] { AnnunciaFile(Celle().InvioConfigurazioneFatto); },
       [](C, T) { return true; },
       "Invio configurazione veloce interrotto: file inviato, annuncio alla centrale non inviato"},
      {"aggiornamento software KADO", [] { AnnunciaFile(Celle().InvioFwCentraleFatto); },
       [](C c, T) { return c.Annunci.size() == 1; },
       "Aggiornamento software KADO interrotto: file inviato, conferma della centrale non ricevuta"},
      {"aggiornamento software concentratori", [] { AnnunciaFile(Celle().InvioFwConcentratoriFatto); },
       [](C c, T) { return c.Annunci.size() == 1; },
       "Aggiornamento software concentratori interrotto: file inviato, conferma della centrale non ricevuta"},
  };
  for (const auto& k : casi) {
    SCOPED_TRACE(k.nome);
    ParametriApplicazione pa;
    pa.elementi[48] = 6000;
    pa.elementi[43] = 1000;
    // A PLC instruction (operation and operand) packed six to a message.
    pa.campi = [](int codice, int) { return codice == 43 ? std::string("1|2|1|2|1|2|1|2|1|2|1|2|") : ""; };
    Prepara(std::move(pa));
    ASSERT_TRUE(Connetti());
    const std::size_t prima = banco->Righe.size();
    k.arma();
    ASSERT_TRUE(banco->AvanzaFinche([&] { return k.quando(*centrale, *this); }, 30 * Minuto));
    banco->CadeConnessione();
    if (k.riga.empty())
      EXPECT_TRUE(RigheRosse(prima).empty()) << RigheRosse(prima).front();
    else
      EXPECT_EQ(RigheRosse(prima), std::vector<std::string>{k.riga});

    // Said once: connecting again and losing the link again adds nothing.
    const std::size_t dopo = banco->Righe.size();
    ASSERT_TRUE(Connetti());
    banco->CadeConnessione();
    EXPECT_TRUE(RigheRosse(dopo).empty());
  }
}

// The element count of table t with firmware fw, as the panel has it: the
// areas, clocks, holidays and vacations depend on the version.
int32_t ElementiAttesi(int32_t t, uint32_t fw) {
  static const int32_t fissi[21] = {0, 512, 256, 64, 0, 0, 1, 0, 0, 1, 16, 32, 256, 1000, 256, 7, 3, 32, 6000, 32, 1};
  switch (t) {
    case 4:
    case 5: return fw >= 102 ? 32 : 16;
    case 7: return fw >= 101 ? 32 : 16;
    case 8: return fw >= 101 ? 16 : 1;
    default: return fissi[t];
  }
}

const char* const NomeTabella[21] = {"",
                                     "sensori",
                                     "uscite",
                                     "concentratori",
                                     "aree",
                                     "orologi",
                                     "ausiliari",
                                     "festivit\xC3\xA0",
                                     "ferie",
                                     "sistema",
                                     "utenti KADO",
                                     "programmi orari",
                                     "timer PLC",
                                     "istruzioni PLC",
                                     "registri PLC",
                                     "telefoni",
                                     "test sensori",
                                     "varchi",
                                     "utenti controllo accessi",
                                     "programmi orari temporanei",
                                     "parametri antimalore"};

// The whole configuration: tables 1 to 19, and the man-down table from 323.
int32_t ConfigurazioneCompletaAttesa(uint32_t fw) {
  int32_t n = 0;
  for (int32_t t = 1; t <= (fw >= 323 ? 20 : 19); ++t) n += ElementiAttesi(t, fw);
  return n;
}

// Every table, sent or asked as the editor arms it and cut before its first
// element, says the table's own count; the whole configuration, cut in the
// middle and at its closing, counts the tables the firmware version sends.
// At the versions where a count changes, and at 322 and 323, where the
// man-down table joins.
TEST_F(TrasferimentoInterrotto, IConteggiDiOgniTabellaAiConfiniDelFirmware) {
  for (const uint32_t fw : {100u, 101u, 102u, 322u, 323u, 330u}) {
    const auto versione = [fw] {
      G().VersioneFirmware = fw;
      ImpostaNumeriElementi(fw);
    };
    for (int32_t t = 1; t <= 20; ++t) {
      if (t == 20 && fw < 323) continue;  // no man-down table before 323
      const std::string nome(NomeTabella[t]);
      const std::string n = std::to_string(ElementiAttesi(t, fw));
      struct Verso {
        std::function<void()> arma;
        std::function<bool()> quando;
        std::string riga;
      };
      const Verso versi[] = {
          {[t] { ArmaInvio(t, 1, ElementiTrasferimento(t)); }, [this] { return centrale->Aperture == 1; },
           "Invio tabella " + nome + " interrotto: inviati 0 elementi di " + n},
          {[t] { ArmaRichiesta(t, 0, ElementiTrasferimento(t)); }, [] { return true; },
           "Ricezione tabella " + nome + " interrotta: ricevuti 0 elementi di " + n},
      };
      for (const Verso& v : versi) {
        SCOPED_TRACE("firmware " + std::to_string(fw) + ": " + v.riga);
        Prepara();
        versione();
        ASSERT_TRUE(Connetti());
        const std::size_t prima = banco->Righe.size();
        v.arma();
        ASSERT_TRUE(banco->AvanzaFinche(v.quando, Minuto));
        banco->CadeConnessione();
        EXPECT_EQ(RigheRosse(prima), std::vector<std::string>{v.riga});
      }
    }
    const std::string totale = std::to_string(ConfigurazioneCompletaAttesa(fw));
    struct Taglio {
      std::function<bool()> quando;
      std::string riga;
    };
    const Taglio tagli[] = {
        {[this] { return centrale->ElementiRicevuti.size() == 600; },
         "Invio configurazione completa interrotto: inviati 600 elementi di " + totale},
        {[this] { return centrale->Chiusure == 1; }, "Invio configurazione completa interrotto: inviati " + totale +
                                                         " elementi di " + totale +
                                                         ", chiusura non confermata dalla centrale"},
    };
    for (const Taglio& k : tagli) {
      SCOPED_TRACE("firmware " + std::to_string(fw) + ": " + k.riga);
      Prepara();
      versione();
      ASSERT_TRUE(Connetti());
      const std::size_t prima = banco->Righe.size();
      ArmaInvioCompleto();
      ASSERT_TRUE(banco->AvanzaFinche(k.quando, 300 * Minuto));
      banco->CadeConnessione();
      EXPECT_EQ(RigheRosse(prima), std::vector<std::string>{k.riga});
    }
    // What was counted is what was sent: the man-down table went from 323.
    const auto& ricevuti = centrale->ElementiRicevuti;
    EXPECT_EQ(std::any_of(ricevuti.begin(), ricevuti.end(), [](const std::string& e) { return e.rfind("70", 0) == 0; }),
              fw >= 323);
    EXPECT_TRUE(std::any_of(ricevuti.begin(), ricevuti.end(), [](const std::string& e) { return e.rfind("69", 0) == 0; }));
  }
}

// Three failed exchanges reset the link: the transfer under way ends, and
// says so once; the connection closing later adds nothing.
TEST_F(TrasferimentoInterrotto, LAzzeramentoDopoTreFallimentiLoDiceUnaVolta) {
  struct CasoAzzeramento {
    const char* nome;
    std::function<void()> arma;
    std::function<bool()> quando;
    std::string riga;
  };
  const CasoAzzeramento casi[] = {
      {"invia tabella", [] { ArmaInvio(18, 1, 6000); }, [this] { return centrale->ElementiRicevuti.size() == 40; },
       // The answer to the 40th is on its way; the 41st goes out and is never answered.
       "Invio tabella utenti controllo accessi interrotto: inviati 41 elementi di 6000"},
      {"richiedi tabella", [] { ArmaRichiesta(18, 0, 6000); }, [this] { return Avanzamento().ricevuti == 40; },
       "Ricezione tabella utenti controllo accessi interrotta: ricevuti 40 elementi di 6000"},
  };
  for (const auto& k : casi) {
    SCOPED_TRACE(k.nome);
    ParametriApplicazione pa;
    pa.elementi[48] = 6000;
    Prepara(std::move(pa));
    ASSERT_TRUE(Connetti());
    const std::size_t prima = banco->Righe.size();
    k.arma();
    ASSERT_TRUE(banco->AvanzaFinche(k.quando, 10 * Minuto));
    // The panel stops answering.
    GuastiLinea muta;
    muta.p_scarta = 1;
    banco->ImpostaGuasti(muta);
    ASSERT_TRUE(banco->AvanzaFinche([&] { return banco->Azzeramenti() == 1; }, Minuto));
    EXPECT_TRUE(TrasferimentoFermo());
    EXPECT_EQ(RigheRosse(prima), std::vector<std::string>{k.riga});
    banco->Avanza(Minuto);
    banco->CadeConnessione();
    EXPECT_EQ(RigheRosse(prima), std::vector<std::string>{k.riga});
  }
}
