/*
 * Tests the fast configuration transfer: building the send file, sending it, receiving a panel
 * file to apply or to compare, and importing a file from disk. The fixture keeps a panel
 * configuration in centrale, normalised once by writing it as the panel would and reading it back.
 * Its helpers swap that record, or any other, into the global configuration, build messages from
 * it, then restore the old one. Panel files reuse the send lines with each two-digit code lowered
 * by 20 and tables 9 and 10 left out. PannelloPronto puts such a file where a download expects it
 * and announces its MD5, and each test then checks the global record, the files under dati and
 * remota, and the lines the view received.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "protocollo/configurazione_veloce.h"
#include "protocollo/md5.h"
#include "protocollo/trasferimenti.h"
#include "protocollo/trasferimenti_finti.h"
#include "model/campi.h"
#include "model/costanti.h"
#include "model/file_configurazione.h"
#include "model/globali.h"
#include "model/prompt.h"

namespace fs = std::filesystem;
using namespace finti::abbreviazioni;

namespace {

// Ends each line with CRLF, the last one too; an empty list gives an empty string.
std::string Unisci(const std::vector<std::string>& righe) {
  std::string s;
  for (const auto& r : righe) s += r + "\r\n";
  return s;
}

class ConfigurazioneVeloce : public finti::ImpiantoDiProva {
 protected:
  void SetUp() override {
    finti::ImpiantoDiProva::SetUp();
    if (HasFatalFailure()) return;
    G().NomeFileConfigurazione = dati + "/impianto.fc5";
    ImpostaVersione(323);

    // The panel's configuration: a few elements of several tables, the
    // last user and the last PLC instruction among them.
    auto& c = *centrale;
    // The elements span several tables and include high indices such as 512, 1000, 256 and 6000,
    // so a transfer that stopped early would lose them.
    c.Sensori[5].descrizione = "Sensore 5";
    c.Sensori[5].classe = 3;
    c.Sensori[5].area = 1;
    c.Sensori[512].rele_allarme = 0x1234;
    c.Uscite[3].descrizione = "Sirena";
    c.Uscite[3].durata = 180;
    c.Aree[2].descrizione = "Piano terra";
    c.IstruzioniPLC[1].operazione = 7;
    c.IstruzioniPLC[1000].operando = 0x2A;
    c.RegistriPLC[256].descrizione = "Ultimo";
    c.Utenti[6000].descrizione = "Mario Rossi";
    // Turns the record into the form reception gives it, so later comparisons with received
    // records can match.
    ComeDallaCentrale(c);
  }
  // Firmware and element counts are set together because the counts are derived from the version.
  // At 323 the send file gains table 20.
  static void ImpostaVersione(uint32_t fw) {
    G().VersioneFirmware = fw;
    ImpostaNumeriElementi(fw);
  }

  // What the panel writes for a configuration: its messages carry the
  // request codes. Tables 9 and 10 are left out: the panel adds fields of its
  // own to them.
  std::string FilePannello(const TConfigurazione& conf) {
    // CostruisciFileConfigurazione reads the global record, so conf is swapped in and the previous
    // record is put back afterwards.
    auto salvata = std::make_unique<TConfigurazione>(G().Configurazione);
    G().Configurazione = conf;
    std::vector<std::string> righe;
    for (const auto& r : CostruisciFileConfigurazione()) {
      // Codes are the first two decimal digits. 59 and 60, the codes of tables 9 and 10, are
      // skipped and the rest are lowered by 20, so "5100053|1||...|Sensore 5|" becomes
      // "3100053|1||...|Sensore 5|", the form the malformed-file tests write by hand.
      int codice = std::stoi(r.substr(0, 2));
      if (codice == 59 || codice == 60) continue;
      righe.push_back(std::to_string(codice - 20) + r.substr(2));
    }
    G().Configurazione = *salvata;
    return Unisci(righe);
  }

  // The panel's file ready for a download, with its MD5 announced.
  void PannelloPronto(const std::string& contenuto) {
    // The file goes to the remote folder under the name a download fetches. Its MD5 is announced
    // through MD5Atteso, and the receive request cell is set to -1, which
    // RiceviConfigurazioneVeloce is seen to set back to 0.
    ScriviFile(remota + "/CfgFromKADO.txt", contenuto);
    G().Celle.MD5Atteso = MD5Esadecimale(contenuto);
    G().Celle.RichiestaRxConfigurazione = -1;
  }

  // The open configuration and its file.
  void ConfigurazioneAperta(const TConfigurazione& conf) {
    G().Configurazione = conf;
    // If the save fails, the ASSERT ends only this helper; the global record is already set.
    ASSERT_TRUE(SalvaConfigurazione(G().NomeFileConfigurazione, G().Configurazione));
  }

  static bool FlagPuliti() {
    const auto& f = G().FlagDifferenze;
    // Both bounds are inclusive, covering table 0 through NumeroTabelle and element 0 through
    // MaxElementiTabella.
    for (int t = 0; t <= NumeroTabelle; ++t)
      for (int n = 0; n <= MaxElementiTabella; ++n)
        if (f[t][n]) return false;
    return true;
  }

  // The messages of every table but 9 and 10 (see FilePannello).
  std::vector<std::string> Messaggi(const TConfigurazione& conf) {
    auto salvata = std::make_unique<TConfigurazione>(G().Configurazione);
    G().Configurazione = conf;
    std::vector<std::string> righe;
    for (const auto& r : CostruisciFileConfigurazione())
      if (r.rfind("59", 0) != 0 && r.rfind("60", 0) != 0) righe.push_back(r);
    G().Configurazione = *salvata;
    return righe;
  }

  // a and b hold the same values in every element that travels plainly
  // (the first difference is reported).
  void StessiValori(const TConfigurazione& a, const TConfigurazione& b) {
    // Comparing message lines checks only what travels, so fields that never go into a message may
    // differ. ASSERT_EQ on each line stops at the first line that differs.
    auto ma = Messaggi(a), mb = Messaggi(b);
    ASSERT_EQ(ma.size(), mb.size());
    for (std::size_t i = 0; i < ma.size(); ++i) ASSERT_EQ(ma[i], mb[i]);
  }

  // A record as it comes back from the panel: codes and PINs in the stored
  // form that the reception gives them.
  void ComeDallaCentrale(TConfigurazione& conf) {
    // The panel file is read into the global record with conf already in it, so tables 9 and 10,
    // absent from the file, keep conf's values. The difference flags and transfer mode are cleared
    // afterwards so no test starts with values the read may have left behind.
    std::string file = radice + "/normalizza.txt";
    ScriviFile(file, FilePannello(conf));
    auto salvata = std::make_unique<TConfigurazione>(G().Configurazione);
    G().Configurazione = conf;
    ASSERT_TRUE(LeggiFileConfigurazione(file).ok);
    conf = G().Configurazione;
    G().Configurazione = *salvata;
    std::memset(G().FlagDifferenze, 0, sizeof G().FlagDifferenze);
    G().StatoProtocollo.ModoTrasferimento = 0;
  }

  // The panel's configuration, filled and normalised in SetUp.
  std::unique_ptr<TConfigurazione> centrale = std::make_unique<TConfigurazione>();
};

// Builds the file for both firmware versions and checks that building leaves the transfer state
// alone. Each line is a code, then four hex digits of element number, then fields. Codes run from
// 51 to 70 in order, and elements rise within each code.
TEST_F(ConfigurazioneVeloce, SendFileHoldsTheWholeConfigurationInTableOrder) {
  for (uint32_t fw : {322u, 323u}) {
    SCOPED_TRACE(fw);
    ImpostaVersione(fw);
    G().Configurazione = *centrale;
    std::vector<std::string> righe = CostruisciFileConfigurazione();
    EXPECT_EQ(G().StatoProtocollo.CodiceTrasferimento, 0);
    EXPECT_EQ(G().StatoProtocollo.ModoTrasferimento, 0);

    // Indexed by code - 50, so entries 1 to 20 count tables 1 to 20.
    std::vector<int> perTabella(21, 0);
    int ultimoCodice = 0, ultimoElemento = 0;
    for (const auto& r : righe) {
      int codice = std::stoi(r.substr(0, 2));
      int elemento = std::stoi(r.substr(2, 4), nullptr, 16);
      ASSERT_TRUE(codice >= 51 && codice <= 70) << r;
      ASSERT_TRUE(codice > ultimoCodice || (codice == ultimoCodice && elemento > ultimoElemento)) << r;
      ultimoCodice = codice;
      ultimoElemento = elemento;
      ++perTabella[codice - 50];
    }
    for (int t = 1; t <= 19; ++t) {
      if (t != 13) {
        // Each table has one line per element, except tables 6 and 9, which have a single line
        // each, and table 13, checked below.
        EXPECT_EQ(perTabella[t], t == 6 || t == 9 ? 1 : DimensioneTabella(t)) << t;
      }
    }
    EXPECT_GT(perTabella[13], 0);
    EXPECT_LT(perTabella[13], 1000) << "the PLC program travels packed";
    // Table 20 is sent only from firmware 323 on.
    EXPECT_EQ(perTabella[20], fw >= 323 ? 1 : 0);
    EXPECT_EQ(righe.front().substr(0, 6), "510001");
    EXPECT_NE(std::find(righe.begin(), righe.end(), "5100053|1||||||||||Sensore 5|"), righe.end());
  }
}

TEST_F(ConfigurazioneVeloce, FastSendWritesUploadsArchivesAndAnnounces) {
  G().Configurazione = *centrale;
  // The expected content is the joined send lines. The send writes it to the remote folder, moves
  // the local CfgTrasf.txt into an archive named after the project and timestamp, and records its
  // MD5 both in the cell and in MD5_FileTrasf.txt, followed by CRLF.
  const std::string atteso = Unisci(CostruisciFileConfigurazione());
  piattaforma.adesso = 100;
  InviaConfigurazioneVeloce();

  EXPECT_EQ(LeggiFile(remota + "/CfgToKADO.txt"), atteso);
  EXPECT_EQ(LeggiFile(dati + "/impianto_CfgTrasf_20261213_145930.txt"), atteso);
  EXPECT_FALSE(fs::exists(dati + "/CfgTrasf.txt")) << "moved to the send archive";
  EXPECT_EQ(G().Celle.MD5FileTrasferito, MD5Esadecimale(atteso));
  EXPECT_EQ(LeggiFile(dati + "/MD5_FileTrasf.txt"), MD5Esadecimale(atteso) + "\r\n");
  EXPECT_EQ(G().Celle.NomeFileTrasferimento, "CfgTrasf.txt");
  EXPECT_EQ(G().Celle.InvioConfigurazioneFatto, 1);
  EXPECT_EQ(G().StatoProtocollo.CodiceTrasferimento, 0);
  EXPECT_EQ(vista.righe.front(), (Riga{"Invio configurazioni a KADO", Nero}));
  const std::vector<Riga> coda(vista.righe.end() - 4, vista.righe.end());
  EXPECT_EQ(coda, (std::vector<Riga>{{"", Blu},
                                     {"Trasferimento configurazioni effettuato", Blu},
                                     {"Attendere conferma dalla centrale", Blu},
                                     {"", Nero}}));

  // A failed upload: archived all the same, no announcement.
  G().Celle.InvioConfigurazioneFatto = 0;
  // One second later, so the second archive gets its own name.
  piattaforma.ora.secondi = 31;
  piattaforma.ftp.trasferimentoRiuscito = false;
  vista.righe.clear();
  InviaConfigurazioneVeloce();
  EXPECT_EQ(G().Celle.InvioConfigurazioneFatto, 0);
  EXPECT_TRUE(fs::exists(dati + "/impianto_CfgTrasf_20261213_145931.txt"));
  EXPECT_TRUE(vista.Contiene("trasferimento file fallita " + dati + "/CfgTrasf.txt", Rosso));
  EXPECT_TRUE(vista.Contiene("Problemi nel trasferimento configurazioni!", Rosso));
}

TEST_F(ConfigurazioneVeloce, FastReceiveAppliesKeepsBakAndSaves) {
  // The open record has a sensor the panel lacks, and the folder holds a stale .bak and a stale
  // received file; reception must replace all three.
  auto aperta = std::make_unique<TConfigurazione>();
  aperta->Sensori[7].descrizione = "Solo qui";
  ConfigurazioneAperta(*aperta);
  const std::string fileAperto = LeggiFile(G().NomeFileConfigurazione);
  ScriviFile(G().NomeFileConfigurazione + ".bak", "un bak vecchio");
  ScriviFile(dati + "/CfgKadoRic.txt", "avanzo di una ricezione precedente");
  PannelloPronto(FilePannello(*centrale));
  G().Celle.ConfrontoVeloce = 0;
  // Nobody asked for this save: the windows' fields are not decided by it.
  int decisi = 0;
  // Counts calls to the global hook; the apply path must not call it.
  G().DecidiCampiInScrittura = [&decisi] { ++decisi; };

  RiceviConfigurazioneVeloce();

  // Cleared before any check so the global hook never outlives decisi, which it holds by
  // reference.
  G().DecidiCampiInScrittura = nullptr;
  EXPECT_EQ(decisi, 0);
  EXPECT_EQ(G().Celle.RichiestaRxConfigurazione, 0);
  EXPECT_EQ(G().StatoProtocollo.ModoTrasferimento, 30) << "the reception timer clears it later";
  StessiValori(G().Configurazione, *centrale);
  EXPECT_EQ(LeggiFile(G().NomeFileConfigurazione + ".bak"), fileAperto) << "the .bak is replaced";
  auto salvata = std::make_unique<TConfigurazione>();
  ASSERT_TRUE(CaricaConfigurazione(G().NomeFileConfigurazione, *salvata));
  StessiValori(*salvata, G().Configurazione);
  EXPECT_EQ(G().DatiModificati, 0);
  EXPECT_FALSE(fs::exists(dati + "/CfgKadoRic.txt"));
  // The downloaded file was moved into the receive archive, so the archive matches the remote copy
  // and the working name is gone.
  EXPECT_EQ(LeggiFile(dati + "/impianto_CfgRic_20261213_145930.txt"), LeggiFile(remota + "/CfgFromKADO.txt"));
  EXPECT_GE(vista.configurazioneCambiata, 1);
  const std::vector<Riga> coda(vista.righe.end() - 5, vista.righe.end());
  EXPECT_EQ(coda, (std::vector<Riga>{{"", Blu},
                                     {"Ricezione configurazione completata!", Blu},
                                     {"La configurazione precedente è salvata nel file:", Blu},
                                     {"<" + dati + "/impianto.fc5.bak>", Blu},
                                     {"", Nero}}));
}

// The received file cannot go to its archive name (a folder stands there):
// said in the message list, with no box that would hold the link.
TEST_F(ConfigurazioneVeloce, AFailedArchiveMoveIsToldWithoutABox) {
  // An empty record, copied into the global one by ConfigurazioneAperta.
  ConfigurazioneAperta(*std::make_unique<TConfigurazione>());
  // A folder with a child inside it, at the archive path, makes the move of the received file
  // fail.
  fs::create_directories(dati + "/impianto_CfgRic_20261213_145930.txt/occupata");
  PannelloPronto(FilePannello(*centrale));
  G().Celle.ConfrontoVeloce = 0;
  RiceviConfigurazioneVeloce();
  EXPECT_TRUE(vista.Contiene("rename fallito", Rosso));
  EXPECT_TRUE(prompt->messaggi.empty());
  EXPECT_TRUE(prompt->domande.empty());
  // The configuration is still applied although the move failed.
  StessiValori(G().Configurazione, *centrale);
}

TEST_F(ConfigurazioneVeloce, WrongMD5LeavesConfigurationAndFileAlone) {
  ConfigurazioneAperta(*std::make_unique<TConfigurazione>());
  const std::string fileAperto = LeggiFile(G().NomeFileConfigurazione);
  PannelloPronto(FilePannello(*centrale));
  // Any MD5 other than the file's own makes the check fail.
  G().Celle.MD5Atteso = MD5Esadecimale("altro");
  RiceviConfigurazioneVeloce();
  EXPECT_TRUE(vista.Contiene("MD5 non corrisponde!", Rosso));
  // Sensor 5's description comes only from the panel file, so an empty one shows that nothing was
  // applied.
  EXPECT_EQ(G().Configurazione.Sensori[5].descrizione.str(), "");
  EXPECT_EQ(LeggiFile(G().NomeFileConfigurazione), fileAperto);
  EXPECT_FALSE(fs::exists(G().NomeFileConfigurazione + ".bak"));
  EXPECT_EQ(G().Celle.RichiestaRxConfigurazione, 0);
  EXPECT_TRUE(fs::exists(dati + "/impianto_CfgRic_20261213_145930.txt")) << "the download is still archived";
}

TEST_F(ConfigurazioneVeloce, CompareListsExactlyTheDifferingElements) {
  // The open record differs from the panel in four elements, one each in tables 1, 2, 13 and 18.
  // The report lists each table with its element, then the count, a line of 45 asterisks and two
  // blank lines.
  auto aperta = std::make_unique<TConfigurazione>(*centrale);
  aperta->Sensori[5].classe = 4;
  aperta->Uscite[3].descrizione = "Sirena esterna";
  aperta->IstruzioniPLC[1000].operando = 0x2B;
  aperta->Utenti[6000].descrizione = "Mario Bianchi";
  ConfigurazioneAperta(*aperta);
  G().DatiModificati = 0;
  const std::string fileAperto = LeggiFile(G().NomeFileConfigurazione);
  PannelloPronto(FilePannello(*centrale));
  G().Celle.ConfrontoVeloce = 1;

  RiceviConfigurazioneVeloce();

  // NomiTabelle is indexed by table number.
  auto tab = [](int t) { return "Tabella " + std::string(NomiTabelle[static_cast<std::size_t>(t)]); };
  const std::vector<std::string> attese = {"Impianto: impianto.fc5",
                                           "Data confronto: 13-12-2026 14:59:30",
                                           "",
                                           tab(1),
                                           "    Elemento: 5",
                                           "",
                                           tab(2),
                                           "    Elemento: 3",
                                           "",
                                           tab(13),
                                           "    Elemento: 1000",
                                           "",
                                           tab(18),
                                           "    Elemento: 6000",
                                           "",
                                           "** Differenze rilevate: 4 **",
                                           std::string(45, '*'),
                                           "",
                                           ""};
  EXPECT_EQ(vista.differenze, attese);
  EXPECT_EQ(vista.differenzeMostrate, 1);
  // The open configuration is restored exactly and the editor told so.
  EXPECT_EQ(std::memcmp(&G().Configurazione, aperta.get(), sizeof(TConfigurazione)), 0);
  EXPECT_TRUE(FlagPuliti());
  EXPECT_EQ(G().DatiModificati, 0);
  EXPECT_GE(vista.configurazioneCambiata, 1);
  // The compare leaves the open file untouched and writes its report, each line ending in CRLF,
  // under an archive name that contains Differenze.
  EXPECT_EQ(LeggiFile(G().NomeFileConfigurazione), fileAperto);
  std::string differenze;
  for (const auto& r : attese) differenze += r + "\r\n";
  EXPECT_EQ(LeggiFile(dati + "/impianto_Differenze_20261213_145930.txt"), differenze);
  EXPECT_EQ(vista.righe[vista.righe.size() - 2], (Riga{"Confronto differenze configurazione completata!", Blu}));
  EXPECT_EQ(G().Celle.RichiestaRxConfigurazione, 0);
}

TEST_F(ConfigurazioneVeloce, CompareWithNothingDifferent) {
  ConfigurazioneAperta(*centrale);
  PannelloPronto(FilePannello(*centrale));
  G().Celle.ConfrontoVeloce = 1;
  RiceviConfigurazioneVeloce();
  // Seven lines: the three header lines, the count, the asterisks and the two blank lines.
  ASSERT_EQ(vista.differenze.size(), 7u);
  EXPECT_EQ(vista.differenze[3], "** Differenze rilevate: 0 **");
  EXPECT_EQ(std::memcmp(&G().Configurazione, centrale.get(), sizeof(TConfigurazione)), 0);
  EXPECT_TRUE(FlagPuliti());
}

TEST_F(ConfigurazioneVeloce, BadLineStopsTheReadingAndNothingIsSaved) {
  ConfigurazioneAperta(*std::make_unique<TConfigurazione>());
  const std::string fileAperto = LeggiFile(G().NomeFileConfigurazione);
  // The middle line's code is not decimal, so reading stops there, after one good line and before
  // another.
  std::string contenuto = "3100053|1||||||||||Sensore 5|\r\nzz0001|\r\n3100073|1||||||||||Dopo|\r\n";

  // Compare: the record comes back as it was.
  PannelloPronto(contenuto);
  G().Celle.ConfrontoVeloce = 1;
  RiceviConfigurazioneVeloce();
  // A compare that cannot read its file says so, leaves the record and flags as they were, and
  // shows no report.
  EXPECT_TRUE(vista.Contiene("Errore in lettura configurazioni: " + dati + "/CfgKadoRic.txt", Rosso));
  EXPECT_EQ(G().Configurazione.Sensori[5].descrizione.str(), "");
  EXPECT_TRUE(FlagPuliti());
  EXPECT_EQ(vista.differenzeMostrate, 0);

  // Apply: nothing of the file stays in memory; nothing is saved.
  piattaforma.ora.secondi = 31;
  PannelloPronto(contenuto);
  G().Celle.ConfrontoVeloce = 0;
  RiceviConfigurazioneVeloce();
  EXPECT_TRUE(vista.Contiene("Errore in lettura file di importazione: " + dati + "/CfgKadoRic.txt", Rosso));
  EXPECT_EQ(G().Configurazione.Sensori[5].descrizione.str(), "");
  // Neither the line before the bad one nor the line after it reaches memory.
  EXPECT_EQ(G().Configurazione.Sensori[7].descrizione.str(), "");
  EXPECT_EQ(LeggiFile(G().NomeFileConfigurazione), fileAperto);
  EXPECT_FALSE(fs::exists(G().NomeFileConfigurazione + ".bak"));
}

// A file that cannot be applied whole, received or imported, leaves the
// record and its unsaved-changes mark byte for byte as they were, the file
// and its ".bak" alone, and says which line stopped it and why.
TEST_F(ConfigurazioneVeloce, FailedApplyAndImportLeaveRecordAndMarkAsTheyWere) {
  struct Caso {
    const char* nome;
    std::string contenuto;
    std::string dettaglio;  // start of the second red line
  };
  const std::string buono = FilePannello(*centrale);
  const std::vector<std::string> inviate = CostruisciFileConfigurazione();
  // Each case runs through reception and through import. Line numbers count every line, blank ones
  // too: "Riga 3" in the first case, and in the second the bad line follows all of buono's
  // newline-ended lines. A file of send codes passes the MD5 check, since PannelloPronto computes
  // the MD5 from it, yet stores nothing.
  const Caso casi[] = {
      {"bad line after good ones and a blank line", "3100053|1||||||||||Sensore 5|\r\n\r\n  zz0001|\r\n" + buono,
       "Riga 3: "},
      {"bad line at the end", buono + "31zz\r\n",
       "Riga " + std::to_string(std::count(buono.begin(), buono.end(), '\n') + 1) + ": "},
      {"right MD5 but nothing stored", Unisci(inviate), "Nessun elemento di configurazione nel file"},
      {"empty file", "", "Nessun elemento di configurazione nel file"},
  };
  auto aperta = std::make_unique<TConfigurazione>();
  aperta->Sensori[7].descrizione = "Solo qui";
  ConfigurazioneAperta(*aperta);
  // An unsaved change on top of the saved file, which every failure must leave byte for byte.
  G().Configurazione.Sensori[8].descrizione = "non salvato";
  const std::string fileAperto = LeggiFile(G().NomeFileConfigurazione);
  auto prima = std::make_unique<TConfigurazione>(G().Configurazione);

  for (const Caso& caso : casi) {
    for (bool importazione : {false, true}) {
      SCOPED_TRACE(std::string(caso.nome) + (importazione ? " (import)" : " (received)"));
      // Set again each round, so the check shows the mark was kept rather than set by the failing
      // path.
      G().DatiModificati = 1;
      vista.righe.clear();
      const std::string file = importazione ? dati + "/importa.txt" : dati + "/CfgKadoRic.txt";
      if (importazione) {
        ScriviFile(file, caso.contenuto);
        // No to saving first, then the dialog returns the import file.
        prompt->risposte = {Risposta::No};  // the unsaved changes are not saved first
        prompt->file = {file};
        Importadati1Click();
      } else {
        PannelloPronto(caso.contenuto);
        G().Celle.ConfrontoVeloce = 0;
        RiceviConfigurazioneVeloce();
      }
      EXPECT_EQ(std::memcmp(prima.get(), &G().Configurazione, sizeof(TConfigurazione)), 0);
      EXPECT_EQ(G().DatiModificati, 1);
      EXPECT_EQ(LeggiFile(G().NomeFileConfigurazione), fileAperto);
      EXPECT_FALSE(fs::exists(G().NomeFileConfigurazione + ".bak"));
      EXPECT_TRUE(vista.Contiene("Errore in lettura file di importazione: " + file, Rosso));
      // Looks for a red line, whatever its text, that starts with the case's detail.
      const bool dettaglio = std::any_of(vista.righe.begin(), vista.righe.end(), [&](const Riga& r) {
        return r == Riga{r.testo, Rosso} && r.testo.rfind(caso.dettaglio, 0) == 0 && r.testo.size() > 7;
      });
      EXPECT_TRUE(dettaglio);
      EXPECT_FALSE(vista.Contiene("Importazione configurazione completata!", Blu));
      EXPECT_FALSE(vista.Contiene("Ricezione configurazione completata!", Blu));
    }
  }
}

// Blank and whitespace-only lines at the start and end are skipped. The link is closed before
// importing, the only question asked is the file dialog's, and the import ends with exactly four
// blue lines.
TEST_F(ConfigurazioneVeloce, ImportOfAReceiveArchiveWithBlankLines) {
  ConfigurazioneAperta(*std::make_unique<TConfigurazione>());
  const std::string fileAperto = LeggiFile(G().NomeFileConfigurazione);
  std::string archivio = dati + "/impianto_CfgRic_20260101_000000.txt";
  ScriviFile(archivio, "\r\n   \t" + FilePannello(*centrale) + "\r\n \r\n");
  prompt->file = {archivio};

  Importadati1Click();

  EXPECT_EQ(vista.collegamentoChiuso, 1);
  EXPECT_EQ(prompt->domande, (std::vector<std::string>{"Apertura file dati"}));
  StessiValori(G().Configurazione, *centrale);
  EXPECT_EQ(LeggiFile(G().NomeFileConfigurazione + ".bak"), fileAperto);
  EXPECT_EQ(vista.righe, (std::vector<Riga>{{"Importazione dati di configurazione", Blu},
                                             {"Importazione configurazione completata!", Blu},
                                             {"La configurazione precedente è salvata nel file:", Blu},
                                             {"<" + dati + "/impianto.fc5.bak>", Blu}}));
  EXPECT_GE(vista.configurazioneCambiata, 1);
}

TEST_F(ConfigurazioneVeloce, ImportThatStoresNothingIsAFailure) {
  ConfigurazioneAperta(*centrale);
  const std::string fileAperto = LeggiFile(G().NomeFileConfigurazione);
  std::string inviato = dati + "/inviato.txt";
  ScriviFile(inviato, Unisci(CostruisciFileConfigurazione()));  // send codes: nothing to store
  prompt->file = {inviato};
  Importadati1Click();
  EXPECT_TRUE(vista.Contiene("Errore in lettura file di importazione: " + inviato, Rosso));
  EXPECT_FALSE(vista.Contiene("Importazione configurazione completata!", Blu));
  EXPECT_FALSE(fs::exists(G().NomeFileConfigurazione + ".bak"));
  EXPECT_EQ(LeggiFile(G().NomeFileConfigurazione), fileAperto);
}

TEST_F(ConfigurazioneVeloce, ImportStopsOnCancel) {
  ConfigurazioneAperta(*centrale);
  // Cancelled file dialog: only the link was closed.
  Importadati1Click();
  EXPECT_EQ(vista.collegamentoChiuso, 1);
  EXPECT_EQ(vista.configurazioneCambiata, 0);
  // Unsaved changes and Cancel at the save question: not even the dialog.
  G().DatiModificati = 1;
  prompt->domande.clear();
  // Annulla at the save question stops before the file dialog, which is why the queued file is
  // still there.
  prompt->risposte = {Risposta::Annulla};
  prompt->file = {dati + "/qualsiasi.txt"};
  Importadati1Click();
  EXPECT_EQ(prompt->domande, (std::vector<std::string>{std::string(TestoDomandaSalvataggio)}));
  EXPECT_EQ(prompt->file.size(), 1u);
}

TEST_F(ConfigurazioneVeloce, MenusSetTheRequest) {
  // The receive menu asks for confirmation, then offers to save unsaved changes, and Annulla there
  // leaves the request at 0. With Si and then No it sets the request to 1 and clears a leftover
  // compare flag.
  G().DatiModificati = 1;
  prompt->risposte = {Risposta::Si, Risposta::Annulla};
  Ricezioneconfigurazioneveloce1Click();
  EXPECT_EQ(G().Celle.RichiestaRxConfigurazione, 0) << "unsaved changes are offered first";
  EXPECT_EQ(prompt->domande, (std::vector<std::string>{"Confermi ricezione totale delle configurazioni?",
                                                       std::string(TestoDomandaSalvataggio)}));

  prompt->risposte = {Risposta::Si, Risposta::No};
  G().Celle.ConfrontoVeloce = 1;
  Ricezioneconfigurazioneveloce1Click();
  EXPECT_EQ(G().Celle.RichiestaRxConfigurazione, 1);
  EXPECT_EQ(G().Celle.ConfrontoVeloce, 0);

  // The compare menu sets the request from -1 to 1 and turns compare on.
  G().Celle.RichiestaRxConfigurazione = -1;
  prompt->risposte = {Risposta::Si};
  Confrontoconfigurazioneveloce1Click();
  EXPECT_EQ(G().Celle.RichiestaRxConfigurazione, 1);
  EXPECT_EQ(G().Celle.ConfrontoVeloce, 1);

  // Declining the send question makes no FTP call.
  prompt->risposte = {Risposta::No};
  Invioconfigurazioneveloce1Click();
  EXPECT_TRUE(piattaforma.ftp.chiamate.empty());
}

TEST_F(ConfigurazioneVeloce, TftpReceiveKeepsNoStaleDeletion) {
  // Firmware 309 receives by TFTP. A client that does not start gives a blue line quoting the
  // whole command and a red failure line. The stale received file stays, because only the FTP
  // download deletes it first.
  ImpostaVersione(309);
  ConfigurazioneAperta(*std::make_unique<TConfigurazione>());
  piattaforma.tftp.esito = EsecutoreTftp::Esito::NonAvviato;
  ScriviFile(dati + "/CfgKadoRic.txt", "resto");
  RiceviConfigurazioneVeloce();
  EXPECT_TRUE(vista.Contiene("Errore in esecuzione di <<tftp_n 10.0.0.7 GET CfgFromKADO.txt \"" + dati +
                                 "/CfgKadoRic.txt\" >\"" + dati + "/log_r.txt\">>",
                             Blu));
  EXPECT_TRUE(vista.Contiene("Problemi nella ricezione delle configurazioni!", Rosso));
  EXPECT_EQ(LeggiFile(dati + "/CfgKadoRic.txt"), "resto") << "only the FTP download deletes it first";
}

}  // namespace
