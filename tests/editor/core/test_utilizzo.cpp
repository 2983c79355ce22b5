// Usage lists of a sensor, an output and an area, line by line.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/utilizzo.h"

namespace {

using Righe = std::vector<std::string>;
// End marker of every list: it closes each expected list, and a list with no uses holds it alone.
const std::string Fine = FineListaUtilizzo;

// Writes one PLC instruction at row `riga`. Whether the row is listed depends on `codice`: in the
// sensor case below, row 6 with code 7 is left out while rows with codes 1, 26 and 9 are listed.
void Plc(TConfigurazione& c, int riga, uint16_t codice, uint16_t operando) {
  c.IstruzioniPLC[riga].operazione = codice;
  c.IstruzioniPLC[riga].operando = operando;
}

// One table entry: `nome` labels failures, `prepara` edits a fresh configuration, `lista` builds
// the usage list, and `titolo` and `righe` are the exact expected result.
struct Caso {
  const char* nome;
  std::function<void(TConfigurazione&)> prepara;
  std::function<ListaUtilizzo(const TConfigurazione&)> lista;
  std::string titolo;
  Righe righe;
};

TEST(Utilizzo, RigheEsatte) {
  const std::vector<Caso> casi = {
      {"sensore non usato", [](TConfigurazione&) {},
       [](const TConfigurazione& c) { return UtilizzoSensore(c, 7, 32); }, "Utilizzo del sensore 7", {Fine}},
      // Remote control and disarmer of one area: both lines, the separator
      // of the areas and then the closing empty line as well.
      {"telecomando e disinseritore",
       [](TConfigurazione& c) {
         c.Aree[3].descrizione = "Uffici";
         c.Aree[3].telecomando = 7;
         c.Aree[3].disinseritore = 7;
       },
       [](const TConfigurazione& c) { return UtilizzoSensore(c, 7, 32); }, "Utilizzo del sensore 7",
       {"Area  3 - Uffici - telecomando", "Area  3 - Uffici - disinseritore", "", "", Fine}},
      {"sensore in aree e PLC",
       [](TConfigurazione& c) {
         c.Aree[12].descrizione = "Magazzino";
         // Area 12 falls within the 16 usable areas passed below, so it is listed; area 20 is not.
         c.Aree[12].disinseritore = 300;
         c.Aree[20].telecomando = 300;  // beyond the usable areas
         // PLC rows come out in ascending order with the row number right-aligned in four
         // characters, e.g. 5 gives "PLC riga    5". After the PLC group the sensor list adds one
         // empty line.
         Plc(c, 5, 1, 300);
         Plc(c, 6, 7, 300);  // an output operand
         Plc(c, 120, 26, 300);
         Plc(c, 1000, 9, 300);
       },
       [](const TConfigurazione& c) { return UtilizzoSensore(c, 300, 16); }, "Utilizzo del sensore 300",
       {"Area 12 - Magazzino - disinseritore", "", "PLC riga    5", "PLC riga  120", "PLC riga 1000", "", Fine}},
      {"sensore solo nel PLC", [](TConfigurazione& c) { Plc(c, 10, 18, 2); },
       [](const TConfigurazione& c) { return UtilizzoSensore(c, 2, 32); }, "Utilizzo del sensore 2",
       {"PLC riga   10", "", Fine}},
      {"uscita non usata", [](TConfigurazione&) {},
       [](const TConfigurazione& c) { return UtilizzoUscita(c, 9, 32); }, "Utilizzo dell'uscita 9", {Fine}},
      {"uscita di stato area",
       [](TConfigurazione& c) {
         // The output is the status signal of area 5; the area number is padded to two characters
         // ("area  5").
         c.Uscite[9].area = 5;
         c.Aree[5].descrizione = "Zona 5";
       },
       [](const TConfigurazione& c) { return UtilizzoUscita(c, 9, 32); }, "Utilizzo dell'uscita 9",
       {"Segnalazione stato area  5 - Zona 5", "", Fine}},
      {"ausiliaria e varco",
       [](TConfigurazione& c) {
         // Auxiliary outputs and gates form one group, closed by a single empty line.
         c.Ausiliari.allarme_intrusione = 9;
         c.Varchi[2].descrizione = "Porta";
         c.Varchi[2].uscita_entrata_1 = 9;
       },
       [](const TConfigurazione& c) { return UtilizzoUscita(c, 9, 32); }, "Utilizzo dell'uscita 9",
       {"uscita ausiliaria allarme intrusione", "Varco  2 - Porta - transito concesso in entrata", "", Fine}},
      {"uscita usata ovunque",
       [](TConfigurazione& c) {
         // Area 0 gives no status-signal line in the expected list.
         c.Uscite[40].area = 0;
         c.Sensori[3].descrizione = "S3";
         c.Sensori[3].rele_allarme = 40;
         // A sensor without a description still gets a line, with nothing between the two dashes;
         // sensor numbers are padded to three characters.
         c.Sensori[250].rele_allarme = 40;
         c.Aree[1].descrizione = "A1";
         c.Aree[1].uscita_allarme_1 = 40;
         c.Aree[1].uscita_ritardo_uscita = 40;
         // With 32 usable areas, areas 31 and 32 are both listed.
         c.Aree[31].uscita_preavviso = 40;
         c.Aree[32].uscita_pronto = 40;
         // The auxiliary lines follow an order fixed by the listing, not the order the fields are
         // set here.
         c.Ausiliari.guasto_interfaccia = 40;
         c.Ausiliari.guasto_modem = 40;
         c.Ausiliari.guasto_host = 40;
         c.Ausiliari.guasto_remoto = 40;
         c.Ausiliari.manomissione_remoto = 40;
         c.Varchi[32].descrizione = "V";
         // The gate's entry line precedes its exit line, whatever the assignment order.
         c.Varchi[32].uscita_uscita_2 = 40;
         c.Varchi[32].uscita_entrata_2 = 40;
         // Only row 999 is expected; row 998 holds a sensor operand. In this output list the PLC
         // group is followed directly by the end marker, with no empty line.
         Plc(c, 999, 33, 40);
         Plc(c, 998, 1, 40);  // a sensor operand
       },
       [](const TConfigurazione& c) { return UtilizzoUscita(c, 40, 32); }, "Utilizzo dell'uscita 40",
       {"Sensore   3 - S3 - uscita allarme", "Sensore 250 -  - uscita allarme", "",
        "Area  1 - A1 - uscita allarme 1", "Area  1 - A1 - uscita segnalazione ritardo uscita",
        "Area 31 -  - uscita preavviso", "Area 32 -  - uscita pronto inserimento", "",
        "uscita ausiliaria manomissione concentratore", "uscita ausiliaria guasto concentratore",
        "uscita ausiliaria guasto interfaccia ", "uscita ausiliaria guasto connessione con Host",
        "uscita ausiliaria guasto modem", "Varco 32 - V - transito efettuato in entrata",
        "Varco 32 - V - transito efettuato in uscita", "", "PLC riga  999", Fine}},
      {"uscita di aree oltre quelle usabili", [](TConfigurazione& c) { c.Aree[20].uscita_allarme_2 = 4; },
       [](const TConfigurazione& c) { return UtilizzoUscita(c, 4, 16); }, "Utilizzo dell'uscita 4", {Fine}},
      {"area con sensori",
       [](TConfigurazione& c) {
         // `UtilizzoArea` takes no count of usable areas and lists each sensor whose `area`
         // matches, in sensor order.
         c.Sensori[1].area = 4;
         c.Sensori[1].descrizione = "Finestra";
         c.Sensori[100].area = 4;
       },
       [](const TConfigurazione& c) { return UtilizzoArea(c, 4); }, "Utilizzo dell'area 4",
       {"Sensore   1 - Finestra", "Sensore 100 - ", "", Fine}},
      {"area non usata", [](TConfigurazione&) {}, [](const TConfigurazione& c) { return UtilizzoArea(c, 4); },
       "Utilizzo dell'area 4", {Fine}},
  };
  // Each case runs on its own new configuration, so setups never leak into one another; `nome` is
  // printed on any mismatch.
  for (const auto& k : casi) {
    auto c = std::make_unique<TConfigurazione>();
    k.prepara(*c);
    const ListaUtilizzo l = k.lista(*c);
    EXPECT_EQ(l.titolo, k.titolo) << k.nome;
    EXPECT_EQ(l.righe, k.righe) << k.nome;
  }
}

TEST(Utilizzo, UscitaConAreaFuoriTabella) {
  auto c = std::make_unique<TConfigurazione>();
  // An area number beyond the area table still yields a status line, with an empty description.
  c->Uscite[1].area = 200;
  EXPECT_EQ(UtilizzoUscita(*c, 1, 32).righe, (Righe{"Segnalazione stato area 200 - ", "", Fine}));
}

// The last usable area is listed, the one after it is not: for the sensor's
// remote control and disarmer and for every output field of an area.
TEST(Utilizzo, UltimaAreaUsabile) {
  // Boundary counts: for each count, area `numAree` and the one after it are both filled in, and
  // only the first may be listed; the one after is skipped once it would pass 32.
  for (const int32_t numAree : {1, 16, 31, 32}) {
    auto c = std::make_unique<TConfigurazione>();
    for (const int32_t a : {numAree, numAree + 1}) {
      if (a > 32) continue;
      auto& area = c->Aree[static_cast<size_t>(a)];
      area.descrizione = "Ultima";
      area.telecomando = 7;
      area.disinseritore = 7;
      area.uscita_allarme_1 = area.uscita_allarme_2 = area.uscita_pronto = area.uscita_preavviso =
          area.uscita_disinserimento = area.uscita_ritardo_ingresso = area.uscita_ritardo_uscita = 9;
    }
    // Builds the expected two-character area number: 1 gives "Area  1", 16 gives "Area 16".
    char numero[8];
    std::snprintf(numero, sizeof numero, "%2d", numAree);
    const std::string area = std::string("Area ") + numero + " - Ultima";
    EXPECT_EQ(UtilizzoSensore(*c, 7, numAree).righe,
              (Righe{area + " - telecomando", area + " - disinseritore", "", "", Fine}))
        << "aree " << numAree;
    // All seven output fields of the area point at output 9, and they must come out in this fixed
    // order.
    EXPECT_EQ(UtilizzoUscita(*c, 9, numAree).righe,
              (Righe{area + " - uscita allarme 1", area + " - uscita allarme 2", area + " - uscita pronto inserimento",
                     area + " - uscita preavviso", area + " - uscita segnalazione disinserimento temporaneo",
                     area + " - uscita segnalazione ritardo ingresso", area + " - uscita segnalazione ritardo uscita",
                     "", Fine}))
        << "aree " << numAree;
  }
}

}  // namespace
