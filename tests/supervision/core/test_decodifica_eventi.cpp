// The event decoding, from records laid out byte by byte: system events
// (version, enable flags), element events and their live arrays, gate and
// measure records, command results, setting echoes and whole event lists
// through the real application-message dispatcher.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "effetti_registrati.h"
#include "supervision/core/destinatari_pannello.h"
#include "protocollo/destinatari_registrati.h"
#include "model/colori.h"
#include "model/file_configurazione.h"
#include "peer/centrale_applicativa.h"

namespace {

using prova::DecodificaTest;
using CA = CentraleApplicativa;

// 86400 s is one day and 3661 s is 1 h 1 min 1 s past the zero time, which a setting echo with
// zero time logs as 01-01-1990 00:00:00.
constexpr uint32_t T0 = 86400 + 3661;  // 02-01-1990 01:01:01
const char* Data0 = "02-01-1990 01:01:01";

// Builds a system record at T0; the three payload bytes default to zero for events that carry
// none.
std::string Sistema(uint8_t codice, uint8_t b8 = 0, uint8_t b9 = 0, uint8_t b10 = 0) {
  return CA::RecordSistema(T0, codice, b8, b9, b10);
}
// Builds an element record at T0; the table cases pass `transizione` first, before event, class
// and element.
std::string Elemento(uint8_t transizione, uint8_t evento, uint8_t classe, uint16_t elemento) {
  return CA::RecordElemento(T0, transizione, evento, classe, elemento);
}

// ---------------------------------------------------------------------------
// Version report

struct CasoVersione {
  uint8_t versione, revisione, terzo;
  uint32_t attesa;
  uint8_t revisione_hw;    // in the record after the report
  uint8_t abilitazioni;    // StatoAbilitazioni after the report
  const char* riga;
  const char* testo;
};

// Going by the cases, versione and revisione join as versione×10+revisione (21,1 → 211), except
// that 30,0 gives 100. Up to 211 the third byte becomes StatoAbilitazioni and revisione_HW keeps
// its 5. From 212 on, the third byte becomes revisione_HW and StatoAbilitazioni keeps 0xAA.
TEST_F(DecodificaTest, VersionReportStoresTheVersionWhereTheThirdByteGoesAndSavesTheFile) {
  const CasoVersione casi[] = {
      {30, 0, 0x07, 100, 5, 0x07, "Versione: 3.0 - Revisione: 0", "HW: 5 - Versione: 3.0 - Revisione: 0"},
      {21, 1, 0x03, 211, 5, 0x03, "Versione: 2.1 - Revisione: 1", "HW: 5 - Versione: 2.1 - Revisione: 1"},
      {21, 2, 0x09, 212, 9, 0xAA, "Versione: 2.1 - Revisione: 2", "HW: 9 - Versione: 2.1 - Revisione: 2"},
      {31, 0, 0x02, 310, 2, 0xAA, "Versione: 3.1 - Revisione: 0", "HW: 2 - Versione: 3.1 - Revisione: 0"},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.attesa);
    auto& g = G();
    // Known starting values, so the checks show which of the two fields took the third byte.
    g.Configurazione.revisione_HW = 5;
    g.StatoAbilitazioni = 0xAA;
    g.DatiModificati = 0;
    // The fixture runs once per TEST_F, not once per case, so the recorder is cleared by hand.
    effetti = {};
    // Removing the file first means the load below can only succeed if this decode saved it.
    std::filesystem::remove(g.NomeFileConfigurazione);
    EXPECT_EQ(DecodificaEvento(Sistema(186, c.versione, c.revisione, c.terzo)), "");
    EXPECT_EQ(g.VersioneFirmware, c.attesa);
    EXPECT_EQ(g.Configurazione.versione_firmware, c.attesa);
    EXPECT_EQ(g.Configurazione.revisione_HW, c.revisione_hw);
    EXPECT_EQ(g.StatoAbilitazioni, c.abilitazioni);
    // Of the four cases, only 100 and 211 show the enable labels.
    EXPECT_EQ(effetti.abilitazioni_visibili, c.attesa <= 211) << "the enable labels follow a report below 212";
    ASSERT_EQ(effetti.lista.Numero(), 1u);
    EXPECT_EQ(Ultima().descrizione, c.riga);
    EXPECT_EQ(Ultima().testoEvento, "---");
    EXPECT_EQ(Ultima().coloreBG, 0xFFFF00u);
    EXPECT_EQ(Ultima().testoElemento, "U.C.");
    EXPECT_EQ(g.TestoVersione, c.testo);
    EXPECT_EQ(effetti.testo_versione, c.testo);
    EXPECT_EQ(effetti.aggiorna_comandi, 1);
    EXPECT_EQ(effetti.adatta_versione, 1);
    // Saved without a question: the file holds the new version.
    EXPECT_TRUE(prompt->domande.empty());
    EXPECT_EQ(g.DatiModificati, 0);
    // Reading the file back confirms that the saved configuration, not only memory, holds the new
    // version.
    TConfigurazione* letto = new TConfigurazione;
    ASSERT_TRUE(CaricaConfigurazione(g.NomeFileConfigurazione, *letto));
    EXPECT_EQ(letto->versione_firmware, c.attesa);
    delete letto;
  }
  // The version report is logged as a system event of the control unit.
  EXPECT_EQ(RigheLog().back(), "3;000;00;0001;00FFFF00;00000000;7;---;02-01-1990 01:01:01;U.C.;"
                               "Versione: 3.1 - Revisione: 0;");
}

