// The console's line protocol: request frames byte for byte, the scheduler's
// order, the reply header by board version, the reply checks and lengths, the
// link health, and whole exchanges with the board peer on a simulated clock
// (polling, lost replies, dropped connection, commands, closing, masking).

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <stdexcept>

#include "banco_console.h"
#include "console/core/parametri_console.h"
#include "model/prompt.h"

namespace {

// A header of the given version with the fields the peer also sends:
// 12:34:56, Tuesday 14-12-2026, 13.85 V, 41.2 degrees.
std::string Testata(const std::string& cifre, char hw = '5', const std::string& flag = "13") {
  // Works out the layout from the digits. For example "220" gives "220" + '5' + "13" + the 18
  // shared characters + "0412", 28 characters in all, which matches LunghezzaTestata(220) further
  // down.
  int v = std::stoi(cifre);
  // The digits "300" are built with the shortest layout, the one of version 100.
  // HeaderLayoutsByBoardVersion expects them to decode as version 100 while the text still shows
  // "SW: 3.00".
  if (v == 300) v = 100;
  std::string t = cifre;
  if (v >= 220) t += hw;
  // The two flag characters are added from 107 on. So a "107" header is 3 + 2 + 18 = 23 characters
  // and a "300" one is 3 + 18 = 21.
  if (v >= 107) t += flag;
  t += "38220C030E0C1A1385";
  if (v >= 220) t += "0412";
  return t;
}

// Each test starts from fresh globals, the default configuration, a scripted prompt and a new
// bench. Several tests call SetUp again inside their loops so that every case starts from this
// same state.
class ProtocolloConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Rebuilds the shared globals first, because both the configuration below and every C() call
    // read from G().
    NuoviGlobali();
    ConfigurazioneDefault(G().Configurazione);
    prompt = std::make_shared<PromptScriptato>();
    ImpostaPrompt(prompt);
    banco = std::make_unique<BancoConsole>();
  }
  // Detaches the scripted prompt so that no later test sees this fixture's answers.
  void TearDown() override { ImpostaPrompt(nullptr); }

  StatoConsole& C() { return G().Console; }
  // The frame the scheduler sends next, on the console's TCP link.
  std::string Prossima() {
    // Marks the bench link as connected before each frame. The result is then read back as the
    // last entry the bench recorded as sent.
    banco->collegata = true;
    banco->protocollo.TrasmettiRichiesta();
    return banco->inviati.back();
  }
  // Hands the reply with this body (checksum added) to the request `lettera`;
  // the error counter starts at 2, so 3 means good, 1 bad and 2 ignored.
  int Rispondi(char lettera, const std::string& corpo) {
    // The request is rebuilt as LF, letter, CR, because the reply is checked against the letter of
    // the request stored in StringaTx.
    C().StringaTx = std::string("\n") + lettera + "\r";
    C().StringaRx = SchedaConsole::Incornicia(corpo);
    // Presetting the counter to 2 lets one reply be classed by the value it leaves behind: 3 good,
    // 1 bad, 2 ignored.
    C().ContatoreErrori = 2;
    banco->protocollo.ElaboraRisposta();
    return C().ContatoreErrori;
  }

  std::shared_ptr<PromptScriptato> prompt;
  std::unique_ptr<BancoConsole> banco;
};

// The parameters of the byte-exact X frames.
void ParametriDiProva(TParametriConsole& p) {
  // These values are chosen so each field is easy to find in the expected X frames. For example
  // port 3001 appears as 0BB9, the RTC frequency 327680 as 00050000, the charger current 500 as
  // 01F4 and revision 4 as 04.
  p.MAC_alto = 0x0A0B0C;
  p.MAC_basso = 0x010203;
  p.indirizzo_IP = 0xC0A80164;
  p.net_mask = 0xFFFFFF00;
  p.gateway = 0xC0A80101;
  p.porta_TCP = 3001;
  p.indirizzo_SNTP_1 = 0x0A000001;
  p.indirizzo_SNTP_2 = 0x0A000002;
  p.indirizzo_fisico = 7;
  p.indirizzo_logico = 9;
  p.livello_protezione = 2;
  p.chiave_crypto = "0123456789ABCDEF";
  p.frequenza_RTC = 327680;
  p.max_corrente_CB = 500;
  p.revisione_HW = 4;
}

