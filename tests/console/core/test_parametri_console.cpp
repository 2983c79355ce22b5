// The board parameters page: the working copy against the configuration
// (compare colours, enables), the edits and their checks, the parameter text
// of the x reply, and the saves (a failed one changes nothing; console edits
// reach the file through the main window's save question too).

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/core/parametri_console.h"
#include "model/default.h"
#include "model/file_configurazione.h"
#include "model/globali.h"
#include "model/prompt.h"
#include "model/utilita.h"

namespace {

class ParametriConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NuoviGlobali();
    auto& c = G().Configurazione;
    ConfigurazioneDefault(c);
    c.indirizzo_IP = 0xC0A80164;
    c.MAC_alto = 0x0A0B0C;
    c.MAC_basso = 0x010203;
    c.chiave_crypto = "0123456789ABCDEF";
    c.revisione_HW = 2;
    c.frequenza_RTC = 327680;
    prompt = std::make_shared<PromptScriptato>();
    ImpostaPrompt(prompt);
    LeggiParametriDaFile(G());
    G().DatiModificati = 0;
  }
  void TearDown() override {
    ImpostaPrompt(nullptr);
    std::error_code ec;
    if (!cartella.empty()) std::filesystem::remove_all(cartella, ec);
  }
  TParametriConsole& P() { return G().Console.ParametriConsole; }
  std::string Cartella() {
    cartella = std::filesystem::temp_directory_path() / ("brelto_console_" + std::to_string(::getpid()));
    std::filesystem::create_directories(cartella);
    return cartella.string();
  }

  std::shared_ptr<PromptScriptato> prompt;
  std::filesystem::path cartella;
};

TEST_F(ParametriConsoleTest, ViewComparesWithTheConfiguration) {
  auto v = CalcolaVista(P(), G().Configurazione);
  for (const CampoVista* campo : {&v.mac, &v.ip, &v.chiave, &v.frequenzaRtc, &v.revisioneHw, &v.protezione})
    EXPECT_TRUE(campo->uguale) << campo->testo;
  EXPECT_EQ(v.mac.testo, "10.11.12.1.2.3");
  EXPECT_EQ(v.testoMacEsa, "(Hex: 0A.0B.0C.01.02.03)");
  EXPECT_EQ(v.ip.testo, "192.168.1.100");
  EXPECT_TRUE(v.revisioneHwAbilitata);
  EXPECT_FALSE(v.macAbilitato) << "a MAC already given";

  P().MAC_basso = 0x010204;
  P().indirizzo_IP = 0x0A000001;
  P().chiave_crypto = "0123456789ABCDEF";
  P().revisione_HW = 3;
  v = CalcolaVista(P(), G().Configurazione);
  EXPECT_FALSE(v.mac.uguale);
  EXPECT_FALSE(v.ip.uguale);
  EXPECT_TRUE(v.chiave.uguale);
  EXPECT_FALSE(v.revisioneHwAbilitata);
  EXPECT_TRUE(v.gateway.uguale);
  // The key compares as stored, length included, and shows without trailing blanks.
  G().Configurazione.chiave_crypto = "AB";
  P().chiave_crypto = "AB  ";
  v = CalcolaVista(P(), G().Configurazione);
  EXPECT_FALSE(v.chiave.uguale);
  EXPECT_EQ(v.chiave.testo, "AB");
  // A MAC still unset or a factory one can be typed.
  P().MAC_alto = 0;
  P().MAC_basso = 0;
  EXPECT_TRUE(CalcolaVista(P(), G().Configurazione).macAbilitato);
  P().MAC_alto = ParametriDefaultCorrenti().MAC_alto;
  EXPECT_TRUE(CalcolaVista(P(), G().Configurazione).macAbilitato);
  P().MAC_basso = 0xFFFFFF;
  EXPECT_TRUE(CalcolaVista(P(), G().Configurazione).macAbilitato);
  P().MAC_basso = 5;
  EXPECT_FALSE(CalcolaVista(P(), G().Configurazione).macAbilitato);
}

