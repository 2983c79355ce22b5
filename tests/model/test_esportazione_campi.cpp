// Exact title lines and element lines of the table export, worked out by hand
// from the file's columns: the fields of the element message in the same
// order and under the same firmware conditions, in unsigned decimal, texts
// without blanks at their ends, the master key padded to 16, access codes and
// PINs in their hexadecimal forms.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "model/campi.h"
#include "model/esportazione.h"
#include "model/globali.h"

// The populated elements and the independent scrambling of the element
// message tests (test_codec_campi.cpp).
namespace campioni {
std::string Mescola(const std::string& testo, int indice, bool conIndice = true);
std::string EsaByte(const std::string& s);
std::string PinEsa(const std::string& chiaro, int k);
void Sensore5(TConfigurazione& c);
void Uscita7(TConfigurazione& c);
void Concentratore2(TConfigurazione& c);
void Area3(TConfigurazione& c);
void Orologio2(TConfigurazione& c);
void Ausiliari(TConfigurazione& c);
void Festa4(TConfigurazione& c);
void Ferie2(TConfigurazione& c);
void Sistema(TConfigurazione& c);
void Password3(TConfigurazione& c, const std::string& chiaro);
void Programma4(TConfigurazione& c);
void Timer9(TConfigurazione& c);
void Registro8(TConfigurazione& c);
void Telefono2(TConfigurazione& c);
void Gruppo3(TConfigurazione& c);
void Varco5(TConfigurazione& c);
void Utente77(TConfigurazione& c);
void Temporaneo6(TConfigurazione& c);
void Antimalore(TConfigurazione& c);
}  // namespace campioni