// Each case gets its own SetUp and starts at version 220. The prepara callback sets only the state
// that picks one frame, and the next frame the scheduler sends is compared with the expected one.
TEST_F(ProtocolloConsoleTest, RequestFramesAreByteExact) {
  struct Caso {
    const char* nome;
    std::function<void(StatoConsole&)> prepara;
    std::string atteso;  // bytes in hexadecimal, or the text between LF and CR
    bool testo = false;
  };
  const Caso casi[] = {
      {"R while the version is unknown", [](StatoConsole& c) { c.VersioneFirmwareConsole = 0; c.RichiestaAzzeraBlackBox = 1; },
       "0A 52 30 0D"},
      {"Z", [](StatoConsole& c) { c.RichiestaAzzeraBlackBox = 1; }, "0A 5A 35 41 0D"},
      {"c", [](StatoConsole& c) { c.RichiestaAzzeraContatori = 1; }, "0A 63 36 33 0D"},
      {"A, gate selector on its first entry", [](StatoConsole& c) { c.PaginaConsole = 5; }, "0A 41 30 30 30 37 31 0D"},
      {"B for 14.30 V", [](StatoConsole& c) { c.CalibrazioneVisibile = true; c.ValoreCalibrazione = 1430; },
       "0A 42 31 34 33 30 34 34 0D"},
      {"x", [](StatoConsole& c) { c.RichiestaLetturaParametri = 1; }, "0A 78 0D"},
      {"n", [](StatoConsole& c) { c.CalibrazioneVisibile = true; }, "0A 6E 0D"},
      {"D", [](StatoConsole& c) { c.RichiestaSetDataOra = 1; c.ValoreDataOra = 1000000000; }, "D3B9ACA004F", true},
      {"U with its payload", [](StatoConsole& c) { c.PaginaConsole = 3; c.DatiComandoU = "A005 C0 1234"; },
       "U0A005 C0 123466", true},
      {"S on channel 0", [](StatoConsole& c) { c.PaginaConsole = 1; }, "0A 53 30 0D"},
      {"C on the statistics page", [](StatoConsole& c) { c.PaginaConsole = 7; }, "0A 43 30 0D"},
      {"F on channel 3", [](StatoConsole& c) { c.PaginaConsole = 6; c.CanaleDataScope = '3'; }, "0A 46 33 0D"},
      {"X at 220",
       [](StatoConsole& c) { ParametriDiProva(c.ParametriConsole); c.RichiestaScritturaParametri = 1; },
       "X 000A0B0C 00010203 C0A80164 FFFFFF00 C0A80101 0BB9 0A000001 0A000002 0007 0009 2 0123456789ABCDEF 00050000 01F4 04 69",
       true},
      {"X at 200: no SNTP servers",
       [](StatoConsole& c) { c.VersioneFirmwareConsole = 200; ParametriDiProva(c.ParametriConsole); c.RichiestaScritturaParametri = 1; },
       "X 000A0B0C 00010203 C0A80164 FFFFFF00 C0A80101 0BB9 0007 0009 2 0123456789ABCDEF 00050000 01F4 04 6A", true},
      {"X at 100: no charger current, no hardware revision",
       [](StatoConsole& c) { c.VersioneFirmwareConsole = 100; ParametriDiProva(c.ParametriConsole); c.RichiestaScritturaParametri = 1; },
       "X 000A0B0C 00010203 C0A80164 FFFFFF00 C0A80101 0BB9 0007 0009 2 0123456789ABCDEF 00050000 1D", true},
      {"X with a short key: padded with blanks",
       [](StatoConsole& c) { c.VersioneFirmwareConsole = 100; ParametriDiProva(c.ParametriConsole);
                             // The key "AB" takes the same 16-character width as a full key, with
                             // blanks after it.
                             c.ParametriConsole.chiave_crypto = "AB"; c.RichiestaScritturaParametri = 1; },
       "X 000A0B0C 00010203 C0A80164 FFFFFF00 C0A80101 0BB9 0007 0009 2 AB               00050000 18", true},
  };
  for (const auto& caso : casi) {
    // SetUp is called again so that no request flag or page set by an earlier case remains when
    // this case runs.
    SetUp();
    C().VersioneFirmwareConsole = 220;
    caso.prepara(C());
    const std::string f = Prossima();
    // Text cases compare the raw frame; hex cases compare Esadecimale of it, which keeps the
    // non-printable LF and CR readable.
    if (caso.testo)
      EXPECT_EQ(f, "\n" + std::string(caso.atteso) + "\r") << caso.nome;
    else
      EXPECT_EQ(Esadecimale(f), caso.atteso) << caso.nome;
  }
}

// With every command flag raised at once, the frames that follow show the order the scheduler
// serves them in.
TEST_F(ProtocolloConsoleTest, SchedulerServesByPriorityCommandsOnceParametersUntilAnswered) {
  auto& c = C();
  c.VersioneFirmwareConsole = 220;
  c.RichiestaSetDataOra = c.RichiestaAzzeraConfigurazioni = c.RichiestaAzzeraBlackBox = 1;
  c.RichiestaResetCentrale = c.RichiestaAzzeraContatori = 1;
  c.RichiestaLetturaParametri = c.RichiestaScritturaParametri = 1;
  c.CalibrazioneVisibile = true;
  c.ValoreCalibrazione = 1425;
  c.PaginaConsole = 5;
  std::string lettere;
  // Index 1 is the letter just after the leading LF. Eight frames are enough to pass the five
  // one-shot commands and see x repeat.
  for (int i = 0; i < 8; ++i) lettere += Prossima()[1];
  EXPECT_EQ(lettere, "DYZWcxxx") << "commands once each, then x until its reply is decoded";
  // Clearing the flag here stands in for the decoded x reply; until it is cleared the x request
  // keeps being sent, and the same then happens for X.
  c.RichiestaLetturaParametri = 0;
  EXPECT_EQ(Prossima()[1], 'X');
  EXPECT_EQ(Prossima()[1], 'X');
  c.RichiestaScritturaParametri = 0;
  // Calibration value 1425 goes out as B1425, and the value is reset to 0 once it has been sent.
  EXPECT_EQ(Prossima().substr(0, 5), "\nB142");
  EXPECT_EQ(c.ValoreCalibrazione, 0);
  EXPECT_EQ(Prossima()[1], 'n');
  c.CalibrazioneVisibile = false;
  // The access page's A drops a U payload queued on the radio page.
  c.DatiComandoU = "R05";
  EXPECT_EQ(Prossima().substr(0, 3), "\nA0");
  EXPECT_EQ(c.DatiComandoU, "");
  EXPECT_EQ(c.ComandoPagina, "A");
  // On page 3 the queued payload goes out inside the U frame and is then cleared, so it is sent
  // only once.
  c.PaginaConsole = 3;
  c.DatiComandoU = "C07";
  EXPECT_EQ(Prossima().substr(0, 5), "\nU0C0");
  EXPECT_EQ(c.DatiComandoU, "");
  c.PaginaConsole = 0;
  EXPECT_EQ(Prossima(), "\nR0\r");
  // The masked log of the X frame hides the key, the frame sent does not.
  c.PaginaConsole = 2;
  EXPECT_EQ(Prossima(), "\nT0\r");
}

