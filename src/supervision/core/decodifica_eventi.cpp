/*
 * Turns the records of the panel's event list into alarm rows, state-page updates and messages.
 * DecodificaEvento reads the low nibble of the first byte and hands the list to the decoder for a
 * panel event, an access event or a command outcome. Each decoder checks its length, reads a
 * big-endian time at bytes 2..5, stores the decoded code, class and element into G(), and returns
 * the list after its own record so the caller can go on. Alarm rows pass through AggiungiEvento,
 * which picks a look from the tables and sends the row to the effects object and to the log file.
 * The effects object is whatever ImpostaEffettiEventi registered, or a default one.
 */
#include "supervision/core/decodifica_eventi.h"

#include <cstdio>
#include <cstring>

#include "model/colori.h"
#include "model/file_configurazione.h"
#include "model/globali.h"
#include "model/utilita.h"

namespace {

// Makes each byte unsigned before it is widened or shifted, so bytes of 0x80 and above keep their
// value instead of turning negative.
inline uint8_t B(char c) { return static_cast<uint8_t>(c); }

// Returned by Effetti while nothing is registered, so callers always get an object and never test
// for null.
EffettiEventi nessuno;
EffettiEventi* effetti_correnti = nullptr;

// Big-endian read of four bytes starting at da. For example, bytes 00 00 01 02 give 258. The
// caller must guarantee that da+3 is in range.
uint32_t Esteso32(std::string_view r, std::size_t da) {
  return (uint32_t{B(r[da])} << 24) | (uint32_t{B(r[da + 1])} << 16) | (uint32_t{B(r[da + 2])} << 8) |
         uint32_t{B(r[da + 3])};
}

// Returns a copy of what follows the consumed record. Callers check the size first, so substr
// never starts past the end.
std::string Resto(std::string_view lista, std::size_t lunghezza) { return std::string(lista.substr(lunghezza)); }

// The text that begins the description of an event no row of the table knows.
std::string Prefisso(int riga, int evento, int transizione) {
  // A known row gets no prefix. For an unknown one, evento 9 with transizione 1 gives "Evento: 9
  // Inizio - ".
  if (riga != 0) return {};
  return "Evento: " + std::to_string(evento) + (transizione != 0 ? " Inizio" : " Fine") + " - ";
}

// Descriptions of the configuration's elements, for numbers inside their table only.
template <typename Tabella>
std::string Descrizione(const Tabella& t, int n, int ultimo) {
  // Both the configured last number and the table's capacita bound n, so the index never leaves
  // the table. Zero or negative numbers give an empty text.
  if (n < 1 || n > ultimo || static_cast<std::size_t>(n) > Tabella::capacita) return {};
  return t[static_cast<std::size_t>(n)].descrizione.str();
}

// A live array cell for an element number inside 1..ultimo.
template <typename T, std::size_t N>
T* CellaEntro(std::array<T, N>& a, int n, int ultimo) {
  // Only the upper bound is checked here; anything else is left to Cella.
  if (n > ultimo) return nullptr;
  return Cella(a, n);
}

uint8_t Stato(int riga, int moltiplicatore, int transizione) {
  // Packs row and transition into one state byte. For example, row 3 with multiplier 2 and
  // transition 1 gives 7. Outputs use multiplier 4.
  return static_cast<uint8_t>(riga * moltiplicatore + transizione);
}

std::string FormatoMisura(float valore, char separatore) {
  char b[64];
  // Width 8 with one decimal, then the point becomes the configured separator. For example, 21.5
  // with ',' gives "    21,5".
  std::snprintf(b, sizeof b, "%8.1F", static_cast<double>(valore));
  std::string s(b);
  for (char& c : s)
    if (c == '.') c = separatore;
  return s;
}

// Passes the fixed look as the element, so AggiungiEvento takes its panel-wide branch and logs the
// row under "U.C.".
void Riga(const std::string& testo, int transizione, uint32_t tempo, int aspetto = AspettoFissoCentrale) {
  AggiungiEvento(aspetto, "U.C.", testo, 0, transizione, AspettoCentrale, tempo);
}

void Messaggi(std::initializer_list<std::string_view> righe, uint32_t colore) {
  for (auto r : righe) Effetti().ScriviMessaggio(std::string(r), colore);
}

// Steps shared by the version report (below 212) and the enable-flags report:
// the two labels, and the label of the transfer to the concentrators.
void MostraAbilitazioni(uint8_t flag) {
  auto& e = Effetti();
  e.MostraAbilitazioni(TestoAbilitazioneConfigurazione(flag), TestoManutenzione(flag));
  // While bit 0x08 is set the transfer label stays shown. The first report that clears the bit,
  // with the label still visible, hides it and prints the completion message once.
  if (flag & 0x08) {
    e.AggiornamentoConcentratori(true);
  } else if (e.AggiornamentoConcentratoriVisibile()) {
    e.AggiornamentoConcentratori(false);
    e.ScriviMessaggio("Trasferimento ai concentratori effettuato", ColoreBlu);
    e.ScriviMessaggio("", ColoreBlu);
  }
}

void VersioneFirmware(std::string_view r, uint32_t tempo) {
  auto& g = G();
  auto& e = Effetti();
  // Read before this report writes into the configuration, so that pending user changes can be
  // told apart from the ones this report makes.
  const bool modificheDiPrima = ModificheUtente();
  const uint8_t versione = B(r[8]), revisione = B(r[9]), terzo = B(r[10]);
  // The version byte is split into tens and units: 31 gives "3.1". Together with revision 0 it
  // combines into v = 310.
  const std::string testoVersione = std::to_string(versione / 10) + "." + std::to_string(versione % 10);
  const std::string testoRevisione = std::to_string(revisione);
  uint32_t v = versione * 10u + revisione;
  // A combined value of 300 is stored as 100.
  if (v == 300) v = 100;
  g.VersioneFirmware = v;
  g.Configurazione.versione_firmware = v;
  // Above 211, byte 10 is the hardware revision. Otherwise it carries the enable flags and is
  // handled like an enable-flags report.
  if (v > 211) {
    g.Configurazione.revisione_HW = terzo;
  } else {
    g.StatoAbilitazioni = terzo;
    MostraAbilitazioni(terzo);
  }
  Riga("Versione: " + testoVersione + " - Revisione: " + testoRevisione, 3, tempo);
  // For versions up to 211, revisione_HW is whatever was stored before, because this report did
  // not update it.
  g.TestoVersione = "HW: " + std::to_string(g.Configurazione.revisione_HW) + " - Versione: " + testoVersione +
                    " - Revisione: " + testoRevisione;
  e.TestoVersione(g.TestoVersione);
  e.AggiornaComandi();
  e.AdattaVersioneFirmware();
  SalvaConfigurazioneDopoRapporto(modificheDiPrima, AvvisoVersioneDaSalvare);
}

void Abilitazioni(std::string_view r, uint32_t tempo) {
  auto& g = G();
  auto& e = Effetti();
  const uint8_t flag = B(r[9]);
  g.StatoAbilitazioni = flag;
  MostraAbilitazioni(flag);
  // The unerased-flash warning appears only when bit 0x10 is clear and the firmware is at least
  // 310.
  e.FlashNonAzzerata((flag & 0x10) == 0 && g.VersioneFirmware >= 310);
  // Without bit 0x08 no transfer to the concentrators is running, so its start mark is cleared.
  if ((flag & 0x08) == 0) g.Celle.InizioTrasferimento = 0;
  e.RiselezionaCellaStati();
  Riga(B(r[8]) != 0 ? "Configurazione abilitata" : "Configurazione disabilitata", 3, tempo);
  e.AggiornaComandi();
}

void EventoSistema(std::string_view r, uint32_t tempo) {
  // Byte 7 picks the system event; codes not listed here are dropped without a row.
  switch (B(r[7])) {
    case 20: Riga("Attivazione Centrale", 3, tempo); break;
    case 22: Riga("Sistema in servizio", 3, tempo); break;
    case 108: Riga("Inizio ora legale", 3, tempo); break;
    case 110: Riga("Fine ora legale", 3, tempo); break;
    case 186: VersioneFirmware(r, tempo); break;
    case 187: Abilitazioni(r, tempo); break;
    default: break;
  }
}

// The panel confirms a file it was told about (event 40 ending).
void ConfermeTrasferimento() {
  // A value of -1 marks a file sent and awaiting confirmation. Each pending send is reset to 0 and
  // reported once; a configuration send also sets transfer code 127.
  auto& c = G().Celle;
  if (c.InvioConfigurazioneFatto == -1) {
    c.InvioConfigurazioneFatto = 0;
    Messaggi({"Configurazione ricevuta dalla centrale.", "La centrale verrà resettata", ""}, ColoreBlu);
    G().StatoProtocollo.CodiceTrasferimento = 127;
  }
  if (c.InvioFwConcentratoriFatto == -1) {
    c.InvioFwConcentratoriFatto = 0;
    Messaggi({"FW concentratore ricevuto dalla centrale", "Trasferimento ai concentratori in corso", ""}, ColoreBlu);
  }
  if (c.InvioFwCentraleFatto == -1) {
    c.InvioFwCentraleFatto = 0;
    Messaggi({"FW KADO ricevuto dalla centrale.", "La centrale verrà resettata", ""}, ColoreBlu);
  }
}

// One branch per element class. Each finds the row for the event code, may update the element's
// state cell, builds a description and adds the alarm row. Unknown classes get the not-handled
// fixed look.
void EventoElemento(int classe, int evento, int elemento, int t, uint32_t tempo) {
  auto& g = G();
  auto& s = g.Sorveglianza;
  const auto& cfg = g.Configurazione;
  switch (classe) {
    case 0:
    case 1: {
      const int riga = CercaRiga(AspettoCentrale, static_cast<uint32_t>(evento));
      // Operator events 26 and 38 add the operator number and the matching password description.
      // The row is at most 14, which stays inside the 15 texts.
      if (classe == 1 && (evento == 26 || evento == 38)) {
        Riga(std::string(DescrizioniCentrale[static_cast<std::size_t>(riga)]) + " " + std::to_string(elemento) +
                 ": " + Descrizione(cfg.Password, elemento, 16),
             t, tempo);
      } else {
        const std::string descrizione = riga != 0 ? std::string(DescrizioniCentrale[static_cast<std::size_t>(riga)])
                                                  : Prefisso(0, evento, t) + std::string(DescrizioniCentrale[0]);
        AggiungiEvento(elemento, "U.C.", descrizione, riga, t, AspettoCentrale, tempo);
      }
      // Only the end (t == 0) of class-1 event 40 confirms pending transfers.
      if (classe == 1 && evento == 40 && t == 0) ConfermeTrasferimento();
      return;
    }
    case 2: {
      const int riga = CercaRiga(AspettoConcentratori, static_cast<uint32_t>(evento));
      // The concentrator state is written even for an unknown event, where row 0 gives state 0 or
      // 1. Terminals (below) update only for known rows.
      if (uint8_t* c = CellaEntro(s.StatiConcentratori, elemento, 64)) *c = Stato(riga, 2, t);
      std::string d = Prefisso(riga, evento, t);
      d += elemento == 0 ? "** concentratore 0 **" : Descrizione(cfg.Concentratori, elemento, 64);
      AggiungiEvento(elemento, "Rem ", d, riga, t, AspettoConcentratori, tempo);
      return;
    }
    case 3: {
      const int riga = CercaRiga(AspettoTerminali, static_cast<uint32_t>(evento));
      if (riga != 0)
        if (uint8_t* c = CellaEntro(s.StatiTerminali, elemento, 8)) *c = Stato(riga, 2, t);
      // A known event 35 reads "Tentativo di accesso terminale N"; other known events read just
      // "terminale N".
      std::string d = riga != 0 ? (evento == 35 ? "Tentativo di accesso " : "") : Prefisso(riga, evento, t);
      d += "terminale " + std::to_string(elemento);
      AggiungiEvento(elemento, "Trm ", d, riga, t, AspettoTerminali, tempo);
      return;
    }
    case 5: {
      const int riga = CercaRiga(AspettoModem, static_cast<uint32_t>(evento));
      const std::string d = riga != 0 ? std::string(DescrizioniModem[static_cast<std::size_t>(riga)])
                                      : "Evento: " + std::to_string(evento) + (t != 0 ? " Inizio" : " Fine") +
                                            " - modem " + std::to_string(elemento);
      AggiungiEvento(elemento, "Mdm ", d, riga, t, AspettoModem, tempo);
      return;
    }
    case 9: {
      const int riga = CercaRiga(AspettoAree, static_cast<uint32_t>(evento));
      // Areas are bounded by the number configured in g.NumAree rather than by a fixed count.
      if (uint8_t* c = CellaEntro(s.StatiAree, elemento, g.NumAree)) *c = Stato(riga, 2, t);
      const std::string d = Prefisso(riga, evento, t) + Descrizione(cfg.Aree, elemento, g.NumAree);
      AggiungiEvento(elemento, "Are ", d, riga, t, AspettoAree, tempo);
      return;
    }
    case 10: {
      const int riga = CercaRiga(AspettoSensori, static_cast<uint32_t>(evento));
      if (uint8_t* c = CellaEntro(s.StatiSensori, elemento, 512)) *c = Stato(riga, 2, t);
      const std::string d =
          Prefisso(riga, evento, t) + (elemento == 0 ? std::string("** sensore 0 **") : DescrizioneSensore(elemento));
      AggiungiEvento(elemento, "Sns ", d, riga, t, AspettoSensori, tempo);
      return;
    }
    case 12: {
      const int riga = CercaRiga(AspettoUscite, static_cast<uint32_t>(evento));
      // Outputs use multiplier 4, so row 2 with t 1 stores 9.
      if (uint8_t* c = CellaEntro(s.StatiUscite, elemento, 256)) *c = Stato(riga, 4, t);
      std::string d = Prefisso(riga, evento, t);
      d += elemento == 0 ? "** uscita 0 **" : Descrizione(cfg.Uscite, elemento, 256);
      AggiungiEvento(elemento, "Usc ", d, riga, t, AspettoUscite, tempo);
      return;
    }
    case 13: {
      const int riga = CercaRiga(AspettoTest, static_cast<uint32_t>(evento));
      const std::string d = Prefisso(riga, evento, t) + Descrizione(cfg.GruppiTest, elemento, 3);
      AggiungiEvento(elemento, "Tst ", d, riga, t, AspettoTest, tempo);
      return;
    }
    case 14: {
      const int riga = CercaRiga(AspettoSirene, static_cast<uint32_t>(evento));
      // Only codes 1 and 23 match, so any known row other than code 1 is the activation from
      // supervision.
      const std::string d = riga != 0 ? (evento == 1 ? "Preavviso attivazione sirene"
                                                     : "Attivazione sirene da supervisione")
                                      : Prefisso(riga, evento, t) + "Sirene";
      AggiungiEvento(elemento, "Sir ", d, riga, t, AspettoSirene, tempo);
      return;
    }
    case 15: {
      const int riga = CercaRiga(AspettoOperatori, static_cast<uint32_t>(evento));
      const std::string d = Prefisso(riga, evento, t) + Descrizione(cfg.Password, elemento, 16);
      AggiungiEvento(elemento, "Opr ", d, riga, t, AspettoOperatori, tempo);
      return;
    }
    default:
      AggiungiEvento(AspettoFissoNonGestito, "??? ",
                     "Non gestito: classe: " + std::to_string(classe) + "; evento: " + std::to_string(evento) +
                         "; elemento: " + std::to_string(elemento) + "; transizione: " + std::to_string(t),
                     0, t, AspettoCentrale, tempo);
      return;
  }
}

}  // namespace

