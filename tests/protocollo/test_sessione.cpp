// The session layer against hand-made panel answers: numbering, key
// exchange, identification, encipherment, refusals, restart and fall-back.

#include <gtest/gtest.h>

#include <memory>

#include "aiuti.h"
#include "protocollo/feal.h"
#include "protocollo/motore.h"
#include "peer/banco_prova.h"

using namespace prova;

namespace {

// Master key of the key exchange: the test deciphers the program's 03 message with it and finds
// the challenge, so the program enciphers 03 under this same key.
const Chiave kMaster{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
// Identifier the panel sends after the identification text in its 07 answer; the program stores it
// in NumeroCasuale and sends it back in its 08 message.
const std::string kIdentificativo = Byte({0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x07, 0x18});

// Each test drives the protocol engine by hand against a fresh simulated panel: Invia ticks the
// engine once and returns the session body it sent, and Rispondi feeds back a built answer
// carrying the alternating bit that `bit` tracks.
class LivelloSessione : public ::testing::Test {
 protected:
  // Configure first, then build the panel and bench, then tick and answer at link level so the
  // link is up. `bit` is not reset here, so a test that calls Prepara again sets bit = 0 itself
  // first.
  void Prepara(uint8_t livello) {
    Configura(livello);
    centrale = std::make_unique<CentraleSimulata>();
    banco = std::make_unique<BancoProva>(*centrale, &app, &casuale);
    banco->ConnettiTcp();
    Motore().Tick();
    Rispondi("");  // link up
  }
  void SetUp() override { Prepara(0); }
  MotoreProtocollo& Motore() { return banco->Motore(); }
  StatoProtocolloT& Sp() { return G().StatoProtocollo; }
  // Answers the frame in flight with a session body (or link only).
  void Rispondi(const std::string& corpo) {
    Motore().RiceviRisposta(Risposta(corpo, bit));
    bit ^= 1;
  }
  // Returns an empty string when the tick produced a link-level poll with no session body.
  std::string Invia() {
    Motore().Tick();
    return CorpoInviato();
  }
  // The panel's next header, its numbers following the program's.
  std::string H(uint8_t flag) { return Sessione(flag, Sp().SequenzaRx, Sp().SequenzaTx); }

  // Level 2 up to identified, by hand: returns the session key.
  Chiave ScambioEIdentificazione() {
    std::string m = Invia();  // 01
    EXPECT_EQ(B(m[8]), 0x01);
    const std::string sfida = Byte({9, 8, 7, 6, 5, 4, 3, 2});
    Rispondi(H(0x41) + '\x02' + sfida);
    m = Invia();  // 03
    // 8 header bytes, the code byte, then 24 enciphered bytes: challenge, nonce and key, 8 each.
    EXPECT_EQ(m.size(), 8u + 1 + 24);
    Feal f;
    f.PreparaChiave(kMaster);
    // Header bytes 6 and 7 go into every cipher call along with the key, here and below.
    std::string chiaro = f.DecriptaMessaggio(m.substr(9), B(m[6]), B(m[7]));
    EXPECT_EQ(Hex(chiaro.substr(0, 8)), Hex(sfida));
    std::string nonce = chiaro.substr(8, 8);
    Chiave k{};
    // The session key is the last 8 deciphered bytes, offsets 16 to 23.
    std::copy(chiaro.begin() + 16, chiaro.end(), k.begin());
    std::string h = H(0x41);
    f.PreparaChiave(k);
    Rispondi(h + '\x04' + f.CriptaMessaggio(nonce, B(h[6]), B(h[7])));
    EXPECT_EQ(Sp().StatoCrittografia, 4);
    m = Invia();  // 05
    EXPECT_EQ(Hex(m.substr(8)), "05" + Hex(nonce));
    Rispondi(H(0x40));
    m = Invia();  // 06
    EXPECT_EQ(m.substr(8), "\x06" + TestoIdentificazione());
    h = H(0x41);
    f.PreparaChiave(k);
    Rispondi(h + '\x07' + f.CriptaMessaggio(TestoIdentificazione() + kIdentificativo, B(h[6]), B(h[7])));
    EXPECT_EQ(Sp().StatoIdentificazione, 1);
    m = Invia();  // 08
    EXPECT_EQ(m.substr(8), "\x08" + kIdentificativo);
    Rispondi(H(0x40));
    EXPECT_EQ(Sp().StatoIdentificazione, 2);
    EXPECT_EQ(Sp().Tentativi, 0);
    // Messages handed up during the handshake are cleared, so the caller's checks on app.ricevuti
    // see only its own traffic.
    app.ricevuti.clear();
    return k;
  }

  // Level 0 up to identified, by hand.
  void IdentificazioneInChiaro() {
    Invia();
    Rispondi(H(0x01) + '\x07' + TestoIdentificazione() + kIdentificativo);
    Invia();
    Rispondi(H(0x00));
    ASSERT_EQ(Sp().StatoIdentificazione, 2);
    app.ricevuti.clear();
  }

  ApplicazioneScriptata app;
  SorgenteContatore casuale;
  std::unique_ptr<CentraleSimulata> centrale;
  std::unique_ptr<BancoProva> banco;
  int bit = 0;
};

// Levels 0 and 1 open with identification 06 and differ only in header byte 4. Levels 2 and 3
// share one header and open with the key exchange code 01. Each first message takes sequence
// number 1.
TEST_F(LivelloSessione, PrimoMessaggioPerLivello) {
  struct Caso {
    uint8_t livello;
    std::string atteso;
  };
  const Caso casi[] = {
      {0, Byte({0, 0, 0, 1, 0x03, 0, 0, 0, 0x06}) + TestoIdentificazione()},
      {1, Byte({0, 0, 0, 1, 0x23, 0, 0, 0, 0x06}) + TestoIdentificazione()},
      {2, Byte({0, 0, 0, 1, 0x43, 0, 0, 0, 0x01})},
      {3, Byte({0, 0, 0, 1, 0x43, 0, 0, 0, 0x01})},
  };
  for (const auto& c : casi) {
    bit = 0;
    Prepara(c.livello);
    EXPECT_EQ(Hex(Invia()), Hex(c.atteso)) << int(c.livello);
    EXPECT_EQ(Sp().SequenzaTx, 1);
    EXPECT_EQ(Sp().UltimaTxConDati, 1);
  }
}

TEST_F(LivelloSessione, IdentificazioneInChiaroELaConfermaDopoLaRispostaInSequenza) {
  Invia();
  Rispondi(H(0x01) + '\x07' + TestoIdentificazione() + kIdentificativo);
  EXPECT_EQ(Sp().StatoIdentificazione, 1);
  EXPECT_EQ(Sp().NumeroCasuale, kIdentificativo);
  EXPECT_EQ(Sp().SequenzaRx, 1);
  // Compared with the first frame, byte 4 has lost its 0x02 bit, and bytes 6 and 7 now carry 1 and
  // 1.
  std::string m = Invia();
  // Resynchronisation no longer asked once an answer came in sequence.
  EXPECT_EQ(Hex(m), Hex(Byte({0, 0, 0, 1, 0x01, 0, 1, 1, 0x08}) + kIdentificativo));
  Rispondi(H(0x00));
  EXPECT_EQ(Sp().StatoIdentificazione, 2);
  EXPECT_EQ(Invia(), "");  // nothing to send: link-level poll
}

// The wrong text is neither a failure nor progress, so the next frame repeats 06.
TEST_F(LivelloSessione, RispostaDiIdentificazioneConTestoDiversoIgnorata) {
  Invia();
  Rispondi(H(0x01) + '\x07' + std::string("ALTRO123") + kIdentificativo);
  EXPECT_EQ(Sp().Tentativi, 0);
  EXPECT_EQ(Sp().StatoIdentificazione, 0);
  EXPECT_EQ(B(Invia()[8]), 0x06);
}

// The acknowledgement that follows is the 8-byte header alone. It leaves SequenzaTx and bit 0 of
// byte 4 unchanged, so it uses no sequence number.
TEST_F(LivelloSessione, RiscontroDiSolaIntestazione) {
  IdentificazioneInChiaro();
  G().StatoProtocollo.ComandoPendente = 5;
  Rispondi("");  // answer to the link-level poll
  Invia();
  Rispondi(H(0x00) + Byte({0x08, 0x03, 0x01, 0x00, 0, 0, 0, 1}));
  ASSERT_EQ(app.ricevuti.size(), 1u);
  EXPECT_EQ(Sp().ComandoPendente, 0);
  EXPECT_EQ(Sp().RispostaDovuta, 1);
  const uint8_t seq = Sp().SequenzaTx;
  std::string m = Invia();
  EXPECT_EQ(m.size(), 8u);
  EXPECT_EQ(B(m[4]) & 1, 0);
  EXPECT_EQ(Sp().SequenzaTx, seq);
  EXPECT_EQ(Sp().UltimaTxConDati, 0);
}

// Even a header-only answer clears the pending command, and it hands an empty message up.
TEST_F(LivelloSessione, ComandoPendenteCancellatoAncheDaSolaIntestazione) {
  IdentificazioneInChiaro();
  Sp().ComandoPendente = 7;
  Invia();
  Rispondi(H(0x00));
  EXPECT_EQ(Sp().ComandoPendente, 0);
  ASSERT_EQ(app.ricevuti.size(), 1u);
  EXPECT_EQ(app.ricevuti[0], "");
}

// A number one behind the expected one fails once and makes the program ask for resynchronisation.
// The same data with the panel's 0x02 flag is accepted, and SequenzaRx ends back at `atteso`.
TEST_F(LivelloSessione, NumeroRipetutoRifiutatoSalvoRisincronizzazione) {
  IdentificazioneInChiaro();
  const uint8_t atteso = Sp().SequenzaRx;
  const std::string dati = Byte({0x08, 0x03, 0x01, 0x00, 0, 0, 0, 1});
  Invia();
  Rispondi(Sessione(0x00, atteso - 1, Sp().SequenzaTx) + dati);
  EXPECT_EQ(Sp().Tentativi, 1);
  EXPECT_EQ(Sp().RichiestaRisincronizzazione, 1);
  EXPECT_TRUE(app.ricevuti.empty());
  // The panel asks the program to take its numbering.
  Invia();
  Rispondi(Sessione(0x02, atteso - 1, Sp().SequenzaTx) + dati);
  EXPECT_EQ(Sp().Tentativi, 0);
  EXPECT_EQ(Sp().SequenzaRx, atteso);
  EXPECT_EQ(app.ricevuti.size(), 1u);
}

// With the request flag set by the program (bit 0x02 of byte 4), any number is taken: 40 arrives
// and 41 becomes the next expected.
TEST_F(LivelloSessione, NumeroDiversoAccettatoQuandoIlProgrammaAvevaChiestoRisincronizzazione) {
  IdentificazioneInChiaro();
  Sp().RichiestaRisincronizzazione = 1;
  app.da_inviare.push_back(Byte({0x08, 0x01, 0x03, 0x01, 0x07, 0x10, 0x00}));
  std::string m = Invia();
  EXPECT_EQ(B(m[4]) & 2, 2);
  Rispondi(Sessione(0x00, 40, Sp().SequenzaTx) + Byte({0x08, 0x03, 0x01, 0x00, 0, 0, 0, 1}));
  EXPECT_EQ(Sp().Tentativi, 0);
  EXPECT_EQ(Sp().SequenzaRx, 41);
  // Cleared by the next answer that comes in sequence.
  EXPECT_EQ(Sp().RichiestaRisincronizzazione, 1);
  Invia();  // acknowledgement
  Rispondi(H(0x00));
  EXPECT_EQ(Sp().RichiestaRisincronizzazione, 0);
}

TEST_F(LivelloSessione, NumeroAttesoDallaCentraleDiverso) {
  IdentificazioneInChiaro();
  Invia();
  Rispondi(Sessione(0x00, Sp().SequenzaRx, Sp().SequenzaTx + 1));
  EXPECT_EQ(Sp().Tentativi, 1);
}

// The trailing 2 is the logical address. Failures add up across answers (1, then 2), and one good
// answer resets them and hides the label.
TEST_F(LivelloSessione, IndirizziDiSessioneErrati) {
  IdentificazioneInChiaro();
  Invia();
  Rispondi(Sessione(0x00, Sp().SequenzaRx, Sp().SequenzaTx, 2) + Byte({0x08, 0x03, 0x01}));
  EXPECT_EQ(Sp().Tentativi, 1);
  EXPECT_TRUE(banco->ErroreIndirizzoVisibile);
  EXPECT_EQ(banco->TestoErroreIndirizzo, " Indirizzo logico ricevuto <2> non corrisponde ");
  EXPECT_TRUE(app.ricevuti.empty());  // not handed up
  // Supervisor address other than 0.
  std::string h = H(0x00);
  h[3] = 1;
  Invia();
  Rispondi(h);
  EXPECT_EQ(Sp().Tentativi, 2);
  // A good one hides the label again.
  Invia();
  Rispondi(H(0x00));
  EXPECT_EQ(Sp().Tentativi, 0);
  EXPECT_FALSE(banco->ErroreIndirizzoVisibile);
}

// A 0x60 header is neither a failure nor handed up.
TEST_F(LivelloSessione, LivelloTreDellaCentraleNonVieneElaborato) {
  IdentificazioneInChiaro();
  Invia();
  Rispondi(H(0x60) + Byte({0x08, 0x03, 0x01}));
  EXPECT_EQ(Sp().Tentativi, 0);
  EXPECT_TRUE(app.ricevuti.empty());
}

// Body type 0x05 after 0x08 counts as a failure, where 0x03 in the other tests is taken.
TEST_F(LivelloSessione, TipoApplicativoSconosciutoFallisce) {
  IdentificazioneInChiaro();
  Invia();
  Rispondi(H(0x00) + Byte({0x08, 0x05, 0x01}));
  EXPECT_EQ(Sp().Tentativi, 1);
}

// Reasons 6 to 8 count as a failure even at level 0 and set StatoCrittografia to 5.
TEST_F(LivelloSessione, RifiutoDiIdentificazione) {
  for (int motivo : {6, 7, 8}) {
    bit = 0;
    Prepara(0);
    Invia();
    Rispondi(H(0x01) + Byte({0xFF, motivo}));
    EXPECT_EQ(Sp().Tentativi, 1) << motivo;
    EXPECT_EQ(Sp().IdentificazioneFallita, 1);
    EXPECT_EQ(Sp().StatoIdentificazione, 0);
    EXPECT_EQ(Sp().StatoCrittografia, 5);
    // The status text follows the refusal while the link stays up.
    EXPECT_EQ(banco->TestiStato.back(), std::make_pair(std::string("UP - mancata identificazione"), 0x0000FFu));
  }
}

// Levels 0 and 2 are both covered; -1 stands for a refusal with its reason byte left out.
TEST_F(LivelloSessione, RifiutiCheNonCambianoNulla) {
  // Without the fall-back allowed, reasons 1, 3, 4, 5 change nothing; other
  // reasons never do; a refusal without its reason byte is ignored.
  for (uint8_t livello : {0, 2}) {
    for (int motivo : {1, 2, 3, 4, 5, 9, -1}) {
      bit = 0;
      Prepara(livello);
      Invia();
      const uint8_t passo = Sp().StatoCrittografia;
      std::string corpo = H(0x01) + '\xFF';
      if (motivo >= 0) corpo.push_back(static_cast<char>(motivo));
      Rispondi(corpo);
      EXPECT_EQ(Sp().Tentativi, 0) << int(livello) << "/" << motivo;
      EXPECT_EQ(Sp().Degradato, 0);
      EXPECT_EQ(Sp().StatoCrittografia, passo);
      EXPECT_EQ(Sp().IdentificazioneFallita, 0);
    }
  }
}

// At level 3 the same reasons 1, 3, 4 and 5 drop to clear with no failure. The next frame is 06 in
// clear with header byte 4 at 0xC1.
TEST_F(LivelloSessione, RicadutaInChiaroALivelloTre) {
  for (int motivo : {1, 3, 4, 5}) {
    bit = 0;
    Prepara(3);
    EXPECT_EQ(banco->TestiStato.back().first, "Periferica UP criptografato");
    Invia();  // 01
    Rispondi(H(0x41) + Byte({0xFF, motivo}));
    EXPECT_EQ(Sp().Tentativi, 0);
    EXPECT_EQ(Sp().Degradato, 1);
    EXPECT_EQ(Sp().StatoCrittografia, 5);
    EXPECT_EQ(banco->TestiStato.back(), std::make_pair(std::string("UP - degradato"), 0xFF0000u));
    std::string m = Invia();
    EXPECT_EQ(Hex(m), Hex(Byte({0, 0, 0, 1, 0xC1, 0, 1, 1, 0x06}) + TestoIdentificazione())) << motivo;
    // The identification answer comes in clear.
    Rispondi(H(0x41) + '\x07' + TestoIdentificazione() + kIdentificativo);
    EXPECT_EQ(Sp().StatoIdentificazione, 1);
  }
}

// Code 0x0C sends level 2 back to state 0, and the next frame starts again with 01.
TEST_F(LivelloSessione, RiavvioDelloScambioChiavi) {
  Prepara(2);
  Invia();  // 01
  Rispondi(H(0x41) + '\x0C');
  EXPECT_EQ(Sp().StatoCrittografia, 0);
  EXPECT_EQ(B(Invia()[8]), 0x01);
  // At level 0 a restart is ignored.
  bit = 0;
  Prepara(0);
  Invia();
  Rispondi(H(0x01) + '\x0C');
  EXPECT_EQ(Sp().StatoCrittografia, 5);
}

// A sent data frame is the 8-byte header, cipher text as long as the message, and a 4-byte code.
// The code is read from FirmaMessaggioTesto right after the cipher call on the same message, on
// both sides.
TEST_F(LivelloSessione, ScambioChiaviIdentificazioneEDatiCifrati) {
  Prepara(2);
  const Chiave k = ScambioEIdentificazione();
  Feal f;
  // Program -> panel: header + cipher text + code.
  const std::string messaggio = Byte({0x08, 0x01, 0x03, 0x01, 0x07, 0x10, 0x00, 0x41, 0x42, 0x43});
  app.da_inviare.push_back(messaggio);
  Rispondi("");
  std::string m = Invia();
  ASSERT_EQ(m.size(), 8u + messaggio.size() + 4);
  EXPECT_EQ(B(m[4]) & 1, 0);
  f.PreparaChiave(k);
  EXPECT_EQ(Hex(f.DecriptaMessaggio(m.substr(8, messaggio.size()), B(m[6]), B(m[7]))), Hex(messaggio));
  EXPECT_EQ(Hex(f.FirmaMessaggioTesto()), Hex(m.substr(8 + messaggio.size())));
  // Panel -> program, with a good code: handed up deciphered.
  const std::string risposta = Byte({0x08, 0x03, 0x01, 0x00, 0x2A, 0x3B, 0x4C, 0x5D});
  std::string h = H(0x40);
  f.PreparaChiave(k);
  std::string cifrato = f.CriptaMessaggio(risposta, B(h[6]), B(h[7]));
  Rispondi(h + cifrato + f.FirmaMessaggioTesto());
  EXPECT_EQ(Sp().Tentativi, 0);
  ASSERT_FALSE(app.ricevuti.empty());
  EXPECT_EQ(Hex(app.ricevuti.back()), Hex(risposta));
  // Acknowledgement, then a message with a wrong code: dropped, one failure.
  Invia();
  Rispondi("");
  app.ricevuti.clear();
  Invia();
  h = H(0x40);
  f.PreparaChiave(k);
  cifrato = f.CriptaMessaggio(risposta, B(h[6]), B(h[7]));
  std::string firma = f.FirmaMessaggioTesto();
  // Flipping one bit of the code is enough to drop the whole message and count one failure.
  firma[0] = static_cast<char>(firma[0] ^ 1);
  Rispondi(h + cifrato + firma);
  EXPECT_EQ(Sp().Tentativi, 1);
  EXPECT_TRUE(app.ricevuti.empty());
}

// Four body bytes leave no room for message plus code, so it is one failure. Inside the loop, a
// header-only answer first brings Tentativi back to 0.
TEST_F(LivelloSessione, MessaggioCifratoSenzaSpazioPerIlCodiceFallisce) {
  Prepara(2);
  const Chiave k = ScambioEIdentificazione();
  Invia();
  Rispondi(H(0x40) + Byte({1, 2, 3, 4}));
  EXPECT_EQ(Sp().Tentativi, 1);
  EXPECT_TRUE(app.ricevuti.empty());

  // A body of the code alone carries no message: refused even with the code
  // an empty message would get (zero, or whatever the cipher gives it).
  for (bool zero : {true, false}) {
    SCOPED_TRACE(zero);
    Invia();
    Rispondi(H(0x40));
    ASSERT_EQ(Sp().Tentativi, 0);
    app.ricevuti.clear();
    Invia();
    const std::string h = H(0x40);
    Feal f;
    f.PreparaChiave(k);
    (void)f.DecriptaMessaggio("", B(h[6]), B(h[7]));
    Rispondi(h + (zero ? std::string(4, '\0') : f.FirmaMessaggioTesto()));
    EXPECT_EQ(Sp().Tentativi, 1);
    EXPECT_TRUE(app.ricevuti.empty());
  }
}

// A wrong nonce in 04 is not counted as a failure. The state stays at 3, and the program only
// polls.
TEST_F(LivelloSessione, ConfermaDellaChiaveErrataLasciaLoStato) {
  Prepara(2);
  Invia();
  Rispondi(H(0x41) + '\x02' + std::string(8, 'S'));
  Invia();  // 03
  Rispondi(H(0x41) + '\x04' + std::string(8, 'Z'));
  EXPECT_EQ(Sp().Tentativi, 0);
  EXPECT_EQ(Sp().StatoCrittografia, 3);
  EXPECT_EQ(Invia(), "");  // still waiting: link-level poll
}

// Two cases: a key string too short with a working generator, and a valid key with a generator set
// to fail. Both stop after the 02 challenge with nothing sent and state 2, and the error is
// reported once over two ticks.
TEST_F(LivelloSessione, SenzaChiaveMasterOGeneratoreNessunoScambio) {
  struct Caso {
    const char* chiave;
    bool guasta;
  };
  for (const auto& c : {Caso{"0123", false}, Caso{"0123456789ABCDEF", true}}) {
    bit = 0;
    Configura(2, 1, 1, c.chiave);
    casuale.guasta = c.guasta;
    centrale = std::make_unique<CentraleSimulata>();
    banco = std::make_unique<BancoProva>(*centrale, &app, &casuale);
    banco->ConnettiTcp();
    Motore().Tick();
    Rispondi("");
    Invia();
    Rispondi(H(0x41) + '\x02' + std::string(8, 'S'));
    EXPECT_EQ(Invia(), "");
    EXPECT_EQ(Sp().StatoCrittografia, 2);
    Rispondi("");
    EXPECT_EQ(Invia(), "");
    EXPECT_EQ(banco->Errori.size(), 1u) << c.chiave;  // shown once
    casuale.guasta = false;
  }
}

// Only an answer in sequence moves the send step. Closing clears step and code and calls the
// command update once. Opening clears the step only, and step 1 is left alone.
TEST_F(LivelloSessione, PassoDiInvioAvanzatoSoloDallaRispostaInSequenza) {
  struct Caso {
    uint8_t passo, codice, passo_dopo, codice_dopo;
    int aggiorna;
  };
  const Caso casi[] = {
      {138, 127, 0, 0, 1},    // closing acknowledged
      {0x81, 51, 0, 51, 0},   // opening acknowledged
      {1, 51, 1, 51, 0},      // opening not yet sent: left for the poller
  };
  for (const auto& c : casi) {
    bit = 0;
    Prepara(0);
    IdentificazioneInChiaro();
    Sp().PassoInvio = c.passo;
    Sp().CodiceTrasferimento = c.codice;
    Sp().ModoTrasferimento = 1;
    int prima = banco->ChiamateAggiornaComandi;
    Invia();
    Rispondi(H(0x00));
    EXPECT_EQ(Sp().PassoInvio, c.passo_dopo) << int(c.passo);
    EXPECT_EQ(Sp().CodiceTrasferimento, c.codice_dopo) << int(c.passo);
    EXPECT_EQ(banco->ChiamateAggiornaComandi - prima, c.aggiorna) << int(c.passo);
  }
}

// Only exactly eight characters are accepted, and a refused text leaves the current one. The last
// line restores the default, since the text is shared by the other tests.
TEST(TestoIdentificazione, OttoCaratteri) {
  EXPECT_EQ(TestoIdentificazione(), std::string(TestoIdentificazionePredefinito));
  EXPECT_FALSE(ImpostaTestoIdentificazione("CORTO"));
  EXPECT_FALSE(ImpostaTestoIdentificazione("TROPPOLUNGO"));
  EXPECT_EQ(TestoIdentificazione(), std::string(TestoIdentificazionePredefinito));
  EXPECT_TRUE(ImpostaTestoIdentificazione("ABCDEFGH"));
  EXPECT_EQ(TestoIdentificazione(), "ABCDEFGH");
  EXPECT_TRUE(ImpostaTestoIdentificazione(TestoIdentificazionePredefinito));
}

}  // namespace
