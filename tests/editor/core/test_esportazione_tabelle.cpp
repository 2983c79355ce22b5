// "esporta (cod)" and "importa (cod)": the file of every table written and
// read back unchanged, its name, line ends and permissions, the bad lines an
// import reports and skips, the PLC lines that store only their own
// instruction, the missing and unreadable files, the refusal during a
// transfer, and the import's own reception mode.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/esportazione_tabelle.h"
#include "effetti_registrati.h"
#include "model/campi.h"
#include "model/codec.h"
#include "model/esportazione.h"
#include "model/costanti.h"
#include "model/file_di_prova.h"
#include "model/globali.h"
#include "model/popola_configurazione.h"
#include "model/prompt.h"

using namespace prova;
namespace fs = std::filesystem;

namespace {

std::string Leggi(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void Scrivi(const fs::path& p, const std::string& testo) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << testo;
}

class EsportaImporta : public ::testing::Test {
 public:
  fs::path File(const std::string& tabella) const { return cartella / ("Banca_" + tabella + "_cod.csv"); }

 protected:
  void SetUp() override {
    NuoviGlobali();
    G().VersioneFirmware = 310;
    ImpostaNumeriElementi(310);
    cartella = fs::temp_directory_path() /
               ("brelto_esporta_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(cartella);
    fs::create_directories(cartella);
    G().CartellaConfigurazioni = cartella.string();
    G().NomeImpianto = "Banca";
    prompt = std::make_shared<PromptScriptato>();
    ImpostaPrompt(prompt);
    ImpostaVistaCodec(&vista);
  }
  void TearDown() override {
    ImpostaVistaCodec(nullptr);
    ImpostaPrompt(nullptr);
    std::error_code ec;
    fs::permissions(cartella, fs::perms::owner_all, ec);
    fs::remove_all(cartella, ec);
  }
  // The lines of the sensors file of the current record.
  std::vector<std::string> RigheSensori() {
    std::vector<std::string> righe;
    std::string testo = TestoEsportazioneTabella(1), riga;
    for (std::size_t p = 0; (p = testo.find("\r\n")) != std::string::npos; testo.erase(0, p + 2))
      righe.push_back(testo.substr(0, p));
    return righe;
  }

  fs::path cartella;
  std::shared_ptr<PromptScriptato> prompt;
  EffettiRegistrati effetti;
  VistaCodec vista;
};

TEST_F(EsportaImporta, OgniTabellaEsportataEReimportataLasciaIlRecordIdentico) {
  auto popolata = std::make_unique<TConfigurazione>();
  Popola(*popolata, 310);
  G().Configurazione = *popolata;
  // The date and time page (21) works on the system table.
  for (int pagina = 1; pagina <= 21; ++pagina) {
    const int t = pagina == 21 ? 9 : pagina;
    const std::string nome(NomiTabelle[static_cast<std::size_t>(t)]);
    SCOPED_TRACE(nome);
    G().TabellaGriglia = pagina;
    prompt->messaggi.clear();
    ASSERT_TRUE(EsportaTabella(effetti));
    EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Esportazione tabella " + nome + " completata!"});

    // Title line and one line per element, CR LF each, Windows-1252.
    const fs::path file = File(nome);
    ASSERT_TRUE(fs::exists(file)) << file;
    const std::string testo = Leggi(file);
    EXPECT_EQ(testo, TestoEsportazioneTabella(t));
    EXPECT_EQ(testo.rfind("Numero;", 0), 0u);
    std::size_t righe = 0;
    for (std::size_t p = 0; (p = testo.find('\n', p)) != std::string::npos; ++p, ++righe) ASSERT_EQ(testo[p - 1], '\r');
    EXPECT_EQ(righe, static_cast<std::size_t>(1 + (t == 6 || t == 9 || t == 20 ? 1 : DimensioneTabella(t))));
    // Keys, codes and PINs: readable by the owner only.
    struct stat st{};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    if (t == 9 || t == 10 || t == 18) {
      EXPECT_EQ(st.st_mode & 0077, 0u);
    }

    prompt->messaggi.clear();
    ASSERT_TRUE(ImportaTabella(effetti));
    EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Importazione tabella " + nome + " completata!"});
    EXPECT_EQ(std::memcmp(&G().Configurazione, popolata.get(), sizeof(TConfigurazione)), 0);
    EXPECT_EQ(G().FlagDifferenze[t][0], 0);
    EXPECT_EQ(G().StatoProtocollo.ModoTrasferimento, 0);
  }
  EXPECT_TRUE(effetti.errori.empty()) << effetti.errori.front();
  // The accented table name is UTF-8 on disk.
  EXPECT_TRUE(fs::exists(cartella / "Banca_festivit\xC3\xA0_cod.csv"));
}

TEST_F(EsportaImporta, LRigheSbagliateSonoSegnalateEScartateLeAltreImportate) {
  for (int n = 1; n <= 512; ++n) G().Configurazione.Sensori[static_cast<std::size_t>(n)].descrizione = "S" + std::to_string(n);
  const auto prima = std::make_unique<TConfigurazione>(G().Configurazione);
  const std::vector<std::string> righe = RigheSensori();
  // Sensor 3 (line 4) with class 5 and a new description.
  std::string buona3 = "3;5;0;0;0;0;0;0;0;0;0;0;Nuovo 3;";
  std::string buona9 = "9;0;2;0;0;0;0;0;0;0;0;0;Nuovo 9;";
  ASSERT_EQ(std::count(righe[4].begin(), righe[4].end(), ';'), std::count(buona3.begin(), buona3.end(), ';'));
  const std::string file_testo = righe[0] + "\r\n" +                        // line 1: titles
                                 buona3 + "\r\n" +                          // 2
                                 "0;1;0;0;0;0;0;0;0;0;0;0;Zero;\r\n" +      // 3: element 0
                                 "513;1;0;0;0;0;0;0;0;0;0;0;Oltre;\r\n" +   // 4: beyond the table
                                 "qualcosa di sbagliato\r\n" +              // 5: garbage
                                 "7;1;0;0;0;0;0;0;0;0;0;0;\r\n" +           // 6: 11 values, no version's count
                                 "8;1;x;0;0;0;0;0;0;0;0;0;Otto;\r\n" +      // 7: a letter in a number
                                 "10;300;0;0;0;0;0;0;0;0;0;0;Dieci;\r\n" +  // 8: 300 in a byte
                                 "11;1;0;0;0;0;0;0;0;0;0;0;Undici;9;\r\n" + // 9: a field too many
                                 "12;1;0;0;0;0;0;0;0;0;0;0;A|B;\r\n" +      // 10: a separator of the message
                                 "\r\n" +                                   // 11: empty, nothing to say
                                 buona9 + "\r\n";                           // 12
  Scrivi(File("sensori"), file_testo);
  G().TabellaGriglia = 1;
  ASSERT_TRUE(ImportaTabella(effetti));
  EXPECT_EQ(prompt->messaggi,
            std::vector<std::string>{"Importazione tabella sensori completata: 8 righe scartate"});

  const std::vector<std::string> attesi = {
      "Importazione tabella sensori, riga 3: numero di elemento non valido (1..512) - riga scartata",
      "Importazione tabella sensori, riga 4: numero di elemento non valido (1..512) - riga scartata",
      "Importazione tabella sensori, riga 5: numero di elemento non valido (1..512) - riga scartata",
      "Importazione tabella sensori, riga 6: numero di campi non valido (11 invece di 9, 10 o 12) - riga scartata",
      "Importazione tabella sensori, riga 7: campo 2 non valido - riga scartata",
      "Importazione tabella sensori, riga 8: campo 1 non valido - riga scartata",
      "Importazione tabella sensori, riga 9: campi in eccesso (13 invece di 9, 10 o 12) - riga scartata",
      "Importazione tabella sensori, riga 10: campo 12 non valido - riga scartata",
  };
  EXPECT_EQ(effetti.errori, attesi);

  // Only sensors 3 and 9 changed, and they are the ones marked red.
  auto atteso = std::make_unique<TConfigurazione>(*prima);
  atteso->Sensori[3].classe = 5;
  atteso->Sensori[3].descrizione = "Nuovo 3";
  atteso->Sensori[9].area = 2;
  atteso->Sensori[9].descrizione = "Nuovo 9";
  const auto& cfg = G().Configurazione;
  for (std::size_t n = 1; n <= 512; ++n) {
    // Every other field of the two lines is 0, as in the record.
    EXPECT_EQ(std::memcmp(&cfg.Sensori[n], &atteso->Sensori[n], sizeof(TSensore)), 0) << n;
  }
  std::vector<int> segnati;
  for (int n = 1; n <= 6000; ++n)
    if (G().FlagDifferenze[1][n]) segnati.push_back(n);
  EXPECT_EQ(segnati, (std::vector<int>{3, 9}));
  EXPECT_EQ(G().FlagDifferenze[1][0], 1);
  EXPECT_EQ(G().DatiModificati, 1);
  EXPECT_EQ(G().StatoProtocollo.ModoTrasferimento, 0);
}

TEST_F(EsportaImporta, UnaTabellaEsportataAUnAltraVersione) {
  auto& c = G().Configurazione;
  // Older versions lack fields in the middle of the sensors, concentrators
  // and areas lines: each value is read into its own field, those the line
  // lacks become 0 or empty, and every such line is listed.
  for (std::size_t n = 1; n <= 8; ++n) {
    c.Sensori[n].area_telecomando_RF = 33;
    c.Sensori[n].num_autoesclusione = 44;
    c.Sensori[n].tempo_autoesclusione = 555;
    c.Sensori[n].descrizione = "Prima";
  }
  c.Concentratori[2].varco_1 = c.Concentratori[2].varco_2 = 66;
  c.Aree[1].terminali = 77;
  struct Caso {
    int tabella;
    std::string testo;
    std::vector<std::string> elenco;
    std::string fine;
  };
  const std::vector<Caso> casi = {
      {1,
       "Numero;\r\n"
       "4;1;2;3;4;5;6;7;8;Porta;\r\n"            // 101: no remote-control area, no self-exclusion
       "5;1;2;3;4;5;6;7;8;;\r\n"                 // 101, without a description
       "6;1;2;3;4;5;6;7;9;8;Finestra;\r\n"       // 102..199: the remote-control area, no self-exclusion
       "7;1;2;3;4;5;6;7;9;8;2;60;Tutto;\r\n"     // 310
       "8;1;2;3;4;5;6;7;8;9;10;11;\r\n",         // no version writes 11 values
       {"Importazione tabella sensori, riga 2: riga nel formato del firmware fino a 101, 3 campi mancanti letti come "
        "0 o vuoti",
        "Importazione tabella sensori, riga 3: riga nel formato del firmware fino a 101, 3 campi mancanti letti come "
        "0 o vuoti",
        "Importazione tabella sensori, riga 4: riga nel formato del firmware da 102 a 199, 2 campi mancanti letti "
        "come 0 o vuoti",
        "Importazione tabella sensori, riga 6: numero di campi non valido (11 invece di 9, 10 o 12) - riga scartata"},
       "Importazione tabella sensori completata: 1 riga scartata, 3 righe nel formato di un'altra versione firmware"},
      {3, "Numero;\r\n2;1;3;7;9;10;11;12;13;14;15;16;17;Scheda;\r\n",  // 100: no gates
       {"Importazione tabella concentratori, riga 2: riga nel formato del firmware fino a 100, 2 campi mancanti letti "
        "come 0 o vuoti"},
       "Importazione tabella concentratori completata: 1 riga nel formato di un'altra versione firmware"},
      {4, "Numero;\r\n1;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;Ingresso;\r\n",  // 100: no terminals
       {"Importazione tabella aree, riga 2: riga nel formato del firmware fino a 100, 1 campo mancante letto come 0 "
        "o vuoto"},
       "Importazione tabella aree completata: 1 riga nel formato di un'altra versione firmware"},
  };
  for (const auto& k : casi) {
    const std::string nome(NomiTabelle[static_cast<std::size_t>(k.tabella)]);
    SCOPED_TRACE(nome);
    Scrivi(File(nome), k.testo);
    G().TabellaGriglia = k.tabella;
    prompt->messaggi.clear();
    effetti.errori.clear();
    ASSERT_TRUE(ImportaTabella(effetti));
    EXPECT_EQ(effetti.errori, k.elenco);
    EXPECT_EQ(prompt->messaggi, std::vector<std::string>{k.fine});
  }
  for (std::size_t n : {4, 5, 6, 7}) {
    SCOPED_TRACE(n);
    const auto& s = c.Sensori[n];
    EXPECT_EQ(s.classe, 1);
    EXPECT_EQ(s.tipo_RF, 7);
    EXPECT_EQ(s.numero_RF, 8);
    EXPECT_EQ(s.area_telecomando_RF, n < 6 ? 0 : 9);
    EXPECT_EQ(s.num_autoesclusione, n < 7 ? 0 : 2);
    EXPECT_EQ(s.tempo_autoesclusione, n < 7 ? 0 : 60);
  }
  EXPECT_EQ(c.Sensori[4].descrizione.str(), "Porta");
  EXPECT_EQ(c.Sensori[5].descrizione.str(), "");
  EXPECT_EQ(c.Sensori[8].descrizione.str(), "Prima");
  const auto& k = c.Concentratori[2];
  EXPECT_EQ(k.ind_RF, 9);
  EXPECT_EQ(k.varco_1, 0);
  EXPECT_EQ(k.varco_2, 0);
  EXPECT_EQ(k.soglia_corto, 10);
  EXPECT_EQ(k.soglia_taglio, 17);
  EXPECT_EQ(k.descrizione.str(), "Scheda");
  const auto& a = c.Aree[1];
  EXPECT_EQ(a.flags, 3);
  EXPECT_EQ(a.terminali, 0);
  EXPECT_EQ(a.uscita_allarme_1, 4);
  EXPECT_EQ(a.uscita_ritardo_uscita, 18);
  EXPECT_EQ(a.descrizione.str(), "Ingresso");

  // The system table of a panel at 300 lacks the seven time fields of 310 at
  // the end of its line.
  G().VersioneFirmware = 300;
  ImpostaNumeriElementi(300);
  c.porta_TCP = 3001;
  c.soglia_guasto_sup = 77;
  c.chiave_crypto = "0123456789ABCDEF";
  G().TabellaGriglia = 9;
  ASSERT_TRUE(EsportaTabella(effetti));
  const std::string a300 = Leggi(File("sistema"));

  // Read at 310: imported, the missing fields 0; the user is told which
  // lines were read in another version's layout.
  G().VersioneFirmware = 310;
  ImpostaNumeriElementi(310);
  c.porta_TCP = 1;
  c.soglia_guasto_sup = 1;
  c.ora_NTP = 5;
  c.minuti_NTP = 30;
  c.giorno_fine_ora_legale = 27;
  prompt->messaggi.clear();
  effetti.errori.clear();
  ASSERT_TRUE(ImportaTabella(effetti));
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Importazione tabella sistema completata: 1 riga nel formato "
                                                       "di un'altra versione firmware"});
  EXPECT_EQ(effetti.errori, std::vector<std::string>{"Importazione tabella sistema, riga 2: riga nel formato del "
                                                     "firmware da 210 a 309, 7 campi mancanti letti come 0 o vuoti"});
  EXPECT_EQ(c.porta_TCP, 3001);
  EXPECT_EQ(c.soglia_guasto_sup, 77);
  EXPECT_EQ(c.chiave_crypto.str(), "0123456789ABCDEF");
  EXPECT_EQ(c.ora_NTP, 0);
  EXPECT_EQ(c.minuti_NTP, 0);
  EXPECT_EQ(c.giorno_fine_ora_legale, 0);
  EXPECT_EQ(G().FlagDifferenze[9][1], 1);