TEST_F(ParametriConsoleTest, EditsCheckClampAndStoreOnlyInTheWorkingCopy) {
  ModificheParametri m(G());
  struct Caso {
    CampoNumerico campo;
    const char* testo;
    bool memorizza;
    uint32_t valore;
  };
  auto leggi = [&](CampoNumerico c) -> uint32_t {
    switch (c) {
      case CampoNumerico::Fisico: return P().indirizzo_fisico;
      case CampoNumerico::Logico: return P().indirizzo_logico;
      case CampoNumerico::PortaTcp: return P().porta_TCP;
      case CampoNumerico::PortaTcpEsterna: return P().porta_TCP_esterna;
      case CampoNumerico::FrequenzaRtc: return P().frequenza_RTC;
      case CampoNumerico::MaxCorrente: return P().max_corrente_CB;
      case CampoNumerico::RevisioneHw: return P().revisione_HW;
    }
    return 0;
  };
  // A value outside the limits is not stored by the change (the field
  // replaces it by the clamped value as it is left, and that is stored).
  const Caso casi[] = {
      {CampoNumerico::FrequenzaRtc, "300000", false, 327680},
      {CampoNumerico::FrequenzaRtc, "327700", true, 327700},
      {CampoNumerico::FrequenzaRtc, "999999", false, 327700},
      {CampoNumerico::FrequenzaRtc, "327760", true, MassimoFrequenzaRTC},
      {CampoNumerico::FrequenzaRtc, "327760", false, MassimoFrequenzaRTC},
      {CampoNumerico::FrequenzaRtc, "", false, MassimoFrequenzaRTC},
      {CampoNumerico::MaxCorrente, "400", true, 400},
      {CampoNumerico::MaxCorrente, "1500", false, 400},
      {CampoNumerico::MaxCorrente, "1000", true, 1000},
      {CampoNumerico::MaxCorrente, "abc", false, 1000},
      {CampoNumerico::RevisioneHw, "300", false, 2},
      {CampoNumerico::RevisioneHw, "255", true, 255},
      {CampoNumerico::PortaTcp, "70000", false, P().porta_TCP},
      {CampoNumerico::PortaTcp, "65535", true, 65535},
      {CampoNumerico::PortaTcpEsterna, "3003", true, 3003},
      {CampoNumerico::Fisico, "12", true, 12},
      {CampoNumerico::Fisico, "12", true, 12},
      {CampoNumerico::Logico, "-4", false, P().indirizzo_logico},
  };
  for (const auto& caso : casi) {
    EXPECT_EQ(m.Numero(caso.campo, caso.testo), caso.memorizza) << caso.testo;
    EXPECT_EQ(leggi(caso.campo), caso.valore) << caso.testo;
  }
  EXPECT_EQ(G().DatiModificati, 1);
  EXPECT_EQ(G().Console.ModificheConsole, 1);
  EXPECT_EQ(static_cast<uint32_t>(G().Configurazione.frequenza_RTC), 327680u) << "the record is not touched";

  // While the page is filled, nothing is stored.
  G().Console.AggiornamentoUI = 1;
  EXPECT_FALSE(m.Numero(CampoNumerico::Fisico, "99"));
  EXPECT_FALSE(m.Protezione(1));
  EXPECT_FALSE(m.Chiave("AB"));
  EXPECT_FALSE(m.IndirizzoIP(CampoIP::NetMask, "255.0.0.0"));
  EXPECT_TRUE(m.IndirizzoIP(CampoIP::Ip, "10.0.0.9"));
  G().Console.AggiornamentoUI = 0;

  // The key: cut to 16 and its characters filtered as on the system page;
  // stored only when it is empty or 16 long, and not the key already stored.
  P().chiave_crypto = "FEDCBA9876543210";
  EXPECT_TRUE(m.Chiave("0123456789ABCDEF99"));
  EXPECT_EQ(P().chiave_crypto.str(), "0123456789ABCDEF");
  G().DatiModificati = 0;
  EXPECT_FALSE(m.Chiave("0123456789ABCDEF"));
  EXPECT_EQ(G().DatiModificati, 0) << "leaving the key as it is changes nothing";
  for (const char* corta : {"ABCD", "0123456789ABCDE", "0123456789abcdef"}) {
    EXPECT_FALSE(m.Chiave(corta)) << corta;
    EXPECT_EQ(P().chiave_crypto.str(), "0123456789ABCDEF") << corta;
  }
  EXPECT_FALSE(LunghezzaChiaveValida("ABCD"));
  EXPECT_TRUE(LunghezzaChiaveValida("  "));
  EXPECT_EQ(FiltraChiave("Ff G9"), "F9");
  EXPECT_TRUE(m.Chiave(""));
  EXPECT_EQ(P().chiave_crypto.str(), "");

  // Addresses.
  for (const char* errato : {"1.2.3", "1.2.3.256", "1.2.3.4.5", "a.b.c.d", "1..2.3", ""}) {
    prompt->messaggi.clear();
    EXPECT_FALSE(m.IndirizzoIP(CampoIP::Gateway, errato)) << errato;
    EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Indirizzo errato"}) << errato;
  }
  EXPECT_TRUE(m.IndirizzoIP(CampoIP::IpEsterno, "0.0.0.0"));
  EXPECT_EQ(static_cast<uint32_t>(P().indirizzo_IP_esterno), 0u);
  EXPECT_TRUE(m.IndirizzoIP(CampoIP::Sntp2, "1.2.3.4"));
  EXPECT_EQ(static_cast<uint32_t>(P().indirizzo_SNTP_2), 0x01020304u);
  // Left as it is (a field passed through): taken, and no change.
  G().DatiModificati = 0;
  G().Console.ModificheConsole = 0;
  EXPECT_TRUE(m.IndirizzoIP(CampoIP::Sntp2, "1.2.3.4"));
  EXPECT_EQ(G().DatiModificati, 0);
  EXPECT_EQ(G().Console.ModificheConsole, 0);

  // The MAC: the low half without a question, the high half only after a Yes.
  prompt->domande.clear();
  EXPECT_TRUE(m.Mac("10.11.12.7.8.9"));
  EXPECT_TRUE(prompt->domande.empty());
  EXPECT_EQ(static_cast<uint32_t>(P().MAC_basso), 0x070809u);
  prompt->risposte = {Risposta::No};
  EXPECT_TRUE(m.Mac("1.2.3.4.5.6"));
  EXPECT_EQ(prompt->domande.back(), "Confermi modifica prima parte del MAC?");
  EXPECT_EQ(static_cast<uint32_t>(P().MAC_alto), 0x0A0B0Cu);
  EXPECT_EQ(static_cast<uint32_t>(P().MAC_basso), 0x040506u);
  prompt->risposte = {Risposta::Si};
  EXPECT_TRUE(m.Mac("1.2.3.4.5.6"));
  EXPECT_EQ(static_cast<uint32_t>(P().MAC_alto), 0x010203u);
  // The MAC left as it is, or differing only in a first part not confirmed:
  // no change.
  G().DatiModificati = 0;
  G().Console.ModificheConsole = 0;
  EXPECT_TRUE(m.Mac("1.2.3.4.5.6"));
  prompt->risposte = {Risposta::No};
  EXPECT_TRUE(m.Mac("9.9.9.4.5.6"));
  EXPECT_EQ(static_cast<uint32_t>(P().MAC_alto), 0x010203u);
  EXPECT_EQ(G().DatiModificati, 0);
  EXPECT_EQ(G().Console.ModificheConsole, 0);
  prompt->messaggi.clear();
  EXPECT_FALSE(m.Mac("1.2.3.4.5.300"));
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"MAC errato"});
}

