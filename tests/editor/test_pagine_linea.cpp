// The telephone backup and man-down pages through the real editor window.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <QGroupBox>
#include <QLabel>

#include "fixture_editor.h"
#include "main/orologio_finestre.h"

namespace {

// Telephone n's record starts at OffTelefoni + (n-1)*DimTelefono, so telephone 7 is at 83024 +
// 6*18 = 83132 and telephone 2 at 83042. The man-down block starts at 54958.
constexpr std::size_t OffTelefoni = 83024, DimTelefono = 18, OffAntimalore = 54958;

class PagineLinea : public EditorTest {
 protected:
  void Apri(uint32_t versione = 330) {
    Editor({&CreaPaginaTelefoni, &CreaPaginaAntimalore});
    ASSERT_TRUE(finestra->ApriFileCentrale(ScriviCentrale(Dati("c.fc5"), versione, 1, "Prova")));
  }
  uint8_t* B() { return reinterpret_cast<uint8_t*>(&G().Configurazione); }
};

TEST_F(PagineLinea, OpzioniDelTelefono7) {
  Apri(330);
  editor->MostraScheda(15);
  editor->Selettore(15)->Digita(QStringLiteral("2"));
  const std::size_t t7 = OffTelefoni + 6 * DimTelefono, t2 = OffTelefoni + DimTelefono;
  // Both option bytes are cleared so each click's bit is visible. With element 2 shown, the boxes
  // write telephone 7's byte 16.
  B()[t7 + 16] = 0;
  B()[t2 + 16] = 0;
  struct Caso {
    const char* casella;
    uint8_t dopo;
  } casi[] = {{"E_telefono_cb_chiamante", 0x01}, {"E_telefono_cb_continua", 0x03}};
  for (const auto& k : casi) {
    Trova<CasellaBit>(k.casella)->Clicca();
    EXPECT_EQ(B()[t7 + 16], k.dopo) << k.casella;
    EXPECT_EQ(B()[t2 + 16], 0) << k.casella;
  }
  Trova<SpinEdit>("E_telefono_rele")->Digita(QStringLiteral("300"));
  // 300 is typed, but the byte's maximum, 255, is stored.
  EXPECT_EQ(B()[t7 + 17], 255);
  Trova<ListaScelta>("E_telefono_numero_prove")->Scegli(3);
  // The number of tries goes to the shown telephone's byte 16, and row 7 of the report reads 3.
  EXPECT_EQ(B()[t2 + 16], 3);
  EXPECT_EQ(editor->Pagina(15)->RigaReport(7).at("tentativi"), "3");
  EXPECT_FALSE(Trova<QGroupBox>("GB_glb")->isHidden());
  // The length check on leaving the number.
  auto* numero = Trova<CampoTesto>("E_telefono_numero");
  numero->Digita(QStringLiteral("12"));
  // Byte 0 of the record is the number's length: "12" gives 2.
  EXPECT_EQ(B()[t2], 2);
  // returnPressed triggers the length check that leaving the field runs.
  emit numero->returnPressed();
  EXPECT_FALSE(Trova<QLabel>("L_ErrTelef")->isHidden());
  // It blinks like the other error labels.
  auto* lampeggio = Trova<QLabel>("L_ErrTelef")->findChild<Temporizzatore*>();
  ASSERT_NE(lampeggio, nullptr);
  EXPECT_TRUE(lampeggio->isActive());
  // The warning blinks through a 500 ms timer that is a child of the label.
  EXPECT_EQ(lampeggio->interval(), 500);
  numero->Digita(QStringLiteral("123"));
  emit numero->returnPressed();
  EXPECT_TRUE(Trova<QLabel>("L_ErrTelef")->isHidden());
  // A number emptied after the warning has no wrong length: the warning goes.
  numero->Digita(QStringLiteral("12"));
  emit numero->returnPressed();
  ASSERT_FALSE(Trova<QLabel>("L_ErrTelef")->isHidden());
  numero->Digita(QString());
  emit numero->returnPressed();
  EXPECT_TRUE(Trova<QLabel>("L_ErrTelef")->isHidden());
  // An emptied number stores a length of 0.
  EXPECT_EQ(B()[t2], 0);
  // Digits only: the rest of a pasted number is left out, and said.
  const int righe = finestra->NumeroMessaggi();
  numero->Digita(QStringLiteral("02-12|3"));
  // Only digits are kept: "02-12|3" loses '-' and '|' and becomes "02123", length 5.
  EXPECT_EQ(numero->text(), QStringLiteral("02123"));
  EXPECT_EQ(B()[t2], 5);
  // Two message lines are added, and the first names the two removed characters.
  ASSERT_EQ(finestra->NumeroMessaggi(), righe + 2);
  EXPECT_NE(finestra->TestoMessaggio(righe).find(": 2 caratteri non ammessi tolti: - |"), std::string::npos);
  // At version 300 the GB_glb group is hidden.
  Apri(300);
  editor->MostraScheda(15);
  EXPECT_TRUE(Trova<QGroupBox>("GB_glb")->isHidden());
}

TEST_F(PagineLinea, AntimaloreMinutiSecondiEParoleIntatte) {
  Apri(330);
  editor->MostraScheda(20);
  // Bytes 2-9 of the man-down block are copied before any edit; the check after the loop shows no
  // field write touched them.
  const std::vector<uint8_t> parole14(B() + OffAntimalore + 2, B() + OffAntimalore + 10);
  struct Caso {
    const char* campo;
    const char* etichetta;
    const char* digitato;
    std::size_t offset;
    int memorizzato;
    const char* mostrato;
  } casi[] = {{"E_amal_indossato", "L_amal_tci", "6001", 12, 6000, "(100:00)"},
              {"E_amal_nonindossato", "L_amal_tcni", "65", 14, 65, "(01:05)"},
              {"E_amal_parcheggiato", "l_amal_tcp", "0", 16, 0, "(00:00)"},
              {"E_amal_t_malore", nullptr, "121", 10, 120, nullptr},
              {"E_amal_area", nullptr, "7", 0, 7, nullptr}};
  for (const auto& k : casi) {
    Trova<SpinEdit>(k.campo)->Digita(QString::fromLatin1(k.digitato));
    // Each man-down field is a low-byte-first word at its own offset.
    EXPECT_EQ(B()[OffAntimalore + k.offset] | (B()[OffAntimalore + k.offset + 1] << 8), k.memorizzato) << k.campo;
    if (k.etichetta) {
      EXPECT_EQ(Trova<QLabel>(k.etichetta)->text().toStdString(), k.mostrato) << k.campo;
    }
  }
  EXPECT_EQ(std::vector<uint8_t>(B() + OffAntimalore + 2, B() + OffAntimalore + 10), parole14);
  EXPECT_FALSE(Trova<QGroupBox>("GB_trasm")->isEnabled());
  const auto riga = editor->Pagina(20)->RigaReport(1);
  EXPECT_EQ(riga.at("t_indossato"), "6000");
  EXPECT_EQ(riga.at("area"), "7");
  EXPECT_EQ(riga.size(), 10u);
}

TEST_F(PagineLinea, AusiliariEGruppiTest) {
  Editor({&CreaPaginaAusiliari, &CreaPaginaGruppiTest});
  ASSERT_TRUE(finestra->ApriFileCentrale(ScriviCentrale(Dati("c.fc5"), 330, 1, "Prova")));
  auto& c = G().Configurazione;
  c.Uscite[7].descrizione = "Sirena";
  c.Uscite[8].descrizione = "";
  editor->MostraScheda(6);
  auto* modem = Trova<ListaScelta>("E_aux_guasto_modem");
  // 257 entries; index 0 stores 0 and is reported as "Non associata".
  ASSERT_EQ(modem->count(), 257);
  EXPECT_EQ(modem->itemText(7), QStringLiteral("7    - Sirena"));
  // An output with an empty description is listed with a placeholder instead of a bare number.
  EXPECT_EQ(modem->itemText(8), QStringLiteral("8    - * nessuna descrizione *"));
  modem->Scegli(7);
  // The modem fault output is the byte at 54936 + 14.
  EXPECT_EQ(B()[54936 + 14], 7);
  EXPECT_EQ(editor->Pagina(6)->RigaReport(1).at("aux_modem_d"), "7    - Sirena");
  modem->Scegli(0);
  EXPECT_EQ(B()[54936 + 14], 0);
  EXPECT_EQ(editor->Pagina(6)->RigaReport(1).at("aux_modem_d"), "Non associata");
  // A test group starting at 7:05.
  editor->MostraScheda(16);
  editor->Selettore(16)->Digita(QStringLiteral("2"));
  c.GruppiTest[2].ora_inizio = 7;
  c.GruppiTest[2].minuti_inizio = 5;
  Trova<SpinEdit>("E_gruppoT_tempo_durata")->Digita(QStringLiteral("99"));
  // Test group 2 starts at 83150 + 45, and its duration at byte 41 is clamped from 99 to 60.
  EXPECT_EQ(B()[83150 + 45 + 41], 60);
  EXPECT_TRUE(Trova<SpinEdit>("E_gruppoT_ora_inizio_test")->isHidden());
  // The start time comes from the record, with hour and minutes zero-padded: 7 and 5 give "07:05".
  EXPECT_EQ(editor->Pagina(16)->RigaReport(2).at("ora_inizio"), "07:05");
}

}  // namespace