TEST_F(DecodificaTest, VersionReportWithUnsavedChangesStaysInMemoryAndTellsTheUserWithoutAsking) {
  auto& g = G();
  // Unsaved edits: nothing is asked and nothing written; the record holds the
  // version, stays marked unsaved (red marks too), and a blue line says so.
  g.DatiModificati = 1;
  // Marks on two cells of one row, used below to show the saves leave them set.
  g.FlagDifferenze[1][0] = g.FlagDifferenze[1][7] = 1;
  DecodificaEvento(Sistema(186, 31, 0, 2));
  EXPECT_TRUE(prompt->domande.empty());
  EXPECT_TRUE(prompt->messaggi.empty());
  EXPECT_EQ(g.VersioneFirmware, 310u);
  EXPECT_EQ(g.Configurazione.versione_firmware, 310u);
  EXPECT_EQ(g.DatiModificati, 1);
  EXPECT_EQ(g.FlagDifferenze[1][7], 1);
  EXPECT_FALSE(std::filesystem::exists(g.NomeFileConfigurazione));
  ASSERT_EQ(effetti.messaggi.size(), 2u);
  EXPECT_EQ(effetti.messaggi[0],
            std::make_pair(std::string("La versione firmware della centrale è nella configurazione: salvare per "
                                       "conservarla"),
                           ColoreBlu));
  // Each notice is followed by an empty line in the same call, as the transfer end and the event
  // 40 lines show too.
  EXPECT_EQ(effetti.messaggi[1].first, "");
  EXPECT_GE(effetti.pannello_mostrato, 1);
  // Once saved by the user, the next report saves by itself; the marks stay.
  g.DatiModificati = 0;
  effetti = {};
  DecodificaEvento(Sistema(186, 32, 5, 2));
  EXPECT_TRUE(prompt->domande.empty());
  EXPECT_EQ(g.DatiModificati, 0);
  EXPECT_TRUE(std::filesystem::exists(g.NomeFileConfigurazione));
  EXPECT_TRUE(effetti.messaggi.empty());
  EXPECT_EQ(g.FlagDifferenze[1][7], 1);
  // A file that cannot be written (its folder is a regular file): said in
  // red, the changes stay marked.
  g.NomeFileConfigurazione = (cartella / "prova.fc5" / "prova.fc5").string();
  // Same call as before, now with an unwritable path: DatiModificati goes back to 1, so the
  // changes count as unsaved again.
  DecodificaEvento(Sistema(186, 32, 6, 2));
  EXPECT_TRUE(prompt->domande.empty());
  EXPECT_EQ(g.DatiModificati, 1);
  ASSERT_EQ(effetti.messaggi.size(), 2u);
  EXPECT_EQ(effetti.messaggi[0].first, std::string(TestoErroreSalvataggio) + g.NomeFileConfigurazione);
  EXPECT_EQ(effetti.messaggi[0].second, ColoreRosso);
  EXPECT_EQ(effetti.messaggi[1].first, "");
}

// ---------------------------------------------------------------------------
// Enable flags

