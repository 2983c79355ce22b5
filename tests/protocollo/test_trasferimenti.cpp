/*
 * Tests for the file-transfer layer, run against a fake plant fixture. They cover the MD5 helpers,
 * archive names and duration lines, and the single transfer step, which uses FTP or TFTP depending
 * on the firmware version. They also cover the fast black box download with its MD5 check and
 * timer-paced display, partial-transfer reports, cancellation, and refusal of a second transfer
 * while one runs. Each test sets switches on the fixture's `piattaforma` and `G()` state, calls an
 * operation, then checks the lines recorded in `vista`, the files written under `dati` and the
 * calls the fake transports logged. Tests that run several downloads give each its own second in
 * `piattaforma.ora.secondi`, because a download fails when its local file already exists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "protocollo/configurazione_veloce.h"
#include "protocollo/firmware.h"
#include "protocollo/md5.h"
#include "protocollo/trasferimenti.h"
#include "protocollo/trasferimenti_finti.h"
#include "model/globali.h"
#include "model/prompt.h"

namespace fs = std::filesystem;
using namespace finti::abbreviazioni;

namespace {

// Fixture that adds black box helpers to the fake plant. Every test here shares the platform,
// view, prompt and folder state it inherits.
class Trasferimenti : public finti::ImpiantoDiProva {
 protected:
  void TearDown() override {
    // Stops any black box unpacking a test left running before the base fixture tears down the
    // state that unpacking reads.
    FermaSpacchettamentoBlackBox();
    finti::ImpiantoDiProva::TearDown();
  }

  // A panel file ready on the "panel" with its MD5 announced.
  void FileCentrale(const std::string& nome, const std::string& contenuto) {
    ScriviFile(remota + "/" + nome, contenuto);
    // The expected digest is the content's own, so the download's MD5 check passes unless a test
    // overwrites `MD5Atteso` afterwards.
    G().Celle.MD5Atteso = MD5Esadecimale(contenuto);
  }

  // Ticks the black box timer while it is enabled; returns the ticks run.
  int TickFinoAllaFine(int massimo = 1000) {
    int n = 0;
    // `massimo` bounds the loop so a timer that never disables itself still ends the test. For a
    // two-line file one tick suffices and 1 is returned.
    while (piattaforma.timerAbilitato && n < massimo) {
      TimerSpacchettaBBTimer();
      ++n;
    }
    return n;
  }

};

// ---- MD5, stamp, duration ----

TEST(MD5, StandardVectorsInUpperCase) {
  // Standard MD5 vectors; the helper is expected to give upper-case hex.
  EXPECT_EQ(MD5Esadecimale(""), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(MD5Esadecimale("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(MD5Esadecimale("message digest"), "F96B697D7CB7938D525A2F31AAF161D0");
  EXPECT_EQ(MD5Esadecimale("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
            "57EDF4A22BE3C955AC49DA2E2107B67A");
  // Fed in pieces that straddle the 64-byte blocks.
  MD5Contesto c;
  std::string testo = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // Feeding the text in two `Aggiungi` calls must give the same digest as hashing it whole. `Fine`
  // yields the raw digest, which `DigestEsadecimale` formats.
  c.Aggiungi(testo.substr(0, 7));
  c.Aggiungi(testo.substr(7));
  EXPECT_EQ(DigestEsadecimale(c.Fine()), "D174AB98D277D9F5A5611C2C9F419D9F");
}

TEST_F(Trasferimenti, MD5OfWholeFiles) {
  std::string vuoto = dati + "/vuoto.txt";
  ScriviFile(vuoto, "");
  // An empty file must hash like the empty string.
  EXPECT_EQ(CalcolaMD5File(vuoto), "D41D8CD98F00B204E9800998ECF8427E");

  std::string grande(200000, '\0');
  // Byte i holds i*7 truncated to char, so the 200000-byte content is not uniform. The file's
  // digest must equal the in-memory one.
  for (std::size_t i = 0; i < grande.size(); ++i) grande[i] = static_cast<char>(i * 7);
  ScriviFile(dati + "/grande.bin", grande);
  EXPECT_EQ(CalcolaMD5File(dati + "/grande.bin"), MD5Esadecimale(grande));

  // A missing file is reported by throwing `std::runtime_error`, not by returning a value.
  EXPECT_THROW(CalcolaMD5File(dati + "/manca.txt"), std::runtime_error);
}

TEST_F(Trasferimenti, StampArchiveNamesAndDurationLine) {
  // The stamp is year, month, day, underscore, hour, minute, second, each field zero-padded to two
  // digits, as the second case shows.
  EXPECT_EQ(TimbroNomeFile({2026, 12, 13, 14, 59, 30}), "20261213_145930");
  EXPECT_EQ(TimbroNomeFile({2027, 1, 2, 3, 4, 5}), "20270102_030405");
  // Archive names sit in `dati` and are built as "impianto", the tag, the stamp and ".txt".
  EXPECT_EQ(NomeFileArchivio("_CfgRic_", {2026, 12, 13, 14, 59, 30}), dati + "/impianto_CfgRic_20261213_145930.txt");

  // Each case gives seconds, the decimal separator and the expected line.
  struct Caso {
    double secondi;
    char sep;
    const char* atteso;
  } casi[] = {
      {12.34, ',', "Tempo di trasferimento:   12,3 secondi"},
      {12.34, '.', "Tempo di trasferimento:   12.3 secondi"},
      {0.0, ',', "Tempo di trasferimento:    0,0 secondi"},
      {9999.96, ',', "Tempo di trasferimento: 10000,0 secondi"},
      {123456.7, ',', "Tempo di trasferimento: 123456,7 secondi"},
  };
  // The value is rounded to one decimal and right-aligned in a six-character field after a space:
  // 12.34 gives "  12,3" and 0.0 gives "   0,0". Wider numbers are not cut; 9999.96 rounds up to
  // "10000,0", which is seven characters.
  for (const auto& c : casi) EXPECT_EQ(RigaDurata(c.secondi, c.sep), c.atteso) << c.secondi;
}

// ---- The transfer step ----

OperazioneTrasferimento Scaricamento(const std::string& locale, uint32_t coloreFallimento = colore::Rosso) {
  // Builds a receive of the remote black box file into `locale`. The one colour is used for both
  // the transport failure line and the execution error line.
  OperazioneTrasferimento op;
  op.direzione = Direzione::Ricezione;
  op.remoto = "BlackBoxRic.txt";
  op.locale = locale;
  op.nomeLog = "log_r.txt";
  op.rigaProgresso = "ricezione in corso...";
  op.rigaFallimento = "ricezione fallita BlackBoxRic.txt";
  op.coloreFallimento = coloreFallimento;
  op.coloreErroreEsecuzione = coloreFallimento;
  return op;
}

// The transfer step run to its end (the fake platform runs each step at once).
bool Trasferisci(const OperazioneTrasferimento& op) {
  std::optional<bool> esito;
  // The fake platform runs each step at once, so the callback has fired by the time the call
  // returns.
  EseguiTrasferimento(op, [&](bool ok) { esito = ok; });
  EXPECT_TRUE(esito.has_value());
  EXPECT_FALSE(TrasferimentoInCorso());
  // A callback that never fired has already failed the check above, and it counts as a failed
  // transfer here.
  return esito.value_or(false);
}

// The fixture's default firmware takes the FTP path. Connect, download and disconnect are logged
// in that order, and the TFTP client is never run.
TEST_F(Trasferimenti, FtpFromFirmware310) {
  FileCentrale("BlackBoxRic.txt", "riga\r\n");
  ASSERT_TRUE(Trasferisci(Scaricamento(dati + "/a.txt")));
  EXPECT_EQ(vista.righe, (std::vector<Riga>{{"connessione alla KADO in corso...[10.0.0.7]", Blu},
                                             {"ricezione in corso...", Blu},
                                             {"Fine trasferimento", Blu}}));
  EXPECT_EQ(piattaforma.ftp.chiamate, (std::vector<std::string>{"Connetti 10.0.0.7",
                                                                  "Scarica BlackBoxRic.txt " + dati + "/a.txt",
                                                                  "Disconnetti"}));
  EXPECT_TRUE(piattaforma.tftp.argomenti.empty());
  EXPECT_EQ(LeggiFile(dati + "/a.txt"), "riga\r\n");

  // The local file exists now: a second download of it fails.
  vista.righe.clear();
  // The same local path again makes the step fail. The failure line takes the operation's colour,
  // blue here.
  EXPECT_FALSE(Trasferisci(Scaricamento(dati + "/a.txt", Blu)));
  EXPECT_EQ(vista.righe.back(), (Riga{"ricezione fallita BlackBoxRic.txt", Blu}));

  vista.righe.clear();
  // With the connection refused, the step ends after the connection failure line, with no progress
  // line and no transfer.
  piattaforma.ftp.connessioneRiuscita = false;
  EXPECT_FALSE(Trasferisci(Scaricamento(dati + "/b.txt")));
  EXPECT_EQ(vista.righe, (std::vector<Riga>{{"connessione alla KADO in corso...[10.0.0.7]", Blu},
                                             {"connessione alla KADO fallita 10.0.0.7", Rosso}}));
}

TEST_F(Trasferimenti, TftpBelowFirmware310) {
  // Version 309 selects TFTP, so no FTP call is made and the client's report decides the outcome.
  G().VersioneFirmware = 309;
  std::string log = dati + "/log_r.txt";
  piattaforma.tftp.log = "Connecting\r\nSending request\r\nFile transferred successfully\r\n";
  ASSERT_TRUE(Trasferisci(Scaricamento(dati + "/a.txt")));
  EXPECT_TRUE(piattaforma.ftp.chiamate.empty());
  ASSERT_EQ(piattaforma.tftp.argomenti.size(), 1u);
  // For GET the arguments are the address, the verb, the remote name and the local path. The
  // client runs in `radice` and writes its report to `nomeLog` inside `dati`.
  EXPECT_EQ(piattaforma.tftp.argomenti[0],
            (std::vector<std::string>{"10.0.0.7", "GET", "BlackBoxRic.txt", dati + "/a.txt"}));
  EXPECT_EQ(piattaforma.tftp.cartelle[0], radice);
  EXPECT_EQ(piattaforma.tftp.fileLog[0], log);
  // Each report line is shown in black with its CR/LF removed, and a blue "\r" line closes the
  // report.
  EXPECT_EQ(vista.righe, (std::vector<Riga>{{"Connecting", Nero},
                                             {"Sending request", Nero},
                                             {"File transferred successfully", Nero},
                                             {"\r", Blu}}));

  OperazioneTrasferimento invio;
  invio.direzione = Direzione::Invio;
  invio.remoto = "CfgToKADO.txt";
  invio.locale = dati + "/Cfg Trasf.txt";
  // For PUT the order flips: the local path comes before the remote name.
  EXPECT_EQ(ArgomentiTftp(invio, "10.0.0.7"),
            (std::vector<std::string>{"10.0.0.7", "PUT", dati + "/Cfg Trasf.txt", "CfgToKADO.txt"}));
  // The command line quotes both paths for PUT and redirects the report into the quoted log path.
  // In the GET line of the "not started" case below, only the local path is quoted.
  EXPECT_EQ(RigaComandoTftp(invio, "10.0.0.7", "L"), "tftp_n 10.0.0.7 PUT \"" + dati + "/Cfg Trasf.txt\" \"CfgToKADO.txt\" >\"L\"");
}

TEST_F(Trasferimenti, TftpReportDecidesTheOutcome) {
  G().VersioneFirmware = 309;
  std::string log = dati + "/log_r.txt";
  // Each case sets how the client ends, whether it writes a report, the report text, the expected
  // outcome and the lines shown.
  struct Caso {
    const char* nome;
    EsecutoreTftp::Esito esito;
    bool scriviLog;
    std::string testoLog;
    bool riuscito;
    std::vector<Riga> righe;
  } casi[] = {
      {"success on the last line only", EsecutoreTftp::Esito::Terminato, true, "a\nb\ntransferred successfully",
       true, {{"a", Nero}, {"b", Nero}, {"transferred successfully", Nero}, {"\r", Blu}}},
      {"lines without the success text", EsecutoreTftp::Esito::Terminato, true, "Timeout occurred\r\n", false,
       {{"Timeout occurred", Nero}, {"\r", Blu}}},
      {"empty report", EsecutoreTftp::Esito::Terminato, true, "", false, {}},
      {"no report at all, even with an old one left", EsecutoreTftp::Esito::Terminato, false, "", false, {}},
      {"time-out", EsecutoreTftp::Esito::Scaduto, true, "transferred successfully\r\n", false, {}},
      {"not started", EsecutoreTftp::Esito::NonAvviato, false, "", false,
       {{"Errore in esecuzione di <<tftp_n 10.0.0.7 GET BlackBoxRic.txt \"" + dati + "/x.txt\" >\"" + log + "\">>",
         Blu}}},
  };
  for (const auto& c : casi) {
    // A stale report announcing success is written before every case, so the "no report at all"
    // case proves an old report is not read as the new one.
    ScriviFile(log, "old run: transferred successfully\r\n");
    vista.righe.clear();
    piattaforma.tftp.esito = c.esito;
    piattaforma.tftp.scriviLog = c.scriviLog;
    piattaforma.tftp.log = c.testoLog;
    EXPECT_EQ(Trasferisci(Scaricamento(dati + "/x.txt", Blu)), c.riuscito) << c.nome;
    EXPECT_EQ(vista.righe, c.righe) << c.nome;
  }
}

// ---- Fast black box download ----

std::string RigheNumerate(int n) {
  // Builds n lines "evento 1" to "evento n", each ended by CR LF.
  std::string s;
  for (int i = 1; i <= n; ++i) s += "evento " + std::to_string(i) + "\r\n";
  return s;
}

TEST_F(Trasferimenti, BlackBoxDownloadedCheckedAndShown) {
  // -1 marks the black box request as pending; a successful download sets it to 0.
  G().Celle.RichiestaRxBlackBox = -1;
  FileCentrale("BlackBoxRic.txt", "uno\r\ndue\r\n");
  // The panel may announce the digest in lower case.
  G().Celle.MD5Atteso = MD5Esadecimale("uno\r\ndue\r\n");
  // The expected digest is lower-cased to show that the comparison ignores letter case.
  for (char& ch : G().Celle.MD5Atteso) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  piattaforma.adesso = 1000.0;
  // The fake clock advances 6.17 s per reading, so the measured duration is 6.17 and the duration
  // line shows "6,2".
  piattaforma.passo = 6.17;

  RiceviBlackBoxVeloce();

  std::string file = dati + "/impianto_BB_20261213_145930.txt";
  EXPECT_EQ(G().Celle.FileBlackBox, file);
  EXPECT_EQ(G().Celle.RichiestaRxBlackBox, 0);
  EXPECT_DOUBLE_EQ(G().Celle.InizioTrasferimento, 1000.0);
  EXPECT_NEAR(G().Celle.DurataTrasferimento, 6.17, 1e-9);
  EXPECT_EQ(vista.pannelloMostrato, 1);
  EXPECT_EQ(vista.righe, (std::vector<Riga>{{"Ricezione della BlackBox da KADO", Nero},
                                             {"connessione alla KADO in corso...[10.0.0.7]", Blu},
                                             {"ricezione della BlackBox in corso...", Blu},
                                             {"Fine trasferimento", Blu},
                                             {"Tempo di trasferimento:    6,2 secondi", Blu},
                                             {"Spacchettamento dati in corso. Attendere....", Blu},
                                             {"", Nero}}));
  // After the check the end mark "Fine lista" with CR LF is appended to the saved file.
  EXPECT_EQ(LeggiFile(file), "uno\r\ndue\r\nFine lista\r\n");
  EXPECT_EQ(vista.finestraBlackBoxPreparata, 1);
  EXPECT_TRUE(piattaforma.timerAbilitato);
  // Receiving only prepares the window and enables the timer; lines appear on the timer's ticks.
  EXPECT_TRUE(vista.righeBlackBox.empty()) << "lines appear only on the timer's ticks";

  vista.righe.clear();
  // Two lines plus the end mark fit in one tick. That tick also adds the completion lines, names
  // the file without its folder and disables the timer.
  EXPECT_EQ(TickFinoAllaFine(), 1);
  EXPECT_EQ(vista.righeBlackBox, (std::vector<std::string>{"uno", "due", "Fine lista"}));
  EXPECT_EQ(vista.righe, (std::vector<Riga>{{"", Blu}, {"Ricezione BlackBox completata!", Blu}}));
  EXPECT_EQ(vista.fileBlackBox,
            (std::vector<std::string>{"Dati salvati nella cartella dati nel file: <impianto_BB_20261213_145930.txt>"}));
  EXPECT_FALSE(SpacchettamentoBlackBoxInCorso());
}

TEST_F(Trasferimenti, BlackBoxPacingOf25LinesPerTick) {
  struct Caso {
    const char* nome;
    std::string contenuto;
    // For example, 60 lines plus the end mark make 61, shown as 25, 25 and 11. 24 lines plus the
    // mark fill the first tick exactly, so a second tick adds nothing and stops. 25 lines plus the
    // mark give 25 and then 1.
    std::vector<std::size_t> righePerTick;  // lines added by each tick
    std::string ultima;                     // last line shown
  } casi[] = {
      {"no line", "", {1}, "Fine lista"},
      {"24 lines", RigheNumerate(24), {25, 0}, "Fine lista"},
      {"25 lines", RigheNumerate(25), {25, 1}, "Fine lista"},
      {"60 lines", RigheNumerate(60), {25, 25, 11}, "Fine lista"},
      {"blank lines and leading blanks", "  a\r\n\r\n \t \r\n\tb\n", {3}, "Fine lista"},
      {"last line without a break", "a\r\nultima", {2}, "ultimaFine lista"},
  };
  int prova = 0;
  for (const auto& c : casi) {
    // A new second gives a new local file name; otherwise the repeated download would find its
    // file and fail.
    piattaforma.ora.secondi = prova++;  // a new local file each time
    vista = finti::VistaRegistrata{};
    FileCentrale("BlackBoxRic.txt", c.contenuto);
    RiceviBlackBoxVeloce();
    ASSERT_TRUE(piattaforma.timerAbilitato) << c.nome;
    std::vector<std::size_t> perTick;
    while (piattaforma.timerAbilitato) {
      std::size_t prima = vista.righeBlackBox.size();
      TimerSpacchettaBBTimer();
      perTick.push_back(vista.righeBlackBox.size() - prima);
      // Bounds the loop in case the timer never stops.
      ASSERT_LT(perTick.size(), 100u);
    }
    EXPECT_EQ(perTick, c.righePerTick) << c.nome;
    EXPECT_EQ(vista.righeBlackBox.back(), c.ultima) << c.nome;
    EXPECT_EQ(vista.righe.back(), (Riga{"Ricezione BlackBox completata!", Blu})) << c.nome;
    EXPECT_EQ(vista.fileBlackBox.size(), 1u) << c.nome;
  }
  // The blank-line case shows exactly the two lines and the end mark.
  vista = finti::VistaRegistrata{};
  // A second not used by the loop above, so the download gets a fresh file.
  piattaforma.ora.secondi = 59;
  FileCentrale("BlackBoxRic.txt", "  a\r\n\r\n \t \r\n\tb\n");
  RiceviBlackBoxVeloce();
  TickFinoAllaFine();
  EXPECT_EQ(vista.righeBlackBox, (std::vector<std::string>{"a", "b", "Fine lista"}));
}

TEST_F(Trasferimenti, BlackBoxWithWrongMD5IsNotShown) {
  G().Celle.RichiestaRxBlackBox = -1;
  // Written directly so the expected digest can be set to one that does not match.
  ScriviFile(remota + "/BlackBoxRic.txt", "uno\r\n");
  G().Celle.MD5Atteso = MD5Esadecimale("altro");
  RiceviBlackBoxVeloce();
  EXPECT_TRUE(vista.Contiene("MD5 non corrisponde!", Rosso));
  // On a mismatch the window is not prepared, the timer stays off and the file keeps the content
  // as received, without the end mark.
  EXPECT_EQ(vista.finestraBlackBoxPreparata, 0);
  EXPECT_FALSE(piattaforma.timerAbilitato);
  EXPECT_EQ(LeggiFile(G().Celle.FileBlackBox), "uno\r\n") << "the file stays as received";
  EXPECT_EQ(vista.righe.back(), (Riga{"", Nero}));
}

TEST_F(Trasferimenti, BlackBoxDownloadFailureKeepsTheRequestPending) {
  G().Celle.RichiestaRxBlackBox = -1;
  piattaforma.ftp.trasferimentoRiuscito = false;
  RiceviBlackBoxVeloce();
  // A failed download leaves the request pending at -1. The heading, red failure line, red
  // "problems" line and closing empty black line are the whole output.
  EXPECT_EQ(G().Celle.RichiestaRxBlackBox, -1);
  EXPECT_EQ(vista.righe, (std::vector<Riga>{{"Ricezione della BlackBox da KADO", Nero},
                                             {"connessione alla KADO in corso...[10.0.0.7]", Blu},
                                             {"ricezione della BlackBox in corso...", Blu},
                                             {"ricezione della BlackBox fallita BlackBoxRic.txt", Rosso},
                                             {"Problemi nella ricezione dello storico!", Rosso},
                                             {"", Nero}}));

  // Two downloads in the same second: the second finds its local file there.
  piattaforma.ftp.trasferimentoRiuscito = true;
  FileCentrale("BlackBoxRic.txt", "x\r\n");
  RiceviBlackBoxVeloce();
  EXPECT_EQ(G().Celle.RichiestaRxBlackBox, 0);
  G().Celle.RichiestaRxBlackBox = -1;
  vista.righe.clear();
  // Same second, same local file name: this download fails and the request stays pending.
  RiceviBlackBoxVeloce();
  EXPECT_TRUE(vista.Contiene("Problemi nella ricezione dello storico!", Rosso));
  EXPECT_EQ(G().Celle.RichiestaRxBlackBox, -1);
}

// A file that stops moving part-way says how far it went, in one red line
// right after the transport's failure line. One that never started, one that
// moved every byte and one the user cancelled say nothing of the kind.
TEST_F(Trasferimenti, AFileCutShortSaysHowManyBytesMoved) {
  struct Operazione {
    const char* nome;
    std::function<void()> esegui;
    const char* fallita;  // how the transport's failure line begins
    std::string riga;
  } operazioni[] = {
      {"black box", [] { RiceviBlackBoxVeloce(); }, "ricezione della BlackBox fallita",
       "Ricezione black box veloce interrotta: ricevuti 1200 byte di 52311"},
      {"configuration received",
       [] {
         G().Celle.ConfrontoVeloce = 0;
         RiceviConfigurazioneVeloce();
       },
       "ricezione file fallita", "Ricezione configurazione veloce interrotta: ricevuti 1200 byte di 52311"},
      {"configuration compared",
       [] {
         G().Celle.ConfrontoVeloce = 1;
         RiceviConfigurazioneVeloce();
       },
       "ricezione file fallita", "Confronto configurazione veloce interrotto: ricevuti 1200 byte di 52311"},
      {"configuration sent", [] { InviaConfigurazioneVeloce(); }, "trasferimento file fallita",
       "Invio configurazione veloce interrotto: inviati 1200 byte di 52311"},
  };
  piattaforma.ftp.trasferimentoRiuscito = false;
  // `byte` holds bytes moved and the total size. Every operation below fails after moving 1200 of
  // 52311 bytes.
  piattaforma.byte = {1200, 52311};
  int prova = 0;
  for (const auto& o : operazioni) {
    SCOPED_TRACE(o.nome);
    piattaforma.ora.secondi = prova++;
    vista.righe.clear();
    o.esegui();
    const auto it = std::find(vista.righe.begin(), vista.righe.end(), Riga{o.riga, Rosso});
    ASSERT_NE(it, vista.righe.end());
    ASSERT_NE(it, vista.righe.begin());
    // `rfind(prefix, 0) == 0` tests that the line just before the partial report begins with the
    // transport's failure text.
    EXPECT_EQ((it - 1)->testo.rfind(o.fallita, 0), 0u) << (it - 1)->testo;
    // Exactly one line mentions the interruption, so the partial report is not repeated.
    EXPECT_EQ(std::count_if(vista.righe.begin(), vista.righe.end(),
                            [](const Riga& r) { return r.testo.find("interrott") != std::string::npos; }),
              1);
  }

  struct Variante {
    const char* nome;
    ByteTrasferiti byte;
    bool annullato;
    std::optional<std::string> riga;
  } varianti[] = {
      {"size not known", {1200, 0}, false, "Ricezione black box veloce interrotta: ricevuti 1200 byte"},
      {"nothing moved", {0, 52311}, false, std::nullopt},
      {"every byte moved", {52311, 52311}, false, std::nullopt},
      {"cancelled by the user", {1200, 52311}, true, std::nullopt},
  };
  for (const auto& v : varianti) {
    SCOPED_TRACE(v.nome);
    piattaforma.ora.secondi = prova++;
    vista.righe.clear();
    piattaforma.byte = v.byte;
    piattaforma.annullato = v.annullato;
    RiceviBlackBoxVeloce();
    std::vector<std::string> interrotte;
    for (const auto& r : vista.righe)
      if (r.testo.find("interrott") != std::string::npos) interrotte.push_back(r.testo);
    EXPECT_EQ(interrotte, v.riga ? std::vector<std::string>{*v.riga} : std::vector<std::string>{});
  }
}

TEST_F(Trasferimenti, NewBlackBoxReplacesTheOneBeingShown) {
  FileCentrale("BlackBoxRic.txt", RigheNumerate(60));
  // Sixty lines need three ticks, so after one tick the display is still running.
  RiceviBlackBoxVeloce();
  TimerSpacchettaBBTimer();
  ASSERT_EQ(vista.righeBlackBox.size(), 25u);
  ASSERT_TRUE(SpacchettamentoBlackBoxInCorso());

  // A new second gives the new download its own file.
  piattaforma.ora.secondi = 31;
  FileCentrale("BlackBoxRic.txt", "nuovo\r\n");
  RiceviBlackBoxVeloce();
  // The window is prepared a second time, and the remaining ticks show only the new file: the old
  // unpacking does not resume.
  EXPECT_EQ(vista.finestraBlackBoxPreparata, 2);
  TickFinoAllaFine();
  EXPECT_EQ(vista.righeBlackBox, (std::vector<std::string>{"nuovo", "Fine lista"}));
}

TEST_F(Trasferimenti, ATransferGoesOnInStepsAndRefusesAnotherMeanwhile) {
  // `differito` makes the fake platform hold steps instead of running them at once.
  piattaforma.differito = true;
  G().Celle.RichiestaRxBlackBox = -1;
  FileCentrale("BlackBoxRic.txt", "uno\r\n");
  RiceviBlackBoxVeloce();
  ASSERT_TRUE(TrasferimentoInCorso()) << "the operation returns while its steps are held";
  // The connection is not made until the held steps run.
  EXPECT_TRUE(piattaforma.ftp.chiamate.empty()) << "the connection is a step of its own";

  // Whatever is asked meanwhile is refused before it touches a file.
  ScriviFile(dati + "/CfgKadoRic.txt", "in arrivo");
  G().Celle.FileFirmware = dati + "/Fw.xrec";
  vista.righe.clear();
  RiceviConfigurazioneVeloce();
  InviaConfigurazioneVeloce();
  AggiornaFirmwareCentrale();
  RiceviBlackBoxVeloce();
  // Each of the six entries points must be refused with the same red line before asking, reading
  // or writing anything. Only the one held step stays queued.
  Invioconfigurazioneveloce1Click();
  SelezionaFirmwareCentrale();
  EXPECT_EQ(vista.righe, std::vector<Riga>(6, {"Trasferimento file già in corso: attendere la fine", Rosso}));
  EXPECT_TRUE(prompt->domande.empty()) << "refused before asking anything";
  EXPECT_EQ(LeggiFile(dati + "/CfgKadoRic.txt"), "in arrivo");
  EXPECT_FALSE(fs::exists(dati + "/CfgTrasf.txt"));
  EXPECT_EQ(piattaforma.passi.size(), 1u);

  vista.righe.clear();
  // Runs the held steps; the connection line was printed before the lines were cleared, so the
  // first line now is the progress line.
  piattaforma.CompletaPassi();
  EXPECT_FALSE(TrasferimentoInCorso());
  EXPECT_EQ(G().Celle.RichiestaRxBlackBox, 0);
  EXPECT_EQ(vista.righe.front(), (Riga{"ricezione della BlackBox in corso...", Blu}));
  EXPECT_EQ(vista.righe.back(), (Riga{"", Nero}));
  // The progress indicator opens with "+" and the connection text, shows the progress line, and
  // closes with "-".
  EXPECT_EQ(piattaforma.avanzamento, (std::vector<std::string>{"+connessione alla KADO in corso...[10.0.0.7]",
                                                                 "ricezione della BlackBox in corso...", "-"}));
}

TEST_F(Trasferimenti, ACancelledOrStoppedTransferEndsAsAFailedOne) {
  using E = EsecutoreTftp::Esito;
  const Riga annullato{"Trasferimento annullato dall'utente", Rosso};
  const Riga problemi{"Problemi nella ricezione dello storico!", Rosso};
  struct Caso {
    const char* nome;
    int versione;
    bool connessione;  // FTP: the connection succeeds
    E esitoTftp;
    bool annullato;
    // The tail is the lines just before the closing empty line.
    std::vector<Riga> coda;  // the last lines before the closing empty one
  } casi[] = {
      {"FTP cancelled while connecting", 310, false, E::Terminato, true,
       {{"connessione alla KADO fallita 10.0.0.7", Rosso}, annullato, problemi}},
      {"FTP cancelled while the file moves", 310, true, E::Terminato, true,
       {{"ricezione della BlackBox fallita BlackBoxRic.txt", Rosso}, annullato, problemi}},
      {"TFTP client cancelled", 309, true, E::Annullato, true, {annullato, problemi}},
      {"TFTP client timed out", 309, true, E::Scaduto, false, {{"Ricezione della BlackBox da KADO", Nero}, problemi}},
  };
  int prova = 0;
  for (const auto& c : casi) {
    piattaforma.ora.secondi = prova++;
    vista.righe.clear();
    G().VersioneFirmware = c.versione;
    G().Celle.RichiestaRxBlackBox = -1;
    piattaforma.annullato = c.annullato;
    piattaforma.ftp.connessioneRiuscita = c.connessione;
    // Every case fails the transfer; `parziale` makes the fake leave partial content, which must
    // be removed.
    piattaforma.ftp.trasferimentoRiuscito = false;
    piattaforma.tftp.esito = c.esitoTftp;
    piattaforma.tftp.parziale = "met";
    RiceviBlackBoxVeloce();
    // Cancelled or stopped, the transfer ends like a failed one: not in progress, request still
    // pending, local file removed, progress indicator closed.
    EXPECT_FALSE(TrasferimentoInCorso()) << c.nome;
    EXPECT_EQ(G().Celle.RichiestaRxBlackBox, -1) << c.nome;
    EXPECT_FALSE(fs::exists(G().Celle.FileBlackBox)) << c.nome << ": no part of a file is left";
    ASSERT_GE(vista.righe.size(), c.coda.size() + 1) << c.nome;
    // Takes the last `coda.size()` lines before the closing empty one.
    std::vector<Riga> coda(vista.righe.end() - static_cast<std::ptrdiff_t>(c.coda.size()) - 1, vista.righe.end() - 1);
    EXPECT_EQ(coda, c.coda) << c.nome;
    EXPECT_EQ(vista.righe.back(), (Riga{"", Nero})) << c.nome;
    EXPECT_EQ(piattaforma.avanzamento.back(), "-") << c.nome;
  }
}

TEST_F(Trasferimenti, BlackBoxMenuAsksFirst) {
  // Answers are used in order: the first question gets No, the second Yes.
  prompt->risposte = {Risposta::No, Risposta::Si};
  Ricezioneblackboxveloce1Click();
  // After No the request stays at 0; after Yes it is set to 1 even from -1. The same question is
  // asked both times.
  EXPECT_EQ(G().Celle.RichiestaRxBlackBox, 0);
  G().Celle.RichiestaRxBlackBox = -1;
  Ricezioneblackboxveloce1Click();
  EXPECT_EQ(G().Celle.RichiestaRxBlackBox, 1);
  EXPECT_EQ(prompt->domande, (std::vector<std::string>(2, "Confermi ricezione della Black Box?")));
}

TEST_F(Trasferimenti, ErrorsReachTheMessageListNotTheCaller) {
  // The exception does not reach the test. Its message is joined into one red line, with each CR
  // LF or LF replaced by " - ", and followed by an empty black line.
  EseguiSegnalandoErrori([] { throw std::runtime_error("prima\r\nseconda\nterza"); });
  EXPECT_EQ(vista.righe, (std::vector<Riga>{{"prima - seconda - terza", Rosso}, {"", Nero}}));
}

}  // namespace