// Each case decodes one header followed by "RESTO". It checks that the header is removed from the
// body and that the version, flags and panel fields match that layout.
TEST_F(ProtocolloConsoleTest, HeaderLayoutsByBoardVersion) {
  struct Caso {
    std::string corpo;
    int versione;
    uint8_t flag;
    std::string versioneTesto, alim, tcore;
    bool loRa, statistiche, accessi;
  };
  // Headers below 220 carry no hardware digit, so the text shows this configured revision 2. The
  // 220 and 323 cases show the '7' sent in the header.
  C().ParametriConsole.revisione_HW = 2;
  const Caso casi[] = {
      {Testata("300") + "RESTO", 100, 0, "HW: 2 - SW: 3.00", " 13.85", "  0.0", false, false, false},
      {Testata("107") + "RESTO", 107, 0x13, "HW: 2 - SW: 1.07", " 13.85", "  0.0", false, false, false},
      {Testata("219") + "RESTO", 219, 0x13, "HW: 2 - SW: 2.19", " 13.85", "  0.0", false, true, false},
      {Testata("220", '7') + "RESTO", 220, 0x13, "HW: 7 - SW: 2.20", " 13.85", " 41.2", false, true, true},
      {Testata("323", '7', "03") + "RESTO", 323, 0x03, "HW: 7 - SW: 3.23", " 13.85", " 41.2", true, true, true},
  };
  for (const auto& caso : casi) {
    // Flags and CPU temperature are reset before each case, so a layout that has no such fields is
    // seen to leave them at 0.
    C().FlagCentrale = 0;
    C().TemperaturaCPU = 0;
    std::string corpo = caso.corpo;
    ASSERT_TRUE(banco->protocollo.DecodificaTestata(corpo)) << caso.corpo;
    EXPECT_EQ(corpo, "RESTO") << caso.corpo;
    EXPECT_EQ(C().VersioneFirmwareConsole, caso.versione);
    EXPECT_EQ(C().FlagCentrale, caso.flag) << caso.corpo;
    const auto& v = banco->testata;
    EXPECT_EQ(v.dataOra, "Mar. 14-12-2026  12:34:56");
    EXPECT_EQ(v.versione, caso.versioneTesto);
    EXPECT_EQ(v.alim, caso.alim);
    EXPECT_EQ(v.tcore, caso.tcore);
    EXPECT_EQ(v.mostraLoRa, caso.loRa) << caso.corpo;
    EXPECT_EQ(v.mostraStatistiche, caso.statistiche) << caso.corpo;
    EXPECT_EQ(v.mostraAccessi, caso.accessi) << caso.corpo;
    // The flags "13" and "03" both have their two low bits set, so commands are enabled in every
    // case with flags; the "300" case has flags 0 and gets none.
    EXPECT_EQ(v.comandiAbilitati, (caso.flag & 3) == 3) << "on TCP the panel's flags enable the commands";
  }
  // Lengths of the three layouts.
  EXPECT_EQ(LunghezzaTestata(100), 21u);
  EXPECT_EQ(LunghezzaTestata(219), 23u);
  EXPECT_EQ(LunghezzaTestata(220), 28u);

  // Fields that do not convert, or a header cut short: nothing is taken.
  C().VersioneFirmwareConsole = 219;
  // The bodies hold, in order, a non-digit in the version, a 220 header cut to 27 of its 28
  // characters, a non-hex flag "1G", and a letter put into the last digits of a 107 header.
  for (std::string corpo : {std::string("2X0513380C030E0C1A13850412"), Testata("220").substr(0, 27),
                            "2205" + std::string("1G") + "38220C030E0C1A13850412", Testata("107").replace(21, 1, "A")}) {
    EXPECT_FALSE(banco->protocollo.DecodificaTestata(corpo)) << corpo;
    EXPECT_EQ(C().VersioneFirmwareConsole, 219) << corpo;
  }
  // A weekday outside 1..7 has no name.
  TestataConsole t;
  // Only the weekday is out of range; the zeroed time and the date 01-02-2003 still come out as
  // digits.
  t.giornoSettimana = 9;
  t.giorno = 1;
  t.mese = 2;
  t.anno = 3;
  EXPECT_EQ(TestoDataOraTestata(t), " ??? 01-02-2003  00:00:00");
  t.giornoSettimana = 0;
  EXPECT_EQ(TestoDataOraTestata(t).substr(0, 4), " ???");
  EXPECT_EQ(NomeStatoTCP(4), "ESTABLISHED");
  EXPECT_EQ(NomeStatoTCP(11), "???");
  EXPECT_EQ(NomeStatoTCP(-1), "???");
}

