/*
 * Copies and pastes configuration elements by treating each table as raw element records.
 * StatoCopia carries the copy state: PreparaCopia records the table, first element and count, and
 * VociIncollaAbilitate tells the menu what to offer. ChiediCopie asks how many copies to make, and
 * Incolla writes records from a byte snapshot into the destination range. Incolla can keep each
 * destination's own description, and it clears the card and PINs of pasted users. Every bound
 * comes from LimiteIncolla, which caps the telephones at six.
 */
#include "editor/core/copia_incolla.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cstddef>
#include <cstring>
#include <vector>

#include "model/prompt.h"
#include "model/utilita.h"

namespace {

constexpr int32_t TabellaTelefoni = 15;
constexpr int32_t TabellaUtenti = 18;

// A table of the record seen as bytes: its first element, the size of one
// element, how many the record holds and where the 40-character description
// is (when "senza descrizione" keeps it).
struct VistaTabella {
  uint8_t* base = nullptr;
  std::size_t passo = 0;
  int32_t capacita = 0;
  // -1 means the table has no description to keep, so "senza descrizione" has no effect on it.
  std::ptrdiff_t descrizione = -1;
};

template <typename T, std::size_t N>
VistaTabella Vista(Tabella<T, N>& t, std::ptrdiff_t descrizione = -1) {
  // Element n sits at byte passo * (n - 1) from base, and the capacity comes from the template's
  // N.
  return {reinterpret_cast<uint8_t*>(t.elementi), sizeof(T), static_cast<int32_t>(N), descrizione};
}

// Table numbers that have no case here give a null base, which Incolla treats as nothing to paste.
VistaTabella VistaDi(TConfigurazione& c, int32_t t) {
  switch (t) {
    case 1: return Vista(c.Sensori, offsetof(TSensore, descrizione));
    case 2: return Vista(c.Uscite, offsetof(TUscita, descrizione));
    case 3: return Vista(c.Concentratori, offsetof(TConcentratore, descrizione));
    case 4: return Vista(c.Aree, offsetof(TArea, descrizione));
    case 5: return Vista(c.Orologi);
    case 7: return Vista(c.Feste);
    case 8: return Vista(c.Ferie);
    case 11: return Vista(c.ProgrammiOrari);
    case 12: return Vista(c.TimerPLC, offsetof(TTimerPLC, descrizione));
    case 14: return Vista(c.RegistriPLC, offsetof(TRegistroPLC, descrizione));
    case 15: return Vista(c.Telefoni);
    case 16: return Vista(c.GruppiTest, offsetof(TGruppoTest, descrizione));
    case 17: return Vista(c.Varchi, offsetof(TVarco, descrizione));
    case 18: return Vista(c.Utenti, offsetof(TUtente, descrizione));
    case 19: return Vista(c.ProgrammiOrariTemporanei);
    default: return {};
  }
}

// The whole Testo<40> object is copied when a description is kept.
constexpr std::size_t DimensioneDescrizione = sizeof(Testo<40>);

// Asks a whole number >= 1 until it passes `valido`; nullopt when cancelled.
template <typename Valido>
std::optional<int32_t> ChiediNumero(const std::string& titolo, const std::string& etichetta, Valido valido) {
  // Each attempt starts the field at "1". Only a text made wholly of digits passes: after
  // trimming, "3x" fails because parsing stops before the end.
  for (;;) {
    std::string testo = "1";
    if (!Prompt().Input(titolo, etichetta, testo)) return std::nullopt;
    const std::string t = TogliSpazi(testo);
    int32_t v = 0;
    const auto [fine, errore] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (errore == std::errc() && fine == t.data() + t.size() && v >= 1 && valido(v)) return v;
  }
}

}  // namespace

bool TabellaCopiabile(int32_t tabella) {
  // The tables VistaDi knows.
  constexpr int32_t copiabili[] = {1, 2, 3, 4, 5, 7, 8, 11, 12, 14, 15, 16, 17, 18, 19};
  // Must list exactly the table numbers that VistaDi handles.
  return std::find(std::begin(copiabili), std::end(copiabili), tabella) != std::end(copiabili);
}

int32_t LimiteIncolla(int32_t tabella, int32_t dimensioneTabella) {
  if (!TabellaCopiabile(tabella)) return 0;
  int32_t limite = dimensioneTabella;
  // A telephone table of size 7 gives 6, and a negative size gives 0.
  if (tabella == TabellaTelefoni && limite > 6) limite = 6;
  return limite < 0 ? 0 : limite;
}

VociIncolla VociIncollaAbilitate(const StatoCopia& s, int32_t tabella) {
  VociIncolla v;
  if (s.CopiaPrimo < 1 || s.CopiaTabella != tabella) return v;
  v.incolla = v.singolo = true;
  // The "multiplo" items are offered only when a single element was copied.
  v.multiplo = s.CopiaQuanti < 2;
  return v;
}