  // The file of 310 read back at 300: the values the panel does not read are
  // left out, and the user is told.
  c.ora_NTP = 5;
  ASSERT_TRUE(EsportaTabella(effetti));
  G().VersioneFirmware = 300;
  ImpostaNumeriElementi(300);
  c.porta_TCP = 2;
  c.ora_NTP = 0;
  prompt->messaggi.clear();
  effetti.errori.clear();
  ASSERT_TRUE(ImportaTabella(effetti));
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Importazione tabella sistema completata: 1 riga nel formato "
                                                       "di un'altra versione firmware"});
  EXPECT_EQ(effetti.errori,
            std::vector<std::string>{"Importazione tabella sistema, riga 2: riga nel formato del firmware da 310, 7 "
                                     "valori ignorati perch\xC3\xA9 il firmware 300 non li legge: l'elemento conserva i "
                                     "valori precedenti di quei campi"});
  EXPECT_EQ(c.porta_TCP, 3001);
  EXPECT_EQ(c.ora_NTP, 0);

  // A PLC line of two values is whole; one of a single value gets operand 0.
  G().TabellaGriglia = 13;
  Scrivi(File("istruzioni PLC"), "Numero;Operatore;Operando;\r\n4;7;\r\n5;1;9;\r\n");
  prompt->messaggi.clear();
  effetti.errori.clear();
  ASSERT_TRUE(ImportaTabella(effetti));
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Importazione tabella istruzioni PLC completata: 1 riga con "
                                                       "campi mancanti, letti come 0 o vuoti"});
  EXPECT_TRUE(effetti.errori.empty());
  EXPECT_EQ(c.IstruzioniPLC[4].operazione, 7);
  EXPECT_EQ(c.IstruzioniPLC[4].operando, 0);
  EXPECT_EQ(c.IstruzioniPLC[5].operazione, 1);
  EXPECT_EQ(c.IstruzioniPLC[5].operando, 9);
}

