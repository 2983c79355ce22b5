// The states page without widgets: the requests each tab asks, the state and
// measure messages into the live arrays, the cells and tooltips, the popup
// commands, the selection of a concentrator or terminal, the device-data and
// compilation-date reports, the firmware progress and the device firmware
// update with scripted dialogs.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "effetti_registrati.h"
#include "protocollo/applicazione_centrale.h"
#include "supervision/core/destinatari_pannello.h"
#include "protocollo/destinatari_registrati.h"
#include "model/campi.h"
#include "model/colori.h"
#include "model/file_configurazione.h"
#include "peer/centrale_applicativa.h"
#include "supervision/core/pagina_stati.h"

namespace {

using SC = StatiCentrale;

// Stands in for the page's effects: counts refreshes and firmware sends, keeps the last two texts,
// and gives a clock that tests set by hand. Its starting 1000.0 is what the firmware update test
// finds in InizioTrasferimento.
class EffettiPagina : public EffettiPaginaStati {
 public:
  void Aggiorna() override { ++aggiornamenti; }
  void TestoAggiornamentoFw(const std::string& t) override { aggiornamento_fw = t; }
  void TestoCompilazione(const std::string& t) override { compilazione = t; }
  double Adesso() const override { return adesso; }
  void InviaFirmwareDispositivi() override { ++invii; }

  int aggiornamenti = 0, invii = 0;
  std::string aggiornamento_fw, compilazione;
  double adesso = 1000.0;
};

// Installs the page effects after the base setup and clears them (nullptr) before the base
// teardown, so the registered pointer is gone before the pagina member is destroyed.
class PaginaStatiTest : public prova::DecodificaTest {
 protected:
  void SetUp() override {
    DecodificaTest::SetUp();
    ImpostaEffettiPaginaStati(&pagina);
  }
  void TearDown() override {
    ImpostaEffettiPaginaStati(nullptr);
    DecodificaTest::TearDown();
  }
  // The panel's service message 4/sub with a text payload.
  static std::string Servizio(uint8_t sub, const std::string& payload) {
    // Bytes 08 04 04, then the sub byte, then the payload. The tests use sub 9 for concentrator
    // data, 10 for the compilation date and 11 for terminal data.
    return std::string{0x08, 0x04, 0x04, static_cast<char>(sub)} + payload;
  }
  // A concentrator k of a type, with its first sensor.
  static void Concentratore(int k, uint8_t tipo, uint16_t primo, uint16_t flag = 0) {
    // Writes type, first sensor and flags into Concentratori[k]. The tests use flag 0x0001 for a
    // board excluded from the poll.
    auto& c = G().Configurazione.Concentratori[static_cast<std::size_t>(k)];
    c.tipo = tipo;
    c.primosensore = primo;
    c.flags = flag;
  }
  // Builds a fresh application on registered timers and panel recipients and returns the next
  // command it composes. The request cells live in G(), so each call sees what the page functions
  // left there.
  std::string Richiesta() {
    prova::VistaTimerRegistrati vista;
    DestinatariPannello destinatari;
    ApplicazioneCentrale applicazione(vista, vista, &destinatari);
    return applicazione.CostruisciComando(200);
  }

  EffettiPagina pagina;
  StatoSorveglianza& S() { return G().Sorveglianza; }
  StatoPaginaStati& P() { return G().PaginaStati; }
};

// ---------------------------------------------------------------------------
// Requests

TEST_F(PaginaStatiTest, EachTabAsksItsStatesAndClearsOnlyItsOwnArray) {
  // Pairs a tab with the two bytes that close its request, and a probe that reads one element of
  // that tab's own array.
  struct Caso {
    int scheda;
    uint8_t alto, basso;
    std::function<int()> proprio;  // an element of the tab's own array
  };
  const Caso casi[] = {
      {scheda::Sensori, 0xA0, 0x00, [&] { return S().StatiSensori[3] + static_cast<int>(S().MisureSensori[3]); }},
      {scheda::Uscite, 0xC0, 0x00, [&] { return S().StatiUscite[3]; }},
      {scheda::Concentratori, 0x20, 0x00, [&] { return S().StatiConcentratori[3]; }},
      {scheda::Aree, 0x90, 0x00, [&] { return S().StatiAree[3]; }},
      {scheda::ProgrammiOrari, 0xD0, 0x00, [&] { return S().StatiProgrammiOrari[3]; }},
      {scheda::Orologi, 0xE0, 0x00, [&] { return S().StatiOrologi[3]; }},
      {scheda::Timer, 0xAF, 0xF0, [&] { return S().ValoriTimer[3]; }},
      {scheda::Registri, 0xAF, 0xF1, [&] { return S().StatiRegistri[3]; }},
      {scheda::Terminali, 0x30, 0x00, [&] { return S().StatiTerminali[3]; }},
  };
  // Every array is set to 5 (measures to 1.5), so a zero after a tab change shows which array was
  // cleared.
  auto riempi = [&] {
    S().StatiSensori.fill(5);
    S().MisureSensori.fill(1.5f);
    S().StatiUscite.fill(5);
    S().StatiConcentratori.fill(5);
    S().StatiAree.fill(5);
    S().StatiProgrammiOrari.fill(5);
    S().StatiOrologi.fill(5);
    S().ValoriTimer.fill(5);
    S().StatiRegistri.fill(5);
    S().StatiTerminali.fill(5);
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.scheda);
    riempi();
    CambiaSchedaStati(c.scheda);
    // Changing to a tab clears that tab's array.
    EXPECT_EQ(c.proprio(), 0);
    int pieni = 0;
    for (const auto& d : casi) pieni += d.proprio() != 0;
    // Exactly eight of the nine probes stay non-zero, so no other tab's array was touched.
    EXPECT_EQ(pieni, 8) << "the other tabs keep their states";
    // While pending, the request cell holds the tab index plus one; once the command is built it
    // becomes the negative of that.
    EXPECT_EQ(G().Celle.PaginaStatiRichiesta, c.scheda + 1);
    EXPECT_EQ(G().Celle.ContatoreRinfrescoStati, 4);
    EXPECT_FALSE(P().Vista.aggiornaAbilitato);
    // The block and device-data cells are cleared so the next command is the page request itself;
    // a block request would go out first, as the next test shows.
    G().Celle.RichiestaBloccoStati1 = G().Celle.RichiestaBloccoStati2 = 0;
    G().Celle.RichiestaDatiDispositivo = 0;
    // The request is 08 02 01 01 01 followed by the tab's two bytes.
    EXPECT_EQ(Richiesta(), std::string({0x08, 0x02, 0x01, 0x01, 0x01, static_cast<char>(c.alto),
                                        static_cast<char>(c.basso)}));
    EXPECT_EQ(G().Celle.PaginaStatiRichiesta, -(c.scheda + 1));
  }
  // "Aggiorna" on the time programs tab: its array only, and D0 00 again.
  CambiaSchedaStati(scheda::ProgrammiOrari);
  Richiesta();
  // Only after FineRichiestaStati ends the pending request is "Aggiorna" enabled.
  FineRichiestaStati();
  EXPECT_TRUE(P().Vista.aggiornaAbilitato);
  riempi();
  // The click clears the programs array only (the clocks keep their 5), disables the button and
  // asks D0 00 again.
  AggiornaStatiClick();
  EXPECT_EQ(S().StatiProgrammiOrari[7], 0);
  EXPECT_EQ(S().StatiOrologi[7], 5);
  EXPECT_FALSE(P().Vista.aggiornaAbilitato);
  EXPECT_EQ(Richiesta(), std::string("\x08\x02\x01\x01\x01\xD0\x00", 7));
}

