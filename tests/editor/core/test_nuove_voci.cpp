// Checks of the new-configuration and new-password dialogs.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "editor/core/nuove_voci.h"
#include "model/default.h"
#include "model/file_configurazione.h"
#include "model/globali.h"
#include "model/password.h"

namespace {

class NuoveVoci : public ::testing::Test {
 protected:
  // Codes are set so that passwords 7 and 3, access PINs of users 4000 and 12, and the arming PIN
  // of user 30 already exist before each case.
  void SetUp() override {
    NuoviGlobali();
    auto& c = G().Configurazione;
    c.Password[7].codice = CodificaPassword("4321", 7);
    c.Password[3].codice = CodificaPassword("1111", 3);
    c.Utenti[4000].PIN = CodificaPassword("9876", 4000);
    c.Utenti[12].PIN = CodificaPassword("5555", 12);
    c.Utenti[30].PIN_inserimento = CodificaPassword("2468", 30);
  }
};

// ControllaNuovaPassword returns the first error text or "", with mostrato being the entry under
// edit. A code equal to that entry's own code is not a duplicate, and the message names the entry
// that already holds it.
TEST_F(NuoveVoci, PrimoErroreDelCodice) {
  const auto& c = G().Configurazione;
  struct Caso {
    int modo;
    const char* testo;
    const char* conferma;
    int mostrato;
    const char* errore;
  };
  // "2468" equals user 30's arming PIN and "9876" equals user 4000's access PIN, yet both are
  // accepted in the arming modes, so only access PINs and operator passwords are compared. " 77 "
  // against "77" also passes the sameness check.
  const Caso casi[] = {
      {PasswordOperatore, "4321", "4321", 3, "Password duplicata (7)!"},
      {PasswordOperatore, "4321", "4321", 7, ""},  // its own code
      {PasswordOperatore, "1111", "1111", 3, ""},
      // Only the first error: a duplicate code typed differently twice.
      {PasswordOperatore, "4321", "432", 3, "I testi sono differenti!"},
      {PinAccesso, "9876", "9876", 12, "PIN duplicato (4000)!"},
      {PinAccesso, "5555", "5555", 12, ""},
      {PinAccesso, "5555", "5555", 13, "PIN duplicato (12)!"},
      {PinInserimento, "2468", "2468", 12, ""},  // arming PINs are not compared
      {PinDisinserimento, "9876", "9876", 12, ""},
      {PinAccesso, "", "", 12, ""},  // the empty code is accepted
      {PinAccesso, " 77 ", "77", 12, ""},
  };
  for (const auto& k : casi)
    EXPECT_EQ(ControllaNuovaPassword(k.modo, k.testo, k.conferma, k.mostrato, c), k.errore)
        << k.modo << " " << k.testo << " " << k.mostrato;
}

TEST_F(NuoveVoci, NomeEFile) {
  // A name of blanks only is rejected, while " a " is accepted.
  EXPECT_FALSE(NomeNuovaCentraleValido(""));
  EXPECT_FALSE(NomeNuovaCentraleValido("    "));
  EXPECT_TRUE(NomeNuovaCentraleValido(" a "));
  namespace fs = std::filesystem;
  const fs::path cartella = fs::temp_directory_path() / "brelto_nuove_voci";
  fs::create_directories(cartella / "sotto");
  const std::string file = (cartella / "a.fc5").string();
  // The path through "sotto/.." names the same file, even though a.fc5 is not written until below;
  // an empty path never matches.
  EXPECT_TRUE(StessoFile(file, (cartella / "sotto/../a.fc5").string()));
  EXPECT_FALSE(StessoFile(file, (cartella / "b.fc5").string()));
  EXPECT_FALSE(StessoFile(file, ""));

  // The description is cut to 70 characters; the open configuration's mark stays.
  G().DatiModificati = 1;
  auto r = std::make_unique<TConfigurazione>();
  ASSERT_TRUE(ScriviNuovaCentrale(file, std::string(80, 'd'), *r));
  EXPECT_EQ(G().DatiModificati, 1);
  auto letta = std::make_unique<TConfigurazione>();
  // The written file is read back, checking that the description was cut to 70 of the 80
  // characters and that the TCP port equals the default one.
  ASSERT_TRUE(CaricaConfigurazione(file, *letta));
  EXPECT_EQ(letta->descrizione.str(), std::string(70, 'd'));
  auto attesa = std::make_unique<TConfigurazione>();
  ConfigurazioneDefault(*attesa);
  EXPECT_EQ(letta->porta_TCP, attesa->porta_TCP);
  // A missing folder makes the write fail instead of creating it.
  EXPECT_FALSE(ScriviNuovaCentrale((cartella / "manca/x.fc5").string(), "x", *r));
  fs::remove_all(cartella);
}

}  // namespace