// A system line whose master key the panel would not take as written (a
// length other than 0 or 16, lower-case or other characters than 0-9 and
// A-F): the key is not stored, the element keeps the one it has, byte for
// byte, shown again as it is, and a red line names the line and the key
// field; the line's other values are stored. A key the panel takes is stored
// as usual. The element's key may be one no line can carry (a file may hold
// a "|", the separator of the values): it is kept all the same, and nothing
// is marked for it.
TEST_F(EsportaImporta, UnaChiaveChELaCentraleNonPrendeNonVieneImportata) {
  auto& c = G().Configurazione;
  G().TabellaGriglia = 9;
  // The key the element shows each time the import refreshes it.
  struct VistaChiave : VistaCodec {
    std::vector<std::string> mostrate;
    void ElementoRicevuto(int32_t t, int32_t) override {
      if (t == 9) mostrate.push_back(G().Configurazione.chiave_crypto.str());
    }
  } mostra;
  ImpostaVistaCodec(&mostra);
  // The system line with `porta` and `chiave` as its fourth value.
  const auto riga = [&](uint16_t porta, const std::string& chiave) {
    const uint16_t prima = c.porta_TCP;
    c.porta_TCP = porta;
    std::string r;
    EXPECT_TRUE(RigaEsportazione(59, 1, r));
    c.porta_TCP = prima;
    std::size_t inizio = 0;
    for (int campo = 0; campo < 4; ++campo) inizio = r.find(';', inizio) + 1;
    r.replace(inizio, r.find(';', inizio) - inizio, chiave);
    return r;
  };
  for (const std::string precedente : {"FEDCBA9876543210", "FEDC|A9876543210"}) {
    SCOPED_TRACE(precedente);
    struct Caso {
      const char* chiave;  // as the line carries it
      std::string memorizzata;
      std::string perche;  // what the red line says of it; empty: stored
    };
    const Caso casi[] = {
        {"0123456789ABCDEF", "0123456789ABCDEF", ""},
        {"                ", "", ""},  // an empty key, as the export writes it
        {" 0123456789ABCDEF ", "0123456789ABCDEF", ""},
        {"0123456789ABCDE", precedente, "di 15 caratteri invece di 16 o nessuno"},
        {"0123456789ABCDEF0", precedente, "di 17 caratteri invece di 16 o nessuno"},
        {"A", precedente, "di 1 carattere invece di 16 o nessuno"},
        {"0123456789abcdef", precedente, "con caratteri diversi da 0-9 e A-F maiuscole"},
        {"0123456789ABCDEG", precedente, "con caratteri diversi da 0-9 e A-F maiuscole"},
    };
    for (const Caso& k : casi) {
      SCOPED_TRACE(std::string("\"") + k.chiave + "\"");
      c.chiave_crypto = precedente;
      c.porta_TCP = 3000;
      Scrivi(File("sistema"), "Numero;\r\n" + riga(4000, k.chiave) + "\r\n");
      std::memset(G().FlagDifferenze, 0, sizeof G().FlagDifferenze);
      prompt->messaggi.clear();
      effetti.errori.clear();
      mostra.mostrate.clear();
      ASSERT_TRUE(ImportaTabella(effetti));
      EXPECT_EQ(c.chiave_crypto.str(), k.memorizzata);
      ASSERT_FALSE(mostra.mostrate.empty());
      EXPECT_EQ(mostra.mostrate.back(), k.memorizzata) << "the element shown with the key it keeps";
      EXPECT_EQ(c.porta_TCP, 4000) << "the line's other values are stored";
      EXPECT_EQ(G().FlagDifferenze[9][1], 1);
      if (k.perche.empty()) {
        EXPECT_TRUE(effetti.errori.empty());
        EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Importazione tabella sistema completata!"});
      } else {
        EXPECT_EQ(effetti.errori,
                  std::vector<std::string>{"Importazione tabella sistema, riga 2: chiave di criptografia "
                                           "(campo \"Ch Cryp\") " +
                                           k.perche + ": non memorizzata, resta la chiave precedente"});
        EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Importazione tabella sistema completata: 1 chiave di "
                                                             "criptografia non memorizzata"});
      }
    }
    // Only the key of the line refused: nothing marked when the rest is as
    // stored.
    c.chiave_crypto = precedente;
    Scrivi(File("sistema"), "Numero;\r\n" + riga(c.porta_TCP, "abc") + "\r\n");
    std::memset(G().FlagDifferenze, 0, sizeof G().FlagDifferenze);
    ASSERT_TRUE(ImportaTabella(effetti));
    EXPECT_EQ(c.chiave_crypto.str(), precedente);
    EXPECT_EQ(G().FlagDifferenze[9][1], 0);
  }
  ImpostaVistaCodec(&vista);
}

