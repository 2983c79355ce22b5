/*
 * Exercises the configuration codec: the encoder that turns one element, or a run of packed PLC
 * instructions, into a panel message; the send sequencing that walks a table and closes with code
 * 127; and the decoder that stores a received message and flags differences. A recording view
 * captures every call the codec makes, so expected progress, title and error sequences can be
 * compared exactly. A message starts with a two-digit decimal code and four hex element digits,
 * followed by fields each ended by '|'. Send codes are 50 plus the table, receive codes 30 plus
 * the table.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "model/campi.h"
#include "model/campi_elemento.h"
#include "model/codec.h"
#include "model/costanti.h"
#include "model/globali.h"
#include "model/password.h"

namespace {

// Records what the codec shows, in order.
struct VistaRegistro : VistaCodec {
  // Each view call as a tag, such as "Testo:Elemento 5 di 1", in call order; error messages and
  // redraws are kept apart.
  std::vector<std::string> chiamate;
  std::vector<std::string> errori;
  int ridisegni = 0;
  void MostraProgresso() override { chiamate.push_back("MostraProgresso"); }
  void NascondiProgresso() override { chiamate.push_back("NascondiProgresso"); }
  void AggiornaComandi() override { chiamate.push_back("AggiornaComandi"); }
  void DisabilitaTrasferimenti() override { chiamate.push_back("DisabilitaTrasferimenti"); }
  void TitoloOperazione(const std::string& t) override { chiamate.push_back("Titolo:" + t); }
  void TestoProgresso(const std::string& t) override { chiamate.push_back("Testo:" + t); }
  void PosizioneProgresso(int32_t p) override { chiamate.push_back("Posizione:" + std::to_string(p)); }
  void MassimoProgresso(int32_t m) override { chiamate.push_back("Massimo:" + std::to_string(m)); }
  void RiavviaTimerChiusuraCfg() override { chiamate.push_back("Timer"); }
  // Redraws are only counted, so order checks on chiamate never see them.
  void RidisegnaGriglia() override { ++ridisegni; }
  void ElementoRicevuto(int32_t t, int32_t n) override {
    chiamate.push_back("Ricevuto:" + std::to_string(t) + "/" + std::to_string(n));
  }
  void MessaggioErrore(const std::string& s) override { errori.push_back(s); }
  // Counts the tags equal to c, for checks where order does not matter.
  int Conta(const std::string& c) const {
    int k = 0;
    for (const auto& x : chiamate) k += x == c;
    return k;
  }
  // Resets everything recorded, so a sub-case sees only its own calls.
  void Svuota() {
    chiamate.clear();
    errori.clear();
    ridisegni = 0;
  }
};

// Drops the six-character head and returns each field ended by '|'; text after the last '|' is
// lost, so "5100053|1|" gives {"3", "1"}.
std::vector<std::string> Campi(const std::string& messaggio) {
  std::vector<std::string> r;
  std::string resto = messaggio.substr(6), campo;
  for (char c : resto) {
    if (c == '|') {
      r.push_back(campo);
      campo.clear();
    } else {
      campo += c;
    }
  }
  return r;
}

// Inverse of Campi without the head: every field followed by '|'.
std::string Unisci(const std::vector<std::string>& campi) {
  std::string r;
  for (const auto& c : campi) r += c + "|";
  return r;
}

// Each byte as two uppercase hex digits, high nibble first, which is the form codes and PINs take
// from firmware 310.
std::string Esa(const std::string& s) {
  static const char* c = "0123456789ABCDEF";
  std::string r;
  for (unsigned char b : s) {
    r += c[b >> 4];
    r += c[b & 15];
  }
  return r;
}

// The head: code as two decimal digits, element as four uppercase hex digits, so Testa(40, 10)
// gives "40000A".
std::string Testa(int codice, int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d%04X", codice, n);
  return b;
}

class Codec : public ::testing::Test {
 protected:
  // Fresh globals for each test, and the codec reports to this fixture's recording view.
  void SetUp() override {
    NuoviGlobali();
    ImpostaVistaCodec(&vista);
  }
  // Detaches the view before the fixture that owns it goes away.
  void TearDown() override { ImpostaVistaCodec(nullptr); }

  // Sets the version and derives the per-table element counts from it; the codec's field sets and
  // table bounds follow both.
  static void Firmware(uint32_t fw) {
    G().VersioneFirmware = fw;
    ImpostaNumeriElementi(fw);
  }
  static TConfigurazione& Cfg() { return G().Configurazione; }
  static StatoProtocolloT& Sp() { return G().StatoProtocollo; }

  // Arms a send as the editor's buttons do.
  static void ArmaInvio(int t, int primo, int quanti) {
    auto& sp = Sp();
    // Table t gives code and mode 50 + t, so table 1 gives 51. The first element goes in
    // ElementoTrasferimento and the count in both UltimoElemento and ElementiDaInviare, which is
    // why the progress reads "Elemento 5 di 1".
    sp.CodiceTrasferimento = sp.ModoTrasferimento = static_cast<uint8_t>(50 + t);
    sp.ElementoTrasferimento = static_cast<uint16_t>(primo);
    sp.UltimoElemento = static_cast<uint16_t>(quanti);
    sp.ElementiDaInviare = static_cast<uint32_t>(quanti);
    sp.PassoInvio = 1;
  }
  // Sends the single element n of table t and returns the encoded message, failing the test if
  // nothing is produced.
  std::string InviaElemento(int t, int n) {
    ArmaInvio(t, n, 1);
    std::string m;
    EXPECT_TRUE(CodificaElementoCfg(m));
    return m;
  }
  // The mode decides whether the message is accepted at all. The default prefix "$" reads numbers
  // as hex, and an empty prefix reads them as decimal, as ImportFormReadsDecimalNumbers shows.
  static EsitoElemento Ricevi(const std::string& m, uint8_t modo, const std::string& prefisso = "$") {
    Sp().ModoTrasferimento = modo;
    return DecodificaElementoCfg(m, prefisso);
  }

  VistaRegistro vista;
};

// ---- Encoder ----

TEST_F(Codec, SensorFiveAtFirmware310) {
  Firmware(310);
  auto& s = Cfg().Sensori[5];
  s.classe = 3;
  s.area = 1;
  s.descrizione = "Sensore 5";
  // Only classe 3 and area 1 are set; the other nine numbers are zero and travel as empty fields
  // before the description.
  EXPECT_EQ(InviaElemento(1, 5), "5100053|1||||||||||Sensore 5|");
  // One element sent: the send ends and asks for the closing message.
  EXPECT_EQ(Sp().CodiceTrasferimento, 127);
  EXPECT_EQ(Sp().ModoTrasferimento, 127);
  // Last element sent: the progress text and position come first, then the progress is hidden and
  // the commands updated, once each.
  EXPECT_EQ(vista.chiamate, (std::vector<std::string>{"Testo:Elemento 5 di 1", "Posizione:5", "NascondiProgresso",
                                                      "AggiornaComandi"}));
}

TEST_F(Codec, NumbersHexTextsAsTheyAreAndIPv4AsEightDigits) {
  Firmware(310);
  auto& c = Cfg();
  c.indirizzo_IP = 0x0A000001;  // 10.0.0.1
  c.net_mask = 0;
  c.gateway = 0xC0A810FE;
  c.porta_TCP = 26;
  c.chiave_crypto = "ABC";
  c.Uscite[7].descrizione = "  0123 uscita  ";
  c.Uscite[7].uscita_fisica = 0xBEEF;
  c.Telefoni[2].numero = "0039055123";

  // The key is padded with blanks to 16 characters. Addresses are always eight hex digits, even a
  // zero mask, while other numbers are bare hex, so port 26 is "1A".
  auto sistema = Campi(InviaElemento(9, 1));
  EXPECT_EQ(sistema[3], "ABC             ") << "the key as exactly 16 characters";
  EXPECT_EQ(sistema[9], "0A000001");
  EXPECT_EQ(sistema[10], "00000000");
  EXPECT_EQ(sistema[11], "C0A810FE");
  EXPECT_EQ(sistema[12], "1A");

  // The description loses its end blanks but keeps "0123" as text, and uscita_fisica 0xBEEF
  // travels as hex.
  auto uscita = Campi(InviaElemento(2, 7));
  EXPECT_EQ(uscita[2], "BEEF");
  EXPECT_EQ(uscita.back(), "0123 uscita") << "no blanks at the ends, the leading zero kept";

  // The phone number travels as text, so its leading zeros stay.
  auto telefono = Campi(InviaElemento(15, 2));
  EXPECT_EQ(telefono.back(), "0039055123");
}

TEST_F(Codec, SeparatorNeverTravelsInsideAText) {
  Firmware(310);
  Cfg().Sensori[3].descrizione = "porta|finestra";
  Cfg().Sensori[3].numero_RF = 0x1234;
  // The '|' inside the description becomes '/', so the sensor still has exactly 12 fields.
  std::string m = InviaElemento(1, 3);
  auto campi = Campi(m);
  ASSERT_EQ(campi.size(), 12u);
  EXPECT_EQ(campi[8], "1234");
  EXPECT_EQ(campi[11], "porta/finestra");
}

TEST_F(Codec, SystemElementSends24FieldsAndReceives29AtFirmware200) {
  Firmware(200);
  EXPECT_EQ(Campi(InviaElemento(9, 1)).size(), 24u);

  // The panel adds its MAC halves, clock frequency, charger current and
  // hardware revision.
  std::vector<std::string> f = {"3",        "4",        "1",        "0011223344556677", "1", "3", "21", "10", "20",
                                "ABCDEF",   "123456",   "C0A81064", "FFFFFF00",          "C0A810FE", "1A",
                                "50000",    "3E8",      "5",        "3",                 "2",        "1B",
                                "1",        "2",        "3",        "4",                 "5",        "6",
                                "7",        "8"};
  ASSERT_EQ(f.size(), 29u);
  // Code 39 is table 9 received, and mode 39 requests it. The 29 fields map in order and every
  // number is read as hex: "21" lands as baud 0x21, "1A" as port 26 and "3E8" as 1000.
  auto r = Ricevi(Testa(39, 1) + Unisci(f), 39);
  ASSERT_EQ(r.esito, EsitoDecodifica::Memorizzato);
  const auto& c = Cfg();
  EXPECT_EQ(c.indirizzo_fisico, 3);
  EXPECT_EQ(c.indirizzo_logico, 4);
  EXPECT_EQ(c.livello_protezione, 1);
  EXPECT_EQ(c.chiave_crypto.str(), "0011223344556677");
  EXPECT_EQ(c.baud_rate, 0x21);
  EXPECT_EQ(c.numero_alieno, 0x20);
  EXPECT_EQ(c.MAC_alto, 0xABCDEFu);
  EXPECT_EQ(c.MAC_basso, 0x123456u);
  EXPECT_EQ(c.indirizzo_IP, 0xC0A81064u);
  EXPECT_EQ(c.net_mask, 0xFFFFFF00u);
  EXPECT_EQ(c.porta_TCP, 26);
  EXPECT_EQ(c.frequenza_RTC, 0x50000u);
  EXPECT_EQ(c.max_corrente_CB, 1000);
  EXPECT_EQ(c.max_sensori_esclusi, 5);
  EXPECT_EQ(c.max_segnalazioni_BB, 3);
  EXPECT_EQ(c.revisione_HW, 2);
  EXPECT_EQ(c.flags_sistema, 0x1B);
  EXPECT_EQ(c.soglia_corto, 1);
  EXPECT_EQ(c.soglia_guasto_sup, 8);
  EXPECT_EQ(c.indirizzo_SNTP_1, 0u) << "no time servers below firmware 210";
}

TEST_F(Codec, SystemFieldsByFirmware) {
  for (uint32_t fw : {100u, 101u, 200u, 209u, 210u, 309u, 310u, 323u}) {
    Firmware(fw);
    // Two groups depend on firmware: 2 fields from 210 and 7 from 310. That gives 24 fields at 200
    // (9+4+2+1+8) and 33 at 310.
    size_t atteso = 9 + 4 + (fw >= 210 ? 2 : 0) + 2 + 1 + 8 + (fw >= 310 ? 7 : 0);
    EXPECT_EQ(Campi(InviaElemento(9, 1)).size(), atteso) << fw;
  }
}

TEST_F(Codec, CardNumberOfMoreThan32Bits) {
  Firmware(310);
  Cfg().Utenti[40].tessera = "4294967296";
  auto campi = Campi(InviaElemento(18, 40));
  // 4294967296 is 2^32, so the card needs nine hex digits: "100000000".
  EXPECT_EQ(campi[2], "100000000");

  Cfg().Utenti[40].tessera = "1";
  // The stored card is changed first, so only the decode can bring back the full value; the sent
  // fields go back under receive code 48.
  auto r = Ricevi(Testa(48, 40) + Unisci(campi), 48);
  ASSERT_EQ(r.esito, EsitoDecodifica::Memorizzato);
  EXPECT_EQ(Cfg().Utenti[40].tessera.str(), "4294967296");
}

TEST_F(Codec, AccessCodeTransferFormsByFirmware) {
  const int k = 3;
  const std::string memorizzato = CodificaPassword("1234", k);
  struct Caso {
    uint32_t fw;
    std::string inviato;
  } casi[] = {
      {100, "1234    "},
      {210, "1234    "},
      {211, CodificaPasswordTrasmissione("1234    ")},
      {230, CodificaPasswordTrasmissione("1234")},
      {231, memorizzato},
      {299, memorizzato},
      {300, memorizzato},
      {305, memorizzato},
      {309, memorizzato},
      {310, Esa(memorizzato)},
      {323, Esa(memorizzato)},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.fw);
    Firmware(c.fw);
    Cfg().Password[k].codice = memorizzato;
    Cfg().Password[k].descrizione = "capo";
    Cfg().Password[k].livello = 2;
    std::string m = InviaElemento(10, k);
    // Code 60 is table 10 sent; code, description and level follow, and aree left at zero travels
    // as the empty fourth field.
    EXPECT_EQ(m, Testa(60, k) + c.inviato + "|capo|2||");

    // What the panel sends back: from 300 the hexadecimal digits.
    std::string risposta = c.fw >= 300 ? Esa(memorizzato) : c.inviato;
    // Cleared first, so the stored code can only come from the decode.
    Cfg().Password[k].codice = "";
    auto r = Ricevi(Testa(40, k) + risposta + "|capo|2||", 40);
    ASSERT_EQ(r.esito, EsitoDecodifica::Memorizzato);
    EXPECT_EQ(Cfg().Password[k].codice.str(), memorizzato);
    EXPECT_EQ(Cfg().Password[k].descrizione.str(), "capo");

    // An empty code travels as an empty field.
    Cfg().Password[k].codice = "";
    EXPECT_EQ(InviaElemento(10, k), Testa(60, k) + "|capo|2||");
    Cfg().Password[k].codice = memorizzato;
    // An empty received code empties the stored one, and the level behind it is still read.
    Ricevi(Testa(40, k) + "|capo|2||", 40);
    EXPECT_TRUE(Cfg().Password[k].codice.empty());
    EXPECT_EQ(Cfg().Password[k].livello, 2);
  }
}

TEST_F(Codec, ScrambledCodeReadByPositionMayHoldTheSeparator) {
  Firmware(250);
  // Stored bytes that contain "|" still arrive whole, and the fields behind
  // them stay in place.
  std::string memorizzato = std::string("A|B\x01") + "\xFF|CD";
  // At 250 the code is taken by position, so the '|' bytes inside it do not end the field;
  // description and aree (the fourth field) stay in their places.
  auto r = Ricevi(Testa(40, 2) + memorizzato + "|nome|1|FF|", 40);
  ASSERT_EQ(r.esito, EsitoDecodifica::Memorizzato);
  EXPECT_EQ(Cfg().Password[2].codice.str(), memorizzato);
  EXPECT_EQ(Cfg().Password[2].descrizione.str(), "nome");
  EXPECT_EQ(Cfg().Password[2].aree, 0xFFu);
}

// Read by position at 211..299: a code field longer than 8 bytes is
// reported, stores nothing, and the fields behind it stay in place.
TEST_F(Codec, CodeFieldOfAnotherLengthReadByPositionIsReportedAndShiftsNothing) {
  const std::string codice = CodificaPassword("777", 4);
  for (uint32_t fw : {211u, 230u, 231u, 299u}) {
    for (const std::string campo : {"ABCDEFGHI", "ABCDEFGHIJKLMNOP", "ABCDEFGH12345678XYZ"}) {
      SCOPED_TRACE(std::to_string(fw) + " " + campo);
      Firmware(fw);
      vista.Svuota();
      // A known code and old description are set first: an unchanged code shows nothing was
      // stored, and the new description shows the later fields were still read.
      Cfg().Password[4].codice = codice;
      Cfg().Password[4].descrizione = "prima";
      Ricevi(Testa(40, 4) + campo + "|nome|3|FF|", 40);
      EXPECT_EQ(Cfg().Password[4].codice.str(), codice);
      EXPECT_EQ(Cfg().Password[4].descrizione.str(), "nome");
      EXPECT_EQ(Cfg().Password[4].livello, 3);
      EXPECT_EQ(Cfg().Password[4].aree, 0xFFu);
      ASSERT_EQ(vista.errori.size(), 1u);
      EXPECT_EQ(vista.errori[0], "Password 4: codice ricevuto non valido, non memorizzato");
    }
  }
}

TEST_F(Codec, BadCodeOrPinIsReportedAndLosesNothing) {
  Firmware(310);
  const std::string codice = CodificaPassword("777", 5);
  Cfg().Password[5].codice = codice;
  // "G" is no hex digit, so at 310 the code is refused with one error naming password 5, and the
  // description is still read.
  Ricevi(Testa(40, 5) + "12G4|nome|1||", 40);
  EXPECT_EQ(Cfg().Password[5].codice.str(), codice);
  EXPECT_EQ(Cfg().Password[5].descrizione.str(), "nome") << "the fields behind it still arrive";
  ASSERT_EQ(vista.errori.size(), 1u);
  EXPECT_NE(vista.errori[0].find("Password 5"), std::string::npos);

  vista.Svuota();
  const std::string pin = CodificaPassword("4321", 9);
  Cfg().Utenti[9].PIN = pin;
  // At 310 the user fields are programma, varchi, tessera, the three PINs, flags and description.
  // The bad PIN "XYZ" is refused while flags 4 and the description still arrive.
  Ricevi(Testa(48, 9) + "1|2|3|XYZ|||4|utente|", 48);
  EXPECT_EQ(Cfg().Utenti[9].PIN.str(), pin);
  EXPECT_EQ(Cfg().Utenti[9].flags, 4);
  EXPECT_EQ(Cfg().Utenti[9].descrizione.str(), "utente");
  EXPECT_EQ(vista.errori.size(), 1u);
}

TEST_F(Codec, UserPinFormsByFirmware) {
  const int k = 77;
  auto& u = Cfg().Utenti[k];
  u.programma = 2;
  u.varchi = 0x80000001u;
  u.tessera = "123";
  u.PIN = CodificaPassword("4660", k);
  u.PIN_inserimento = CodificaPassword("12", k);
  u.PIN_disinserimento = "";
  u.flags = 3;
  u.descrizione = "Mario";

  Firmware(309);
  EXPECT_EQ(InviaElemento(18, k), Testa(68, k) + "2|80000001|7B|1234|Mario|") << "the PIN as a number: 4660 = 0x1234";
  // A received 0 or empty field gives the PIN 0.
  Ricevi(Testa(48, k) + "2|80000001|7B||Mario|", 48);
  EXPECT_EQ(u.PIN.str(), CodificaPassword("0", k));
  Ricevi(Testa(48, k) + "2|80000001|7B|1234|Mario|", 48);
  EXPECT_EQ(u.PIN.str(), CodificaPassword("4660", k));
  EXPECT_EQ(u.PIN_inserimento.str(), CodificaPassword("12", k)) << "does not travel below 310";
  EXPECT_EQ(u.flags, 3);

  Firmware(310);
  // From 310 all three PINs travel as hex, the empty disarming PIN as an empty field, and flags
  // now travels too.
  const std::string atteso = Testa(68, k) + "2|80000001|7B|" + PasswordToHex(u.PIN.str(), k) + "|" +
                             PasswordToHex(u.PIN_inserimento.str(), k) + "||3|Mario|";
  EXPECT_EQ(InviaElemento(18, k), atteso);
  u.PIN = "";
  u.PIN_inserimento = CodificaPassword("99", k);
  u.PIN_disinserimento = CodificaPassword("98", k);
  u.flags = 0;
  // Swapping the send code 68 for the receive code 48 feeds the same message back. The fields were
  // changed just before, so each check shows the decode overwrote them, including emptying the
  // disarming PIN.
  Ricevi("48" + atteso.substr(2), 48);
  EXPECT_EQ(u.PIN.str(), CodificaPassword("4660", k));
  EXPECT_EQ(u.PIN_inserimento.str(), CodificaPassword("12", k));
  EXPECT_TRUE(u.PIN_disinserimento.empty());
  EXPECT_EQ(u.flags, 3);
}

TEST_F(Codec, ReceivedPinKeepsAllEightBytes) {
  Firmware(310);
  // Find a user whose stored PIN begins or ends with a byte below 0x21.
  int k = 0;
  std::string memorizzato;
  for (int i = 1; i <= 6000 && k == 0; ++i) {
    std::string s = CodificaPassword("2468", i);
    if (static_cast<unsigned char>(s.front()) < 0x21 || static_cast<unsigned char>(s.back()) < 0x21) {
      k = i;
      memorizzato = s;
    }
  }
  ASSERT_NE(k, 0);
  // programma and varchi are empty and tessera is 1, then the PIN in hex. The size check proves
  // the low bytes at either end are not cut away like blanks.
  auto r = Ricevi(Testa(48, k) + "||1|" + PasswordToHex(memorizzato, k) + "||||x|", 48);
  ASSERT_EQ(r.esito, EsitoDecodifica::Memorizzato);
  EXPECT_EQ(Cfg().Utenti[static_cast<size_t>(k)].PIN.size(), 8u);
  EXPECT_EQ(Cfg().Utenti[static_cast<size_t>(k)].PIN.str(), memorizzato);
}

// ---- Transfer sequencing ----

TEST_F(Codec, WholeTableSendAdvancesElementByElement) {
  Firmware(310);
  ArmaInvio(16, 1, 3);
  std::vector<std::string> messaggi;
  std::string m;
  // Each call produces one message and advances the element; the mode turns to 127 after the last
  // one.
  while (Sp().ModoTrasferimento != 127) {
    ASSERT_TRUE(CodificaElementoCfg(m));
    messaggi.push_back(m.substr(0, 6));
  }
  EXPECT_EQ(messaggi, (std::vector<std::string>{"660001", "660002", "660003"}));
  // The progress text of the middle element appears exactly once.
  EXPECT_EQ(vista.Conta("Testo:Elemento 2 di 3"), 1);
  EXPECT_EQ(vista.Conta("NascondiProgresso"), 1);
  // Nothing more to send.
  m = "prima";
  EXPECT_FALSE(CodificaElementoCfg(m));
  EXPECT_EQ(m, "prima");
}

TEST_F(Codec, WholePlcProgramIsPacked) {
  Firmware(310);
  for (size_t k = 1; k <= 1000; ++k) {
    Cfg().IstruzioniPLC[k].operazione = static_cast<uint16_t>(k % 42);
    Cfg().IstruzioniPLC[k].operando = static_cast<uint16_t>(k);
  }
  ArmaInvio(13, 1, 1000);
  std::vector<int> visti(1001, 0);
  std::string m;
  int messaggi = 0;
  while (Sp().ModoTrasferimento != 127) {
    ASSERT_TRUE(CodificaElementoCfg(m));
    ++messaggi;
    // The head's element is the first instruction of the pack; each following pair belongs to the
    // next instruction.
    int primo = std::stoi(m.substr(2, 4), nullptr, 16);
    auto campi = Campi(m);
    ASSERT_EQ(campi.size() % 2, 0u);
    EXPECT_GE(campi.size(), 2u);
    // The pair after the last one no longer fits: the list stopped just after 178 characters.
    std::string lista = m.substr(6);
    if (Sp().ModoTrasferimento != 127) {
      // Drops the last pair, its two fields and their two '|', to measure the list as it stood
      // before that pair was added.
      std::string senzaUltima = lista.substr(0, lista.size() - (campi[campi.size() - 2].size() + campi.back().size() + 2));
      EXPECT_LE(senzaUltima.size(), 178u);
      EXPECT_GT(lista.size(), 178u);
    }
    for (size_t i = 0; i < campi.size() / 2; ++i) {
      int k = primo + static_cast<int>(i);
      ASSERT_LE(k, 1000);
      ++visti[static_cast<size_t>(k)];
      // The "0" prefix lets stoi read an empty field, which is how a zero travels, as 0.
      EXPECT_EQ(std::stoi("0" + campi[2 * i], nullptr, 16), k % 42);
      EXPECT_EQ(std::stoi("0" + campi[2 * i + 1], nullptr, 16), k);
    }
  }
  // Every instruction from 1 to 1000 arrives exactly once: no gap and no overlap between packs.
  for (int k = 1; k <= 1000; ++k) EXPECT_EQ(visti[static_cast<size_t>(k)], 1) << k;
  // Packing must put more than 10 instructions per message on average.
  EXPECT_LT(messaggi, 100);

  // A single instruction carries one pair.
  ArmaInvio(13, 500, 1);
  ASSERT_TRUE(CodificaElementoCfg(m));
  EXPECT_EQ(Campi(m).size(), 2u);
}

TEST_F(Codec, WholeConfigurationSendEndsAfterTable19Or20) {
  for (uint32_t fw : {322u, 323u}) {
    SCOPED_TRACE(fw);
    NuoviGlobali();
    Firmware(fw);
    vista.Svuota();
    auto& sp = Sp();
    sp.CodiceTrasferimento = sp.ModoTrasferimento = 51;
    sp.ElementoTrasferimento = 1;
    sp.UltimoElemento = 512;
    sp.ElementiDaInviare = 512;
    // A whole-configuration send moves on to the next table each time one ends, instead of
    // closing.
    sp.InvioCompleto = 1;
    std::map<int, int> perCodice;
    std::vector<int> ordine;
    std::string m;
    while (sp.ModoTrasferimento != 127) {
      ASSERT_TRUE(CodificaElementoCfg(m));
      int codice = std::stoi(m.substr(0, 2));
      if (ordine.empty() || ordine.back() != codice) ordine.push_back(codice);
      ++perCodice[codice];
    }
    std::vector<int> atteso;
    // Codes 51 to 69 in order, with 70 (table 20) added from 323.
    for (int c = 51; c <= (fw >= 323 ? 70 : 69); ++c) atteso.push_back(c);
    EXPECT_EQ(ordine, atteso);
    for (int t = 1; t <= 20; ++t) {
      // Table 13 is skipped because its instructions travel packed, several per message; table 20
      // is not sent below 323.
      if (t == 13 || (t == 20 && fw < 323)) continue;
      EXPECT_EQ(perCodice[50 + t], ElementiTabella(t)) << t;
    }
    // All 6000 users go out, one message each under code 68.
    EXPECT_EQ(perCodice[68], 6000);
    EXPECT_EQ(sp.CodiceTrasferimento, 127);
    // At the end the send is closed and the whole-send mark cleared, and hiding the progress and
    // updating the commands happen once, not once per table.
    EXPECT_EQ(sp.InvioCompleto, 0);
    EXPECT_EQ(vista.Conta("NascondiProgresso"), 1);
    EXPECT_EQ(vista.Conta("AggiornaComandi"), 1);
  }
}

TEST_F(Codec, SendOfAnElementOutsideItsTableIsClosedAndReported) {
  Firmware(310);
  ArmaInvio(16, 4, 1);  // only 3 test groups
  std::string m = "prima";
  // Nothing to encode: m keeps its old content, the send is closed, one error is shown and the
  // progress hidden.
  EXPECT_FALSE(CodificaElementoCfg(m));
  EXPECT_EQ(m, "prima");
  EXPECT_EQ(Sp().CodiceTrasferimento, 127);
  EXPECT_EQ(vista.errori.size(), 1u);
  EXPECT_EQ(vista.Conta("NascondiProgresso"), 1);
}

// ---- Decoder ----

TEST_F(Codec, AcceptedOnlyWhileARequestOrWholeReceptionRuns) {
  Firmware(310);
  const std::string m = "3100053|1||||||||||Sensore 5|";

  // Mode 0 means nothing was requested. The sensor stays unchanged and DatiModificati stays 0,
  // while the view shows the progress, disables transfers and says the reception was not
  // requested.
  auto r = Ricevi(m, 0);
  EXPECT_EQ(r.esito, EsitoDecodifica::NonRichiesto);
  EXPECT_EQ(Cfg().Sensori[5].classe, 0);
  EXPECT_EQ(G().DatiModificati, 0);
  EXPECT_EQ(vista.chiamate,
            (std::vector<std::string>{"MostraProgresso", "DisabilitaTrasferimenti",
                                      "Titolo:" + std::string(TitoliRx[1]),
                                      "Testo:ricezione non richiesta di Elemento 5"}));

  // A send mode, the closing mode 127, 29 (one below the whole-reception mode 30) and 51 are all
  // refused.
  for (uint8_t modo : {uint8_t(52), uint8_t(127), uint8_t(29), uint8_t(51)}) {
    EXPECT_EQ(Ricevi(m, modo).esito, EsitoDecodifica::NonRichiesto) << int(modo);
  }
  EXPECT_EQ(Cfg().Sensori[5].classe, 0);

  vista.Svuota();
  // Code 99 names no table, so the title speaks of an unknown table.
  Ricevi("9900010|", 0);
  EXPECT_EQ(vista.chiamate[2], "Titolo:Ricezione configurazione di tabella sconosciuta");

  // While table 3 is requested, a sensor message is stored into the sensor.
  vista.Svuota();
  Sp().UltimoElemento = 64;
  r = Ricevi(m, 33);
  EXPECT_EQ(r.esito, EsitoDecodifica::Memorizzato);
  EXPECT_EQ(Cfg().Sensori[5].classe, 3);
  EXPECT_EQ(Cfg().Sensori[5].descrizione.str(), "Sensore 5");
  EXPECT_EQ(G().DatiModificati, 1);
  // An accepted element updates text, title and position, restarts the closing timer and reports
  // table 1, element 5.
  EXPECT_EQ(vista.chiamate, (std::vector<std::string>{"Testo:Elemento 5 di 64", "Titolo:" + std::string(TitoliRx[1]),
                                                      "Posizione:5", "Timer", "Ricevuto:1/5"}));

  // Whole-configuration reception.
  Cfg().Sensori[1].classe = 0;
  vista.Svuota();
  // Element 0x8001 is element 1 with the top bit set. The result has ultimo set and elemento 1,
  // classe reads hex "12" as 0x12, and the maximum becomes the sensor table's 512 before the text.
  r = Ricevi("31800112|", 30);
  EXPECT_EQ(r.esito, EsitoDecodifica::Memorizzato);
  EXPECT_TRUE(r.ultimo);
  EXPECT_EQ(r.elemento, 1);
  EXPECT_EQ(Cfg().Sensori[1].classe, 0x12);
  EXPECT_EQ(Sp().TotaleElementi, 512);
  EXPECT_EQ(vista.chiamate[0], "Massimo:512");
  EXPECT_EQ(vista.chiamate[1], "Testo:Elemento 1 di 512");
}

TEST_F(Codec, AcceptedCodeThatNamesNoTableStoresNothing) {
  Firmware(310);
  auto prima = std::make_unique<TConfigurazione>(Cfg());
  // Code 51 is accepted under mode 31 but names no table to store into. The record stays
  // byte-identical, and the closing timer is still restarted once.
  auto r = Ricevi("5100053|1||||||||||x|", 31);
  EXPECT_EQ(r.esito, EsitoDecodifica::NessunaTabella);
  EXPECT_EQ(std::memcmp(prima.get(), &Cfg(), sizeof(TConfigurazione)), 0);
  EXPECT_EQ(vista.Conta("Timer"), 1);
}

TEST_F(Codec, DifferenceFlagsOnlyOnAChange) {
  Firmware(310);
  auto& s = Cfg().Sensori[5];
  s.classe = 3;
  s.area = 1;
  s.descrizione = "Sensore 5";
  // The received description differs only by end blanks, which are trimmed before comparing.
  // DatiModificati is set, but no difference flag and no redraw.
  auto r = Ricevi("3100053|1||||||||||  Sensore 5 |", 31);
  ASSERT_EQ(r.esito, EsitoDecodifica::Memorizzato);
  EXPECT_EQ(G().DatiModificati, 1);
  EXPECT_EQ(G().FlagDifferenze[1][0], 0);
  EXPECT_EQ(G().FlagDifferenze[1][5], 0);
  EXPECT_EQ(vista.ridisegni, 0);

  // A real change flags element 5 and the table's summary slot 0, and leaves element 4 and table 2
  // alone.
  Ricevi("3100053|1||||||||||Sensore cinque|", 31);
  EXPECT_EQ(G().FlagDifferenze[1][0], 1);
  EXPECT_EQ(G().FlagDifferenze[1][5], 1);
  EXPECT_EQ(G().FlagDifferenze[1][4], 0);
  EXPECT_EQ(G().FlagDifferenze[2][0], 0);
  EXPECT_EQ(s.descrizione.str(), "Sensore cinque");

  // Every width marks its change.
  struct Caso {
    std::string messaggio;
    int t, n;
  } casi[] = {
      {Testa(32, 2) + "||||||||x|", 2, 2},  // text
      {Testa(34, 3) + "|1|", 4, 3},         // word
      {Testa(40, 4) + "|x|1|FFFFFFFF|", 10, 4},  // byte and 32-bit mask
      {Testa(39, 1) + "5|", 9, 1},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.messaggio);
    // Both flags are cleared first, so each case proves its own marking.
    G().FlagDifferenze[c.t][0] = 0;
    G().FlagDifferenze[c.t][c.n] = 0;
    Ricevi(c.messaggio, 30);
    EXPECT_EQ(G().FlagDifferenze[c.t][c.n], 1);
    EXPECT_EQ(G().FlagDifferenze[c.t][0], 1);
  }
}

TEST_F(Codec, StoreOperationsCompareTheWholeValue) {
  // Chooses the row of FlagDifferenze that the store operations mark.
  TabellaRicevuta = 7;
  uint8_t b = 0;
  AggiornaByteCfg(3, b, 0x100);  // differs as 16 bits, stores its low byte
  EXPECT_EQ(b, 0);
  EXPECT_EQ(G().FlagDifferenze[7][3], 1);
  G().FlagDifferenze[7][3] = 0;
  AggiornaByteCfg(3, b, 0);
  EXPECT_EQ(G().FlagDifferenze[7][3], 0);

  int8_t fuso = -1;
  AggiornaByteCfg(4, fuso, 0xFF);
  EXPECT_EQ(G().FlagDifferenze[7][4], 0) << "a signed byte compares as its byte";
  AggiornaByteCfg(4, fuso, 2);
  EXPECT_EQ(fuso, 2);
  EXPECT_EQ(G().FlagDifferenze[7][4], 1);

  U16 w{};
  // 70000 is stored as its low 16 bits, 70000 - 65536 = 4464, and differs from 0.
  AggiornaWordCfg(5, w, 70000);
  EXPECT_EQ(w, 70000 & 0xFFFF);
  EXPECT_EQ(G().FlagDifferenze[7][5], 1);

  U32 d{};
  AggiornaDWordCfg(6, d, 0xFFFFFFFFu);
  EXPECT_EQ(d, 0xFFFFFFFFu);
  EXPECT_EQ(G().FlagDifferenze[7][6], 1);

  // Testo<8> holds eight characters, which is why "ab 4567890" is stored as "ab 45678".
  Testo<8> t{};
  t = "ab";
  AggiornaStringaCfg(8, t, "ab ");
  EXPECT_EQ(t.str(), "ab ") << "exact comparison";
  EXPECT_EQ(G().FlagDifferenze[7][8], 1);
  G().FlagDifferenze[7][8] = 0;
  AggiornaStringaCfg(8, t, "ab ");
  AggiornaStringaCfg(8, t, "ab 4567890");  // longer than the field: stored cut ...
  EXPECT_EQ(t.str(), "ab 45678");
  G().FlagDifferenze[7][8] = 0;
  AggiornaStringaCfg(8, t, "ab 4567890");  // ... and the same text again is no change
  EXPECT_EQ(G().FlagDifferenze[7][8], 0);

  // The trimming form compares after removing end blanks: "  ab 45678  " equals what is stored, so
  // no flag is set.
  AggiornaStringaTrimCfg(9, t, "  ab 45678  ");
  EXPECT_EQ(G().FlagDifferenze[7][9], 0);
  AggiornaStringaTrimCfg(9, t, " x ");
  EXPECT_EQ(t.str(), "x");
  EXPECT_EQ(G().FlagDifferenze[7][9], 1);
}

TEST_F(Codec, PackedPlcMessageNeverGoesBeyondInstruction1000) {
  Firmware(310);
  Sp().UltimoElemento = 1000;
  // Code 43 is table 13 and 0x3E7 is 999. The pair (5,3) goes to instruction 999 and (6,4) to
  // 1000; the pair (7,8) would be 1001 and is dropped.
  auto r = Ricevi("4303E75|3|6|4|7|8|", 43);
  ASSERT_EQ(r.esito, EsitoDecodifica::Memorizzato);
  EXPECT_EQ(Cfg().IstruzioniPLC[999].operazione, 5);
  EXPECT_EQ(Cfg().IstruzioniPLC[999].operando, 3);
  EXPECT_EQ(Cfg().IstruzioniPLC[1000].operazione, 6);
  EXPECT_EQ(Cfg().IstruzioniPLC[1000].operando, 4);
  EXPECT_EQ(vista.Conta("Ricevuto:13/999"), 1);
  EXPECT_EQ(vista.Conta("Ricevuto:13/1000"), 1);
  EXPECT_EQ(G().FlagDifferenze[13][999], 1);
  EXPECT_EQ(G().FlagDifferenze[13][1000], 1);

  // Each pair marks its own instruction; a rest without separator holds no pair.
  Cfg().IstruzioniPLC[11].operazione = 9;
  G().FlagDifferenze[13][10] = 0;
  // Element 0x0A is 10: (5,3) lands there, while "ab" has no closing '|' and forms no pair, so
  // instruction 11 keeps its 9.
  Ricevi("43000A5|3|ab", 43);
  EXPECT_EQ(Cfg().IstruzioniPLC[10].operazione, 5);
  EXPECT_EQ(Cfg().IstruzioniPLC[11].operazione, 9);
}

TEST_F(Codec, FirmwareConditionsOfTheReceivedSensor) {
  Firmware(101);
  auto& s = Cfg().Sensori[8];
  s.area_telecomando_RF = 7;
  s.num_autoesclusione = 8;
  s.tempo_autoesclusione = 9;
  // At 101 the sensor message has eight numbers and the description. The RF remote-control area
  // and the auto-exclusion fields are not in it, so their earlier values stay.
  auto r = Ricevi("3100081|2|3|4|5|6|7|8|Sensore|", 31);
  ASSERT_EQ(r.esito, EsitoDecodifica::Memorizzato);
  EXPECT_EQ(s.classe, 1);
  EXPECT_EQ(s.tipo_RF, 7);
  EXPECT_EQ(s.numero_RF, 8);
  EXPECT_EQ(s.descrizione.str(), "Sensore");
  EXPECT_EQ(s.area_telecomando_RF, 7);
  EXPECT_EQ(s.num_autoesclusione, 8);
  EXPECT_EQ(s.tempo_autoesclusione, 9);
}

TEST_F(Codec, MissingAndBadFieldsReadAsZeroOrEmpty) {
  Firmware(310);
  auto& u = Cfg().Uscite[3];
  u.programma = 1;
  u.area = 2;
  u.uscita_fisica = 3;
  u.descrizione = "vecchia";
  // "zz" is no hex, so programma reads 0; area gets 5; the fields missing after it read 0 or
  // empty.
  Ricevi("320003zz|5|", 32);
  EXPECT_EQ(u.programma, 0);
  EXPECT_EQ(u.area, 5);
  EXPECT_EQ(u.uscita_fisica, 0);
  EXPECT_EQ(u.descrizione.str(), "");
}

TEST_F(Codec, ElementOutsideItsTableIsNeverStored) {
  Firmware(310);
  auto prima = std::make_unique<TConfigurazione>(Cfg());
  // Each element is outside its table: element 0; 0x201 = 513, one past the 512 sensors; system
  // element 2; PLC 0x3E9 = 1001; user 0x7FFF beyond 6000; and 0xFFFF in table 6.
  for (const std::string m : {"310000|1|", "310201|1|", "390002|1|", "4303E9|1|2|", "487FFF|1|", "36FFFF|1|"}) {
    SCOPED_TRACE(m);
    vista.Svuota();
    auto r = Ricevi(m, 30);
    EXPECT_EQ(r.esito, EsitoDecodifica::FuoriTabella);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.errore.empty());
    ASSERT_EQ(vista.errori.size(), 1u);
    EXPECT_EQ(vista.errori[0], r.errore);
    EXPECT_EQ(vista.Conta("Timer"), 1) << "the reception goes on";
  }
  // After all six messages the record is byte-identical, and no data or table flag was set.
  EXPECT_EQ(std::memcmp(prima.get(), &Cfg(), sizeof(TConfigurazione)), 0);
  EXPECT_EQ(G().DatiModificati, 0);
  for (int t = 1; t <= 20; ++t) EXPECT_EQ(G().FlagDifferenze[t][0], 0);
}

TEST_F(Codec, UnreadableMessageStoresNothingAndSaysWhy) {
  Firmware(310);
  auto prima = std::make_unique<TConfigurazione>(Cfg());
  // Empty, too short, a non-digit code, non-hex or blank element digits, and a minus sign.
  for (const std::string m : {"", "3", "31000", "x10001|", "3A0001|", "31000G|", "31 001|", "-10001|"}) {
    SCOPED_TRACE(m);
    auto r = Ricevi(m, 31);
    EXPECT_EQ(r.esito, EsitoDecodifica::Illeggibile);
    EXPECT_FALSE(r.errore.empty());
  }
  // Unlike an element outside its table, an unreadable message reaches the view not at all; the
  // reason is only in the result.
  EXPECT_TRUE(vista.chiamate.empty());
  EXPECT_EQ(std::memcmp(prima.get(), &Cfg(), sizeof(TConfigurazione)), 0);
  EXPECT_EQ(G().DatiModificati, 0);
}

TEST_F(Codec, ImportFormReadsDecimalNumbers) {
  Firmware(310);
  // With no prefix the fields are decimal, so "255" and "65535" give 255 and 65535.
  auto r = Ricevi("3100050|255|65535||||||||||Sensore 5|", 31, "");
  ASSERT_EQ(r.esito, EsitoDecodifica::Memorizzato);
  EXPECT_EQ(Cfg().Sensori[5].area, 255);
  EXPECT_EQ(Cfg().Sensori[5].integrazione, 65535);
}

}  // namespace
