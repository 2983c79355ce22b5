// Copy and paste of elements: one table of cases over the sensors, areas,
// telephones and users, with the input boxes answered by a script.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/copia_incolla.h"
#include "model/globali.h"
#include "model/password.h"
#include "model/prompt.h"

namespace {

// Every element gets its number in a field of its own and a description
// "D<n>", so that a destination tells which source it received.
void Marca(TConfigurazione& c) {
  // Each record gets its own index in a field that pasting copies (integrazione, durata,
  // t_preavviso, varchi) and a description "D<n>", so Origine and Descrizione can read back which
  // source a destination received.
  for (int n = 1; n <= 512; ++n) {
    c.Sensori[n].integrazione = n;
    c.Sensori[n].descrizione = "D" + std::to_string(n);
  }
  for (int n = 1; n <= 256; ++n) c.Uscite[n].durata = n;
  for (int n = 1; n <= 32; ++n) {
    c.Aree[n].t_preavviso = n;
    c.Aree[n].descrizione = "D" + std::to_string(n);
  }
  // Telephones have no spare numeric field, so the number text carries the marker; Origine reads
  // it back by dropping the leading "D", so "D5" gives 5.
  for (int n = 1; n <= 7; ++n) c.Telefoni[n].numero = "D" + std::to_string(n);
  // Users also get a card number and two PINs that are unique per index, and a programma of n %
  // 200 that the paste must carry over from the source.
  for (int n = 1; n <= 6000; ++n) {
    c.Utenti[n].programma = static_cast<uint8_t>(n % 200);
    c.Utenti[n].varchi = n;
    c.Utenti[n].descrizione = "D" + std::to_string(n);
    c.Utenti[n].tessera = std::to_string(1000 + n);
    c.Utenti[n].PIN = CodificaPassword("1234", n);
    c.Utenti[n].PIN_inserimento = CodificaPassword("5678", n);
  }
}

// Which source element n holds, and its description.
int32_t Origine(const TConfigurazione& c, int32_t t, int32_t n) {
  // Table codes as this test uses them: 1 sensors, 2 outputs, 4 areas, 15 telephones, 18 users;
  // any other code reads as 0.
  switch (t) {
    case 1: return c.Sensori[n].integrazione;
    case 2: return c.Uscite[n].durata;
    case 4: return c.Aree[n].t_preavviso;
    case 15: return std::stoi(c.Telefoni[n].numero.str().substr(1));
    case 18: return static_cast<int32_t>(c.Utenti[n].varchi);
  }
  return 0;
}
std::string Descrizione(const TConfigurazione& c, int32_t t, int32_t n) {
  switch (t) {
    case 1: return c.Sensori[n].descrizione.str();
    case 4: return c.Aree[n].descrizione.str();
    case 18: return c.Utenti[n].descrizione.str();
  }
  return {};
}

// One copy-then-paste scenario: where the copy comes from and how, the answers the scripted input
// boxes give in each phase, and what must be written, shown and asked.
struct Caso {
  const char* nome;
  int32_t tabellaCopia;
  int32_t primo;
  bool copiaMultipla;
  std::vector<std::string> risposteCopia;  // input boxes of the copy
  int32_t tabellaIncolla;
  int32_t dest;
  bool incollaMultiplo;
  bool senzaDescrizione;
  std::vector<std::string> risposteIncolla;
  // (destination, source) of every element written, in order.
  std::vector<std::pair<int32_t, int32_t>> scritti;
  std::vector<std::string> messaggi;
  std::vector<std::string> etichette;  // every input box label, in order
};

TEST(CopiaIncolla, Casi) {
  const std::string Quanti = "Impostare il numero di elementi da copiare";
  const std::string Taglio512 = "Incollati 3 elementi su 5: l'ultimo elemento utilizzabile è il 512";
  const std::string Utenti =
      "Agli utenti incollati sono stati azzerati il numero di tessera e i PIN, che devono restare unici: "
      "impostarli di nuovo";
  // The "max." in a copies label is the room left from the destination: 512 - 20 + 1 = 493, 512 -
  // 510 + 1 = 3, 6000 - 10 + 1 = 5991; answers outside that range, or not numbers, are asked again
  // with the same label.
  const std::vector<Caso> casi = {
      {"una copia su tre elementi", 1, 10, false, {}, 1, 20, true, false, {"3"},
       {{20, 10}, {21, 10}, {22, 10}}, {}, {"Impostare le copie richieste (max. 493)"}},
      {"senza descrizione", 1, 10, false, {}, 1, 20, true, true, {"3"}, {{20, 10}, {21, 10}, {22, 10}}, {},
       {"Impostare le copie richieste (max. 493)"}},
      {"blocco sovrapposto letto dalla fotografia", 1, 1, true, {"5"}, 1, 3, false, false, {},
       {{3, 1}, {4, 2}, {5, 3}, {6, 4}, {7, 5}}, {}, {Quanti}},
      {"conteggi rifiutati e richiesti di nuovo", 1, 2, true, {"600", "0", "-2", "x", "2147483647", "511"}, 2, 1, false,
       false, {}, {}, {}, {Quanti, Quanti, Quanti, Quanti, Quanti, Quanti}},
      {"copie oltre la tabella richieste di nuovo", 1, 10, false, {}, 1, 510, true, false, {"4", "0", "3"},
       {{510, 10}, {511, 10}, {512, 10}}, {},
       {"Impostare le copie richieste (max. 3)", "Impostare le copie richieste (max. 3)",
        "Impostare le copie richieste (max. 3)"}},
      {"blocco tagliato alla fine della tabella", 1, 1, true, {"5"}, 1, 510, false, false, {},
       {{510, 1}, {511, 2}, {512, 3}}, {Taglio512}, {Quanti}},
      {"aree tagliate al numero usabile", 4, 1, true, {"5"}, 4, 14, false, true, {}, {{14, 1}, {15, 2}, {16, 3}},
       {"Incollati 3 elementi su 5: l'ultimo elemento utilizzabile è il 16"}, {Quanti}},
      {"copia fatta su un'altra tabella", 1, 10, false, {}, 2, 20, false, false, {}, {}, {}, {}},
      {"telefoni: mai l'elemento 7", 15, 4, true, {"3"}, 15, 5, false, false, {}, {{5, 4}, {6, 5}},
       {"Incollati 2 elementi su 3: l'ultimo elemento utilizzabile è il 6"}, {Quanti}},
      {"telefoni: blocco oltre il sesto richiesto di nuovo", 15, 5, true, {"3", "2"}, 15, 1, false, false, {},
       {{1, 5}, {2, 6}}, {}, {Quanti, Quanti}},
      {"telefoni: l'elemento 7 non si copia", 15, 7, false, {}, 15, 1, false, false, {}, {}, {}, {}},
      {"telefoni: nessuna copia multipla sull'elemento 7", 15, 2, false, {}, 15, 7, true, false, {}, {},
       {"L'elemento 7 non può ricevere copie"}, {}},
      {"utenti senza tessera e PIN", 18, 2, false, {}, 18, 10, true, false, {"2"}, {{10, 2}, {11, 2}}, {Utenti},
       {"Impostare le copie richieste (max. 5991)"}},
      {"utenti senza descrizione", 18, 2, false, {}, 18, 6000, false, true, {}, {{6000, 2}}, {Utenti}, {}},
  };

  for (const auto& k : casi) {
    SCOPED_TRACE(k.nome);
    NuoviGlobali();
    auto prompt = std::make_shared<PromptScriptato>();
    ImpostaPrompt(prompt);
    TConfigurazione& c = G().Configurazione;
    Marca(c);
    const auto prima = std::make_unique<TConfigurazione>(c);
    // Areas are sized 16 although Marca fills 32, so a block of 5 pasted at 14 stops at 16 and
    // writes 3 records.
    const int32_t dimensione = k.tabellaCopia == 4 ? 16 : (k.tabellaCopia == 15 ? 7 : (k.tabellaCopia == 18 ? 6000 : 512));
    // Pasting into the copy's own table uses the copy's size; outputs use 256, and any other table
    // uses 512.
    const int32_t dimensioneIncolla =
        k.tabellaIncolla == 2 ? 256 : (k.tabellaIncolla == k.tabellaCopia ? dimensione : 512);

    // The copy phase takes its answers from risposteCopia, and every case expects it not to be
    // cancelled.
    StatoCopia s;
    prompt->input = k.risposteCopia;
    const auto voci = PreparaCopia(s, k.copiaMultipla, k.tabellaCopia, k.primo, dimensione);
    ASSERT_TRUE(voci.has_value());
    const VociIncolla suPagina = VociIncollaAbilitate(s, k.tabellaIncolla);

    // The paste phase has its own answer list; the copy's leftover answers must not reach it.
    prompt->input = k.risposteIncolla;
    // Without a copies box, a paste writes one copy; ChiediCopie is only asked when the menu
    // offers a multiple paste and the case requests one.
    s.IncollaCopie = 1;
    s.IncollaSenzaDescrizione = k.senzaDescrizione ? 1 : 0;
    bool incolla = suPagina.incolla;
    if (incolla && k.incollaMultiplo) {
      EXPECT_TRUE(suPagina.multiplo);
      const auto copie = ChiediCopie(k.tabellaIncolla, k.dest, dimensioneIncolla);
      // A copies box with no accepted answer cancels the paste, so esito stays default with
      // nothing written.
      incolla = copie.has_value();
      if (copie) s.IncollaCopie = *copie;
    }
    EsitoIncolla esito;
    if (incolla) esito = Incolla(c, s, k.tabellaIncolla, k.dest, dimensioneIncolla);
    // The operation itself refuses a copy of another table, whatever the menu says.
    if (!suPagina.incolla) {
      EXPECT_TRUE(Incolla(c, s, k.tabellaIncolla, k.dest, dimensioneIncolla).scritti.empty());
    }

    // Messages shown through the prompt come first, then those returned by Incolla; the expected
    // list follows that same order.
    std::vector<std::string> messaggi = prompt->messaggi;
    messaggi.insert(messaggi.end(), esito.messaggi.begin(), esito.messaggi.end());
    EXPECT_EQ(messaggi, k.messaggi);

    EXPECT_EQ(prompt->domande, k.etichette);

    // esito.scritti holds only destinations, in write order; the sources are checked through
    // Origine below.
    std::vector<int32_t> destinazioni;
    for (const auto& [d, o] : k.scritti) destinazioni.push_back(d);
    EXPECT_EQ(esito.scritti, destinazioni);

    // Written elements hold their source; every other byte is unchanged.
    auto atteso = std::make_unique<TConfigurazione>(*prima);
    const int32_t t = k.tabellaIncolla;
    for (const auto& [d, o] : k.scritti) {
      EXPECT_EQ(Origine(c, t, d), o) << d;
      // Without description, the destination keeps its own "D<d>" instead of taking the source's.
      const std::string desc = k.senzaDescrizione ? "D" + std::to_string(d) : "D" + std::to_string(o);
      if (t == 1 || t == 4 || t == 18) {
        EXPECT_EQ(Descrizione(c, t, d), desc) << d;
      }
      // Pasted users lose card and PINs, which must stay unique, but keep the source's programma.
      if (t == 18) {
        EXPECT_EQ(c.Utenti[d].tessera.str(), "0");
        EXPECT_TRUE(c.Utenti[d].PIN.empty());
        EXPECT_TRUE(c.Utenti[d].PIN_inserimento.empty());
        EXPECT_TRUE(c.Utenti[d].PIN_disinserimento.empty());
        EXPECT_EQ(c.Utenti[d].programma, prima->Utenti[o].programma);
      }
    }
    switch (t) {
      case 1: for (const auto& [d, o] : k.scritti) atteso->Sensori[d] = c.Sensori[d]; break;
      case 4: for (const auto& [d, o] : k.scritti) atteso->Aree[d] = c.Aree[d]; break;
      case 15: for (const auto& [d, o] : k.scritti) atteso->Telefoni[d] = c.Telefoni[d]; break;
      case 18: for (const auto& [d, o] : k.scritti) atteso->Utenti[d] = c.Utenti[d]; break;
    }
    EXPECT_EQ(std::memcmp(atteso.get(), &c, sizeof c), 0);
  }
  // The scripted prompt is detached so later tests do not read its answers.
  ImpostaPrompt(nullptr);
}

TEST(CopiaIncolla, VociDelMenuEAnnullamento) {
  NuoviGlobali();
  auto prompt = std::make_shared<PromptScriptato>();
  ImpostaPrompt(prompt);
  StatoCopia s;

  // Single-record pages and the passwords copy nothing.
  for (int32_t t : {6, 9, 10, 13, 20, 21}) {
    const auto v = PreparaCopia(s, false, t, t == 10 ? 3 : -1, 16);
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->incolla) << t;
    EXPECT_EQ(s.CopiaPrimo, -1);
  }