// The counts an import says agree with their number ("1 riga scartata",
// "2 righe scartate"), and a value the firmware does not read is said to
// leave the element's earlier value, as it does.
TEST_F(EsportaImporta, IConteggiDellImportazioneAlSingolareEAlPlurale) {
  struct Caso {
    std::size_t scartate, altre, completate, chiavi;
    std::string testo;
  };
  const std::string fine = "Importazione tabella sensori completata";
  const Caso casi[] = {
      {0, 0, 0, 0, fine + "!"},
      {1, 0, 0, 0, fine + ": 1 riga scartata"},
      {2, 0, 0, 0, fine + ": 2 righe scartate"},
      {0, 1, 0, 0, fine + ": 1 riga nel formato di un'altra versione firmware"},
      {0, 3, 0, 0, fine + ": 3 righe nel formato di un'altra versione firmware"},
      {0, 0, 1, 0, fine + ": 1 riga con campi mancanti, letti come 0 o vuoti"},
      {0, 0, 2, 0, fine + ": 2 righe con campi mancanti, letti come 0 o vuoti"},
      {0, 0, 0, 1, fine + ": 1 chiave di criptografia non memorizzata"},
      {0, 0, 0, 2, fine + ": 2 chiavi di criptografia non memorizzate"},
      {1, 1, 1, 1,
       fine + ": 1 riga scartata, 1 riga nel formato di un'altra versione firmware, 1 riga con campi mancanti, letti "
              "come 0 o vuoti, 1 chiave di criptografia non memorizzata"},
  };
  for (const Caso& k : casi) EXPECT_EQ(TestoFineImportazione("sensori", k.scartate, k.altre, k.completate, k.chiavi), k.testo);

  // A sensor line of 102..199 read at 101: the remote-control area is the
  // one value the firmware does not read; the sensor keeps its own.
  G().VersioneFirmware = 101;
  ImpostaNumeriElementi(101);
  auto& s = G().Configurazione.Sensori[6];
  s.area_telecomando_RF = 21;
  Scrivi(File("sensori"), "Numero;\r\n6;1;2;3;4;5;6;7;9;8;Finestra;\r\n");
  G().TabellaGriglia = 1;
  ASSERT_TRUE(ImportaTabella(effetti));
  EXPECT_EQ(effetti.errori,
            std::vector<std::string>{"Importazione tabella sensori, riga 2: riga nel formato del firmware da 102 a 199, "
                                     "1 valore ignorato perch\xC3\xA9 il firmware 101 non lo legge: l'elemento conserva "
                                     "il valore precedente di quel campo"});
  EXPECT_EQ(s.area_telecomando_RF, 21);
  EXPECT_EQ(s.numero_RF, 8);
  EXPECT_EQ(s.descrizione.str(), "Finestra");
}

