// The whole engine with its application layer against the panel peer in
// memory: the first messages after link-up, the pending command, file
// announcements, tables sent and received, the device-data rhythm, and the
// pacing and time-outs as timer requests.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "aiuti.h"
#include "destinatari_registrati.h"
#include "protocollo/applicazione_centrale.h"
#include "protocollo/comandi_centrale.h"
#include "protocollo/motore.h"
#include "model/codec.h"
#include "peer/banco_prova.h"
#include "peer/centrale_applicativa.h"

using namespace prova;

namespace {

// Records the transfer mode at every element the codec stores.
class VistaCodecRegistrata : public VistaCodec {
 public:
  void ElementoRicevuto(int32_t tabella, int32_t n) override {
    ricevuti.emplace_back(tabella, n);
    modi.push_back(G().StatoProtocollo.ModoTrasferimento);
  }
  std::vector<std::pair<int32_t, int32_t>> ricevuti;
  std::vector<uint8_t> modi;
};

std::string Comando(int codice, int alto, int basso) { return Byte({0x08, 0x01, 0x03, 0x01, codice, alto, basso}); }

class ApplicazioneControCentrale : public ::testing::Test {
 protected:
  void TearDown() override { ImpostaVistaCodec(nullptr); }

  void Prepara(uint8_t livello = 2, ParametriApplicazione pa = {}) {
    Configura(livello);
    G().VersioneFirmware = 310;
    dest = DestinatariRegistrati{};
    centrale = std::make_unique<CentraleApplicativa>(ParametriCentrale{}, std::move(pa));
    banco = std::make_unique<BancoProva>(*centrale, nullptr, &casuale);
    app = std::make_unique<ApplicazioneCentrale>(*banco, *banco, &dest);
    banco->Motore().ImpostaApplicazione(app.get());
  }
  StatoProtocolloT& Sp() { return G().StatoProtocollo; }
  CelleRichieste& C() { return G().Celle; }
  // Link up, identified, version and GSM asked and answered, nothing due.
  bool ConnettiEAttendi() {
    banco->ConnettiTcp();
    return banco->AvanzaFinche(
        [&] {
          return Sp().StatoIdentificazione == 2 && centrale->Comandi.size() >= 2 && Sp().ComandoPendente == 0 &&
                 Sp().RispostaDovuta == 0 && Sp().Tentativi == 0 && C().RichiestaDatiGSM == 0;
        },
        20000);
  }
  std::size_t Indice(const std::string& messaggio) {
    const auto& m = centrale->MessaggiApplicazione();
    return static_cast<std::size_t>(std::find(m.begin(), m.end(), messaggio) - m.begin());
  }
  // Body lengths of the frames sent since the last call.
  std::vector<int> LunghezzeInviate() {
    std::vector<int> l;
    for (const auto& t : banco->Tracce)
      if (t.first == "Tx: ") l.push_back(B(t.second[1]));
    banco->Tracce.clear();
    return l;
  }