TEST_F(ParametriConsoleTest, ReplyTextOfXIsReadWholeOrNotAtAll) {
  // 220: every field, each followed by a separator but the last.
  const std::string corpo =
      "x000A0B0C|00010203|C0A80164|FFFFFF00|C0A80101|0BB9|0A000001|0A000002|0007|0009|2|AB              |00050000|01F4|04";
  TParametriConsole p{};
  ASSERT_TRUE(DecodificaParametri(corpo, 220, p));
  EXPECT_EQ(p.chiave_crypto.str(), "AB") << "the padding of the key is not part of it";
  EXPECT_EQ(static_cast<uint32_t>(p.indirizzo_SNTP_2), 0x0A000002u);
  EXPECT_EQ(p.revisione_HW, 4);
  EXPECT_EQ(corpo.substr(PosizioneChiaveRispostaX(220), 2), "AB");
  EXPECT_EQ(("X" + TestoParametriX(p, 220)).substr(PosizioneChiaveRichiestaX(220), 3), "AB ");
  EXPECT_EQ(("X" + TestoParametriX(p, 100)).substr(PosizioneChiaveRichiestaX(100), 3), "AB ");
  EXPECT_EQ(corpo.size(), TestoParametriX(p, 220).size() - 1);
  // A field that is not hexadecimal, or a text cut short: nothing is taken.
  TParametriConsole q{};
  q.indirizzo_IP = 5;
  for (std::string errato : {std::string(corpo).replace(1, 1, "G"), corpo.substr(0, corpo.size() - 1),
                             std::string(corpo).replace(corpo.size() - 6, 1, " ")}) {
    EXPECT_FALSE(DecodificaParametri(errato, 220, q)) << errato;
    EXPECT_EQ(static_cast<uint32_t>(q.indirizzo_IP), 5u);
  }
  EXPECT_EQ(MascheraChiave("abcdefghijklmnopqrstu", 3), "abc****************tu");
  EXPECT_EQ(MascheraChiave("abcde", 3), "abc**");
}