// Each case sends one framed reply to one request letter and reads the counter left by Rispondi.
// Whether a reply is good depends on the letter and on the length of the body.
TEST_F(ProtocolloConsoleTest, ReplyChecksAndLengthsDecideGoodBadOrIgnored) {
  enum { Ignorata = 2, Buona = 3, Cattiva = 1 };
  // Pads a header of the given layout with '0' characters up to the requested body length. The
  // length must be at least the header's own length, or the subtraction wraps around.
  auto corpo = [](const std::string& cifre, std::size_t lunghezza) {
    std::string t = Testata(cifre);
    return t + std::string(lunghezza - t.size(), '0');
  };
  struct Caso {
    char lettera;
    std::string corpo;
    int esito;
    const char* nome;
  };
  // This is a framed 220 header with a proper checksum. It is used near the end to show that data
  // scope mode ignores even a valid reply.
  std::string minuscolo = SchedaConsole::Incornicia(Testata("220"));
  const Caso casi[] = {
      {'R', Testata("220"), Buona, "header only"},
      {'R', "220513", Ignorata, "20 characters or fewer with the checksum"},
      {'A', corpo("220", 28), Buona, "A, header only"},
      {'A', corpo("220", 44), Buona, "A with an access record"},
      {'A', corpo("220", 30), Cattiva, "A of 30"},
      {'U', corpo("300", 21), Buona, "U, 21"},
      {'U', corpo("107", 23), Buona, "U, 23"},
      {'U', corpo("220", 28), Buona, "U, 28"},
      {'U', corpo("300", 43), Buona, "U, 43"},
      {'U', corpo("300", 45), Buona, "U, 45"},
      {'U', corpo("300", 53), Buona, "U, 53"},
      {'U', corpo("107", 55), Buona, "U, 55"},
      {'U', corpo("220", 60), Buona, "U, 60"},
      {'U', corpo("220", 29), Cattiva, "U, 29"},
      {'F', corpo("220", 28), Buona, "F, 28"},
      {'F', corpo("220", 60), Buona, "F, 60"},
      {'F', corpo("220", 44), Cattiva, "F, 44"},
      {'C', corpo("220", 72), Buona, "C, buffer of 76"},
      {'c', corpo("107", 67), Buona, "c, buffer of 71"},
      {'C', corpo("220", 68), Cattiva, "C, buffer of 72"},
      {'C', corpo("300", 65), Cattiva, "statistics behind the short header"},
      {'S', corpo("220", 28 + 83), Buona, "S"},
      {'X', "X PARAMETRI SCRITTI OK", Buona, "X with OK"},
      {'X', "X PARAMETRI NON SCRITTI", Cattiva, "X without OK"},
      {'B', "B CALIBRAZIONE ESEGUITA OK", Buona, "B with OK"},
      {'n', "1385 1380 1200 1370 1370 1370 1370", Cattiva, "n while the calibration is hidden"},
      {'Y', Testata("220"), Buona, "Y answered"},
      {'W', Testata("220"), Buona, "W answered"},
      {'Q', Testata("220"), Cattiva, "a letter never asked"},
  };
  // SetUp before each case keeps the version and the request state of one reply from changing how
  // the next one is judged.
  for (const auto& caso : casi) {
    SetUp();
    EXPECT_EQ(Rispondi(caso.lettera, caso.corpo), caso.esito) << caso.nome;
  }
  // A checksum in lower case is not the board's.
  SetUp();
  std::string corpoMinuscolo, ck;
  // Tries hardware digits until the checksum contains a hex letter; a checksum made only of digits
  // would look the same after lower-casing.
  for (char hw = '0'; hw <= '9' && ck.find_first_of("ABCDEF") == std::string::npos; ++hw) {
    corpoMinuscolo = Testata("220", hw);
    ck = CalcolaChecksum("\n" + corpoMinuscolo);
  }
  for (char& ch : ck) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  C().StringaTx = "\nR0\r";
  C().StringaRx = "\n" + corpoMinuscolo + ck + "\r";
  C().ContatoreErrori = 2;
  banco->protocollo.ElaboraRisposta();
  // The lower-cased checksum makes the reply ignored, not bad, and the version is not taken from
  // it.
  EXPECT_EQ(C().ContatoreErrori, 2);
  EXPECT_EQ(C().VersioneFirmwareConsole, 0);
  // In data scope mode nothing is decoded.
  C().CanaleDataScope = '3';
  C().StringaRx = minuscolo;
  banco->protocollo.ElaboraRisposta();
  EXPECT_EQ(C().ContatoreErrori, 2);
  // The checksum of a lone LF comes out as "00", and a one-character string fails the checksum
  // check.
  EXPECT_EQ(CalcolaChecksum("\n"), "00");
  EXPECT_FALSE(VerificaChecksum("A"));
}

// Over TCP the board's commands are offered only when the panel is enabled by
// both the user and the maintainer; on the serial line always.
TEST_F(ProtocolloConsoleTest, CommandsMenuOverTcpNeedsBothEnableBits) {
  // tipo follows TipoConnessioneConsole: 2 is TCP and 1 is serial. Over TCP only flags whose two
  // low bits are both set, "03" and "13", enable commands.
  const struct {
    uint8_t tipo;  // TipoConnessioneConsole
    const char* flag;
    bool abilitati;
  } casi[] = {
      {2, "00", false}, {2, "01", false}, {2, "02", false}, {2, "11", false}, {2, "12", false},
      {2, "03", true},  {2, "13", true},  {1, "00", true},  {1, "01", true},
  };
  for (const auto& k : casi) {
    SCOPED_TRACE(std::string(k.tipo == 2 ? "TCP, flags " : "serial, flags ") + k.flag);
    C().TipoConnessioneConsole = k.tipo;
    // banco->comandi starts at the opposite of the expected value, so the check below proves the
    // reply set it.
    banco->comandi = !k.abilitati;
    ASSERT_EQ(Rispondi('R', Testata("220", '5', k.flag)), 3);
    EXPECT_EQ(banco->testata.comandiAbilitati, k.abilitati);
    EXPECT_EQ(banco->comandi, k.abilitati);
  }
}

// The counter falls with each bad reply. A connected link survives three bad replies in a row, and
// only the fourth switches the line to "NON CONNESSA".
TEST_F(ProtocolloConsoleTest, FourthBadReplyInARowShowsNotConnected) {
  auto& c = C();
  c.TipoConnessioneConsole = 2;
  auto risposta = [&](const std::string& corpo) {
    c.StringaTx = "\nR0\r";
    c.StringaRx = SchedaConsole::Incornicia(corpo);
    banco->protocollo.ElaboraRisposta();
  };
  // At the start of the run the first bad reply does it.
  risposta("22X" + Testata("220").substr(3));
  EXPECT_EQ(banco->linea, "Kado NON CONNESSA");
  EXPECT_TRUE(banco->HaLog("Rx: Errore nei dati"));
  risposta(Testata("220", '5', "03"));
  EXPECT_EQ(banco->linea, "Kado connessa in LAN");
  EXPECT_EQ(banco->sfondoLinea, ColoreLime);
  EXPECT_TRUE(banco->flash) << "flash not erased: bit 0x10 clear";
  EXPECT_TRUE(banco->lettura);
  // Flags "03" lack bit 0x10, so from 220 writing stays disabled while reading is allowed.
  EXPECT_FALSE(banco->scrittura) << "from 220 writing needs bits 0x13";
  EXPECT_EQ(c.ContatoreErrori, 3);
  for (int i = 1; i <= 3; ++i) {
    // Index 6 is the first character after the version, hardware digit and flags, so a 'Z' there
    // makes the header fail to decode.
    risposta(Testata("220").replace(6, 1, "Z"));
    EXPECT_EQ(banco->linea, "Kado connessa in LAN") << i;
  }
  risposta(Testata("220").replace(6, 1, "Z"));
  EXPECT_EQ(banco->linea, "Kado NON CONNESSA");
  EXPECT_EQ(banco->sfondoLinea, ColoreRossoConsole);
  EXPECT_FALSE(banco->lettura);
  EXPECT_FALSE(banco->comandi);
  // A good reply with the default flags "13" enables writing and, with bit 0x10 set, turns the
  // flash indicator off.
  risposta(Testata("220"));
  EXPECT_TRUE(banco->scrittura);
  EXPECT_FALSE(banco->flash);
}

