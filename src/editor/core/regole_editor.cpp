/*
 * Holds the editor window's sheet table and the rules built on it that need no widget: mapping
 * table numbers to sheets and kinds, clamping typed numbers, and storing text and flag values into
 * the configuration. The stores share one pattern: they compare with the current value, write and
 * set DatiModificati only on a change, and then always call the connected grid-row refresh.
 */
#include "editor/core/regole_editor.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include "model/cp1252.h"

using namespace std::string_view_literals;

// The order follows the tabs on screen rather than the tag: 11 and 19 come right after 4, 21 comes
// right after 9, and 13 has no entry.
const std::array<SchedaEditor, 20> SchedeEditor = {{
    {"TabSensori", 1, "sensori", "E_sensore_nome", " - Configurazione sensori", CopiaScheda::Abilitata},
    {"TabUscite", 2, "uscite", "E_uscita_nome", " - Configurazione uscite", CopiaScheda::Abilitata},
    {"TabConcentratori", 3, "concentratori", "E_remoto_nome", " - Configurazione concentratori",
     CopiaScheda::Abilitata},
    {"TabAree", 4, "aree", "E_area_nome", " - Configurazione aree", CopiaScheda::Abilitata},
    {"TabProgrammiOrari", 11, "programmi orari", "E_programma_orario_nome", " - Configurazione programmi orari",
     CopiaScheda::Abilitata},
    {"TabProgrammiOrariTemporanei", 19, "programmi orari temporanei", "E_programma_orario_t_nome",
     " - Configurazione programmi orari temporanei", CopiaScheda::Abilitata},
    {"TabOrologi", 5, "orologi", "E_orologio_nome", " - Configurazione orologi", CopiaScheda::Abilitata},
    {"TabAusiliari", 6, "uscite ausiliarie", "", " - Configurazione uscite ausiliarie", CopiaScheda::Disabilitata},
    {"TabFesta", 7, "festività", "E_festa_nome", " - Configurazione festività", CopiaScheda::Abilitata},
    {"TabFerie", 8, "ferie", "E_ferie_numero", " - Configurazione ferie", CopiaScheda::Abilitata},
    {"TabSistema", 9, "sistema", "", " - Configurazione parametri di sistema", CopiaScheda::Disabilitata},
    {"TabDataOra", 21, "Data-Ora", "", " - Configurazione parametri di sistema", CopiaScheda::Disabilitata},
    {"TabPassword", 10, "utenti KADO", "E_password_nome", " - Configurazione password", CopiaScheda::Disabilitata},
    {"TabTimerPLC", 12, "timer PLC", "E_timerPLC_nome", " - Configurazione Temporizzatori PLC",
     CopiaScheda::Abilitata},
    {"TabRegistriPLC", 14, "registri PLC", "E_registroPLC_nome", " - Configurazione Registri PLC",
     CopiaScheda::Abilitata},
    {"TabTelefoni", 15, "backup telefonico", "E_telefono_nome", " - Configurazione numeri telefonici di backup",
     CopiaScheda::Invariata},
    {"TabGruppiTest", 16, "test sensori", "E_gruppoT_nome", " - Configurazione gruppi di test",
     CopiaScheda::Abilitata},
    {"TabVarchi", 17, "varchi", "E_varco_nome", " - Configurazione varchi", CopiaScheda::Abilitata},
    {"TabUtenti", 18, "utenti controllo accessi", "E_utente_nome", " - Configurazione utenti",
     CopiaScheda::Abilitata},
    {"TabAntimalore", 20, "gestione antimalore", "", " - Configurazione parametri antimalore",
     CopiaScheda::Disabilitata},
}};

const SchedaEditor* SchedaDiTabella(int tabella) {
  for (const auto& s : SchedeEditor)
    if (s.tag == tabella) return &s;
  return nullptr;
}

int TabellaGrigliaDi(int tabellaCorrente) { return tabellaCorrente == 21 ? 9 : tabellaCorrente; }

bool TabellaSingola(int t) { return t == 6 || t == 9 || t == 20 || t == 21; }

// 13 is excluded explicitly, and 20 and 21 fall outside 1..19, which leaves 1-5, 7, 8, 10-12 and
// 14-19.
bool TabellaMultipla(int t) { return (t >= 1 && t <= 19) && !TabellaSingola(t) && t != 13; }