TEST_F(ParametriConsoleTest, SaveFailingChangesNothingAndSucceedingClearsTheMarks) {
  ModificheParametri m(G());
  ASSERT_TRUE(m.IndirizzoIP(CampoIP::Ip, "10.0.0.1"));
  G().FlagDifferenze[9][0] = 1;
  G().NomeFileConfigurazione = "/nonexistent_folder_brelto/impianto.fc5";
  EXPECT_FALSE(SalvaParametriSuFile(G()));
  EXPECT_EQ(prompt->messaggi.back(), "Impossibile salvare il file di configurazione: " + G().NomeFileConfigurazione);
  EXPECT_EQ(G().DatiModificati, 1);
  EXPECT_EQ(static_cast<uint32_t>(G().Configurazione.indirizzo_IP), 0xC0A80164u);
  EXPECT_FALSE(CalcolaVista(P(), G().Configurazione).ip.uguale) << "the red mark stays";
  EXPECT_EQ(G().FlagDifferenze[9][0], 1);

  G().NomeFileConfigurazione = Cartella() + "/impianto.fc5";
  ASSERT_TRUE(SalvaParametriSuFile(G()));
  EXPECT_EQ(G().DatiModificati, 0);
  EXPECT_EQ(G().Console.ModificheConsole, 0);
  EXPECT_EQ(G().FlagDifferenze[9][0], 0);
  EXPECT_TRUE(CalcolaVista(P(), G().Configurazione).ip.uguale);
  auto letto = std::make_unique<TConfigurazione>();
  ASSERT_TRUE(CaricaConfigurazione(G().NomeFileConfigurazione, *letto));
  EXPECT_EQ(static_cast<uint32_t>(letto->indirizzo_IP), 0x0A000001u);
}