// Writes the configuration file with the automatic write mode and reports whether the write
// succeeded.
bool EffettiEventi::SalvaConfigurazione() {
  // Nobody asked for it: what a field is being typed with stays there.
  return ::SalvaConfigurazione(G().NomeFileConfigurazione, G().Configurazione, Scrittura::Automatica);
}

// Stores the pointer without taking ownership. The object must outlive its registration, and
// passing nullptr brings back the fallback.
void ImpostaEffettiEventi(EffettiEventi* effetti) { effetti_correnti = effetti; }

EffettiEventi& Effetti() { return effetti_correnti ? *effetti_correnti : nessuno; }

std::string TestoAbilitazioneConfigurazione(uint8_t flag) {
  // The low two bits choose the text: both set means fully enabled, and neither set means
  // disabled.
  switch (flag & 0x03) {
    case 0x03: return "Configurazione ABILITATA";
    case 0x01: return "Configurazione abilitata solo da utente";
    case 0x02: return "Configurazione abilitata solo da manutentore";
    default: return "Configurazione DISABILITATA";
  }
}

std::string TestoManutenzione(uint8_t flag) { return (flag & 0x04) ? "Sistema IN MANUTENZIONE" : ""; }

bool ModificheUtente() {
  // Any non-zero mark except SoloRapportiPannello counts as user changes.
  const uint8_t m = G().DatiModificati;
  return m != 0 && m != SoloRapportiPannello;
}

