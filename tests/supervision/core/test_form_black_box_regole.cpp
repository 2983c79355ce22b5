// Black box lists: the event limit by firmware, the name of a saved list, and
// the text files saved and loaded, with the files that are no list refused.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "model/globali.h"
#include "supervision/core/form_black_box_regole.h"

namespace {

namespace fs = std::filesystem;

// Each case caps the typed count at the maximum for its firmware version. Versions 0, 200 and 219
// share a cap of 1500, so 219 with 1501 gives 1500. From 220 the cap is 3000, so 220 with 3001
// gives 3000. A count under the cap, such as 1 at 310, passes through unchanged.
TEST(RegoleBlackBox, LimiteEventiPerVersione) {
  struct Caso {
    uint32_t versione;
    int digitato, atteso;
  };
  for (const Caso& c : std::vector<Caso>{{0, 2000, 1500},
                                         {200, 2000, 1500},
                                         {219, 1501, 1500},
                                         {219, 1500, 1500},
                                         {220, 2000, 2000},
                                         {220, 3001, 3000},
                                         {310, 1, 1}}) {
    // The firmware maximum is worked out first and then applied, so both functions are checked
    // together on each row.
    EXPECT_EQ(LimitaEventiBlackBox(c.digitato, MassimoEventiBlackBox(c.versione)), c.atteso)
        << "versione " << c.versione << ", digitato " << c.digitato;
  }
}

TEST(RegoleBlackBox, NomeProposto) {
  // The globals are renewed before the folder and plant name are set, so these two fields are the
  // inputs the name is built from.
  NuoviGlobali();
  G().CartellaConfigurazioni = "/prova/dati";
  G().NomeImpianto = "Magazzino";
  // The date fields are year, month, day, hour, minute, second. The name keeps only down to the
  // minute: 9:05:59 gives 0905, with the seconds dropped.
  EXPECT_EQ(NomeFileBlackBox({2026, 12, 4, 9, 5, 59}), "/prova/dati/Magazzino_BB_20261204_0905.txt");
  // Only the first blank-separated word of the event line is kept. A line with no blank, such as
  // "42", is used whole.
  EXPECT_EQ(TestoRicezioneEvento("0042 04/12/2026 Allarme"), "Ricezione evento 0042");
  EXPECT_EQ(TestoRicezioneEvento("42"), "Ricezione evento 42");
}

// Each test gets its own folder under the temporary directory, named by process id and test name,
// so runs and tests do not share files.
class FileBlackBox : public ::testing::Test {
 protected:
  void SetUp() override {
    cartella = fs::temp_directory_path() / ("brelto_bb_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(cartella);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form makes a failed removal quiet instead of throwing out of TearDown.
    fs::remove_all(cartella, ec);
  }
  std::string Scrivi(const std::string& nome, const std::string& contenuto) {
    const std::string p = (cartella / nome).string();
    // Binary mode keeps every byte as given, with no newline translation; trunc lets cases that
    // reuse one name replace the previous contents.
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << contenuto;
    return p;
  }
  static std::string Leggi(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  fs::path cartella;
};

TEST_F(FileBlackBox, LetturaDiTestiEDiFileGuasti) {
  struct Caso {
    const char* nome;
    std::string contenuto;
    std::optional<std::vector<std::string>> righe;  // nullopt: refused
  };
  // CR LF and bare LF are both stripped. A blank line stays an empty string, a last line with no
  // terminator is still read, and the high byte 0xE8 is kept. An empty file yields an empty list.
  // NUL bytes make the file no list.
  const std::vector<Caso> casi = {
      {"CR LF", "0001 a\r\n0002 b\r\nFine lista\r\n", std::vector<std::string>{"0001 a", "0002 b", "Fine lista"}},
      {"LF e ultima riga senza fine", "0001 a\n\n0002 \xE8", std::vector<std::string>{"0001 a", "", "0002 \xE8"}},
      {"vuoto", "", std::vector<std::string>{}},
      {"byte NUL", std::string("0001 a\r\n\0\0\0\0", 12), std::nullopt},
  };
  for (const auto& c : casi) {
    const std::string p = Scrivi("caso.txt", c.contenuto);
    // The list starts non-empty: success must replace it, and refusal must leave it exactly as it
    // was.
    std::vector<std::string> righe{"prima"};
    const bool letto = LeggiFileBlackBox(p, righe);
    if (c.righe) {
      EXPECT_TRUE(letto) << c.nome;
      EXPECT_EQ(righe, *c.righe) << c.nome;
    } else {
      EXPECT_FALSE(letto) << c.nome;
      EXPECT_EQ(righe, std::vector<std::string>{"prima"}) << c.nome;
    }
  }
  std::vector<std::string> righe;
  // Neither a directory nor a missing path is a readable list.
  EXPECT_FALSE(LeggiFileBlackBox(cartella.string(), righe));  // a folder
  EXPECT_FALSE(LeggiFileBlackBox((cartella / "manca.txt").string(), righe));
}

TEST_F(FileBlackBox, SalvataggioIntegroDelSoloProprietario) {
  const std::vector<std::string> righe = {"0001 04/12/2026 10:00 Allarme \xE8", "", "Fine lista"};
  const std::string p = Scrivi("lista.txt", "vecchio");
  // The file is first made readable by others, so the mode check after saving shows that the save
  // narrows it.
  fs::permissions(p, fs::perms(0644));
  ASSERT_TRUE(SalvaFileBlackBox(p, righe));
  // Every line, the last included, is written with CR LF, and the previous "vecchio" contents are
  // gone.
  EXPECT_EQ(Leggi(p), "0001 04/12/2026 10:00 Allarme \xE8\r\n\r\nFine lista\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::vector<std::string> lette;
  // Reading back gives the same three lines, with the blank line and the high byte intact.
  ASSERT_TRUE(LeggiFileBlackBox(p, lette));
  EXPECT_EQ(lette, righe);
  // A name that cannot be written: false, nothing left behind.
  EXPECT_FALSE(SalvaFileBlackBox((cartella / "manca" / "lista.txt").string(), righe));
  EXPECT_FALSE(SalvaFileBlackBox(cartella.string(), righe));
}

// A file of exactly the limit is a list; one byte more and it is refused with
// the list as it was. The lines are long so that reading stays quick.
TEST_F(FileBlackBox, DimensioneMassima) {
  const std::string p = (cartella / "grande.txt").string();
  const std::size_t lunghezzaRiga = 1u << 20;  // 1 MiB a line, LF included
  // The file is built from whole 1 MiB lines, so the limit must be an exact multiple of 1 MiB; the
  // assertion stops the test if it is not.
  const std::size_t righeIntere = MassimaDimensioneFileBlackBox / lunghezzaRiga;
  ASSERT_EQ(righeIntere * lunghezzaRiga, MassimaDimensioneFileBlackBox);
  {
    std::string riga(lunghezzaRiga - 1, 'x');
    riga += '\n';
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    // Each line is 1 MiB minus one 'x' followed by LF, so righeIntere lines fill the file to
    // exactly the limit.
    for (std::size_t i = 0; i < righeIntere; ++i) f.write(riga.data(), static_cast<std::streamsize>(riga.size()));
  }
  ASSERT_EQ(fs::file_size(p), MassimaDimensioneFileBlackBox);
  std::vector<std::string> righe{"prima"};
  // At exactly the limit the file is accepted; the last line comes back without its LF.
  ASSERT_TRUE(LeggiFileBlackBox(p, righe));
  ASSERT_EQ(righe.size(), righeIntere);
  EXPECT_EQ(righe.back(), std::string(lunghezzaRiga - 1, 'x'));

  {
    // Appending a single byte takes the file one past the limit.
    std::ofstream f(p, std::ios::binary | std::ios::app);
    f << 'y';
  }
  ASSERT_EQ(fs::file_size(p), MassimaDimensioneFileBlackBox + 1);
  righe = {"prima"};
  // One byte over the limit is refused, and the caller's list keeps its "prima".
  EXPECT_FALSE(LeggiFileBlackBox(p, righe));
  EXPECT_EQ(righe, std::vector<std::string>{"prima"});
}

}  // namespace
