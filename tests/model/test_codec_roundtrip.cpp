// Round trips of every table: the messages (or export lines) of every element
// of a populated record, decoded into a second record, restore every field
// that travels and leave every other byte as it was.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/campi.h"
#include "model/campi_elemento.h"
#include "model/codec.h"
#include "model/esportazione.h"
#include "model/globali.h"
#include "popola_configurazione.h"

namespace {

// One field that the receiver stores: its byte offset within the element's region, its byte size,
// and whether it is a length-prefixed text compared by content only.
struct CampoViaggiante {
  std::size_t offset;
  std::size_t size;
  bool testo;
};

// NUM and TXT give offsets relative to the element type; SYS and SYST subtract 104 so system
// fields become relative to the region that Regione returns for table 9, which starts at byte 104
// of the record.
#define NUM(T, f) CampoViaggiante{offsetof(T, f), sizeof(T::f), false}
#define TXT(T, f) CampoViaggiante{offsetof(T, f), sizeof(T::f), true}
#define SYS(f) CampoViaggiante{offsetof(TConfigurazione, f) - 104, sizeof(TConfigurazione::f), false}
#define SYST(f) CampoViaggiante{offsetof(TConfigurazione, f) - 104, sizeof(TConfigurazione::f), true}

// The fields of table t that the receiver stores, as the lists of the
// element messages give them (written here independently of the codec).
// formaFile: the export line, which always carries the access codes and the
// three PINs with the users' flag word.
std::vector<CampoViaggiante> Viaggianti(int t, uint32_t fw, bool formaFile) {
  std::vector<CampoViaggiante> v;
  // Tables are numbered 1 to 20; any other number leaves the list empty, so no byte of such an
  // element counts as travelling.
  switch (t) {
    case 1:
      v = {NUM(TSensore, classe), NUM(TSensore, area),     NUM(TSensore, integrazione), NUM(TSensore, rele_allarme),
           NUM(TSensore, gruppo_test), NUM(TSensore, flags), NUM(TSensore, tipo_RF), NUM(TSensore, numero_RF),
           TXT(TSensore, descrizione)};
      // Optional fields depend on the firmware: at 101 the sensor has none of the three, at 102 to
      // 199 only the RF remote-control area, and from 200 all three.
      if (fw > 101) v.push_back(NUM(TSensore, area_telecomando_RF));
      if (fw >= 200) {
        v.push_back(NUM(TSensore, num_autoesclusione));
        v.push_back(NUM(TSensore, tempo_autoesclusione));
      }
      break;
    case 2:
      v = {TXT(TUscita, descrizione), NUM(TUscita, programma), NUM(TUscita, area),
           NUM(TUscita, uscita_fisica), NUM(TUscita, ritardo),  NUM(TUscita, durata),
           NUM(TUscita, flags),         NUM(TUscita, gruppo_test), NUM(TUscita, associate)};
      break;
    case 3:
      // The last entry is a raw 16-byte span starting at soglia_corto, so it covers whatever
      // fields follow it in the struct without naming them.
      v = {NUM(TConcentratore, tipo),
           NUM(TConcentratore, ind_RF),
           NUM(TConcentratore, flags),
           NUM(TConcentratore, primosensore),
           TXT(TConcentratore, descrizione),
           CampoViaggiante{offsetof(TConcentratore, soglia_corto), 16, false}};
      // Strictly greater than 100, so firmware 100 itself carries neither varco field.
      if (fw > 100) {
        v.push_back(NUM(TConcentratore, varco_1));
        v.push_back(NUM(TConcentratore, varco_2));
      }
      break;
    case 4:
      v = {TXT(TArea, descrizione), NUM(TArea, flags), NUM(TArea, programma),
           CampoViaggiante{offsetof(TArea, t_conf_disinserimento), 32, false}};
      if (fw > 100) v.push_back(NUM(TArea, terminali));
      break;
    case 5: v = {NUM(TOrologio, ore)}; break;
    // Whole-element tables: every byte of the struct travels, so the comparison is a plain memcmp
    // of the full element.
    case 6: v = {CampoViaggiante{0, sizeof(TAusiliari), false}}; break;
    case 7: v = {CampoViaggiante{0, sizeof(TFesta), false}}; break;
    case 8: v = {CampoViaggiante{0, sizeof(TFerie), false}}; break;
    case 9:
      // These include fields that the codec does not send but the panel reports back (MAC, RTC
      // frequency, current limit, hardware revision); RispostaPannello inserts them so they still
      // round-trip.
      v = {SYS(flags_sistema),      SYS(MAC_alto),           SYS(MAC_basso),          SYS(indirizzo_IP),
           SYS(net_mask),           SYS(gateway),            SYS(porta_TCP),          SYS(indirizzo_fisico),
           SYS(indirizzo_logico),   SYST(chiave_crypto),     SYS(livello_protezione), SYS(tipo_alieno),
           SYS(connessione_alieno), SYS(baud_rate),          SYS(offset_alieno),      SYS(numero_alieno),
           SYS(frequenza_RTC),      SYS(max_corrente_CB),    SYS(max_sensori_esclusi), SYS(max_segnalazioni_BB),
           CampoViaggiante{offsetof(TConfigurazione, soglia_corto) - 104, 16, false}};
      if (fw >= 210) {
        v.push_back(SYS(indirizzo_SNTP_1));
        v.push_back(SYS(indirizzo_SNTP_2));
      }
      if (fw > 100) v.push_back(SYS(revisione_HW));
      // From 310, seven bytes starting at ora_NTP travel as one block.
      if (fw >= 310) v.push_back(CampoViaggiante{offsetof(TConfigurazione, ora_NTP) - 104, 7, false});
      break;
    case 10:
      v = {TXT(TPassword, codice), TXT(TPassword, descrizione), NUM(TPassword, livello), NUM(TPassword, aree)};
      break;
    case 11: v = {CampoViaggiante{0, sizeof(TProgrammaOrario), false}}; break;
    case 12: v = {NUM(TTimerPLC, durata), TXT(TTimerPLC, descrizione)}; break;
    case 13: v = {CampoViaggiante{0, sizeof(TIstruzionePLC), false}}; break;
    case 14: v = {TXT(TRegistroPLC, descrizione)}; break;
    case 15: v = {TXT(TTelefono, numero), NUM(TTelefono, numero_prove), NUM(TTelefono, tempo_attesa)}; break;
    case 16:
      v = {TXT(TGruppoTest, descrizione), CampoViaggiante{offsetof(TGruppoTest, durata_test), 4, false}};
      break;
    case 17:
      v = {TXT(TVarco, descrizione), NUM(TVarco, flags),
           CampoViaggiante{offsetof(TVarco, t_serratura), 12, false},
           CampoViaggiante{offsetof(TVarco, programma), 7, false}};
      if (fw >= 310) v.push_back(NUM(TVarco, aree));
      break;
    case 18:
      v = {TXT(TUtente, descrizione), TXT(TUtente, tessera), TXT(TUtente, PIN), NUM(TUtente, varchi),
           NUM(TUtente, programma)};
      // The export line carries the two extra PINs and the flags regardless of firmware; element
      // messages carry them only from 310.
      if (fw >= 310 || formaFile) {
        v.push_back(TXT(TUtente, PIN_inserimento));
        v.push_back(TXT(TUtente, PIN_disinserimento));
        v.push_back(NUM(TUtente, flags));
      }
      break;
    case 19: v = {CampoViaggiante{0, sizeof(TProgrammaOrarioTemporaneo), false}}; break;
    case 20: v = {CampoViaggiante{0, sizeof(TAntimalore), false}}; break;
  }
  return v;
}

// Where element n of table t lies in the record, and its size.
std::pair<std::size_t, std::size_t> Regione(int t, int n) {
  // n is 1-based; n = 1 gives k = 0, the first element of the table.
  const std::size_t k = static_cast<std::size_t>(n) - 1;
#define TAB(campo, T) {offsetof(TConfigurazione, campo) + k * sizeof(T), sizeof(T)}
  switch (t) {
    case 1: return TAB(Sensori, TSensore);
    case 2: return TAB(Uscite, TUscita);
    case 3: return TAB(Concentratori, TConcentratore);
    case 4: return TAB(Aree, TArea);
    case 5: return TAB(Orologi, TOrologio);
    case 6: return {offsetof(TConfigurazione, Ausiliari), sizeof(TAusiliari)};
    case 7: return TAB(Feste, TFesta);
    case 8: return TAB(Ferie, TFerie);
    // The system element is a fixed 108-byte region, bytes 104 to 211 of the record, rather than
    // an array entry.
    case 9: return {104, 108};
    case 10: return TAB(Password, TPassword);
    case 11: return TAB(ProgrammiOrari, TProgrammaOrario);
    case 12: return TAB(TimerPLC, TTimerPLC);
    case 13: return TAB(IstruzioniPLC, TIstruzionePLC);
    case 14: return TAB(RegistriPLC, TRegistroPLC);
    case 15: return TAB(Telefoni, TTelefono);
    case 16: return TAB(GruppiTest, TGruppoTest);
    case 17: return TAB(Varchi, TVarco);
    case 18: return TAB(Utenti, TUtente);
    case 19: return TAB(ProgrammiOrariTemporanei, TProgrammaOrarioTemporaneo);
    // Table 20, and any unexpected number, maps to the anti-tamper block.
    default: return {offsetof(TConfigurazione, Antimalore), sizeof(TAntimalore)};
  }
#undef TAB
}

// Number of element slots per table, indexed by table number (index 0 unused, e.g. 6000 for table
// 18); t outside 0 to 20 reads past the array.
int Capienza(int t) {
  static const int c[21] = {0, 512, 256, 64, 32, 32, 1, 32, 16, 1, 16, 32, 256, 1000, 256, 7, 3, 32, 6000, 32, 1};
  return c[t];
}

std::string Testo(const uint8_t* p, std::size_t size) {
  // The first byte is the length, clamped to the field's capacity minus one; e.g. size 17 and a
  // length byte of 40 yields 16 characters. Bytes after the length are ignored.
  std::size_t n = p[0] < size - 1 ? p[0] : size - 1;
  return std::string(reinterpret_cast<const char*>(p + 1), n);
}

// Checks every element of table t: fields that travel as in a, every other
// byte as in b (the receiving record before the messages).
void Confronta(int t, uint32_t fw, bool formaFile, int inviati, const TConfigurazione& a, const TConfigurazione& b,
               const TConfigurazione& r) {
  const auto campi = Viaggianti(t, fw, formaFile);
  const auto* pa = reinterpret_cast<const uint8_t*>(&a);
  const auto* pb = reinterpret_cast<const uint8_t*>(&b);
  const auto* pr = reinterpret_cast<const uint8_t*>(&r);
  int errori = 0;
  // Stops after five failures to keep output short; elements beyond inviati are still visited, and
  // only their unchanged bytes are checked.
  for (int n = 1; n <= Capienza(t) && errori < 5; ++n) {
    auto [base, size] = Regione(t, n);
    // Bytes marked here are exempt from the unchanged check below; for unsent elements nothing is
    // marked, so the whole element must equal b.
    std::vector<bool> coperto(size, false);
    if (n <= inviati) {
      for (const auto& c : campi) {
        // A text field is marked over its full size, so padding past its length may differ without
        // failing.
        for (std::size_t i = 0; i < c.size; ++i) coperto[c.offset + i] = true;
        if (c.testo) {
          std::string atteso = Testo(pa + base + c.offset, c.size), avuto = Testo(pr + base + c.offset, c.size);
          if (atteso != avuto) {
            ADD_FAILURE() << "table " << t << " element " << n << " text at " << c.offset << ": '" << avuto
                          << "' instead of '" << atteso << "'";
            ++errori;
          }
        } else if (std::memcmp(pa + base + c.offset, pr + base + c.offset, c.size) != 0) {
          ADD_FAILURE() << "table " << t << " element " << n << " field at " << c.offset << " not restored";
          ++errori;
        }
      }
    }
    // At most one unchanged-byte failure per element, thanks to the break.
    for (std::size_t i = 0; i < size; ++i) {
      if (!coperto[i] && pb[base + i] != pr[base + i]) {
        ADD_FAILURE() << "table " << t << " element " << n << " byte " << i << " changed but does not travel";
        ++errori;
        break;
      }
    }
  }
}

// Uppercase hex without leading zeros; zero gives an empty string, e.g. 255 becomes "FF". Twelve
// bytes hold the eight digits of a 32-bit value plus the terminator.
std::string Esa(unsigned v) {
  if (!v) return {};
  char b[12];
  std::snprintf(b, sizeof b, "%X", v);
  return b;
}

// Two uppercase hex digits per byte, high nibble first, so the output is twice the input length.
std::string EsaByte(const std::string& s) {
  static const char* c = "0123456789ABCDEF";
  std::string r;
  for (unsigned char x : s) {
    r += c[x >> 4];
    r += c[x & 15];
  }
  return r;
}

// Collects every error message the codec reports through its view; both tests require the list to
// stay empty.
struct ContaErrori : VistaCodec {
  std::vector<std::string> errori;
  void MessaggioErrore(const std::string& s) override { errori.push_back(s); }
};

class RoundTrip : public ::testing::TestWithParam<uint32_t> {
 protected:
  void SetUp() override {
    // Globals are reset first, so each test starts with a fresh protocol state and configuration
    // before the firmware version is set.
    NuoviGlobali();
    ImpostaVistaCodec(&vista);
    fw = GetParam();
    G().VersioneFirmware = fw;
    ImpostaNumeriElementi(fw);
    // Different seeds make a and b differ, so a field the decoder fails to write keeps b's value
    // and is caught by Confronta.
    prova::Popola(*a, 1000 + fw);
    prova::Popola(*b, 2000 + fw);
  }
  // Detaches the view before the fixture's member is destroyed.
  void TearDown() override { ImpostaVistaCodec(nullptr); }