TEST_F(DecodificaTest, EnableFlagsSetTheLabelsTheFlashNoticeAndTheConcentratorTransfer) {
  // `flash` is the expected FlashNonAzzerata argument after decoding.
  struct Caso {
    uint8_t flag;
    uint32_t versione;
    const char* cfg;
    const char* mnt;
    bool flash;
  };
  // The flash notice shows only at version 310 and with bit 4 clear: 0x13 and version 309 both
  // hide it. Bits 0 and 1 pick the configuration label, and bit 2 alone gives the maintenance
  // label.
  const Caso casi[] = {
      {0x03, 310, "Configurazione ABILITATA", "", true},
      {0x01, 310, "Configurazione abilitata solo da utente", "", true},
      {0x02, 310, "Configurazione abilitata solo da manutentore", "", true},
      {0x04, 310, "Configurazione DISABILITATA", "Sistema IN MANUTENZIONE", true},
      {0x13, 310, "Configurazione ABILITATA", "", false},
      {0x03, 309, "Configurazione ABILITATA", "", false},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(int{c.flag});
    effetti = {};
    G().VersioneFirmware = c.versione;
    // The first payload byte carries only bit 0, which picks the row text; the second carries the
    // whole flag word.
    DecodificaEvento(Sistema(187, c.flag & 1, c.flag));
    EXPECT_EQ(G().StatoAbilitazioni, c.flag);
    EXPECT_TRUE(effetti.abilitazioni_visibili);
    EXPECT_EQ(effetti.abil_cfg, c.cfg);
    EXPECT_EQ(effetti.abil_mnt, c.mnt);
    EXPECT_EQ(effetti.flash_visibile, c.flash);
    EXPECT_EQ(Ultima().descrizione, (c.flag & 1) ? "Configurazione abilitata" : "Configurazione disabilitata");
    EXPECT_EQ(effetti.aggiorna_comandi, 1);
    EXPECT_EQ(effetti.riselezioni, 1);
  }
  // Bit 3: the transfer to the concentrators; its end is said once, in blue.
  effetti = {};
  // While bit 3 is set (0x0B), the transfer notice is shown and the start time is left untouched.
  G().Celle.InizioTrasferimento = 1234;
  DecodificaEvento(Sistema(187, 1, 0x0B));
  EXPECT_TRUE(effetti.agg_conc_visibile);
  EXPECT_EQ(G().Celle.InizioTrasferimento, 1234);
  EXPECT_TRUE(effetti.messaggi.empty());
  // Clearing bit 3 hides the notice, zeroes the start time and adds the blue completion line plus
  // an empty line.
  DecodificaEvento(Sistema(187, 1, 0x03));
  EXPECT_FALSE(effetti.agg_conc_visibile);
  EXPECT_EQ(G().Celle.InizioTrasferimento, 0);
  const std::vector<std::pair<std::string, uint32_t>> fine{{"Trasferimento ai concentratori effettuato", ColoreBlu},
                                                           {"", ColoreBlu}};
  EXPECT_EQ(effetti.messaggi, fine);
  // The recorder is not cleared here, so equal messages prove that a second clear, with the notice
  // already hidden, adds nothing.
  DecodificaEvento(Sistema(187, 1, 0x03));
  EXPECT_EQ(effetti.messaggi, fine);
}

TEST_F(DecodificaTest, OtherSystemEventsAddTheirRowOrNothing) {
  const std::pair<uint8_t, const char*> casi[] = {
      {20, "Attivazione Centrale"}, {22, "Sistema in servizio"}, {108, "Inizio ora legale"}, {110, "Fine ora legale"}};
  for (const auto& [codice, testo] : casi) {
    // The decoder consumes exactly one record and returns the bytes after it.
    EXPECT_EQ(DecodificaEvento(Sistema(codice) + "rest"), "rest");
    EXPECT_EQ(Ultima().descrizione, testo);
    EXPECT_EQ(Ultima().dataOra, Data0);
  }
  // Code 21 adds no row: the count stays at the four rows of the loop above.
  DecodificaEvento(Sistema(21));
  EXPECT_EQ(effetti.lista.Numero(), 4u);
}

// ---------------------------------------------------------------------------
// Element events

struct CasoStato {
  uint8_t classe;
  uint16_t elemento;
  uint8_t evento, transizione;
  // Read after each decode, through references to the live arrays, so it sees the value the decode
  // left.
  std::function<int()> letto;  // the live cell, -1 when none may change
  int atteso;
};

