// The time programs, temporary time programs, holidays and vacations pages
// driven by their control names: the day limit that follows the month by
// year, the holiday boxes, the stores at the record offsets, firmware 100.

#include <gtest/gtest.h>

#include <cstring>

#include "editor/core/calendario_editor.h"
#include "fixture_editor.h"

namespace {

const std::vector<FabbricaPagina> Pagine = {&CreaPaginaProgrammiOrari, &CreaPaginaProgrammiOrariTemporanei,
                                            &CreaPaginaFeste, &CreaPaginaFerie};

class PaginaCalendarioTest : public EditorTest {
 protected:
  void TearDown() override {
    ImpostaFonteAnno(nullptr);
    EditorTest::TearDown();
  }
  void Apri(uint32_t versione = 310) {
    Editor(Pagine);
    ASSERT_TRUE(finestra->ApriFileCentrale(ScriviCentrale(Dati("calendario.fc5"), versione, 2, "prova")));
  }
  const uint8_t* Byte() const { return reinterpret_cast<const uint8_t*>(&G().Configurazione); }
};

// Month list and day field of each page, with the offsets of element 3.
struct CampoData {
  int tabella;
  const char* mese;
  const char* giorno;
  std::size_t offsetMese, offsetGiorno;
  bool calendario;  // holidays and vacations: month 0 leaves the limit
};
const CampoData Date[] = {
    {11, "E_programma_orario_mese_inizio", "E_programma_orario_giorno_inizio", 53656 + 2 * 24 + 2, 53656 + 2 * 24 + 3, false},
    {11, "E_programma_orario_mese_fine", "E_programma_orario_giorno_fine", 53656 + 2 * 24 + 4, 53656 + 2 * 24 + 5, false},
    {19, "E_programma_orario_t_mese_ini", "E_programma_orario_t_giorno_ini", 54424 + 2 * 16, 54424 + 2 * 16 + 1, false},
    {7, "E_festa_mese", "E_festa_giorno", 66350 + 2 * 2 + 1, 66350 + 2 * 2, true},
    {8, "E_ferie_mese_inizio", "E_ferie_giorno_inizio", 66414 + 2 * 4 + 1, 66414 + 2 * 4, true},
    {8, "E_ferie_mese_fine", "E_ferie_giorno_fine", 66414 + 2 * 4 + 3, 66414 + 2 * 4 + 2, true},
};

TEST_F(PaginaCalendarioTest, LimiteDelGiornoPerPaginaMeseEAnno) {
  for (int anno : {2027, 2028}) {
    ImpostaFonteAnno([anno] { return anno; });
    Apri();
    for (const CampoData& d : Date) {
      editor->MostraScheda(d.tabella);
      editor->Selettore(d.tabella)->Digita("3");
      auto* mese = Trova<ListaScelta>(d.mese);
      auto* giorno = Trova<SpinEdit>(d.giorno);
      struct Passo {
        int mese;
        int64_t limite;
      };
      const Passo passi[] = {{1, 31}, {2, anno == 2027 ? 28 : 29}, {4, 30}, {0, d.calendario ? 30 : 0}, {12, 31}};
      for (const Passo& p : passi) {
        mese->Scegli(p.mese);
        EXPECT_EQ(Byte()[d.offsetMese] & 0x0F, p.mese) << d.mese << " " << anno;
        // Month 0 gives the maximum 0 on the programs' pages (the minimum stays 1).
        EXPECT_EQ(giorno->Massimo(), p.limite) << d.mese << " " << anno << " " << p.mese;
        if (p.mese == 0 && !d.calendario) {
          // A day typed then is clamped to the maximum, then to the minimum.
          giorno->Digita("5");
          EXPECT_EQ(Byte()[d.offsetGiorno], 1) << d.giorno;
          EXPECT_EQ(giorno->text(), "1") << d.giorno;
        }
      }
      // A stored day above a new limit stays until typed again.
      mese->Scegli(1);
      giorno->Digita("31");
      EXPECT_EQ(Byte()[d.offsetGiorno], 31) << d.giorno;
      mese->Scegli(4);
      EXPECT_EQ(Byte()[d.offsetGiorno], 31) << d.giorno;
      giorno->Digita("31");
      EXPECT_EQ(Byte()[d.offsetGiorno], 30) << d.giorno;
      // Shown with February: the programs allow 29, holidays and vacations follow the year.
      mese->Scegli(2);
      editor->MostraElemento(d.tabella, 3);
      EXPECT_EQ(giorno->Massimo(), d.calendario && anno == 2027 ? 28 : 29) << d.mese << " " << anno;
    }
    editor.reset();
    finestra.reset();
  }
}

TEST_F(PaginaCalendarioTest, CaselleDelleFesteEStoreDeiProgrammi) {
  Apri();
  editor->MostraScheda(7);
  editor->Selettore(7)->Digita("2");
  const std::size_t mese = 66350 + 2 + 1;
  G().Configurazione.Feste[2].mese = 8 | 64 | 32;
  editor->MostraElemento(7, 2);
  Trova<CasellaBit>("E_festa_pasquetta")->Clicca();
  EXPECT_EQ(Byte()[mese], 8 | 128);
  EXPECT_TRUE(Trova<CasellaBit>("E_festa_pasquetta")->isChecked());
  EXPECT_FALSE(Trova<CasellaBit>("E_festa_variabile")->isChecked());
  EXPECT_FALSE(Trova<CasellaBit>("E_festa_eseguita")->isChecked());
  Trova<CasellaBit>("E_festa_pasquetta")->Clicca();
  EXPECT_EQ(Byte()[mese], 8);
  Trova<CasellaBit>("E_festa_eseguita")->Clicca();
  EXPECT_EQ(Byte()[mese], 8 | 32);
  EXPECT_FALSE(Trova<CasellaBit>("E_festa_eseguita")->isChecked());
  Trova<CasellaBit>("E_festa_variabile")->Clicca();
  Trova<CasellaBit>("E_festa_prefestivo")->Clicca();
  EXPECT_EQ(Byte()[mese], 8 | 16 | 32);
  EXPECT_TRUE(Trova<CasellaBit>("E_festa_eseguita")->isChecked());
  Trova<SpinEdit>("E_festa_giorno")->Digita("15");
  EXPECT_EQ(Byte()[66350 + 2], 15);

  // Time program 5: every day type at its offset; overtime clamps to 7.
  editor->MostraScheda(11);
  editor->Selettore(11)->Digita("5");
  const std::size_t base = 53656 + 4 * 24;
  Trova<SpinEdit>("E_programma_orario_ferie")->Digita("3");
  Trova<SpinEdit>("E_programma_orario_alternativa")->Digita("40");
  EXPECT_EQ(Byte()[base], 3);
  EXPECT_EQ(Byte()[base + 1], 32);
  const char* giorni[] = {"do", "lu", "ma", "me", "gi", "ve", "sa", "fe", "pf"};
  for (int d = 0; d < 9; ++d) {
    const std::string s = giorni[d];
    Trova<SpinEdit>(("E_programma_orario_" + s + "_orologio").c_str())->Digita(QString::number(d + 20));
    Trova<SpinEdit>(("E_programma_orario_" + s + "_straord").c_str())->Digita("9");
    EXPECT_EQ(Byte()[base + 6 + 2 * d], d + 20) << s;
    EXPECT_EQ(Byte()[base + 7 + 2 * d], 7) << s;
  }
  // The temporary page stores into its own table only.
  editor->MostraScheda(19);
  editor->Selettore(19)->Digita("5");
  Trova<SpinEdit>("E_programma_orario_t_sa_orologio")->Digita("99");
  EXPECT_EQ(Byte()[54424 + 4 * 16 + 2 + 12], 32);
  EXPECT_EQ(Byte()[base + 6 + 12], 26);
}

TEST_F(PaginaCalendarioTest, LimitiAllaVersione100) {
  Apri(100);
  editor->MostraScheda(11);
  EXPECT_EQ(Trova<SpinEdit>("E_programma_orario_do_orologio")->Massimo(), 16);
  EXPECT_EQ(Trova<SpinEdit>("E_programma_orario_ferie")->Massimo(), 1);
  EXPECT_EQ(editor->Selettore(7)->Massimo(), 16);
  EXPECT_EQ(editor->Selettore(8)->Massimo(), 1);
}

TEST_F(PaginaCalendarioTest, RecordTuttoFF) {
  Apri();
  std::memset(static_cast<void*>(&G().Configurazione), 0xFF, sizeof(TConfigurazione));
  for (int t : {11, 19, 7, 8}) {
    editor->MostraScheda(t);
    for (int n : {1, 16}) {
      editor->MostraElemento(t, n);
      EXPECT_FALSE(editor->Pagina(t)->RigaReport(n).empty()) << t;
    }
  }
  EXPECT_EQ(editor->Pagina(7)->RigaReport(1).at("mese"), "");
}

}  // namespace
