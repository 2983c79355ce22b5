#include "editor/core/esportazione_tabelle.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "protocollo/trasferimenti.h"
#include "model/campi_elemento.h"
#include "model/chiave_crypto.h"
#include "model/codec.h"
#include "model/costanti.h"
#include "model/esportazione.h"
#include "model/file_configurazione.h"
#include "model/globali.h"
#include "model/prompt.h"
#include "model/utilita.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* FineRiga = "\r\n";

std::string Nome(int32_t t) { return std::string(NomiTabelle[static_cast<std::size_t>(t)]); }

// The system table (master key), the passwords and the users (PINs) are
// readable by their owner only.
bool Riservata(int32_t t) { return t == 9 || t == 10 || t == 18; }

// A line of blanks only: nothing to import, nothing to report.
bool Vuota(const std::string& riga) {
  for (char c : riga)
    if (static_cast<unsigned char>(c) > ' ') return false;
  return true;
}

std::vector<std::string> Taglia(const std::string& riga) {
  std::vector<std::string> parti;
  std::size_t inizio = 0;
  for (;;) {
    const std::size_t p = riga.find(';', inizio);
    if (p == std::string::npos) {
      parti.push_back(riga.substr(inizio));
      break;
    }
    parti.push_back(riga.substr(inizio, p - inizio));
    inizio = p + 1;
  }
  // Every value is followed by ";": what follows the last one is no value.
  if (parti.size() > 1 && parti.back().empty()) parti.pop_back();
  return parti;
}

// 1..massimo from a text of decimal digits with blanks around; 0 otherwise.
int32_t NumeroElemento(const std::string& testo, int32_t massimo) {
  std::size_t a = 0, b = testo.size();
  while (a < b && testo[a] == ' ') ++a;
  while (b > a && testo[b - 1] == ' ') --b;
  if (a == b || b - a > 9) return 0;
  int32_t n = 0;
  for (std::size_t i = a; i < b; ++i) {
    if (testo[i] < '0' || testo[i] > '9') return 0;
    n = n * 10 + (testo[i] - '0');
  }
  return n >= 1 && n <= massimo ? n : 0;
}

// "fino a 101", "da 102 a 199", "da 310": the firmware versions da..a (a 0:
// and every later one).
std::string Versioni(uint32_t da, uint32_t a) {
  if (da == a) return std::to_string(da);
  if (da == 0) return "fino a " + std::to_string(a);
  if (a == 0) return "da " + std::to_string(da);
  return "da " + std::to_string(da) + " a " + std::to_string(a);
}

// "1 riga scartata", "2 righe scartate": the count and its words, singular or plural.
std::string Conta(std::size_t n, const char* singolare, const char* plurale) {
  return std::to_string(n) + " " + (n == 1 ? singolare : plurale);
}

std::string TestoAltraVersione(const LetturaRigaEsportazione& lettura) {
  std::string testo = "riga nel formato del firmware " + Versioni(lettura.da, lettura.a);
  if (lettura.mancanti > 0)
    testo += ", " + Conta(lettura.mancanti, "campo mancante letto come 0 o vuoto", "campi mancanti letti come 0 o vuoti");
  if (lettura.ignorati > 0) {
    const std::string firmware = std::to_string(G().VersioneFirmware);
    testo += ", " + (lettura.ignorati == 1
                         ? "1 valore ignorato perch\xC3\xA9 il firmware " + firmware +
                               " non lo legge: l'elemento conserva il valore precedente di quel campo"
                         : std::to_string(lettura.ignorati) + " valori ignorati perch\xC3\xA9 il firmware " +
                               firmware + " non li legge: l'elemento conserva i valori precedenti di quei campi");
  }
  return testo;
}

// The master key's place among the values of a system line (every version's).
constexpr std::size_t ValoreChiave = 3;

// Why the panel would not take the key of an imported line as written; empty
// when it would (empty, or 16 characters 0-9 and A-F).
std::string ChiaveNonImportabile(const std::string& valore) {
  const std::string chiave(TogliSpazi(valore));
  if (!LunghezzaChiaveValida(chiave))
    return "di " + Conta(chiave.size(), "carattere", "caratteri") + " invece di 16 o nessuno";
  if (FiltraChiave(chiave) != chiave) return "con caratteri diversi da 0-9 e A-F maiuscole";
  return {};
}

