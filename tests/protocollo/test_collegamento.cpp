// The link frame layer: frames sent, checks of the answers, retries,
// failures and the reset on the third one.

#include <gtest/gtest.h>

#include <memory>

#include "aiuti.h"
#include "protocollo/motore.h"
#include "peer/banco_prova.h"

using namespace prova;

namespace {

// Each test starts from SetUp's Prepara(0): level 0, physical address 1, a TCP link. Tests that
// need another level, address or a serial link call Prepara again, which builds a new simulated
// panel and bench in place of the old ones.
class Collegamento : public ::testing::Test {
 protected:
  // Builds centrale before banco because the bench is constructed from a reference to it. On the
  // serial path the serial flag is written before InizializzaProtocollo runs, so the
  // initialisation already sees it. The TCP path goes through the bench's ConnettiTcp instead.
  void Prepara(uint8_t livello, uint16_t fisico = 1, bool seriale = false) {
    Configura(livello, fisico);
    centrale = std::make_unique<CentraleSimulata>();
    banco = std::make_unique<BancoProva>(*centrale, &app, &casuale);
    if (seriale) {
      G().StatoProtocollo.CollegamentoSeriale = 1;
      Motore().InizializzaProtocollo();
    } else {
      banco->ConnettiTcp();
    }
  }
  void SetUp() override { Prepara(0); }
  MotoreProtocollo& Motore() { return banco->Motore(); }
  StatoProtocolloT& Sp() { return G().StatoProtocollo; }
  // Sends a frame and answers it with `risposta`; returns the pacing interval.
  int Scambio(const std::string& risposta) {
    // Tick comes first so that a frame is outstanding when the answer arrives. RiceviRisposta's
    // return value is what the tests compare with PausaLunga or PausaBreve.
    Motore().Tick();
    return Motore().RiceviRisposta(risposta);
  }
  // Brings the link up with one exchange, then flips bit_centrale so the simulated panel's next
  // answer carries the other alternating bit. If the ASSERT_EQ fails it ends only this helper, not
  // the calling test.
  void PortaSu() {
    Scambio(Risposta("", bit_centrale));
    bit_centrale ^= 1;
    ASSERT_EQ(Sp().CollegamentoAttivo, 1);
  }