TEST_F(ParametriConsoleTest, TheMainWindowsSaveQuestionCarriesConsoleEdits) {
  // As the console window registers it.
  RegistraConsegnaModificheConsole(G());
  G().NomeFileConfigurazione = Cartella() + "/impianto.fc5";
  ModificheParametri m(G());
  ASSERT_TRUE(m.Numero(CampoNumerico::Logico, "321"));
  prompt->risposte = {Risposta::Si};
  ASSERT_TRUE(ChiediSalvataggioModifiche());
  auto letto = std::make_unique<TConfigurazione>();
  ASSERT_TRUE(CaricaConfigurazione(G().NomeFileConfigurazione, *letto));
  EXPECT_EQ(static_cast<uint16_t>(letto->indirizzo_logico), 321);
  EXPECT_EQ(G().Console.ModificheConsole, 0);
  // Values read from the board but not edited are not put into the record.
  P().indirizzo_logico = 555;
  G().DatiModificati = 1;
  prompt->risposte = {Risposta::No};
  ASSERT_TRUE(ChiediSalvataggioModifiche());
  EXPECT_EQ(static_cast<uint16_t>(G().Configurazione.indirizzo_logico), 321);
}

// Every numeric field of the page: what may be typed (digits, after a minus
// sign; a number past the upper limit is taken, to be clamped at once) and
// what the field shows once it is left.
TEST_F(ParametriConsoleTest, NumericFieldsTakeOnlyTheirRangeAndShowTheClampedValueOnLeaving) {
  P().porta_TCP = 3001;
  P().indirizzo_logico = 9;
  P().frequenza_RTC = 327680;
  struct Caso {
    CampoNumerico campo;
    const char* testo;
    StatoTestoNumero stato;
    const char* inUscita;
  };
  using S = StatoTestoNumero;
  const Caso casi[] = {
      {CampoNumerico::PortaTcp, "65535", S::Valido, "65535"},
      {CampoNumerico::PortaTcp, "70000", S::OltreMassimo, "65535"},
      {CampoNumerico::PortaTcp, "", S::Incompleto, "3001"},
      {CampoNumerico::PortaTcp, "123456789012345678901234", S::OltreMassimo, "65535"},
      {CampoNumerico::PortaTcpEsterna, "65536", S::OltreMassimo, "65535"},
      {CampoNumerico::PortaTcpEsterna, "0", S::Valido, "0"},
      {CampoNumerico::Fisico, "99999", S::OltreMassimo, "65535"},
      {CampoNumerico::Logico, "-1", S::Incompleto, "0"},
      {CampoNumerico::Logico, "-", S::Incompleto, "9"},
      {CampoNumerico::PortaTcp, "-123456789012345678901234", S::Incompleto, "0"},
      {CampoNumerico::FrequenzaRtc, "-5", S::Incompleto, "327600"},
      {CampoNumerico::Logico, "5-", S::Rifiutato, "9"},
      {CampoNumerico::Logico, "--5", S::Rifiutato, "9"},
      {CampoNumerico::Logico, "1a", S::Rifiutato, "9"},
      {CampoNumerico::FrequenzaRtc, "300000", S::Incompleto, "327600"},
      {CampoNumerico::FrequenzaRtc, "3", S::Incompleto, "327600"},
      {CampoNumerico::FrequenzaRtc, "327760", S::Valido, "327760"},
      {CampoNumerico::FrequenzaRtc, "327761", S::OltreMassimo, "327760"},
      {CampoNumerico::FrequenzaRtc, "", S::Incompleto, "327680"},
      {CampoNumerico::MaxCorrente, "1000", S::Valido, "1000"},
      {CampoNumerico::MaxCorrente, "1001", S::OltreMassimo, "1000"},
      {CampoNumerico::RevisioneHw, "255", S::Valido, "255"},
      {CampoNumerico::RevisioneHw, "999", S::OltreMassimo, "255"},
      {CampoNumerico::RevisioneHw, "00000000000", S::Valido, "0"},
      {CampoNumerico::RevisioneHw, "+1", S::Rifiutato, "1"},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.testo);
    EXPECT_EQ(ValutaTestoNumero(c.campo, c.testo), c.stato);
    EXPECT_EQ(TestoNumeroInUscita(c.campo, c.testo, P()), c.inUscita);
    // What a field shows once left is always taken and stored as shown.
    const std::string mostrato = TestoNumeroInUscita(c.campo, c.testo, P());
    EXPECT_EQ(ValutaTestoNumero(c.campo, mostrato), S::Valido);
  }
}