  // A single-record copy enables paste, single and multiple; a different table (2) gets no paste
  // item.
  auto v = PreparaCopia(s, false, 1, 10, 512);
  ASSERT_TRUE(v);
  EXPECT_TRUE(v->incolla && v->singolo && v->multiplo);
  EXPECT_FALSE(VociIncollaAbilitate(s, 2).incolla);

  // A block copy takes its count from the box (4 here) and can be pasted only once, so no multiple
  // item is offered.
  prompt->input = {"4"};
  v = PreparaCopia(s, true, 1, 10, 512);
  ASSERT_TRUE(v);
  EXPECT_TRUE(v->incolla && v->singolo);
  EXPECT_FALSE(v->multiplo);  // a block is pasted once
  EXPECT_EQ(s.CopiaQuanti, 4);

  // A cancelled box leaves the copy as it was.
  prompt->input = {};
  EXPECT_FALSE(PreparaCopia(s, true, 2, 7, 256).has_value());
  EXPECT_EQ(s.CopiaPrimo, 10);
  EXPECT_EQ(s.CopiaQuanti, 4);
  EXPECT_EQ(s.CopiaTabella, 1);
  EXPECT_FALSE(ChiediCopie(1, 20, 512).has_value());
  ImpostaPrompt(nullptr);
}

}  // namespace