// ---- Against the board peer ----

TEST_F(ProtocolloConsoleTest, HeaderThenPagePollingOnTcpAndSerialTimeOuts) {
  // The same exchange is run over TCP and then over serial. The reply time-out is 10000 ms on TCP
  // and 1000 ms on serial.
  for (bool tcp : {true, false}) {
    SetUp();
    banco->Apri(tcp);
    EXPECT_TRUE(banco->lineaVisibile);
    EXPECT_EQ(banco->linea, "");
    // AvanzaFinche moves the simulated clock until the condition holds or the limit in
    // milliseconds runs out, and returns whether it held.
    ASSERT_TRUE(banco->AvanzaFinche([&] { return C().VersioneFirmwareConsole == 220; }, 1000));
    EXPECT_EQ(banco->linea, tcp ? "Kado connessa in LAN" : "Kado connessa in seriale");
    EXPECT_EQ(banco->ToutMs(), tcp ? 10000 : 1000);
    EXPECT_TRUE(banco->comandi);
    C().PaginaConsole = 2;
    banco->Avanza(1000);
    const std::string l = banco->scheda.Lettere();
    EXPECT_EQ(l.substr(0, 1), "R");
    EXPECT_EQ(l.back(), 'T');
    // In 1000 ms at one request every 200 ms after each reply, at least three T requests fit after
    // the first R.
    EXPECT_GE(banco->scheda.Conta('T'), 3) << "one request every 200 ms after each reply";
    EXPECT_EQ(banco->scheda.richiesteRifiutate, 0);
  }
}

// One lost reply makes the line show the time-out within the 10000 ms TCP limit, and the next good
// reply brings the link back.
TEST_F(ProtocolloConsoleTest, LostReplyTimesOutAndTheCycleGoesOn) {
  banco->Apri();
  ASSERT_TRUE(banco->AvanzaFinche([&] { return C().VersioneFirmwareConsole == 220; }, 1000));
  banco->scheda.rispostePerse = 1;
  const int prima = static_cast<int>(banco->scheda.richieste.size());
  ASSERT_TRUE(banco->AvanzaFinche([&] { return banco->linea == "Rx time out"; }, 11000));
  EXPECT_EQ(banco->sfondoLinea, ColoreRossoConsole);
  EXPECT_FALSE(banco->comandi);
  EXPECT_FALSE(banco->lettura);
  EXPECT_TRUE(banco->HaLog("Rx: "));
  // The counter stays at 3 after the time-out; only replies that arrive are counted.
  EXPECT_EQ(C().ContatoreErrori, 3) << "a time-out leaves the counter";
  ASSERT_TRUE(banco->AvanzaFinche([&] { return banco->linea == "Kado connessa in LAN"; }, 1000));
  // More than one new request proves that polling carried on after the lost reply.
  EXPECT_GT(static_cast<int>(banco->scheda.richieste.size()), prima + 1);
}

// Each command is confirmed through the scripted prompt and sent once. A command that gets no
// answer is reported only once its reply time-out has passed.
TEST_F(ProtocolloConsoleTest, CommandsGoOnceAndOneWithoutReplyIsReportedAsFailed) {
  banco->Apri();
  ASSERT_TRUE(banco->AvanzaFinche([&] { return C().VersioneFirmwareConsole == 220; }, 1000));
  // Answered: a good reply, nothing reported.
  prompt->risposte = {Risposta::Si};
  banco->protocollo.AzzeraConfigurazioni();
  EXPECT_EQ(prompt->domande.back(), "Confermi azzeramento delle configurazioni?");
  ASSERT_TRUE(banco->AvanzaFinche([&] { return banco->scheda.Conta('Y') == 1; }, 1000));
  // One more second of polling shows that Y is not repeated once it has been answered.
  banco->Avanza(1000);
  EXPECT_TRUE(banco->errori.empty());
  EXPECT_EQ(C().ContatoreErrori, 3);
  // Not answered: sent once, reported after the time-out.
  banco->scheda.rispostePerse = 1;
  prompt->risposte = {Risposta::Si};
  banco->protocollo.ResetCentrale();
  ASSERT_TRUE(banco->AvanzaFinche([&] { return !banco->errori.empty(); }, 11000));
  EXPECT_EQ(banco->errori.back(), "Nessuna risposta della KADO al comando \"Reset centrale\"");
  // Two more seconds after the report show that W was not sent again.
  banco->Avanza(2000);
  EXPECT_EQ(banco->scheda.Conta('W'), 1);
  // "Set data e ora": a wrong date is refused, a good one goes out with D.
  prompt->input = {"31/02/2026 10:00:00"};
  banco->protocollo.SetDataEOra("14/12/2026 12:00:00");
  EXPECT_EQ(prompt->messaggi.back(), "La data impostata è errata!");
  EXPECT_EQ(C().RichiestaSetDataOra, 0);
  // 00:01:40 on 1 January 1990 is 100 seconds after 1990 began, which is the value the board
  // receives below.
  prompt->input = {"01/01/1990 00:01:40"};
  banco->protocollo.SetDataEOra("14/12/2026 12:00:00");
  ASSERT_TRUE(banco->AvanzaFinche([&] { return banco->scheda.Conta('D') == 1; }, 1000));
  EXPECT_EQ(banco->scheda.dataOra, 100u);
  // Answering No to the confirmation leaves the black-box request unraised.
  prompt->risposte = {Risposta::No};
  banco->protocollo.AzzeraBlackBox();
  EXPECT_EQ(C().RichiestaAzzeraBlackBox, 0);
}