TEST_F(DecodificaTest, ElementEventsWriteTheLiveArraysOnlyInsideTheirTables) {
  auto& s = G().Sorveglianza;
  // Limits valid area numbers to 16; area 17 must then stay untouched.
  G().NumAree = 16;
  // Row for outputs: 9 with transition 1 and 2 both give 5 (1×4+1), transition 0 gives 4. Outputs
  // 257 and up, sensors above 512, concentrators above 64 and terminals above 8 are outside their
  // tables.
  const CasoStato casi[] = {
      // Outputs: transitions 1 and 2 give the same value, row x 4 + transition.
      {12, 9, 23, 1, [&] { return s.StatiUscite[9]; }, 5},
      {12, 9, 23, 2, [&] { return s.StatiUscite[9]; }, 5},
      {12, 9, 23, 0, [&] { return s.StatiUscite[9]; }, 4},
      {12, 256, 23, 1, [&] { return s.StatiUscite[256]; }, 5},
      {12, 257, 23, 1, [&] { return s.StatiUscite[257]; }, 0},
      {10, 512, 2, 1, [&] { return s.StatiSensori[512]; }, 5},
      {10, 1, 5, 1, [&] { return s.StatiSensori[1]; }, 1},  // unmatched: the transition alone
      {10, 1, 10, 0, [&] { return s.StatiSensori[1]; }, 14},
      {2, 64, 4, 1, [&] { return s.StatiConcentratori[64]; }, 5},
      {2, 7, 63, 1, [&] { return s.StatiConcentratori[7]; }, 1},
      {3, 8, 35, 1, [&] { return s.StatiTerminali[8]; }, 13},
      {3, 2, 63, 1, [&] { return s.StatiTerminali[2]; }, 0},  // terminals: unmatched stores nothing
      {9, 16, 12, 1, [&] { return s.StatiAree[16]; }, 7},
      {9, 17, 12, 1, [&] { return s.StatiAree[17]; }, 0},  // beyond NumAree
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(std::to_string(c.classe) + "/" + std::to_string(c.elemento));
    EXPECT_EQ(DecodificaEvento(Elemento(c.transizione, c.evento, c.classe, c.elemento)), "");
    EXPECT_EQ(c.letto(), c.atteso);
  }
  // One past every table: nothing written, nothing read, still a row.
  s = StatoSorveglianza{};
  const std::size_t righe = effetti.lista.Numero();
  // Each element is one past its table, or beyond it for outputs; the decode must neither write
  // nor read the arrays, yet still add a row.
  for (auto [classe, elemento] : {std::pair{10, 513}, {2, 65}, {3, 9}, {9, 33}, {12, 4095}})
    DecodificaEvento(Elemento(1, 4, static_cast<uint8_t>(classe), static_cast<uint16_t>(elemento)));
  EXPECT_EQ(effetti.lista.Numero(), righe + 5);
  const StatoSorveglianza vuoto{};
  EXPECT_EQ(s.StatiSensori, vuoto.StatiSensori);
  EXPECT_EQ(s.StatiConcentratori, vuoto.StatiConcentratori);
  EXPECT_EQ(s.StatiTerminali, vuoto.StatiTerminali);
  EXPECT_EQ(s.StatiAree, vuoto.StatiAree);
  EXPECT_EQ(s.StatiUscite, vuoto.StatiUscite);
}

struct CasoRiga {
  std::string record;
  const char* stato;
  uint32_t sfondo, testo;
  int immagine;
  const char* elemento;
  const char* descrizione;
};