TEST_F(PaginaStatiTest, TheRefreshRepeatsWhileAutomaticElseEndsAndEnablesAggiorna) {
  prova::VistaTimerRegistrati vista;
  DestinatariPannello destinatari;
  ApplicazioneCentrale applicazione(vista, vista, &destinatari);
  // Concentrator 2, type 3, first sensor 17. Cell (0, 1) is concentrator 2, so the block request
  // is 0xA000 + 17 = 0xA011.
  Concentratore(2, 3, 17);
  CambiaSchedaStati(scheda::Concentratori);
  SelezionaCellaStati(0, 1);
  EXPECT_EQ(G().Celle.RichiestaBloccoStati1, 0xA011);
  // The block request goes first, then the page.
  EXPECT_EQ(applicazione.CostruisciComando(200), std::string("\x08\x02\x01\x01\x01\xA0\x11", 7));
  EXPECT_EQ(applicazione.CostruisciComando(200), std::string("\x08\x02\x01\x01\x01\x20\x00", 7));
  // "Rinfresco automatico" ticked: after 4 replies the page and its block are asked again.
  RinfrescoAutomaticoClick(true);
  // Four refresh steps match the counter of 4 that a tab change sets. Concentratori is tab 2, so
  // the request cell returns to 3, and block 1 is armed again while block 2 stays 0.
  for (int i = 0; i < 4; ++i) applicazione.AvanzaRinfrescoStati();
  EXPECT_EQ(G().Celle.PaginaStatiRichiesta, 3);
  EXPECT_EQ(G().Celle.RichiestaBloccoStati1, 0xA011);
  EXPECT_EQ(G().Celle.RichiestaBloccoStati2, 0);
  EXPECT_FALSE(P().Vista.aggiornaAbilitato);
  // The two commands are consumed so that the next round starts with nothing pending.
  applicazione.CostruisciComando(200);
  applicazione.CostruisciComando(200);
  // Unticked: the request ends and "Aggiorna" is usable again.
  RinfrescoAutomaticoClick(false);
  // With automatic refresh off, the same four steps end the request instead of repeating it.
  for (int i = 0; i < 4; ++i) applicazione.AvanzaRinfrescoStati();
  EXPECT_EQ(G().Celle.PaginaStatiRichiesta, 0);
  EXPECT_TRUE(P().Vista.aggiornaAbilitato);
  // Ticking it with no request under way asks at once.
  RinfrescoAutomaticoClick(true);
  EXPECT_EQ(G().Celle.PaginaStatiRichiesta, 3);
  // TagRinfresco follows the box, so it reads 1 while ticked.
  EXPECT_EQ(P().TagRinfresco, 1);
}

// ---------------------------------------------------------------------------
// State and measure messages

TEST_F(PaginaStatiTest, StateRecordsSetTheArraysInsideTheirRangesAndStopAtTheEndRecord) {
  // Sixteen areas and clocks set the upper bound for those two arrays, which the out-of-range
  // records below rely on.
  G().NumAree = 16;
  G().NumOrologi = 16;
  struct Caso {
    std::string record;  // one event-state record
    std::function<int()> cella;
    int atteso;
  };
  const Caso casi[] = {
      // Sensor 5, "ESCL." (row 7), active: 7 x 2 + 1.
      {SC::RecordStato(1, 10, 10, 5), [&] { return S().StatiSensori[5]; }, 15},
      // State 2 taken as 1.
      {SC::RecordStato(2, 10, 10, 6), [&] { return S().StatiSensori[6]; }, 15},
      {SC::RecordStato(0, 2, 10, 512), [&] { return S().StatiSensori[512]; }, 4},
      // Code of no row: 0.
      {SC::RecordStato(1, 63, 10, 9), [&] { return S().StatiSensori[9]; }, 0},
      // Output with mode 3: 1 x 4 + 3.
      {SC::RecordStato(3, 23, 12, 4), [&] { return S().StatiUscite[4]; }, 7},
      {SC::RecordStato(1, 3, 2, 64), [&] { return S().StatiConcentratori[64]; }, 3},
      {SC::RecordStato(1, 4, 3, 8), [&] { return S().StatiTerminali[8]; }, 5},
      {SC::RecordStato(1, 11, 9, 16), [&] { return S().StatiAree[16]; }, 5},
      {SC::RecordStato(0, 1, 13, 32), [&] { return S().StatiProgrammiOrari[32]; }, 2},
      {SC::RecordStato(1, 12, 14, 2), [&] { return S().StatiOrologi[2]; }, 7},
      {SC::RecordStato(1, 0, 11, 256), [&] { return S().StatiRegistri[256]; }, 1},
  };
  // Each record is decoded alone after AzzeraStati, so any other element left non-zero would be a
  // decoding error.
  for (const auto& c : casi) {
    SCOPED_TRACE(testing::PrintToString(c.record));
    S().AzzeraStati();
    ElaboraStati(SC::MessaggioStati({c.record}));
    EXPECT_EQ(c.cella(), c.atteso);
  }
  // Elements outside their arrays are skipped, and decoding goes on after them.
  S().AzzeraStati();
  // Only the last record, sensor 1, is inside its range. Area 20 and clock 17 are past 16, sensors
  // 513 and 0 are out, and so are output 257, concentrator 65, terminal 9 and register 4095.
  ElaboraStati(SC::MessaggioStati({SC::RecordStato(1, 11, 9, 20), SC::RecordStato(1, 12, 14, 17),
                                   SC::RecordStato(1, 2, 10, 513), SC::RecordStato(1, 2, 10, 0),
                                   SC::RecordStato(1, 23, 12, 257), SC::RecordStato(1, 3, 2, 65),
                                   SC::RecordStato(1, 4, 3, 9), SC::RecordStato(1, 0, 11, 4095),
                                   SC::RecordStato(1, 2, 10, 1)}));
  EXPECT_EQ(S().StatiSensori[1], 5);
  EXPECT_EQ(S().StatiAree, decltype(S().StatiAree){});
  EXPECT_EQ(S().StatiOrologi, decltype(S().StatiOrologi){});
  EXPECT_EQ(S().StatiSensori[0], 0);
  // The kind-0 record with state 0 ends decoding; with another state it clears
  // the registers while their tab is shown.
  S().AzzeraStati();
  // The extra record sits after the end of the message MessaggioStati builds. Sensor 7 stays 0, so
  // decoding stopped before reaching it.
  std::string m = SC::MessaggioStati({SC::RecordStato(1, 10, 10, 5)}) + SC::RecordStato(1, 10, 10, 7);
  ElaboraStati(m);
  EXPECT_EQ(S().StatiSensori[5], 15);
  EXPECT_EQ(S().StatiSensori[7], 0);
  CambiaSchedaStati(scheda::Registri);
  S().StatiRegistri.fill(1);
  // A kind-0 record with state 1 on the registers tab clears the whole array filled with 1. The
  // next record then sets register 9 again, so register 8 reads 0 and register 9 reads 1.
  ElaboraStati(SC::MessaggioStati({SC::RecordStato(1, 0, 0, 0), SC::RecordStato(1, 0, 11, 9)}));
  EXPECT_EQ(S().StatiRegistri[8], 0);
  EXPECT_EQ(S().StatiRegistri[9], 1);
  // A part shorter than one record decodes nothing; other types nothing.
  S().AzzeraStati();
  ElaboraStati(std::string("\x08\x02\x02\x00\x00\x00\x00\x00\x4A\xA0", 10));
  ElaboraStati(std::string("\x08\x02\x04\x00\x00\x00\x00\x00\x4A\xA0\x05", 11));
  ElaboraStati(std::string("\x08\x02", 2));
  // None of the three malformed inputs wrote sensor 5.
  EXPECT_EQ(S().StatiSensori[5], 0);
}

TEST_F(PaginaStatiTest, MeasureRecordsStoreSensorMeasuresFrom220AndTimersBelow) {
  struct Caso {
    uint32_t versione;
    std::string record;
    float misura7;
    int stato7;
    uint16_t timer1, timer256;
  };
  // A field of 0x007B0000 stores 123 and 0xFFFF0000 stores 65535: the value is the upper 16 bits.
  // Element 3000 lands in ValoriTimer[1] and 3255 in ValoriTimer[256], that is, element minus
  // 2999. Below 220 the second argument 10 goes to the timers; from 220 on, 10 means a sensor
  // measure and 11 a timer.
  const Caso casi[] = {
      // 22.5 as single precision, "MISURA" row 14 with flag 0.
      {310, SC::RecordMisura(1, 10, 7, 0x41B40000), 22.5f, 28, 0, 0},
      // Below 220 it is a timer record: element 7 is no timer.
      {210, SC::RecordMisura(1, 10, 7, 0x41B40000), 0.0f, 0, 0, 0},
      {210, SC::RecordMisura(1, 10, 3000, 0x007B0000), 0.0f, 0, 123, 0},
      {310, SC::RecordMisura(1, 11, 3000, 0x007B0000), 0.0f, 0, 123, 0},
      {310, SC::RecordMisura(1, 11, 3255, 0xFFFF0000), 0.0f, 0, 0, 65535},
      // Outside the timers and the sensors: nothing.
      {310, SC::RecordMisura(1, 11, 2999, 0x00010000), 0.0f, 0, 0, 0},
      {310, SC::RecordMisura(1, 11, 3256, 0x00010000), 0.0f, 0, 0, 0},
      {310, SC::RecordMisura(1, 10, 513, 0x41B40000), 0.0f, 0, 0, 0},
      {310, SC::RecordMisura(1, 12, 7, 0x41B40000), 0.0f, 0, 0, 0},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(testing::PrintToString(c.record));
    S().AzzeraStati();
    G().VersioneFirmware = c.versione;
    ElaboraStati(SC::MessaggioMisure({c.record}));
    EXPECT_EQ(S().MisureSensori[7], c.misura7);
    // The sensor's state becomes row 14 times 2 plus flag 0, which is 28.
    EXPECT_EQ(S().StatiSensori[7], c.stato7);
    EXPECT_EQ(S().ValoriTimer[1], c.timer1);
    EXPECT_EQ(S().ValoriTimer[256], c.timer256);
  }
  // The end record stops; a kind-0 record of another state clears the timers
  // while their tab is shown.
  G().VersioneFirmware = 310;
  // On the timers tab, the kind-0 record of a non-zero state clears all timers, which were filled
  // with 9. Element 3001 then sets timer 2 to 5. The record appended after the end is not read, so
  // timer 3 stays 0, not 9.
  CambiaSchedaStati(scheda::Timer);
  S().ValoriTimer.fill(9);
  ElaboraStati(SC::MessaggioMisure({SC::RecordMisura(1, 0, 0, 0), SC::RecordMisura(1, 11, 3001, 0x00050000)}) +
               SC::RecordMisura(1, 11, 3002, 0x00050000));
  EXPECT_EQ(S().ValoriTimer[1], 0);
  EXPECT_EQ(S().ValoriTimer[2], 5);
  EXPECT_EQ(S().ValoriTimer[3], 0);
}

