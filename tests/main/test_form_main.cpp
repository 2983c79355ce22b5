/*
 * Tests the main window FormMain through the fixture's Finestra and its prompt object, which hands
 * out queued answers (file names, typed texts, Yes/No/Cancel) and records the messages and
 * questions shown. The tests follow the program's use: start-up reads its folders and INI settings
 * and enables only the menus that need no configuration; ApriFileCentrale and Apri1Click load a
 * configuration file, converting older layouts, and update title, status bar and menus; save-as,
 * copy and description edits write files under the record's text rules; closing asks to save;
 * escaping errors reach the red message list. Keyboard access keys and the end of the event loop
 * close the file.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "protocollo/motore.h"
#include "fixture_finestra.h"
#include "main/finestre.h"
#include "main/impostazioni.h"
#include "main/messaggi.h"
#include "main/prompt_qt.h"
#include "main/tastiera.h"
#include "model/conversione.h"
#include "model/cp1252.h"
#include "model/password.h"

namespace fs = std::filesystem;

namespace {
// Items expected disabled, and not even requested to be enabled, while no configuration is open.
const std::vector<const char*> MenuSenzaConfigurazione = {
    "Salvaconnome1", "ModificaDescrizione", "Importadati1", "Esporta1", "Programmazione1", "Connessione1",
    "Comandi1",      "Utility1",            "Allarmi1",     "Stati1",   "BlackBox1",       "Aggiornamentosoftware1",
    "Apriconnessione1", "Chiudiconnessione1"};

// The subset whose enabling is requested as soon as a configuration opens; commands and closing a
// connection are left out, as they wait for a connection.
const std::vector<const char*> MenuConConfigurazione = {"Salvaconnome1", "ModificaDescrizione", "Importadati1",
                                                        "Esporta1",      "Programmazione1",     "Connessione1",
                                                        "Utility1",      "Apriconnessione1"};

// Router items, expected enabled only when the open configuration has an external router address.
const std::vector<const char*> VociConRouter = {"PrimariaConrouter1", "SecondariaConrouter2", "ConsoleConrouter3"};
}  // namespace

// ---------------------------------------------------------------------------
// Start-up

TEST_F(FinestraTest, StartsWithNoConfigurationAndTheMenusThatNeedOneDisabled) {
  FormMain& f = Finestra();
  // Shown so that isVisible below reports each panel's own state rather than that of a hidden
  // window.
  f.show();

  // The title starts as the built-in caption, and the same text is kept in TitoloPrincipale.
  EXPECT_EQ(Titolo(), "Configuratore KADO Vers. 5.40");
  EXPECT_EQ(G().TitoloPrincipale, "Configuratore KADO Vers. 5.40");
  EXPECT_EQ(Testo(f.SB1_P1()), "Nessuna connessione selezionata");
  // The program folder ends with "/", the data and firmware folders do not; both default to "dati"
  // inside it, created at start-up.
  EXPECT_EQ(G().CartellaProgramma, cartella.str() + "/");
  EXPECT_EQ(G().CartellaConfigurazioni, cartella.str() + "/dati");
  EXPECT_EQ(G().CartellaFirmware, cartella.str() + "/dati");
  EXPECT_TRUE(fs::is_directory(cartella / "dati"));
  EXPECT_TRUE(G().NomeFileConfigurazione.empty());
  EXPECT_TRUE(G().TestoVersione.empty());
  EXPECT_EQ(G().DatiModificati, 0);

  // Every item must exist before its state is read, since the checks below dereference it.
  for (const char* nome : MenuSenzaConfigurazione) {
    ASSERT_NE(f.Azione(nome), nullptr) << nome;
    EXPECT_FALSE(f.Azione(nome)->isEnabled()) << nome;
    EXPECT_FALSE(f.AbilitazioneRichiesta(nome)) << nome;
  }
  // Items that need nothing stay usable from the start: File, Apri, Help and "?".
  for (const char* nome : {"File1", "Apri1", "Help1", "N2"}) EXPECT_TRUE(f.Azione(nome)->isEnabled()) << nome;
  EXPECT_FALSE(f.Azione("Apririecenti1")->isEnabled()) << "no remembered file yet";

  // An item of a window not built yet waits for its handler.
  EXPECT_FALSE(f.Azione("Nuova1")->isEnabled());
  // Collega hands an item its handler, which both enables it and runs on trigger.
  int chiamate = 0;
  f.Collega("Nuova1", [&] { ++chiamate; });
  EXPECT_TRUE(f.Azione("Nuova1")->isEnabled());
  f.Azione("Nuova1")->trigger();
  EXPECT_EQ(chiamate, 1);

  // The error, log and status labels and the message and progress panels all start hidden.
  for (QWidget* w : {static_cast<QWidget*>(f.L_ErrL4()), static_cast<QWidget*>(f.L_log()),
                     static_cast<QWidget*>(f.L_agg_fw_conc()), static_cast<QWidget*>(f.L_abil_cfg()),
                     static_cast<QWidget*>(f.L_abil_mnt()), f.PanelMemo(), f.PanelProgr()}) {
    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
  }
  EXPECT_EQ(FinestraPrincipale(), &f);
}

// Without a folder of its own the program keeps the user's files in the
// user's XDG folders, created on the first start.
TEST_F(FinestraTest, DataFolderAndIniFileAreCreatedInTheUsersFolders) {
  // Records each variable's value and whether it was set, so the end of the test can unset one
  // that was unset instead of leaving it empty.
  struct Ambiente {
    const char* nome;
    QByteArray prima;
    bool presente;
  };
  std::vector<Ambiente> ambiente;
  for (const char* v : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
    ambiente.push_back({v, qgetenv(v), qEnvironmentVariableIsSet(v)});
  const std::string casa = cartella / "casa";
  fs::create_directories(casa);
  // The executable's base name names both the data subfolder and the INI file: a binary "prova"
  // gives ".../prova/dati" and ".../prova/prova.ini".
  const std::string programma = fs::path(QCoreApplication::applicationFilePath().toStdString()).stem().string();

  struct Caso {
    const char* nome;
    std::string datiXdg, configXdg;  // empty: not set
    std::string dati, ini;
  };
  // Without XDG variables the folders fall under HOME's .local/share and .config; with them set,
  // their values replace those two roots.
  const Caso casi[] = {
      {"defaults under HOME", "", "", casa + "/.local/share/" + programma + "/dati",
       casa + "/.config/" + programma + "/" + programma + ".ini"},
      {"XDG variables honoured", cartella / "xdati", cartella / "xconf", cartella / ("xdati/" + programma + "/dati"),
       cartella / ("xconf/" + programma + "/" + programma + ".ini")},
  };
  for (const Caso& caso : casi) {
    SCOPED_TRACE(caso.nome);
    // HOME points into the test folder so nothing is written to the real home.
    qputenv("HOME", QByteArray::fromStdString(casa));
    if (caso.datiXdg.empty()) qunsetenv("XDG_DATA_HOME"); else qputenv("XDG_DATA_HOME", QByteArray::fromStdString(caso.datiXdg));
    if (caso.configXdg.empty()) qunsetenv("XDG_CONFIG_HOME"); else qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(caso.configXdg));
    // Built without a folder argument, so the window has to pick the user folders.
    finestra = std::make_unique<FormMain>();
    EXPECT_TRUE(finestra->Avvia());
    EXPECT_EQ(G().CartellaConfigurazioni, caso.dati);
    EXPECT_EQ(finestra->FileIni(), caso.ini);
    EXPECT_TRUE(fs::is_directory(caso.dati));
    EXPECT_TRUE(fs::is_regular_file(caso.ini));
    // The recent list goes to that INI file.
    const std::string file = ScriviCentrale(caso.dati + "/impianto.fc5", 310, 1, "Impianto");
    // Opening a file must write the recent list into that same INI file.
    prompt->file = {file};
    finestra->Apri1Click();
    EXPECT_EQ(VociIni(), std::vector<std::string>{file});
    // Destroyed before the next case, so each case starts with a new window in its own
    // environment.
    finestra.reset();
  }
  // Puts the environment back as it was before the test.
  for (const Ambiente& a : ambiente) {
    if (a.presente) qputenv(a.nome, a.prima); else qunsetenv(a.nome);
  }
}

// Qt's own dialogs and buttons speak Italian.
TEST_F(FinestraTest, StandardButtonsReadItalian) {
  // The access-key mark is removed so that only the translated caption is compared.
  QDialogButtonBox pulsanti(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
  EXPECT_EQ(pulsanti.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&')).toStdString(), "Sì");
  EXPECT_EQ(pulsanti.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')).toStdString(), "Annulla");
}

TEST_F(FinestraTest, StartUpEndsWhenTheDataFolderCannotBeCreated) {
  // A regular file named "dati" takes the place where the data folder would be created.
  ScriviFile(cartella / "dati", "un file al posto della cartella");
  FormMain f(cartella.str());
  // Start-up fails by returning false, after one message naming the folder.
  EXPECT_FALSE(f.Avvia());
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Errore in creazione di <" + cartella.str() + "/dati>"});
}

// Values in the INI file's settings group, written before start-up, replace the built-in ones.
TEST_F(FinestraTest, SettingsOfTheIniFileReplaceTheBuiltInValues) {
  {
    // The block closes the QSettings object, which writes the file before the window reads it.
    QSettings ini(QString::fromStdString(NomeFileIni(cartella.str())), QSettings::IniFormat);
    ini.beginGroup(SezioneImpostazioni);
    ini.setValue(ChiaveCryptoIni, "0123456789ABCDEF");
    ini.setValue(CodicePassword1Ini, "1111");
    ini.setValue(PrefissoMACIni, "00A0B1");
    ini.setValue(TestoCodificaIni, "Abcdefgh");
    ini.setValue(TestoIdentificazioneIni, "IDENT-01");
  }
  Finestra();
  EXPECT_EQ(ParametriDefaultCorrenti().chiave_crypto, "0123456789ABCDEF");
  EXPECT_EQ(ParametriDefaultCorrenti().codice_password_1, "1111");
  // A key left unset keeps its built-in value.
  EXPECT_EQ(ParametriDefaultCorrenti().codice_password_2, ParametriDefault{}.codice_password_2);
  // The MAC prefix "00A0B1" is read as hexadecimal, giving 0x00A0B1.
  EXPECT_EQ(ParametriDefaultCorrenti().MAC_alto, 0x00A0B1u);
  EXPECT_EQ(TestoCodifica(), "Abcdefgh");
  EXPECT_EQ(TestoIdentificazione(), "IDENT-01");
  EXPECT_EQ(finestra->NumeroMessaggi(), 0);
  // Puts the built-in values back so later tests do not start from this test's settings.
  ImpostaParametriDefault(ParametriDefault{});
  ImpostaTestoCodifica(TestoCodificaDefault);
  ImpostaTestoIdentificazione(TestoIdentificazionePredefinito);
}

TEST_F(FinestraTest, BadSettingsKeepTheBuiltInValuesAndAreReported) {
  {
    // Three bad values beside one good key, each bad one to be reported on its own.
    QSettings ini(QString::fromStdString(NomeFileIni(cartella.str())), QSettings::IniFormat);
    ini.beginGroup(SezioneImpostazioni);
    ini.setValue(ChiaveCryptoIni, "XYZ");
    ini.setValue(CodicePassword2Ini, "2222");
    ini.setValue(TestoCodificaIni, "corto");
    ini.setValue(TestoIdentificazioneIni, "troppo lungo");
  }
  FormMain& f = Finestra();
  f.show();
  EXPECT_EQ(ParametriDefaultCorrenti().chiave_crypto, ParametriDefault{}.chiave_crypto);
  EXPECT_EQ(ParametriDefaultCorrenti().codice_password_2, "2222") << "a good key is used beside a bad one";
  EXPECT_EQ(TestoCodifica(), TestoCodificaDefault);
  EXPECT_EQ(TestoIdentificazione(), TestoIdentificazionePredefinito);
  // Three reports in the order of their keys, then one empty line closing the block.
  ASSERT_EQ(f.NumeroMessaggi(), 4);
  EXPECT_NE(f.TestoMessaggio(0).find(ChiaveCryptoIni), std::string::npos);
  EXPECT_NE(f.TestoMessaggio(1).find(TestoCodificaIni), std::string::npos);
  EXPECT_NE(f.TestoMessaggio(2).find(TestoIdentificazioneIni), std::string::npos);
  EXPECT_EQ(f.ColoreMessaggio(0), ColoreRosso);
  EXPECT_EQ(f.TestoMessaggio(3), "");
  // The reports make the message panel show itself.
  EXPECT_TRUE(f.PanelMemo()->isVisible());
  ImpostaParametriDefault(ParametriDefault{});
}

// The boards' codes go, as read, to the destination start-up joins; the ones
// it refuses and the ones that are no text of the panel are reported by
// their key, never by their value. With no destination they are not read.
TEST_F(FinestraTest, BoardCodesGoToTheJoinedDestinationAndRefusedOnesAreReported) {
  {
    QSettings ini(QString::fromStdString(NomeFileIni(cartella.str())), QSettings::IniFormat);
    ini.beginGroup(SezioneImpostazioni);
    // Code 1 is accepted, 4 is refused by the destination below, 6 holds a character outside the
    // panel's text and 7 is empty.
    ini.setValue(QStringLiteral("CodiceTipoConcentratore1"), QStringLiteral("Ab1#z"));
    ini.setValue(QStringLiteral("CodiceTipoConcentratore4"), QStringLiteral("abcd"));
    ini.setValue(QStringLiteral("CodiceTipoConcentratore6"), QStringLiteral("\u03A91234"));
    ini.setValue(QStringLiteral("CodiceTipoConcentratore7"), QString());
  }
  std::array<std::string, 9> dati;
  int chiamate = 0;
  // Clears the destination when the test ends, also when an ASSERT returns early, so no later
  // window calls this lambda with references to locals that are gone.
  struct Scollega {
    ~Scollega() { ImpostaDestinazioneCodiciSchede(nullptr); }
  } scollega;
  // The destination gets all nine codes in one call and answers with the indices it refuses; here
  // it refuses 4.
  ImpostaDestinazioneCodiciSchede([&](const std::array<std::string, 9>& codici) {
    dati = codici;
    ++chiamate;
    return std::vector<int>{4};
  });
  FormMain& f = Finestra();
  EXPECT_EQ(chiamate, 1);
  // Codes 6 and 7 arrive empty; 4 arrives as read and becomes a report only through the
  // destination's answer.
  EXPECT_EQ(dati, (std::array<std::string, 9>{"", "Ab1#z", "", "", "abcd", "", "", "", ""}));
  ASSERT_EQ(f.NumeroMessaggi(), 4);
  for (int i = 0; i < 3; ++i) {
    // "467"[i] picks the key's digit: i = 0 gives CodiceTipoConcentratore4.
    const std::string chiave = "CodiceTipoConcentratore" + std::string(1, "467"[i]);
    EXPECT_EQ(f.TestoMessaggio(i), "Impostazione " + chiave + " non valida in " + f.FileIni() +
                                       ": si usa il valore predefinito");
  }

  // With no destination joined, a new window reads no codes: no reports and no further call.
  ImpostaDestinazioneCodiciSchede(nullptr);
  finestra.reset();
  EXPECT_EQ(Finestra().NumeroMessaggi(), 0);
  EXPECT_EQ(chiamate, 1);
}

// A value out of range is reported like any other bad value.
TEST_F(FinestraTest, FtpPortOutOfRangeIsReported) {
  struct Caso {
    const char* valore;
    bool valida;
  };
  // Valid ports run from 1 to 65535; zero, negatives, text and 65536 or more are refused.
  const Caso casi[] = {{"99999", false}, {"0", false}, {"-21", false}, {"porta", false}, {"65536", false},
                       {"2121", true},   {"65535", true}, {"1", true}};
  for (const Caso& caso : casi) {
    SCOPED_TRACE(caso.valore);
    {
      QSettings ini(QString::fromStdString(NomeFileIni(cartella.str())), QSettings::IniFormat);
      // The group is written into the key itself, so no beginGroup is needed.
      ini.setValue(QStringLiteral("TrasferimentoFile/PortaFTP"), caso.valore);
    }
    FormMain& f = Finestra();
    if (caso.valida) {
      EXPECT_EQ(f.NumeroMessaggi(), 0);
    } else {
      // One red report and the empty line that closes it.
      ASSERT_EQ(f.NumeroMessaggi(), 2);
      EXPECT_EQ(f.TestoMessaggio(0), "Impostazione PortaFTP non valida in " + f.FileIni() +
                                         ": si usa il valore predefinito");
      EXPECT_EQ(f.ColoreMessaggio(0), ColoreRosso);
    }
  }
}

// ---------------------------------------------------------------------------
// Opening a configuration

TEST_F(FinestraTest, OpeningAFileSwitchesTheProgramToThatPlant) {
  // Opening a file moves title, status bar, derived file names and menus to that plant.
  FormMain& f = Finestra();
  f.show();
  // Handlers are linked first so the router items' state depends only on the configuration.
  for (const char* nome : VociConRouter) f.Collega(nome, [] {});
  int aperture = 0;
  QObject::connect(&f, &FormMain::ConfigurazioneAperta, [&] { ++aperture; });
  // A leftover difference flag, which opening must clear.
  G().FlagDifferenze[3][17] = 1;

  // After the path come firmware version, hardware revision and description; 310 and 2 appear
  // below as "SW: 3.1" and "HW: 2".
  const std::string file = ScriviCentrale(Dati("Magazzino.fc5"), 310, 2, "Magazzino nord \xE0");
  ASSERT_TRUE(f.ApriFileCentrale(file));

  EXPECT_EQ(G().NomeFileConfigurazione, file);
  EXPECT_EQ(Titolo(), "Configuratore KADO Vers. 5.40 - Impianto: Magazzino nord à");
  EXPECT_EQ(G().TitoloPrincipale, Titolo());
  EXPECT_EQ(G().VersioneFirmware, 310u);
  EXPECT_EQ(G().TestoVersione, "HW: 2 - SW: 3.1 - Revisione: 0");
  EXPECT_EQ(Testo(f.SB2_P0()), G().TestoVersione);
  // The status bar shows the file name without its folder.
  EXPECT_EQ(Testo(f.SB1_P0()), "Magazzino.fc5");
  EXPECT_EQ(Testo(f.SB2_P1()), "Compilata: 12/03/2021 10:00");
  // The plant name is the file name without extension, and the alarm, receive and log file names
  // are built from it.
  EXPECT_EQ(G().NomeImpianto, "Magazzino");
  EXPECT_EQ(G().FileStoricoAllarmi, "Magazzino_Allarmi.txt");
  EXPECT_EQ(G().FileRxCA, "Magazzino_rx_CA.csv");
  EXPECT_EQ(G().FileRxRF, "Magazzino_rx_RF.csv");
  EXPECT_EQ(G().FileRxLR, "Magazzino_rx_LR.csv");
  EXPECT_EQ(G().PrefissoFileLog, "Magazzino_log_");
  EXPECT_EQ(G().PrefissoFileLogConsole, "Magazzino_Console_log_");
  EXPECT_EQ(G().NumAree, 32);
  EXPECT_EQ(G().FlagDifferenze[3][17], 0);
  EXPECT_EQ(G().DatiModificati, 0);
  EXPECT_EQ(aperture, 1);

  // Each of these is requested to be enabled; four of them are checked as already enabled.
  for (const char* nome : MenuConConfigurazione) EXPECT_TRUE(f.AbilitazioneRichiesta(nome)) << nome;
  for (const char* nome : {"Salvaconnome1", "ModificaDescrizione", "Esporta1", "Connessione1"}) {
    EXPECT_TRUE(f.Azione(nome)->isEnabled()) << nome;
  }
  EXPECT_FALSE(f.Azione("Comandi1")->isEnabled()) << "commands wait for a connection";
  EXPECT_FALSE(f.Azione("Chiudiconnessione1")->isEnabled());
  for (const char* nome : VociConRouter) EXPECT_FALSE(f.Azione(nome)->isEnabled()) << nome << ": no router address";
}

TEST_F(FinestraTest, RouterItemsFollowTheExternalAddressAndTitleFallsBackToThePlantName) {
  FormMain& f = Finestra();
  for (const char* nome : VociConRouter) f.Collega(nome, [] {});
  struct Caso {
    uint32_t ipEsterno;
    std::string descrizione;
    bool conRouter;
    std::string titolo;
  };
  // A nonzero ipEsterno enables the router items; an empty description makes the title end with
  // the file's base name instead of the "Impianto:" part.
  const Caso casi[] = {
      {0x0A000001, "", true, "Configuratore KADO Vers. 5.40 - Nord"},
      {0, "Sede", false, "Configuratore KADO Vers. 5.40 - Impianto: Sede"},
      {0xC0A80101, "Sede", true, "Configuratore KADO Vers. 5.40 - Impianto: Sede"},
  };
  for (const Caso& c : casi) {
    // The same file is rewritten and reopened for each case.
    ASSERT_TRUE(f.ApriFileCentrale(ScriviCentrale(Dati("Nord.fc5"), 325, 1, c.descrizione, c.ipEsterno)));
    for (const char* nome : VociConRouter) EXPECT_EQ(f.Azione(nome)->isEnabled(), c.conRouter) << nome;
    EXPECT_EQ(Titolo(), c.titolo);
  }
}

TEST_F(FinestraTest, OpeningAnOlderLayoutFileOpensItsConvertedCopy) {
  FormMain& f = Finestra();
  fs::create_directories(cartella / "vecchi");
  // An older-layout file of DimensioneFc4 zero bytes, with only the fields checked below filled in
  // at their offsets.
  std::string vecchio(DimensioneFc4, '\0');
  // 210 reads as "SW: 2.1" below, as 310 reads as 3.1 elsewhere.
  vecchio[4] = static_cast<char>(210);  // version, low 8 bits only
  const std::string descrizione = "Vecchio impianto";
  // The description is stored as a length byte followed by its characters.
  vecchio[33] = static_cast<char>(descrizione.size());
  std::memcpy(&vecchio[34], descrizione.data(), descrizione.size());
  vecchio[116] = 1;  // external router address 0x00000001
  vecchio[181] = 3;  // hardware revision
  // The old file lies outside the data folder; its converted copy is expected inside it.
  const std::string file = cartella / "vecchi/plant.fc4";
  ScriviFile(file, vecchio);
  f.Collega("PrimariaConrouter1", [] {});

  // Opening the old file makes the converted ".fc5" the open one, at the full current size.
  ASSERT_TRUE(f.ApriFileCentrale(file));
  EXPECT_EQ(G().NomeFileConfigurazione, Dati("plant.fc5"));
  EXPECT_EQ(fs::file_size(Dati("plant.fc5")), DimensioneConfigurazione);
  EXPECT_EQ(Testo(f.SB1_P0()), "plant.fc5");
  EXPECT_EQ(G().NomeImpianto, "plant");
  EXPECT_EQ(Titolo(), "Configuratore KADO Vers. 5.40 - Impianto: Vecchio impianto");
  EXPECT_EQ(G().TestoVersione, "HW: 3 - SW: 2.1 - Revisione: 0");
  EXPECT_TRUE(f.Azione("PrimariaConrouter1")->isEnabled());
  EXPECT_EQ(LeggiFile(file), vecchio) << "the old file is not touched";
}

// A file that cannot be read leaves the open configuration and everything shown exactly as before.
TEST_F(FinestraTest, AFailedOpenChangesNothing) {
  FormMain& f = Finestra();
  const std::string buono = ScriviCentrale(Dati("Buono.fc5"), 310, 2, "Buono");
  prompt->file = {buono};
  f.Apri1Click();
  ASSERT_EQ(G().NomeFileConfigurazione, buono);
  G().Configurazione.Sensori[5].descrizione = "modificato";
  G().DatiModificati = 1;

  const std::string rotto = Dati("Rotto.fc5");
  // One hundred bytes are too short to be read as a configuration.
  ScriviFile(rotto, std::string(100, 'x'));
  // A byte copy of the whole configuration, to prove the failed open changes not one byte of it.
  auto prima = std::make_unique<TConfigurazione>();
  std::memcpy(static_cast<void*>(prima.get()), &G().Configurazione, sizeof(TConfigurazione));
  const std::string titolo = Titolo();
  const std::string ini = LeggiFile(f.FileIni());
  const auto recenti = f.FileRecenti().FileRecenti;

  prompt->messaggi.clear();
  // The unsaved edit makes the window ask first; No lets the open go on without saving.
  prompt->risposte = {Risposta::No};  // do not save the changes before opening
  prompt->file = {rotto};
  f.Apri1Click();

  // After the two messages everything stays as before the command: file name, configuration, mark,
  // title, status bar, INI file, recent list and the broken file.
  EXPECT_EQ(prompt->messaggi,
            (std::vector<std::string>{"Errore in lettura dati", "Errore in lettura file di configurazione centrale: " + rotto}));
  EXPECT_EQ(G().NomeFileConfigurazione, buono);
  EXPECT_EQ(std::memcmp(prima.get(), &G().Configurazione, sizeof(TConfigurazione)), 0);
  EXPECT_EQ(G().DatiModificati, 1);
  EXPECT_EQ(Titolo(), titolo);
  EXPECT_EQ(Testo(f.SB1_P0()), "Buono.fc5");
  EXPECT_EQ(LeggiFile(f.FileIni()), ini);
  EXPECT_EQ(f.FileRecenti().FileRecenti, recenti);
  EXPECT_EQ(LeggiFile(rotto), std::string(100, 'x'));

  // Closing now still asks, and saving goes to the file that was open.
  prompt->risposte = {Risposta::Si};
  f.show();
  // The mark is still set, so closing asks; Si saves into the good file, never into the one that
  // failed.
  EXPECT_TRUE(f.close());
  auto salvato = std::make_unique<TConfigurazione>();
  ASSERT_TRUE(LeggiInizioFile(buono, salvato.get(), sizeof(TConfigurazione)));
  EXPECT_EQ(salvato->Sensori[5].descrizione.str(), "modificato");
  EXPECT_EQ(LeggiFile(rotto), std::string(100, 'x'));
}

// ---------------------------------------------------------------------------
// Closing

TEST_F(FinestraTest, ClosingAsksToSaveUnsavedChanges) {
  struct Caso {
    Risposta risposta;
    bool chiusa;
    bool salvato;
  };
  // Si closes and saves, No closes without saving, Annulla keeps the window open and the data
  // unsaved.
  for (const Caso& c : {Caso{Risposta::Si, true, true}, Caso{Risposta::No, true, false},
                        Caso{Risposta::Annulla, false, false}}) {
    // New globals per case, so one case's saved or unsaved state cannot reach the next.
    NuoviGlobali();
    FormMain& f = Finestra();
    const std::string file = ScriviCentrale(Dati("Chiusura.fc5"), 310, 2, "Prima");
    ASSERT_TRUE(f.ApriFileCentrale(file));
    f.show();
    G().Configurazione.descrizione = "Dopo";
    G().DatiModificati = 1;
    prompt->domande.clear();
    prompt->risposte = {c.risposta};

    // close returns whether the window accepted closing.
    EXPECT_EQ(f.close(), c.chiusa);
    EXPECT_EQ(f.isVisible(), !c.chiusa);
    // Exactly one question, the save question, whatever the answer.
    EXPECT_EQ(prompt->domande, std::vector<std::string>{std::string(TestoDomandaSalvataggio)});
    auto su_disco = std::make_unique<TConfigurazione>();
    ASSERT_TRUE(LeggiInizioFile(file, su_disco.get(), sizeof(TConfigurazione)));
    // Read back from disk: "Dopo" only when the answer was Si.
    EXPECT_EQ(su_disco->descrizione.str(), c.salvato ? "Dopo" : "Prima");
    EXPECT_EQ(G().DatiModificati, c.salvato ? 0 : 1);
    finestra.reset();
  }
}

// With nothing modified, closing asks no question at all.
TEST_F(FinestraTest, ClosingWithoutChangesAsksNothing) {
  FormMain& f = Finestra();
  f.show();
  EXPECT_TRUE(f.close());
  EXPECT_TRUE(prompt->domande.empty());
}

// ---------------------------------------------------------------------------
// Message list and error handler

TEST_F(FinestraTest, MessagesKeepTheirColourAndTheLastOneSaidIsSelected) {
  FormMain& f = Finestra();
  ScriviMessaggio("normale");
  ScriviMessaggio("progresso", ColoreBlu);
  ScriviMessaggio("errore", ColoreRosso);
  // An empty blue line closes the block of messages.
  ScriviMessaggio("", ColoreBlu);
  ASSERT_EQ(f.NumeroMessaggi(), 4);
  EXPECT_EQ(f.TestoMessaggio(0), "normale");
  EXPECT_EQ(f.ColoreMessaggio(0), ColoreNero);
  EXPECT_EQ(f.ColoreMessaggio(1), ColoreBlu);
  EXPECT_EQ(f.ColoreMessaggio(2), ColoreRosso);
  // The empty line closing the block only spaces the list: the last line
  // said stays the current and selected one, for the keys and for a screen
  // reader, which is told nothing of the empty line.
  EXPECT_EQ(f.ListBox1()->currentRow(), 2);
  EXPECT_FALSE(f.ListBox1()->item(3)->isSelected());
  // Walks the accessible rows: any row with an empty name must be neither focused nor selected.
  QAccessibleInterface* lista = QAccessible::queryAccessibleInterface(f.ListBox1());
  ASSERT_NE(lista, nullptr);
  for (int i = 0; i < lista->childCount(); ++i) {
    QAccessibleInterface* riga = lista->child(i);
    if (riga && riga->text(QAccessible::Name).isEmpty()) {
      EXPECT_FALSE(riga->state().focused);
      EXPECT_FALSE(riga->state().selected);
    }
  }
  // The accessible focus sits on the last line said, "errore".
  ASSERT_NE(lista->focusChild(), nullptr);
  EXPECT_EQ(lista->focusChild()->text(QAccessible::Name), QStringLiteral("errore"));

  // ColoreQt takes red from the low byte: 0x123456 gives red 0x56, green 0x34, blue 0x12, and
  // 0x00FFFF gives yellow.
  EXPECT_EQ(ColoreQt(ColoreBlu), QColor(0, 0, 255));
  EXPECT_EQ(ColoreQt(ColoreRosso), QColor(255, 0, 0));
  EXPECT_EQ(ColoreQt(0x00FFFF), QColor(255, 255, 0)) << "yellow";
  EXPECT_EQ(ColoreQt(0x123456), QColor(0x56, 0x34, 0x12));

  f.show();
  // MostraMessaggi shows the panel, B_chiudiClick hides it and B_cancellaClick empties the list.
  f.MostraMessaggi();
  f.B_chiudiClick();
  EXPECT_FALSE(f.PanelMemo()->isVisible());
  f.B_cancellaClick();
  EXPECT_EQ(f.NumeroMessaggi(), 0);
}

namespace {
// Throws while handling a User event, so the test sees what the application object does with an
// exception leaving a handler.
class Lanciatore : public QObject {
 public:
  bool event(QEvent* e) override {
    // The CR LF pairs check how line breaks are shown in the list.
    if (e->type() == QEvent::User) throw std::runtime_error("Prima riga\r\nSeconda riga\r\nTerza");
    return QObject::event(e);
  }
};
}  // namespace

TEST_F(FinestraTest, AnErrorEscapingAHandlerIsShownInRedAndTheProgramGoesOn) {
  // The test needs ApplicazioneBrelto as the application object; under another one it is skipped.
  if (!ApplicazioneBrelto::Istanza()) GTEST_SKIP() << "the test process runs another application object";
  FormMain& f = Finestra();
  f.show();

  Lanciatore l;
  QEvent evento(QEvent::User);
  // sendEvent delivers at once, inside the application's event dispatch.
  QCoreApplication::sendEvent(&l, &evento);
  // The red message has its lines joined with " - ", then comes a blue empty line.
  ASSERT_EQ(f.NumeroMessaggi(), 2);
  EXPECT_EQ(f.TestoMessaggio(0), "Prima riga - Seconda riga - Terza");
  EXPECT_EQ(f.ColoreMessaggio(0), ColoreRosso);
  EXPECT_EQ(f.TestoMessaggio(1), "");
  EXPECT_EQ(f.ColoreMessaggio(1), ColoreBlu);
  EXPECT_TRUE(f.PanelMemo()->isVisible());

  // From a timer of the event loop, as a menu handler would run.
  bool dopo = false;
  // Queued in order: the second timer runs only if the loop survives the first one's exception.
  QTimer::singleShot(0, &f, [] { throw std::runtime_error("Errore dal timer"); });
  QTimer::singleShot(0, &f, [&] { dopo = true; });
  // At most twenty turns, so a stalled loop fails the test instead of hanging it.
  for (int i = 0; i < 20 && !dopo; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(dopo) << "the event loop goes on";
  // Rows 2 and 3: the timer's message and its closing empty line.
  ASSERT_EQ(f.NumeroMessaggi(), 4);
  EXPECT_EQ(f.TestoMessaggio(2), "Errore dal timer");
}

TEST_F(FinestraTest, SocketErrorsOnlyRestartTheReconnectionWhileItIsArmed) {
  FormMain& f = Finestra();
  // While reconnection is armed, socket errors restart its timer and show nothing.
  G().RiconnessioneAbilitata = 1;
  // Both the refused connection and the graceful close count as socket errors here.
  f.GestisciEccezione("Socket Error # 10061\r\nConnection refused.");
  f.GestisciEccezione("Connection Closed Gracefully.");
  EXPECT_TRUE(f.TimerRiconnessione()->isActive());
  EXPECT_EQ(f.NumeroMessaggi(), 0);

  f.TimerRiconnessione()->stop();
  G().RiconnessioneAbilitata = 0;
  // Disarmed, the same error becomes an ordinary red message with its lines joined.
  f.GestisciEccezione("Socket Error # 10061\r\nConnection refused.");
  EXPECT_FALSE(f.TimerRiconnessione()->isActive());
  ASSERT_EQ(f.NumeroMessaggi(), 2);
  EXPECT_EQ(f.TestoMessaggio(0), "Socket Error # 10061 - Connection refused.");
  EXPECT_EQ(f.ColoreMessaggio(0), ColoreRosso);
}

// ---------------------------------------------------------------------------
// Save as, copy and description

TEST_F(FinestraTest, SaveAsWritesAnotherFileAndKeepsTheOpenOneAsItWas) {
  FormMain& f = Finestra();
  const std::string aperto = ScriviCentrale(Dati("Aperto.fc5"), 310, 2, "Aperto");
  ASSERT_TRUE(f.ApriFileCentrale(aperto));
  // An unsaved edit that the copy must take along.
  G().Configurazione.Uscite[3].descrizione = "non salvata";
  G().DatiModificati = 1;

  // Save as asks for a file name, then for a description.
  prompt->file = {Dati("Copia.fc5")};
  prompt->input = {"Copia più nuova"};
  f.Salvaconnome1Click();

  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Generazione nuova centrale riuscita!"});
  auto copia = std::make_unique<TConfigurazione>();
  ASSERT_TRUE(LeggiInizioFile(Dati("Copia.fc5"), copia.get(), sizeof(TConfigurazione)));
  // The description typed as UTF-8 is stored in the record's one-byte encoding.
  EXPECT_EQ(copia->descrizione.str(), "Copia pi\xF9 nuova");
  // The copy holds the unsaved edit, while the open configuration keeps its own description and
  // file name.
  EXPECT_EQ(copia->Uscite[3].descrizione.str(), "non salvata");
  EXPECT_EQ(G().Configurazione.descrizione.str(), "Aperto");
  EXPECT_EQ(G().NomeFileConfigurazione, aperto);
  EXPECT_EQ(G().DatiModificati, 1) << "the open configuration is still unsaved";

  // Cancelling the description box writes nothing.
  prompt->messaggi.clear();
  // The typed answers are used up, so the description box comes back cancelled and nothing is
  // written.
  prompt->file = {Dati("Annullata.fc5")};
  f.Salvaconnome1Click();
  EXPECT_FALSE(fs::exists(Dati("Annullata.fc5")));
  EXPECT_TRUE(prompt->messaggi.empty());

  // A write failure is reported.
  prompt->file = {cartella / "manca/Copia.fc5"};
  // A folder that does not exist makes the write fail.
  prompt->input = {"x"};
  f.Salvaconnome1Click();
  // Only the write error is shown, and the mark stays set.
  EXPECT_EQ(prompt->messaggi,
            std::vector<std::string>{"Errore in scrittura file di configurazione centrale: " + cartella / "manca/Copia.fc5"});
  EXPECT_EQ(G().DatiModificati, 1);
}

// The description box takes the rule of every record text field: a letter
// and its separate accent composed, control characters as blanks, "|" as
// "/", and what the record cannot hold left out; every change said once in
// the message list, which shows; the rest is kept, never refused as a whole.
TEST_F(FinestraTest, DescriptionsTakeTheRuleOfTheTextFields) {
  FormMain& f = Finestra();
  const std::string aperto = ScriviCentrale(Dati("Aperto.fc5"), 310, 2, "Aperto");
  ASSERT_TRUE(f.ApriFileCentrale(aperto));
  // "Caffé" with the accent apart, 漢字, a TAB.
  const std::string digitato = "Caffe\xCC\x81 \xE6\xBC\xA2\xE5\xAD\x97\tx|y";
  // Expected: the accent joined to its letter, the two characters dropped, TAB as a blank beside
  // the typed blank (two blanks in a row), "|" as "/".
  const std::string atteso = "Caff\xE9  x/y";
  struct Caso {
    const char* comando;
    std::function<void()> esegui;
    std::string file;  // where the description is written
    std::vector<std::string> riuscita;
  };
  const std::string sorgente = ScriviCentrale(Dati("Sorgente.fc5"), 310, 2, "Sorgente");
  // Each command gets the same typed text; Copia needs a source file answered before the
  // destination.
  const Caso casi[] = {
      {"Salva con nome", [&] { f.Salvaconnome1Click(); }, Dati("Copia.fc5"), {"Generazione nuova centrale riuscita!"}},
      {"Copia", [&] { f.Copia1Click(); }, Dati("Copia.fc5"), {"Generazione nuova centrale riuscita!"}},
      {"Modifica Descrizione", [&] { f.ModificaDescrizioneClick(); }, aperto, {}},
  };
  f.show();
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.comando);
    prompt->messaggi.clear();
    prompt->input_nascosti.clear();
    prompt->file = {Dati("Copia.fc5")};
    if (c.comando == std::string("Copia")) prompt->file.insert(prompt->file.begin(), sorgente);
    prompt->input = {digitato};
    // Hides the message panel so the check below proves the report shows it again.
    f.B_chiudiClick();
    // Rows before the command, so the report lands at row righe.
    const int righe = f.NumeroMessaggi();
    c.esegui();
    EXPECT_EQ(prompt->input_nascosti.size(), 1u) << "asked once";
    EXPECT_EQ(prompt->messaggi, c.riuscita);
    // One report and its closing empty line; the report counts the dropped characters and names
    // each replacement, TAB written as U+0009.
    ASSERT_EQ(f.NumeroMessaggi(), righe + 2);
    // Every change said, where the user sees it: the list shows.
    EXPECT_EQ(f.TestoMessaggio(righe),
              "Descrizione della centrale: 2 caratteri non ammessi tolti: \xE6\xBC\xA2 \xE5\xAD\x97; "
              "2 caratteri sostituiti: U+0009 con uno spazio, | con /");
    EXPECT_EQ(f.ColoreMessaggio(righe), ColoreRosso);
    EXPECT_TRUE(f.PanelMemo()->isVisible());
    auto scritto = std::make_unique<TConfigurazione>();
    ASSERT_TRUE(LeggiInizioFile(c.file, scritto.get(), sizeof(TConfigurazione)));
    EXPECT_EQ(scritto->descrizione.str(), atteso);
  }
  // Modifica Descrizione ran last, so the open configuration holds the cleaned text.
  EXPECT_EQ(G().Configurazione.descrizione.str(), atteso);
  // The title shows the same text in UTF-8.
  EXPECT_EQ(Titolo(), "Configuratore KADO Vers. 5.40 - Impianto: Caff\xC3\xA9  x/y");

  // Longer than the record keeps: the first 70 stay, the cut tail is said.
  prompt->input = {std::string(68, 'a') + "bcdef"};
  // 68 'a' plus "bcdef" is 73 characters: the 70 kept end with "bc", and "def" is reported.
  const int righe = f.NumeroMessaggi();
  f.B_chiudiClick();
  f.ModificaDescrizioneClick();
  EXPECT_TRUE(f.PanelMemo()->isVisible());
  ASSERT_EQ(f.NumeroMessaggi(), righe + 2);
  EXPECT_EQ(f.TestoMessaggio(righe), "Descrizione della centrale: testo troppo lungo, tenuti 70 caratteri, tolti: \"def\"");
  EXPECT_EQ(G().Configurazione.descrizione.str(), std::string(68, 'a') + "bc");
}

// Copy reads another file and writes a new one, leaving the open configuration and its unsaved
// mark alone.
TEST_F(FinestraTest, CopyDuplicatesAnotherFileWithoutTouchingTheOpenConfiguration) {
  FormMain& f = Finestra();
  const std::string aperto = ScriviCentrale(Dati("Aperto.fc5"), 310, 2, "Aperto");
  ASSERT_TRUE(f.ApriFileCentrale(aperto));
  G().Configurazione.Sensori[1].descrizione = "non salvato";
  G().DatiModificati = 1;
  auto prima = std::make_unique<TConfigurazione>();
  std::memcpy(static_cast<void*>(prima.get()), &G().Configurazione, sizeof(TConfigurazione));

  // The source is a previous-layout file: converted in memory, left as it is.
  const std::string sorgente = ScriviCentrale(cartella / "Sorgente.fc5", 250, 1, "Sorgente");
  // Cutting the file to DimensioneFc5Precedente makes it a previous-layout file.
  fs::resize_file(sorgente, DimensioneFc5Precedente);
  // Two file answers: the source first, then the destination.
  prompt->file = {sorgente, Dati("Duplicato.fc5")};
  prompt->input = {"Duplicato"};
  f.Copia1Click();

  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Generazione nuova centrale riuscita!"});
  auto dup = std::make_unique<TConfigurazione>();
  ASSERT_TRUE(LeggiInizioFile(Dati("Duplicato.fc5"), dup.get(), sizeof(TConfigurazione)));
  EXPECT_EQ(dup->descrizione.str(), "Duplicato");
  EXPECT_EQ(dup->versione_firmware, 250u);
  EXPECT_EQ(fs::file_size(sorgente), DimensioneFc5Precedente);
  // The source is neither resized nor backed up as ".old": the conversion happens only in memory.
  EXPECT_FALSE(fs::exists(sorgente + ".old"));
  EXPECT_EQ(std::memcmp(prima.get(), &G().Configurazione, sizeof(TConfigurazione)), 0);
  EXPECT_EQ(G().NomeFileConfigurazione, aperto);
  EXPECT_EQ(G().DatiModificati, 1);

  // An older-layout source is converted on load; the open file stays the open one.
  ScriviFile(cartella / "vecchio.fc4", std::string(DimensioneFc4, '\0'));
  // An older-layout source of DimensioneFc4 zero bytes, converted on load.
  prompt->messaggi.clear();
  prompt->file = {cartella / "vecchio.fc4", Dati("DaVecchio.fc5")};
  prompt->input = {"Da vecchio"};
  f.Copia1Click();
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Generazione nuova centrale riuscita!"});
  EXPECT_EQ(G().NomeFileConfigurazione, aperto);
  EXPECT_EQ(G().DatiModificati, 1);

  // An unreadable source is reported and nothing else happens.
  prompt->messaggi.clear();
  // Two bytes are too short to read: two messages, and the destination is never written.
  ScriviFile(cartella / "corto.fc5", "xx");
  prompt->file = {cartella / "corto.fc5", Dati("Mai.fc5")};
  f.Copia1Click();
  EXPECT_EQ(prompt->messaggi, (std::vector<std::string>{"Errore in lettura dati",
                                                        "Errore in lettura file di configurazione centrale: " +
                                                            cartella / "corto.fc5"}));
  EXPECT_FALSE(fs::exists(Dati("Mai.fc5")));
  EXPECT_EQ(G().DatiModificati, 1);
}

// A description read from the file that holds what the rule would change
// ("|", TAB, CR, LF, the five undefined bytes, trailing blanks), taken back
// untouched with OK, is written exactly as it was read, and nothing is said.
// In the real input box the rule runs as the user edits: a key changes only
// what it types, the box shows it and says the change, and what it shows is
// what is written.
TEST_F(FinestraTest, AnUntouchedDescriptionIsWrittenAsItWasRead) {
  FormMain& f = Finestra();
  // The description holds every case the comment above lists, so any cleaning would show in the
  // bytes written.
  const std::string dalFile = "a|b\tc\r\nd\x81\x8D\x8F\x90\x9D e  ";
  const std::string aperto = ScriviCentrale(Dati("Aperto.fc5"), 310, 2, dalFile);
  const std::string sorgente = ScriviCentrale(Dati("Sorgente.fc5"), 310, 2, dalFile);
  ASSERT_TRUE(f.ApriFileCentrale(aperto));
  struct Caso {
    const char* comando;
    std::function<void()> esegui;
    std::vector<std::string> file;  // the answers of the file dialogs
    std::string scritto;            // the file the description is written to
  };
  const Caso casi[] = {
      {"Salva con nome", [&] { f.Salvaconnome1Click(); }, {Dati("Copia.fc5")}, Dati("Copia.fc5")},
      {"Copia", [&] { f.Copia1Click(); }, {sorgente, Dati("Copia.fc5")}, Dati("Copia.fc5")},
      {"Modifica Descrizione", [&] { f.ModificaDescrizioneClick(); }, {}, aperto},
  };
  // Reads back the description written to a file.
  const auto descrizioneScritta = [](const std::string& file) {
    auto r = std::make_unique<TConfigurazione>();
    EXPECT_TRUE(LeggiInizioFile(file, r.get(), sizeof(TConfigurazione)));
    return r->descrizione.str();
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.comando);
    std::error_code ec;
    // Removes the previous case's copy so each case checks a new write; the error_code keeps a
    // missing file from throwing.
    fs::remove(Dati("Copia.fc5"), ec);
    prompt->file = c.file;
    // The answer is the file's text turned into UTF-8 and not changed, as a user confirming it
    // would leave it.
    prompt->input = {Cp1252ToUtf8(dalFile)};  // what the box offered, confirmed as it is
    const int righe = f.NumeroMessaggi();
    c.esegui();
    EXPECT_TRUE(prompt->input.empty());
    // Written byte for byte as read, with no report.
    EXPECT_EQ(descrizioneScritta(c.scritto), dalFile);
    EXPECT_EQ(f.NumeroMessaggi(), righe) << "nothing changed, nothing said";
  }
  EXPECT_EQ(G().Configurazione.descrizione.str(), dalFile);

  // The real input box: OK on the text offered writes it as it was.
  ImpostaPrompt(std::make_shared<ServizioPromptQt>());
  // The real box opens modal over the shown window.
  f.show();
  QString mostrato, nota;
  // Runs tasti inside the modal box: a zero-delay timer fires once the box's own event loop turns.
  const auto nelBox = [&](const std::function<void(QLineEdit*)>& tasti) {
    // tasti is copied because nelBox returns before the timer fires and the lambda it refers to is
    // then gone; mostrato and nota outlive the box and are taken by reference.
    QTimer::singleShot(0, [&, tasti] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      auto* campo = box->findChild<QLineEdit*>(QStringLiteral("E_testo"));
      ASSERT_NE(campo, nullptr);
      tasti(campo);
      mostrato = campo->text();
      // The note label counts only while visible; a hidden one means no note.
      nota = box->findChild<QLabel*>(QStringLiteral("L_nota"))->isVisible()
                 ? box->findChild<QLabel*>(QStringLiteral("L_nota"))->text()
                 : QString();
      // Return confirms the box, as OK would.
      Premi(campo, Qt::Key_Return);
    });
  };
  // The offered text is selected and focused, the field fits 70 characters and the box fits a
  // 1024-pixel screen.
  nelBox([](QLineEdit* campo) {
    EXPECT_TRUE(campo->hasSelectedText());
    EXPECT_EQ(campo->window()->focusWidget(), campo);
    // As wide as the record's 70 characters, on the smallest screen.
    EXPECT_GE(campo->minimumWidth(), LarghezzaCaratteri(campo, 70));
    EXPECT_LE(campo->window()->sizeHint().width(), 1024);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(campo)->text(QAccessible::Name),
              QStringLiteral("Descrizione della centrale"));
  });
  int righe = f.NumeroMessaggi();
  f.ModificaDescrizioneClick();
  EXPECT_EQ(mostrato.toStdString(), Cp1252ToUtf8(dalFile));
  EXPECT_EQ(descrizioneScritta(aperto), dalFile);
  EXPECT_EQ(f.NumeroMessaggi(), righe);

  // One key typed after "a": "|" becomes "/" there, shown and said in the
  // box; the rest stays as the file held it.
  nelBox([](QLineEdit* campo) {
    // Cursor after "a": the typed "|" goes there and becomes "/", leaving the file's own "|" right
    // behind it.
    campo->setCursorPosition(1);
    Premi(campo, Qt::Key_Bar, Qt::NoModifier, QStringLiteral("|"));
  });
  f.B_chiudiClick();
  righe = f.NumeroMessaggi();
  f.ModificaDescrizioneClick();
  // Only the typed character differs: "a", then "/", then the original text from its "|" on.
  const std::string atteso = "a/|b\tc\r\nd\x81\x8D\x8F\x90\x9D e  ";
  EXPECT_EQ(mostrato.toStdString(), Cp1252ToUtf8(atteso));
  // The box states the change in its note, and the same text goes to the message list.
  EXPECT_EQ(nota, QStringLiteral("Descrizione della centrale: 1 carattere sostituito: | con /"));
  EXPECT_EQ(descrizioneScritta(aperto), atteso);
  ASSERT_EQ(f.NumeroMessaggi(), righe + 2);
  EXPECT_EQ(f.TestoMessaggio(righe), nota.toStdString());
  EXPECT_TRUE(f.PanelMemo()->isVisible());
  // Gives the fixture its own prompt back.
  ImpostaPrompt(prompt);
}

// "Salva con nome" and "Copia" into a folder that does not exist: refused
// when the file is chosen, before the description is asked; nothing written.
TEST_F(FinestraTest, ACopyIntoAFolderThatDoesNotExistIsRefusedAtTheFileDialog) {
  FormMain& f = Finestra();
  const std::string aperto = ScriviCentrale(Dati("Aperto.fc5"), 310, 2, "Aperto");
  const std::string sorgente = ScriviCentrale(Dati("Sorgente.fc5"), 310, 2, "Sorgente");
  ASSERT_TRUE(f.ApriFileCentrale(aperto));
  // The folder "manca" is never created.
  const std::string manca = cartella / "manca/Copia.fc5";
  struct Caso {
    const char* comando;
    std::function<void()> esegui;
    std::vector<std::string> file;
  };
  const Caso casi[] = {
      {"Salva con nome", [&] { f.Salvaconnome1Click(); }, {manca}},
      {"Copia", [&] { f.Copia1Click(); }, {sorgente, manca}},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.comando);
    prompt->file = c.file;
    prompt->input = {"mai chiesta"};
    prompt->domande.clear();
    prompt->messaggi.clear();
    c.esegui();
    EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Errore in scrittura file di configurazione centrale: " + manca});
    // The description was never asked, and its queued answer is left unused.
    EXPECT_EQ(std::count(prompt->domande.begin(), prompt->domande.end(), "Descrizione della centrale"), 0);
    EXPECT_EQ(prompt->input.size(), 1u);
    EXPECT_FALSE(fs::exists(manca));
  }
}

// A converted older file never replaces an ".fc5" of the same name without
// keeping it; a copy writes nothing but the file chosen for it.
TEST_F(FinestraTest, AnExistingFileSurvivesOpeningAndCopyingAnOlderLayoutOfTheSameName) {
  FormMain& f = Finestra();
  const std::string esistente = ScriviCentrale(Dati("x.fc5"), 310, 2, "Esistente");
  const std::string originale = LeggiFile(esistente);
  fs::create_directories(cartella / "vecchi");
  const std::string vecchio = cartella / "vecchi/x.fc4";
  ScriviFile(vecchio, std::string(DimensioneFc4, '\0'));
  // Lists the data folder's file names, to check no file appears beside the chosen ones.
  auto dati = [&] {
    std::set<std::string> nomi;
    for (const auto& e : fs::directory_iterator(cartella / "dati")) nomi.insert(e.path().filename().string());
    return nomi;
  };

  // Copy: cancelled at the save dialog, then carried out.
  prompt->file = {vecchio};
  // Only the source is answered, so the save dialog comes back cancelled and nothing is written.
  f.Copia1Click();
  EXPECT_EQ(dati(), std::set<std::string>{"x.fc5"});
  // A copy of the old file writes only y.fc5, leaves x.fc5 of the same base name alone and reports
  // nothing.
  prompt->file = {vecchio, Dati("y.fc5")};
  prompt->input = {"Y"};
  f.Copia1Click();
  EXPECT_EQ(dati(), (std::set<std::string>{"x.fc5", "y.fc5"}));
  EXPECT_EQ(LeggiFile(esistente), originale);
  EXPECT_EQ(f.NumeroMessaggi(), 0);

  // Open: the existing file is kept under the first free ".prec" name and the user is told, in blue.
  ASSERT_TRUE(f.ApriFileCentrale(vecchio));
  // Opening the old file converts it over x.fc5, whose earlier contents now sit in x.fc5.prec.
  EXPECT_EQ(LeggiFile(Dati("x.fc5.prec")), originale);
  EXPECT_EQ(fs::file_size(esistente), DimensioneConfigurazione);
  EXPECT_NE(LeggiFile(esistente), originale);
  ASSERT_GE(f.NumeroMessaggi(), 1);
  EXPECT_EQ(f.TestoMessaggio(0),
            "Il file esistente <" + esistente + "> è stato conservato come <" + esistente + ".prec>");
  EXPECT_EQ(f.ColoreMessaggio(0), ColoreBlu);

  // Opening the same old file again finds its conversion there already: no
  // further copy, no message.
  const std::string primaConversione = LeggiFile(esistente);
  // The second open rewrites nothing and adds neither a file nor a message.
  const int righe = f.NumeroMessaggi();
  ASSERT_TRUE(f.ApriFileCentrale(vecchio));
  EXPECT_EQ(LeggiFile(esistente), primaConversione);
  EXPECT_EQ(LeggiFile(Dati("x.fc5.prec")), originale);
  EXPECT_EQ(f.NumeroMessaggi(), righe);
  EXPECT_EQ(dati(), (std::set<std::string>{"x.fc5", "x.fc5.prec", "y.fc5"}));
}

// Converting an older file whose ".fc5" name is taken by a folder: the two
// messages of a failed open, nothing else changes, no library text shown.
TEST_F(FinestraTest, AFolderWhereTheConvertedFileGoesIsAReadErrorOfTheOpen) {
  FormMain& f = Finestra();
  const std::string aperto = ScriviCentrale(Dati("Sede.fc5"), 310, 2, "Sede");
  ASSERT_TRUE(f.ApriFileCentrale(aperto));
  const std::string titolo = Titolo();
  fs::create_directories(cartella / "vecchi");
  const std::string vecchio = cartella / "vecchi/x.fc3";
  // An older layout of DimensioneFc3 bytes, whose conversion would go to dati/x.fc5.
  ScriviFile(vecchio, std::string(DimensioneFc3, '\0'));
  // A folder takes that name, so the converted file cannot be written.
  fs::create_directories(cartella / "dati/x.fc5");
  prompt->file = {vecchio};
  f.Apri1Click();
  EXPECT_EQ(prompt->messaggi, (std::vector<std::string>{"Errore in lettura dati",
                                                        "Errore in lettura file di configurazione centrale: " + vecchio}));
  EXPECT_EQ(G().NomeFileConfigurazione, aperto);
  EXPECT_EQ(G().Configurazione.descrizione.str(), "Sede");
  EXPECT_EQ(Titolo(), titolo);
  // Only the two prompt messages; the list gets no text from the file library.
  EXPECT_EQ(f.NumeroMessaggi(), 0) << "no raw error text in the message list";
  EXPECT_TRUE(fs::is_directory(cartella / "dati/x.fc5"));
}

TEST_F(FinestraTest, EditingTheDescriptionSavesTheFileAndRebuildsTheTitle) {
  FormMain& f = Finestra();
  const std::string aperto = ScriviCentrale(Dati("Sede.fc5"), 310, 2, "Vecchia");
  ASSERT_TRUE(f.ApriFileCentrale(aperto));

  // A new description saves the file at once and clears the mark.
  prompt->input = {"Nuova descrizione"};
  f.ModificaDescrizioneClick();
  EXPECT_EQ(Titolo(), "Configuratore KADO Vers. 5.40 - Impianto: Nuova descrizione");
  auto su_disco = std::make_unique<TConfigurazione>();
  ASSERT_TRUE(LeggiInizioFile(aperto, su_disco.get(), sizeof(TConfigurazione)));
  EXPECT_EQ(su_disco->descrizione.str(), "Nuova descrizione");
  EXPECT_EQ(G().DatiModificati, 0);

  prompt->input = {""};
  // An empty description makes the title fall back to the file name.
  f.ModificaDescrizioneClick();
  EXPECT_EQ(Titolo(), "Configuratore KADO Vers. 5.40 - Sede.fc5");

  // Longer than the field: cut to 70 characters.
  prompt->input = {std::string(80, 'd')};
  // 80 characters are cut to 70.
  f.ModificaDescrizioneClick();
  EXPECT_EQ(G().Configurazione.descrizione.str(), std::string(70, 'd'));

  // A file that cannot be written: the error is shown and the program is as
  // before the command (description, mark and caption), with or without
  // other unsaved edits.
  prompt->input = {"Prima"};
  // Sets a known description before the writes start failing.
  f.ModificaDescrizioneClick();
  const std::string titolo = Titolo();
  // A folder in the file's place makes each following write fail.
  fs::remove(aperto);
  fs::create_directory(aperto);
  // The mark must return to its value before the command, whether 0 or 1.
  for (uint8_t modificati : {0, 1}) {
    SCOPED_TRACE(int{modificati});
    G().DatiModificati = modificati;
    prompt->messaggi.clear();
    prompt->input = {"Altra"};
    f.ModificaDescrizioneClick();
    EXPECT_EQ(prompt->messaggi,
              std::vector<std::string>{"Errore in scrittura file di configurazione centrale: " + aperto});
    EXPECT_EQ(G().Configurazione.descrizione.str(), "Prima");
    EXPECT_EQ(G().DatiModificati, modificati);
    EXPECT_EQ(Titolo(), titolo);
  }
}

// ---------------------------------------------------------------------------
// Keyboard

// Every item of the menu bar and its menus has an access key of its own
// within its menu, and the visible captions are the program's.
TEST_F(FinestraTest, EveryMenuItemHasAnAccessKeyOfItsOwnAndItsUsualCaption) {
  FormMain& f = Finestra();
  // std::function lets the lambda call itself for each submenu.
  std::function<void(const QList<QAction*>&, const QString&)> verifica = [&](const QList<QAction*>& voci,
                                                                              const QString& dove) {
    std::set<QString> lettere;
    for (QAction* a : voci) {
      if (a->isSeparator()) continue;
      // mnemonic gives the key after '&', or an empty sequence when there is none.
      const QString tasto = QKeySequence::mnemonic(a->text()).toString();
      EXPECT_FALSE(tasto.isEmpty()) << dove.toStdString() << " > " << a->text().toStdString();
      // insert fails on a key already taken in this menu.
      EXPECT_TRUE(lettere.insert(tasto).second)
          << dove.toStdString() << ": " << tasto.toStdString() << " twice (" << a->text().toStdString() << ")";
      // Submenus get their own set, since access keys only need to differ within one menu.
      if (a->menu()) verifica(a->menu()->actions(), a->text());
    }
  };
  verifica(f.menuBar()->actions(), QStringLiteral("MainMenu"));

  // The captions read as always, the access key only underlines a letter.
  const std::pair<const char*, const char*> didascalie[] = {
      {"File1", "File"}, {"Nuova1", "Nuova"}, {"Apri1", "Apri"}, {"Apririecenti1", "Apri recenti"},
      {"Salvaconnome1", "Salva con nome"}, {"Copia1", "Copia"}, {"ModificaDescrizione", "Modifica Descrizione"},
      {"Importadati1", "Importa dati"}, {"Esporta1", "Esporta"}, {"dati1", "Descrizioni per RUK/PANORIX"},
      {"Programmazione1", "Programmazione"}, {"Tabelle1", "Tabella di configurazione"}, {"PLC1", "PLC"},
      {"Connessione1", "Connessione"}, {"Apriconnessione1", "Apri connessione"}, {"TCPIP1", "TCP/IP"},
      {"TCPIPPrimaria1", "Primaria"}, {"Primaria1", "Diretta"}, {"PrimariaConrouter1", "Con router"},
      {"TCPIPSecondaria1", "Secondaria"}, {"Secondaria1", "Diretta"}, {"SecondariaConrouter2", "Con router"},
      {"Seriale1", "Seriale"}, {"Chiudiconnessione1", "Chiudi connessione"}, {"Comandi1", "Comandi"},
      {"ResetCentrale1", "Reset Centrale"}, {"Aggiornamentodata1", "Aggiornamento data"},
      {"LetturaVersioneeRevisione1", "Lettura Versione e Revisione"}, {"Resetimpianto1", "Reset impianto"},
      {"Resetrivelatoridifumo1", "Reset rivelatori di fumo"}, {"estlineadibackup1", "Test linea di backup"},
      {"RichiestadatiGSM1", "Richiesta dati GSM"}, {"Invioconfigurazioneveloce1", "Invio configurazione veloce"},
      {"Ricezioneconfigurazioneveloce1", "Ricezione configurazione veloce"},
      {"Confrontoconfigurazioneveloce1", "Confronto configurazione veloce"},
      {"Ricezioneblackboxveloce1", "Ricezione black box veloce"}, {"Resetsirene1", "Reset sirene"},
      {"Setsirene1", "Set sirene"}, {"Utility1", "Utility"}, {"DataScope1", "DataScope"}, {"Allarmi1", "Allarmi"},
      {"Stati1", "Stati"}, {"StoricoAllarmi1", "Storico Allarmi"}, {"BlackBox1", "BlackBox"},
      {"Aggiornamentosoftware1", "Aggiornamento software"}, {"Soloprogramma1", "Solo programma"},
      {"Programmaeconfigurazioni1", "Programma e configurazioni"},
      {"CollegamentoaConsoleKADO1", "Collegamento a Console KADO"}, {"ConsoleTCP1", "TCP"},
      {"ConsoleDiretta3", "Diretta"}, {"ConsoleConrouter3", "Con router"}, {"Seriale2", "Seriale"},
      {"Help1", "Help"}, {"N2", "?"}};
  for (const auto& [nome, testo] : didascalie) {
    ASSERT_NE(f.Azione(nome), nullptr) << nome;
    // '&' removed, so only the visible caption is compared.
    EXPECT_EQ(f.Azione(nome)->text().remove(QLatin1Char('&')).toStdString(), testo) << nome;
  }
}

// Alt and the letter open a menu of the bar; the letter of an item then
// chooses it.
TEST_F(FinestraTest, AltAndTheLetterOpenTheMenuAndTheItemsLetterChoosesIt) {
  FormMain& f = Finestra();
  // The window must be active for Alt to reach its menu bar.
  Attiva(&f);
  ASSERT_EQ(QApplication::activeWindow(), &f);
  struct Caso {
    Qt::Key menu;
    const char* nomeMenu;
    Qt::Key voce;
    const char* testo;
    const char* nomeVoce;
  };
  // Alt+F opens File and "a" chooses Apri; Alt+H opens Help and "?" chooses N2.
  const Caso casi[] = {{Qt::Key_F, "File1", Qt::Key_A, "a", "Apri1"}, {Qt::Key_H, "Help1", Qt::Key_Question, "?", "N2"}};
  for (const Caso& k : casi) {
    SCOPED_TRACE(k.nomeVoce);
    int scelte = 0;
    // Counts the item's triggers; disconnected at the end of each case.
    auto c = QObject::connect(f.Azione(k.nomeVoce), &QAction::triggered, [&] { ++scelte; });
    Premi(&f, k.menu, Qt::AltModifier);
    QMenu* aperto = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(aperto, nullptr);
    EXPECT_EQ(aperto, f.Menu(k.nomeMenu));
    // The key is sent with its text as well as its code.
    Premi(aperto, k.voce, Qt::NoModifier, QString::fromLatin1(k.testo));
    EXPECT_EQ(scelte, 1);
    // Choosing an item closes the popup.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    QObject::disconnect(c);
  }
  EXPECT_EQ(prompt->messaggi.size(), 1u) << "\"?\" shows the program's version";
}

namespace {

// What holds the program's end from its ChiusuraProgramma handler keeps the
// event loop running after the main window's close, the last window gone,
// and the loop ends once it lets go; with nothing holding it the loop ends
// with the close. Closed from inside the loop, as the program runs.
TEST_F(FinestraTest, TheProgramEndsOnceWhatHoldsTheEndLetsGo) {
  FormMain& f = Finestra();
  // Runs once with the end held by the handler and once with nothing holding it.
  for (const bool trattenuta : {true, false}) {
    SCOPED_TRACE(trattenuta ? "trattenuta" : "libera");
    f.show();
    QPointer<FormMain> finestraPrincipale(&f);
    // The handler holds the end only in the held case.
    const QMetaObject::Connection c = QObject::connect(&f, &FormMain::ChiusuraProgramma, &f, [&] {
      if (trattenuta) finestraPrincipale->TrattieniFine();
    });
    // The test expects fine.richieste to stay 0 while the end is held and to reach at least 1
    // after the release or a plain close.
    NotaFineCiclo fine;
    QObject turno;
    // Queued, so the close happens inside exec, as it does while the program runs.
    QMetaObject::invokeMethod(
        &turno,
        [&] {
          f.close();
          EXPECT_FALSE(f.isVisible());
          // Two turns of the loop: whatever the close posted is handled.
          QMetaObject::invokeMethod(
              &turno,
              [&] {
                // Held: no end asked yet, and releasing must ask it.
                if (trattenuta) {
                  EXPECT_EQ(fine.richieste, 0);
                  f.RilasciaFine();
                }
                EXPECT_GE(fine.richieste, 1);
                // exec returning 7 shows that this turn ran inside the loop.
                QCoreApplication::exit(7);
              },
              Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    EXPECT_EQ(QCoreApplication::exec(), 7);
    QObject::disconnect(c);
  }
}

}  // namespace
