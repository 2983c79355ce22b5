// The link frames and session messages on the line, byte for byte. Every
// expected frame below was worked out by hand (checks, stuffing, cipher and
// authentication codes computed independently of this program), so a rule
// misread the same way by the engine and by the test panel still shows here.
// The engine is driven directly: a tick sends one frame, the hand-made answer
// is handed back as the reader would (stuffed, without its ETX).

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "aiuti.h"
#include "destinatari_registrati.h"
#include "protocollo/applicazione_centrale.h"
#include "protocollo/crc.h"
#include "protocollo/motore.h"
#include "model/globali.h"

using namespace prova;

namespace {

std::string DaHex(std::string_view h) {
  auto cifra = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
  std::string s;
  for (std::size_t i = 0; i + 1 < h.size(); i += 2) s.push_back(static_cast<char>(cifra(h[i]) * 16 + cifra(h[i + 1])));
  return s;
}

// View, line and timers of the engine, recorded.
class Registro : public VistaProtocollo, public TrasportoProtocollo, public TimerProtocollo {
 public:
  void StatoCollegamento(std::string_view testo, uint32_t) override { stati.emplace_back(testo); }
  void MostraErroreIndirizzo(std::string_view testo) override { errore_indirizzo = std::string(testo); }
  void NascondiErroreIndirizzo() override { errore_indirizzo.clear(); }
  void Traccia(std::string_view prefisso, std::string_view trama) override {
    tracce.emplace_back(std::string(prefisso), std::string(trama));
  }
  void AggiornaComandi() override {}
  void NascondiProgresso() override {}
  void DisabilitaTrasferimenti() override {}
  void Ridisegna() override {}
  void Errore(std::string_view testo) override { errori.emplace_back(testo); }
  void Invia(std::string_view byte) override { inviate.emplace_back(byte); }
  void AvviaTimeOut(int ms) override { timeout.push_back(ms); }
  void FermaTimeOut() override {}
  void RiavviaChiusuraCfgSeAttivo() override {}
  void FermaChiusuraCfg() override {}

  std::vector<std::string> inviate, stati, errori;
  std::vector<std::pair<std::string, std::string>> tracce;
  std::vector<int> timeout;
  std::string errore_indirizzo;
};

// One exchange: the frame the program must put on the line (stuffed, with
// ETX) and the panel's answer as the reader hands it over (stuffed, no ETX).
struct Scambio {
  const char* programma;
  const char* centrale;
};

class ByteCollegamento : public ::testing::Test {
 protected:
  void SetUp() override {
    NuoviGlobali();
    ASSERT_TRUE(ImpostaTestoIdentificazione("IDTEST08"));
  }
  void TearDown() override { ImpostaTestoIdentificazione(TestoIdentificazionePredefinito); }

  // Physical and logical address 1, master key 0123456789ABCDEF; session
  // key material drawn as the bytes 00, 01, 02, ...
  void Avvia(uint8_t livello, uint16_t fisico = 1) {
    Configura(livello, fisico, 1, "0123456789ABCDEF");
    motore.InizializzaProtocollo();
  }
  // Sends the next frame; returns its bytes on the line in hexadecimal.
  std::string Tick() {
    const std::size_t prima = reg.inviate.size();
    motore.Tick();
    return reg.inviate.size() == prima + 1 ? Hex(reg.inviate.back()) : "<nessuna trama>";
  }
  void Rispondi(const char* hex) { motore.RiceviRisposta(DaHex(hex)); }
  void Esegui(const std::vector<Scambio>& scambi) {
    for (std::size_t i = 0; i < scambi.size(); ++i) {
      SCOPED_TRACE("scambio " + std::to_string(i + 1));
      ASSERT_EQ(Tick(), scambi[i].programma);
      Rispondi(scambi[i].centrale);
      ASSERT_EQ(G().StatoProtocollo.Tentativi, 0) << "risposta non accettata";
    }
  }
  StatoProtocolloT& Sp() { return G().StatoProtocollo; }