// Every element with a configurable description gets one set here. The neighbours without one
// (sensor 0, area 17, test group 4, operator 17) show the placeholder or the empty text.
TEST_F(DecodificaTest, ElementEventsShowTheirLookAndDescription) {
  auto& cfg = G().Configurazione;
  cfg.Sensori[7].descrizione = "Porta ingresso";
  cfg.Uscite[256].descrizione = "Sirena esterna";
  cfg.Concentratori[64].descrizione = "Scheda 64";
  cfg.Aree[16].descrizione = "Piano terra";
  cfg.Aree[17].descrizione = "Non in uso";
  cfg.GruppiTest[3].descrizione = "Gruppo 3";
  cfg.Password[16].descrizione = "Operatore 16";
  G().NumAree = 16;
  const CasoRiga casi[] = {
      {Elemento(1, 5, 10, 7), "??????", 0x808080, 0xFFFFFF, 5, "Sns 7", "Evento: 5 Inizio - Porta ingresso"},
      {Elemento(0, 2, 10, 7), "RIPOSO", 0x00FF00, 0x000000, 1, "Sns 7", "Porta ingresso"},
      {Elemento(2, 2, 10, 0), "ALLARM", 0x0000FF, 0x000000, 0, "Sns 0", "** sensore 0 **"},
      {Elemento(1, 1, 10, 513), "PREALL", 0x0000D5, 0xFFFFFF, 4, "Sns 513", ""},
      {Elemento(1, 23, 12, 256), "ATTIVA", 0x0000FF, 0x000000, 0, "Usc 256", "Sirena esterna"},
      {Elemento(0, 9, 12, 0), "??????", 0x808080, 0xFFFFFF, 5, "Usc 0", "Evento: 9 Fine - ** uscita 0 **"},
      {Elemento(1, 20, 2, 64), "FUS KO", 0x0000FF, 0x000000, 0, "Rem 64", "Scheda 64"},
      {Elemento(0, 4, 2, 0), "OK    ", 0x00FF00, 0x000000, 1, "Rem 0", "** concentratore 0 **"},
      {Elemento(1, 4, 2, 65), "GUASTO", 0x0000FF, 0x000000, 0, "Rem 65", ""},
      {Elemento(1, 35, 3, 9), "ALLARM", 0x0000FF, 0x000000, 0, "Trm 9", "Tentativo di accesso terminale 9"},
      {Elemento(1, 10, 3, 2), "DISAB.", 0xFF0000, 0xFFFFFF, 3, "Trm 2", "terminale 2"},
      {Elemento(1, 48, 3, 2), "??????", 0x808080, 0x000000, 5, "Trm 2", "Evento: 48 Inizio - terminale 2"},
      {Elemento(1, 27, 5, 1), "NO GSM", 0x0000FF, 0x000000, 0, "Mdm 1", "Cella non agganciata"},
      {Elemento(0, 9, 5, 1), "??????", 0x808080, 0x000000, 5, "Mdm 1", "Evento: 9 Fine - modem 1"},
      {Elemento(0, 11, 9, 16), "DISINS", 0x00FFFF, 0x000000, 2, "Are 16", "Piano terra"},
      {Elemento(1, 11, 9, 17), "M.INS.", 0xFF00FF, 0x000000, 8, "Are 17", ""},
      {Elemento(1, 13, 13, 3), "INIZIO", 0xFFFF00, 0x000000, 7, "Tst 3", "Gruppo 3"},
      {Elemento(1, 13, 13, 4), "INIZIO", 0xFFFF00, 0x000000, 7, "Tst 4", ""},
      {Elemento(1, 1, 14, 0), "INIZIO", 0xFFFF00, 0x000000, 7, "Sir 0", "Preavviso attivazione sirene"},
      {Elemento(1, 23, 14, 0), "INIZIO", 0xFFFF00, 0x000000, 7, "Sir 0", "Attivazione sirene da supervisione"},
      {Elemento(1, 2, 14, 0), "??????", 0x808080, 0xFFFFFF, 5, "Sir 0", "Evento: 2 Inizio - Sirene"},
      {Elemento(1, 26, 15, 16), "AGGRES", 0x0000FF, 0x000000, 0, "Opr 16", "Operatore 16"},
      {Elemento(0, 26, 15, 17), "AGGRES", 0xFFFF00, 0x000000, 7, "Opr 17", ""},
      {Elemento(1, 2, 0, 0), "ALLARM", 0x0000FF, 0x000000, 0, "U.C.0", "Tamper unit\xE0 centrale"},
      {Elemento(1, 9, 1, 0), "??????", 0x808080, 0x000000, 5, "U.C.0",
       "Evento: 9 Inizio - ** descrizione non disponibile **"},
      {Elemento(1, 26, 1, 16), "---", 0xFFFF00, 0x000000, 7, "U.C.",
       "** descrizione non disponibile ** 16: Operatore 16"},
      {Elemento(1, 38, 1, 17), "---", 0xFFFF00, 0x000000, 7, "U.C.", "** descrizione non disponibile ** 17: "},
      {Elemento(1, 7, 11, 300), "---", 0xC0C0C0, 0x000000, 5, "??? ",
       "Non gestito: classe: 11; evento: 7; elemento: 300; transizione: 1"},
      {Elemento(2, 7, 4, 1), "---", 0xC0C0C0, 0x000000, 5, "??? ",
       "Non gestito: classe: 4; evento: 7; elemento: 1; transizione: 1"},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.descrizione);
    DecodificaEvento(c.record);
    const RigaAllarme& r = Ultima();
    EXPECT_EQ(r.testoEvento, c.stato);
    EXPECT_EQ(r.coloreBG, c.sfondo);
    EXPECT_EQ(r.coloreFG, c.testo);
    EXPECT_EQ(r.immagine, c.immagine);
    EXPECT_EQ(r.testoElemento, c.elemento);
    EXPECT_EQ(r.descrizione, c.descrizione);
    EXPECT_EQ(r.dataOra, Data0);
  }
  // Each case adds exactly one row and one log line, and no decode reported an error.
  EXPECT_EQ(effetti.lista.Numero(), std::size(casi));
  EXPECT_EQ(RigheLog().size(), std::size(casi));
  EXPECT_TRUE(effetti.errori.empty());
}