// The panel's reports are stored into the open configuration, which is then
// saved. Changes the user has not saved yet are not written behind their
// back, and nobody is asked either (the link would wait on the answer): the
// user is told that the report is in memory only.
void SalvaConfigurazioneDopoRapporto(bool modificheDiPrima, std::string_view avviso) {
  auto& g = G();
  // While the program closes, the user's answer to the save question stands.
  if (g.NomeFileConfigurazione.empty() || g.ProgrammaInChiusura) return;
  auto& e = Effetti();
  // With user changes already pending, the file is left alone. The data is marked modified and the
  // given warning is shown instead.
  if (modificheDiPrima) {
    g.DatiModificati = 1;
    e.MostraMessaggi();
    e.ScriviMessaggio(std::string(avviso), ColoreBlu);
    e.ScriviMessaggio("", ColoreBlu);
    return;
  }
  // A failed automatic save leaves the data marked modified and names the file in the error.
  if (!e.SalvaConfigurazione()) {
    g.DatiModificati = 1;
    e.MostraMessaggi();
    e.ScriviMessaggio(std::string(TestoErroreSalvataggio) + g.NomeFileConfigurazione, ColoreRosso);
    e.ScriviMessaggio("", ColoreBlu);
  }
}

void AggiungiEvento(int elemento, const std::string& testoElemento, const std::string& descrizione, int riga,
                    int transizione, TabellaAspetto tabella, uint32_t tempo) {
  auto& g = G();
  RigaAllarme r;
  r.dataOra = SecondiToDataOra(tempo);
  int numeroLog = elemento;
  // The two fixed looks do not come from a table. They carry no state text, and they log as
  // pseudo-element 1 (panel) or 2 (not handled) instead of the element number.
  if (elemento == AspettoFissoCentrale || elemento == AspettoFissoNonGestito) {
    const bool centrale = elemento == AspettoFissoCentrale;
    r.testoEvento = "---";
    r.coloreBG = centrale ? colore_evento::Acqua : colore_evento::Argento;
    r.coloreFG = colore_evento::Nero;
    r.immagine = centrale ? 7 : 5;
    r.testoElemento = testoElemento;
    r.descrizione = descrizione;
    numeroLog = centrale ? 1 : 2;
  } else {
    // A negative row is mirrored, so -3 reads row 3; anything outside the table then falls back to
    // row 0.
    const TAspettoEvento& a = RigaAspetto(tabella, riga < 0 ? -riga : riga);
    const bool attivo = transizione != 0;
    r.testoEvento = std::string(attivo ? a.scrittaSet : a.scrittaClear);
    r.coloreBG = attivo ? a.sfondoSet : a.sfondoClear;
    r.coloreFG = attivo ? a.testoSet : a.testoClear;
    r.immagine = IndiceImmagine(r.coloreBG);
    r.testoElemento = testoElemento + std::to_string(elemento);
    r.descrizione = descrizione;
    // Sensor rows whose matched code is 34 get the last stored measure appended, with the Celsius
    // suffix.
    if (testoElemento.find("Sns") != std::string::npos && a.codice == 34) {
      if (const float* m = Cella(g.Sorveglianza.MisureSensori, elemento))
        r.descrizione += FormatoMisura(*m, g.Sorveglianza.SeparatoreDecimale) + " \xB0" "C";
    }
  }
  auto& e = Effetti();
  e.AggiungiRigaAllarme(r);
  if (g.FileStoricoAllarmi.empty()) return;  // no plant open: nothing to log into
  const std::string file = g.CartellaConfigurazioni + "/" + g.FileStoricoAllarmi;
  // The log line takes the code and class from Sorveglianza, so decoders store them before calling
  // here.
  const std::string linea =
      RigaLogAllarmi(transizione, g.Sorveglianza.CodiceEvento, g.Sorveglianza.ClasseEvento, numeroLog, r);
  if (!AccodaLogAllarmi(file, linea)) e.Errore("Errore in scrittura del file storico allarmi <" + file + ">");
}