// ---------------------------------------------------------------------------
// Cells

TEST_F(PaginaStatiTest, CellsTakeTheLookOfTheirTabsTable) {
  auto& cfg = G().Configurazione;
  // First sensor 17 is what the concentrator cell shows as "(17)" on its second line.
  cfg.Concentratori[2].primosensore = 17;
  G().NumAree = 16;
  S().StatiSensori[1] = 15;              // ESCL. set: blue, white
  S().StatiSensori[2] = 4;               // ALLARM clear: lime, black "RIP"
  S().StatiSensori[3] = 60;              // row 30: beyond the table
  S().StatiSensori[4] = 28;              // MISURA with its measure
  S().MisureSensori[4] = 22.5f;
  S().StatiUscite[1] = 7;                // mode 3: RITARD set
  S().StatiUscite[2] = 5;                // ATTIVA set
  S().StatiUscite[3] = 12;               // row 3: beyond
  S().StatiConcentratori[2] = 3;
  S().StatiAree[1] = 5;
  S().StatiTerminali[2] = 16;            // row 8: beyond
  S().ValoriTimer[1] = 0;
  S().ValoriTimer[2] = 65535;
  S().ValoriTimer[3] = 123;
  S().ValoriTimer[4] = 65534;
  S().StatiRegistri[1] = 1;
  struct Caso {
    int scheda, riga, colonna;
    uint32_t sfondo, testo;
    std::string riga1, riga2;
    bool vuota;
  };
  // On the sensors tab the element is row × 16 + column + 1, so (31, 15) is sensor 512 and row 32
  // is past the grid. A state beyond the table shows its row number, 60 giving "30". A timer shows
  // tenths: 123 gives "    12.3" and 65534 gives "  6553.4".
  const Caso casi[] = {
      {scheda::Sensori, 0, 0, 0xFF0000, 0xFFFFFF, "0001 ESC", "", false},
      {scheda::Sensori, 0, 1, 0x00FF00, 0x000000, "0002 RIP", "", false},
      {scheda::Sensori, 0, 2, 0x808080, 0xFFFFFF, "0003 30", "", false},
      {scheda::Sensori, 0, 3, 0xFFFF00, 0x000000, "0004 MIS", "    22.5", false},
      {scheda::Sensori, 31, 15, 0x808080, 0xFFFFFF, "0512 ???", "", false},
      {scheda::Sensori, 32, 0, 0xFFFFFF, 0x000000, "", "", true},
      {scheda::Uscite, 0, 0, 0x00FFFF, 0x000000, "0001 RIT", "", false},
      {scheda::Uscite, 0, 1, 0x0000FF, 0x000000, "0002 ATT", "", false},
      {scheda::Uscite, 0, 2, 0x808080, 0xFFFFFF, "0003 3", "", false},
      {scheda::Uscite, 0, 3, 0x808080, 0xFFFFFF, "0004 ???", "", false},
      {scheda::Concentratori, 0, 1, 0x0000DD, 0x000000, "0002 MAN", "(17)", false},
      {scheda::Aree, 0, 0, 0xFF00FF, 0x000000, "0001 M.I", "", false},
      {scheda::Aree, 1, 0, 0xFFFFFF, 0x000000, "", "", true},
      {scheda::ProgrammiOrari, 1, 15, 0x808080, 0x000000, "0032 ???", "", false},
      {scheda::Terminali, 0, 1, 0x808080, 0x000000, "0002 8", "", false},
      {scheda::Terminali, 0, 8, 0xFFFFFF, 0x000000, "", "", true},
      {scheda::Timer, 0, 0, 0x00FF00, 0x000000, "0001 ", "", false},
      {scheda::Timer, 0, 1, 0x0000FF, 0x000000, "0002 ", "", false},
      {scheda::Timer, 0, 2, 0x00FFFF, 0x000000, "0003 ", "    12.3", false},
      {scheda::Timer, 0, 3, 0x00FFFF, 0x000000, "0004 ", "  6553.4", false},
      {scheda::Registri, 0, 0, 0x0000FF, 0x000000, "0001 ", "", false},
      {scheda::Registri, 0, 1, 0x00FF00, 0x000000, "0002 ", "", false},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(std::to_string(c.scheda) + ":" + std::to_string(c.riga) + "," + std::to_string(c.colonna));
    P().Scheda = c.scheda;
    const AspettoCellaStati a = CellaStati(c.scheda, c.riga, c.colonna);
    // The text colour is compared only for filled cells.
    EXPECT_EQ(a.vuota, c.vuota);
    EXPECT_EQ(a.sfondo, c.sfondo);
    if (!c.vuota) {
      EXPECT_EQ(a.testo, c.testo);
    }
    EXPECT_EQ(a.riga1, c.riga1);
    EXPECT_EQ(a.riga2, c.riga2);
  }
  // The selected concentrator blinks: grey while bit 1 of the counter is clear.
  P().Scheda = scheda::Concentratori;
  P().RigaSelezionataStati = 0;
  P().ColonnaSelezionataStati = 1;
  // The background follows bit 1 of the blink counter: counts 0 and 1 are grey, 2 and 3 show the
  // concentrator's colour, and 4 is grey again.
  const uint32_t attesi[] = {0xDFDFDF, 0xDFDFDF, 0x0000DD, 0x0000DD, 0xDFDFDF};
  P().ContatoreLampeggio = 0;
  for (uint32_t atteso : attesi) {
    EXPECT_EQ(CellaStati(scheda::Concentratori, 0, 1).sfondo, atteso);
    AvanzaLampeggio();
  }
  // The counter wraps from 32767 back to 0 rather than going past it.
  P().ContatoreLampeggio = 32767;
  AvanzaLampeggio();
  EXPECT_EQ(P().ContatoreLampeggio, 0);
  // The grid sizes of the tabs.
  const int righe[] = {32, 16, 4, 1, 2, 1, 16, 16, 1};
  for (int t = 0; t < scheda::Numero; ++t) EXPECT_EQ(RigheScheda(t), righe[t]) << t;
}