int32_t NumElementiScheda(int t) {
  if (TabellaSingola(t)) return 1;
  // All other tables take their count from DimensioneTabella.
  return DimensioneTabella(t);
}

std::optional<int64_t> ValoreLimitato(std::string_view testo, int64_t minimo, int64_t massimo) {
  // Blanks around the number are ignored, as a number conversion does.
  while (!testo.empty() && (testo.front() == ' ' || testo.front() == '\t')) testo.remove_prefix(1);
  while (!testo.empty() && (testo.back() == ' ' || testo.back() == '\t')) testo.remove_suffix(1);
  if (testo.empty()) return std::nullopt;
  bool negativo = false;
  std::string_view cifre = testo;
  // Only one leading sign is read, so a second sign, as in "--5", fails the digit check below.
  if (cifre.front() == '-' || cifre.front() == '+') {
    negativo = cifre.front() == '-';
    cifre.remove_prefix(1);
  }
  if (cifre.empty()) return std::nullopt;
  for (char c : cifre)
    if (c < '0' || c > '9') return std::nullopt;
  // Far beyond any limit: more digits than a 64-bit value holds.
  while (cifre.size() > 1 && cifre.front() == '0') cifre.remove_prefix(1);
  int64_t v = 0;
  // Leading zeros are already dropped, so "0000000000000000000005" counts as one digit. Beyond 18
  // significant digits the value becomes the int64 extreme of its sign, which the clamp then
  // brings to a limit. Example: " -0042 " in [0, 100] strips to "42", becomes -42 and clamps to 0.
  if (cifre.size() > 18) {
    v = negativo ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  } else {
    // At most 18 digits always fit in int64, so from_chars cannot overflow here.
    std::from_chars(cifre.data(), cifre.data() + cifre.size(), v);
    if (negativo) v = -v;
  }
  if (v > massimo) v = massimo;
  if (v < minimo) v = minimo;
  return v;
}


void RichiediAggiornaRigaGriglia() {
  auto& g = G();
  // When no callback is connected, the call is skipped.
  if (g.AggiornaRigaGriglia) g.AggiornaRigaGriglia();
}

bool ImpostaTestoConfigGrezzo(const std::string& cp1252, uint8_t& lunghezza, char* caratteri, std::size_t capacita) {
  const std::size_t n = cp1252.size() < capacita ? cp1252.size() : capacita;
  // A stored length above capacity counts as capacity, so the comparison never reads past the
  // array.
  const std::size_t attuale = lunghezza <= capacita ? lunghezza : capacita;
  // Input longer than the field is cut. With capacity 16, a 20-character text stores its first 16
  // characters and compares equal to a field that already holds them.
  const bool diverso = attuale != n || std::memcmp(caratteri, cp1252.data(), n) != 0;
  if (diverso) {
    std::memcpy(caratteri, cp1252.data(), n);
    lunghezza = static_cast<uint8_t>(n);
    G().DatiModificati = 1;
  }
  // The grid row is refreshed even when nothing changed.
  RichiediAggiornaRigaGriglia();
  return diverso;
}

namespace {
template <typename Campo, typename Valore>
void ImpostaBit(Campo& campo, int bit, bool stato) {
  const Valore attuale = campo;
  // The mask is built in the field's own width; each overload rejects bits beyond that width
  // before calling this.
  const Valore maschera = static_cast<Valore>(Valore{1} << bit);
  const Valore nuovo = stato ? static_cast<Valore>(attuale | maschera) : static_cast<Valore>(attuale & ~maschera);
  // An unchanged bit writes nothing and leaves DatiModificati as it was.
  if (nuovo != attuale) {
    campo = nuovo;
    G().DatiModificati = 1;
  }
  RichiediAggiornaRigaGriglia();
}
}  // namespace

void ImpostaBitConfig(uint8_t& campo, int bit, bool stato) {
  // A bit outside 0..7 changes nothing and also skips the grid refresh.
  if (bit < 0 || bit > 7) return;
  ImpostaBit<uint8_t, uint8_t>(campo, bit, stato);
}
void ImpostaBitConfig(U16& campo, int bit, bool stato) {
  if (bit < 0 || bit > 15) return;
  ImpostaBit<U16, uint16_t>(campo, bit, stato);
}
void ImpostaBitConfig(U32& campo, int bit, bool stato) {
  if (bit < 0 || bit > 31) return;
  ImpostaBit<U32, uint32_t>(campo, bit, stato);
}
