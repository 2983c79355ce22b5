/*
 * Turns the console's received records into numbered rows of three lists (badge accesses for
 * letter A, RF sensor events for U, LoRa events for F), appends each row to that list's CSV file,
 * and carries out the list menus that tie a heard transmitter to a sensor, register a siren, or
 * tie a badge to a user. Ricevi picks the decoder by letter and Aggiungi numbers and stores the
 * row. A click sets the list's current row and the RigaSelezionata index shared by all lists,
 * which the menu actions read back through Selezionata. The actions change g_.Configurazione, set
 * DatiModificati, leave a "U" request in g_.Console.DatiComandoU and send the sensor through
 * InviaSensore.
 */
#include "console/core/ricezioni.h"

#include <cstdio>
#include <initializer_list>

#include "protocollo/invio_elemento.h"
#include "model/allocazione_sensori.h"
#include "model/file_righe.h"
#include "model/globali.h"
#include "model/prompt.h"
#include "model/utilita.h"

const std::array<std::string_view, 8> NomiEventiRF = {
    "SUPER-BATT SCA", "SUPERVISIONE  ", "MANOMISSIONE  ", "FINE ALLARME  ",
    "ALLARME       ", "PROGRAMMAZIONE", "INSERIMENTO   ", "DISINSERIMENTO"};

// Indexed by the whole event byte of a LoRa record; RigaLoRa shows Ignoto for a value of 16 or
// more.
const std::array<std::string_view, 16> NomiEventiLoRa = {
    "0x0: RIPOSO", "0x1: ???",     "0x2: ???",     "0x3: DEV ON ", "0x4: DEV OFF", "0x5: ???",
    "0x6: ???",    "0x7: TAS SOS", "0x8: TAS ACK", "0x9: ???",     "0xa: TX VITA", "0xb: P.ORIZZ",
    "0xc: ???",    "0xd: NO MOV ", "0xe: CADUTA ", "0xf: ???"};

// Indexed by the battery byte; values above 3 show Ignoto.
const std::array<std::string_view, 4> NomiLivelliBatteria = {"0: Batt < 25", "1: Batt < 50", "2: Batt < 75",
                                                             "3: Batt < 100"};

// The header cells of each list. Their counts (6, 7, 8) match the cells the decoders fill, and
// cell 0 is the row number written by Aggiungi.
const std::array<std::vector<ColonnaRicezione>, NumeroListeRicezioni> ColonneRicezioni = {{
    {{"Num."}, {" Data - ora"}, {" Varco"}, {" E/U"}, {" Numero badge"},
     {" Associazione utente accessi"}},
    {{"Num."}, {" Data - ora"}, {"Conc."}, {" Dati ricevuti dai sensori RF"},
     {" Segnalazione"}, {" valore RSSI"}, {" Associazione sensore KADO"}},
    {{"Num."}, {" Data - ora"}, {"Concentratore"}, {"Ser. ID"}, {"Syn Cnt"}, {"PayLoad"},
     {"V batteria"}, {"Frame Cnt"}},
}};

// One field fewer than the list's columns because LineaCsv leaves out the row number; the trailing
// ';' matches the one LineaCsv writes after its last cell.
const std::array<std::string_view, NumeroListeRicezioni> IntestazioniCsv = {
    "data ricezione;varco;E/U;badge;utente associato;",
    "data ricezione;concentratore;dati RF;segnalazione;valore RSSI;sensore associato;",
    "data ricezione;ripetitore;Serial ID;SynCounter;PayLoad;Vbatt;FrameCnt;"};