TEST_F(PaginaStatiTest, TooltipsNameTheElementAndWhereItIs) {
  auto& cfg = G().Configurazione;
  cfg.Sensori[3].descrizione = "Porta";
  cfg.Sensori[12].descrizione = "Vetro";
  cfg.Sensori[20].descrizione = "Finestra";
  cfg.Sensori[40].descrizione = "Sola";
  Concentratore(2, 3, 17);
  cfg.Concentratori[2].descrizione = "Piano terra";
  cfg.Uscite[5].descrizione = "Sirena";
  cfg.Uscite[5].uscita_fisica = 33;
  cfg.Aree[4].descrizione = "Uffici";
  G().NumAree = 16;
  struct Caso {
    int scheda, riga, colonna;
    std::string atteso;
  };
  // Concentrator 2 has 16 inputs starting at sensor 17, so it covers sensors 17 to 32. Sensor 20
  // is its input 20 − 17 + 1 = 4. Sensor 40 lies on no board, so its second line is empty.
  const Caso casi[] = {
      {scheda::Sensori, 0, 2, "Sensore 3 - Porta\r(Gestione servizi scheda VIZOZAR)"},
      {scheda::Sensori, 0, 11, "Sensore 12 - Vetro\r(Sensore della scheda VIZOZAR)"},
      {scheda::Sensori, 1, 3, "Sensore 20 - Finestra\r(Concentratore 2 - Piano terra - Ingr. 4)"},
      {scheda::Sensori, 2, 7, "Sensore 40 - Sola\r"},
      {scheda::Sensori, 32, 0, ""},
      {scheda::Uscite, 0, 4, "Uscita 5 - Fisica 33\rSirena"},
      {scheda::Concentratori, 0, 1, "Concentratore 2 - Piano terra\rPrimo sensore: 17"},
      {scheda::Aree, 0, 3, "Area 4 - Uffici"},
      {scheda::Aree, 1, 0, ""},
      {scheda::ProgrammiOrari, 1, 15, "Programma 32"},
      {scheda::Orologi, 0, 0, "Orologio 1"},
      {scheda::Timer, 15, 15, "Timer 256"},
      {scheda::Registri, 0, 1, "Registro 2"},
      {scheda::Terminali, 0, 7, "Terminale 8"},
      {scheda::Terminali, 0, 8, ""},
  };
  for (const auto& c : casi) EXPECT_EQ(SuggerimentoStati(c.scheda, c.riga, c.colonna), c.atteso);
  // Sensor 16 is just before the board's range and 33 just after it.
  EXPECT_EQ(ConcentratoreDelSensore(16), 0);
  EXPECT_EQ(ConcentratoreDelSensore(32), 2);
  EXPECT_EQ(ConcentratoreDelSensore(33), 0);
}

// ---------------------------------------------------------------------------
// Commands

TEST_F(PaginaStatiTest, PopupsCheckTheLiveStateAndTheirItemsSetTheCommandCell) {
  // Both enable bits are set; with 0x01 alone no menu opens.
  G().StatoAbilitazioni = 0x03;
  G().Configurazione.Sensori[37].descrizione = "Garage";
  struct Caso {
    int scheda, riga, colonna;
    std::function<void()> stato;
    std::string titolo;
    bool spunta0, spunta1;
    int predefinita;
    int voce;
    int32_t CelleRichieste::*cella;
    int32_t comando;
  };
  // Row 2, column 4 is sensor 2 × 16 + 4 + 1 = 37. The live state decides which item is ticked and
  // which is the default. The pointer to member names the request cell the chosen item writes.
  const Caso casi[] = {
      // Sensor 37 excluded (row 7): "Includi" default; choosing it stores 74.
      {scheda::Sensori, 2, 4, [&] { S().StatiSensori[37] = 15; }, "Comando Sensore 37 - Garage", false, true, 0, 0,
       &CelleRichieste::ComandoSensore, 74},
      {scheda::Sensori, 2, 4, [&] { S().StatiSensori[37] = 18; }, "Comando Sensore 37 - Garage", false, true, 0, 1,
       &CelleRichieste::ComandoSensore, 75},
      {scheda::Sensori, 2, 4, [&] { S().StatiSensori[37] = 4; }, "Comando Sensore 37 - Garage", true, false, 1, 1,
       &CelleRichieste::ComandoSensore, 75},
      {scheda::Uscite, 0, 1, [&] { S().StatiUscite[2] = 5; }, "Comando Uscita 2 - ", true, false, 1, 1,
       &CelleRichieste::ComandoUscita, 5},
      {scheda::Uscite, 0, 1, [&] { S().StatiUscite[2] = 4; }, "Comando Uscita 2 - ", false, true, 0, 0,
       &CelleRichieste::ComandoUscita, 4},
      // Area 3: "Disinserisci" stores 7.
      {scheda::Aree, 0, 2, [&] { S().StatiAree[3] = 2; }, "Comando Area 3 - ", true, false, 1, 1,
       &CelleRichieste::ComandoArea, 7},
      {scheda::Aree, 0, 2, [&] { S().StatiAree[3] = 3; }, "Comando Area 3 - ", false, true, 0, 0,
       &CelleRichieste::ComandoArea, 6},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.titolo + " " + std::to_string(c.voce));
    // Resetting the cells between cases means each expected value can only come from this case's
    // command.
    G().Celle = {};
    c.stato();
    const MenuComandoStati m = MenuStati(c.scheda, c.riga, c.colonna);
    ASSERT_TRUE(m.mostra);
    EXPECT_EQ(m.titolo, c.titolo);
    EXPECT_EQ(m.spuntata[0], c.spunta0);
    EXPECT_EQ(m.spuntata[1], c.spunta1);
    EXPECT_EQ(m.predefinita, c.predefinita);
    ComandoStati(c.scheda, c.voce);
    EXPECT_EQ(G().Celle.*c.cella, c.comando);
  }
  // The command goes out as the poller's element command.
  G().Celle = {};
  MenuStati(scheda::Sensori, 2, 4);
  ComandoStati(scheda::Sensori, 0);
  // The element command ends in A0 25, and 0x25 is sensor 37.
  EXPECT_EQ(Richiesta(), std::string("\x08\x01\x03\x01\x03\xA0\x25", 7));
  // No menu outside the elements, on tabs without commands, or without both enables.
  EXPECT_FALSE(MenuStati(scheda::Sensori, 32, 0).mostra);
  EXPECT_FALSE(MenuStati(scheda::Timer, 0, 0).mostra);
  G().NumAree = 16;
  // With 16 areas, row 1 of the areas tab holds no element.
  EXPECT_FALSE(MenuStati(scheda::Aree, 1, 0).mostra);
  G().StatoAbilitazioni = 0x01;
  EXPECT_FALSE(MenuComandiScheda(scheda::Sensori));
  EXPECT_FALSE(MenuStati(scheda::Sensori, 0, 0).mostra);
}

// ---------------------------------------------------------------------------
// Devices