std::string DecodificaEvento(std::string_view lista) {
  if (lista.empty()) return {};
  std::string resto;
  // A list too short for its record, or of an unknown kind, returns empty and the rest of the list
  // is dropped. The state-updated notice fires only after a record is decoded.
  switch (B(lista[0]) & 0x0F) {
    case 1:
      if (lista.size() < LunghezzaEventoCentrale) return {};
      resto = DecodificaEventoCentrale(lista);
      break;
    case 2:
      if (lista.size() < LunghezzaEventoAccessi) return {};
      resto = DecodificaEventoAccessi(lista);
      break;
    case 4:
      if (lista.size() < LunghezzaEsitoComando) return {};
      resto = DecodificaEsitoComando(lista);
      break;
    default:
      return {};
  }
  Effetti().StatiAggiornati();
  return resto;
}

std::string DecodificaEventoCentrale(std::string_view r) {
  if (r.size() < LunghezzaEventoCentrale) return {};
  auto& g = G();
  auto& s = g.Sorveglianza;
  const uint32_t tempo = Esteso32(r, 2);
  // Byte 6 holds the transition in its top two bits and the event in its low six. Byte 9's high
  // nibble is the class, and its low nibble with byte 10 makes a 12-bit element. For example, 0xA1
  // 0x05 gives class 10 and element 261.
  int t = B(r[6]) >> 6;
  const int evento = B(r[6]) & 0x3F;
  const int classe = B(r[9]) >> 4;
  const int elemento = ((B(r[9]) & 0x0F) << 8) | B(r[10]);
  g.TransizioneEvento = static_cast<uint8_t>(t);
  s.CodiceEvento = evento;
  s.ClasseEvento = classe;
  s.ElementoEvento = elemento;
  // Transition 3 marks system events, decoded from byte 7 instead of by class.
  if (t == 3) {
    EventoSistema(r, tempo);
    return Resto(r, LunghezzaEventoCentrale);
  }
  // Transitions 1 and 2 both become 1, so the stored transition is rewritten after the raw value
  // was first stored.
  if (t != 0) t = 1;
  g.TransizioneEvento = static_cast<uint8_t>(t);
  EventoElemento(classe, evento, elemento, t, tempo);
  return Resto(r, LunghezzaEventoCentrale);
}