  // Tables 6, 9 and 20 are single elements; the others send as many elements as DimensioneTabella
  // reports after ImpostaNumeriElementi.
  static int Inviati(int t) { return t == 6 || t == 9 || t == 20 ? 1 : DimensioneTabella(t); }

  // What the panel sends back for a message the program sent: the request
  // code, the fields only the panel reports (system element), and from
  // firmware 300 the access code in hexadecimal digits.
  std::string RispostaPannello(int t, const std::string& inviato) const {
    // The two-character request code is replaced by the answer code 30 + t, e.g. "39" for the
    // system table; the rest is kept.
    std::string m = std::to_string(30 + t) + inviato.substr(2);
    if (t == 9) {
      std::vector<std::string> f;
      std::string campo;
      // Splits the fields after the six-character header on '|'; any text after the last '|' is
      // dropped.
      for (char c : m.substr(6)) {
        if (c == '|') {
          f.push_back(campo);
          campo.clear();
        } else {
          campo += c;
        }
      }
      f.insert(f.begin() + 9, {Esa(a->MAC_alto), Esa(a->MAC_basso)});
      // Insert positions in the list: MAC at 9 and 10, then the RTC pair at 15, or at 17 when the
      // two SNTP fields are present (firmware 210 and later), and the revision four places after
      // that pair.
      std::size_t p = 9 + 2 + 4 + (fw >= 210 ? 2 : 0);
      f.insert(f.begin() + static_cast<std::ptrdiff_t>(p), {Esa(a->frequenza_RTC), Esa(a->max_corrente_CB)});
      if (fw > 100) f.insert(f.begin() + static_cast<std::ptrdiff_t>(p + 4), Esa(a->revisione_HW));
      // Rebuilds the message with every field followed by '|', the same form the split expected.
      m = m.substr(0, 6);
      for (const auto& x : f) m += x + "|";
    }
    // Only firmware 300 to 309 with a non-empty code: the eight characters after the header are
    // sent back as sixteen hex digits.
    if (t == 10 && fw >= 300 && fw < 310 && m[6] != '|') m = m.substr(0, 6) + EsaByte(m.substr(6, 8)) + m.substr(14);
    return m;
  }