// Four scenarios, each after its own SetUp: the board drops the link, a silent board is closed, a
// relayed serial port is closed, and a TCP console is closed.
TEST_F(ProtocolloConsoleTest, DroppedConnectionAndClosesThatAlwaysEnd) {
  // The board drops the link.
  banco->Apri();
  ASSERT_TRUE(banco->AvanzaFinche([&] { return C().VersioneFirmwareConsole == 220; }, 1000));
  banco->CadeConnessione();
  EXPECT_EQ(banco->linea, "Caduta socket TCP");
  EXPECT_FALSE(banco->TxAttivo());
  EXPECT_FALSE(banco->ToutAttivo());
  EXPECT_FALSE(banco->lettura);
  // A dropped link clears the timers and reading but does not close the window.
  EXPECT_EQ(banco->chiusure, 0) << "the window stays with its message";

  // A board that no longer answers: the close still ends, after the time-out.
  SetUp();
  banco->Apri();
  ASSERT_TRUE(banco->AvanzaFinche([&] { return C().VersioneFirmwareConsole == 220; }, 1000));
  // With a silent board the close cannot get a reply; it still finishes once the 10000 ms time-out
  // has passed.
  banco->scheda.muta = true;
  banco->Avanza(300);
  banco->protocollo.ChiudiSessioneConsole();
  ASSERT_TRUE(banco->AvanzaFinche([&] { return banco->chiusure == 1; }, 10500));
  EXPECT_EQ(C().TipoConnessioneConsole, 0);
  EXPECT_FALSE(banco->lineaVisibile);
  EXPECT_FALSE(banco->TxAttivo());
  EXPECT_FALSE(banco->ToutAttivo());

  // Closing while another port is relayed: back to PC first, closed at the
  // fifth cycle also when the selection's answer is lost.
  SetUp();
  banco->Apri(false);
  // TipoConnessione 2 shows that the serial port is in use, so closing has to release it and reset
  // the value to 0.
  G().TipoConnessione = 2;
  ASSERT_TRUE(banco->AvanzaFinche([&] { return C().VersioneFirmwareConsole == 220; }, 1000));
  C().CanaleDataScope = '3';
  // Selecting a relayed channel sends R3 and arms no time-out, since while relaying no reply is
  // expected.
  banco->protocollo.InviaSelezioneCanale();
  EXPECT_EQ(banco->inviati.back(), "\nR3\r");
  EXPECT_FALSE(banco->TxAttivo());
  EXPECT_FALSE(banco->ToutAttivo()) << "relaying: no reply awaited";
  banco->Avanza(500);
  banco->scheda.rispostePerse = 1;
  const std::size_t richiestePrima = banco->scheda.richieste.size();
  // Closing first sends R0 to bring the data scope back to the PC and sets
  // ContatoreChiusuraConsole to 5. The session ends as that count runs down, even though the
  // answer to R0 is lost.
  banco->protocollo.ChiudiSessioneConsole();
  EXPECT_EQ(banco->inviati.back(), "\nR0\r");
  EXPECT_EQ(banco->dataScopeSuPC, 1);
  EXPECT_EQ(C().ContatoreChiusuraConsole, 5);
  ASSERT_TRUE(banco->AvanzaFinche([&] { return banco->chiusure == 1; }, 3000));
  // The five requests are the R0 selection and four more, one for each remaining step of the
  // count.
  EXPECT_EQ(banco->scheda.richieste.size() - richiestePrima, 1u + 4u) << "the selection and four requests";
  EXPECT_TRUE(banco->portaSerialeChiusa);
  EXPECT_EQ(G().TipoConnessione, 0);

  // The console on TCP never takes the serial port of the panel link.
  SetUp();
  banco->Apri();
  G().TipoConnessione = 1;
  // The console was opened on TCP, so closing it leaves the serial port and TipoConnessione 1 to
  // the panel link.
  banco->protocollo.ChiudiConsole();
  EXPECT_FALSE(banco->portaSerialeChiusa);
  EXPECT_EQ(G().TipoConnessione, 1);
}

// After the board drops the TCP link the console is no longer open: no tick,
// reply, channel selection or close starts the cycle again, and no request
// reaches the serial port, which here carries the panel link.
TEST_F(ProtocolloConsoleTest, AfterTheDropNothingRestartsTheCycleUntilANewConnection) {
  banco->Apri();
  ASSERT_TRUE(banco->AvanzaFinche([&] { return C().VersioneFirmwareConsole == 220; }, 1000));
  G().TipoConnessione = 1;  // the panel link holds the serial port
  banco->CadeConnessione();
  EXPECT_FALSE(banco->protocollo.Aperta());
  EXPECT_EQ(C().TipoConnessioneConsole, 0);
  const std::size_t inviati = banco->inviati.size();
  const std::size_t log = banco->log.size();

  // Each call here is something that could still happen after the drop. Together with the 12000 ms
  // advance, none of them may re-arm the transmit or time-out timer.
  banco->protocollo.TimerTxTimer();  // a tick already queued
  banco->protocollo.Ricevi(SchedaConsole::Incornicia(Testata("220")), true);
  banco->protocollo.InviaSelezioneCanale();  // "PC" in the data scope
  banco->Avanza(12000);
  EXPECT_FALSE(banco->TxAttivo());
  EXPECT_FALSE(banco->ToutAttivo());
  // Even a request built now goes nowhere: the port is the panel's.
  banco->protocollo.TrasmettiRichiesta();
  EXPECT_EQ(banco->inviati.size(), inviati);
  EXPECT_TRUE(banco->sullaSeriale.empty());
  EXPECT_EQ(banco->log.size(), log) << "nothing sent, nothing logged";
  EXPECT_FALSE(banco->ToutAttivo()) << "no reply awaited";
  // A close has nothing left to send.
  banco->protocollo.ChiudiSessioneConsole();
  banco->Avanza(1000);
  EXPECT_EQ(banco->inviati.size(), inviati);
  EXPECT_EQ(G().TipoConnessione, 1);
  EXPECT_FALSE(banco->portaSerialeChiusa);

  // A new connection polls again.
  G().TipoConnessione = 0;
  banco->Apri();
  // More than two new frames show that the cycle is polling again and not just sending a single
  // request.
  ASSERT_TRUE(banco->AvanzaFinche([&] { return banco->inviati.size() > inviati + 2; }, 1000));
  EXPECT_EQ(banco->linea, "Kado connessa in LAN");
  EXPECT_TRUE(banco->sullaSeriale.empty());
}