TEST_F(PaginaStatiTest, SelectingAConcentratorSetsItsLabelsRequestsAndInputs) {
  auto& cfg = G().Configurazione;
  G().StatoAbilitazioni = 0x03;
  Concentratore(2, 3, 17);  // ZORODAD, 16 inputs, device data
  cfg.Concentratori[2].descrizione = "Piano terra";
  cfg.Concentratori[2].testo_dispositivo = " ZRD  ";
  cfg.Concentratori[2].data_compilazione = "Jan 10 2020 10:00:00";
  cfg.Concentratori[2].revisione_HW = 'B';
  cfg.Concentratori[2].versione_SW[0] = '2';
  cfg.Concentratori[2].versione_SW[1] = '5';
  cfg.Concentratori[2].tensione = 13.8;
  Concentratore(3, 1, 40, 0x0001);  // excluded
  Concentratore(4, 4, 60);          // a type without device data
  Concentratore(5, 1, 0);           // no first sensor
  CambiaSchedaStati(scheda::Concentratori);
  // With every sensor at 3, the clearing done by the selection shows: sensors 17 to 32 go to 0,
  // while 16 and 33 keep 3.
  S().StatiSensori.fill(3);
  S().MisureSensori.fill(2.0f);
  SelezionaCellaStati(0, 1);
  const auto& c = G().Celle;
  const auto& v = P().Vista;
  EXPECT_EQ(c.ConcentratoreSelezionato, 2);
  EXPECT_EQ(c.PrimoSensoreConcentratore, 17);
  EXPECT_EQ(c.IngressiConcentratoreSelezionato, 16);
  EXPECT_EQ(c.RichiestaBloccoStati1, 0xA011);
  EXPECT_EQ(c.RichiestaBloccoStati2, 0) << "a 16-input board has one block";
  // Selecting a board with device data starts a device-data request with its counter at 1.
  EXPECT_EQ(c.RichiestaDatiDispositivo, 1);
  EXPECT_EQ(c.ContatoreDatiDispositivo, 1);
  EXPECT_EQ(S().StatiSensori[16], 3);
  for (int s = 17; s <= 32; ++s) EXPECT_EQ(S().StatiSensori[static_cast<std::size_t>(s)] + S().MisureSensori[static_cast<std::size_t>(s)], 0) << s;
  EXPECT_EQ(S().StatiSensori[33], 3);
  EXPECT_TRUE(v.ingressiVisibile);
  EXPECT_EQ(v.ingressiRighe, 1);
  EXPECT_EQ(v.concTesto, "Concentratore 2 - Piano terra - ZORODAD Indirizzo 1");
  // The device text " ZRD  " is shown without its blanks, and the voltage has two decimals.
  EXPECT_EQ(v.datiTesto, "ZRD Rev HW: B - Rev SW: 2.5 - Jan 10 2020 10:00:00\r\nTensione di alimentazione:  13.80");
  EXPECT_TRUE(v.datiVisibile && v.valoriVisibile && v.aggiornaFwVisibile && v.aggiornaFwAbilitato);
  EXPECT_FALSE(v.trasfVisibile);
  EXPECT_EQ(v.valoriTitolo, "Aggiornamento dati concentratore");

  struct Caso {
    int colonna;
    uint8_t abilitazioni;
    uint32_t versione;
    uint8_t seriale;
    int32_t selezionato, blocco;
    bool dati, pulsante, abilitato, trasf;
  };
  // Columns 2, 3 and 4 select concentrators 3, 4 and 5. The excluded board and the type without
  // device data still ask their inputs block (0xA000 + first sensor), but neither is selected. The
  // board with no first sensor asks nothing.
  const Caso casi[] = {
      {2, 0x03, 310, 0, 0, 0xA000 + 40, false, false, false, false},  // excluded: inputs only
      {3, 0x03, 310, 0, 0, 0xA000 + 60, false, false, false, false},  // no device data for the type
      {4, 0x03, 310, 0, 0, 0, false, false, false, false},            // no first sensor: no requests
      {1, 0x01, 310, 0, 2, 0xA011, true, true, false, false},         // one enable: button disabled
      {1, 0x03, 310, 1, 2, 0xA011, true, true, false, false},         // serial link: disabled
      {1, 0x0B, 310, 0, 2, 0xA011, false, false, false, true},        // transfer running: progress only
      {1, 0x0B, 210, 0, 2, 0xA011, true, true, true, false},          // below 220 no progress
  };
  for (const auto& k : casi) {
    SCOPED_TRACE(k.colonna);
    G().StatoAbilitazioni = k.abilitazioni;
    G().VersioneFirmware = k.versione;
    G().StatoProtocollo.CollegamentoSeriale = k.seriale;
    SelezionaCellaStati(0, k.colonna);
    EXPECT_EQ(c.ConcentratoreSelezionato, k.selezionato);
    EXPECT_EQ(c.RichiestaBloccoStati1, k.blocco);
    EXPECT_TRUE(v.ingressiVisibile);
    EXPECT_EQ(v.datiVisibile, k.dati);
    EXPECT_EQ(v.aggiornaFwVisibile, k.pulsante);
    // Whether the button is enabled counts only while it is visible.
    EXPECT_EQ(v.aggiornaFwAbilitato && v.aggiornaFwVisibile, k.abilitato);
    EXPECT_EQ(v.trasfVisibile, k.trasf);
  }
  // Terminals: selected only with a live state other than 0 and 9.
  CambiaSchedaStati(scheda::Terminali);
  G().StatoAbilitazioni = 0x03;
  G().VersioneFirmware = 310;
  G().Configurazione.Terminali[2].data_compilazione = "Feb  1 2021 08:00:00";
  G().Configurazione.Terminali[2].revisione_HW = 'A';
  G().Configurazione.Terminali[2].versione_SW[0] = '1';
  G().Configurazione.Terminali[2].versione_SW[1] = '0';
  G().Configurazione.Terminali[2].tensione = 12.5;
  // A terminal whose live state is 9 is not selected, and no data show.
  S().StatiTerminali[2] = 9;
  SelezionaCellaStati(0, 1);
  EXPECT_EQ(c.TerminaleSelezionato, 0);
  EXPECT_FALSE(v.datiVisibile);
  S().StatiTerminali[2] = 2;
  SelezionaCellaStati(0, 1);
  // The page and block requests are cleared so that the next command is the terminal's own
  // request.
  G().Celle.PaginaStatiRichiesta = G().Celle.RichiestaBloccoStati1 = 0;
  EXPECT_EQ(c.TerminaleSelezionato, 2);
  EXPECT_EQ(v.valoriTitolo, "Aggiornamento dati terminale");
  EXPECT_EQ(v.datiTesto, "Versione HW: A - Versione SW: 1.0 - Feb  1 2021 08:00:00\r\nTensione di alimentazione:  12.50");
  EXPECT_EQ(Richiesta(), std::string("\x08\x01\x03\x01\xCE\x20\xCA", 7));
}

// A device that never reported its revisions keeps zero bytes: they show as
// "-", never as unprintable characters; a reported revision shows as it came.
TEST_F(PaginaStatiTest, ZeroRevisionBytesShowAsADash) {
  auto& cfg = G().Configurazione;
  G().StatoAbilitazioni = 0x03;
  Concentratore(2, 3, 17);
  cfg.Concentratori[2].testo_dispositivo = "ZRD";
  cfg.Concentratori[2].tensione = 13.8;
  struct Caso {
    char hw, sw0, sw1;
    const char* revisioni;
  };
  // Only a printable byte shows as itself: both 0 and 0x01 become "-". Each of the three revision
  // bytes is judged on its own, so "2" followed by 0 gives "2.-".
  const Caso casi[] = {
      {0, 0, 0, "Rev HW: - - Rev SW: -.- - "},
      {'B', '2', 0, "Rev HW: B - Rev SW: 2.- - "},
      {'\x01', '3', '1', "Rev HW: - - Rev SW: 3.1 - "},
      {'C', '3', '1', "Rev HW: C - Rev SW: 3.1 - "},
  };
  CambiaSchedaStati(scheda::Concentratori);
  for (const auto& c : casi) {
    SCOPED_TRACE(c.revisioni);
    cfg.Concentratori[2].revisione_HW = c.hw;
    cfg.Concentratori[2].versione_SW[0] = c.sw0;
    cfg.Concentratori[2].versione_SW[1] = c.sw1;
    SelezionaCellaStati(0, 1);
    EXPECT_EQ(P().Vista.datiTesto, std::string("ZRD ") + c.revisioni + "\r\nTensione di alimentazione:  13.80");
  }
  CambiaSchedaStati(scheda::Terminali);
  G().Configurazione.Terminali[1].tensione = 12.5;
  S().StatiTerminali[1] = 2;
  SelezionaCellaStati(0, 0);
  EXPECT_EQ(P().Vista.datiTesto, "Versione HW: - - Versione SW: -.- - \r\nTensione di alimentazione:  12.50");
}

TEST_F(PaginaStatiTest, TheInputsGridShowsStatesDescriptionsAndMeasures) {
  Concentratore(2, 1, 17);  // VADEDUD: 8 inputs, 8 measured
  CambiaSchedaStati(scheda::Concentratori);
  SelezionaCellaStati(0, 1);
  // This is set after the selection, because selecting clears the board's sensors.
  S().StatiSensori[17] = 15;
  // Measure 1000 shows a resistance of 1153. 4000 still gives a value while 4001 reads as open.
  P().MisureConcentratore = {1000, 4001, 0, 4000, 0, 0, 0, 0};
  AspettoCellaIngresso a = CellaIngresso(0, 0);
  EXPECT_EQ(a.righe[0], "0017 ESC");
  EXPECT_EQ(a.righe[1], "Ingr. 1");
  EXPECT_EQ(a.righe[2], "") << "measures only with the check box ticked";
  P().ValoriConcentratore = true;
  a = CellaIngresso(0, 0);
  EXPECT_EQ(a.sfondo, 0xFF0000u);
  EXPECT_EQ(a.righe[2], "Mis: 1000");
  EXPECT_EQ(a.righe[3], "(R: 1153)");
  EXPECT_EQ(CellaIngresso(0, 1).righe[3], "(R: aperto)");
  EXPECT_EQ(CellaIngresso(0, 3).righe[3], "(R: 148688)");
  // Column 8 is past the board's 8 inputs.
  EXPECT_TRUE(CellaIngresso(0, 8).vuota);
  // Column 7 is sensor 17 + 7 = 24.
  EXPECT_EQ(SuggerimentoIngresso(0, 7), "Sensore 24 - ");
  EXPECT_EQ(SuggerimentoIngresso(0, 8), "");
  // A board whose inputs run past sensor 512 shows nothing past it.
  Concentratore(3, 3, 510);
  SelezionaCellaStati(0, 2);
  EXPECT_FALSE(CellaIngresso(0, 2).vuota);
  EXPECT_TRUE(CellaIngresso(0, 3).vuota);
  EXPECT_EQ(SuggerimentoIngresso(0, 3), "");
}