  uint32_t fw = 0;
  std::unique_ptr<TConfigurazione> a = std::make_unique<TConfigurazione>();
  std::unique_ptr<TConfigurazione> b = std::make_unique<TConfigurazione>();
  ContaErrori vista;
};

TEST_P(RoundTrip, ElementMessagesOfEveryTable) {
  for (int t = 1; t <= 20; ++t) {
    SCOPED_TRACE("table " + std::to_string(t));
    // Every message of a whole-table send of record a.
    G().Configurazione = *a;
    auto& sp = G().StatoProtocollo;
    sp = StatoProtocolloT{};
    // Transfer code 50 + t selects the table; the codec sets ModoTrasferimento to 127 after its
    // last element, which ends the loop below.
    sp.CodiceTrasferimento = sp.ModoTrasferimento = static_cast<uint8_t>(50 + t);
    sp.ElementoTrasferimento = 1;
    sp.UltimoElemento = static_cast<uint16_t>(Inviati(t));
    sp.ElementiDaInviare = static_cast<uint32_t>(Inviati(t));
    std::vector<std::string> messaggi;
    std::string m;
    while (sp.ModoTrasferimento != 127) {
      ASSERT_TRUE(CodificaElementoCfg(m));
      messaggi.push_back(m);
      // Guards against a codec that never finishes; the bound exceeds the largest table (6000).
      ASSERT_LE(messaggi.size(), 7000u);
    }
    // Table 13 is exempt from the count check; every other table must produce exactly one message
    // per sent element.
    if (t != 13) {
      ASSERT_EQ(messaggi.size(), static_cast<std::size_t>(Inviati(t)));
    }

    // The panel's answers, received into record b.
    G().Configurazione = *b;
    for (const auto& x : messaggi) {
      // The receive mode must be set to 30 + t before each decode.
      sp.ModoTrasferimento = static_cast<uint8_t>(30 + t);
      auto r = DecodificaElementoCfg(RispostaPannello(t, x), "$");
      ASSERT_EQ(r.esito, EsitoDecodifica::Memorizzato) << x;
    }
    Confronta(t, fw, false, Inviati(t), *a, *b, G().Configurazione);
  }
  EXPECT_TRUE(vista.errori.empty()) << vista.errori.front();
}

TEST_P(RoundTrip, ExportLinesOfEveryTableImportedBack) {
  for (int t = 1; t <= 20; ++t) {
    SCOPED_TRACE("table " + std::to_string(t));
    G().Configurazione = *a;
    std::vector<std::string> righe;
    std::string riga;
    // The header line is generated but not imported; only element lines go back through the
    // decoder.
    ASSERT_TRUE(IntestazioneEsportazione(50 + t, riga));
    for (int n = 1; n <= Inviati(t); ++n) {
      ASSERT_TRUE(RigaEsportazione(50 + t, n, riga));
      righe.push_back(riga);
    }
    // The import: ";" becomes "|", the first field the element number.
    G().Configurazione = *b;
    char prefisso[4];
    // Two-digit answer code, e.g. "48" for table 18.
    std::snprintf(prefisso, sizeof prefisso, "%.2d", 30 + t);
    for (std::string r : righe) {
      for (char& c : r)
        if (c == ';') c = '|';
      // The first field of each line is the element number; the rest, with its separators turned
      // into '|', is the message body.
      std::string resto = r.substr(r.find('|') + 1);
      int n = std::stoi(r.substr(0, r.find('|')));
      char testa[8];
      // Header: answer code plus four uppercase hex digits of the element number, e.g. table 18
      // element 300 gives "48012C"; seven characters and the terminator fit in testa.
      std::snprintf(testa, sizeof testa, "%s%04X", prefisso, n);
      G().StatoProtocollo.ModoTrasferimento = static_cast<uint8_t>(30 + t);
      auto esito = DecodificaElementoCfg(testa + resto, "");
      ASSERT_EQ(esito.esito, EsitoDecodifica::Memorizzato) << r;
    }
    Confronta(t, fw, true, Inviati(t), *a, *b, G().Configurazione);
  }
  EXPECT_TRUE(vista.errori.empty()) << vista.errori.front();
}

// Versions chosen on both sides of each firmware threshold used above: 100/101, 101/200, 200/210,
// 300 to 309, and 310 and later.
INSTANTIATE_TEST_SUITE_P(Firmware, RoundTrip, ::testing::Values(100u, 101u, 200u, 210u, 230u, 305u, 310u, 323u));

}  // namespace
