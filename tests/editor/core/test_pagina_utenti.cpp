// Rules of the users and passwords pages: card numbers, the users report
// (only set users), the passwords report, masked codes.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "editor/core/codici_mascherati.h"
#include "editor/core/pagina_password.h"
#include "editor/core/pagina_utenti.h"
#include "editor/core/report.h"
#include "model/globali.h"
#include "model/password.h"

namespace {

using Riga = std::map<std::string, std::string>;

class RegoleUtenti : public ::testing::Test {
 protected:
  void SetUp() override { NuoviGlobali(); }
  TConfigurazione& C() { return G().Configurazione; }
  TUtente& U(int n) { return C().Utenti[static_cast<std::size_t>(n)]; }

  // The rows the print asks of the users' report source, each filled by the page's row.
  std::vector<Riga> Report() {
    const SorgenteRighe s = SorgenteUtenti(C(), [this](int32_t n, ParametriReport& p) {
      for (const auto& [nome, valore] : RigaUtente(C(), n)) p.Imposta(nome, valore);
    });
    std::vector<Riga> righe;
    const int32_t conta = s.Conta();
    for (int32_t r = 0; r < conta; ++r) {
      ParametriReport p;
      s.Riga(r, p);
      righe.emplace_back(p.Valori().begin(), p.Valori().end());
    }
    return righe;
  }
};

TEST_F(RegoleUtenti, MascheraEAvvisoPerLunghezza) {
  struct Caso {
    std::string codice, mascherato, avviso;
  } casi[] = {{"", "", ""}, {"123", "********", TestoCodiceCorto}, {"123456", "********", ""},
              {"12345678", "********", ""}, {"1", "********", TestoCodiceCorto}};
  for (const auto& k : casi) {
    for (int n : {1, 16, 6000}) {
      const std::string memorizzato = CodificaPassword(k.codice, n);
      EXPECT_EQ(CodiceMascherato(memorizzato, n), k.mascherato) << k.codice;
      EXPECT_EQ(AvvisoLunghezzaCodice(memorizzato, n), k.avviso) << k.codice;
    }
  }
}

TEST_F(RegoleUtenti, TesseraDuplicataZeroEInvalida) {
  U(17).tessera = "12345";
  U(20).tessera = "1234567890123456";
  U(4).tessera = "0";
  struct Caso {
    int n;
    std::string testo;
    EsitoTessera esito;
    int altro;
    std::string memorizzata;  // of user n afterwards
    bool modificato;
  } casi[] = {
      {3, "12345", EsitoTessera::Duplicata, 17, "", false},
      {17, "12345", EsitoTessera::Memorizzata, 0, "12345", false},  // its own number
      {3, "0", EsitoTessera::Memorizzata, 0, "0", true},            // "0" is no card, never a duplicate
      {4, "   ", EsitoTessera::Memorizzata, 0, "0", false},         // blank = no card
      {5, "123456789012345678", EsitoTessera::Duplicata, 20, "", false},  // stored cut to 16: the same card
      {6, "987654321098765432", EsitoTessera::Memorizzata, 0, "9876543210987654", true},
      {7, "*********", EsitoTessera::Rifiutata, 0, "", false},  // a masked cell is not a card
      {7, "12a4", EsitoTessera::Rifiutata, 0, "", false},
  };
  for (const auto& k : casi) {
    G().DatiModificati = 0;
    const RisultatoTessera r = MemorizzaTessera(C(), k.n, k.testo);
    EXPECT_EQ(r.esito, k.esito) << k.testo;
    EXPECT_EQ(r.altro, k.altro) << k.testo;
    EXPECT_EQ(U(k.n).tessera.str(), k.memorizzata) << k.testo;
    EXPECT_EQ(G().DatiModificati, k.modificato ? 1 : 0) << k.testo;
  }
  EXPECT_EQ(MessaggioTesseraDuplicata(17), "Tessera duplicata (17)!");
  U(9).tessera = "0";
  EXPECT_EQ(TesseraDuplicata(C(), 3, "0"), 0);
  // Cards handed over by the console.
  for (const char* b : {"1", "1234567890123456"}) EXPECT_TRUE(TesseraValida(b)) << b;
  for (const char* b : {"", "12345678901234567", "12 4", "-12", "********", "0x1F"}) EXPECT_FALSE(TesseraValida(b)) << b;
}

TEST_F(RegoleUtenti, ReportSoloUtentiImpostati) {
  // None set: one row with no parameter.
  EXPECT_EQ(Report(), std::vector<Riga>{Riga{}});
  // Users 2, 5 and 6000 set in different ways; user 7 has only a description
  // and area codes, which do not count; user 8 has card "0".
  U(2).tessera = "4711";
  U(2).descrizione = "Rossi";
  U(2).PIN = CodificaPassword("1234", 2);
  U(5).programma = 3;
  U(6000).varchi = 0xFFFFFFFFu;
  U(7).descrizione = "Solo nome";
  U(7).PIN_inserimento = CodificaPassword("999999", 7);
  U(7).flags = 3;
  U(8).tessera = "0";
  const auto righe = Report();
  ASSERT_EQ(righe.size(), 3u);
  EXPECT_EQ(righe[0], (Riga{{"nome", "2"}, {"descrizione", "Rossi"}, {"prog", "0"}, {"ID", "4711"}, {"PIN", "******"},
                            {"varchi1", "Nessun varco abilitato"}, {"varchi2", ""}}));
  EXPECT_EQ(righe[1], (Riga{{"nome", "5"}, {"descrizione", ""}, {"prog", "3"}, {"ID", ""}, {"PIN", ""},
                            {"varchi1", "Nessun varco abilitato"}, {"varchi2", ""}}));
  EXPECT_EQ(righe[2], (Riga{{"nome", "6000"},
                            {"descrizione", ""},
                            {"prog", "0"},
                            {"ID", ""},
                            {"PIN", ""},
                            {"varchi1", "V1-V2-V3-V4-V5-V6-V7-V8-V9-V10-V11-V12-V13-V14-V15-V16-V17-V18"},
                            {"varchi2", "V19-V20-V21-V22-V23-V24-V25-V26-V27-V28-V29-V30-V31-V32"}}));
  EXPECT_EQ(righe[2].at("varchi1").size(), 62u);
  // No code in clear in any row.
  for (const auto& r : righe)
    for (const auto& [k, v] : r) EXPECT_EQ(v.find("1234"), std::string::npos) << k;
}

TEST_F(RegoleUtenti, RigaPassword) {
  auto& p = C().Password[3];
  p.codice = CodificaPassword("246810", 3);
  p.livello = 2;
  p.aree = (1u << 2) | (1u << 3) | (1u << 20);
  p.descrizione = DescrizionePassword("  Ingresso ");
  EXPECT_EQ(p.descrizione.str(), "Ingresso        ");
  EXPECT_EQ(RigaPassword(C(), 3, 16), (Riga{{"nome", "3"}, {"testo", "******"}, {"livello", "Manutentore (L3)"},
                                           {"descrizione", "Ingresso        "}, {"aree", "A3-A4"}}));
  EXPECT_EQ(RigaPassword(C(), 3, 32).at("aree"), "A3-A4-A21");
  p.aree = 1u << 20;
  EXPECT_EQ(RigaPassword(C(), 3, 16).at("aree"), "Nessuna area abilitata");
  p.livello = 0;
  EXPECT_EQ(RigaPassword(C(), 3, 16).at("aree"), "");
  p.livello = 9;  // from an older file: no item
  EXPECT_EQ(RigaPassword(C(), 3, 16).at("livello"), "");
  EXPECT_EQ(MascheraAree(0xFFFFFFFFu, 16), 0xFFFFu);
  EXPECT_EQ(MascheraAree(0xFFFFFFFFu, 32), 0xFFFFFFFFu);
}

}  // namespace