  Registro reg;
  DestinatariRegistrati dest;
  VistaTimerRegistrati vt;
  ApplicazioneCentrale app{vt, vt, &dest};
  SorgenteContatore casuale;
  MotoreProtocollo motore{reg, reg, reg, &app, &casuale};
};

// ---------------------------------------------------------------------------
// Checks

TEST_F(ByteCollegamento, CRC16ARCESommaDalSecondoByte) {
  // The published check value of CRC-16/ARC.
  EXPECT_EQ(Crc16Arc("123456789"), 0xBB3D);
  struct Caso {
    std::string trama;
    const char* crc;
    const char* somma;
  };
  const Caso casi[] = {
      {DaHex("0200890001"), "2A10", "008A"},  // the first frame before its check
      {DaHex("0200881234"), "5D8D", "00CE"},
      {DaHex("FF") + "123456789", "BB3D", "01DD"},  // the first byte never counts
      {DaHex("02"), "0000", "0000"},                // fewer than two bytes
      {"", "0000", "0000"},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(Hex(c.trama));
    EXPECT_EQ(Hex(CalcolaCRC16(c.trama)), c.crc);
    EXPECT_EQ(Hex(CalcolaSomma16(c.trama)), c.somma);
  }
}

// The master key: two digits per byte, high digit first.
TEST_F(ByteCollegamento, ChiaveMasterDalTesto) {
  struct Caso {
    const char* testo;
    const char* chiave;  // empty: no key
  };
  const Caso casi[] = {
      {"0123456789ABCDEF", "0123456789ABCDEF"},
      {"A9E47C1B5D08F26E", "A9E47C1B5D08F26E"},
      {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF"},
      {"0123456789ABCDE", ""},   // 15 digits
      {" 0123456789ABCD ", ""},  // 14 once trimmed
      {"", ""},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.testo);
    Configura(2, 1, 1, c.testo);
    motore.InizializzaProtocollo();
    const auto& k = motore.ChiaveMaster();
    EXPECT_EQ(k ? Hex(std::string(k->begin(), k->end())) : "", c.chiave);
  }
}

// ---------------------------------------------------------------------------
// The first frame and the link-level poll

TEST_F(ByteCollegamento, PrimaTrama) {
  struct Caso {
    uint16_t fisico;
    uint8_t tipo_controllo;
    const char* atteso;
  };
  const Caso casi[] = {
      // 02 LEN=00 header=89 (first frame, type 01, CRC) address 0001 CRC 2A10 03;
      // the check byte 0x10 goes out as 10 90.
      {1, 1, "02008900012A109003"},
      // Address bytes 02 and 03 are stuffed like any byte between STX and ETX.
      {0x0203, 1, "020089108210838B9003"},
      // Check type 0: header 88, 16-bit sum 00 CE.
      {0x1234, 0, "020088123400CE03"},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.atteso);
    Avvia(0, c.fisico);
    Sp().TipoControllo = c.tipo_controllo;
    EXPECT_EQ(Tick(), c.atteso);
    // The trace shows the frame before stuffing.
    ASSERT_FALSE(reg.tracce.empty());
    EXPECT_EQ(reg.tracce.back().first, "Tx: ");
    EXPECT_EQ(Hex(reg.tracce.back().second), Hex(Sp().TramaTx));
    EXPECT_EQ(Hex(Sp().TramaTx).size(), 16u);  // 8 bytes before stuffing
  }
}

TEST_F(ByteCollegamento, PollingDiCollegamento) {
  // While the key exchange waits for the panel's challenge nothing is built:
  // a link-level poll with the first-frame bit clear and the alternating bit.
  Avvia(2);
  Esegui({{"02008900012A109003", "0200290001081090"},
          // 01; the header alone (no challenge yet)
          {"0209490001000000014300000001F1D403", "0208690001000100004000000112F8"}});
  EXPECT_EQ(Tick(), "0200090001C21103");  // header 09: alternating bit 0
  Rispondi("0200290001081090");
  EXPECT_EQ(Tick(), "020049000116109003");  // header 49: alternating bit 1
}

// ---------------------------------------------------------------------------
// Whole conversations: key exchange, identification, commands, acknowledgements