namespace {

using namespace campioni;

class EsportazioneCampi : public ::testing::Test {
 protected:
  void SetUp() override { NuoviGlobali(); }
  static void Nuovo(uint32_t fw) {
    std::memset(static_cast<void*>(&G().Configurazione), 0, sizeof(TConfigurazione));
    G().VersioneFirmware = fw;
    ImpostaNumeriElementi(fw);
  }
  static TConfigurazione& Cfg() { return G().Configurazione; }
};

TEST_F(EsportazioneCampi, TitleLineOfEveryTable) {
  const std::vector<std::pair<int, std::string>> attese = {
      {51, "Numero;Classe;Area;Integr.;U. all.;G. test;Flags;Tipo RF;Num. RF;area telec RF;num autoescl;t. autoescl;"
           "Descrizione;"},
      {52, "Numero;Descrizione;U. fisica;Associate;Ritardo;Durata;Progr.;Area;Gr. test;Non segn.;Non res.;Stato NC;"
           "Segue ev.;Rst fumi;Area ins;Area dis;Sirena;"},
      {53, "Numero;Tipo;PrimoSens.;flags;Ind.conc.RF;N.varco 1;N.varco 2;Sog.Corto;Sog.RipInf;Sog.RipSup;Sog.AllInf;"
           "Sog.AllSup;Sog.GuaInf;Sog.GuaSup;Sog.Taglio;Descrizione;"},
      {54, "Numero;Programma;t.conf.dis.;flags;lu_orologio;term.abil;U. All 1;U. All 2;U. pronto I;Telec.;Tipo telec.;"
           "Disins.;Tipo disins.;U. disins;Rit. I;Rit. U;U. rit. I;U. rit. U;Descrizione;"},
      {55, "Numero;ora[ 0];ora[ 1];ora[ 2];ora[ 3];ora[ 4];ora[ 5];ora[ 6];ora[ 7];ora[ 8];ora[ 9];ora[10];ora[11];"
           "ora[12];ora[13];ora[14];ora[15];ora[16];ora[17];ora[18];ora[19];ora[20];ora[21];ora[22];ora[23];"},
      {56, "Numero;All. intr.;All. rap.;Man. sens;Gua. sens;Gua. rem;Man. rem;Gua. intf;Gua. host;Gua. mdm;Err. pssw;"
           "Aggress.;"},
      {57, "Numero;Giorno;Mese;"},
      {58, "Numero;Giorno ini;Mese ini;Giorno fin;Mese fin;"},
      {59, "Numero;Ind fis;Ind log;Liv prot;Ch Cryp;Tipo alien;Conn alien;Baud alien;Ofs alien;Num alien;MAC addr H;"
           "MAC addr L;Ind IP;Net Mask;Gateway;Porta;Ind SNTP1;Ind SNTP2;Max. f RTC;Max. I CB;Max. S escl;Max. BB;"
           "Rev. HW;Flags;Sog.Corto;Sog.Taglio;Sog.RipInf;Sog.RipSup;Sog.AllInf;Sog.AllSup;Sog.GuaInf;Sog.GuaSup;"
           "OraNTP;MinNTP;FusoOrar;Mes I Oraleg;Gio I Oraleg;Mes F Oraleg;Gio F Oraleg;"},
      {60, "Numero;Testo;Descrizione;Livello;Aree;"},
      {61, "Numero;Giorno ini;Mese ini;Giorno fin;Mese fin;Alternativo;Ferie;do_orologio;do_straord;lu_orologio;"
           "lu_straord;ma_orologio;ma_straord;me_orologio;me_straord;gi_orologio;gi_straord;ve_orologio;ve_straord;"
           "sa_orologio;sa_straord;fe_orologio;fe_straord;pf_orologio;pf_straord;"},
      {62, "Numero;Set;Descrizione;"},
      {63, "Numero;Operatore;Operando;"},
      {64, "Numero;Descrizione;"},
      {65, "Numero;Num. prove;Tempo patt.;Numero;"},
      {66, "Numero;T. durata;T. ripris.;Ora inizio;Min inizio;Descrizione;"},
      {67, "Numero;T. serr.;T. apert.;U. Entrata 1;U. Entrata 2;U. Uscita 1;U. Uscita 2;Programma;Flags;Tipo lett. I;"
           "T. PIN I;N. tent. PIN I;Tipo lett. U;T. PIN U;N. tent. PIN U;Aree ass.;Descrizione;"},
      {68, "Numero;Programma;Varchi;Tessera;PIN;PIN_INS;PIN_DIS;flags;Descrizione;"},
      {69, "Numero;Giorno ini;Mese ini;do_orologio;do_straord;lu_orologio;lu_straord;ma_orologio;ma_straord;"
           "me_orologio;me_straord;gi_orologio;gi_straord;ve_orologio;ve_straord;sa_orologio;sa_straord;fe_orologio;"
           "fe_straord;pf_orologio;pf_straord;"},
  };
  for (uint32_t fw : {100u, 310u}) {  // the titles do not follow the firmware
    Nuovo(fw);
    for (const auto& [codice, attesa] : attese) {
      std::string r;
      ASSERT_TRUE(IntestazioneEsportazione(codice, r)) << codice;
      EXPECT_EQ(r, attesa) << codice;
    }
  }
}

struct CasoRiga {
  const char* nome;
  uint32_t fw;
  int t, n;
  std::function<void(TConfigurazione&)> popola;
  std::string atteso;
};

// The system values after "1;" up to the TCP port, the SNTP addresses, from
// the clock frequency to the thresholds, and the seven NTP and daylight bytes.
const std::string SisTesta = "3;4660;2;0123456789ABCDEF;1;11;33;100;32;4779;3460591;167772161;4294967040;167772414;5000;";
const std::string SisSntp = "16909060;0;";
const std::string SisMezzo = "327680;1500;10;200;";
const std::string SisSoglie = "27;1;2;3;4;5;6;7;4095;";
const std::string SisNtp = "3;30;255;3;31;10;27;";

std::vector<CasoRiga> CasiRiga() {
  const std::string pw = Mescola("1234", 3);
  return {
      // 1 sensors: remote-control area above 101, self-exclusion from 200.
      {"sensore fw310", 310, 1, 5, Sensore5, "5;3;1;600;17;2;145;193;4;65535;15;1200;Sensore 5;"},
      {"sensore fw200", 200, 1, 5, Sensore5, "5;3;1;600;17;2;145;193;4;65535;15;1200;Sensore 5;"},
      {"sensore fw199", 199, 1, 5, Sensore5, "5;3;1;600;17;2;145;193;4;65535;Sensore 5;"},
      {"sensore fw102", 102, 1, 5, Sensore5, "5;3;1;600;17;2;145;193;4;65535;Sensore 5;"},
      {"sensore fw101", 101, 1, 5, Sensore5, "5;3;1;600;17;2;145;193;65535;Sensore 5;"},
      // 2 outputs.
      {"uscita", 310, 2, 7, Uscita7, "7;3;4;48879;3600;10;2;421;1;Sirena esterna;"},
      // 3 concentrators: gates above 100.
      {"concentratore fw101", 101, 3, 2, Concentratore2, "2;2;33;5;9;1;3;100;200;300;400;500;600;700;4095;Conc 2;"},
      {"concentratore fw100", 100, 3, 2, Concentratore2, "2;2;33;5;9;100;200;300;400;500;600;700;4095;Conc 2;"},
      // 4 areas: terminals above 100; description without its blanks.
      {"area fw101", 101, 4, 3,
       [](TConfigurazione& c) {
         Area3(c);
         c.Aree[3].descrizione = "  Uffici  ";
       },
       "3;5;30;33;129;11;12;13;14;15;16;2;17;18;19;20;1200;1100;21;22;Uffici;"},
      {"area fw100", 100, 4, 3, Area3, "3;5;30;33;11;12;13;14;15;16;2;17;18;19;20;1200;1100;21;22;Uffici;"},
      // 5 clocks.
      {"orologio", 310, 5, 2, Orologio2,
       "2;0;17;34;51;68;85;102;119;136;153;170;187;204;221;238;255;272;289;306;323;340;357;374;391;"},
      // 6 auxiliary outputs: host fault before modem fault.
      {"ausiliari", 310, 6, 1, Ausiliari, "1;1;2;3;4;5;6;7;9;8;10;11;"},
      // 7 holidays: the month byte with its flags; 8 vacations.
      {"festa", 310, 7, 4, Festa4, "4;6;132;"},
      {"ferie", 310, 8, 2, Ferie2, "2;1;8;31;9;"},
      // 9 system: every value the decoder reads, the panel's own included.
      {"sistema fw310", 310, 9, 1, Sistema, "1;" + SisTesta + SisSntp + SisMezzo + "3;" + SisSoglie + SisNtp},
      {"sistema fw309", 309, 9, 1, Sistema, "1;" + SisTesta + SisSntp + SisMezzo + "3;" + SisSoglie},
      {"sistema fw210", 210, 9, 1, Sistema, "1;" + SisTesta + SisSntp + SisMezzo + "3;" + SisSoglie},
      {"sistema fw209", 209, 9, 1, Sistema, "1;" + SisTesta + SisMezzo + "3;" + SisSoglie},
      {"sistema fw101", 101, 9, 1, Sistema, "1;" + SisTesta + SisMezzo + "3;" + SisSoglie},
      {"sistema fw100", 100, 9, 1, Sistema, "1;" + SisTesta + SisMezzo + SisSoglie},
      {"chiave corta", 310, 9, 1, [](TConfigurazione& c) { c.chiave_crypto = "ABC"; },
       "1;0;0;0;ABC             ;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;"},
      // 10 passwords: the stored bytes in hexadecimal at every firmware.
      {"password fw305", 305, 10, 3, [](TConfigurazione& c) { Password3(c, "1234"); },
       "3;" + EsaByte(pw) + ";capo;2;2147483649;"},
      {"password fw230", 230, 10, 3, [](TConfigurazione& c) { Password3(c, "1234"); },
       "3;" + EsaByte(pw) + ";capo;2;2147483649;"},
      {"password fw100", 100, 10, 3, [](TConfigurazione& c) { Password3(c, "1234"); },
       "3;" + EsaByte(pw) + ";capo;2;2147483649;"},
      {"password vuota", 310, 10, 3, [](TConfigurazione& c) { Password3(c, ""); }, "3;;capo;2;2147483649;"},
      // 11 time programs.
      {"programma orario", 310, 11, 4, Programma4, "4;1;2;12;31;5;6;1;0;2;1;3;2;4;3;5;4;6;5;7;6;8;7;9;0;"},
      // 12 PLC timers, 14 registers.
      {"timer PLC", 310, 12, 9, Timer9, "9;90;ritardo;"},
      {"registro PLC", 310, 14, 8, Registro8, "8;stato uscita;"},
      {"registro PLC senza descrizione", 310, 14, 256, [](TConfigurazione&) {}, "256;;"},
      // 15 telephones: the number without blanks at its ends, leading zero kept.
      {"telefono", 310, 15, 2, Telefono2, "2;3;240;0039055123;"},
      {"telefono con spazi", 310, 15, 7, [](TConfigurazione& c) { c.Telefoni[7].numero = " 0123 "; }, "7;0;0;0123;"},
      // 16 test groups.
      {"gruppo test", 310, 16, 3, Gruppo3, "3;60;10;23;59;Gruppo C;"},
      // 17 gates: the areas mask from 310, as an unsigned number.
      {"varco fw310", 310, 17, 5, Varco5, "5;5;30;257;258;259;260;7;6;1;10;3;2;11;4;4294967295;Ingresso;"},
      {"varco fw309", 309, 17, 5, Varco5, "5;5;30;257;258;259;260;7;6;1;10;3;2;11;4;Ingresso;"},
      // 18 users: card text, the three PINs in their hexadecimal form, flags.
      {"utente", 310, 18, 77, Utente77,
       "77;2;2147483649;4294967296;" + PinEsa("4660", 77) + ";" + PinEsa("12", 77) + ";;3;Mario;"},
      // 19 temporary time programs: 7 day pairs under 20 titles.
      {"programma temporaneo", 310, 19, 6, Temporaneo6, "6;7;15;1;0;2;1;3;2;4;3;5;4;6;5;7;6;"},
      // 20 man-down.
      {"antimalore", 323, 20, 1, Antimalore, "1;1;2;3;4;5;120;6000;5999;300;60;240;239;238;237;"},
  };
}

TEST_F(EsportazioneCampi, ElementLineOfEveryTableAndFirmwareCase) {
  for (const auto& c : CasiRiga()) {
    SCOPED_TRACE(c.nome);
    Nuovo(c.fw);
    c.popola(Cfg());
    std::string r;
    ASSERT_TRUE(RigaEsportazione(50 + c.t, c.n, r));
    EXPECT_EQ(r, c.atteso);
  }
}

}  // namespace