  SorgenteContatore casuale;
  DestinatariRegistrati dest;
  std::unique_ptr<CentraleApplicativa> centrale;
  std::unique_ptr<BancoProva> banco;
  std::unique_ptr<ApplicazioneCentrale> app;
};

TEST_F(ApplicazioneControCentrale, DopoIlCollegamentoVersionePoiGSM) {
  for (uint8_t livello : {0, 2}) {
    SCOPED_TRACE(int(livello));
    Prepara(livello);
    ASSERT_TRUE(ConnettiEAttendi());
    const auto& m = centrale->MessaggiApplicazione();
    ASSERT_GE(m.size(), 2u);
    EXPECT_EQ(Hex(m[0]), Hex(Comando(0xC9, 0x10, 0x00)));
    EXPECT_EQ(Hex(m[1]), Hex(Comando(0xD2, 0x10, 0x00)));
    // The version report reached the event decoder, the GSM answer after it.
    ASSERT_EQ(dest.eventi.size(), 2u);
    EXPECT_EQ(Hex(dest.eventi[0]), Hex(CentraleApplicativa::EventoVersione(31, 0, 2).substr(2)));
    EXPECT_EQ(centrale->ErroriSessione(), 0);
    EXPECT_TRUE(banco->Errori.empty());
  }
}

TEST_F(ApplicazioneControCentrale, IlComandoViaggiaInOgniTramaFinoAlMessaggioDati) {
  Prepara();
  ASSERT_TRUE(ConnettiEAttendi());
  centrale->AzzeraStorico();
  // Answers the program must not process keep the command pending.
  centrale->Parametri().livello_flag_risposta = 3;
  ASSERT_TRUE(ImpostaComandoPendente(comando::ResetImpianto));
  banco->Avanza(1000);
  const std::string reset = Comando(0x05, 0x10, 0x01);
  const auto& m = centrale->MessaggiApplicazione();
  ASSERT_GE(m.size(), 5u);
  EXPECT_TRUE(std::all_of(m.begin(), m.end(), [&](const std::string& x) { return x == reset; }));
  EXPECT_EQ(Sp().ComandoPendente, comando::ResetImpianto);
  // The next data message, a header alone, clears it.
  centrale->Parametri().livello_flag_risposta.reset();
  const std::size_t prima = m.size();
  ASSERT_TRUE(banco->AvanzaFinche([&] { return Sp().ComandoPendente == 0; }, 1000));
  EXPECT_EQ(m.size(), prima + 1);
  banco->Avanza(3000);
  EXPECT_EQ(m.size(), prima + 1);
  EXPECT_EQ(centrale->Comandi.back(), 0x05);
}

TEST_F(ApplicazioneControCentrale, AnnuncioPrimaDelComandoETimeOutDelTrasferimento) {
  Prepara();
  ASSERT_TRUE(ConnettiEAttendi());
  centrale->AzzeraStorico();
  banco->TimeOutRichiesti.clear();
  C().RichiestaRxBlackBox = 1;
  ASSERT_TRUE(ImpostaComandoPendente(comando::ResetSirene));
  ASSERT_TRUE(banco->AvanzaFinche([&] { return Sp().ComandoPendente == 0; }, 10000));
  const std::size_t richiesta = Indice(Byte({0x08, 0x04, 0x01, 0x01}) + "970000");
  const std::size_t comando = Indice(Comando(0x05, 0xE0, 0x00));
  ASSERT_LT(richiesta, centrale->MessaggiApplicazione().size());
  ASSERT_LT(comando, centrale->MessaggiApplicazione().size());
  EXPECT_LT(richiesta, comando);
  // The panel announced its file; the download had the MD5 already.
  EXPECT_EQ(dest.chiamate, std::vector<std::string>{"bb-pronta:" + centrale->Applicazione().md5});
  // 30 s for the frame that announced the transfer, 2 s again once the download is done.
  ASSERT_GE(banco->TimeOutRichiesti.size(), 2u);
  EXPECT_EQ(std::count(banco->TimeOutRichiesti.begin(), banco->TimeOutRichiesti.end(), TimeOutTrasferimentoFile), 1);
  EXPECT_EQ(banco->TimeOutRichiesti.back(), TimeOutNormale);
}

TEST_F(ApplicazioneControCentrale, RiceveLaTabellaSensoriIntera) {
  ParametriApplicazione pa;
  pa.elementi[31] = 512;
  pa.campi = [](int, int n) { return "3|1|" + std::string(9, '|') + "Sensore " + std::to_string(n) + "|"; };
  Prepara(2, pa);
  ASSERT_TRUE(ConnettiEAttendi());
  centrale->AzzeraStorico();
  const int nascosti = banco->ChiamateNascondiProgresso;
  auto& sp = Sp();
  sp.CodiceTrasferimento = sp.ModoTrasferimento = 31;
  sp.ElementoTrasferimento = 0;
  sp.UltimoElemento = 512;
  ASSERT_TRUE(banco->AvanzaFinche([&] { return sp.ModoTrasferimento == 0; }, 120000));
  EXPECT_EQ(Hex(centrale->MessaggiApplicazione().front()),
            Hex(Byte({0x08, 0x04, 0x01, 0x01, '3', '1', '0', '0', '0', '0'})));
  EXPECT_EQ(centrale->Richieste, std::vector<std::string>{"310000"});
  EXPECT_TRUE(centrale->UscitaVuota());
  const auto& sensori = G().Configurazione.Sensori;
  for (int n = 1; n <= 512; ++n) {
    ASSERT_EQ(sensori[n].descrizione.str(), "Sensore " + std::to_string(n)) << n;
    ASSERT_EQ(sensori[n].classe, 3) << n;
  }
  EXPECT_EQ(banco->ChiamateNascondiProgresso, nascosti + 1);
  EXPECT_EQ(sp.CodiceTrasferimento, 0);
  EXPECT_EQ(centrale->ErroriSessione(), 0);
}

TEST_F(ApplicazioneControCentrale, InviaLaTabellaSensoriIntera) {
  Prepara();
  auto& sensori = G().Configurazione.Sensori;
  for (int n = 1; n <= 512; ++n) sensori[n].descrizione = "S" + std::to_string(n);
  ASSERT_TRUE(ConnettiEAttendi());
  centrale->AzzeraStorico();
  // As the editor's send button arms it.
  auto& sp = Sp();
  sp.CodiceTrasferimento = sp.ModoTrasferimento = 51;
  sp.ElementoTrasferimento = 1;
  sp.UltimoElemento = 512;
  sp.ElementiDaInviare = 512;
  sp.PassoInvio = 1;
  ASSERT_TRUE(banco->AvanzaFinche([&] { return sp.CodiceTrasferimento == 0 && sp.ModoTrasferimento == 0; }, 120000));
  EXPECT_EQ(centrale->Aperture, 1);
  EXPECT_EQ(centrale->Chiusure, 1);
  EXPECT_EQ(centrale->ElementiFuoriInvio, 0);
  const auto& el = centrale->ElementiRicevuti;
  ASSERT_EQ(el.size(), 512u);
  for (int n = 1; n <= 512; ++n) {
    const std::string& e = el[static_cast<std::size_t>(n - 1)];
    char testa[8];
    std::snprintf(testa, sizeof testa, "51%04X", n);
    ASSERT_EQ(e.substr(0, 6), testa) << n;
    ASSERT_NE(e.find("|S" + std::to_string(n) + "|"), std::string::npos) << e;
  }
  // Opening first, closing last, nothing else in between.
  const auto& m = centrale->MessaggiApplicazione();
  ASSERT_EQ(m.size(), 514u);
  EXPECT_EQ(Hex(m.front()), Hex(Comando(0x10, 0x00, 0x00)));
  EXPECT_EQ(Hex(m.back()), Hex(Comando(0x11, 0x00, 0x00)));
  EXPECT_EQ(sp.PassoInvio, 0);
  EXPECT_EQ(sp.ElementiDaInviare, 0u);
  EXPECT_EQ(centrale->ErroriSessione(), 0);
}

TEST_F(ApplicazioneControCentrale, ConfigurazioneInteraFinisceSoloConIRegistriPLC) {
  ParametriApplicazione pa;
  pa.tabelle_complete = {31, 32, 44};
  pa.elementi = {{31, 3}, {32, 2}, {44, 2}};
  Prepara(2, pa);
  VistaCodecRegistrata vc;
  ImpostaVistaCodec(&vc);
  ASSERT_TRUE(ConnettiEAttendi());
  auto& sp = Sp();
  sp.CodiceTrasferimento = sp.ModoTrasferimento = 30;
  sp.ElementoTrasferimento = 0;
  ASSERT_TRUE(banco->AvanzaFinche([&] { return sp.ModoTrasferimento == 0; }, 20000));
  const std::vector<std::pair<int32_t, int32_t>> attesi = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {14, 1}, {14, 2}};
  EXPECT_EQ(vc.ricevuti, attesi);
  // Still receiving after the last-element marks of tables 1 and 2.
  EXPECT_EQ(vc.modi, std::vector<uint8_t>(attesi.size(), 30));
  EXPECT_EQ(centrale->Richieste, std::vector<std::string>{"300000"});
}