// Identification text "IDTEST08", the panel's identifier A1 B2 C3 D4 E5 F6 07 18.
// The first application messages are the automatic commands 7 and 12.
TEST_F(ByteCollegamento, ConversazioneLivelli0E1) {
  struct Caso {
    uint8_t livello;
    std::vector<Scambio> scambi;
  };
  const Caso casi[] = {
      {0,
       {
           // first frame: link-level poll; link answer
           {"02008900012A109003", "0200290001081090"},
           // 06 + identification text, flags 03 (resync, control) stuffed as 10 83; 07 in clear
           {"02114900010000000110830000000649445445535430384AEA03",
            "02196900010001000001000001074944544553543038A1B2C3D4E5F60718F039"},
           // 08 + identifier, flags 01, numbers 1/1; header alone
           {"0211090001000000010100010108A1B2C3D4E5F60718071203", "020829000100010000000001108282F9"},
           // command 7 (08 01 03 01 C9 10 00), numbers 2/1; header alone
           {"020F4900010000000100001082010801108301C9109000B36503", "0208690001000100000000011083836D"},
           // command 12 (08 01 03 01 D2 10 00), numbers 3/1; date and time 08 03 01 00 12345678
           {"020F0900010000000100001083010801108301D2109000F00D03",
            "02109029000100010000000001040810830100123456781F2D"},
           // header alone as acknowledgement: numbers 4/2, not advanced; header alone
           {"0208490001000000010000041082D32903", "0208690001000100000000108204B12C"},
           // nothing to send: link-level poll
           {"0200090001C21103", "0200290001081090"},
       }},
      {1,
       {
           {"02008900012A109003", "0200290001081090"},
           // flags 23: level 1 in bits 6-5, resync, control
           {"021149000100000001230000000649445445535430382A9503",
            "02196900010001000021000001074944544553543038A1B2C3D4E5F60718921E"},
           {"0211090001000000012100010108A1B2C3D4E5F60718676D03", "020829000100010000200001108242F2"},
           // level 1 authenticates nothing: the command travels in clear, without code
           {"020F4900010000000120001082010801108301C910900073CE03", "02086900010001000020000110834366"},
           {"020F0900010000000120001083010801108301D210900030A603",
            "0210902900010001000020000104081083010012345678A0AC"},
           {"0208490001000000012000041082132203", "02086900010001000020001082047127"},
           {"0200090001C21103", "0200290001081090"},
       }},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE("livello " + std::to_string(c.livello));
    dest.chiamate.clear();
    Avvia(c.livello);
    Esegui(c.scambi);
    EXPECT_EQ(Sp().StatoIdentificazione, 2);
    ASSERT_EQ(dest.chiamate.size(), 1u);
    EXPECT_EQ(Hex(dest.chiamate[0]), Hex("impostazione:" + DaHex("0803010012345678")));
    // The identification frame as traced, before stuffing.
    bool trovata = false;
    for (const auto& t : reg.tracce)
      if (t.first == "Tx: " && Hex(t.second).find("0649445445535430") != std::string::npos) trovata = true;
    EXPECT_TRUE(trovata);
  }
}

// Level 2, master key 0123456789ABCDEF, challenge 11..88, nonce 00..07,
// session key 08..0F. Every enciphered field uses the IV bytes 6 and 7 of its
// own session header.
const std::vector<Scambio> kLivello2 = {
    {"02008900012A109003", "0200290001081090"},
    // 01, flags 43 (level 2, resync, control); 02 + challenge 11 22 .. 88
    {"0209490001000000014300000001F1D403", "0211690001000100004100000110821122334455667788B392"},
    // 03 + E_master(challenge|nonce|key), IV 01 01:
    //   CBDE8B5B63862D2B 3AF4ABA32EC01EAE 0EC41BBAC9BD6B55;
    // 04 + E_session(nonce), IV 01 02: 5C185A074991ABBD
    {"022109000100000001410001011083CBDE8B5B63862D2B3AF4ABA32EC01EAE0EC41BBAC9BD6B55F0CF03",
     "0211290001000100004100011082045C185A074991ABBDC67E"},
    // 05 + nonce in clear; header alone
    {"021149000100000001410010821082050001108210830405060738EE03", "020869000100010000400010821083B378"},
    // 06 + identification text in clear; 07 + E_session(text|identifier), IV 02 04
    {"02110900010000000141001083108206494454455354303889B303",
     "02192900010001000041001082040757F8873DDA1E2ECBAAF5006EDE3E1DB5C405"},
    // 08 + identifier in clear; header alone
    {"021149000100000001410004108308A1B2C3D4E5F607180E5203", "020869000100010000400010830521F9"},
    // command 7 enciphered, IV 05 03: 642B1B0118D273, code A8695946 (8 + 7 + 4 bytes);
    // date and time enciphered, IV 03 06: B2C42C08661B9D85, code 742E5814
    {"0213090001000000014000051083642B1B0118D273A8695946175403",
     "0214290001000100004000108306B2C42C08661B9D85742E581482D1"},
    // acknowledgement: the header alone, no code
    {"0208490001000000014000060471BD03", "020869000100010000400004061090BB"},
};