std::optional<VociIncolla> PreparaCopia(StatoCopia& s, bool multiplo, int32_t tabella, int32_t elemento,
                                        int32_t dimensioneTabella) {
  // The prompt works on a copy, so cancelling leaves `s` untouched.
  StatoCopia nuovo = s;
  nuovo.CopiaQuanti = 1;
  nuovo.CopiaTabella = tabella;
  const int32_t limite = LimiteIncolla(tabella, dimensioneTabella);
  // An element outside 1..limit, such as -1 on single-record pages, is stored as -1, which enables
  // no paste items.
  nuovo.CopiaPrimo = elemento >= 1 && elemento <= limite ? elemento : -1;
  if (nuovo.CopiaPrimo > 0 && multiplo) {
    const int32_t primo = nuovo.CopiaPrimo;
    auto quanti = ChiediNumero("Impostazione numero elementi da copiare", "Impostare il numero di elementi da copiare",
                               [&](int32_t q) { return int64_t{primo} + q - 1 <= limite; });
    if (!quanti) return std::nullopt;
    nuovo.CopiaQuanti = *quanti;
  }
  s = nuovo;
  return VociIncollaAbilitate(s, tabella);
}

std::optional<int32_t> ChiediCopie(int32_t tabella, int32_t dest, int32_t dimensioneTabella) {
  const int32_t limite = LimiteIncolla(tabella, dimensioneTabella);
  if (dest < 1 || dest > limite) {
    Prompt().Messaggio("L'elemento " + std::to_string(dest) + " non può ricevere copie");
    return std::nullopt;
  }
  // With dest 14 and limit 16 the label says "max. 3"; 3 is accepted and 4 is asked again.
  return ChiediNumero("Impostazione numero copie",
                      "Impostare le copie richieste (max. " + std::to_string(limite - dest + 1) + ")",
                      [&](int32_t n) { return int64_t{n} + dest - 1 <= limite; });
}

EsitoIncolla Incolla(TConfigurazione& c, const StatoCopia& s, int32_t tabella, int32_t dest, int32_t dimensioneTabella) {
  EsitoIncolla esito;
  if (s.CopiaPrimo < 1 || s.CopiaTabella != tabella) return esito;
  const VistaTabella v = VistaDi(c, tabella);
  int32_t limite = LimiteIncolla(tabella, dimensioneTabella);
  // The limit is also capped by what the record actually holds.
  if (limite > v.capacita) limite = v.capacita;
  if (!v.base || limite < 1) return esito;

  // The whole table is snapshotted before any write, so overlapping source and destination ranges
  // read the old values.
  const std::vector<uint8_t> copia(v.base, v.base + v.passo * static_cast<std::size_t>(v.capacita));
  auto posizione = [&](int32_t n) { return v.passo * static_cast<std::size_t>(n - 1); };
  const bool tieniDescrizione = s.IncollaSenzaDescrizione == 1 && v.descrizione >= 0;
  // A copy count below 1 is treated as 1.
  const int32_t copie = s.IncollaCopie < 1 ? 1 : s.IncollaCopie;

  int32_t richiesti = 0;
  for (int32_t i = 0; i < s.CopiaQuanti; ++i) {
    const int32_t sorgente = s.CopiaPrimo + i;
    for (int32_t k = 0; k < copie; ++k) {
      ++richiesti;
      // One element copied with 3 copies on dest 10 writes 10, 11 and 12. Two elements copied from
      // 5 with 1 copy on dest 10 write 5 to 10 and 6 to 11.
      const int32_t d = dest + i + k;
      // Skipped writes still count as requested, which triggers the cut message.
      if (d < 1 || d > limite || sorgente > limite) continue;
      uint8_t* destinazione = v.base + posizione(d);
      std::memcpy(destinazione, copia.data() + posizione(sorgente), v.passo);
      if (tieniDescrizione)
        std::memcpy(destinazione + v.descrizione, copia.data() + posizione(d) + v.descrizione, DimensioneDescrizione);
      if (tabella == TabellaUtenti) {
        TUtente& u = c.Utenti[static_cast<std::size_t>(d)];
        u.tessera = "0";
        u.PIN = "";
        u.PIN_inserimento = "";
        u.PIN_disinserimento = "";
      }
      esito.scritti.push_back(d);
    }
  }

  const int32_t scritti = static_cast<int32_t>(esito.scritti.size());
  // With 3 copies requested on dest 15 and limit 16, only 2 are written and the message names 16
  // as the last usable element.
  if (scritti < richiesti)
    esito.messaggi.push_back("Incollati " + std::to_string(scritti) + " elementi su " + std::to_string(richiesti) +
                             ": l'ultimo elemento utilizzabile è il " + std::to_string(limite));
  // The users' notice appears only when at least one user was written.
  if (tabella == TabellaUtenti && scritti > 0)
    esito.messaggi.push_back(
        "Agli utenti incollati sono stati azzerati il numero di tessera e i PIN, che devono restare unici: "
        "impostarli di nuovo");
  return esito;
}