TEST_F(EsportaImporta, LaPrimaRigaSiSaltaEIFineRigaLFBastano) {
  G().TabellaGriglia = 7;  // holidays
  auto& feste = G().Configurazione.Feste;
  // Line 1 holds an element: skipped as the title line it should be.
  Scrivi(File("festivit\xC3\xA0"), "1;25;12;\n2;26;12;\n3;1;1;");
  ASSERT_TRUE(ImportaTabella(effetti));
  EXPECT_EQ(feste[1].giorno, 0);
  EXPECT_EQ(feste[2].giorno, 26);
  EXPECT_EQ(feste[2].mese, 12);
  EXPECT_EQ(feste[3].giorno, 1);
  EXPECT_EQ(feste[3].mese, 1);
  EXPECT_TRUE(effetti.errori.empty());
}

TEST_F(EsportaImporta, UnFileDelProgrammaPLCConRigheTolteCambiaSoloLeIstruzioniElencate) {
  auto& plc = G().Configurazione.IstruzioniPLC;
  for (std::size_t n = 1; n <= 1000; ++n) {
    plc[n].operazione = static_cast<uint16_t>(n % 40 + 1);
    plc[n].operando = static_cast<uint16_t>(n % 200 + 1);
  }
  G().Configurazione.Sensori[4].descrizione = "Porta";
  G().Configurazione.TimerPLC[3].descrizione = "Attesa";
  const auto prima = std::make_unique<TConfigurazione>(G().Configurazione);
  G().TabellaGriglia = 13;
  ASSERT_TRUE(EsportaTabella(effetti));
  const std::string testo = Leggi(File("istruzioni PLC"));

  // Keep the title and the lines of instructions 5 and 9, with new values;
  // each is followed by its mnemonic, its operand again and a description.
  std::string ridotto = testo.substr(0, testo.find("\r\n") + 2);
  ridotto += "5;1;4;AND;4;Porta;\r\n";
  ridotto += "9;5;3;OR;3;Attesa (0090 secondi);\r\n";
  Scrivi(File("istruzioni PLC"), ridotto);
  ASSERT_TRUE(ImportaTabella(effetti));
  EXPECT_TRUE(effetti.errori.empty());

  auto atteso = std::make_unique<TConfigurazione>(*prima);
  atteso->IstruzioniPLC[5].operazione = 1;
  atteso->IstruzioniPLC[5].operando = 4;
  atteso->IstruzioniPLC[9].operazione = 5;
  atteso->IstruzioniPLC[9].operando = 3;
  EXPECT_EQ(std::memcmp(&G().Configurazione, atteso.get(), sizeof(TConfigurazione)), 0);
  for (int n : {4, 6, 7, 8, 10, 11}) {
    EXPECT_EQ(G().FlagDifferenze[13][n], 0) << n;
  }

  // The whole file restores the program.
  Scrivi(File("istruzioni PLC"), testo);
  ASSERT_TRUE(ImportaTabella(effetti));
  EXPECT_EQ(std::memcmp(&G().Configurazione, prima.get(), sizeof(TConfigurazione)), 0);
}