std::string DecodificaEventoAccessi(std::string_view r) {
  if (r.size() < LunghezzaEventoAccessi) return {};
  auto& g = G();
  auto& s = g.Sorveglianza;
  const uint32_t tempo = Esteso32(r, 2);
  int t = B(r[6]) >> 6;
  // Only 2 is folded to 1 here; a 3 stays 3 and later counts as active because it is non-zero.
  if (t == 2) t = 1;
  const int evento = B(r[6]) & 0x3F;
  const int elemento = ((B(r[9]) & 0x0F) << 8) | B(r[10]);
  const uint32_t valore = Esteso32(r, 11);
  // A high nibble of 13 in byte 7 means a gate event, described by the user number in bytes
  // 11..14.
  if ((B(r[7]) >> 4) == 13) {
    const int riga = CercaRiga(AspettoVarchi, static_cast<uint32_t>(evento), true);
    std::string utente;
    // User 0 means the push button, except for event 42, which gets no text. Numbers up to 6000
    // index the configured users, and larger ones leave the text empty.
    if (valore == 0)
      utente = evento == 42 ? "" : "uscita richiesta da pulsante";
    else if (valore <= 6000)
      utente = g.Configurazione.Utenti[valore].descrizione.str();
    AggiungiEvento(elemento, "Vrc ", Prefisso(riga, evento, t) + utente, riga, t, AspettoVarchi, tempo);
  } else if ((B(r[9]) >> 4) == 10) {
    const int riga = CercaRiga(AspettoSensori, static_cast<uint32_t>(evento), true);
    if (uint8_t* c = CellaEntro(s.StatiSensori, elemento, 512)) *c = Stato(riga, 2, t);
    if (float* m = CellaEntro(s.MisureSensori, elemento, 512)) std::memcpy(m, &valore, sizeof *m);
    const std::string d =
        Prefisso(riga, evento, t) + (elemento == 0 ? std::string("** sensore 0 **") : DescrizioneSensore(elemento));
    AggiungiEvento(elemento, "Sns ", d, riga, t, AspettoSensori, tempo);
  }
  return Resto(r, LunghezzaEventoAccessi);
}

