// The gates page through the real editor window.

#include <gtest/gtest.h>

#include <cstring>

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

#include "fixture_editor.h"

namespace {

// Byte offsets and record sizes in the configuration image. Gate n starts at OffVarchi +
// (n-1)*DimVarco, so gate 3 is at 83288 + 2*68 = 83424. Concentrator n starts at OffConcentratori
// + (n-1)*DimConcentratore.
constexpr std::size_t OffVarchi = 83288, DimVarco = 68, OffConcentratori = 43736, DimConcentratore = 112;

class PaginaVarchi : public EditorTest {
 protected:
  // Writes and opens a fresh central file at the given version, then shows table 17. The version
  // loop calls it again for each case, so every case starts from a newly written file.
  void Apri(uint32_t versione) {
    Editor({&CreaPaginaVarchi});
    ASSERT_TRUE(finestra->ApriFileCentrale(ScriviCentrale(Dati("c.fc5"), versione, 1, "Prova")));
    editor->MostraScheda(17);
  }
  void Mostra(int n) { editor->Selettore(17)->Digita(QString::number(n)); }
  // Raw byte view of the loaded configuration, so the tests can set and check fields by offset
  // without going through the widgets.
  uint8_t* B() { return reinterpret_cast<uint8_t*>(&G().Configurazione); }
};

TEST_F(PaginaVarchi, GruppoUscitaEAreePerVersione) {
  struct Caso {
    uint32_t versione;
    bool aree;
  } casi[] = {{300, false}, {309, false}, {310, true}, {330, true}};
  for (const auto& k : casi) {
    Apri(k.versione);
    Mostra(5);
    EXPECT_EQ(!Trova<QListWidget>("E_varco_aree")->isHidden(), k.aree) << k.versione;
    EXPECT_EQ(!Trova<QLabel>("L_aav")->isHidden(), k.aree) << k.versione;
    EXPECT_TRUE(Trova<QGroupBox>("GB_lettore_U")->isHidden());
    // Concentrator 2 becomes a two-gate panel serving gate 5 as its second gate.
    B()[OffConcentratori + DimConcentratore + 0] = 3;
    // Byte 0 of concentrator 2's record gets 3 and byte 3 gets 5. Gate 5 is the gate whose page
    // should now show the exit reader group.
    B()[OffConcentratori + DimConcentratore + 3] = 5;
    Mostra(4);
    // Gate 4 is not named by the concentrator, so its exit reader group stays hidden even after
    // the record changed.
    EXPECT_TRUE(Trova<QGroupBox>("GB_lettore_U")->isHidden());
    Mostra(5);
    EXPECT_FALSE(Trova<QGroupBox>("GB_lettore_U")->isHidden());
  }
}

TEST_F(PaginaVarchi, MemorizzazioniAiLoroOffset) {
  Apri(330);
  G().NumAree = 16;
  Mostra(3);
  // Gate 3's record start, 83288 + 2*68 = 83424.
  const std::size_t v = OffVarchi + 2 * DimVarco;
  struct Caso {
    const char* campo;
    const char* digitato;
    std::size_t offset;
    // Where a field clamps, the stored value differs from the typed one: 25 becomes 20, 5 becomes
    // 3, 40 becomes 32 and 301 becomes 300.
    int valore;  // little-endian word or byte
    bool parola;
  } casi[] = {{"E_varco_t_attesa_PIN_E", "25", 62, 20, false}, {"E_varco_tentativi_PIN_E", "5", 63, 3, false},
              {"E_varco_t_attesa_PIN_U", "7", 65, 7, false},   {"E_varco_tentativi_PIN_U", "2", 66, 2, false},
              {"E_varco_programma", "40", 60, 32, false},      {"E_varco_t_comando", "301", 44, 300, true},
              {"E_varco_t_controllo_apertura", "12", 46, 12, true}, {"E_varco_segnala_entrata_1", "256", 48, 256, true},
              {"E_varco_segnala_uscita_2", "9", 54, 9, true}};
  for (const auto& k : casi) {
    Trova<SpinEdit>(k.campo)->Digita(QString::fromLatin1(k.digitato));
    // Words are read low byte first, so offset 48 holding 0x00, 0x01 gives 256.
    const int letto = k.parola ? B()[v + k.offset] | (B()[v + k.offset + 1] << 8) : B()[v + k.offset];
    EXPECT_EQ(letto, k.valore) << k.campo;
  }
  Trova<ListaScelta>("E_varco_lettore_E")->Scegli(1);
  EXPECT_EQ(B()[v + 61], 1);
  Trova<ListaScelta>("E_varco_lettore_U")->Scegli(3);
  EXPECT_EQ(B()[v + 64], 3);
  EXPECT_EQ(editor->Pagina(17)->RigaReport(3).at("lettore_u"), "Magnetico");
  EXPECT_EQ(editor->Pagina(17)->RigaReport(3).at("lettore_e"), "Wiegand 37");
  // Bit 0 is cleared first so the click's effect is visible: 0x06 becomes 0x07.
  B()[v + 42] = 0x06;
  Mostra(3);
  Trova<CasellaBit>("CB_varco_stato_NC")->Clicca();
  EXPECT_EQ(B()[v + 42], 0x07);
  // Areas: with 16 areas, ticking "A 20" stores nothing above bit 15.
  std::memset(B() + v + 56, 0xFF, 4);
  Mostra(3);
  // Unchecking then checking makes sure the state really changes, so the write runs. Item 19 ("A
  // 20") is above the 16 areas.
  Trova<QListWidget>("E_varco_aree")->item(19)->setCheckState(Qt::Unchecked);
  Trova<QListWidget>("E_varco_aree")->item(19)->setCheckState(Qt::Checked);
  EXPECT_EQ(B()[v + 56], 0xFF);
  EXPECT_EQ(B()[v + 57], 0xFF);
  EXPECT_EQ(B()[v + 58], 0x00);
  EXPECT_EQ(B()[v + 59], 0x00);
}

}  // namespace