// Event 40 ending (transition 0) in class 1 confirms a pending file transfer, marked by -1 in its
// request flag. It prints that transfer's three blue lines, and only a configuration sets transfer
// code 127.
TEST_F(DecodificaTest, FileConfirmationsAtTheEndOfEvent40) {
  struct Caso {
    // A member pointer lets one loop arm and check each of the three request flags.
    int32_t CelleRichieste::*flag;
    std::vector<std::string> righe;
    int codice;
  };
  const Caso casi[] = {
      {&CelleRichieste::InvioConfigurazioneFatto,
       {"Configurazione ricevuta dalla centrale.", "La centrale verrà resettata", ""}, 127},
      {&CelleRichieste::InvioFwConcentratoriFatto,
       {"FW concentratore ricevuto dalla centrale", "Trasferimento ai concentratori in corso", ""}, 0},
      {&CelleRichieste::InvioFwCentraleFatto, {"FW KADO ricevuto dalla centrale.", "La centrale verrà resettata", ""}, 0},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.righe[0]);
    auto& g = G();
    g.StatoProtocollo.CodiceTrasferimento = 0;
    effetti = {};
    // -1 marks the transfer as sent and waiting for confirmation.
    g.Celle.*c.flag = -1;
    DecodificaEvento(Elemento(1, 40, 1, 0));  // the start confirms nothing
    DecodificaEvento(Elemento(0, 40, 0, 0));  // class 0 confirms nothing
    EXPECT_EQ(g.Celle.*c.flag, -1);
    DecodificaEvento(Elemento(0, 40, 1, 0));
    EXPECT_EQ(g.Celle.*c.flag, 0);
    ASSERT_EQ(effetti.messaggi.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(effetti.messaggi[i].first, c.righe[i]);
      EXPECT_EQ(effetti.messaggi[i].second, ColoreBlu);
    }
    EXPECT_EQ(g.StatoProtocollo.CodiceTrasferimento, c.codice);
    EXPECT_EQ(Ultima().testoEvento, "FINE  ");
    // With the flag at 0 only the row is added.
    DecodificaEvento(Elemento(0, 40, 1, 0));
    EXPECT_EQ(effetti.messaggi.size(), 3u);
    // Four rows: one for each decode of event 40 in this case.
    EXPECT_EQ(effetti.lista.Numero(), 4u);
  }
}

// ---------------------------------------------------------------------------
// Class 2

TEST_F(DecodificaTest, SensorMeasuresAndGateTransits) {
  auto& g = G();
  g.Configurazione.Sensori[7].descrizione = "Sonda";
  g.Configurazione.Utenti[6000].descrizione = "Ultimo utente";
  // The measure text uses this separator, hence "22,5" rather than "22.5".
  g.Sorveglianza.SeparatoreDecimale = ',';
  // A measure of 22.5 (41 B4 00 00) with the "MISURA" look.
  EXPECT_EQ(DecodificaEvento(CA::RecordAccessi(T0, 1, 34, 0x00, 0xA0, 7, 0x41B40000) + "x"), "x");
  EXPECT_FLOAT_EQ(g.Sorveglianza.MisureSensori[7], 22.5f);
  // The measure look leaves 29 in the sensor's live cell, unlike the 4 or 5 of a plain event.
  EXPECT_EQ(g.Sorveglianza.StatiSensori[7], 14 * 2 + 1);
  EXPECT_EQ(Ultima().testoElemento, "Sns 7");
  EXPECT_EQ(Ultima().testoEvento, "MISURA");
  EXPECT_EQ(Ultima().descrizione, "Sonda    22,5 \xB0" "C");
  // Sensor 512 is the last one; 513 is stored nowhere and shows no measure.
  DecodificaEvento(CA::RecordAccessi(T0, 1, 34, 0x00, 0xA2, 0x00, 0x3F800000));
  EXPECT_FLOAT_EQ(g.Sorveglianza.MisureSensori[512], 1.0f);
  DecodificaEvento(CA::RecordAccessi(T0, 1, 34, 0x00, 0xA2, 0x01, 0x3F800000));
  EXPECT_EQ(Ultima().testoElemento, "Sns 513");
  EXPECT_EQ(Ultima().descrizione, "");
  // Another event on a measure record: the state without the measure text.
  DecodificaEvento(CA::RecordAccessi(T0, 0, 2, 0x00, 0xA0, 7, 0x41B40000));
  EXPECT_EQ(Ultima().descrizione, "Sonda");
  EXPECT_EQ(g.Sorveglianza.StatiSensori[7], 4);

  struct Caso {
    uint8_t evento;
    uint32_t utente;
    const char* stato;
    const char* descrizione;
  };
  // Event 31 shows the user's description, which is empty beyond user 6000. User 0 gives the
  // pushbutton text. Event 42 is invalid, and 50 is unmatched.
  const Caso varchi[] = {
      {31, 6000, "TRNS_I", "Ultimo utente"},
      {31, 6001, "TRNS_I", ""},
      {31, 0, "TRNS_I", "uscita richiesta da pulsante"},
      {42, 0, "INVAL.", ""},
      {50, 0, "??????", "Evento: 50 Inizio - uscita richiesta da pulsante"},
  };
  for (const auto& c : varchi) {
    SCOPED_TRACE(c.descrizione);
    // 0xD0 in the first flag byte marks a gate record; the user number travels in the value field.
    DecodificaEvento(CA::RecordAccessi(T0, 1, c.evento, 0xD0, 0x00, 3, c.utente));
    EXPECT_EQ(Ultima().testoElemento, "Vrc 3");
    EXPECT_EQ(Ultima().testoEvento, c.stato);
    EXPECT_EQ(Ultima().descrizione, c.descrizione);
  }
  // Neither a gate nor a measure: consumed without a row.
  const std::size_t righe = effetti.lista.Numero();
  // With 0x90 the record is neither a gate nor a measure: the rest is returned and the row count
  // stays the same.
  EXPECT_EQ(DecodificaEvento(CA::RecordAccessi(T0, 1, 31, 0x00, 0x90, 3, 0) + "y"), "y");
  EXPECT_EQ(effetti.lista.Numero(), righe);
}