TEST_F(EsportaImporta, FileMancanteOIlleggibileENessunaImportazioneDuranteUnTrasferimento) {
  struct Caso {
    const char* nome;
    std::function<void(EsportaImporta&)> prepara;
    std::string messaggio;
  };
  const std::vector<Caso> casi = {
      {"file mancante", [](EsportaImporta&) {},
       "Il file di importazione < " + File("uscite").string() + " > non esiste!"},
      {"una cartella al posto del file", [](EsportaImporta& f) { fs::create_directory(f.File("uscite")); },
       "Errore lettura file di importazione (uscite)"},
      {"richiesta armata",
       [](EsportaImporta& f) {
         Scrivi(f.File("uscite"), "Numero;\r\n1;1;1;1;1;1;1;1;1;A;\r\n");
         G().StatoProtocollo.CodiceTrasferimento = 32;
       },
       TestoImportazioneRifiutata},
      {"ricezione in corso",
       [](EsportaImporta& f) {
         Scrivi(f.File("uscite"), "Numero;\r\n1;1;1;1;1;1;1;1;1;A;\r\n");
         G().StatoProtocollo.ModoTrasferimento = 32;
       },
       TestoImportazioneRifiutata},
  };
  for (const auto& k : casi) {
    SCOPED_TRACE(k.nome);
    SetUp();
    G().TabellaGriglia = 2;
    G().FlagDifferenze[2][4] = G().FlagDifferenze[2][0] = 1;
    k.prepara(*this);
    const auto prima = std::make_unique<TConfigurazione>(G().Configurazione);
    const StatoProtocolloT sp = G().StatoProtocollo;
    effetti = EffettiRegistrati{};
    EXPECT_FALSE(ImportaTabella(effetti));
    EXPECT_EQ(prompt->messaggi, std::vector<std::string>{k.messaggio});
    // Nothing changed: record, marks, snapshot, transfer state.
    EXPECT_EQ(std::memcmp(&G().Configurazione, prima.get(), sizeof(TConfigurazione)), 0);
    EXPECT_EQ(G().FlagDifferenze[2][4], 1);
    EXPECT_EQ(G().FlagDifferenze[2][0], 1);
    EXPECT_TRUE(effetti.chiamate.empty());  // no snapshot either
    EXPECT_EQ(G().StatoProtocollo.CodiceTrasferimento, sp.CodiceTrasferimento);
    EXPECT_EQ(G().StatoProtocollo.ModoTrasferimento, sp.ModoTrasferimento);
    TearDown();
  }
}