// The line that says a clamp names the field by its label, what was typed,
// the limits and the value set.
TEST_F(ParametriConsoleTest, AClampIsSaidWithTheFieldTheLimitsAndTheValue) {
  EXPECT_EQ(TestoNumeroLimitato(CampoNumerico::PortaTcp, "70000", "65535"),
            "porta TCP int.: 70000 fuori dai limiti (0 - 65535), impostato 65535");
  EXPECT_EQ(TestoNumeroLimitato(CampoNumerico::FrequenzaRtc, "3", "327600"),
            "Frequenza RTC (Hz * 10): 3 fuori dai limiti (327600 - 327760), impostato 327600");
}

// The key field given up without being left (another page, the window
// closed, a save from the main window): a key it may be left with is
// stored, one of the wrong length is dropped and the stored key stays.
TEST_F(ParametriConsoleTest, AKeyFieldGivenUpStoresAValidKeyAndDropsAWrongOne) {
  using E = EsitoCampoLasciato;
  struct Caso {
    const char* memorizzata;
    const char* campo;
    E esito;
    const char* dopo;
  };
  const Caso casi[] = {
      {"0123456789ABCDEF", "0123456789ABCDEF", E::Nulla, "0123456789ABCDEF"},
      {"0123456789ABCDEF", "FEDCBA9876543210", E::Memorizzata, "FEDCBA9876543210"},
      {"0123456789ABCDEF", "", E::Memorizzata, ""},
      {"0123456789ABCDEF", "ABC", E::Ripristinata, "0123456789ABCDEF"},
      {"", "ABC", E::Ripristinata, ""},
      {"1234", "1234", E::Nulla, "1234"},
      {"1234", "0123456789ABCDE", E::Ripristinata, "1234"},
      // Kept with the blanks that pad it, shown without them.
      {"                ", "", E::Nulla, "                "},
      {"1234            ", "1234", E::Nulla, "1234            "},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(std::string(c.memorizzata) + " <- " + c.campo);
    P().chiave_crypto = c.memorizzata;
    G().DatiModificati = 0;
    EXPECT_EQ(LasciaChiave(G(), c.campo), c.esito);
    EXPECT_EQ(P().chiave_crypto.str(), c.dopo);
    EXPECT_EQ(G().DatiModificati, c.esito == E::Memorizzata ? 1 : 0);
  }
}

// Tabbing through the key field leaves the key as the field shows it: a key
// stored with the blanks that pad it (16 blanks, as files may hold an empty
// key) is not marked changed; a key typed over it is.
TEST_F(ParametriConsoleTest, AKeyLeftAsItIsShownIsNotChanged) {
  for (const char* memorizzata : {"                ", "0123456789ABCDEF", ""}) {
    SCOPED_TRACE(std::string("[") + memorizzata + "]");
    P().chiave_crypto = memorizzata;
    G().DatiModificati = 0;
    const std::string mostrata = CalcolaVista(P(), G().Configurazione).chiave.testo;
    EXPECT_EQ(mostrata, ChiaveMostrata(P()));
    EXPECT_FALSE(ModificheParametri(G()).Chiave(mostrata));
    EXPECT_EQ(P().chiave_crypto.str(), memorizzata);
    EXPECT_EQ(G().DatiModificati, 0);
    EXPECT_EQ(ModificheParametri(G()).Chiave("FEDCBA9876543210"), true);
    EXPECT_EQ(G().DatiModificati, 1);
  }
}