TEST_F(PaginaStatiTest, DeviceDataAndTheCompilationDateAreParsedIntoTheRecord) {
  G().StatoAbilitazioni = 0x03;
  Concentratore(2, 3, 17);
  CambiaSchedaStati(scheda::Concentratori);
  SelezionaCellaStati(0, 1);
  // The layout is hardware and software revision (3), device text (8), date (20), voltage in hex
  // "0564" = 1380, which shows as 13.8, then eight 4-hex measures: 67 characters. The five error
  // counters add 20 more, for 87.
  const std::string base67 = std::string("C31") + "ZRD-16  " + "Mar  3 2022 11:22:33" + "0564" +
                             "03E8" "0FA1" "0000" "0001" "0002" "0003" "0004" "0005";
  const std::string errori = "0001" "0002" "000A" "0010" "FFFF";
  struct Caso {
    uint32_t versione;
    std::string payload;
    bool memorizzato;
  };
  // At 310 only the 87-character form is stored, and one character more is refused. At 100 only
  // the 67-character form is stored. A stored record also sets DatiModificati.
  const Caso casi[] = {
      {310, base67, false},  // 87 expected from 101
      {100, base67, true},
      {310, base67 + errori, true},
      {100, base67 + errori, false},
      {310, base67 + errori + "0", false},
  };
  for (const auto& k : casi) {
    SCOPED_TRACE(k.payload.size());
    G().Configurazione.Concentratori[2].revisione_HW = 0;
    G().DatiModificati = 0;
    G().VersioneFirmware = k.versione;
    ElaboraDatiConcentratore(Servizio(9, k.payload));
    EXPECT_EQ(G().Configurazione.Concentratori[2].revisione_HW == 'C', k.memorizzato);
    EXPECT_EQ(G().DatiModificati != 0, k.memorizzato);
  }
  const auto& k = G().Configurazione.Concentratori[2];
  EXPECT_EQ(k.versione_SW[0], '3');
  EXPECT_EQ(k.versione_SW[1], '1');
  EXPECT_EQ(k.testo_dispositivo.str(), "ZRD-16  ");
  EXPECT_EQ(k.data_compilazione.str(), "Mar  3 2022 11:22:33");
  EXPECT_DOUBLE_EQ(k.tensione, 13.8);
  EXPECT_EQ(P().MisureConcentratore[0], 1000u);
  EXPECT_EQ(P().MisureConcentratore[7], 5u);
  EXPECT_EQ(P().ErroriTimeOut[2], 65535);
  EXPECT_EQ(P().Vista.datiTesto,
            "ZRD-16 Rev HW: C - Rev SW: 3.1 - Mar  3 2022 11:22:33\r\nTensione di alimentazione:  13.80\r\n"
            "Err. uart: 1 - Err. firma: 2 - Err. crc: 10 - Err. lunghezza: 16 - Err. time out: 65535");
  // A bad hexadecimal field is reported; what was stored before it stays.
  std::string guasto = base67 + errori;
  // Index 32 is the second digit of the voltage field, after 3 + 8 + 20 characters, so the
  // revision parsed before it is already stored.
  guasto[32] = 'G';
  G().Configurazione.Concentratori[2].revisione_HW = 0;
  ElaboraDatiConcentratore(Servizio(9, guasto));
  // Exactly one error is reported for the bad field.
  ASSERT_EQ(effetti.errori.size(), 1u);
  EXPECT_EQ(G().Configurazione.Concentratori[2].revisione_HW, 'C');
  // Not selected: nothing.
  G().Celle.ConcentratoreSelezionato = 0;
  G().Configurazione.Concentratori[2].revisione_HW = 0;
  ElaboraDatiConcentratore(Servizio(9, base67 + errori));
  EXPECT_EQ(G().Configurazione.Concentratori[2].revisione_HW, 0);

  // Terminal data: exactly 27 characters, for the selected terminal.
  CambiaSchedaStati(scheda::Terminali);
  S().StatiTerminali[3] = 2;
  SelezionaCellaStati(0, 2);
  // Terminal data are revision (3), date (20) and voltage "04B0" = 1200, which shows as 12.0: 27
  // characters. A 28th is refused.
  const std::string terminale = std::string("D12") + "Apr  4 2023 01:02:03" + "04B0";
  ElaboraDatiTerminale(Servizio(11, terminale + "0"));
  EXPECT_EQ(G().Configurazione.Terminali[3].revisione_HW, 0);
  ElaboraDatiTerminale(Servizio(11, terminale));
  EXPECT_EQ(G().Configurazione.Terminali[3].revisione_HW, 'D');
  EXPECT_EQ(G().Configurazione.Terminali[3].data_compilazione.str(), "Apr  4 2023 01:02:03");
  EXPECT_DOUBLE_EQ(G().Configurazione.Terminali[3].tensione, 12.0);
  EXPECT_EQ(P().Vista.datiTesto,
            "Versione HW: D - Versione SW: 1.2 - Apr  4 2023 01:02:03\r\nTensione di alimentazione:  12.00");

  // Compilation date: exactly 20 characters, then the file is saved.
  G().DatiModificati = 0;
  // Nineteen characters are refused, and no text is shown.
  ElaboraDataCompilazione(Servizio(10, "May  5 2024 05:05:0"));
  EXPECT_TRUE(pagina.compilazione.empty());
  ElaboraDataCompilazione(Servizio(10, "May  5 2024 05:05:05"));
  EXPECT_EQ(G().Configurazione.data_compilazione.str(), "May  5 2024 05:05:05");
  EXPECT_EQ(pagina.compilazione, "Compilata: May  5 2024 05:05:05");
  auto letto = std::make_unique<TConfigurazione>();
  // The date reached the file without a question being asked.
  ASSERT_TRUE(CaricaConfigurazione(G().NomeFileConfigurazione, *letto));
  EXPECT_EQ(letto->data_compilazione.str(), "May  5 2024 05:05:05");
  EXPECT_TRUE(prompt->domande.empty());
}