TEST_F(ApplicazioneControCentrale, DatiDispositivoOgniQuartaTrama) {
  Prepara();
  ASSERT_TRUE(ConnettiEAttendi());
  dest.valori_concentratore = true;
  dest.scheda = 2;
  C().ConcentratoreSelezionato = 4;
  centrale->AzzeraStorico();
  banco->Avanza(600);  // the countdown finds its rhythm
  LunghezzeInviate();
  banco->Avanza(8000);
  std::vector<int> l = LunghezzeInviate();
  ASSERT_GE(l.size(), 12u);
  // Find the first request, then three polls before each next one.
  auto primo = std::find_if(l.begin(), l.end(), [](int x) { return x > 8; });
  ASSERT_NE(primo, l.end());
  for (auto it = primo; it != l.end(); ++it) {
    const long k = it - primo;
    EXPECT_EQ(*it > 8, k % 4 == 0) << k;
  }
  EXPECT_TRUE(std::all_of(centrale->MessaggiApplicazione().begin(), centrale->MessaggiApplicazione().end(),
                          [](const std::string& x) { return x == Comando(0xCE, 0x20, 0x04); }));
}

TEST_F(ApplicazioneControCentrale, CadenzaComeRichiesteDiTimer) {
  Prepara(0);
  centrale->AggiungiGuasto(Guasto::Corrompi);  // the first answer is lost on the line
  banco->ConnettiTcp();
  ASSERT_TRUE(banco->AvanzaFinche([&] { return Sp().CollegamentoAttivo == 1; }, 5000));
  // First tick 500 ms after the connection; 50 ms while the link is down; the
  // link-level answer that brings it up carried no session data.
  EXPECT_EQ(banco->PauseRichieste, (std::vector<int>{PausaLunga, PausaBreve, PausaLunga}));
  ASSERT_TRUE(ConnettiEAttendi());

  struct Fase {
    const char* nome;
    void (*avvia)();
    std::vector<int> attese;  // the first pauses after the start
  };
  const Fase fasi[] = {
      // Nothing to do: link-level polls and link-level answers.
      {"a riposo", [] {}, {PausaLunga, PausaLunga, PausaLunga}},
      // The command's answer carries a session message; then idle again.
      {"messaggio di sessione",
       [] { ImpostaComandoPendente(comando::TestLineaBackup); },
       {PausaBreve, PausaLunga, PausaLunga}},
      // A reception under way: short even on link-level answers.
      {"ricezione", [] { G().StatoProtocollo.ModoTrasferimento = 33; }, {PausaBreve, PausaBreve, PausaBreve}},
      // A states-page request: short until its countdown ends.
      {"pagina stati",
       [] { G().Celle.PaginaStatiRichiesta = 1; },
       {PausaBreve, PausaBreve, PausaBreve, PausaBreve, PausaLunga, PausaLunga}},
  };
  for (const auto& f : fasi) {
    SCOPED_TRACE(f.nome);
    G().StatoProtocollo.ModoTrasferimento = 0;
    banco->Avanza(1000);
    // Start right after an answer, so that the next frame is built afterwards.
    const std::size_t prima = banco->PauseRichieste.size();
    ASSERT_TRUE(banco->AvanzaFinche([&] { return banco->PauseRichieste.size() > prima; }, 2000));
    banco->PauseRichieste.clear();
    f.avvia();
    banco->Avanza(static_cast<int64_t>(f.attese.size()) * 600);
    ASSERT_GE(banco->PauseRichieste.size(), f.attese.size());
    EXPECT_EQ(std::vector<int>(banco->PauseRichieste.begin(),
                               banco->PauseRichieste.begin() + static_cast<long>(f.attese.size())),
              f.attese);
  }
  EXPECT_EQ(dest.chiamate, std::vector<std::string>{"aggiorna-abilitato"});
}

TEST_F(ApplicazioneControCentrale, TimeOutSullaSerialePrimaDelCollegamento) {
  Prepara(0);
  banco->ApriSeriale();
  ASSERT_TRUE(banco->AvanzaFinche([&] { return Sp().StatoIdentificazione == 2; }, 5000));
  ASSERT_GE(banco->TimeOutRichiesti.size(), 2u);
  EXPECT_EQ(banco->TimeOutRichiesti.front(), TimeOutSerialeNonAttivo);
  EXPECT_EQ(banco->TimeOutRichiesti.back(), TimeOutNormale);
}

}  // namespace