// An address or MAC field given up (its window closed, a read, the save
// question): a text leaving would take is stored without a word or a box; a
// wrong one, or a MAC whose first part would need the question, is dropped,
// with nothing stored and no box; a text that shows the stored value needs
// nothing.
TEST_F(ParametriConsoleTest, AnAddressOrMacGivenUpIsStoredOrDroppedWithoutABox) {
  using E = EsitoCampoLasciato;
  struct Caso {
    bool mac;
    const char* campo;
    E esito;
    const char* dopo;
  };
  const Caso casi[] = {
      {false, "192.168.1.100", E::Nulla, "192.168.1.100"},
      {false, "10.0.0.9", E::Memorizzata, "10.0.0.9"},
      {false, "010.0.0.9", E::Memorizzata, "10.0.0.9"},
      {false, "10.0.0.300", E::Ripristinata, "192.168.1.100"},
      {false, "10.0.0", E::Ripristinata, "192.168.1.100"},
      {false, "", E::Ripristinata, "192.168.1.100"},
      {true, "10.11.12.1.2.3", E::Nulla, "10.11.12.1.2.3"},
      {true, "10.11.12.7.8.9", E::Memorizzata, "10.11.12.7.8.9"},
      {true, "10.11.13.1.2.3", E::Ripristinata, "10.11.12.1.2.3"},
      {true, "10.11.12.1.2", E::Ripristinata, "10.11.12.1.2.3"},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.campo);
    LeggiParametriDaFile(G());
    G().DatiModificati = 0;
    const E esito = c.mac ? LasciaMac(G(), c.campo) : LasciaIndirizzo(G(), CampoIP::Ip, c.campo);
    EXPECT_EQ(esito, c.esito);
    EXPECT_EQ(c.mac ? MACToStrDec(P().MAC_alto, P().MAC_basso) : IPToStr(P().indirizzo_IP), c.dopo);
    EXPECT_EQ(G().DatiModificati, c.esito == E::Memorizzata ? 1 : 0);
    EXPECT_EQ(G().Console.ModificheConsole, c.esito == E::Memorizzata ? 1 : 0);
  }
  EXPECT_TRUE(prompt->messaggi.empty());
  EXPECT_TRUE(prompt->domande.empty());
  EXPECT_EQ(TestoCampoScartato("gateway", "10.0.0.300"),
            "Campo \"gateway\": valore scritto \"10.0.0.300\" non accettato, non memorizzato; il campo mostra di "
            "nuovo quello memorizzato");
}

// The save question is decided after the fields being typed have decided
// (the console's among them) and the console's edits are in the record: a
// key typed and not yet left may be the only change, and the question comes
// for it.
TEST_F(ParametriConsoleTest, TheSaveQuestionIsDecidedAfterTheConsoleGivesUpItsFields) {
  G().NomeFileConfigurazione = Cartella() + "/impianto.fc5";
  std::string campo = "A1B2C3D4E5F60718";  // the key field, typed and not left
  // As the main window and the console window register them.
  G().DecidiCampiInScrittura = [&] { LasciaChiave(G(), campo); };
  RegistraConsegnaModificheConsole(G());
  ASSERT_EQ(G().DatiModificati, 0);
  prompt->risposte = {Risposta::Si};
  ASSERT_TRUE(ChiediSalvataggioModifiche());
  EXPECT_EQ(prompt->domande, std::vector<std::string>{std::string(TestoDomandaSalvataggio)});
  auto letto = std::make_unique<TConfigurazione>();
  ASSERT_TRUE(CaricaConfigurazione(G().NomeFileConfigurazione, *letto));
  EXPECT_EQ(letto->chiave_crypto.str(), "A1B2C3D4E5F60718");
  // Nothing typed, nothing changed: no question.
  prompt->domande.clear();
  ASSERT_TRUE(ChiediSalvataggioModifiche());
  EXPECT_TRUE(prompt->domande.empty());
  G().DecidiCampiInScrittura = nullptr;
}

