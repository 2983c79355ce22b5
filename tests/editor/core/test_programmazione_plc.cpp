// Rules of the PLC program editor: operand kinds and ranges, the cells of a
// row, the operand clamp, row insert and delete, the report row, the
// difference hint and the fields each transfer button arms.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "editor/core/programmazione_plc.h"
#include "editor/core/trasferimenti_editor.h"
#include "model/globali.h"

namespace {

// One function-local static effects object, shared by every case, because the button cases below
// are capture-less lambdas that cannot hold one of their own.
EffettiTrasferimento& Effetti() {
  static EffettiTrasferimento nessuno;
  return nessuno;
}

class ProgrammaPLC : public ::testing::Test {
 protected:
  void SetUp() override { NuoviGlobali(); }
  TIstruzionePLC& I(int n) { return G().Configurazione.IstruzioniPLC[static_cast<std::size_t>(n)]; }
  void Metti(int n, int op, int operando) {
    I(n).operazione = static_cast<uint16_t>(op);
    I(n).operando = static_cast<uint16_t>(operando);
  }
  // The instruction bytes as the file holds them: 4 bytes per instruction from offset 68528.
  std::pair<int, int> Byte(int n) {
    // Instruction n sits at 68528 + 4 × (n − 1): for n = 3 that is 68536. The opcode and operand
    // are each read low byte first.
    const auto* b = reinterpret_cast<const uint8_t*>(&G().Configurazione) + 68528 + (n - 1) * 4;
    return {b[0] | b[1] << 8, b[2] | b[3] << 8};
  }
};

// Opcodes 42 and 65535 lie beyond the set: they get no mnemonic, a 0..0 range and are not marked
// as operand-less.
TEST_F(ProgrammaPLC, OperandiPerOpcode) {
  struct Caso {
    uint32_t opcode;
    const char* mnemonico;
    int64_t minimo, massimo;
    bool senza;
  };
  const Caso casi[] = {
      {0, "EOJ", 0, 0, true},       {1, "LD", 1, 512, false},   {26, "XRN", 1, 512, false},
      {3, "LDR", 1, 256, false},    {38, "OTR", 1, 256, false}, {5, "LDT", 1, 256, false},
      {39, "OTT", 1, 256, false},   {7, "LDU", 1, 256, false},  {37, "OT", 1, 256, false},
      {40, "NEG", 0, 0, true},      {41, "NOP", 0, 0, true},    {42, "", 0, 0, false},
      {65535, "", 0, 0, false},
  };
  for (const Caso& c : casi) {
    EXPECT_EQ(MnemonicoPLC(c.opcode), c.mnemonico) << c.opcode;
    EXPECT_EQ(MinimoOperandoPLC(c.opcode), c.minimo) << c.opcode;
    EXPECT_EQ(MassimoOperandoPLC(c.opcode), c.massimo) << c.opcode;
    EXPECT_EQ(SenzaOperandoPLC(c.opcode), c.senza) << c.opcode;
  }
  // Every opcode of the set with an operand names exactly one kind.
  int conteggio[5] = {};
  // Opcodes 0 to 41 are 42 in all, and 3 + 8 + 11 + 9 + 11 = 42, so each one falls into exactly
  // one of the five kinds. The array is indexed by the enum's value.
  for (uint32_t op = 0; op <= 41; ++op) ++conteggio[static_cast<int>(TipoOperandoPLC(op))];
  EXPECT_EQ(conteggio[static_cast<int>(OperandoPLC::Nessuno)], 3);
  EXPECT_EQ(conteggio[static_cast<int>(OperandoPLC::Sensore)], 8);
  EXPECT_EQ(conteggio[static_cast<int>(OperandoPLC::Registro)], 11);
  EXPECT_EQ(conteggio[static_cast<int>(OperandoPLC::Timer)], 9);
  EXPECT_EQ(conteggio[static_cast<int>(OperandoPLC::Uscita)], 11);
}

// For opcodes with an operand the value is clamped to 1..massimo: 9999 → 512, 0 → 1, −5 → 1. For
// 0, 40, 41 and the unknown 99 the result is 0 whatever value is typed.
TEST_F(ProgrammaPLC, LimitaOperando) {
  struct Caso {
    int64_t valore;
    uint32_t opcode;
    int64_t massimo, atteso;
  };
  const Caso casi[] = {
      {40, 1, 512, 40},   {9999, 1, 512, 512}, {300, 3, 256, 256}, {0, 3, 256, 1},
      {-5, 7, 256, 1},    {7, 0, 0, 0},        {7, 40, 0, 0},      {7, 41, 0, 0},
      {7, 99, 0, 0},
  };
  for (const Caso& c : casi) EXPECT_EQ(LimitaOperandoPLC(c.valore, c.opcode, c.massimo), c.atteso) << c.valore;
}

// The rows cover each operand kind, two opcodes without an operand and two damaged rows. The
// operand's description comes from the table of its kind, and a timer adds its duration.
TEST_F(ProgrammaPLC, CelleEReportDiOgniTipo) {
  auto& c = G().Configurazione;
  c.Sensori[12].descrizione = "Porta";
  c.RegistriPLC[3].descrizione = "Memoria";
  c.Uscite[256].descrizione = "Sirena";
  c.TimerPLC[5].descrizione = "Ritardo";
  c.TimerPLC[5].durata = 30;
  Metti(1, 1, 12);
  Metti(2, 3, 3);
  Metti(3, 37, 256);
  Metti(4, 5, 5);
  Metti(5, 40, 0);
  Metti(6, 0, 0);
  Metti(7, 0xFFFF, 0xFFFF);  // from a damaged file
  // A valid opcode whose operand is out of range: the cells show the raw number and a blank
  // description.
  Metti(8, 1, 0xFFFF);

  using Celle = std::array<std::string, 4>;
  EXPECT_EQ(CelleRigaPLC(1, G()), (Celle{" 0001    ", " LD", " 0012    ", " Porta"}));
  EXPECT_EQ(CelleRigaPLC(2, G()), (Celle{" 0002    ", " LDR", " 0003    ", " Memoria"}));
  EXPECT_EQ(CelleRigaPLC(3, G()), (Celle{" 0003    ", " OT", " 0256    ", " Sirena"}));
  EXPECT_EQ(CelleRigaPLC(4, G()), (Celle{" 0004    ", " LDT", " 0005    ", " Ritardo (0030 secondi)"}));
  EXPECT_EQ(CelleRigaPLC(5, G()), (Celle{" 0005    ", " NEG", "", ""}));
  EXPECT_EQ(CelleRigaPLC(6, G()), (Celle{" 0006    ", " EOJ", "", ""}));
  EXPECT_EQ(CelleRigaPLC(7, G()), (Celle{" 0007    ", " ", " 65535    ", " "}));
  EXPECT_EQ(CelleRigaPLC(8, G()), (Celle{" 0008    ", " LD", " 65535    ", " "}));
  // A row beyond the program gives four empty cells.
  EXPECT_EQ(CelleRigaPLC(1001, G()), Celle{});

  using Mappa = std::map<std::string, std::string>;
  // The descriptive text pads the mnemonic to six columns ("LDT" + 3 blanks) and follows the
  // four-digit operand with four blanks. The "operand" field has five digits.
  EXPECT_EQ(RigaReportIstruzioniPLC(4, G()),
            (Mappa{{"nome", "4"}, {"opc", "5"}, {"operand", "00005"},
                   {"descrizione", "LDT   0005    Ritardo (0030 secondi)"}}));
  EXPECT_EQ(RigaReportIstruzioniPLC(1, G()),
            (Mappa{{"nome", "1"}, {"opc", "1"}, {"operand", "00012"}, {"descrizione", "LD    0012    Porta"}}));
  EXPECT_EQ(RigaReportIstruzioniPLC(5, G()),
            (Mappa{{"nome", "5"}, {"opc", "40"}, {"operand", "00000"}, {"descrizione", "NEG   "}}));
  EXPECT_EQ(RigaReportIstruzioniPLC(7, G()),
            (Mappa{{"nome", "7"}, {"opc", "65535"}, {"operand", "65535"}, {"descrizione", "      "}}));
  // Row 0 is outside the program and gives an empty map.
  EXPECT_TRUE(RigaReportIstruzioniPLC(0, G()).empty());
}

TEST_F(ProgrammaPLC, InserisciECancellaRighe) {
  for (int n = 1; n <= RighePLC; ++n) Metti(n, 1, n % 512 + 1);
  struct Caso {
    bool inserisci;
    int riga;
  };
  const Caso casi[] = {{true, 1}, {true, 500}, {true, 1000}, {false, 1}, {false, 500}, {false, 1000}, {true, 0},
                       {false, 1001}};
  for (const Caso& c : casi) {
    // Each case rebuilds the globals and the program, so every insert or delete starts from the
    // same rows with DatiModificati at 0.
    NuoviGlobali();
    // Row n holds operand n % 512 + 1, so a shift of one row always changes the operand and a
    // moved instruction shows where it came from.
    for (int n = 1; n <= RighePLC; ++n) Metti(n, 1, n % 512 + 1);
    if (c.inserisci)
      InserisciRigaPLC(G(), c.riga);
    else
      CancellaRigaPLC(G(), c.riga);
    // Rows 0 and 1001 must leave both the program and the modified flag untouched.
    const bool valida = c.riga >= 1 && c.riga <= RighePLC;
    EXPECT_EQ(G().DatiModificati, valida ? 1 : 0) << c.riga;
    for (int n = 1; n <= RighePLC; ++n) {
      int sorgente = n;  // which old instruction sits at n now (0: the new NOP/EOJ)
      // On insert at r, rows before r keep their instruction, row r takes the new one and each
      // later row holds the one above it, so the last old row is dropped. For example, with r =
      // 500 row 501 holds old 500.
      if (valida && c.inserisci) sorgente = n < c.riga ? n : (n == c.riga ? 0 : n - 1);
      // On delete at r, each later row moves up one and the last row becomes opcode 0 with operand
      // 0.
      if (valida && !c.inserisci) sorgente = n < c.riga ? n : (n == RighePLC ? 0 : n + 1);
      const std::pair<int, int> atteso =
          sorgente == 0 ? std::pair<int, int>{c.inserisci ? 41 : 0, 0} : std::pair<int, int>{1, sorgente % 512 + 1};
      // ASSERT stops a case at its first wrong row instead of reporting a thousand more.
      ASSERT_EQ(Byte(n), atteso) << (c.inserisci ? "inserisci " : "cancella ") << c.riga << " riga " << n;
    }
  }
}

// Row 7 in table 13 has no hint until it is marked. Marked without a snapshot it gives the fixed
// notice. With a snapshot taken before the change, it shows the instruction from the snapshot (LD
// 40), not the current NOP.
TEST_F(ProgrammaPLC, HintDiDifferenza) {
  Metti(7, 1, 40);
  EXPECT_FALSE(HintRigaPLC(7, G(), std::nullopt));
  G().FlagDifferenze[13][7] = 1;
  EXPECT_EQ(HintRigaPLC(7, G(), std::nullopt), "Non disponibile su Rx totale Cgf");
  const FotografiaPLC f = FotografaPLC(G());
  Metti(7, 41, 0);
  EXPECT_EQ(HintRigaPLC(7, G(), f), "7 -  LD -  0040     -  ");
  EXPECT_FALSE(HintRigaPLC(8, G(), f));
  EXPECT_FALSE(HintRigaPLC(0, G(), f));
}

// Requests arm code 43 and sends code 63. An item arms row 17 with a last of 1. The table forms
// run up to 1000, and sends also count the elements to go and set step 1.
TEST_F(ProgrammaPLC, IPulsantiDiTrasferimentoArmanoICampi) {
  struct Atteso {
    uint8_t codice, modo;
    uint16_t elemento, ultimo;
    uint32_t daInviare;
    uint8_t passo;
  };
  struct Caso {
    const char* nome;
    bool (*arma)(Globali&, int);
    Atteso atteso;
  };
  const Caso casi[] = {
      {"richiedi item", [](Globali&, int r) { return RichiediElemento(Effetti(), r); }, {43, 43, 17, 1, 0, 0}},
      {"richiedi tabella", [](Globali&, int) { return RichiediTabella(Effetti()); }, {43, 43, 0, 1000, 0, 0}},
      {"invia item", [](Globali&, int r) { return InviaElemento(Effetti(), r); }, {63, 63, 17, 1, 1, 1}},
      {"invia tabella", [](Globali&, int) { return InviaTabella(Effetti()); }, {63, 63, 1, 1000, 1000, 1}},
  };
  for (const Caso& c : casi) {
    NuoviGlobali();
    // The PLC editor active: its table is the one the buttons work on.
    G().TabellaCorrente = G().TabellaGriglia = 13;
    auto& f = G().FlagDifferenze[13];
    // Mark 0 is the table's own mark, and 17 and 400 are rows, so the item request on 17 still
    // leaves 400 marked.
    f[0] = f[17] = f[400] = 1;
    ASSERT_TRUE(c.arma(G(), 17)) << c.nome;
    const auto& sp = G().StatoProtocollo;
    EXPECT_EQ(sp.CodiceTrasferimento, c.atteso.codice) << c.nome;
    EXPECT_EQ(sp.ModoTrasferimento, c.atteso.modo) << c.nome;
    EXPECT_EQ(sp.ElementoTrasferimento, c.atteso.elemento) << c.nome;
    EXPECT_EQ(sp.UltimoElemento, c.atteso.ultimo) << c.nome;
    EXPECT_EQ(sp.ElementiDaInviare, c.atteso.daInviare) << c.nome;
    EXPECT_EQ(sp.PassoInvio, c.atteso.passo) << c.nome;
    // Marks: the item request clears its row and keeps the table's mark while
    // another row is marked; the table request clears them all; sends keep them.
    const std::string nome = c.nome;
    const bool item = nome == "richiedi item", tabella = nome == "richiedi tabella";
    EXPECT_EQ(f[17], item || tabella ? 0 : 1) << c.nome;
    EXPECT_EQ(f[400], tabella ? 0 : 1) << c.nome;
    EXPECT_EQ(f[0], tabella ? 0 : 1) << c.nome;
    // A pending step: nothing changes.
    const StatoProtocolloT prima = sp;
    // With the transfer already armed a second press returns false and leaves the element
    // untouched.
    EXPECT_FALSE(c.arma(G(), 18)) << c.nome;
    EXPECT_EQ(sp.ElementoTrasferimento, prima.ElementoTrasferimento) << c.nome;
  }
  // The table's mark clears with its last marked row.
  NuoviGlobali();
  G().TabellaCorrente = G().TabellaGriglia = 13;
  // Only row 5 is marked here, so clearing it leaves no marked row and the table's mark goes with
  // it.
  G().FlagDifferenze[13][0] = G().FlagDifferenze[13][5] = 1;
  ASSERT_TRUE(RichiediElemento(Effetti(), 5));
  EXPECT_EQ(G().FlagDifferenze[13][0], 0);
}

}  // namespace