namespace {

// Sensor and user numbers are valid from 1 to these counts and are used directly as table indices.
constexpr int32_t NumeroSensori = static_cast<int32_t>(decltype(TConfigurazione::Sensori)::capacita);
constexpr int32_t NumeroUtenti = static_cast<int32_t>(decltype(TConfigurazione::Utenti)::capacita);
// Set on sensors that can take a transmitter; AssociaSensore refuses any other sensor.
constexpr uint16_t BitSensoreRF = 0x80;
// A user flag that hides the badge number in the access list.
constexpr uint16_t BitAccessoConPin = 0x02;
// The class given to a sensor tied to a transmitter of RF type 0x20.
constexpr uint8_t ClasseTelecomando = 6;
// Shown for LoRa event and battery codes outside their tables; also measured as a possible cell
// width.
constexpr std::string_view Ignoto = "??????????";

// A field of exactly `larghezza` hexadecimal digits at `pos`.
bool Esa(std::string_view dati, std::size_t pos, std::size_t larghezza, uint32_t& valore) {
  // On a failed read valore keeps whatever it held before.
  const auto v = LeggiEsa(dati, pos, larghezza);
  if (v) valore = *v;
  return v.has_value();
}

bool Cifra(char c) { return c >= '0' && c <= '9'; }

// The panel time of a record; the conversion's side effect on the event
// decoding's state is not the console's business.
std::string DataOra(uint32_t secondi) {
  // Read before the conversion and written back after it, so any change made by SecondiToDataOra
  // is undone.
  const uint8_t transizione = G().TransizioneEvento;
  std::string s = SecondiToDataOra(secondi);
  G().TransizioneEvento = transizione;
  return s;
}

std::string DueCifre(uint32_t v) {
  // Precision 2 pads to at least two digits: 5 gives "05" and 123 gives "123"; 16 bytes hold any
  // 32-bit value.
  char b[16];
  std::snprintf(b, sizeof b, "%.02u", v);
  return b;
}

std::string Esadecimale(uint32_t v, int cifre) {
  std::string s;
  AppendiEsa(s, v, cifre);
  return s;
}

// Digits up to '2' read as low, '3' to '5' as medium, and above that as high; TestoLivello only
// passes digits above '0'.
const char* Parola(char cifra) {
  if (cifra <= '2') return "basso";
  if (cifra <= '5') return "medio";
  return "alto";
}

// Pairs 3 and 4 of a data cell with the blank between (characters 7 to 11):
// the transmitter's identifier as the rows show it.
// The data of a "U" request: its letter, then its fields.
std::string ComandoU(char lettera, std::initializer_list<std::string_view> campi) {
  // The fields are joined without separators, so callers add their own blanks: ComandoU('C',
  // {"07"}) gives "C07".
  std::string s(1, lettera);
  for (std::string_view c : campi) s += c;
  return s;
}

std::string_view Identificativo(std::string_view dati) {
  // Characters 6 to 10 are zero-based pairs 2 and 3 of the data cell, where pair i starts at 3*i.
  // For "01 02 AB CD ..." the result is "AB CD". A shorter cell gives an empty view.
  return dati.size() >= 11 ? dati.substr(6, 5) : std::string_view();
}

// The number at the front of s (decimal digits), -1 without one; numbers too
// long for any element read as -1 too.
int32_t NumeroIniziale(std::string_view s) {
  // At most nine digits are read, so the value always fits an int32. "123 - Rossi" gives 123,
  // while "" and a ten-digit "1234567890" both give -1.
  std::size_t i = 0;
  int64_t v = 0;
  while (i < s.size() && Cifra(s[i]) && i < 9) v = v * 10 + (s[i++] - '0');
  if (i == 0 || (i < s.size() && Cifra(s[i]))) return -1;
  return static_cast<int32_t>(v);
}

class TrasferimentiNulli : public EffettiTrasferimento {};

}  // namespace

// A function-local static: one empty instance built on first use and shared by every call.
EffettiTrasferimento& AmbienteRicezioni::Trasferimenti() {
  static TrasferimentiNulli nulli;
  return nulli;
}

// ---------------------------------------------------------------------------
// Texts