std::string DecodificaEsitoComando(std::string_view r) {
  if (r.size() < LunghezzaEsitoComando) return {};
  const auto& c = G().Celle;
  auto& e = Effetti();
  const uint32_t tempo = Esteso32(r, 2);
  const uint8_t esito = B(r[6]), comando = B(r[7]);
  // Outcome rows use the not-handled fixed look and transition 0.
  auto riga = [&](const std::string& testo) { Riga(testo, 0, tempo, AspettoFissoNonGestito); };
  switch (esito) {
    case 1:
      riga("Comando non abilitato");
      e.MostraMessaggi();
      e.ScriviMessaggio("Comando non abilitato!", ColoreRosso);
      e.ScriviMessaggio("", ColoreBlu);
      break;
    case 2:
      riga("Comando eseguito");
      break;
    case 3:
      riga("Comando non eseguibile");
      // The message about an unrecognised file name appears only while a firmware send awaits
      // confirmation.
      if (c.InvioFwConcentratoriFatto == -1 || c.InvioFwCentraleFatto == -1)
        e.ScriviMessaggio("Comando non eseguibile. Nome file ricevuto non riconosciuto!", ColoreRosso);
      e.MostraMessaggi();
      e.ScriviMessaggio("Comando non eseguibile!", ColoreRosso);
      e.ScriviMessaggio("", ColoreBlu);
      break;
    case 4:
      riga("Comando con parametri errati");
      // Parameter errors on commands 95 and above blame the sent file, but only while a panel
      // firmware or configuration send is pending.
      if (comando >= 95 && (c.InvioFwCentraleFatto == -1 || c.InvioConfigurazioneFatto == -1))
        e.ScriviMessaggio("Errori nel file ricevuto!", ColoreRosso);
      break;
    case 5:
      riga("Comando non disponibile");
      break;
    default:
      riga("Esito comando: " + std::to_string(esito));
      break;
  }
  return Resto(r, LunghezzaEsitoComando);
}

void DecodificaImpostazione(std::string_view m) {
  // Needs at least 8 bytes. Byte 2 is the type, and bytes 4..7 hold the time.
  if (m.size() < 8) return;
  const uint8_t tipo = B(m[2]);
  const uint32_t tempo = Esteso32(m, 4);
  // Type 1 is the date and time setting; any other type is logged by number with the not-handled
  // look.
  if (tipo == 1)
    Riga("Impostazione data e ora", 0, tempo, AspettoFissoCentrale);
  else
    Riga("Tipo param. gestione impianto: " + std::to_string(tipo), 0, tempo, AspettoFissoNonGestito);
}