TEST_F(ByteCollegamento, ConversazioneLivello2Cifrata) {
  Avvia(2);
  Esegui(kLivello2);
  EXPECT_EQ(Sp().StatoIdentificazione, 2);
  ASSERT_EQ(dest.chiamate.size(), 1u);
  EXPECT_EQ(Hex(dest.chiamate[0]), Hex("impostazione:" + DaHex("0803010012345678")));
  EXPECT_EQ(reg.stati.front(), "Periferica UP criptografato");
}

TEST_F(ByteCollegamento, CodiceDiAutenticazioneErrato) {
  Avvia(2);
  Esegui(std::vector<Scambio>(kLivello2.begin(), kLivello2.begin() + 6));
  const std::string comando = Tick();
  ASSERT_EQ(comando, kLivello2[6].programma);
  // The date message with the first byte of its code changed (75 for 74).
  Rispondi("0214290001000100004000108306B2C42C08661B9D85752E58147ED0");
  EXPECT_EQ(Sp().Tentativi, 1);
  EXPECT_TRUE(dest.chiamate.empty());
  // The retry repeats the frame byte for byte.
  EXPECT_EQ(Tick(), comando);
}

TEST_F(ByteCollegamento, RiavvioDelloScambioChiavi) {
  Avvia(2);
  Esegui(std::vector<Scambio>(kLivello2.begin(), kLivello2.begin() + 6));
  ASSERT_EQ(Tick(), kLivello2[6].programma);
  // 0C: restart the key exchange (panel numbers 3/6).
  Rispondi("02092900010001000041001083060CC9DF");
  EXPECT_EQ(Sp().Tentativi, 0);
  // 01 again with the running numbers 6/4, resync flag no longer set.
  EXPECT_EQ(Tick(), "0209490001000000014100060401F04F03");
}

// Configured level 3: the panel refuses encryption (reason 3), the session
// goes on in clear with flag bit 7, and application messages carry no code.
TEST_F(ByteCollegamento, RicadutaInChiaro) {
  Avvia(3);
  Esegui({
      {"02008900012A109003", "0200290001081090"},
      // 01 at level 2; refusal FF 03
      {"0209490001000000014300000001F1D403", "020A6900010001000041000001FF10832FC0"},
      // 06 in clear, flags C1 (degraded, level 2, control); 07 in clear
      {"021109000100000001C1000101064944544553543038FFB703",
       "021929000100010000C100011082074944544553543038A1B2C3D4E5F60718C49B"},
      {"021149000100000001C1001082108208A1B2C3D4E5F6071882E203", "020869000100010000C000108210837351"},
      // command 7 in clear, flags C0, no code; date and time in clear
      {"020F09000100000001C000108310820801108301C9109000E1C103",
       "02109029000100010000C00010820408108301001234567851DE"},
      {"020849000100000001C00004108313D403", "020869000100010000C0001083042111"},
  });
  EXPECT_EQ(Sp().Degradato, 1);
  ASSERT_EQ(dest.chiamate.size(), 1u);
  EXPECT_EQ(reg.stati.back(), "UP - degradato");
}