std::string TestoSegnalazione(uint8_t tipoEvento) {
  std::string s;
  switch (tipoEvento >> 4) {
    case 0xC: s = "S-"; break;
    case 0xD: s = "C-"; break;
    case 0x2: s = "T-"; break;
    default: s = "?-"; break;
  }
  const unsigned evento = tipoEvento & 0x0F;
  s += evento < NomiEventiRF.size() ? std::string(NomiEventiRF[evento]) : std::string("????????????");
  return s;
}

std::string TestoLivello(char cifra433, char cifra868) {
  // The 433 digit wins whenever it is above '0'. Digits '3','5' give " 433 - medio", '0','7' give
  // " 868 - alto", and '0','0' give " RSSI 0".
  if (cifra433 > '0') return std::string(" 433 - ") + Parola(cifra433);
  if (cifra868 > '0') return std::string(" 868 - ") + Parola(cifra868);
  return " RSSI 0";
}

std::string TestoAssociazioneSensore(const TConfigurazione& c, int32_t n) {
  // The number is always shown; the description is added only for 1..NumeroSensori.
  // CancellaAssociazioneSensore reads the number back after the "Sensore " prefix.
  std::string s = "Sensore " + std::to_string(n);
  if (n >= 1 && n <= NumeroSensori) s += " - " + c.Sensori[static_cast<std::size_t>(n)].descrizione.str();
  return s;
}

std::string TestoAssociazioneUtente(const TConfigurazione& c, int32_t u) {
  // The user number leads the text so CancellaUtente can read it back with NumeroIniziale.
  std::string s = std::to_string(u);
  if (u >= 1 && u <= NumeroUtenti) s += " - " + c.Utenti[static_cast<std::size_t>(u)].descrizione.str();
  return s;
}

// ---------------------------------------------------------------------------
// Decoding

bool RigaAccesso(std::string_view dati, const TConfigurazione& c, const std::string& ora, RigaRicevuta& riga) {
  // The record is at least 16 hexadecimal digits: gate (2), direction (2), badge (8) and user (4).
  // Cell 0 stays empty until Aggiungi numbers the row.
  uint32_t varco = 0, verso = 0, badge = 0, utente = 0;
  if (!Esa(dati, 0, 2, varco) || !Esa(dati, 2, 2, verso) || !Esa(dati, 4, 8, badge) || !Esa(dati, 12, 4, utente))
    return false;
  const int32_t u = static_cast<int32_t>(utente);
  // The badge of a user who enters with a PIN is not shown.
  const bool mascherato =
      u >= 1 && u <= NumeroUtenti && (c.Utenti[static_cast<std::size_t>(u)].flags & BitAccessoConPin) != 0;
  // The raw badge is kept apart from the cells so AssociaUtente has the number even when the cell
  // is masked.
  riga.badge = badge;
  riga.celle = {std::string(),
                ora,
                std::to_string(varco),
                verso == 0x31 ? "Entrata" : "Uscita",
                mascherato ? std::string(TestoBadgeMascherato) : std::to_string(badge),
                u == 0 ? std::string(TestoTesseraNonAssegnata) : TestoAssociazioneUtente(c, u)};
  return true;
}