TEST_F(EsportaImporta, EsportazioneRifiutataDuranteUnTrasferimentoOSuCartellaMancante) {
  G().TabellaGriglia = 10;
  G().StatoProtocollo.ModoTrasferimento = 127;
  EXPECT_FALSE(EsportaTabella(effetti));
  EXPECT_FALSE(fs::exists(File("utenti KADO")));
  G().StatoProtocollo.ModoTrasferimento = 0;

  // A file already there stays as it was when the new one cannot be written.
  Scrivi(File("utenti KADO"), "vecchio");
  fs::permissions(cartella, fs::perms::owner_read | fs::perms::owner_exec);
  const bool scrivibile = ::access(cartella.c_str(), W_OK) == 0;  // root writes anyway
  if (!scrivibile) {
    EXPECT_FALSE(EsportaTabella(effetti));
    EXPECT_EQ(Leggi(File("utenti KADO")), "vecchio");
  }
  fs::permissions(cartella, fs::perms::owner_all);
  G().CartellaConfigurazioni = (cartella / "non esiste").string();
  EXPECT_FALSE(EsportaTabella(effetti));
  std::vector<std::string> attesi{TestoEsportazioneRifiutata};
  if (!scrivibile) attesi.push_back("Errore scrittura file di esportazione (utenti KADO)");
  attesi.push_back("Errore scrittura file di esportazione (utenti KADO)");
  EXPECT_EQ(prompt->messaggi, attesi);
}