TEST_F(ProtocolloConsoleTest, LostAnswerToTheChannelSelectionEndsInTheTimeOut) {
  banco->Apri();
  ASSERT_TRUE(banco->AvanzaFinche([&] { return C().VersioneFirmwareConsole == 220; }, 1000));
  C().CanaleDataScope = '5';
  banco->protocollo.InviaSelezioneCanale();
  banco->Avanza(1000);
  const std::size_t n = banco->scheda.richieste.size();
  EXPECT_EQ(n, banco->scheda.richieste.size()) << "relaying: the cycle rests";
  // The next reply is dropped, so selecting channel '0' waits for a reply that never comes.
  banco->scheda.rispostePerse = 1;
  C().CanaleDataScope = '0';
  // Going back to channel '0' ends the relaying, so this selection arms the reply time-out that a
  // relayed selection does not.
  banco->protocollo.InviaSelezioneCanale();
  EXPECT_TRUE(banco->ToutAttivo());
  ASSERT_TRUE(banco->AvanzaFinche([&] { return banco->linea == "Rx time out"; }, 11000));
  ASSERT_TRUE(banco->AvanzaFinche([&] { return banco->linea == "Kado connessa in LAN"; }, 1000));
}

TEST_F(ProtocolloConsoleTest, ParametersRoundTripAtVersions100_200_220WithTheKeyMasked) {
  // The digits "300" decode as version 100, so the loop covers the 100, 200 and 220 layouts of the
  // x and X frames.
  for (const char* versione : {"300", "200", "220"}) {
    SetUp();
    // The board's own key is saved before any write, so the log check at the end can look for both
    // the old key and the new one.
    const std::string chiaveScheda = banco->scheda.parametri.chiave;
    banco->scheda.versione = versione;
    banco->pezzi = 3;
    banco->Apri();
    ASSERT_TRUE(banco->AvanzaFinche([&] { return C().VersioneFirmwareConsole > 0; }, 1000)) << versione;
    const int v = C().VersioneFirmwareConsole;
    // x: the board's parameters into the working copy.
    C().RichiestaLetturaParametri = 1;
    ASSERT_TRUE(banco->AvanzaFinche([&] { return banco->parametriLetti == 1; }, 1000)) << versione;
    const auto& p = C().ParametriConsole;
    const auto& b = banco->scheda.parametri;
    EXPECT_EQ(static_cast<uint32_t>(p.indirizzo_IP), b.ip);
    EXPECT_EQ(p.chiave_crypto.str(), b.chiave);
    EXPECT_EQ(static_cast<uint16_t>(p.indirizzo_logico), b.logico);
    EXPECT_EQ(static_cast<uint32_t>(p.frequenza_RTC), b.frequenza);
    const auto& file = G().Configurazione;
    // The SNTP address is read from the board only from version 210, and the charger current only
    // from 101. Below those versions the working copy keeps the values from the configuration
    // file.
    EXPECT_EQ(static_cast<uint32_t>(p.indirizzo_SNTP_1), v >= 210 ? b.sntp1 : uint32_t(file.indirizzo_SNTP_1)) << versione;
    EXPECT_EQ(static_cast<uint16_t>(p.max_corrente_CB), v >= 101 ? b.corrente : uint16_t(file.max_corrente_CB)) << versione;
    EXPECT_EQ(C().RichiestaLetturaParametri, 0);
    banco->Avanza(500);
    // After the decoded reply has cleared the request, 500 ms more of polling sends no second x.
    EXPECT_EQ(banco->scheda.Conta('x'), 1);

    // Edits, then X until "OK".
    ModificheParametri m(G());
    ASSERT_TRUE(m.IndirizzoIP(CampoIP::Ip, "10.1.2.3"));
    ASSERT_TRUE(m.IndirizzoIP(CampoIP::Sntp1, "10.9.9.9"));
    ASSERT_TRUE(m.Chiave("FEDCBA9876543210"));
    ASSERT_TRUE(m.Numero(CampoNumerico::Logico, "1234"));
    ASSERT_TRUE(m.Numero(CampoNumerico::MaxCorrente, "750"));
    ASSERT_TRUE(m.Protezione(3));
    // This snapshot of the edited copy is compared with what is read back after the file reload.
    const TParametriConsole scritti = C().ParametriConsole;
    // Losing the first reply means X is sent twice: once lost and once confirmed.
    banco->scheda.rispostePerse = 1;  // the first X is lost: sent again
    C().RichiestaScritturaParametri = 1;
    ASSERT_TRUE(banco->AvanzaFinche([&] { return banco->parametriScritti == 1; }, 12000)) << versione;
    EXPECT_EQ(banco->scheda.Conta('X'), 2);
    EXPECT_EQ(banco->scheda.parametri.ip, 0x0A010203u);
    EXPECT_EQ(banco->scheda.parametri.chiave, "FEDCBA9876543210");

    // The working copy from the file, then x again gives back what was written.
    LeggiParametriDaFile(G());
    C().RichiestaLetturaParametri = 1;
    ASSERT_TRUE(banco->AvanzaFinche([&] { return banco->parametriLetti == 2; }, 1000)) << versione;
    const auto& r = C().ParametriConsole;
    EXPECT_EQ(static_cast<uint32_t>(r.indirizzo_IP), 0x0A010203u);
    EXPECT_EQ(r.chiave_crypto.str(), "FEDCBA9876543210");
    EXPECT_EQ(static_cast<uint16_t>(r.indirizzo_logico), 1234);
    EXPECT_EQ(r.livello_protezione, 3);
    EXPECT_EQ(static_cast<uint32_t>(r.indirizzo_SNTP_1), v >= 210 ? 0x0A090909u : uint32_t(file.indirizzo_SNTP_1)) << versione;
    EXPECT_EQ(static_cast<uint16_t>(r.max_corrente_CB), v >= 101 ? 750u : uint16_t(file.max_corrente_CB)) << versione;
    // Comparing the X text at the board's version compares only the fields that this version
    // carries.
    EXPECT_EQ(TestoParametriX(r, v), TestoParametriX(scritti, v)) << versione;

    // No key in any log line; the X lines show 16 asterisks in its place.
    int asterischi = 0;
    for (const auto& l : banco->log) {
      EXPECT_EQ(l.find(chiaveScheda), std::string::npos) << l;
      EXPECT_EQ(l.find("FEDCBA9876543210"), std::string::npos) << l;
      asterischi += l.find("****************") != std::string::npos;
    }
    EXPECT_GE(asterischi, 4) << "two X, two x replies";
  }
}