TEST_F(PaginaStatiTest, ReportsAndCloseSaveACleanConfigurationAndNeverAskOverUnsavedEdits) {
  G().StatoAbilitazioni = 0x03;
  G().VersioneFirmware = 310;
  Concentratore(2, 3, 17);
  // These 87 characters match what version 310 expects.
  const std::string dati = std::string("C31") + "ZRD-16  " + "Mar  3 2022 11:22:33" + "0564" +
                           std::string(32, '0') + std::string(20, '0');
  // What happens between the device data and the page's closing.
  enum class Rapporto { Compilazione, DatiPoiChiusura, SoloChiusura, DatiModificaChiusura, DatiSalvaModificaChiusura };
  struct Caso {
    bool modificheUtente;
    Rapporto rapporto;
    bool salvato;
    const char* avviso;  // the blue line, or null for none
  };
  const char* avvisoDispositivi = "I dati dei dispositivi sono nella configurazione: salvare per conservarli";
  const Caso casi[] = {
      {false, Rapporto::Compilazione, true, nullptr},
      {true, Rapporto::Compilazione, false,
       "La data di compilazione della centrale è nella configurazione: salvare per conservarla"},
      {false, Rapporto::DatiPoiChiusura, true, nullptr},
      {true, Rapporto::DatiPoiChiusura, false, avvisoDispositivi},
      // The page stored nothing: the user's edits are left alone, unmentioned.
      {true, Rapporto::SoloChiusura, false, nullptr},
      // An edit after the device data is the user's to save: closing writes
      // nothing and says the data are in memory. After a save they are in
      // the file: nothing to say.
      {false, Rapporto::DatiModificaChiusura, false, avvisoDispositivi},
      {false, Rapporto::DatiSalvaModificaChiusura, false, nullptr},
  };
  // This field is what the user edit changes, through ImpostaByteConfig, so it shows whether a
  // save carried that edit.
  auto& modificato = G().Configurazione.Sensori[40].classe;
  for (const auto& k : casi) {
    SCOPED_TRACE(std::to_string(k.modificheUtente) + std::to_string(static_cast<int>(k.rapporto)));
    std::filesystem::remove(G().NomeFileConfigurazione);
    prompt->domande.clear();
    effetti.messaggi.clear();
    modificato = 0;
    // Data the record does not hold yet (the same data again change nothing).
    G().Configurazione.Concentratori[2].revisione_HW = 0;
    G().DatiModificati = k.modificheUtente;
    // These difference marks must survive any save the page makes.
    G().FlagDifferenze[1][0] = G().FlagDifferenze[1][5] = 1;
    if (k.rapporto == Rapporto::Compilazione) {
      ElaboraDataCompilazione(Servizio(10, "May  5 2024 05:05:05"));
      EXPECT_EQ(G().Configurazione.data_compilazione.str(), "May  5 2024 05:05:05");
    } else {
      MostraPaginaStati();
      CambiaSchedaStati(scheda::Concentratori);
      if (k.rapporto != Rapporto::SoloChiusura) {
        SelezionaCellaStati(0, 1);
        ElaboraDatiConcentratore(Servizio(9, dati));
        EXPECT_NE(G().DatiModificati, 0);
      }
      if (k.rapporto == Rapporto::DatiSalvaModificaChiusura) {
        ASSERT_TRUE(SalvaConfigurazione(G().NomeFileConfigurazione, G().Configurazione));
      }
      if (k.rapporto == Rapporto::DatiModificaChiusura || k.rapporto == Rapporto::DatiSalvaModificaChiusura)
        ImpostaByteConfig(7, modificato);
      ChiudiPaginaStati();
      EXPECT_EQ(P().Scheda, -1);
      EXPECT_EQ(G().Celle.ConcentratoreSelezionato, 0);
      EXPECT_EQ(G().Celle.PaginaStatiRichiesta, 0);
    }
    // Saved: the file holds the record as it is now, the edit included.
    bool suFile = false;
    if (std::filesystem::exists(G().NomeFileConfigurazione)) {
      // DatiModificati is kept aside around the load and restored, so the check below sees the
      // page's value whatever loading does.
      const uint8_t modificati = G().DatiModificati;
      auto letto = std::make_unique<TConfigurazione>();
      ASSERT_TRUE(CaricaConfigurazione(G().NomeFileConfigurazione, *letto));
      G().DatiModificati = modificati;
      // The stamp is copied over, so the byte comparison covers every field except it.
      letto->timbro = G().Configurazione.timbro;
      suFile = std::memcmp(letto.get(), &G().Configurazione, sizeof(TConfigurazione)) == 0;
    }
    EXPECT_EQ(suFile, k.salvato);
    EXPECT_TRUE(prompt->domande.empty());
    EXPECT_EQ(G().DatiModificati, k.salvato ? 0 : 1);
    EXPECT_EQ(G().FlagDifferenze[1][0] + G().FlagDifferenze[1][5], 2) << "red marks stay";
    if (k.avviso) {
      // The warning is the first of two messages and is shown in blue.
      ASSERT_EQ(effetti.messaggi.size(), 2u);
      EXPECT_EQ(effetti.messaggi[0], std::make_pair(std::string(k.avviso), ColoreBlu));
    } else {
      EXPECT_TRUE(effetti.messaggi.empty());
    }
  }
  EXPECT_EQ(G().Configurazione.Concentratori[2].revisione_HW, 'C') << "the device data stay in the record";
  // A write that fails is reported and keeps the changes marked.
  G().DatiModificati = 0;
  effetti.messaggi.clear();
  // The folder does not exist, so the silent save fails. The change stays marked and a red message
  // is shown.
  G().NomeFileConfigurazione = (cartella / "manca" / "x.fc5").string();
  ElaboraDataCompilazione(Servizio(10, "May  5 2024 05:05:05"));
  EXPECT_EQ(G().DatiModificati, 1);
  ASSERT_FALSE(effetti.messaggi.empty());
  EXPECT_EQ(effetti.messaggi.front().second, ColoreRosso);
}

// Whatever was unsaved when the page opened (nothing, the user's edits, or
// only the panel's reports), the page says that device data must be saved
// only while they are unsaved, and saves them silently only when nothing of
// the user's is unsaved: a save by the user, or the silent save of the
// compilation date, takes them to the file; an edit after it is the user's.
TEST_F(PaginaStatiTest, DeviceDataAreSavedOrMentionedOnlyWhileUnsaved) {
  G().StatoAbilitazioni = 0x03;
  G().VersioneFirmware = 310;
  Concentratore(2, 3, 17);
  const std::string dati = std::string("C31") + "ZRD-16  " + "Mar  3 2022 11:22:33" + "0564" +
                           std::string(32, '0') + std::string(20, '0');
  // The exact warning texts come from the page's own constants.
  const std::string dispositivi(AvvisoDispositiviDaSalvare), compilazione(AvvisoCompilazioneDaSalvare);
  // What happens between the device data and the page's closing.
  enum Passo { Compilazione, Salva, Modifica, StessiDati, Riapri };
  struct Caso {
    uint8_t inizio;  // DatiModificati when the page opens
    std::vector<Passo> passi;
    bool datiSuFile;   // the device data reach the file
    uint8_t alla_fine;  // DatiModificati after closing
    std::vector<std::string> avvisi;
  };
  const Caso casi[] = {
      {0, {}, true, 0, {}},
      {SoloRapportiPannello, {}, true, 0, {}},
      {1, {}, false, 1, {dispositivi}},
      {0, {Compilazione}, true, 0, {}},
      {SoloRapportiPannello, {Compilazione}, true, 0, {}},
      {1, {Compilazione}, false, 1, {compilazione, dispositivi}},
      {0, {Compilazione, Modifica}, true, 1, {}},
      {SoloRapportiPannello, {Compilazione, Modifica}, true, 1, {}},
      {0, {Salva, Modifica}, true, 1, {}},
      {SoloRapportiPannello, {Salva, Modifica}, true, 1, {}},
      {1, {Salva, Modifica}, true, 1, {}},
      {0, {Modifica}, false, 1, {dispositivi}},
      {SoloRapportiPannello, {Modifica}, false, 1, {dispositivi}},
      {1, {Modifica}, false, 1, {dispositivi}},
      // The same data again after the save change nothing to save.
      {0, {Salva, StessiDati, Modifica}, true, 1, {}},
      // The file opened again: the data not saved are gone, nothing to say.
      {1, {Riapri, Modifica}, false, 1, {}},
  };
  auto& modificato = G().Configurazione.Sensori[40].classe;
  for (const auto& k : casi) {
    SCOPED_TRACE(testing::Message() << "inizio " << int(k.inizio) << ", passi " << k.passi.size());
    G().Configurazione.Concentratori[2].revisione_HW = 0;
    modificato = 0;
    // Each case starts from a file with revision 0 and no edit. A 'C' in the file can then come
    // only from a save made by the page or by a Salva step.
    ASSERT_TRUE(SalvaConfigurazione(G().NomeFileConfigurazione, G().Configurazione));
    effetti.messaggi.clear();
    G().DatiModificati = k.inizio;
    MostraPaginaStati();
    CambiaSchedaStati(scheda::Concentratori);
    SelezionaCellaStati(0, 1);
    ElaboraDatiConcentratore(Servizio(9, dati));
    for (Passo passo : k.passi) {
      switch (passo) {
        case Compilazione: ElaboraDataCompilazione(Servizio(10, "May  5 2024 05:05:05")); break;
        case Salva: ASSERT_TRUE(SalvaConfigurazione(G().NomeFileConfigurazione, G().Configurazione)); break;
        case Modifica: ImpostaByteConfig(7, modificato); break;
        case StessiDati: ElaboraDatiConcentratore(Servizio(9, dati)); break;
        case Riapri: ASSERT_TRUE(CaricaConfigurazione(G().NomeFileConfigurazione, G().Configurazione)); break;
      }
    }
    ChiudiPaginaStati();
    auto letto = std::make_unique<TConfigurazione>();
    const uint8_t modificati = G().DatiModificati;
    // The on-disk record is loaded apart from the live one, with DatiModificati kept aside as in
    // the previous test.
    ASSERT_TRUE(CaricaConfigurazione(G().NomeFileConfigurazione, *letto));
    G().DatiModificati = modificati;
    EXPECT_EQ(letto->Concentratori[2].revisione_HW == 'C', k.datiSuFile);
    EXPECT_EQ(letto->Sensori[40].classe, 0) << "the user's edit is never saved behind their back";
    EXPECT_EQ(G().DatiModificati, k.alla_fine);
    std::vector<std::string> avvisi;
    // Messages with empty text are left out, so only warnings are compared.
    for (const auto& [testo, colore] : effetti.messaggi)
      if (!testo.empty()) avvisi.push_back(testo);
    EXPECT_EQ(avvisi, k.avvisi);
    EXPECT_TRUE(prompt->domande.empty());
  }
}