TEST_F(EsportaImporta, DuranteLImportazioneNessunElementoDellaCentraleVieneMemorizzato) {
  // The import's own reception mode takes its decimal lines only.
  G().StatoProtocollo.ModoTrasferimento = ModoImportazione;
  EXPECT_EQ(DecodificaElementoCfg("310001|||||||||||Dalla centrale|", "$").esito, EsitoDecodifica::NonRichiesto);
  EXPECT_EQ(G().Configurazione.Sensori[1].descrizione.str(), "");
  EXPECT_EQ(DecodificaElementoCfg("3100011|0|0|0|0|0|0|0|0|0|0|Dal file|", "").esito, EsitoDecodifica::Memorizzato);
  EXPECT_EQ(G().Configurazione.Sensori[1].descrizione.str(), "Dal file");

  // The mode ends with the import, and so does the end-of-reception timer
  // the decoder restarted for every line.
  G().StatoProtocollo.ModoTrasferimento = 0;
  G().TabellaGriglia = 1;
  Scrivi(File("sensori"), "Numero;\r\n2;1;0;0;0;0;0;0;0;0;0;0;Due;\r\n");
  ASSERT_TRUE(ImportaTabella(effetti));
  EXPECT_EQ(G().StatoProtocollo.ModoTrasferimento, 0);
  EXPECT_EQ(G().Configurazione.Sensori[2].descrizione.str(), "Due");
  EXPECT_EQ(effetti.chiamate,
            (std::vector<std::string>{"RidisegnaGriglia", "CopiaGrigliaSalva", "FermaTimerChiusuraCfg"}));
}

}  // namespace