bool RigaSensoreRF(std::string_view dati, int versione, const TConfigurazione& c, const std::string& ora,
                   RigaRicevuta& riga) {
  // Where each part of the record starts, by layout.
  std::size_t coppie = 0, concentratore = 0, sensore = 0;
  bool conTempo = false, conConcentratore = true;
  // Three layouts. From 106 on: time at 0, pairs at 8..25, concentrator at 26, sensor at 28. At
  // 105: concentrator at 0, pairs at 2..19, sensor at 20. Below 105: pairs at 0..17, sensor at 18.
  if (versione >= 106) {
    conTempo = true;
    coppie = 8;
    concentratore = 26;
    sensore = 28;
  } else if (versione == 105) {
    concentratore = 0;
    coppie = 2;
    sensore = 20;
  } else {
    conConcentratore = false;
    coppie = 0;
    sensore = 18;
  }
  uint32_t tempo = 0, conc = 0, numero = 0, identAlto = 0, identBasso = 0, tipoEvento = 0;
  if (conTempo && !Esa(dati, 0, 8, tempo)) return false;
  if (conConcentratore && !Esa(dati, concentratore, 2, conc)) return false;
  // This read reaches past the end of the nine pairs, so once it succeeds the level characters at
  // coppie+14 and coppie+15 are within dati.
  if (!Esa(dati, sensore, 4, numero)) return false;
  // Pairs 2 and 3 are the transmitter identifier and pair 4 is the event byte; these are the same
  // places Identificativo and AssociaSensore read in the data cell.
  if (!Esa(dati, coppie + 4, 2, identAlto) || !Esa(dati, coppie + 6, 2, identBasso) ||
      !Esa(dati, coppie + 8, 2, tipoEvento))
    return false;
  // Pair 8: the signal levels, decimal digits; version 105 does not send them.
  char livello433 = '0', livello868 = '0';
  if (versione != 105) {
    livello433 = dati[coppie + 14];
    livello868 = dati[coppie + 15];
    if (!Cifra(livello433) || !Cifra(livello868)) return false;
  }
  std::string testoDati;
  // The nine pairs, each followed by a blank, for 27 characters. Only the pairs read above are
  // checked as hexadecimal.
  for (std::size_t i = 0; i < 9; ++i) {
    testoDati.append(dati.substr(coppie + 2 * i, 2));
    testoDati += ' ';
  }
  const int32_t n = static_cast<int32_t>(numero & 0xFFFF);
  // A record with its own time shows the board time; older layouts show the caller's ora.
  riga.celle = {std::string(),
                conTempo ? DataOra(tempo) : ora,
                conConcentratore ? DueCifre(conc) : std::string(),
                testoDati,
                TestoSegnalazione(static_cast<uint8_t>(tipoEvento)),
                TestoLivello(livello433, livello868),
                n == 0 ? std::string(TestoNonAssociatoSensore) : TestoAssociazioneSensore(c, n)};
  return true;
}

bool RigaLoRa(std::string_view dati, RigaRicevuta& riga) {
  // A fixed 32-digit record: time, repeater, serial (8), counter (8), event, battery, frame.
  uint32_t tempo = 0, ripetitore = 0, serial = 0, contatore = 0, evento = 0, batteria = 0, frame = 0;
  if (!Esa(dati, 0, 8, tempo) || !Esa(dati, 8, 2, ripetitore) || !Esa(dati, 10, 8, serial) ||
      !Esa(dati, 18, 8, contatore) || !Esa(dati, 26, 2, evento) || !Esa(dati, 28, 2, batteria) ||
      !Esa(dati, 30, 2, frame))
    return false;
  riga.celle = {std::string(),
                DataOra(tempo),
                std::to_string(ripetitore),
                std::to_string(static_cast<int32_t>(serial)),
                std::to_string(static_cast<int32_t>(contatore)),
                std::string(evento < NomiEventiLoRa.size() ? NomiEventiLoRa[evento] : Ignoto),
                std::string(batteria < NomiLivelliBatteria.size() ? NomiLivelliBatteria[batteria] : Ignoto),
                std::to_string(frame)};
  return true;
}

// ---------------------------------------------------------------------------
// CSV