// An address stored into the working copy is not in the record until the
// console's save: a save of the record alone (another window's) writes the
// file without it and leaves the change counted, so the save question still
// comes, and Yes writes it. Once in the file, nothing is left to ask.
TEST_F(ParametriConsoleTest, ASaveOfTheRecordAloneLeavesTheConsoleEditCounted) {
  G().NomeFileConfigurazione = Cartella() + "/impianto.fc5";
  RegistraConsegnaModificheConsole(G());
  LeggiParametriDaFile(G());
  ASSERT_TRUE(SalvaConfigurazione(G().NomeFileConfigurazione, G().Configurazione));
  ASSERT_EQ(G().DatiModificati, 0);
  ASSERT_TRUE(ModificheParametri(G()).IndirizzoIP(CampoIP::Gateway, "10.4.4.4"));
  auto nelFile = [] {
    auto letto = std::make_unique<TConfigurazione>();
    EXPECT_TRUE(CaricaConfigurazione(G().NomeFileConfigurazione, *letto));
    return IPToStr(letto->gateway);
  };
  ASSERT_TRUE(SalvaConfigurazione(G().NomeFileConfigurazione, G().Configurazione));
  EXPECT_EQ(G().DatiModificati, 1);
  prompt->risposte = {Risposta::Si};
  ASSERT_TRUE(ChiediSalvataggioModifiche());
  EXPECT_EQ(prompt->domande, std::vector<std::string>{std::string(TestoDomandaSalvataggio)});
  EXPECT_EQ(G().DatiModificati, 0);
  EXPECT_EQ(nelFile(), "10.4.4.4");
  prompt->domande.clear();
  ASSERT_TRUE(SalvaConfigurazione(G().NomeFileConfigurazione, G().Configurazione));
  EXPECT_EQ(G().DatiModificati, 0);
  ASSERT_TRUE(ChiediSalvataggioModifiche());
  EXPECT_TRUE(prompt->domande.empty());
}

// A master key of another length than 0 or 16 in the working copy (as read
// from a board) never reaches the record: not by "salva dati su file", not
// by the step before the main window's save question; each time it is said.
TEST_F(ParametriConsoleTest, AKeyOfTheWrongLengthNeverReachesTheRecord) {
  G().NomeFileConfigurazione = Cartella() + "/impianto.fc5";
  std::vector<std::string> avvisi;
  const AvvisoConsole avviso = [&](std::string_view t) { avvisi.emplace_back(t); };
  RegistraConsegnaModificheConsole(G(), avviso);
  ModificheParametri m(G());
  for (const char* chiaveScheda : {"ABCD", "0123456789ABCDE"}) {
    SCOPED_TRACE(chiaveScheda);
    avvisi.clear();
    P().chiave_crypto = chiaveScheda;
    ASSERT_TRUE(m.Numero(CampoNumerico::Logico, "77"));
    prompt->risposte = {Risposta::Si};
    ASSERT_TRUE(ChiediSalvataggioModifiche());
    ASSERT_TRUE(SalvaParametriSuFile(G(), avviso));
    ASSERT_EQ(avvisi.size(), 2u);
    EXPECT_EQ(avvisi[0], TestoChiaveNonCopiata);
    EXPECT_EQ(G().Configurazione.chiave_crypto.str(), "0123456789ABCDEF");
    EXPECT_EQ(static_cast<uint16_t>(G().Configurazione.indirizzo_logico), 77) << "the other fields are copied";
    auto letto = std::make_unique<TConfigurazione>();
    ASSERT_TRUE(CaricaConfigurazione(G().NomeFileConfigurazione, *letto));
    EXPECT_EQ(letto->chiave_crypto.str(), "0123456789ABCDEF");
  }
  // A key of 16 or none is copied, without a word.
  for (const char* buona : {"FEDCBA9876543210", ""}) {
    avvisi.clear();
    P().chiave_crypto = buona;
    ASSERT_TRUE(SalvaParametriSuFile(G(), avviso));
    EXPECT_TRUE(avvisi.empty());
    EXPECT_EQ(G().Configurazione.chiave_crypto.str(), buona);
  }
}

}  // namespace