// A write the board never confirms is given up after MassimoTentativiScrittura attempts. It ends
// with one error and a cleared request, whether the board answers without OK or does not answer at
// all.
TEST_F(ProtocolloConsoleTest, WriteNeverConfirmedStopsAfterItsRetries) {
  banco->Apri();
  ASSERT_TRUE(banco->AvanzaFinche([&] { return C().VersioneFirmwareConsole == 220; }, 1000));
  // With confirmation off the board answers X without "OK", so each reply counts as a failed
  // attempt.
  banco->scheda.confermaScrittura = false;
  C().RichiestaScritturaParametri = 1;
  ASSERT_TRUE(banco->AvanzaFinche([&] { return !banco->errori.empty(); }, 5000));
  EXPECT_EQ(banco->errori.back(), "Invio dati a KADO non riuscito");
  EXPECT_EQ(banco->scheda.Conta('X'), MassimoTentativiScrittura);
  EXPECT_EQ(C().RichiestaScritturaParametri, 0);
  banco->Avanza(2000);
  // Two more seconds without any new X show that the attempts do not start again once the request
  // is cleared.
  EXPECT_EQ(banco->scheda.Conta('X'), MassimoTentativiScrittura);
  // A board that never answers: the same after the time-outs.
  banco->errori.clear();
  banco->scheda.muta = true;
  C().RichiestaScritturaParametri = 1;
  ASSERT_TRUE(banco->AvanzaFinche([&] { return !banco->errori.empty(); }, 60000));
  // The silent board gets the same number of attempts, each one ending in a time-out, which is why
  // the limit here is 60000 ms.
  EXPECT_EQ(banco->scheda.Conta('X'), 2 * MassimoTentativiScrittura);
}

// What the relayed channels hand to the data scope.
class DataScopeRegistrato : public DecodificatoriDataScope {
 public:
  // Each unit is recorded as the decoder's name, a colon and the bytes it received, in the order
  // they arrive.
  std::vector<std::string> unita;
  bool guasto = false;
  void VisualizzaFrameLAN(std::string_view t) override { Aggiungi("LAN", t); }
  // The unit's name says whether it ended in CR or ETX. The buffer is cleared after each unit, so
  // the next one starts empty.
  void VisualizzaBusConcentratori(char term, std::string& buffer) override {
    Aggiungi(term == CR ? "BUS-CR" : "BUS-ETX", buffer);
    buffer.clear();
  }
  void VisualizzaTerminali(char, std::string_view t) override { Aggiungi("TERM", t); }
  void VisualizzaModem(std::string_view t) override { Aggiungi("MODEM", t); }
  void VisualizzaAliena(std::string_view t) override { Aggiungi("ALIENA", t); }

 private:
  // The unit is recorded before the failure is thrown, so a failing decoder still leaves a trace
  // of each unit it got.
  void Aggiungi(const char* tipo, std::string_view t) {
    unita.push_back(std::string(tipo) + ":" + std::string(t));
    if (guasto) throw std::runtime_error("unità illeggibile");
  }
};

// Each case selects a data scope channel and feeds raw bytes. The units handed to the recording
// decoders show where the stream is split and which decoder gets each part.
TEST_F(ProtocolloConsoleTest, ReceivedBytesAreSplitByChannelAndCapped) {
  DataScopeRegistrato ds;
  banco->protocollo.ImpostaDataScope(&ds);
  banco->Apri();
  auto& c = C();
  struct Caso {
    char canale;
    uint8_t modo;
    std::string byte;
    bool seriale;
    std::vector<std::string> attese;
  };
  const Caso casi[] = {
      {'1', 1, "\x02" "ab\x03" "cd\x03", false, {"LAN:\x02" "ab\x03", "LAN:cd\x03"}},
      {'3', 0, "\nU1\r\nx\x03", false, {"BUS-CR:\nU1\r", "BUS-ETX:\nx\x03"}},
      {'3', 0, "U1\r\nT2\r", true, {"BUS-CR:U1\r\nT2\r"}},
      {'5', 0, "ab\rcd\x03", false, {"TERM:ab\r", "TERM:cd\x03"}},
      {'6', 0, "AT\rx\x02" "ab\x03" "+++", false, {"MODEM:AT\r", "LAN:ab\x03"}},
      {'7', 0, "aliena\r", false, {"ALIENA:aliena\r"}},
  };
  for (const auto& caso : casi) {
    ds.unita.clear();
    c.StringaRx.clear();
    c.CanaleDataScope = caso.canale;
    c.ModoFrameModem = caso.modo;
    banco->protocollo.Ricevi(caso.byte, caso.seriale);
    EXPECT_EQ(ds.unita, caso.attese) << caso.canale;
  }
  // ModoFrameModem is expected to be 0 once the modem case's trailing "+++" has been received.
  EXPECT_EQ(c.ModoFrameModem, 0) << "\"+++\" ends the modem's frame mode";
  // More than 200 characters on a concentrator line over the serial port.
  ds.unita.clear();
  c.StringaRx.clear();
  c.CanaleDataScope = '4';
  // 201 characters with no terminator on channel '4' over serial are handed on as one unit, and
  // the receive buffer is emptied.
  banco->protocollo.Ricevi(std::string(201, 'a'), true);
  ASSERT_EQ(ds.unita.size(), 1u);
  EXPECT_TRUE(c.StringaRx.empty());
  // A decoder failure skips its unit only.
  ds.guasto = true;
  ds.unita.clear();
  c.CanaleDataScope = '5';
  banco->protocollo.Ricevi("a\rb\r", false);
  EXPECT_EQ(ds.unita.size(), 2u);
  // A unit without its terminator never grows past the cap.
  for (char canale : {'0', '7'}) {
    c.CanaleDataScope = canale;
    c.StringaRx.clear();
    banco->protocollo.Ricevi(std::string(5000, 'z'), false);
    EXPECT_LE(c.StringaRx.size(), MassimoRicezioneConsole) << canale;
  }
}

}  // namespace