// Every refusal reason, in answer to the 01 of a key exchange, at configured
// level 2 and 3: what the panel answers, whether the exchange fails and the
// next frame on the line.
TEST_F(ByteCollegamento, MotiviDiRifiuto) {
  const char* rifiuto[] = {
      "020A6900010001000041000001FF002E80",   "020A6900010001000041000001FF01EE41",
      "020A6900010001000041000001FF1082EF01", "020A6900010001000041000001FF10832FC0",
      "020A6900010001000041000001FF04ED81",   "020A6900010001000041000001FF052D40",
      "020A6900010001000041000001FF062C00",   "020A6900010001000041000001FF07ECC1",
      "020A6900010001000041000001FF08E881",   "020A6900010001000041000001FF092840",
  };
  const char* scambio = "0209490001000000014300000001F1D403";
  const char* attesa = "0200090001C21103";  // still waiting for the challenge: link-level poll
  const char* in_chiaro = "021109000100000001C1000101064944544553543038FFB703";  // 06, flags C1
  for (uint8_t livello : {2, 3}) {
    for (int motivo = 0; motivo <= 9; ++motivo) {
      SCOPED_TRACE("livello " + std::to_string(livello) + " motivo " + std::to_string(motivo));
      Avvia(livello);
      Esegui({{"02008900012A109003", "0200290001081090"}});
      ASSERT_EQ(Tick(), scambio);
      Rispondi(rifiuto[motivo]);
      const bool ricaduta = livello == 3 && (motivo == 1 || motivo == 3 || motivo == 4 || motivo == 5);
      const bool identificazione = motivo >= 6 && motivo <= 8;
      EXPECT_EQ(Sp().Degradato, ricaduta ? 1 : 0);
      EXPECT_EQ(Sp().IdentificazioneFallita, identificazione ? 1 : 0);
      EXPECT_EQ(Sp().Tentativi, identificazione ? 1 : 0);
      // A refused identification repeats the frame; the key exchange then starts again.
      EXPECT_EQ(Tick(), identificazione ? scambio : ricaduta ? in_chiaro : attesa);
      if (identificazione) {
        EXPECT_EQ(Sp().StatoCrittografia, 0);
      }
    }
  }
}

// Reason 6 refuses the identification: each refusal is a failed exchange,
// the same frame goes out again, and the third resets the link.
TEST_F(ByteCollegamento, RifiutoDellIdentificazione) {
  Avvia(0);
  Esegui({{"02008900012A109003", "0200290001081090"}});
  const char* identificazione = "02114900010000000110830000000649445445535430384AEA03";
  const char* rifiuti[] = {"020A6900010001000001000001FF06EC0E", "020A2900010001000001000101FF06D0F1",
                           "020A6900010001000001000101FF0610900F"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Tick(), identificazione);
    Rispondi(rifiuti[i]);
  }
  EXPECT_EQ(reg.stati.back(), "Problemi di identificazione");
  // A new link: first frame again.
  EXPECT_EQ(Tick(), "02008900012A109003");
}

// ---------------------------------------------------------------------------
// Answers to the first frame

TEST_F(ByteCollegamento, ControlliDellaRisposta) {
  struct Caso {
    const char* risposta;
    bool accettata;
    const char* nota;
  };
  const Caso casi[] = {
      {"0200290001081090", true, "header 29: answer, type 01, CRC 0810"},
      {"FF550200290001081090", true, "bytes before the STX are ignored"},
      {"0200280001C841", true, "the answer's own check-type bits are not read"},
      {"02002B0001C8B1", true, "the answer's own check-type bits are not read"},
      {"0200690001DC11", true, "the first answer is taken whatever its alternating bit"},
      {"0200090001C211", false, "bit 5 (answer) clear"},
      {"0200A90001E011", false, "bit 7 (first frame) set"},
      {"02003100010F90", false, "frame type 10"},
      {"0200210001CA91", false, "frame type 00"},
      {"0200290001002A", false, "16-bit sum where a CRC is due"},
      {"0201290001081090", false, "LEN does not match the length"},
      {"0200290010820950", false, "physical address 2"},
      {"", false, "no answer"},
      {"0029000108", false, "no STX"},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nota);
    Avvia(0);
    Tick();
    Rispondi(c.risposta);
    EXPECT_EQ(Sp().CollegamentoAttivo, c.accettata ? 1 : 0);
    EXPECT_EQ(Sp().Tentativi, c.accettata ? 0 : 1);
  }
  // The address mismatch shows the received address in decimal.
  Avvia(0);
  Tick();
  Rispondi("0200290010820950");
  EXPECT_EQ(reg.errore_indirizzo, " Indirizzo fisico ricevuto <2> non corrisponde ");
}

TEST_F(ByteCollegamento, RispostaCheRipeteIlBitAlternato) {
  Avvia(2);
  Esegui({{"02008900012A109003", "0200290001081090"}});
  ASSERT_EQ(Tick(), "0209490001000000014300000001F1D403");
  // The challenge, but with the alternating bit 0 of the previous answer.
  Rispondi("02112900010001000041000001108211223344556677887C9C");
  EXPECT_EQ(Sp().Tentativi, 1);
  // Up: the retry is the same frame.
  EXPECT_EQ(Tick(), "0209490001000000014300000001F1D403");
}

}  // namespace