namespace {

// A signed decimal number as the lists write it ("-2", "255").
bool NumeroDecimale(std::string_view testo) {
  // "-2" and "255" pass; "-", "" and "+5" do not.
  if (!testo.empty() && testo[0] == '-') testo.remove_prefix(1);
  return !testo.empty() && testo.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::string CellaCsv(std::string_view testo) {
  // A spreadsheet would read a text cell starting with these as a formula; a
  // number is read as the number it is.
  const bool formula = !testo.empty() && (testo[0] == '=' || testo[0] == '+' || testo[0] == '-' || testo[0] == '@') &&
                       !NumeroDecimale(testo);
  // "=A1" becomes "'=A1" and "-x" becomes "'-x", while "-2" stays as it is. CampoRiga is then
  // applied to the text.
  std::string cella(formula ? 1 : 0, '\'');
  cella += CampoRiga(testo);
  return cella;
}

std::string LineaCsv(const RigaRicevuta& riga) {
  std::string s;
  // Cell 0, the row number, is not written; every cell is followed by ';', the last one included.
  for (std::size_t i = 1; i < riga.celle.size(); ++i) {
    s += CellaCsv(riga.celle[i]);
    s += ';';
  }
  return s;
}

// ---------------------------------------------------------------------------
// Lists

bool Ricezioni::Ricevi(char lettera, std::string_view dati, const std::string& ora) {
  // True means the reply is accepted. An unknown letter or a record that does not decode gives
  // false and adds no row.
  if (dati.empty()) return true;  // the header alone: nothing heard
  RigaRicevuta riga;
  int lista;
  bool buona;
  switch (lettera) {
    case 'A':
      lista = ListaAccessi;
      buona = RigaAccesso(dati, g_.Configurazione, ora, riga);
      break;
    case 'U':
      lista = ListaSensoriRF;
      buona = RigaSensoreRF(dati, g_.Console.VersioneFirmwareConsole, g_.Configurazione, ora, riga);
      break;
    case 'F':
      lista = ListaLoRa;
      buona = RigaLoRa(dati, riga);
      break;
    default:
      return false;
  }
  if (!buona) return false;
  Aggiungi(lista, std::move(riga));
  return true;
}

void Ricezioni::Aggiungi(int lista, RigaRicevuta riga) {
  auto& righe = liste_[static_cast<std::size_t>(lista)];
  // Rows are numbered from 1, so the fourth row added shows "4". The CSV line is built before riga
  // is moved into the list.
  riga.celle[0] = std::to_string(righe.size() + 1);
  const std::string linea = LineaCsv(riga);
  righe.push_back(std::move(riga));
  // The new row becomes the current one: its number equals the list size.
  correnti_[static_cast<std::size_t>(lista)] = static_cast<int>(righe.size());
  // The view is told before the file is written, so the row shows even when the write fails.
  amb_.RigaAggiunta(lista);
  const std::string file = FileCsv(lista);
  if (file.empty()) return;  // no plant open: nothing to log into
  if (!AccodaRigaFile(file, IntestazioniCsv[static_cast<std::size_t>(lista)], linea))
    amb_.Errore("Errore in scrittura del file <" + file + ">");
}

void Ricezioni::Azzera(int lista) {
  liste_[static_cast<std::size_t>(lista)].clear();
  correnti_[static_cast<std::size_t>(lista)] = 0;
  amb_.ListaCambiata(lista);
}

void Ricezioni::AzzeraTutte() {
  for (int l = 0; l < NumeroListeRicezioni; ++l) Azzera(l);
  // With RigaSelezionata at 0, Selezionata returns null for every list until the next click.
  RigaSelezionata = 0;
}

std::string Ricezioni::FileCsv(int lista) const {
  // Indexed by lista from 0 to 2, in the order of FileRxCA, FileRxRF and FileRxLR; any other value
  // is outside this array.
  const std::string* nomi[] = {&g_.FileRxCA, &g_.FileRxRF, &g_.FileRxLR};
  const std::string& nome = *nomi[lista];
  if (nome.empty()) return {};
  return g_.CartellaConfigurazioni.empty() ? nome : g_.CartellaConfigurazioni + "/" + nome;
}

// RigaSelezionata is 1-based and shared by the lists. The pointer points into the vector, so it is
// valid only until that list grows or is cleared, which is why the actions copy what they need
// before asking a question.
const RigaRicevuta* Ricezioni::Selezionata(int lista) const {
  const auto& righe = liste_[static_cast<std::size_t>(lista)];
  if (RigaSelezionata < 1 || RigaSelezionata > static_cast<int>(righe.size())) return nullptr;
  return &righe[static_cast<std::size_t>(RigaSelezionata - 1)];
}

// ---------------------------------------------------------------------------
// Clicks

bool Ricezioni::Click(int lista, int riga) {
  const auto& righe = liste_[static_cast<std::size_t>(lista)];
  // Rows count from 1. Row 0 or a number past the end sets the current row to 1, or to 0 when the
  // list is empty, and returns false: for example a click on row 0 of a three-row list makes row 1
  // current.
  const bool datiRiga = riga >= 1 && riga <= static_cast<int>(righe.size());
  // The header row: back to the first row, no menu.
  correnti_[static_cast<std::size_t>(lista)] = datiRiga ? riga : (righe.empty() ? 0 : 1);
  RigaSelezionata = correnti_[static_cast<std::size_t>(lista)];
  amb_.ListaCambiata(lista);
  return datiRiga;
}

EsitoClickRF Ricezioni::ClickSensoriRF(int riga, uint32_t versioneCentrale, bool sirenaAbilitata) {
  EsitoClickRF e;
  e.sirenaAbilitata = sirenaAbilitata;
  if (!Click(ListaSensoriRF, riga)) return e;
  // Character 13 of the data cell is the low digit of pair 4, the event byte, so "25" there
  // enables the siren item. On boards up to version 200 the caller's flag stays.
  if (versioneCentrale > 200) {
    // Only a transmitter in programming (event code 5) asks for a siren registration.
    const std::string& dati = liste_[ListaSensoriRF][static_cast<std::size_t>(riga - 1)].celle[ColonnaRFDati];
    e.sirenaAbilitata = dati.size() >= 14 && dati[13] == '5';
  }
  e.menu = true;
  return e;
}

EsitoClickAccessi Ricezioni::ClickAccessi(int riga) {
  EsitoClickAccessi e;
  if (!Click(ListaAccessi, riga)) return e;
  // Deleting is offered only for a row whose badge is tied to a user.
  e.cancellaAbilitata = liste_[ListaAccessi][static_cast<std::size_t>(riga - 1)].celle[ColonnaAccessiAssociazione] !=
                        TestoTesseraNonAssegnata;
  e.menu = true;
  return e;
}

// ---------------------------------------------------------------------------
// Radio association

void Ricezioni::AssociazioneCambiata(std::string_view identificativo, const std::string& testo) {
  // An empty identifier would match every row whose data cell is too short, so it changes nothing.
  if (identificativo.empty()) return;
  for (auto& r : liste_[ListaSensoriRF])
    if (Identificativo(r.celle[ColonnaRFDati]) == identificativo) r.celle[ColonnaRFAssociazione] = testo;
}

void Ricezioni::InviaSensore(int32_t n) {
  // The send refuses while a transfer is armed or running, a reception
  // included (ModoTrasferimento set with CodiceTrasferimento back at 0).
  if (g_.StatoProtocollo.CollegamentoAttivo == 1 && InviaElementoDellaTabella(amb_.Trasferimenti(), 1, n)) return;
  Prompt().Messaggio(std::string(TestoInviareSensore));
}

void Ricezioni::AssociaSensore() {
  const RigaRicevuta* r = Selezionata(ListaSensoriRF);
  if (!r) return;
  // Copied: receptions go on while the allocation page and the questions are open.
  const std::string dati = r->celle[ColonnaRFDati];
  uint32_t alto = 0, basso = 0, tipoEvento = 0;
  // These are the zero-based pairs 2, 3 and 4 of the cell: identifier high, identifier low and
  // event byte.
  if (!Esa(dati, 6, 2, alto) || !Esa(dati, 9, 2, basso) || !Esa(dati, 12, 2, tipoEvento)) return;
  CalcolaAllocazioni();
  g_.StrumentiEditor.Allocazione.SensoreScelto = 0;
  // SensoreScelto is cleared first, and any answer outside 1..NumeroSensori cancels the action.
  const int32_t n = amb_.ScegliSensore();
  if (n < 1 || n > NumeroSensori) return;
  TSensore& s = g_.Configurazione.Sensori[static_cast<std::size_t>(n)];
  if ((s.flags & BitSensoreRF) == 0) {
    Prompt().Messaggio(std::string(TestoNonSensoreRF));
    return;
  }
  if (s.numero_RF != 0 && Prompt().Domanda(std::string(DomandaSensoreGiaAssociato), false) != Risposta::Si) return;

  const uint8_t tipo = static_cast<uint8_t>(tipoEvento & 0xF0);
  s.flags = static_cast<uint16_t>(s.flags | BitSensoreRF);
  s.tipo_RF = tipo;
  // Pairs AB and CD give 0xABCD.
  s.numero_RF = static_cast<uint16_t>(alto * 256 + basso);
  // The type keeps only the event's high nibble; for a remote control bit 0 is also set, so 0x20
  // is stored as 0x21.
  if (tipo == 0x20) {  // a remote control
    s.classe = ClasseTelecomando;
    s.tipo_RF = static_cast<uint8_t>(s.tipo_RF | 0x01);
  }
  g_.DatiModificati = 1;
  // The request is "A", the sensor number (3 hex digits), the type (2) and the identifier (4),
  // separated by blanks.
  g_.Console.DatiComandoU = ComandoU('A', {Esadecimale(static_cast<uint32_t>(n), 3), " ", Esadecimale(tipo, 2), " ",
                                           Esadecimale(alto * 256 + basso, 4)});
  AssociazioneCambiata(Identificativo(dati), TestoAssociazioneSensore(g_.Configurazione, n));
  amb_.SensoreModificato(n);
  amb_.ListaCambiata(ListaSensoriRF);
  InviaSensore(n);
}

void Ricezioni::CancellaAssociazioneSensore() {
  const RigaRicevuta* r = Selezionata(ListaSensoriRF);
  if (!r) return;
  const std::string associazione = r->celle[ColonnaRFAssociazione];
  const std::string dati = r->celle[ColonnaRFDati];
  CalcolaAllocazioni();
  constexpr std::string_view Prefisso = "Sensore ";
  // Only a text of the form "Sensore N - ..." is read, so a row not tied to a sensor stops here.
  if (associazione.rfind(Prefisso, 0) != 0) return;
  const int32_t n = NumeroIniziale(std::string_view(associazione).substr(Prefisso.size()));
  if (n < 1 || n > NumeroSensori) return;  // a number that names no sensor changes nothing
  TSensore& s = g_.Configurazione.Sensori[static_cast<std::size_t>(n)];
  // The sensor is cleared only when it is an RF sensor, but InviaSensore runs in either case.
  if (s.flags & BitSensoreRF) {
    s.tipo_RF = 0;
    s.numero_RF = 0;
    s.area_telecomando_RF = 0;
    g_.Console.DatiComandoU = ComandoU('A', {Esadecimale(static_cast<uint32_t>(n), 3), " 00 0000"});
    g_.DatiModificati = 1;
    AssociazioneCambiata(Identificativo(dati), std::string(TestoNonAssociatoSensore));
    amb_.SensoreModificato(n);
    amb_.ListaCambiata(ListaSensoriRF);
  }
  InviaSensore(n);
}

void Ricezioni::RegistrazioneSirena(bool conferma) {
  const RigaRicevuta* r = Selezionata(ListaSensoriRF);
  if (!r) return;
  const std::string& conc = r->celle[ColonnaRFConcentratore];
  // Read as a decimal number; a row without a concentrator (boards below
  // version 105) has nothing to register.
  if (conc.find_first_not_of("0123456789") != std::string::npos) return;
  const int32_t k = NumeroIniziale(conc);
  if (k < 0 || k > 0xFF) return;
  // 'C' confirms and 'R' does not; for example concentrator "07" with conferma gives "C07".
  g_.Console.DatiComandoU = ComandoU(conferma ? 'C' : 'R', {Esadecimale(static_cast<uint32_t>(k), 2)});
}

// ---------------------------------------------------------------------------
// Badges

void Ricezioni::AssociaUtente() {
  const RigaRicevuta* r = Selezionata(ListaAccessi);
  if (!r) return;
  // Taken before the question: receptions go on while it is open.
  const uint32_t badge = r->badge;
  // Changing a badge already tied to a user needs a Yes answer to the question.
  if (r->celle[ColonnaAccessiAssociazione] != TestoTesseraNonAssegnata &&
      Prompt().Domanda(std::string(DomandaTesseraGiaAssociata), false) != Risposta::Si)
    return;
  // The number read, also when the row shows it masked.
  g_.BadgeDaAssociare = std::to_string(badge);
  amb_.BadgeAllEditor();
}

void Ricezioni::CancellaUtente() {
  const RigaRicevuta* r = Selezionata(ListaAccessi);
  // The pending badge is cleared even when no row is selected.
  g_.BadgeDaAssociare.clear();
  if (!r) return;
  const std::string& associazione = r->celle[ColonnaAccessiAssociazione];
  if (associazione == TestoTesseraNonAssegnata) return;
  const int32_t u = NumeroIniziale(associazione);
  if (u < 1 || u > NumeroUtenti) return;
  // The tessera is written as "0" in the user's entry.
  g_.Configurazione.Utenti[static_cast<std::size_t>(u)].tessera = "0";
  g_.DatiModificati = 1;
  amb_.UtenteNellEditor(u);
}

std::vector<std::string> TestiPossibiliColonna(int lista, int colonna) {
  // Widest texts that each column can show, for measuring column widths.
  static constexpr std::string_view Data = "00-00-0000 00:00:00";
  static constexpr std::string_view Byte = "255";  // a one-byte field in decimal
  std::vector<std::string> t;
  // Adds each of its arguments in turn with one emplace_back per argument.
  auto aggiungi = [&t](auto... testi) { (t.emplace_back(testi), ...); };
  if (colonna == 0) return {"0000"};  // row numbers: the rows themselves are measured too
  if (colonna == 1) return {std::string(Data)};
  switch (lista) {
    case ListaAccessi:
      if (colonna == 2) aggiungi(Byte);
      if (colonna == 3) aggiungi("Entrata", "Uscita");
      if (colonna == 4) aggiungi("4294967295", TestoBadgeMascherato);
      if (colonna == 5) aggiungi(TestoTesseraNonAssegnata, "6000 - ");
      break;
    case ListaSensoriRF:
      if (colonna == ColonnaRFConcentratore) aggiungi(Byte);
      if (colonna == ColonnaRFDati) {
        // Nine pairs of one hexadecimal digit repeated: the widest digit sets the width.
        for (char c : std::string_view("0123456789ABCDEF")) {
          std::string coppie;
          for (int i = 0; i < 9; ++i) coppie += std::string(2, c) + ' ';
          t.push_back(coppie);
        }
      }
      if (colonna == 4)
        for (int b = 0; b < 256; ++b) t.push_back(TestoSegnalazione(static_cast<uint8_t>(b)));
      if (colonna == 5)
        for (char a = '0'; a <= '9'; ++a)
          for (char b = '0'; b <= '9'; ++b) t.push_back(TestoLivello(a, b));
      if (colonna == ColonnaRFAssociazione) aggiungi(TestoNonAssociatoSensore, "Sensore 65535 - ");
      break;
    case ListaLoRa:
      if (colonna == 2 || colonna == 7) aggiungi(Byte);
      if (colonna == 3 || colonna == 4) aggiungi("-2147483648");
      if (colonna == 5) t.assign(NomiEventiLoRa.begin(), NomiEventiLoRa.end());
      if (colonna == 6) t.assign(NomiLivelliBatteria.begin(), NomiLivelliBatteria.end());
      // Ignoto is added after the assign calls above, because assign replaces the vector's
      // contents.
      if (colonna == 5 || colonna == 6) aggiungi(Ignoto);
      break;
    default:
      break;
  }
  return t;
}
