/*
 * Tests the firmware-file path: the string CRC16, the per-position mask, the name of the stripped
 * ".srec" copy, the check of an ".xrec" file against its check line, the removal of the work copy,
 * and the panel, concentrator and menu flows that send it. The fixture points TMPDIR at a folder
 * under the test root, so the private copies can be counted and TMPDIR is restored afterwards.
 * RigaControllo builds check lines the way a producer would, so each case can feed
 * VerificaFileFirmware a file that is good or broken in one chosen way. The flow tests read the
 * outcome from the fake FTP/TFTP, view and prompt of ImpiantoDiProva.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "protocollo/firmware.h"
#include "protocollo/md5.h"
#include "protocollo/trasferimenti.h"
#include "protocollo/trasferimenti_finti.h"
#include "model/globali.h"
#include "model/prompt.h"

namespace fs = std::filesystem;
using namespace finti::abbreviazioni;

namespace {

// The check line a producer writes for records (the copy's lines) and a file
// whose name without folder and extension is base.
std::string RigaControllo(const std::string& record, const std::string& base, bool minuscole = false) {
  // Each of the 32 hex characters of the MD5 is XORed with the mask for its 1-based position and
  // the base name. Each result byte is written as two hex digits, so 64 digits follow the prefix.
  // For example, '3' (0x33) XOR a mask of 0x0F gives 0x3C, written "3C".
  std::string md5 = MD5Esadecimale(record);
  // The verifier looks for this prefix; with the 64 digits the line is 70 characters long.
  std::string riga = "X00000";
  const char* cifre = minuscole ? "0123456789abcdef" : "0123456789ABCDEF";
  for (int i = 0; i < 32; ++i) {
    uint8_t b = static_cast<uint8_t>(md5[i]) ^ MascheraFirmware(i + 1, base);
    riga += cifre[b >> 4];
    riga += cifre[b & 15];
  }
  return riga;
}

// Three S-records with CRLF ends; every valid case below expects the copy to be exactly this text.
const std::string Record = "S00600004844521B\r\nS1130000285F245F2212226A000424290008237C2A\r\nS9030000FC\r\n";

TEST(Firmware, CRC16Stringa) {
  // 0xBB3D is the well-known CRC-16/ARC check value for "123456789"; the empty string keeps the
  // initial value 0.
  EXPECT_EQ(CRC16Stringa("123456789"), 0xBB3D);
  EXPECT_EQ(CRC16Stringa(""), 0);
  EXPECT_EQ(CRC16Stringa("A"), 0x30C0);
}

TEST(Firmware, MaskDependsOnPositionAndName) {
  EXPECT_NE(MascheraFirmware(1, "Fw"), MascheraFirmware(1, "Fx"));
  int uguali = 0;
  // Counts the positions where "Fw" and "fw" give the same mask; any position that differs shows
  // that case matters.
  for (int i = 1; i <= 32; ++i) uguali += MascheraFirmware(i, "Fw") == MascheraFirmware(i, "fw");
  EXPECT_LT(uguali, 32) << "the name's case counts";
  // The mask is the CRC16 of "<position>:<name>", with its two bytes XORed and the low 8 bits
  // kept; e.g. crc 0xABCD gives 0xAB66, cast to 0x66.
  uint16_t crc = CRC16Stringa("7:Fw_123");
  EXPECT_EQ(MascheraFirmware(7, "Fw_123"), static_cast<uint8_t>(crc ^ (crc >> 8)));
}

TEST(Firmware, NameOfTheSrecCopy) {
  // The folder is dropped, and each ".xrec" is replaced by ".srec" whatever its case, including
  // one in the middle of the name; a folder named "x.xrec" plays no part, and ".srec" stays as it
  // is.
  EXPECT_EQ(NomeCopiaSrec("/a/b/Fw.XREC"), "Fw.srec");
  EXPECT_EQ(NomeCopiaSrec("Fw.xrec"), "Fw.srec");
  EXPECT_EQ(NomeCopiaSrec("/x.xrec/k.XrEc.old.xrec"), "k.srec.old.srec");
  EXPECT_EQ(NomeCopiaSrec("fw.srec"), "fw.srec");
}

class FirmwareFile : public finti::ImpiantoDiProva {
 protected:
  void SetUp() override {
    finti::ImpiantoDiProva::SetUp();
    // After a fatal failure in the base SetUp, radice may not be usable, so the rest is skipped.
    if (HasFatalFailure()) return;
    G().CartellaFirmware = radice + "/";
    // The check's private copies go under this test's own folder.
    temporanea = radice + "/tmp";
    fs::create_directories(temporanea);
    // The previous TMPDIR is saved so TearDown can restore it, or unset it if it was absent,
    // leaving later tests an unchanged environment.
    const char* vecchia = std::getenv("TMPDIR");
    tmpdirPrecedente = vecchia ? std::optional<std::string>(vecchia) : std::nullopt;
    setenv("TMPDIR", (temporanea + "/").c_str(), 1);  // a trailing "/" as some systems set it
  }
  void TearDown() override {
    if (tmpdirPrecedente)
      setenv("TMPDIR", tmpdirPrecedente->c_str(), 1);
    else
      unsetenv("TMPDIR");
    finti::ImpiantoDiProva::TearDown();
  }
  std::string Xrec(const std::string& nome, const std::string& contenuto) {
    std::string p = radice + "/" + nome;
    ScriviFile(p, contenuto);
    return p;
  }
  // Copies made by the check and not yet removed.
  int CopieRimaste() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(temporanea))
      if (e.path().filename().string().rfind("brelto-fw-", 0) == 0) ++n;
    return n;
  }

  std::string temporanea;
  std::optional<std::string> tmpdirPrecedente;
};

TEST_F(FirmwareFile, ValidFileGivesAStrippedCopyOutsideTheDataFolder) {
  // The upper-case extension still gives base "Fw", which matches the name used for the mask.
  std::string f = Xrec("Fw.XREC", Record + RigaControllo(Record, "Fw") + "\r\n");
  std::string copia = VerificaFileFirmware(f);
  ASSERT_FALSE(copia.empty());
  EXPECT_EQ(fs::path(copia).filename(), "Fw.srec");
  // The copy goes to a private folder under TMPDIR, never next to the data or the chosen file.
  EXPECT_NE(fs::path(copia).parent_path(), fs::path(dati));
  EXPECT_NE(fs::path(copia).parent_path(), fs::path(radice));
  EXPECT_EQ(LeggiFile(copia), Record);
  EXPECT_EQ(LeggiFile(f), Record + RigaControllo(Record, "Fw") + "\r\n") << "the chosen file is untouched";
  // Removal deletes both the copy and the private folder that holds it.
  EliminaCopiaFirmware(copia);
  EXPECT_FALSE(fs::exists(copia));
  EXPECT_FALSE(fs::exists(fs::path(copia).parent_path()));
}

// Removing the work copy, called directly with any other path, deletes
// nothing outside a private copy folder of its own.
TEST_F(FirmwareFile, RemovingTheWorkCopyTouchesNothingElse) {
  const std::string t = temporanea;
  const std::string casi[] = {
      dati + "/Fw.srec",                              // the data folder
      t + "/altro-XXXX/Fw.srec",                      // a temporary folder of someone else
      t + "/sotto/brelto-fw-abc/Fw.srec",             // a copy-like folder not in the temporary folder
      t + "/brelto-fw-abc/../vittima/Fw.srec",        // a way out of a copy folder
      t + "/brelto-fw-abc/sotto/Fw.srec",             // below a copy folder
      t + "/Fw.srec",                                  // the temporary folder itself
      radice + "/brelto-fw-abc/Fw.srec",              // a copy-like folder elsewhere
  };
  for (const std::string& percorso : casi) {
    SCOPED_TRACE(percorso);
    fs::create_directories(fs::path(percorso).parent_path());
    ScriviFile(percorso, "da tenere");
    EliminaCopiaFirmware(percorso);
    EXPECT_EQ(LeggiFile(percorso), "da tenere");
    EXPECT_TRUE(fs::is_directory(fs::path(percorso).parent_path()));
  }
  // The ".." case must not have reached the "vittima" folder.
  EXPECT_EQ(LeggiFile(t + "/vittima/Fw.srec"), "da tenere");
  // The empty path, the temporary folder itself and the data folder are all left alone.
  EliminaCopiaFirmware("");
  EliminaCopiaFirmware(t);
  EXPECT_TRUE(fs::is_directory(t));
  EliminaCopiaFirmware(dati);
  EXPECT_TRUE(fs::is_directory(dati));
}

TEST_F(FirmwareFile, CheckLineCases) {
  // Built for base "Fw", so the "Fw2.xrec" case fails only because the mask depends on the file
  // name.
  const std::string controllo = RigaControllo(Record, "Fw");
  struct Caso {
    const char* nome;
    std::string nomeFile;
    std::string contenuto;
    bool valido;
  } casi[] = {
      {"valid, check line first", "Fw.xrec", controllo + "\r\n" + Record, true},
      {"valid, LF line ends", "Fw.xrec", "S00600004844521B\nS1130000285F245F2212226A000424290008237C2A\nS9030000FC\n" +
                                           controllo + "\n", true},
      {"renamed file", "Fw2.xrec", Record + controllo + "\r\n", false},
      {"leading blanks on the check line", "Fw.xrec", Record + "   \t" + controllo + "\r\n", true},
      {"lower-case digits", "Fw.xrec", Record + RigaControllo(Record, "Fw", true) + "\r\n", true},
      {"blank lines and leading blanks in records", "Fw.xrec",
       "\r\n  S00600004844521B\r\n\r\n\tS1130000285F245F2212226A000424290008237C2A\r\n   \r\nS9030000FC\r\n" +
           controllo + "\r\n\r\n", true},
      {"a record changed", "Fw.xrec", "S00600004844521C\r\nS1130000285F245F2212226A000424290008237C2A\r\nS9030000FC\r\n" +
                                        controllo + "\r\n", false},
      {"63 digits", "Fw.xrec", Record + controllo.substr(0, controllo.size() - 1) + "\r\n", false},
      {"65 digits", "Fw.xrec", Record + controllo + "0\r\n", false},
      {"no check line", "Fw.xrec", Record, false},
      {"not hexadecimal", "Fw.xrec", Record + "X00000" + std::string(64, 'G') + "\r\n", false},
      {"last check line counts (good last)", "Fw.xrec", Record + "X00000" + std::string(64, '0') + "\r\n" + controllo + "\r\n", true},
      {"last check line counts (bad last)", "Fw.xrec", Record + controllo + "\r\nX00000" + std::string(64, '0') + "\r\n", false},
      {"empty file", "Fw.xrec", "", false},
  };
  // The copy is rebuilt line by line: LF ends become CRLF, and blank lines and leading blanks are
  // dropped, so each valid case yields Record.
  for (const auto& c : casi) {
    std::string f = Xrec(c.nomeFile, c.contenuto);
    std::string copia = VerificaFileFirmware(f);
    EXPECT_EQ(!copia.empty(), c.valido) << c.nome;
    if (!copia.empty()) {
      EXPECT_EQ(LeggiFile(copia), Record) << c.nome;
      EliminaCopiaFirmware(copia);
    }
    // The chosen file must be byte-for-byte unchanged whether or not it was valid.
    EXPECT_EQ(LeggiFile(f), c.contenuto) << c.nome;
    fs::remove(f);
  }
  EXPECT_EQ(CopieRimaste(), 0) << "a file that is not valid leaves no copy";
}

TEST_F(FirmwareFile, CheckNeverTouchesFilesOfTheDataFolder) {
  // A file in the data folder with the copy's name, and a chosen file there too.
  ScriviFile(dati + "/Fw.srec", "mio file");
  std::string f = dati + "/Fw.xrec";
  // A wrong check line: the check fails and must not overwrite the data folder's own "Fw.srec".
  ScriviFile(f, Record + "X00000" + std::string(64, '0') + "\r\n");
  EXPECT_EQ(VerificaFileFirmware(f), "");
  EXPECT_EQ(LeggiFile(dati + "/Fw.srec"), "mio file");
  // A chosen ".srec" file whose copy would carry its own name.
  ScriviFile(dati + "/Gw.srec", Record);
  // A ".srec" without a check line is rejected, and the file whose name the copy would take is
  // kept.
  EXPECT_EQ(VerificaFileFirmware(dati + "/Gw.srec"), "");
  EXPECT_EQ(LeggiFile(dati + "/Gw.srec"), Record);
  // A missing file throws instead of returning an empty path.
  EXPECT_THROW(VerificaFileFirmware(dati + "/manca.xrec"), std::runtime_error);
}

TEST_F(FirmwareFile, PanelFirmwareVerifiedUploadedAndAnnounced) {
  // With remote name "FwKADOtrasf_T.txt", the MD5 file takes the name without "_T":
  // "MD5_FwKADOtrasf.txt".
  G().Celle.FileFirmware = Xrec("Fw.xrec", Record + RigaControllo(Record, "Fw") + "\r\n");
  G().Celle.NomeRemotoFirmware = "FwKADOtrasf_T.txt";
  AggiornaFirmwareCentrale();

  EXPECT_EQ(LeggiFile(remota + "/FwKADOtrasf_T.txt"), Record);
  // The MD5 is taken from the stripped copy, not from the ".xrec" with its check line.
  EXPECT_EQ(G().Celle.MD5FileTrasferito, MD5Esadecimale(Record));
  EXPECT_EQ(LeggiFile(dati + "/MD5_FwKADOtrasf.txt"), MD5Esadecimale(Record) + "\r\n");
  EXPECT_EQ(G().Celle.InvioFwCentraleFatto, 1);
  EXPECT_EQ(G().Celle.InvioFwConcentratoriFatto, 0);
  // After sending, FileFirmware names the copy even though the copy itself has been removed.
  EXPECT_EQ(fs::path(G().Celle.FileFirmware).filename(), "Fw.srec");
  EXPECT_EQ(CopieRimaste(), 0) << "the copy is removed once sent";
  EXPECT_EQ(vista.righe,
            (std::vector<Riga>{{"Aggiornamento Software Kado", Nero},
                               {"connessione alla KADO in corso...[10.0.0.7]", Blu},
                               {"trasferimento del file in corso...", Blu},
                               {"Fine trasferimento", Blu},
                               {"Tempo di trasferimento:    0,0 secondi", Blu},
                               {"", Blu},
                               {"Trasferimento SW KADO effettuato", Blu},
                               {"Attendere conferma dalla centrale", Blu},
                               {"", Nero}}));
}

TEST_F(FirmwareFile, InvalidFirmwareIsNotSent) {
  // The check line was built for "Altro", while the file's base name is "Fw".
  G().Celle.FileFirmware = Xrec("Fw.xrec", Record + RigaControllo(Record, "Altro") + "\r\n");
  G().Celle.NomeRemotoFirmware = "FwKADOtrasf.txt";
  AggiornaFirmwareCentrale();
  // A failed check stops the flow before any FTP call, clears FileFirmware and reports the fault
  // both in red and through the prompt.
  EXPECT_TRUE(piattaforma.ftp.chiamate.empty());
  EXPECT_EQ(G().Celle.FileFirmware, "");
  EXPECT_EQ(G().Celle.InvioFwCentraleFatto, 0);
  EXPECT_EQ(vista.righe,
            (std::vector<Riga>{{"Aggiornamento Software Kado", Nero}, {"File FW non valido", Rosso}}));
  EXPECT_EQ(prompt->messaggi, (std::vector<std::string>{"File FW non valido"}));
  EXPECT_FALSE(fs::exists(dati + "/MD5_FwKADOtrasf.txt"));
}

TEST_F(FirmwareFile, Below310TheChosenFileGoesUnchecked) {
  // Below version 310 nothing is checked or stripped: the chosen file itself goes by TFTP PUT, and
  // its raw content is hashed.
  G().VersioneFirmware = 309;
  std::string f = Xrec("Fw.srec", "  righe qualsiasi\r\n\r\n");
  G().Celle.FileFirmware = f;
  // The flow reads the fake TFTP log, and this text counts as success.
  piattaforma.tftp.log = "transferred successfully\r\n";
  AggiornaFirmwareConcentratori();
  ASSERT_EQ(piattaforma.tftp.argomenti.size(), 1u);
  EXPECT_EQ(piattaforma.tftp.argomenti[0], (std::vector<std::string>{"10.0.0.7", "PUT", f, "FwConcTrasf.txt"}));
  EXPECT_EQ(piattaforma.tftp.fileLog[0], dati + "/log_FwConc.txt");
  EXPECT_EQ(G().Celle.FileFirmware, f);
  EXPECT_EQ(G().Celle.MD5FileTrasferito, MD5Esadecimale("  righe qualsiasi\r\n\r\n"));
  EXPECT_EQ(LeggiFile(dati + "/MD5_FwConcTrasf.txt"), MD5Esadecimale("  righe qualsiasi\r\n\r\n") + "\r\n");
  EXPECT_EQ(G().Celle.InvioFwConcentratoriFatto, 1);
  EXPECT_TRUE(vista.Contiene("Trasferimento FW concentratori effettuato", Blu));
  EXPECT_EQ(LeggiFile(f), "  righe qualsiasi\r\n\r\n");
}

TEST_F(FirmwareFile, FailedUploadSetsNoAnnouncement) {
  G().Celle.FileFirmware = Xrec("Fw.xrec", Record + RigaControllo(Record, "Fw") + "\r\n");
  // With the fake FTP failing, no announcement flag is set and the copy is still removed.
  piattaforma.ftp.trasferimentoRiuscito = false;
  AggiornaFirmwareConcentratori();
  EXPECT_EQ(G().Celle.InvioFwConcentratoriFatto, 0);
  ASSERT_GE(vista.righe.size(), 3u);
  // FileFirmware is read after the call, so the message names the path the flow left there.
  EXPECT_EQ(vista.righe[vista.righe.size() - 3], (Riga{"trasferimento file fallita " + G().Celle.FileFirmware, Rosso}));
  EXPECT_EQ(vista.righe[vista.righe.size() - 2], (Riga{"Problemi nel trasferimento FW concentratori!", Rosso}));
  EXPECT_EQ(vista.righe.back(), (Riga{"", Nero}));
  EXPECT_EQ(CopieRimaste(), 0);
}

TEST_F(FirmwareFile, MenuChoosesTheFileAndTheRemoteName) {
  std::string f = Xrec("Fw.xrec", Record + RigaControllo(Record, "Fw") + "\r\n");
  // The first Si confirms the update and the second confirms sending; the dialog title also
  // appears among the questions.
  prompt->risposte = {Risposta::Si, Risposta::Si};
  prompt->file = {f};
  Soloprogramma1Click();
  EXPECT_EQ(prompt->domande, (std::vector<std::string>{"Confermi aggiornamento della centrale KADO?",
                                                       "Ricerca file firmware KADO",
                                                       "Confermi l'invio di " + f + "\r\n alla centrale KADO?"}));
  // Soloprogramma1Click sets the remote name without "_T", while Programmaeconfigurazioni1Click
  // below sets the "_T" variant.
  EXPECT_EQ(G().Celle.NomeRemotoFirmware, "FwKADOtrasf.txt");
  EXPECT_EQ(G().Celle.NomeFirmwareCentrale, "KADO_FW.txt");
  EXPECT_EQ(G().CartellaFirmware, radice + "/");
  EXPECT_EQ(LeggiFile(remota + "/FwKADOtrasf.txt"), Record);
  EXPECT_EQ(G().Celle.InvioFwCentraleFatto, 1);

  // No at the last question: nothing is sent.
  G().Celle.InvioFwCentraleFatto = 0;
  prompt->risposte = {Risposta::Si, Risposta::No};
  prompt->file = {f};
  Programmaeconfigurazioni1Click();
  EXPECT_EQ(G().Celle.NomeRemotoFirmware, "FwKADOtrasf_T.txt");
  EXPECT_FALSE(fs::exists(remota + "/FwKADOtrasf_T.txt"));
  EXPECT_EQ(G().Celle.InvioFwCentraleFatto, 0);

  // Cancelled file dialog.
  prompt->risposte = {Risposta::Si};
  // An empty file list stands for a cancelled dialog, and FileFirmware stays empty.
  prompt->file = {};
  Soloprogramma1Click();
  EXPECT_EQ(G().Celle.FileFirmware, "");
}

}  // namespace