// The reception mode of the import, cleared whatever way the import ends.
class ModoImportazioneAttivo {
 public:
  explicit ModoImportazioneAttivo(EffettiTrasferimento& effetti) : effetti_(effetti) {
    G().StatoProtocollo.ModoTrasferimento = ModoImportazione;
  }
  ~ModoImportazioneAttivo() {
    G().StatoProtocollo.ModoTrasferimento = 0;
    // The decoder restarts the end-of-reception timer for every line; no
    // reception is left for it to end.
    effetti_.FermaTimerChiusuraCfg();
  }
  ModoImportazioneAttivo(const ModoImportazioneAttivo&) = delete;
  ModoImportazioneAttivo& operator=(const ModoImportazioneAttivo&) = delete;

 private:
  EffettiTrasferimento& effetti_;
};

}  // namespace

std::string NomeFileEsportazione(int32_t tabella) {
  return PercorsoDati(G().NomeImpianto + "_" + Nome(tabella) + "_cod.csv");
}

std::string TestoEsportazioneTabella(int32_t tabella) {
  const int32_t codice = 50 + tabella;
  std::string testo, riga;
  if (!IntestazioneEsportazione(codice, riga)) return testo;
  testo += riga;
  testo += FineRiga;
  const int32_t elementi = ElementiTrasferimento(tabella);
  for (int32_t n = 1; n <= elementi; ++n) {
    if (!RigaEsportazione(codice, n, riga)) break;
    testo += riga;
    testo += FineRiga;
  }
  return testo;
}

bool MessaggioImportazione(int32_t tabella, const std::string& riga, std::string& messaggio, std::string& errore,
                           NotaImportazione* nota) {
  if (nota) *nota = NotaImportazione{};
  const int32_t elementi = ElementiTrasferimento(tabella);
  if (elementi <= 0) {
    errore = "tabella sconosciuta";
    return false;
  }
  std::vector<std::string> valori = Taglia(riga);
  const int32_t n = NumeroElemento(valori.front(), elementi);
  if (n == 0) {
    errore = "numero di elemento non valido (1.." + std::to_string(elementi) + ")";
    return false;
  }
  valori.erase(valori.begin());
  LetturaRigaEsportazione lettura = LeggiRigaEsportazione(tabella, valori);
  errore = lettura.errore;
  if (!errore.empty()) return false;
  std::string chiaveRifiutata, chiavePortata;
  if (tabella == 9 && lettura.valori.size() > ValoreChiave) {
    std::string& chiave = lettura.valori[ValoreChiave];
    chiaveRifiutata = ChiaveNonImportabile(chiave);
    if (!chiaveRifiutata.empty()) {
      // The element keeps the key it has: the decoder finds it unchanged.
      const std::string attuale(TogliSpazi(G().Configurazione.chiave_crypto.vista()));
      chiave = attuale.find('|') == std::string::npos ? attuale : std::string();
      chiavePortata = chiave;
    }
  }

  char testa[16];
  std::snprintf(testa, sizeof testa, "%.2d%04X", static_cast<int>(CodiciRx[static_cast<std::size_t>(tabella)]),
                static_cast<unsigned>(n));
  messaggio = testa;
  for (const auto& v : lettura.valori) {
    messaggio += v;
    messaggio += '|';
  }
  if (nota) {
    nota->altraVersione = lettura.altraVersione;
    nota->campiMancanti = lettura.mancanti > 0;
    if (lettura.altraVersione) nota->testo = TestoAltraVersione(lettura);
    nota->chiaveRifiutata = !chiaveRifiutata.empty();
    nota->chiavePortata = chiavePortata;
    if (nota->chiaveRifiutata)
      nota->testoChiave = "chiave di criptografia (campo \"Ch Cryp\") " + chiaveRifiutata +
                          ": non memorizzata, resta la chiave precedente";
  }
  return true;
}

bool EsportaTabella(EffettiTrasferimento& /*effetti*/) {
  if (TrasferimentoTabellaInCorso()) {
    Prompt().Messaggio(TestoEsportazioneRifiutata);
    return false;
  }
  const int32_t t = TabellaTrasferimento();
  if (t == 0) return false;
  const std::string testo = TestoEsportazioneTabella(t);
  const std::string file = NomeFileEsportazione(t);
  const bool scritto = Riservata(t) ? ScriviFileAtomicoPrivato(file, testo.data(), testo.size())
                                    : ScriviFileAtomico(file, testo.data(), testo.size());
  if (!scritto) {
    Prompt().Messaggio("Errore scrittura file di esportazione (" + Nome(t) + ")");
    return false;
  }
  Prompt().Messaggio("Esportazione tabella " + Nome(t) + " completata!");
  return true;
}

