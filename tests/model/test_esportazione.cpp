#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/campi.h"
#include "model/codec.h"
#include "model/costanti.h"
#include "model/esportazione.h"
#include "model/globali.h"
#include "model/password.h"
#include "popola_configurazione.h"

namespace {

std::vector<std::string> Colonne(const std::string& riga) {
  std::vector<std::string> r;
  std::string c;
  for (char x : riga) {
    if (x == ';') {
      r.push_back(c);
      c.clear();
    } else {
      c += x;
    }
  }
  EXPECT_TRUE(c.empty()) << "a line ends with ';'";
  return r;
}

std::string Riga(int t, int n) {
  std::string r;
  EXPECT_TRUE(RigaEsportazione(50 + t, n, r));
  return r;
}

class Esportazione : public ::testing::Test {
 protected:
  void SetUp() override { NuoviGlobali(); }
  static void Firmware(uint32_t fw) {
    G().VersioneFirmware = fw;
    ImpostaNumeriElementi(fw);
  }
  static TConfigurazione& Cfg() { return G().Configurazione; }
};

TEST_F(Esportazione, TitleLines) {
  std::string r;
  ASSERT_TRUE(IntestazioneEsportazione(51, r));
  EXPECT_EQ(r,
            "Numero;Classe;Area;Integr.;U. all.;G. test;Flags;Tipo RF;Num. RF;area telec RF;num autoescl;t. autoescl;"
            "Descrizione;");
  ASSERT_TRUE(IntestazioneEsportazione(55, r));
  EXPECT_EQ(r.substr(0, 33), "Numero;ora[ 0];ora[ 1];ora[ 2];or");
  EXPECT_NE(r.find("ora[ 9];ora[10];"), std::string::npos);
  EXPECT_EQ(r.substr(r.size() - 8), "ora[23];");
  EXPECT_EQ(Colonne(r).size(), 25u);
  ASSERT_TRUE(IntestazioneEsportazione(63, r));
  EXPECT_EQ(r, "Numero;Operatore;Operando;");
  ASSERT_TRUE(IntestazioneEsportazione(62, r));
  EXPECT_EQ(r, "Numero;Set;Descrizione;");
  ASSERT_TRUE(IntestazioneEsportazione(68, r));
  EXPECT_EQ(r, "Numero;Programma;Varchi;Tessera;PIN;PIN_INS;PIN_DIS;flags;Descrizione;");
  ASSERT_TRUE(IntestazioneEsportazione(70, r));
  EXPECT_EQ(r.substr(0, 7), "Numero;");
  EXPECT_EQ(Colonne(r).size(), 15u) << "one title per man-down word";
  // Title counts that the file carries as they are.
  const size_t titoli[21] = {0, 12, 16, 15, 18, 24, 11, 2, 4, 38, 4, 24, 2, 2, 1, 3, 5, 16, 8, 20, 14};
  for (int t = 1; t <= 20; ++t) {
    ASSERT_TRUE(IntestazioneEsportazione(50 + t, r));
    EXPECT_EQ(Colonne(r).size(), titoli[t] + 1) << t;
  }
  r = "immutata";
  EXPECT_FALSE(IntestazioneEsportazione(50, r));
  EXPECT_FALSE(IntestazioneEsportazione(71, r));
  EXPECT_FALSE(IntestazioneEsportazione(31, r));
  EXPECT_EQ(r, "immutata");
}

TEST_F(Esportazione, SensorColumnsFollowTheFirmware) {
  auto& s = Cfg().Sensori[5];
  s.classe = 3;
  s.area = 1;
  s.integrazione = 600;
  s.tipo_RF = 0xC1;
  s.area_telecomando_RF = 4;
  s.numero_RF = 65535;
  s.num_autoesclusione = 2;
  s.tempo_autoesclusione = 1200;
  s.descrizione = "  Sensore 5  ";
  Firmware(310);
  EXPECT_EQ(Riga(1, 5), "5;3;1;600;0;0;0;193;4;65535;2;1200;Sensore 5;");
  EXPECT_EQ(Colonne(Riga(1, 5)).size(), 13u);
  Firmware(200);
  EXPECT_EQ(Riga(1, 5), "5;3;1;600;0;0;0;193;4;65535;2;1200;Sensore 5;");
  Firmware(101);
  EXPECT_EQ(Riga(1, 5), "5;3;1;600;0;0;0;193;65535;Sensore 5;");
  EXPECT_EQ(Colonne(Riga(1, 5)).size(), 10u);
  s.descrizione = "";
  EXPECT_EQ(Riga(1, 5), "5;3;1;600;0;0;0;193;65535;;");
}

TEST_F(Esportazione, SeparatorsInsideTextsAreReplaced) {
  Firmware(310);
  Cfg().Uscite[2].descrizione = "sirena; esterna | nord";
  EXPECT_EQ(Colonne(Riga(2, 2)).back(), "sirena, esterna / nord");
  Cfg().Utenti[3].descrizione = "a\r\nb";
  EXPECT_EQ(Colonne(Riga(18, 3)).back(), "a  b");
}

TEST_F(Esportazione, SystemLineAndItsFirmwareColumns) {
  auto& c = Cfg();
  c.indirizzo_fisico = 1;
  c.chiave_crypto = "ABCD";
  c.baud_rate = 0x13;
  c.MAC_alto = 0x0012AB;
  c.indirizzo_IP = 0xC0A81064;
  c.net_mask = 0xFFFFFF00;
  c.indirizzo_SNTP_1 = 0x0A000001;
  c.frequenza_RTC = 327680;
  c.revisione_HW = 2;
  c.flags_sistema = 11;
  c.soglia_guasto_sup = 4095;
  c.fuso_orario = -1;
  c.giorno_fine_ora_legale = 31;
  Firmware(310);
  auto v = Colonne(Riga(9, 1));
  ASSERT_EQ(v.size(), 39u);
  EXPECT_EQ(v[0], "1");
  EXPECT_EQ(v[4], "ABCD            ") << "the key padded to 16";
  EXPECT_EQ(v[7], "19");
  EXPECT_EQ(v[10], "4779");
  EXPECT_EQ(v[12], "3232239716");
  EXPECT_EQ(v[13], "4294967040");
  EXPECT_EQ(v[16], "167772161");
  EXPECT_EQ(v[18], "327680");
  EXPECT_EQ(v[22], "2");
  EXPECT_EQ(v[23], "11");
  EXPECT_EQ(v[31], "4095");
  EXPECT_EQ(v[34], "255") << "a signed byte as its unsigned value";
  EXPECT_EQ(v[38], "31");

  Firmware(210);
  EXPECT_EQ(Colonne(Riga(9, 1)).size(), 39u - 7);
  Firmware(200);
  EXPECT_EQ(Colonne(Riga(9, 1)).size(), 39u - 9);
  Firmware(100);
  EXPECT_EQ(Colonne(Riga(9, 1)).size(), 39u - 10) << "the hardware revision only above 100";
}

TEST_F(Esportazione, PasswordsAndMasks) {
  Firmware(310);
  auto& p = Cfg().Password[4];
  p.codice = CodificaPassword("123456", 4);
  p.descrizione = "capo";
  p.livello = 2;
  p.aree = 0x80000001u;
  std::string esa;
  for (unsigned char b : p.codice.str()) {
    char x[3];
    std::snprintf(x, sizeof x, "%02X", b);
    esa += x;
  }
  EXPECT_EQ(Riga(10, 4), "4;" + esa + ";capo;2;2147483649;");
  Firmware(200);
  EXPECT_EQ(Riga(10, 4), "4;" + esa + ";capo;2;2147483649;") << "never the code itself, at any firmware";
  EXPECT_EQ(Riga(10, 5), "5;;;0;0;") << "no code: an empty first column";

  Cfg().Varchi[1].aree = 0xFFFFFFFFu;
  Firmware(310);
  EXPECT_EQ(Colonne(Riga(17, 1))[15], "4294967295");
  EXPECT_EQ(Colonne(Riga(17, 1)).size(), 17u);
  Firmware(309);
  EXPECT_EQ(Colonne(Riga(17, 1)).size(), 16u) << "the areas mask only from 310";
}

TEST_F(Esportazione, UsersCarryTheHexadecimalPins) {
  auto& u = Cfg().Utenti[12];
  u.programma = 3;
  u.varchi = 5;
  u.tessera = " 4294967296 ";
  u.PIN = CodificaPassword("1234", 12);
  u.PIN_disinserimento = CodificaPassword("99", 12);
  u.flags = 1;
  u.descrizione = "Rossi";
  const std::string atteso = "12;3;5;4294967296;" + PasswordToHex(u.PIN.str(), 12) + ";;" +
                             PasswordToHex(u.PIN_disinserimento.str(), 12) + ";1;Rossi;";
  Firmware(310);
  EXPECT_EQ(Riga(18, 12), atteso);
  Firmware(200);
  EXPECT_EQ(Riga(18, 12), atteso) << "no PIN in clear below 310 either";
}

TEST_F(Esportazione, PlcLinesNameTheOperand) {
  Firmware(310);
  auto& c = Cfg();
  c.TimerPLC[3].durata = 90;
  c.TimerPLC[3].descrizione = "ritardo sirena ";
  c.Sensori[7].descrizione = " porta";
  c.RegistriPLC[8].descrizione = "stato";
  c.Uscite[9].descrizione = "luce;scale";
  struct Caso {
    int operazione, operando;
    std::string atteso;
  } casi[] = {
      {5, 3, "12;5;3;LDT;3;ritardo sirena  (0090 secondi);"},
      {39, 3, "12;39;3;OTT;3;ritardo sirena  (0090 secondi);"},
      {1, 7, "12;1;7;LD;7; porta;"},
      {26, 7, "12;26;7;XRN;7; porta;"},
      {3, 8, "12;3;8;LDR;8;stato;"},
      {38, 8, "12;38;8;OTR;8;stato;"},
      {37, 9, "12;37;9;OT;9;luce,scale;"},
      {33, 9, "12;33;9;SC;9;luce,scale;"},
      {0, 0, "12;0;0;EOJ;0;;"},
      {40, 5, "12;40;5;NEG;5;;"},
      {1, 513, "12;1;513;LD;513;;"},
      {5, 0, "12;5;0;LDT;0;;"},
      {42, 1, "12;42;1;;1;;"},
      {65535, 65535, "12;65535;65535;;65535;;"},
  };
  for (const auto& k : casi) {
    c.IstruzioniPLC[12].operazione = static_cast<uint16_t>(k.operazione);
    c.IstruzioniPLC[12].operando = static_cast<uint16_t>(k.operando);
    EXPECT_EQ(Riga(13, 12), k.atteso);
  }
}

TEST_F(Esportazione, EveryTableOfAPopulatedRecord) {
  prova::Popola(Cfg(), 7);
  Firmware(310);
  const size_t valori[21] = {0, 12, 9, 15, 20, 24, 11, 2, 4, 38, 4, 24, 2, 5, 1, 3, 5, 16, 8, 16, 14};
  for (int t = 1; t <= 20; ++t) {
    const int quanti = t == 6 || t == 9 || t == 20 ? 1 : DimensioneTabella(t);
    for (int n = 1; n <= quanti; ++n) {
      std::string r;
      ASSERT_TRUE(RigaEsportazione(50 + t, n, r));
      auto v = Colonne(r);
      ASSERT_EQ(v.size(), valori[t] + 1) << t << " " << n << " " << r;
      EXPECT_EQ(v[0], std::to_string(n));
      for (char ch : r) ASSERT_TRUE(ch != '|' && ch != '\r' && ch != '\n') << r;
    }
  }
  std::string r = "immutata";
  EXPECT_FALSE(RigaEsportazione(51, 0, r));
  EXPECT_FALSE(RigaEsportazione(51, 513, r));
  EXPECT_FALSE(RigaEsportazione(56, 2, r));
  EXPECT_FALSE(RigaEsportazione(71, 1, r));
  EXPECT_FALSE(RigaEsportazione(31, 1, r));
  EXPECT_EQ(r, "immutata");
}

}  // namespace