TEST_F(PaginaStatiTest, FirmwareProgressTexts) {
  struct Caso {
    uint8_t sub;
    uint32_t versione;
    double inizio;
    int64_t massimo;
    std::string payload;
    std::string perc, fw;
    int64_t posizione;
  };
  const std::string conc = "Aggiornamento fw concentratori in corso";
  const std::string term = "Aggiornamento fw terminali in corso";
  // 250 of 1000 bytes after 1000 − 900 = 100 s gives 25.0 % and 100 × 750 / 250 = 300 s left. With
  // start time 0, only the byte count is shown and the bar keeps 7. Below 220 nothing changes. An
  // empty payload shows just the heading and sets the bar to 0.
  const Caso casi[] = {
      {9, 310, 900, 1000, "", conc, conc, 0},
      // 250 of 1000 bytes in 100 s: 300 s left.
      {9, 310, 900, 1000, "000000FA", "Trasferiti:   25.0 % di 1000 byte - Tempo rimanente: 300 secondi",
       conc + " -   25.0 %", 250},
      {9, 310, 0, 1000, "000000FA", "Trasmessi 250 byte", conc, 7},
      // A file of 0 bytes: 0 %, no division.
      {9, 310, 900, 0, "000000FA", "Trasferiti:    0.0 % di 0 byte",
       conc + " -    0.0 %", 250},
      // Nothing sent yet: no time left to work out.
      {9, 310, 900, 1000, "00000000", "Trasferiti:    0.0 % di 1000 byte", conc + " -    0.0 %", 0},
      {9, 210, 900, 1000, "000000FA", "-", "-", 7},
      {11, 310, 900, 2000, "000007D0", "Trasferiti:  100.0 % di 2000 byte - Tempo rimanente: 0 secondi",
       term + " -  100.0 %", 2000},
      {11, 310, 900, 0, "000007D0", "Trasmessi 2000 byte", term, 7},
      {11, 310, 900, 2000, "", term, term, 0},
  };
  for (const auto& k : casi) {
    SCOPED_TRACE(k.payload + " " + std::to_string(k.sub));
    G().VersioneFirmware = k.versione;
    G().Celle.InizioTrasferimento = k.inizio;
    P().Vista.barraMassimo = k.massimo;
    P().Vista.barraPosizione = 7;
    P().Vista.percTesto = "-";
    pagina.aggiornamento_fw = "-";
    const std::string m = Servizio(k.sub, k.payload);
    if (k.sub == 9)
      ElaboraDatiConcentratore(m);
    else
      ElaboraDatiTerminale(m);
    EXPECT_EQ(P().Vista.percTesto, k.perc);
    EXPECT_EQ(pagina.aggiornamento_fw, k.fw);
    EXPECT_EQ(P().Vista.barraPosizione, k.posizione);
  }
  // The duration is the fake clock's 1000 minus the last start of 900.
  EXPECT_DOUBLE_EQ(G().Celle.DurataTrasferimento, 100.0);
}

TEST_F(PaginaStatiTest, DeviceFirmwareUpdateAsksChoosesAndStartsTheUpload) {
  G().StatoAbilitazioni = 0x03;
  Concentratore(2, 3, 17);
  const std::string file = (cartella / "fw" / "zrd.xrec").string();
  std::filesystem::create_directories(cartella / "fw");
  // The file is 1234 bytes, which is the size the cases expect.
  std::ofstream(file, std::ios::binary) << std::string(1234, 'x');
  struct Caso {
    int scheda;
    uint32_t versione;
    std::vector<Risposta> risposte;
    std::string scelto;
    std::vector<std::string> domande;
    std::string filtro;
    bool inviato;
    int32_t dimConc, dimTerm;
  };
  const std::string fTit = "Ricerca file FW da trasferire";
  const std::string dConc = "Confermi aggiornamento dei concentratori tipo ZORODAD?";
  const std::string cConc = "Confermi l'invio di <" + file + ">\r\n ai concentratori tipo ZORODAD?";
  const std::string dTerm = "Confermi aggiornamento dei terminali operatore?";
  const std::string cTerm = "Confermi l'invio di <" + file + ">\r\n ai terminali operatore?";
  // At 310 the filter is *.xrec and the size is stored for the chosen device kind; at 210 the
  // filter is *.srec and no size is stored. A "No", an empty choice or a refused confirmation each
  // stop before anything is sent.
  const Caso casi[] = {
      {scheda::Concentratori, 310, {Risposta::Si, Risposta::Si}, file, {dConc, fTit, cConc}, "File da trasferire (*.xrec)",
       true, 1234, 0},
      {scheda::Concentratori, 210, {Risposta::Si, Risposta::Si}, file, {dConc, fTit, cConc}, "File da trasferire (*.srec)",
       true, 0, 0},
      {scheda::Terminali, 310, {Risposta::Si, Risposta::Si}, file, {dTerm, fTit, cTerm}, "File da trasferire (*.xrec)", true,
       0, 1234},
      {scheda::Concentratori, 310, {Risposta::No}, file, {dConc}, "", false, 0, 0},
      {scheda::Concentratori, 310, {Risposta::Si}, "", {dConc, fTit}, "File da trasferire (*.xrec)", false, 0, 0},
      {scheda::Terminali, 310, {Risposta::Si, Risposta::No}, file, {dTerm, fTit, cTerm}, "File da trasferire (*.xrec)",
       false, 0, 0},
  };
  // Records the file filters it is given and checks the dialog title before answering as scripted.
  struct Registra : PromptScriptato {
    std::vector<std::string> filtri;
    std::string ApriFile(const std::string& t, const std::string& c, const std::string& f) override {
      filtri.push_back(f);
      EXPECT_EQ(t, "Ricerca file FW da trasferire");
      return PromptScriptato::ApriFile(t, c, f);
    }
  };
  for (const auto& k : casi) {
    SCOPED_TRACE(k.domande.back());
    auto p = std::make_shared<Registra>();
    ImpostaPrompt(p);
    p->risposte = k.risposte;
    p->file = {k.scelto};
    pagina.invii = 0;
    G().Celle = {};
    G().VersioneFirmware = k.versione;
    CambiaSchedaStati(k.scheda);
    // A live state of 2 lets terminal 1 be selected on the terminals tab.
    S().StatiTerminali[1] = 2;
    if (k.scheda == scheda::Concentratori)
      SelezionaCellaStati(0, 1);
    else
      SelezionaCellaStati(0, 0);
    AggiornamentoFirmwareDispositivi();
    EXPECT_EQ(p->domande, k.domande);
    EXPECT_EQ(p->filtri.empty() ? "" : p->filtri[0], k.filtro);
    EXPECT_EQ(pagina.invii, k.inviato ? 1 : 0);
    EXPECT_EQ(G().Celle.DimensioneFwConcentratori, k.dimConc);
    EXPECT_EQ(G().Celle.DimensioneFwTerminali, k.dimTerm);
    if (!k.inviato) continue;
    EXPECT_EQ(G().Celle.FileFirmware, file);
    // The firmware folder is the chosen file's folder, with a trailing slash.
    EXPECT_EQ(G().CartellaFirmware, (cartella / "fw").string() + "/");
    EXPECT_EQ(G().Celle.NomeFirmwareCentrale, k.scheda == scheda::Terminali ? "ZUZAVO_FW.txt" : "ZORODAD_FW.txt");
    if (k.versione >= 220) {
      EXPECT_EQ(P().Vista.barraMassimo, 1234);
      EXPECT_FALSE(P().Vista.aggiornaFwVisibile);
      // The start time is the fake clock's 1000.0.
      EXPECT_DOUBLE_EQ(G().Celle.InizioTrasferimento, 1000.0);
      EXPECT_EQ(k.scheda == scheda::Terminali ? G().Celle.TerminaleInAggiornamento
                                              : G().Celle.ConcentratoreInAggiornamento,
                k.scheda == scheda::Terminali ? 1 : 2);
    }
  }
  // A file whose size cannot be read is reported; nothing is uploaded.
  auto p = std::make_shared<PromptScriptato>();
  ImpostaPrompt(p);
  p->risposte = {Risposta::Si, Risposta::Si};
  // A path with no file behind it, so its size cannot be read.
  p->file = {(cartella / "manca.xrec").string()};
  pagina.invii = 0;
  CambiaSchedaStati(scheda::Concentratori);
  SelezionaCellaStati(0, 1);
  AggiornamentoFirmwareDispositivi();
  EXPECT_EQ(pagina.invii, 0);
  EXPECT_EQ(effetti.errori.size(), 1u);
  // Other tabs: nothing.
  CambiaSchedaStati(scheda::Sensori);
  AggiornamentoFirmwareDispositivi();
  // The count is still the three questions from the missing-file run, so the sensors tab asks
  // nothing.
  EXPECT_EQ(p->domande.size(), 3u);
}

}  // namespace