bool ImportaTabella(EffettiTrasferimento& effetti) {
  if (TrasferimentoTabellaInCorso()) {
    Prompt().Messaggio(TestoImportazioneRifiutata);
    return false;
  }
  const int32_t t = TabellaTrasferimento();
  if (t == 0) return false;
  const std::string file = NomeFileEsportazione(t);

  // The whole file is read before anything changes.
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    Prompt().Messaggio("Il file di importazione < " + file + " > non esiste!");
    return false;
  }
  std::vector<std::string> righe;
  if (!fs::is_regular_file(file, ec) || !LeggiRigheFile(file, righe)) {
    Prompt().Messaggio("Errore lettura file di importazione (" + Nome(t) + ")");
    return false;
  }

  std::memset(G().FlagDifferenze[t], 0, sizeof G().FlagDifferenze[t]);
  effetti.RidisegnaGriglia();
  effetti.CopiaGrigliaSalva();

  // What the user is told of single lines, in line order.
  std::vector<std::string> elenco;
  std::size_t scartate = 0, altreVersioni = 0, completate = 0, chiaviRifiutate = 0;
  {
    ModoImportazioneAttivo modo(effetti);
    // The first line is the title line, whatever it holds.
    for (std::size_t i = 1; i < righe.size(); ++i) {
      if (Vuota(righe[i])) continue;
      const std::string inizio = "Importazione tabella " + Nome(t) + ", riga " + std::to_string(i + 1) + ": ";
      std::string messaggio, errore;
      NotaImportazione nota;
      if (MessaggioImportazione(t, righe[i], messaggio, errore, &nota)) {
        // A key refused keeps every byte it had. The decoder meanwhile finds
        // in its place the key the message carries, which it leaves as it is
        // (a key holding "|" travels empty): nothing marked for it.
        const auto chiave = G().Configurazione.chiave_crypto;
        if (nota.chiaveRifiutata) G().Configurazione.chiave_crypto = nota.chiavePortata;
        const EsitoElemento esito = DecodificaElementoCfg(messaggio, "");
        if (nota.chiaveRifiutata) G().Configurazione.chiave_crypto = chiave;
        if (esito.esito == EsitoDecodifica::Memorizzato) {
          // What shows the element shows its own key again.
          if (nota.chiaveRifiutata) VistaDelCodec().ElementoRicevuto(t, 1);
          if (nota.altraVersione) ++altreVersioni;
          else if (nota.campiMancanti) ++completate;
          if (!nota.testo.empty()) elenco.push_back(inizio + nota.testo);
          if (nota.chiaveRifiutata) {
            ++chiaviRifiutate;
            elenco.push_back(inizio + nota.testoChiave);
          }
          continue;
        }
        errore = esito.errore.empty() ? "non memorizzata" : esito.errore;
      }
      ++scartate;
      elenco.push_back(inizio + errore + " - riga scartata");
    }
  }
  if (!elenco.empty()) effetti.Errori(elenco);
  Prompt().Messaggio(TestoFineImportazione(Nome(t), scartate, altreVersioni, completate, chiaviRifiutate));
  return true;
}

std::string TestoFineImportazione(const std::string& tabella, std::size_t scartate, std::size_t altreVersioni,
                                  std::size_t completate, std::size_t chiaviRifiutate) {
  std::string testo = "Importazione tabella " + tabella + " completata";
  std::vector<std::string> conteggi;
  if (scartate > 0) conteggi.push_back(Conta(scartate, "riga scartata", "righe scartate"));
  if (altreVersioni > 0)
    conteggi.push_back(Conta(altreVersioni, "riga nel formato di un'altra versione firmware",
                             "righe nel formato di un'altra versione firmware"));
  if (completate > 0)
    conteggi.push_back(Conta(completate, "riga con campi mancanti, letti come 0 o vuoti",
                             "righe con campi mancanti, letti come 0 o vuoti"));
  if (chiaviRifiutate > 0)
    conteggi.push_back(Conta(chiaviRifiutate, "chiave di criptografia non memorizzata",
                             "chiavi di criptografia non memorizzate"));
  if (conteggi.empty()) return testo + "!";
  for (std::size_t i = 0; i < conteggi.size(); ++i) testo += (i == 0 ? ": " : ", ") + conteggi[i];
  return testo;
}
