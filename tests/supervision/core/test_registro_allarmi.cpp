// The alarm list and the alarm log: exact lines and header, the list limit,
// a log recreated or unwritable, and the log read back with damaged lines.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "effetti_registrati.h"
#include "peer/centrale_applicativa.h"

namespace {

using prova::DecodificaTest;
using CA = CentraleApplicativa;

// Each log starts with exactly this header; each data line after it has eleven fields, each closed
// by ';', and ends in CR LF.
const std::string Intestazione =
    "transizione;evento;classe;elemento;colore BG;colore FG;indice immagine;testo evento;data e ora;testo "
    "elemento;descrizione\r\n";

TEST_F(DecodificaTest, LogLinesAndHeaderAreExact) {
  auto& g = G();
  // The description holds ';', CR and LF. The log turns ';' into ',' and CR and LF into one space
  // each, which gives "Porta, retro  lato", while the list keeps the text unchanged.
  g.Configurazione.Sensori[7].descrizione = "Porta; retro\r\nlato";
  g.Sorveglianza.MisureSensori[7] = 22.5f;
  DecodificaEvento(CA::RecordElemento(0, 0, 2, 10, 7));                      // sensor row 2 ending
  // The first argument is seconds from 01-01-1990, so 59 gives 00:00:59. The measure is appended
  // to the description as "    22.5 " followed by the byte 0xB0 and "C".
  DecodificaEvento(CA::RecordElemento(59, 2, 34, 10, 7));                    // MISURA, transition 2
  // 3600 seconds gives 01:00:00, and 86399 on the next line gives 23:59:59, the last second of the
  // first day.
  DecodificaEvento(CA::RecordSistema(3600, 20, 0, 0, 0));                    // system event
  // Unknown events still produce a row. In the list, the numbers in its description are separated
  // by ';', and the log writes them with ','.
  DecodificaEvento(CA::RecordElemento(86399, 1, 7, 6, 4095));                // not handled
  const std::string atteso =
      Intestazione +
      "0;002;10;0007;0000FF00;00000000;1;RIPOSO;01-01-1990 00:00:00;Sns 7;Porta, retro  lato;\r\n"
      "1;034;10;0007;00FFFF00;00000000;7;MISURA;01-01-1990 00:00:59;Sns 7;Porta, retro  lato    22.5 \xB0" "C;\r\n"
      "3;000;00;0001;00FFFF00;00000000;7;---;01-01-1990 01:00:00;U.C.;Attivazione Centrale;\r\n"
      "1;007;06;0002;00C0C0C0;00000000;5;---;01-01-1990 23:59:59;??? ;"
      "Non gestito: classe: 6, evento: 7, elemento: 4095, transizione: 1;\r\n";
  // The whole file is compared byte for byte, header and CR LF included.
  EXPECT_EQ(Log(), atteso);
  // The list keeps the texts as they are, newest first.
  ASSERT_EQ(effetti.lista.Numero(), 4u);
  // The list is newest first, so Riga(0) is the last event decoded and Riga(3) the first.
  EXPECT_EQ(effetti.lista.Riga(0).descrizione, "Non gestito: classe: 6; evento: 7; elemento: 4095; transizione: 1");
  EXPECT_EQ(effetti.lista.Riga(3).descrizione, "Porta; retro\r\nlato");
  EXPECT_EQ(effetti.lista.Riga(2).descrizione, "Porta; retro\r\nlato    22.5 \xB0" "C");
}

TEST_F(DecodificaTest, TheLogIsRecreatedWithItsHeaderAndAnUnwritableLogKeepsTheRow) {
  DecodificaEvento(CA::RecordSistema(0, 22, 0, 0, 0));
  // Once the log is deleted, the next event recreates it with its header before its line.
  std::filesystem::remove(cartella / "prova_Allarmi.txt");
  effetti.lista.Svuota();  // "Cancella lista": the log goes on
  DecodificaEvento(CA::RecordSistema(0, 20, 0, 0, 0));
  EXPECT_EQ(Log(), Intestazione + "3;000;00;0001;00FFFF00;00000000;7;---;01-01-1990 00:00:00;U.C.;"
                                  "Attivazione Centrale;\r\n");
  EXPECT_EQ(effetti.lista.Numero(), 1u);
  // A log that cannot be written: the error is reported, the row stays.
  std::filesystem::remove(cartella / "prova_Allarmi.txt");
  // A directory with the log's name makes the write fail. The error names the file, and the row
  // still reaches the list.
  std::filesystem::create_directory(cartella / "prova_Allarmi.txt");
  DecodificaEvento(CA::RecordSistema(0, 22, 0, 0, 0));
  EXPECT_EQ(effetti.lista.Numero(), 2u);
  ASSERT_EQ(effetti.errori.size(), 1u);
  EXPECT_NE(effetti.errori[0].find("prova_Allarmi.txt"), std::string::npos);
}

TEST(ListaAllarmi, TheRowAfterTheThousandthDropsTheOldest) {
  ListaAllarmi lista;
  for (int i = 1; i <= 1000; ++i) {
    RigaAllarme r;
    r.descrizione = std::to_string(i);
    // Aggiungi returns false while there is room and true when the oldest row was dropped.
    EXPECT_FALSE(lista.Aggiungi(r));
  }
  RigaAllarme r;
  r.descrizione = "1001";
  EXPECT_TRUE(lista.Aggiungi(r));
  ASSERT_EQ(lista.Numero(), 1000u);
  EXPECT_EQ(lista.Riga(0).descrizione, "1001");
  // Row "1" is the one dropped, so the oldest row left is "2".
  EXPECT_EQ(lista.Riga(999).descrizione, "2");
}

TEST_F(DecodificaTest, HistoryReadsTheLogNewestFirstAndDamagedLinesAsFarAsTheyGo) {
  const std::string file = (cartella / "storico.txt").string();
  std::vector<RigaAllarme> righe;
  // A missing file returns false. A file with only the header returns true with no rows.
  EXPECT_FALSE(LeggiStoricoAllarmi(file, righe));
  std::ofstream(file, std::ios::binary) << Intestazione;
  EXPECT_TRUE(LeggiStoricoAllarmi(file, righe));
  EXPECT_TRUE(righe.empty());

  // Each line is read field by field as far as it goes. The empty line yields no row, and the
  // three-field line yields an empty row. The test expects a '$' before the hex to be accepted,
  // and non-numbers or the nine-digit value to read as 0.
  std::ofstream(file, std::ios::binary)
      << Intestazione
      << "1;002;10;0007;000000FF;00000000;0;ALLARM;01-01-1990 00:00:00;Sns 7;Porta;\r\n"
      << "x;y;z;w;GG;00FFFFFF;nove;---;02-01-1990 00:00:00;U.C.;Riga rovinata;\r\n"
      << "1;034;10;0007;$00FFFF00;123456789;7;MISURA;03-01-1990 00:00:00;Sns 7;Descrizione;con;punti;\n"
      << "\r\n"
      << "1;002;10\r\n"
      << "1;002;10;0007;0000FF00;00000000;1;RIPOSO;04-01-1990 00:00:00;Sns 7;Senza fine";
  ASSERT_TRUE(LeggiStoricoAllarmi(file, righe));
  ASSERT_EQ(righe.size(), 5u);
  const RigaAllarme senzaFine{"RIPOSO", "04-01-1990 00:00:00", "Sns 7", "Senza fine", 0x00FF00, 0, 1};
  EXPECT_EQ(righe[0], senzaFine);
  EXPECT_EQ(righe[1], RigaAllarme{});  // only the skipped numbers
  // The description ends at its own ';', so "con" and "punti" are dropped, and a lone LF still
  // ends the line.
  const RigaAllarme conPunti{"MISURA", "03-01-1990 00:00:00", "Sns 7", "Descrizione", 0xFFFF00, 0, 7};
  EXPECT_EQ(righe[2], conPunti);
  const RigaAllarme rovinata{"---", "02-01-1990 00:00:00", "U.C.", "Riga rovinata", 0, 0xFFFFFF, 0};
  EXPECT_EQ(righe[3], rovinata);
  const RigaAllarme prima{"ALLARM", "01-01-1990 00:00:00", "Sns 7", "Porta", 0x0000FF, 0, 0};
  EXPECT_EQ(righe[4], prima);
}

TEST_F(DecodificaTest, WhatTheLogWritesReadsBackTheSame) {
  G().Configurazione.Sensori[3].descrizione = "Caf\xE9";
  for (uint8_t ev : {1, 2, 3, 10, 34, 62}) DecodificaEvento(CA::RecordElemento(1000, 1, ev, 10, 3));
  std::vector<RigaAllarme> righe;
  ASSERT_TRUE(LeggiStoricoAllarmi((cartella / "prova_Allarmi.txt").string(), righe));
  ASSERT_EQ(righe.size(), effetti.lista.Numero());
  // A Latin-1 description survives writing and reading, and the rows come back in list order.
  for (std::size_t i = 0; i < righe.size(); ++i) EXPECT_EQ(righe[i], effetti.lista.Riga(i));
}

}  // namespace