  ApplicazioneScriptata app;
  SorgenteContatore casuale;
  std::unique_ptr<CentraleSimulata> centrale;
  std::unique_ptr<BancoProva> banco;
  // Alternating bit the simulated panel puts in its next answer. It starts at 0 and is toggled
  // after each accepted answer, as in PortaSu and CorpoOltre255ByteRifiutato.
  int bit_centrale = 0;
};

// The expected frame is the five header bytes, their CRC16 and ETX, eight bytes in all. TramaTx
// holds it unstuffed and TramaInviata holds the stuffed bytes that left, which the bench records
// as its only sent frame. The last trace logs the unstuffed form under "Tx: ".
TEST_F(Collegamento, LaPrimaTramaEUnPollDiOttoByte) {
  Motore().Tick();
  std::string attesa = Byte({0x02, 0x00, 0x89, 0x00, 0x01});
  attesa += CalcolaCRC16(attesa);
  attesa.push_back(0x03);
  EXPECT_EQ(Hex(Sp().TramaTx), Hex(attesa));
  EXPECT_EQ(Hex(Sp().TramaInviata), Hex(InserisciDLE(attesa)));
  ASSERT_EQ(banco->TrameInviate.size(), 1u);
  EXPECT_EQ(banco->TrameInviate[0], Sp().TramaInviata);
  ASSERT_FALSE(banco->Tracce.empty());
  EXPECT_EQ(banco->Tracce.back().first, "Tx: ");
  EXPECT_EQ(banco->Tracce.back().second, Sp().TramaTx);
}

// Physical address 0x0203 puts the values 0x02 and 0x03 into the header, the same values as the
// bytes that open and close the frame in LaPrimaTramaEUnPollDiOttoByte. substr(1, size - 4) drops
// STX, the two check bytes and ETX, so the CRC covers only the bytes between them, and it is
// stored high byte first.
TEST_F(Collegamento, IlControlloVaAltoPerPrimoEIByteSpecialiSonoRiempiti) {
  Prepara(0, 0x0203);
  Motore().Tick();
  const std::string& tx = Sp().TramaTx;
  uint16_t crc = Crc16Arc(std::string_view(tx).substr(1, tx.size() - 4));
  EXPECT_EQ(B(tx[tx.size() - 3]), crc >> 8);
  EXPECT_EQ(B(tx[tx.size() - 2]), crc & 0xFF);
  const std::string& fuori = Sp().TramaInviata;
  EXPECT_EQ(Hex(fuori.substr(3, 4)), "10821083");  // address 0x02 0x03 stuffed
  // After stuffing, every byte except the first and last must differ from STX and ETX, and
  // removing the stuffing must give back TramaTx exactly.
  for (std::size_t i = 1; i + 1 < fuori.size(); ++i)
    EXPECT_TRUE(fuori[i] != STX && fuori[i] != ETX) << "byte " << i;
  EXPECT_EQ(RimuoviDLE(fuori), tx);
}

// TipoControllo 0 selects the 16-bit sum. The two low bits of the control byte tx[2] then read 0,
// and the two bytes before ETX are the sum of every earlier byte, STX included.
TEST_F(Collegamento, SommaASedici) {
  Sp().TipoControllo = 0;
  Motore().Tick();
  const std::string& tx = Sp().TramaTx;
  EXPECT_EQ(B(tx[2]) & 3, 0);
  EXPECT_EQ(tx.substr(tx.size() - 3, 2), CalcolaSomma16(tx.substr(0, tx.size() - 3)));
  Motore().RiceviRisposta(Risposta("", 0, 1, -1, 0));
  EXPECT_EQ(Sp().CollegamentoAttivo, 1);
}

// Each case rebuilds the fixture, may bring the link up, and sets one request cell through a
// pointer to member before the Tick that arms the timeout. A serial link waits 1000 while down and
// 2000 while up, and TCP waits 2000 while down. Any listed cell at -1 on an up link gives 30000,
// on serial as well, while InvioFwCentraleFatto at 1 keeps 2000.
TEST_F(Collegamento, DurateDelTimeOut) {
  struct Caso {
    bool seriale, attivo;
    int32_t CelleRichieste::*flag;
    int32_t valore;
    int atteso;
  };
  const Caso casi[] = {
      {true, false, nullptr, 0, 1000},
      {true, true, nullptr, 0, 2000},
      {false, false, nullptr, 0, 2000},
      {false, true, &CelleRichieste::RichiestaRxBlackBox, -1, 30000},
      {false, true, &CelleRichieste::RichiestaRxConfigurazione, -1, 30000},
      {false, true, &CelleRichieste::InvioConfigurazioneFatto, -1, 30000},
      {false, true, &CelleRichieste::InvioFwConcentratoriFatto, -1, 30000},
      {true, true, &CelleRichieste::InvioFwCentraleFatto, -1, 30000},
      {false, true, &CelleRichieste::InvioFwCentraleFatto, 1, 2000},
  };
  for (const auto& c : casi) {
    Prepara(0, 1, c.seriale);
    if (c.attivo) PortaSu();
    if (c.flag) G().Celle.*(c.flag) = c.valore;
    Motore().Tick();
    ASSERT_FALSE(banco->TimeOutRichiesti.empty());
    EXPECT_EQ(banco->TimeOutRichiesti.back(), c.atteso) << "seriale " << c.seriale << " attivo " << c.attivo;
  }
}

// Any alternating bit is taken on the first answer. Afterwards the attempt count is zero and the
// first-frame mark is cleared. One status text is shown, the version and GSM data requests are
// raised, and the pace is PausaLunga.
TEST_F(Collegamento, LaPrimaRispostaValidaPortaSuIlCollegamento) {
  EXPECT_EQ(Scambio(Risposta("", 1)), PausaLunga);
  EXPECT_EQ(Sp().CollegamentoAttivo, 1);
  EXPECT_EQ(Sp().PrimaTrama, 0);
  EXPECT_EQ(Sp().BitAlternato, 1);
  EXPECT_EQ(Sp().Tentativi, 0);
  EXPECT_EQ(Sp().UltimoBitRicevuto, 0x40);
  ASSERT_EQ(banco->TestiStato.size(), 1u);
  EXPECT_EQ(banco->TestiStato[0].first, "Periferica UP");
  EXPECT_EQ(banco->TestiStato[0].second, 0xFF0000u);
  EXPECT_EQ(G().Celle.RichiestaVersione, 1);
  EXPECT_EQ(G().Celle.RichiestaDatiGSM, 1);
  EXPECT_EQ(banco->ChiamateAggiornaComandi, 1);
  EXPECT_EQ(banco->ChiamateNascondiProgresso, 1);
  EXPECT_EQ(banco->Tracce.back().first, "Rx: ");
  EXPECT_EQ(app.rinfreschi, 1);
  // The next frame has the first-frame bit clear and the alternating bit set.
  Motore().Tick();
  EXPECT_EQ(B(Sp().TramaTx[2]), 0x49);
}

// At protection level 2 the same status text gains the "criptografato" suffix, and its colour
// stays the same.
TEST_F(Collegamento, TestoDiStatoCifratoALivelloDue) {
  Prepara(2);
  PortaSu();
  EXPECT_EQ(banco->TestiStato.back().first, "Periferica UP criptografato");
  EXPECT_EQ(banco->TestiStato.back().second, 0xFF0000u);
}

// Bytes before STX, 0x10 among them, are skipped rather than counted as a failure.
TEST_F(Collegamento, ByteSpuriPrimaDelloSTXIgnorati) {
  Scambio("\x55\xAA\x10" + Risposta("", 0));
  EXPECT_EQ(Sp().CollegamentoAttivo, 1);
}

// Prepara runs for each case, so every answer meets a fresh link. Each one must add exactly one
// attempt, leave the link down and keep the next frame marked as first. The truncated case keeps
// only the first four bytes of a good answer.
TEST_F(Collegamento, RisposteNonValideContanoUnFallimento) {
  std::string buona = Risposta("", 0);
  std::string crc_errato = buona;
  crc_errato.back() = static_cast<char>(crc_errato.back() ^ 0x01);
  // LEN says 1 byte more than the frame holds (check recomputed).
  std::string lunghezza = Byte({0x02, 0x01, 0x29, 0x00, 0x01});
  lunghezza += CalcolaCRC16(lunghezza);
  struct Caso {
    const char* nome;
    std::string risposta;
  };
  const Caso casi[] = {
      {"nessuna risposta", ""},
      {"senza STX", "\x55\x41\x42"},
      {"controllo errato", crc_errato},
      {"lunghezza errata", lunghezza},
      {"troncata", buona.substr(0, 4)},
      {"bit di risposta assente", Risposta("", 0, 1, 0x09)},
      {"tipo di trama 00", Risposta("", 0, 1, 0x21)},
      {"tipo di trama 10", Risposta("", 0, 1, 0x31)},
      {"bit di prima trama", Risposta("", 0, 1, 0xA9)},
  };
  for (const auto& c : casi) {
    Prepara(0);
    Scambio(c.risposta);
    EXPECT_EQ(Sp().Tentativi, 1) << c.nome;
    EXPECT_EQ(Sp().CollegamentoAttivo, 0) << c.nome;
    EXPECT_EQ(Sp().PrimaTrama, 1) << c.nome;
  }
}

// 515 is 0x0203 written in decimal, which is how the box shows the received address. A wrong
// address costs one attempt and gives PausaBreve. The next good answer hides the box and brings
// the link up.
TEST_F(Collegamento, IndirizzoFisicoErratoMostratoInDecimale) {
  EXPECT_EQ(Scambio(Risposta("", 0, 515)), PausaBreve);
  EXPECT_EQ(Sp().Tentativi, 1);
  EXPECT_TRUE(banco->ErroreIndirizzoVisibile);
  EXPECT_EQ(banco->TestoErroreIndirizzo, " Indirizzo fisico ricevuto <515> non corrisponde ");
  Scambio(Risposta("", 0));
  EXPECT_FALSE(banco->ErroreIndirizzoVisibile);
  EXPECT_EQ(Sp().CollegamentoAttivo, 1);
}

// Once link-level polls are under way the panel must alternate its bit. A repeated 1 counts one
// failure, and the following 0 is accepted and sets the attempt count back to zero.
TEST_F(Collegamento, BitAlternatoRipetutoRifiutato) {
  Scambio(Risposta("", 1));  // the very first answer: any bit
  ASSERT_EQ(Sp().CollegamentoAttivo, 1);
  Sp().StatoIdentificazione = 2;  // nothing left to say: link-level polls
  Scambio(Risposta("", 1));
  EXPECT_EQ(Sp().Tentativi, 1);
  Scambio(Risposta("", 0));
  EXPECT_EQ(Sp().Tentativi, 0);
}

// A timeout counts one attempt and logs an empty "Rx: " trace. The next Tick sends the stored
// bytes again instead of building a new message, so SequenzaTx does not move.
TEST_F(Collegamento, UnRitentativoRimandaGliStessiByte) {
  PortaSu();
  Motore().Tick();  // identification message 0x06
  ASSERT_GT(CorpoInviato().size(), 8u);
  const std::string prima = Sp().TramaInviata;
  const uint8_t seq = Sp().SequenzaTx;
  Motore().ScadenzaTimeOut();
  EXPECT_EQ(Sp().Tentativi, 1);
  EXPECT_EQ(banco->Tracce.back(), std::make_pair(std::string("Rx: "), std::string()));
  Motore().Tick();
  EXPECT_EQ(Sp().TramaInviata, prima);
  EXPECT_EQ(banco->TrameInviate.back(), prima);
  EXPECT_EQ(Sp().SequenzaTx, seq);  // the message was not built again
}

// A session message answered with an empty body counts as a failure, even when the alternating bit
// is right.
TEST_F(Collegamento, RispostaDiSoloCollegamentoAUnMessaggioDiSessione) {
  PortaSu();
  Motore().Tick();  // 0x06
  Motore().RiceviRisposta(Risposta("", bit_centrale));
  EXPECT_EQ(Sp().Tentativi, 1);
}

// ChiusuraCfgAttivo and a pending configuration send at -1 are set so the effects of the reset can
// be seen. The first two timeouts keep the link up, restart the closing each time and show no
// status text.
TEST_F(Collegamento, TerzoFallimentoAzzeraIlCollegamento) {
  PortaSu();
  banco->ChiusuraCfgAttivo = true;
  G().Celle.InvioConfigurazioneFatto = -1;
  for (int i = 1; i <= 2; ++i) {
    Motore().Tick();
    Motore().ScadenzaTimeOut();
    EXPECT_EQ(Sp().Tentativi, i);
    EXPECT_EQ(Sp().CollegamentoAttivo, 1);
  }
  EXPECT_EQ(banco->RiavviiChiusuraCfg, 2);
  EXPECT_EQ(banco->TestiStato.size(), 1u);  // nothing shown before the third
  // On the third failure the link drops and its counters are reset. The pending send goes from -1
  // to 0, transfers are disabled, the view is redrawn once and the closing stops. The next frame
  // sets the 0x80 control bit and carries no body.
  Motore().Tick();
  Motore().ScadenzaTimeOut();
  EXPECT_EQ(banco->TestiStato.back(), std::make_pair(std::string("Problemi di connessione"), 0x0000FFu));
  EXPECT_EQ(Sp().CollegamentoAttivo, 0);
  EXPECT_EQ(Sp().Tentativi, 0);
  EXPECT_EQ(Sp().PrimaTrama, 1);
  EXPECT_EQ(Sp().UltimoBitRicevuto, 255);
  EXPECT_EQ(G().Celle.InvioConfigurazioneFatto, 0);
  EXPECT_EQ(banco->ChiamateDisabilitaTrasferimenti, 1);
  EXPECT_EQ(banco->ChiamateRidisegna, 1);
  EXPECT_FALSE(banco->ChiusuraCfgAttivo);
  Motore().Tick();
  EXPECT_EQ(B(Sp().TramaTx[2]) & 0x80, 0x80);
  EXPECT_EQ(CorpoInviato(), "");
}

// Only an idle link that is up paces with PausaLunga; each case sets one condition that shortens
// the pace to PausaBreve. The lambdas capture nothing, so they convert to the plain function
// pointers the table holds.
TEST_F(Collegamento, Cadenza) {
  struct Caso {
    const char* nome;
    void (*imposta)();
    int atteso;
  };
  const Caso casi[] = {
      {"a riposo", [] {}, PausaLunga},
      {"risposta con dati", [] { G().StatoProtocollo.RispostaConDati = 1; }, PausaBreve},
      {"trasferimento", [] { G().StatoProtocollo.ModoTrasferimento = 31; }, PausaBreve},
      {"codice", [] { G().StatoProtocollo.CodiceTrasferimento = 51; }, PausaBreve},
      {"pagina stati", [] { G().Celle.PaginaStatiRichiesta = -3; }, PausaBreve},
      {"collegamento giu", [] { G().StatoProtocollo.CollegamentoAttivo = 0; }, PausaBreve},
  };
  for (const auto& c : casi) {
    Prepara(0);
    PortaSu();
    c.imposta();
    EXPECT_EQ(Motore().IntervalloPausa(), c.atteso) << c.nome;
  }
}

// The application is asked for at most 247 bytes. A 248-byte message is refused with an error,
// nothing is sent, and SequenzaTx and UltimaTxConDati stay as they were. 247 bytes already make
// the one-byte LEN 255, so one more byte would not fit.
TEST_F(Collegamento, CorpoOltre255ByteRifiutato) {
  PortaSu();
  Sp().StatoIdentificazione = 2;  // as if identified at level 0
  app.da_inviare.push_back(std::string(248, 'x'));
  const uint8_t seq = Sp().SequenzaTx;
  Motore().Tick();
  EXPECT_EQ(app.ultimo_massimo, 247u);
  ASSERT_EQ(banco->Errori.size(), 1u);
  EXPECT_NE(banco->Errori[0].find("troppo lungo"), std::string::npos);
  EXPECT_EQ(CorpoInviato(), "");
  EXPECT_EQ(Sp().SequenzaTx, seq);
  EXPECT_EQ(Sp().UltimaTxConDati, 0);
  // The longest message that fits gives LEN 255.
  Motore().RiceviRisposta(Risposta("", bit_centrale));
  bit_centrale ^= 1;
  app.da_inviare.push_back(std::string(247, 'y'));
  Motore().Tick();
  EXPECT_EQ(B(Sp().TramaTx[1]), 255);
  EXPECT_EQ(banco->Errori.size(), 1u);
}

// Whitespace around the text is dropped and lowercase digits are accepted. Fifteen or seventeen
// digits, or a non-hex digit, give no key. Every valid case yields the same eight bytes, two
// digits per byte.
TEST(ChiaveMaster, SediciCifreEsadecimali) {
  struct Caso {
    const char* testo;
    bool valida;
  };
  const Caso casi[] = {
      {"0123456789ABCDEF", true}, {" 0123456789ABCDEF\t", true}, {"0123456789abcdef", true},
      {"0123456789ABCDE", false}, {"0123456789ABCDEF0", false},  {"0123456789ABCDEG", false},
      {"", false},
  };
  for (const auto& c : casi) {
    auto k = MotoreProtocollo::ChiaveDaTesto(c.testo);
    EXPECT_EQ(k.has_value(), c.valida) << c.testo;
    if (k) {
      EXPECT_EQ((*k), (Chiave{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF})) << c.testo;
    }
  }
}

// Levels 0 and 1 are kept with StatoCrittografia 5, and level 2 gives 0. Level 3 becomes 2 marked
// degradable, and a higher value such as 9 becomes 2. At every level the leftover attempts and
// pending command are cleared, and the key's first byte is the first two digits of its text.
TEST_F(Collegamento, InizializzazioneDalLivelloConfigurato) {
  struct Caso {
    uint8_t configurato, livello, degradabile, crittografia;
  };
  for (const auto& c : {Caso{0, 0, 0, 5}, Caso{1, 1, 0, 5}, Caso{2, 2, 0, 0}, Caso{3, 2, 1, 0}, Caso{9, 2, 0, 0}}) {
    Configura(c.configurato, 0x1234, 0x0567, "FEDCBA9876543210");
    Sp().Tentativi = 2;
    Sp().ComandoPendente = 4;
    Motore().InizializzaProtocollo();
    EXPECT_EQ(Sp().LivelloProtezione, c.livello) << int(c.configurato);
    EXPECT_EQ(Sp().Degradabile, c.degradabile) << int(c.configurato);
    EXPECT_EQ(Sp().StatoCrittografia, c.crittografia) << int(c.configurato);
    EXPECT_EQ(Sp().IndirizzoFisico, 0x1234);
    EXPECT_EQ(Sp().IndirizzoLogico, 0x0567);
    EXPECT_EQ(Sp().Tentativi, 0);
    EXPECT_EQ(Sp().ComandoPendente, 0);
    EXPECT_EQ(Sp().RichiestaRisincronizzazione, 1);
    EXPECT_EQ(Sp().AccettaSequenza, 1);
    EXPECT_EQ(Sp().TipoControllo, 1);
    EXPECT_EQ(Sp().TipoTrama, 1);
    ASSERT_TRUE(Motore().ChiaveMaster().has_value());
    EXPECT_EQ(Motore().ChiaveMaster()->at(0), 0xFE);
  }
}

}  // namespace
