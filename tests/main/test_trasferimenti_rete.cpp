// The file transfers against a real FTP server on 127.0.0.1 (pyftpdlib,
// started by each test on a free port) and against a stand-in `tftp_n`
// script put first on the search path.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "main/app_test.h"
#include "main/ftp_curl.h"
#include "main/login_trasferimento.h"
#include "protocollo/firmware.h"
#include "protocollo/md5.h"
#include "protocollo/trasferimenti.h"
#include "protocollo/trasferimenti_finti.h"
#include "main/tftp_processo.h"
#include "main/trasferimenti_qt.h"
#include "model/globali.h"
#include "model/prompt.h"

namespace fs = std::filesystem;
using finti::Riga;

namespace {

// Short names for the two colours the transfer lines are checked against.
constexpr uint32_t Blu = colore::Blu;
constexpr uint32_t Rosso = colore::Rosso;

// A Python that has pyftpdlib (the distribution's first: a private Python
// found first on PATH may lack the distribution's modules).
QString PythonConFtp() {
  // `/usr/bin/python3` is tried before whatever `python3` is first on PATH. Each candidate gets 20
  // seconds to import the module. An empty string means no candidate has it, which `AvviaServer`
  // turns into a failed assertion.
  for (const QString& candidato : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
    QProcess p;
    p.start(candidato, {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")});
    // A timeout, a crash or a nonzero exit code (the import failed) all move on to the next
    // candidate.
    if (p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return candidato;
  }
  return {};
}

// The server: one user with its own root; binds port 0 and writes the port
// it got; a file named by the fifth argument makes the whole server die
// after its first block has been read, as a panel that goes away
// mid-transfer; a sixth argument above 0 limits the data connections to
// that many bytes a second, as a slow panel. The server ends by itself
// after 90 seconds whatever happens.
const char* ScriptServer = R"PY(
import os, sys, threading
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer
from pyftpdlib.filesystems import AbstractedFS

radice, utente, password, file_porta, muori_su, limite = sys.argv[1:7]
limite = int(limite)
fine = threading.Timer(90, lambda: os._exit(4))
fine.daemon = True
fine.start()

class FileCheMuore:
    def __init__(self, f):
        self._f = f
        self._letture = 0
    def read(self, n=-1):
        self._letture += 1
        if self._letture > 1:
            os._exit(3)
        return self._f.read(n)
    def __getattr__(self, nome):
        return getattr(self._f, nome)

class FS(AbstractedFS):
    def open(self, filename, mode):
        f = super().open(filename, mode)
        if muori_su and os.path.basename(filename) == muori_su and 'r' in mode:
            return FileCheMuore(f)
        return f

auth = DummyAuthorizer()
auth.add_user(utente, password, radice, perm='elradfmwMT')
FTPHandler.authorizer = auth
FTPHandler.abstracted_fs = FS
FTPHandler.auth_failed_timeout = 0
if limite > 0:
    class DTPLento(ThrottledDTPHandler):
        read_limit = limite
        write_limit = limite
    FTPHandler.dtp_handler = DTPLento
server = FTPServer(('127.0.0.1', 0), FTPHandler)
porta = server.socket.getsockname()[1]
with open(file_porta + '.tmp', 'w') as f:
    f.write(str(porta))
os.rename(file_porta + '.tmp', file_porta)
server.serve_forever()
)PY";

// Always answers with the same user and password, which `AvviaServer` also gives the server as its
// only user. `porta` starts at 21 and is replaced by the port the server actually bound.
class LoginFisso : public FonteLoginTrasferimento {
 public:
  std::string utente = "kado";
  std::string password = "s3greta";
  int porta = 21;
  // Counts `LoginRifiutato` calls: a wrong password should make it 1, and a closed port should
  // leave it at 0.
  int rifiuti = 0;
  bool Login(std::string& u, std::string& p) override {
    u = utente;
    p = password;
    return true;
  }
  void LoginRifiutato() override { ++rifiuti; }
  int Porta() override { return porta; }
};

// The clients with their blocking steps on the shell's worker thread, as in
// the program.
class PiattaformaProva : public PiattaformaTrasferimenti {
 public:
  // The FTP client gets the login and the short times below. The TFTP argument is the time limit
  // that `TftpClientMissingOrTooSlow` shortens on its own executor to get `Esito::Scaduto`. Both
  // clients share the worker's control object, so the worker's cancel and progress reach them.
  explicit PiattaformaProva(LoginFisso& login) : ftp(login, Tempi()), tftp(20000) {
    ftp.ImpostaControllo(&sottofondo.Controllo());
    tftp.ImpostaControllo(&sottofondo.Controllo());
  }
  // The worker is stopped in the destructor body, which runs before any member is destroyed, so no
  // blocking step is still using the clients when they go.
  ~PiattaformaProva() override { sottofondo.Ferma(); }
  // Short limits, so a failed connection or a silent server ends a test within seconds.
  static TempiFtp Tempi() {
    TempiFtp t;
    t.connessioneMs = 5000;
    t.rispostaSecondi = 10;
    t.attesaDatiMs = 5000;
    t.secondiSenzaDati = 10;
    return t;
  }
  // The clock and local time are fixed. `ora` gives the time stamp in the name of the local file
  // of a TFTP get, as the expected name in `TftpClientGetsExactlyItsArguments` shows.
  double Adesso() override { return adesso; }
  DataOraLocale OraLocale() override { return ora; }
  char SeparatoreDecimale() override { return ','; }
  // Only records the state; the black-box test then calls `TimerSpacchettaBBTimer` by hand while
  // it stays on.
  void AbilitaTimerSpacchettaBB(bool a) override { timer = a; }
  ClienteFtp& Ftp() override { return ftp; }
  EsecutoreTftp& Tftp() override { return tftp; }
  void InSottofondo(std::function<bool()> lavoro, std::function<void(bool)> fatto) override {
    sottofondo.InSottofondo(std::move(lavoro), std::move(fatto));
  }
  void MostraAvanzamento(const std::string& testo, bool inizio) override { sottofondo.MostraAvanzamento(testo, inizio); }
  void NascondiAvanzamento() override { sottofondo.NascondiAvanzamento(); }
  bool Annullato() override { return sottofondo.Annullato(); }
  ByteTrasferiti Avanzamento() override { return sottofondo.Avanzamento(); }

  ClienteFtpCurl ftp;
  EsecutoreTftpProcesso tftp;
  TrasferimentoInSottofondo sottofondo;
  double adesso = 5000;
  DataOraLocale ora{2026, 12, 13, 14, 59, 30};
  bool timer = false;
};

class TrasferimentiRete : public ::testing::Test {
 protected:
  // Each test gets fresh globals and a temporary root holding `dati` (the configuration folder),
  // `centrale` (the FTP server's root), `programma` and `tmp`. TMPDIR points at `tmp`, so any
  // temporary copy the transfers make lands where the cancel test can check that it is gone.
  void SetUp() override {
    ApplicazioneTest();
    NuoviGlobali();
    radice = finti::CreaCartellaTemporanea("brelto-rete-");
    ASSERT_FALSE(radice.empty());
    dati = radice + "/dati";
    remota = radice + "/centrale";
    programma = radice + "/programma";
    for (const auto& d : {dati, remota, programma, radice + "/tmp"}) fs::create_directories(d);
    G().CartellaConfigurazioni = dati;
    G().CartellaProgramma = programma;
    G().NomeImpianto = "impianto";
    G().IndirizzoIP = "127.0.0.1";
    G().VersioneFirmware = 310;
    // The original PATH is kept so that `InstallaTftpFinto` can put its own folder in front of it;
    // if PATH is unset, a plain system path is used.
    const char* path = std::getenv("PATH");
    pathOriginale = path ? path : "/usr/bin:/bin";
    SalvaAmbiente("TMPDIR", radice + "/tmp");
    // The recorded view and this platform are what every transfer call in the tests reports to and
    // runs on.
    ImpostaTrasferimenti(&vista, &piattaforma);
    prompt = std::make_shared<PromptScriptato>();
    ImpostaPrompt(prompt);
  }

  // The server is killed and the unpacking stopped before the transfer hooks and the prompt are
  // cleared, so nothing still running reaches a cleared hook.
  void TearDown() override {
    FermaServer();
    FermaSpacchettamentoBlackBox();
    ImpostaTrasferimenti(nullptr, nullptr);
    ImpostaPrompt(nullptr);
    // Newest first, so that a variable set twice gets its first value back.
    for (auto it = ambiente.rbegin(); it != ambiente.rend(); ++it) {
      const auto& [nome, valore] = *it;
      if (valore)
        setenv(nome.c_str(), valore->c_str(), 1);
      else
        unsetenv(nome.c_str());
    }
    std::error_code ec;
    // The `error_code` overload keeps a failed removal from throwing during TearDown.
    fs::remove_all(radice, ec);
  }

  // Stores the old value, or `nullopt` when the variable was unset, before setting the new one, so
  // that TearDown can restore it or unset it. Variables a test later changes with plain `setenv`
  // are restored too, as long as they were saved here first.
  void SalvaAmbiente(const std::string& nome, const std::string& valore) {
    const char* vecchio = std::getenv(nome.c_str());
    ambiente.emplace_back(nome, vecchio ? std::optional<std::string>(vecchio) : std::nullopt);
    setenv(nome.c_str(), valore.c_str(), 1);
  }

  // Keeps the event loop running until the transfer started has ended.
  void Attendi() {
    // Runs at most 6000 rounds, each processing events for up to 10 ms and then sleeping 5 ms.
    // That is at least 30 seconds of sleep before the assertion gives up.
    for (int i = 0; i < 6000 && TrasferimentoInCorso(); ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(TrasferimentoInCorso()) << "the transfer never ended";
  }

  // Starts the server; its port goes to the login's port setting.
  void AvviaServer(const std::string& muoriSu = "", int byteAlSecondo = 0) {
    QString python = PythonConFtp();
    ASSERT_FALSE(python.isEmpty()) << "python3-pyftpdlib is missing (scripts/setup.sh installs it)";
    std::string script = radice + "/server_ftp.py";
    // The script is written afresh into each test's root, so no earlier run's copy is used.
    ScriviFile(script, ScriptServer);
    std::string filePorta = radice + "/porta.txt";
    // Server errors are forwarded to the test's output; its standard output is discarded.
    server = std::make_unique<QProcess>();
    server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server->setStandardOutputFile(QProcess::nullDevice());
    // The arguments follow the script's `sys.argv[1:7]`: the root (`remota`), the same user and
    // password as `LoginFisso`, the port file, the file name to die on (empty means none) and the
    // byte rate (0 means no limit).
    server->start(python, {QString::fromStdString(script), QString::fromStdString(remota), "kado", "s3greta",
                           QString::fromStdString(filePorta), QString::fromStdString(muoriSu),
                           QString::number(byteAlSecondo)});
    ASSERT_TRUE(server->waitForStarted(10000));
    // Waits up to 400 × 25 ms = 10 s for the port file, failing at once if the process has exited.
    // The script writes to `.tmp` and then renames it, so once the file exists it holds the whole
    // number.
    for (int i = 0; i < 400 && !fs::exists(filePorta); ++i) {
      ASSERT_NE(server->state(), QProcess::NotRunning) << "the FTP server stopped at start";
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_TRUE(fs::exists(filePorta)) << "the FTP server did not start";
    login.porta = std::stoi(LeggiFile(filePorta));
  }

  // Returns at once when there is no server, so TearDown can call it after a test has already
  // stopped it.
  void FermaServer() {
    if (!server) return;
    if (server->state() != QProcess::NotRunning) {
      server->kill();
      server->waitForFinished(5000);
    }
    server.reset();
  }

  // The stand-in TFTP client: records its arguments and folder, copies
  // $FINTO_TFTP_SORGENTE to the local file of a GET, prints $FINTO_TFTP_REPORT.
  void InstallaTftpFinto() {
    std::string bin = radice + "/bin";
    fs::create_directories(bin);
    std::string script = bin + "/tftp_n";
    // The script writes each argument on its own line to `$FINTO_TFTP_ARGOMENTI` and its working
    // folder to that path plus `.cartella`. For a GET (`$2`) with a source set, it copies the
    // source into the fourth argument, the local file. With `FINTO_TFTP_ATTESA` set, it becomes a
    // `sleep` and prints nothing. Otherwise it prints the report, with `printf %b` turning the
    // `\r\n` escapes into real characters.
    ScriviFile(script,
               "#!/bin/sh\n"
               "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$FINTO_TFTP_ARGOMENTI\"\n"
               "pwd > \"$FINTO_TFTP_ARGOMENTI.cartella\"\n"
               "if [ \"$2\" = GET ] && [ -n \"$FINTO_TFTP_SORGENTE\" ]; then cat \"$FINTO_TFTP_SORGENTE\" > \"$4\"; fi\n"
               "if [ -n \"$FINTO_TFTP_ATTESA\" ]; then exec sleep \"$FINTO_TFTP_ATTESA\"; fi\n"
               "printf '%b' \"$FINTO_TFTP_REPORT\"\n");
    // Makes the script executable for the owner.
    fs::permissions(script, fs::perms::owner_all);
    // Putting `bin` first makes a lookup of `tftp_n` by name find this script. The empty values
    // are saved here so that the tests' later `setenv` calls are undone in TearDown.
    SalvaAmbiente("PATH", bin + ":" + pathOriginale);
    SalvaAmbiente("FINTO_TFTP_ARGOMENTI", radice + "/argomenti.txt");
    SalvaAmbiente("FINTO_TFTP_SORGENTE", "");
    SalvaAmbiente("FINTO_TFTP_ATTESA", "");
    // The default report contains the success phrase that `TftpSuccessOnlyOnItsReportText` shows
    // the outcome depends on.
    SalvaAmbiente("FINTO_TFTP_REPORT", "Sending\\r\\nFile transferred successfully\\r\\n");
  }
  std::vector<std::string> ArgomentiTftp() {
    std::vector<std::string> righe;
    LeggiRigheFile(radice + "/argomenti.txt", righe);
    return righe;
  }

  // A comma expression, so `ApplicazioneTest` runs during member initialisation. Members
  // initialise in declaration order, so it runs before `piattaforma`, whose worker has a window.
  bool applicazione = (ApplicazioneTest(), true);  // before the widgets below
  std::string radice, dati, remota, programma, pathOriginale;
  std::vector<std::pair<std::string, std::optional<std::string>>> ambiente;
  LoginFisso login;
  // Declared after `login` because it is built from it.
  PiattaformaProva piattaforma{login};
  finti::VistaRegistrata vista;
  std::shared_ptr<PromptScriptato> prompt;
  std::unique_ptr<QProcess> server;
};

// A ".xrec" file of these records with its check line, as the concentrators'
// firmware "Conc.xrec".
std::string FirmwareValido(const std::string& cartella, const std::string& record) {
  std::string md5 = MD5Esadecimale(record);
  std::string controllo = "X00000";
  // Room for two hex digits and the terminator that `snprintf` writes.
  char b[3];
  for (int i = 0; i < 32; ++i) {
    std::snprintf(b, sizeof b, "%02X", static_cast<uint8_t>(md5[i]) ^ MascheraFirmware(i + 1, "Conc"));
    controllo += b;
  }
  std::string xrec = cartella + "/Conc.xrec";
  ScriviFile(xrec, record + controllo + "\r\n");
  return xrec;
}

// For example, `RigheNumerate(2)` is "evento 1\r\nevento 2\r\n".
std::string RigheNumerate(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "evento " + std::to_string(i) + "\r\n";
  return s;
}

// ---- FTP ----

TEST_F(TrasferimentiRete, BlackBoxDownloadOverFtp) {
  AvviaServer();
  std::string contenuto = RigheNumerate(30);
  ScriviFile(remota + "/BlackBoxRic.txt", contenuto);
  G().Celle.MD5Atteso = MD5Esadecimale(contenuto);
  // Starts at -1; a successful receive leaves 0, and a failed one keeps -1, as later tests check.
  G().Celle.RichiestaRxBlackBox = -1;

  RiceviBlackBoxVeloce();
  Attendi();

  EXPECT_EQ(G().Celle.RichiestaRxBlackBox, 0);
  EXPECT_TRUE(vista.Contiene("Fine trasferimento", Blu));
  EXPECT_FALSE(vista.Contiene("MD5 non corrisponde!", Rosso));
  // The local copy gets a closing "Fine lista" line after what was received.
  EXPECT_EQ(LeggiFile(G().Celle.FileBlackBox), contenuto + "Fine lista\r\n");
  ASSERT_TRUE(piattaforma.timer);
  while (piattaforma.timer) TimerSpacchettaBBTimer();
  ASSERT_EQ(vista.righeBlackBox.size(), 31u);
  EXPECT_EQ(vista.righeBlackBox.front(), "evento 1");
  EXPECT_EQ(vista.righeBlackBox.back(), "Fine lista");
  // The password never appears in any line shown.
  for (const auto& r : vista.righe) EXPECT_EQ(r.testo.find("s3greta"), std::string::npos) << r.testo;
}

TEST_F(TrasferimentiRete, WrongMD5IsRejected) {
  AvviaServer();
  ScriviFile(remota + "/BlackBoxRic.txt", "uno\r\n");
  // The expected MD5 is taken from different content, so the check must fail even though the
  // transfer itself ends.
  G().Celle.MD5Atteso = MD5Esadecimale("due\r\n");
  RiceviBlackBoxVeloce();
  Attendi();
  EXPECT_TRUE(vista.Contiene("Fine trasferimento", Blu));
  EXPECT_TRUE(vista.Contiene("MD5 non corrisponde!", Rosso));
  EXPECT_EQ(vista.finestraBlackBoxPreparata, 0);
  EXPECT_FALSE(piattaforma.timer);
}

TEST_F(TrasferimentiRete, UploadReplacesTheRemoteFileAndIsAnnounced) {
  AvviaServer();
  ScriviFile(remota + "/FwConcTrasf.txt", "vecchio");
  // S-record text with CRLF line ends; the MD5 expected afterwards is that of this exact text.
  const std::string record = "S00600004844521B\r\nS9030000FC\r\n";
  std::string md5 = MD5Esadecimale(record);
  G().Celle.FileFirmware = FirmwareValido(radice, record);
  G().Celle.NomeFirmwareCentrale = "TIPO_FW.txt";

  AggiornaFirmwareConcentratori();
  Attendi();

  EXPECT_EQ(G().Celle.InvioFwConcentratoriFatto, 1);
  EXPECT_EQ(G().Celle.MD5FileTrasferito, md5);
  // ASCII type: the server stores the lines with its own line end.
  EXPECT_EQ(LeggiFile(remota + "/FwConcTrasf.txt"), "S00600004844521B\nS9030000FC\n");
  EXPECT_TRUE(vista.Contiene("Trasferimento FW concentratori effettuato", Blu));
}

TEST_F(TrasferimentiRete, FailedLoginIsAConnectionFailure) {
  AvviaServer();
  login.password = "sbagliata";
  ScriviFile(remota + "/BlackBoxRic.txt", "x\r\n");
  G().Celle.RichiestaRxBlackBox = -1;
  RiceviBlackBoxVeloce();
  Attendi();
  EXPECT_EQ(login.rifiuti, 1);
  EXPECT_EQ(G().Celle.RichiestaRxBlackBox, -1);
  // The whole sequence, in order: announce, connect, connection failure, overall failure, and a
  // closing empty black line.
  EXPECT_EQ(vista.righe, (std::vector<Riga>{{"Ricezione della BlackBox da KADO", colore::Nero},
                                             {"connessione alla KADO in corso...[127.0.0.1]", Blu},
                                             {"connessione alla KADO fallita 127.0.0.1", Rosso},
                                             {"Problemi nella ricezione dello storico!", Rosso},
                                             {"", colore::Nero}}));
  for (const auto& r : vista.righe) EXPECT_EQ(r.testo.find("sbagliata"), std::string::npos);
}

TEST_F(TrasferimentiRete, NoServerIsAConnectionFailure) {
  AvviaServer();
  // The server's port is closed, so the connection is refused before any login and `rifiuti` stays
  // 0.
  FermaServer();  // its port is now closed
  ClienteFtpCurl& ftp = piattaforma.ftp;
  EXPECT_FALSE(ftp.Connetti("127.0.0.1"));
  EXPECT_EQ(login.rifiuti, 0);
  EXPECT_FALSE(ftp.Connetti("user@127.0.0.1")) << "only a plain host goes into the URL";
}

// The file is about 400000 bytes, so it takes more than one read. The server is told to exit on
// the second read of `BlackBoxRic.txt`, after its first block has gone out.
TEST_F(TrasferimentiRete, ServerGoneMidTransferLeavesNoFile) {
  std::string grande;
  while (grande.size() < 400000) grande += "una riga di black box abbastanza lunga da riempire i blocchi\r\n";
  ScriviFile(remota + "/BlackBoxRic.txt", grande);
  G().Celle.MD5Atteso = MD5Esadecimale(grande);
  AvviaServer("BlackBoxRic.txt");
  RiceviBlackBoxVeloce();
  Attendi();
  EXPECT_TRUE(vista.Contiene("ricezione della BlackBox fallita BlackBoxRic.txt", Rosso));
  EXPECT_TRUE(vista.Contiene("Problemi nella ricezione dello storico!", Rosso));
  EXPECT_FALSE(fs::exists(G().Celle.FileBlackBox)) << "half a file is removed";
  // How far it went, in one line.
  int interrotte = 0;
  for (const auto& r : vista.righe)
    if (r.testo.rfind("Ricezione black box veloce interrotta: ricevuti ", 0) == 0) {
      ++interrotte;
      EXPECT_EQ(r.colore, Rosso);
      EXPECT_NE(r.testo, "Ricezione black box veloce interrotta: ricevuti 0 byte") << r.testo;
    }
  EXPECT_EQ(interrotte, 1);
}

TEST_F(TrasferimentiRete, ClientNeverOverwritesALocalFile) {
  AvviaServer();
  ScriviFile(remota + "/CfgFromKADO.txt", "dalla centrale\r\n");
  std::string locale = dati + "/CfgKadoRic.txt";
  ScriviFile(locale, "mio");
  ClienteFtpCurl& ftp = piattaforma.ftp;
  ASSERT_TRUE(ftp.Connetti("127.0.0.1")) << ftp.UltimoErrore();
  // The local file already exists, so the download is refused and the file keeps its content.
  EXPECT_FALSE(ftp.Scarica("CfgFromKADO.txt", locale));
  EXPECT_EQ(LeggiFile(locale), "mio");
  // The same connection still serves a download into a new file, and a
  // missing remote file leaves nothing behind.
  EXPECT_TRUE(ftp.Scarica("CfgFromKADO.txt", dati + "/nuovo.txt")) << ftp.UltimoErrore();
  EXPECT_EQ(LeggiFile(dati + "/nuovo.txt"), "dalla centrale\r\n");
  EXPECT_FALSE(ftp.Scarica("manca.txt", dati + "/manca.txt"));
  EXPECT_FALSE(fs::exists(dati + "/manca.txt"));
  ftp.Disconnetti();
}

// A slow panel: the window goes on working while the file moves, shows the
// bytes moved, and Cancel stops the transfer, which then ends as a failed one
// (no partial file, the panel-side request as after a failure).
TEST_F(TrasferimentiRete, CancelStopsASlowTransferWhileTheWindowKeepsWorking) {
  // At 16384 bytes a second, a 400000-byte file needs about 24 s, far longer than the wait before
  // Cancel. The TFTP script sleeps 30 s for the same reason.
  AvviaServer("", 16384);
  InstallaTftpFinto();
  std::string grande;
  while (grande.size() < 400000) grande += "S31500000000000000000000000000000000000000000000\r\n";
  ScriviFile(remota + "/BlackBoxRic.txt", grande);
  ScriviFile(radice + "/sorgente.txt", grande);
  // An upload of the same 400000 bytes, as a firmware file whose check line matches.
  const std::string xrec = FirmwareValido(radice, grande);
  const std::string tmp = radice + "/tmp";

  struct Caso {
    const char* nome;
    int versione;
    bool invio;
    bool byteVisibili;  // the client reports the bytes moved
    const char* problemi;
  } casi[] = {
      {"FTP download", 310, false, true, "Problemi nella ricezione dello storico!"},
      {"FTP upload", 310, true, true, "Problemi nel trasferimento FW concentratori!"},
      {"TFTP client", 309, false, false, "Problemi nella ricezione dello storico!"},
  };
  int prova = 0;
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    // A different seconds value for each case gives each TFTP get its own local file name, built
    // from `ora`.
    piattaforma.ora.secondi = prova++;
    vista.righe.clear();
    G().VersioneFirmware = c.versione;
    G().Celle.RichiestaRxBlackBox = -1;
    G().Celle.InvioFwConcentratoriFatto = 0;
    G().Celle.MD5Atteso = MD5Esadecimale(grande);
    // Both variables were saved by `InstallaTftpFinto`, so TearDown restores them.
    setenv("FINTO_TFTP_SORGENTE", (radice + "/sorgente.txt").c_str(), 1);
    setenv("FINTO_TFTP_ATTESA", "30", 1);

    // Counted by a timer on this thread: five or more ticks during the transfer show that the
    // event loop kept running.
    int tick = 0;
    QTimer orologio;
    orologio.setInterval(10);
    QObject::connect(&orologio, &QTimer::timeout, [&] { ++tick; });
    orologio.start();

    if (c.invio) {
      G().Celle.FileFirmware = xrec;
      AggiornaFirmwareConcentratori();
    } else {
      RiceviBlackBoxVeloce();
    }
    // The operation must return while the transfer runs on the worker, or there would be nothing
    // left to cancel.
    ASSERT_TRUE(TrasferimentoInCorso()) << "the operation returns while the file moves";
    FormTrasferimento& finestra = piattaforma.sottofondo.Finestra();
    const ControlloTrasferimento& controllo = piattaforma.sottofondo.Controllo();
    // Until the file is moving: bytes reported, or the client's partial file there.
    auto inMovimento = [&] {
      // The TFTP client reports no bytes, so the local file the script writes stands for progress
      // instead.
      return c.byteVisibili ? controllo.Fatti() > 0 : fs::exists(G().Celle.FileBlackBox);
    };
    // Loops until there are at least 5 ticks and the file is moving, or the transfer ends, or 4000
    // rounds pass.
    for (int i = 0; i < 4000 && (tick < 5 || !inMovimento()) && TrasferimentoInCorso(); ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(TrasferimentoInCorso()) << "the slow transfer ended before it could be cancelled";
    EXPECT_GE(tick, 5) << "the timers keep running during the transfer";
    ASSERT_TRUE(inMovimento());
    EXPECT_TRUE(finestra.isVisible());
    // Refreshes the byte label before it is read.
    finestra.Aggiorna();
    const std::string byte = finestra.Byte()->text().toStdString();
    if (c.byteVisibili) {
      EXPECT_NE(byte, "0 byte") << byte;
    }
    if (c.invio) {
      // `TestoAvanzamento` writes "(N%)" only when a total is known, which an upload has.
      EXPECT_NE(byte.find("%)"), std::string::npos) << "an upload knows its size: " << byte;
    }

    finestra.Annulla()->click();
    Attendi();
    orologio.stop();

    EXPECT_FALSE(finestra.isVisible());
    EXPECT_TRUE(vista.Contiene("Trasferimento annullato dall'utente", Rosso));
    EXPECT_TRUE(vista.Contiene(c.problemi, Rosso));
    EXPECT_EQ(vista.righe.back(), (Riga{"", colore::Nero}));
    EXPECT_EQ(G().Celle.RichiestaRxBlackBox, -1);
    EXPECT_EQ(G().Celle.InvioFwConcentratoriFatto, 0);
    if (!c.invio) {
      EXPECT_FALSE(fs::exists(G().Celle.FileBlackBox)) << "the partial file is removed";
    }
    // The verified firmware copy, in its private temporary folder, is gone too.
    EXPECT_TRUE(fs::is_empty(tmp));
  }
}

// A refused login met on the worker reaches the login on the window's
// thread (where the secret store is), before the step's result does.
TEST_F(TrasferimentiRete, RefusedLoginIsHandedToTheWindowsThread) {
  // Records the thread each refusal arrives on, instead of counting it.
  struct Registra : LoginFisso {
    std::vector<QThread*> thread;
    void LoginRifiutato() override { thread.push_back(QThread::currentThread()); }
  } registra;
  QObject contesto;
  // `contesto` lives on this thread; the refusal made on the worker through `login` is expected to
  // arrive here.
  LoginDallaFinestra login(registra, contesto);
  bool risultato = false;
  // 99 marks "the result callback never ran".
  std::size_t rifiutiAlRisultato = 99;
  piattaforma.sottofondo.InSottofondo(
      [&] {
        login.LoginRifiutato();
        return true;
      },
      [&](bool ok) {
        risultato = ok;
        rifiutiAlRisultato = registra.thread.size();
      });
  for (int i = 0; i < 2000 && !risultato; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(risultato);
  // 1 at the time of the result means the refusal was delivered before the step's result.
  EXPECT_EQ(rifiutiAlRisultato, 1u);
  EXPECT_EQ(registra.thread, (std::vector<QThread*>{QThread::currentThread()}));
}

// With a total of 0 only the bytes are shown; otherwise "done di total byte (pct%)". For example,
// 1 of 3 shows 33%, since 33.3 is cut to its whole part.
TEST(AvanzamentoTrasferimento, BytesAndPercentWhenTheSizeIsKnown) {
  struct Caso {
    int64_t fatti, totale;
    const char* testo;
  } casi[] = {
      {0, 0, "0 byte"},
      {65536, 0, "65536 byte"},
      {135000, 270000, "135000 di 270000 byte (50%)"},
      {270000, 270000, "270000 di 270000 byte (100%)"},
      {1, 3, "1 di 3 byte (33%)"},
  };
  for (const auto& c : casi) EXPECT_EQ(TestoAvanzamento(c.fatti, c.totale), c.testo) << c.fatti << "/" << c.totale;
}

TEST_F(TrasferimentiRete, FtpPortSettingDefaultsTo21) {
  std::string ini = radice + "/brelto.ini";
  LoginTrasferimentoFile l(ini);
  EXPECT_EQ(l.Porta(), 21);
  {
    QSettings s(QString::fromStdString(ini), QSettings::IniFormat);
    // Each block closes its `QSettings`, which writes the file before `Porta` reads it again.
    s.setValue("TrasferimentoFile/PortaFTP", 2121);
  }
  EXPECT_EQ(l.Porta(), 2121);
  {
    QSettings s(QString::fromStdString(ini), QSettings::IniFormat);
    s.setValue("TrasferimentoFile/PortaFTP", "settanta");
  }
  // A value that is not a number falls back to 21.
  EXPECT_EQ(l.Porta(), 21);
}

TEST_F(TrasferimentiRete, LoginAskedWhenMissingAndNeverWrittenToTheIniFile) {
  std::string ini = radice + "/brelto.ini";
  // A name of its own, so that a desktop with a secret store keeps no trace.
  const std::string servizio = "BreltoTest-" + fs::path(radice).filename().string();
  {
    LoginTrasferimentoFile l(ini, servizio);
    prompt->input = {"tecnico", "pw-segreta"};
    std::string utente, password;
    ASSERT_TRUE(l.Login(utente, password));
    EXPECT_EQ(utente, "tecnico");
    EXPECT_EQ(password, "pw-segreta");
    EXPECT_EQ(prompt->domande, (std::vector<std::string>{"Utente trasferimento file", "Password trasferimento file"}));
    EXPECT_EQ(prompt->input_nascosti, (std::vector<bool>{false, true})) << "the password is typed masked";
    // Kept for the run: not asked again.
    prompt->domande.clear();
    ASSERT_TRUE(l.Login(utente, password));
    EXPECT_EQ(password, "pw-segreta");
    EXPECT_TRUE(prompt->domande.empty());
    // A refused login asks both again (the user name offered as it was).
    l.LoginRifiutato();
    prompt->input = {"tecnico2", "altra"};
    ASSERT_TRUE(l.Login(utente, password));
    EXPECT_EQ(utente, "tecnico2");
    EXPECT_EQ(password, "altra");
    EXPECT_EQ(l.Utente(), "tecnico2");
    // Cancelled: no login.
    l.LoginRifiutato();
    prompt->input.clear();
    EXPECT_FALSE(l.Login(utente, password));
    l.ImpostaLogin("tecnico2", "");  // leaves no password in a secret store
  }
  std::string testoIni = LeggiFile(ini);
  // The user name is kept in the ini file; neither password is ever written there.
  EXPECT_NE(testoIni.find("tecnico2"), std::string::npos);
  EXPECT_EQ(testoIni.find("altra"), std::string::npos);
  EXPECT_EQ(testoIni.find("pw-segreta"), std::string::npos);
}

// ---- The outside TFTP client ----

TEST_F(TrasferimentiRete, TftpClientGetsExactlyItsArguments) {
  InstallaTftpFinto();
  G().VersioneFirmware = 309;
  // A plant name full of shell syntax: it must reach the client as one argument.
  G().NomeImpianto = "imp \"x\" $(touch PRESO); rm -f *";
  std::string sorgente = radice + "/bb.txt";
  ScriviFile(sorgente, "uno\r\n");
  setenv("FINTO_TFTP_SORGENTE", sorgente.c_str(), 1);
  G().Celle.MD5Atteso = MD5Esadecimale("uno\r\n");

  RiceviBlackBoxVeloce();
  Attendi();

  // The local name is `dati` + the plant name as given + `_BB_` + the time stamp from `ora`.
  std::string locale = dati + "/imp \"x\" $(touch PRESO); rm -f *_BB_20261213_145930.txt";
  EXPECT_EQ(ArgomentiTftp(), (std::vector<std::string>{"127.0.0.1", "GET", "BlackBoxRic.txt", locale}));
  // The client runs in the program's folder; `canonical` matches the `pwd` output even if the
  // temporary root's path has symlinks in it.
  EXPECT_EQ(LeggiFile(radice + "/argomenti.txt.cartella"), fs::canonical(programma).string() + "\n");
  // No `PRESO` file anywhere means the name reached the client as one argument and was never run
  // by a shell.
  EXPECT_FALSE(fs::exists(programma + "/PRESO"));
  EXPECT_FALSE(fs::exists(radice + "/PRESO"));
  EXPECT_EQ(LeggiFile(locale), "uno\r\nFine lista\r\n");
  // The client's report is also saved to `log_r.txt` in the configuration folder.
  EXPECT_EQ(LeggiFile(dati + "/log_r.txt"), "Sending\r\nFile transferred successfully\r\n");
  EXPECT_TRUE(vista.Contiene("File transferred successfully", colore::Nero));
  EXPECT_EQ(G().Celle.RichiestaRxBlackBox, 0);
}

TEST_F(TrasferimentiRete, TftpSuccessOnlyOnItsReportText) {
  InstallaTftpFinto();
  G().VersioneFirmware = 309;
  std::string f = radice + "/Fw.srec";
  ScriviFile(f, "S9030000FC\r\n");
  G().Celle.FileFirmware = f;
  G().Celle.NomeRemotoFirmware = "FwKADOtrasf.txt";

  // A report without the success phrase is a failure, whatever the client's exit. The next report
  // has "transferred successfully" on its last line with no line end and counts as a success.
  setenv("FINTO_TFTP_REPORT", "Error: timeout\\r\\n", 1);
  AggiornaFirmwareCentrale();
  Attendi();
  EXPECT_EQ(ArgomentiTftp(), (std::vector<std::string>{"127.0.0.1", "PUT", f, "FwKADOtrasf.txt"}));
  EXPECT_EQ(G().Celle.InvioFwCentraleFatto, 0);
  EXPECT_TRUE(vista.Contiene("Error: timeout", colore::Nero));
  EXPECT_TRUE(vista.Contiene("Problemi nel trasferimento SW KADO!", Rosso));

  setenv("FINTO_TFTP_REPORT", "a\\nb\\ntransferred successfully", 1);
  AggiornaFirmwareCentrale();
  Attendi();
  EXPECT_EQ(G().Celle.InvioFwCentraleFatto, 1);
}

TEST_F(TrasferimentiRete, TftpClientMissingOrTooSlow) {
  G().VersioneFirmware = 309;
  // PATH points at a folder that does not exist, so `tftp_n` cannot be found. The error line
  // quotes the whole command, including the empty remote name and the redirect to the log.
  SalvaAmbiente("PATH", radice + "/vuota");
  G().Celle.FileFirmware = radice + "/Fw.srec";
  ScriviFile(G().Celle.FileFirmware, "S9\r\n");
  AggiornaFirmwareCentrale();
  Attendi();
  std::string log = dati + "/log_FwKADO.txt";
  EXPECT_TRUE(vista.Contiene("Errore in esecuzione di <<tftp_n 127.0.0.1 PUT \"" + G().Celle.FileFirmware +
                                 "\" \"\" >\"" + log + "\">>",
                             Rosso));

  InstallaTftpFinto();
  // The script sleeps 10 s, while this executor's limit is 300, so `Esegui` must give up as
  // `Scaduto` well within the 8 s checked below.
  setenv("FINTO_TFTP_ATTESA", "10", 1);
  EsecutoreTftpProcesso lento(300);
  auto inizio = std::chrono::steady_clock::now();
  EXPECT_EQ(lento.Esegui({"127.0.0.1", "GET", "a", radice + "/a"}, programma, radice + "/log.txt"),
            EsecutoreTftp::Esito::Scaduto);
  EXPECT_LT(std::chrono::steady_clock::now() - inizio, std::chrono::seconds(8));
}

}  // namespace
