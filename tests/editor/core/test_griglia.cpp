// The overview grid's columns and cell texts, for every table.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../model/popola_configurazione.h"
#include "editor/core/griglia.h"
#include "model/campi.h"
#include "model/cp1252.h"
#include "model/globali.h"
#include "model/password.h"
#include "model/utilita.h"

namespace {

// Joins every column title followed by "|", so two columns "Num." and "Mese" give "Num.|Mese|",
// and a grid with no columns gives "".
std::string Titoli(int t) {
  std::string s;
  for (const auto& c : ColonneGriglia(t, G())) s += c.titolo + "|";
  return s;
}

// Returns the index of the first column whose title matches exactly, trailing blanks included, as
// in "Classe ". It returns -1 when no column matches, which Cella and the version test rely on.
int Colonna(int t, const std::string& titolo) {
  const auto c = ColonneGriglia(t, G());
  for (std::size_t i = 0; i < c.size(); ++i)
    if (c[i].titolo == titolo) return static_cast<int>(i);
  return -1;
}

// Builds the whole row with CelleRigaGriglia and picks the cell by title. A missing column or a
// row shorter than the index gives "<manca titolo>" instead of an out-of-range access, so the
// failing comparison prints which title was absent.
std::string Cella(int t, int n, const std::string& titolo) {
  const int c = Colonna(t, titolo);
  const auto r = CelleRigaGriglia(t, n, G());
  return c >= 0 && static_cast<std::size_t>(c) < r.size() ? r[static_cast<std::size_t>(c)] : "<manca " + titolo + ">";
}

class Griglia : public ::testing::Test {
 protected:
  // The configuration is filled from seed 11 before the firmware is set to 330. The element counts
  // come from ImpostaNumeriElementi(330), because row counts follow that call while column lists
  // follow G().VersioneFirmware.
  void SetUp() override {
    NuoviGlobali();
    prova::Popola(G().Configurazione, 11);
    G().VersioneFirmware = 330;
    ImpostaNumeriElementi(330);
  }
  TConfigurazione& C() { return G().Configurazione; }
};

// Each case gives a table number, its row count, the exact title string and a few cells of one
// row. The expected cells are computed from the same populated record, so only the formatting and
// field choice are checked.
TEST_F(Griglia, TitoliRigheERigaDellaConfigurazionePopolata) {
  using std::to_string;
  const TConfigurazione& c = C();
  // Stored descriptions are CP1252 arrays; cells hold UTF-8, so expected text goes through the
  // same conversion.
  auto T = [](const auto& testo) { return Cp1252ToUtf8(testo.str()); };
  struct Caso {
    int tabella;
    int righe;
    const char* titoli;
    int n;  // the row checked
    std::vector<std::pair<std::string, std::string>> celle;
  };
  // Table 13 has zero rows and no columns, and table 5 has no cell checks, only its 24 hour
  // columns.
  const Caso casi[] = {
      {1, 512,
       "Num.|Descrizione|Classe |Area |t. integrazione |Relè allarme |Guppo test |Num autoescl |Tempo autoescl |"
       "Non segn. |Escluso |Non escludibile |Allarme chiusura |Ritardo ingresso |Ritardo uscita |ON-OFF |RF |"
       "Num. RF |Area telec. RF |",
       3,
       {{"Num.", "3"},
        {"Descrizione", T(c.Sensori[3].descrizione)},
        {"t. integrazione ", to_string(c.Sensori[3].integrazione)},
        {"Relè allarme ", to_string(c.Sensori[3].rele_allarme)},
        {"Tempo autoescl ", to_string(c.Sensori[3].tempo_autoesclusione)},
        {"ON-OFF ", (c.Sensori[3].flags & 0x40) ? "Si" : "No"}}},
      {2, 256,
       "Num.|Descrizione|Fisica|Assoc.|Ritardo|Durata |Progr.|Area|Gr. test|Non segn.|Non res.|Stato NC|Segue ev.|"
       "Rst fumi|Area ins|Area dis|Sirena|Rilancio|",
       200,
       {{"Fisica", to_string(c.Uscite[200].uscita_fisica)},
        {"Assoc.", to_string(c.Uscite[200].associate)},
        {"Durata ", to_string(c.Uscite[200].durata)},
        {"Rilancio", (c.Uscite[200].flags & 0x100) ? "Si" : "No"}}},
      {3, 64,
       "Num.|Tipo|Descrizione|PrimoSens.|Escluso|InvGuasti|Ind.conc.RF|Num varco 1|Num varco 2|Bil.Std|Sog.Corto|"
       "Sog.Taglio|Sog.RipInf|Sog.RipSup|Sog.AllInf|Sog.AllSup|Sog.GuaInf|Sog.GuaSup|",
       64,
       {{"PrimoSens.", to_string(c.Concentratori[64].primosensore)},
        {"InvGuasti", (c.Concentratori[64].flags & 4) ? "Si" : "No"},
        {"Num varco 2", to_string(c.Concentratori[64].varco_2)},
        {"Sog.GuaSup", to_string(c.Concentratori[64].soglia_guasto_sup)}}},
      {4, 32,
       "Num.|Descrizione|Programma |T.conf dis.|Ins.All|Forza Ins.|NoSegn|H24|No TLX|Cic Pre|U. All 1|U. All 2|"
       "U.PrIns|U.Preav|T.Preav|Telecom.|T.telec.|Disins.|F.disins.|T.disins.|U.disins.|T. rit ing|T. rit usc|"
       "U. rit ing|U. rit usc|",
       5,
       {{"Ins.All", (c.Aree[5].flags & 0x20) ? "Si" : "No"},
        {"U.Preav", to_string(c.Aree[5].uscita_preavviso)},
        {"U. rit usc", to_string(c.Aree[5].uscita_ritardo_uscita)}}},
      {5, 32,
       "Num.|00|01|02|03|04|05|06|07|08|09|10|11|12|13|14|15|16|17|18|19|20|21|22|23|",
       2,
       {}},
      {6, 1,
       "Num.|all. intrusione|all. rapina|manom. sensore|guasto sensore|guasto conc.|manom. conc.|guasto alieno|"
       "guasto host|guasto modem|tentato accesso|aggressione|",
       1,
       {{"guasto host", to_string(c.Ausiliari.guasto_host)},
        {"guasto modem", to_string(c.Ausiliari.guasto_modem)},
        {"aggressione", to_string(c.Ausiliari.aggressione)}}},
      {7, 32, "Num.|Mese|Giorno|variabile|eseguita|pasquetta|prefestivo|", 9,
       {{"Giorno", to_string(c.Feste[9].giorno)}, {"pasquetta", (c.Feste[9].mese & 0x80) ? "Si" : "No"}}},
      {8, 16, "Num.|Mese Inizio|Giorno Inizio|Mese Fine|Giorno Fine|", 16,
       {{"Giorno Fine", to_string(c.Ferie[16].giorno_fine)}}},
      {9, 1,
       "Num.|Rev. HW|Porta TCP|Indirizzo IP|Porta TCP ext.|Ind. IP ext.|Net mask IP|Gateway IP|MAC address|"
       "Ind. SNTP 1|Ind. SNTP 2|Ind. Fisico|Ind. Logico|Liv. prot.|Master Key|Baudrate tlk|Tipo alieno|"
       "Tipo conn. alieno|Baudrate alieno|Offset sensori|Numero sensori|Frequenza RTC|Max corr. c.b.|"
       "Max sens escl|Max segn. BB|Ripri.Auto|Reg. temp.|Cfg Abil.|Bil.KADO|Sog.Corto|Sog.Taglio|Sog.RipInf|"
       "Sog.RipSup|Sog.AllInf|Sog.AllSup|Sog.GuaInf|Sog.GuaSup|",
       1,
       {{"Indirizzo IP", IPToStr(c.indirizzo_IP)},
        {"MAC address", MACToStrDec(c.MAC_alto, c.MAC_basso)},
        {"Ind. SNTP 2", IPToStr(c.indirizzo_SNTP_2)},
        {"Master Key", "*******"},
        {"Frequenza RTC", to_string(static_cast<uint32_t>(c.frequenza_RTC))},
        {"Tipo conn. alieno", (c.connessione_alieno & 1) ? "RS485" : "RS422"},
        {"Bil.KADO", (c.flags_sistema & 2) ? "Si" : "No"}}},
      {10, 16, "Num.|Livello|Testo|Descrizione|Aree Associate|", 4,
       {{"Testo", "*******"}, {"Descrizione", T(c.Password[4].descrizione)}}},
      {11, 32,
       "Num.|Ferie|Mese I|Gio. I|Mese F|Gio. F|Alternativa|Orol DO|Stra.DO|Orol LU|Stra.LU|Orol MA|Stra.MA|"
       "Orol ME|Stra.ME|Orol GI|Stra.GI|Orol VE|Stra.VE|Orol SA|Stra.SA|Orol FE|Stra.FE|Orol PF|Stra.PF|",
       32,
       {{"Alternativa", to_string(c.ProgrammiOrari[32].alternativa)},
        {"Gio. F", to_string(c.ProgrammiOrari[32].giorno_fine)},
        {"Stra.PF", to_string(c.ProgrammiOrari[32].giorni[Prefestivo].straordinario)},
        {"Orol LU", to_string(c.ProgrammiOrari[32].giorni[Lunedi].orologio)}}},
      {12, 256, "Num.|tempo (sec)|descrizione|", 7,
       {{"tempo (sec)", to_string(c.TimerPLC[7].durata)}, {"descrizione", T(c.TimerPLC[7].descrizione)}}},
      {13, 0, "", 1, {}},
      {14, 256, "Num.|descrizione|", 256, {{"descrizione", T(c.RegistriPLC[256].descrizione)}}},
      {15, 6, "Num.|numero|tentativi|attesa|", 6,
       {{"numero", T(c.Telefoni[6].numero)}, {"attesa", to_string(c.Telefoni[6].tempo_attesa)}}},
      {16, 3, "Num.|Descrizione |Durata Test |Durata Reset |Ora inizio |min inizio |", 2,
       {{"Durata Reset ", to_string(c.GruppiTest[2].durata_reset)},
        {"min inizio ", to_string(c.GruppiTest[2].minuti_inizio)}}},
      {17, 32,
       "Num.|Descrizione|prg. valido.|T. serr.|T. apert.|NC|Entrata 1|Entrata 2|Uscita 1|Uscita 2|Tipo lett. E|"
       "PIN E|T. PIN E|Max volte E|Tipo lett. U|PIN U|T. PIN U|Max volte U|Aree associate|",
       8,
       {{"T. apert.", to_string(c.Varchi[8].t_apertura)},
        {"Uscita 2", to_string(c.Varchi[8].uscita_uscita_2)},
        {"Max volte U", to_string(c.Varchi[8].tentativi_PIN_uscita)}}},
      {18, 6000,
       "Num.|Descrizione|ID tessera|Solo PIN|PIN|prg. valido|Varchi Associati|Abil.ctl.aree|PIN ins|PIN dis|",
       6000,
       {{"ID tessera", T(c.Utenti[6000].tessera)}, {"prg. valido", to_string(c.Utenti[6000].programma)}}},
      {19, 32,
       "Num.|Mese I|Gio. I|Orol DO|Stra.DO|Orol LU|Stra.LU|Orol MA|Stra.MA|Orol ME|Stra.ME|Orol GI|Stra.GI|"
       "Orol VE|Stra.VE|Orol SA|Stra.SA|",
       1,
       {{"Stra.SA", to_string(c.ProgrammiOrariTemporanei[1].giorni[Sabato].straordinario)}}},
      {20, 1,
       "Num.|Area controllo|T. malore|T. indoss.|T. non indoss.|T. riposto|T SOS|T verif. orizz|T verif. nomov|"
       "T preall. orizz|T preall. nomov|",
       1,
       {{"T. malore", to_string(c.Antimalore.t_malore)},
        {"T. riposto", to_string(c.Antimalore.t_parcheggiato)},
        {"T preall. nomov", to_string(c.Antimalore.t_preallarme_immobilita)}}},
      {21, 1,
       "Num.|Ind. SNTP 1|Ind. SNTP 2|ora conn NTP|min conn NTP|fuso orario|Ora leg. auto|mese ini oraleg|"
       "giorno ini oraleg|mese fin oraleg|giorno fin oraleg|",
       1,
       {{"fuso orario", to_string(static_cast<int>(c.fuso_orario))},
        {"Ora leg. auto", (c.flags_sistema & 8) ? "Si" : "No"},
        {"giorno fin oraleg", to_string(c.giorno_fine_ora_legale)}}},
  };
  for (const auto& caso : casi) {
    const int t = caso.tabella;
    EXPECT_EQ(Titoli(t), caso.titoli) << t;
    // Row count is the table's own count after ImpostaNumeriElementi(330), e.g. 6000 users and 512
    // sensors.
    EXPECT_EQ(RigheGriglia(t, G()), caso.righe) << t;
    // Every row has exactly one cell per column.
    const std::size_t colonne = ColonneGriglia(t, G()).size();
    // Checks the first and the last row; a single-row table checks row 1 twice, and a zero-row
    // table is skipped by the guard below so no row 1 is asked of it.
    for (int n : {1, caso.righe}) {
      if (caso.righe > 0) {
        EXPECT_EQ(CelleRigaGriglia(t, n, G()).size(), colonne) << t << " row " << n;
      }
    }
    // Cells are looked up by title, so a reordered column list still passes as long as titles and
    // contents agree.
    for (const auto& [titolo, atteso] : caso.celle) EXPECT_EQ(Cella(t, caso.n, titolo), atteso) << t << " " << titolo;
  }
}

TEST_F(Griglia, ColonneSecondoLaVersione) {
  auto& g = G();
  auto larghezza = [](int t, int c) { return ColonneGriglia(t, G())[static_cast<std::size_t>(c)].larghezza; };
  // Each hour cell shows bit i as character i, "x" when set and "o" when clear.
  auto& o = C().Orologi[1].ore[5];
  o = 0x0A05;  // bits 0, 2, 9, 11
  g.VersioneFirmware = 300;
  ImpostaNumeriElementi(300);
  // Column 6 is hour "05", after "Num." and 00..04. At version 300 it is 30 wide and shows four
  // bits, 0x0A05 giving "xoxo".
  EXPECT_EQ(larghezza(5, 6), 30);
  EXPECT_EQ(Cella(5, 1, "05"), "xoxo");
  // From 310 the same cell shows twelve bits, so bits 9 and 11 also appear: "xoxooooooxox".
  g.VersioneFirmware = 310;
  EXPECT_EQ(larghezza(5, 6), 80);
  EXPECT_EQ(Cella(5, 1, "05"), "xoxooooooxox");
  // Older firmware: no SNTP columns in the system grid.
  g.VersioneFirmware = 209;
  // 35 columns at 209 against the 37 listed for 330; the row follows the same list, one cell per
  // column.
  const std::size_t sistema209 = ColonneGriglia(9, g).size();
  EXPECT_EQ(sistema209, 35u);
  EXPECT_EQ(CelleRigaGriglia(9, 1, g).size(), sistema209);
  EXPECT_EQ(Colonna(9, "Ind. SNTP 1"), -1);
  EXPECT_EQ(Cella(9, 1, "Ind. Fisico"), std::to_string(C().indirizzo_fisico));
  g.VersioneFirmware = 210;
  EXPECT_EQ(ColonneGriglia(9, g).size(), sistema209 + 2);
  // At 210 "Ind. SNTP 1" sits right after "MAC address" at index 8.
  EXPECT_EQ(Colonna(9, "Ind. SNTP 1"), 9);
  // Counts that follow the version.
  ImpostaNumeriElementi(100);
  // VersioneFirmware is still 210 here; only the counts from ImpostaNumeriElementi(100) change,
  // giving 16 areas and 1 vacation row.
  EXPECT_EQ(RigheGriglia(4, g), 16);
  EXPECT_EQ(RigheGriglia(8, g), 1);
}

TEST_F(Griglia, RadioSegretiEdElenchi) {
  auto& s = C().Sensori[2];
  struct Caso {
    uint16_t flags;
    uint8_t tipo;
    const char* rf;
    const char* numero;
  };
  const Caso casi[] = {
      {0x0080, 0xC1, "Si (Sensore-no vita)", "77"}, {0x0080, 0xC0, "Si (Sensore)", "77"},
      {0x0080, 0xD1, "Si (Contatto)", "77"},        {0x0080, 0x20, "Si (Telecomando)", "77"},
      {0x0080, 0x35, "Si (???", "77"},              {0x0000, 0xC0, "No", ""},
  };
  for (const auto& c : casi) {
    s.flags = c.flags;
    s.tipo_RF = c.tipo;
    s.numero_RF = 77;
    EXPECT_EQ(Cella(1, 2, "RF "), c.rf) << std::hex << int(c.tipo);
    EXPECT_EQ(Cella(1, 2, "Num. RF "), c.numero);
  }
  // Class 6 maps to "telecomando"; class 7 has no name and gives an empty cell instead of failing.
  s.classe = 6;
  EXPECT_EQ(Cella(1, 2, "Classe "), "telecomando");
  s.classe = 7;
  EXPECT_EQ(Cella(1, 2, "Classe "), "");

  // Passwords: masked whatever the length; areas only with a level.
  auto& p = C().Password[3];
  // Even a one-character code is shown as seven asterisks, so the mask never reveals the length.
  p.codice = CodificaPassword("1", 3);
  p.livello = 0;
  // Each set bit i is listed as A(i+1) joined by "-", so 0x5 gives "A1-A3" (areas 1 and 3, not a
  // range). Nothing is listed while the level is 0.
  p.aree = 0x5;
  EXPECT_EQ(Cella(10, 3, "Testo"), "*******");
  EXPECT_EQ(Cella(10, 3, "Aree Associate"), "");
  EXPECT_EQ(Cella(10, 3, "Livello"), "non assegnata");
  p.livello = 2;
  EXPECT_EQ(Cella(10, 3, "Aree Associate"), "A1-A3");
  // Level 2 is shown with the label "(L3)", one above the stored number.
  EXPECT_EQ(Cella(10, 3, "Livello"), "Manutentore (L3)");
  // An empty code leaves the cell empty rather than masked.
  p.codice = std::string();
  EXPECT_EQ(Cella(10, 3, "Testo"), "");
  // Gates list their areas always; users their gates.
  C().Varchi[1].aree = 0x80000001u;
  EXPECT_EQ(Cella(17, 1, "Aree associate"), "A1-A32");
  auto& u = C().Utenti[12];
  u.varchi = 0x6;
  u.PIN = std::string();
  u.PIN_inserimento = CodificaPassword("12345678", 12);
  u.PIN_disinserimento = CodificaPassword("4", 12);
  // Gates 0x6 (bits 1 and 2) list as "V2-V3".
  EXPECT_EQ(Cella(18, 12, "Varchi Associati"), "V2-V3");
  // The empty access PIN is blank while both arming PINs, of any length, are masked.
  EXPECT_EQ(Cella(18, 12, "PIN"), "");
  EXPECT_EQ(Cella(18, 12, "PIN ins"), "*******");
  EXPECT_EQ(Cella(18, 12, "PIN dis"), "*******");
  // The master key: masked when not blank.
  C().chiave_crypto = "                ";
  EXPECT_EQ(Cella(9, 1, "Master Key"), "");
  // Holidays: month from the low four bits.
  C().Feste[1].mese = 0x43;
  EXPECT_EQ(Cella(7, 1, "Mese"), "Marzo");
  EXPECT_EQ(Cella(7, 1, "variabile"), "Si");
  // A low nibble of 15 names no month, so the cell is empty.
  C().Feste[1].mese = 0x0F;
  EXPECT_EQ(Cella(7, 1, "Mese"), "");
}

TEST_F(Griglia, RecordTuttoFFSuOgniGriglia) {
  // Every byte of the record is 0xFF and the version is at its maximum, so every count, flag and
  // index field is out of its normal range.
  std::memset(static_cast<void*>(&C()), 0xFF, sizeof(TConfigurazione));
  G().VersioneFirmware = 0xFFFFFFFFu;
  ImpostaNumeriElementi(G().VersioneFirmware);
  DatiGriglia d;
  // Builds each of the 21 grids from the saturated record; the cached row count must match
  // RigheGriglia.
  for (int t = 1; t <= 21; ++t) {
    d.Costruisci(t, G());
    EXPECT_EQ(d.Righe(), RigheGriglia(t, G())) << t;
    // Refreshing a row past the end or row 0 is ignored, and reading a cell past the end returns
    // "".
    d.AggiornaRiga(d.Righe() + 1, G());  // ignored
    d.AggiornaRiga(0, G());
    EXPECT_EQ(d.Cella(d.Righe() + 1, 0), "");
  }
  EXPECT_EQ(Cella(3, 1, "Tipo"), "");
  EXPECT_EQ(Cella(4, 1, "T.telec."), "");
  EXPECT_EQ(Cella(9, 1, "Baudrate tlk"), "");
  EXPECT_EQ(Cella(1, 1, "RF "), "Si (???");
}

// DatiGriglia caches cell text when it is built and does not follow later model changes until
// AggiornaRiga rebuilds that row.
TEST_F(Griglia, RigaAggiornataSoloSeRichiesta) {
  DatiGriglia d;
  d.Costruisci(2, G());
  const std::string prima = d.Cella(4, 2);
  C().Uscite[4].uscita_fisica = static_cast<uint16_t>(C().Uscite[4].uscita_fisica + 1);
  EXPECT_EQ(d.Cella(4, 2), prima);
  d.AggiornaRiga(4, G());
  EXPECT_EQ(d.Cella(4, 2), std::to_string(C().Uscite[4].uscita_fisica));
  EXPECT_EQ(d.Titolo(2), "Fisica");
  // A column index past the end gives an empty title.
  EXPECT_EQ(d.Titolo(99), "");
}

}  // namespace