// ---------------------------------------------------------------------------
// Class 4 and setting echoes

TEST_F(DecodificaTest, CommandResultsAndSettingEchoes) {
  auto& c = G().Celle;
  struct Caso {
    uint8_t esito, comando;
    // A member pointer picks the request flag to arm at -1, and null arms none.
    int32_t CelleRichieste::*flag;  // set to -1 before, or null
    const char* riga;
    std::vector<std::string> rossi;
    bool pannello;
  };
  // Only results 1 and 3 show the panel. The configuration error line needs result 4, command 95
  // and a pending configuration, while command 94 or a pending concentrator firmware adds nothing
  // red. Unknown results print their number.
  const Caso casi[] = {
      {1, 0, nullptr, "Comando non abilitato", {"Comando non abilitato!"}, true},
      {2, 0, nullptr, "Comando eseguito", {}, false},
      {3, 0, nullptr, "Comando non eseguibile", {"Comando non eseguibile!"}, true},
      {3, 0, &CelleRichieste::InvioFwCentraleFatto, "Comando non eseguibile",
       {"Comando non eseguibile. Nome file ricevuto non riconosciuto!", "Comando non eseguibile!"}, true},
      {4, 95, &CelleRichieste::InvioConfigurazioneFatto, "Comando con parametri errati", {"Errori nel file ricevuto!"},
       false},
      {4, 94, &CelleRichieste::InvioConfigurazioneFatto, "Comando con parametri errati", {}, false},
      {4, 95, &CelleRichieste::InvioFwConcentratoriFatto, "Comando con parametri errati", {}, false},
      {5, 0, nullptr, "Comando non disponibile", {}, false},
      {0, 0, nullptr, "Esito comando: 0", {}, false},
      {255, 0, nullptr, "Esito comando: 255", {}, false},
  };
  for (const auto& k : casi) {
    SCOPED_TRACE(k.riga);
    effetti = {};
    // Resets every request flag, so a flag armed by an earlier case cannot change this one.
    c = CelleRichieste{};
    if (k.flag) c.*k.flag = -1;
    EXPECT_EQ(DecodificaEvento(CA::RecordEsito(T0, k.esito, k.comando) + "z"), "z");
    EXPECT_EQ(Ultima().descrizione, k.riga);
    EXPECT_EQ(Ultima().testoEvento, "---");
    EXPECT_EQ(Ultima().coloreBG, 0xC0C0C0u);
    EXPECT_EQ(Ultima().immagine, 5);
    EXPECT_EQ(Ultima().testoElemento, "U.C.");
    std::vector<std::string> rossi;
    // Only red lines are compared; the blue or empty lines that may follow are left out.
    for (const auto& [testo, colore] : effetti.messaggi)
      if (colore == ColoreRosso) rossi.push_back(testo);
    EXPECT_EQ(rossi, k.rossi);
    EXPECT_EQ(effetti.pannello_mostrato > 0, k.pannello);
  }
  // Setting echoes: the time from bytes 4-7.
  effetti = {};
  // Bytes 4-7 read big-endian give 0x00015FCD = 90061 = T0, so the row is dated Data0.
  DecodificaImpostazione(std::string("\x08\x03\x01\x00", 4) + std::string("\x00\x01\x5F\xCD", 4));
  EXPECT_EQ(Ultima().descrizione, "Impostazione data e ora");
  EXPECT_EQ(Ultima().coloreBG, 0xFFFF00u);
  EXPECT_EQ(Ultima().dataOra, Data0);
  // The third byte gives the parameter type in the description; the zero time bytes give the zero
  // date.
  DecodificaImpostazione(std::string("\x08\x03\x07\x00\x00\x00\x00\x00", 8));
  EXPECT_EQ(Ultima().descrizione, "Tipo param. gestione impianto: 7");
  EXPECT_EQ(Ultima().coloreBG, 0xC0C0C0u);
  // Seven bytes are fewer than the eight needed, so no row is added: the count stays at two.
  DecodificaImpostazione(std::string("\x08\x03\x01\x00\x00\x00\x00", 7));  // short: nothing
  EXPECT_EQ(effetti.lista.Numero(), 2u);
  // The last logged row has the zero time, 01-01-1990 00:00:00, from the echo's zero bytes.
  EXPECT_EQ(RigheLog().back(), "0;000;00;0002;00C0C0C0;00000000;5;---;01-01-1990 00:00:00;U.C.;"
                               "Tipo param. gestione impianto: 7;");
}

// ---------------------------------------------------------------------------
// Whole lists through the application-message dispatcher

TEST_F(DecodificaTest, EventListsThroughTheDispatcherStopAtAnUnknownClassOrAShortRecord) {
  prova::VistaTimerRegistrati vista;
  DestinatariPannello destinatari;
  // The recorder stands for both view arguments, and the panel recipients route decoded events to
  // DecodificaEvento.
  ApplicazioneCentrale applicazione(vista, vista, &destinatari);
  G().Configurazione.Sensori[1].descrizione = "Uno";
  struct Caso {
    std::string lista;
    std::vector<std::string> elementi;  // newest first
  };
  // The second list holds a hand-laid record after Sns 1 that stops decoding there. The third ends
  // with an element record cut to 10 bytes, so only the command result and Sns 1 appear. The
  // fourth holds only a cut access record and yields no row.
  const Caso casi[] = {
      {CA::ListaEventi({Elemento(1, 2, 10, 1), Elemento(1, 2, 10, 2), Elemento(1, 2, 10, 3)}),
       {"Sns 3", "Sns 2", "Sns 1"}},
      {CA::ListaEventi({Elemento(1, 2, 10, 1), std::string("\x03\x00\x00\x00\x00\x00\x42\x00\x00\xA0\x02", 11),
                        Elemento(1, 2, 10, 3)}),
       {"Sns 1"}},
      {CA::ListaEventi({Elemento(1, 2, 10, 1), CA::RecordEsito(T0, 2, 0), Elemento(1, 2, 10, 3).substr(0, 10)}),
       {"U.C.", "Sns 1"}},
      {CA::ListaEventi({CA::RecordAccessi(T0, 1, 2, 0, 0xA0, 1, 0).substr(0, 14)}), {}},
  };
  for (const auto& c : casi) {
    effetti = {};
    // The message counts as received even when decoding stops early.
    EXPECT_TRUE(applicazione.RiceviApplicazione(c.lista));
    ASSERT_EQ(effetti.lista.Numero(), c.elementi.size());
    for (std::size_t i = 0; i < c.elementi.size(); ++i) EXPECT_EQ(effetti.lista.Riga(i).testoElemento, c.elementi[i]);
    // The state refresh runs once per row added, not once per list.
    EXPECT_EQ(effetti.stati_aggiornati, static_cast<int>(c.elementi.size()));
  }
  // A setting echo reaches its decoder too.
  effetti = {};
  // An eight-byte message of this shape goes to the setting decoder, not the event-list path.
  EXPECT_TRUE(applicazione.RiceviApplicazione(std::string("\x08\x03\x01\x00\x00\x00\x00\x00", 8)));
  EXPECT_EQ(Ultima().descrizione, "Impostazione data e ora");
}

}  // namespace
