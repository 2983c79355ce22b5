#pragma once
// What the interface board hears, as plain C++: badge readings at the access
// gates (reply A), radio transmitters (reply U, three layouts by the board's
// version) and long-range man-down devices (reply F). Each reception becomes
// one row of its list and one line of the plant's CSV file in the data
// folder. From the radio list a transmitter is associated with a wireless
// sensor of the configuration (and the association queued for the board);
// from the access list a badge is handed to the users page of the editor.
//
// Row texts are Windows-1252 like the record they quote; the windows convert
// them. What needs a window (the allocation page, the editor, the repaint of
// a list) goes through AmbienteRicezioni; questions and messages through the
// prompt service.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Globali;
struct TConfigurazione;
class EffettiTrasferimento;

// ---- Constant tables ----
extern const std::array<std::string_view, 8> NomiEventiRF;
extern const std::array<std::string_view, 16> NomiEventiLoRa;
extern const std::array<std::string_view, 4> NomiLivelliBatteria;

// ---- Texts ----
inline constexpr std::string_view TestoTesseraNonAssegnata = "tessera non assegnata";
inline constexpr std::string_view TestoBadgeMascherato = "*********";
inline constexpr std::string_view TestoNonAssociatoSensore = "Non associato a sensore";
inline constexpr std::string_view TestoNonSensoreRF = "Il sensore selezionato non è un sensore RF!";
inline constexpr std::string_view DomandaSensoreGiaAssociato = "Sensore già associato - Confermi nuova associazione?";
inline constexpr std::string_view DomandaTesseraGiaAssociata = "Tessera già associata - Confermi nuova associazione?";
inline constexpr std::string_view TestoInviareSensore = "Inviare la configurazione del sensore alla centrale";

// ---- The three lists ----
enum ListaRicezioni : int { ListaAccessi = 0, ListaSensoriRF = 1, ListaLoRa = 2 };
inline constexpr int NumeroListeRicezioni = 3;

// Columns (grid column 0 is the row number).
inline constexpr int ColonnaRFConcentratore = 2;
inline constexpr int ColonnaRFDati = 3;
inline constexpr int ColonnaRFAssociazione = 6;
inline constexpr int ColonnaAccessiBadge = 4;
inline constexpr int ColonnaAccessiAssociazione = 5;

// The windows size each column to its title and its texts in their own font.
struct ColonnaRicezione {
  std::string_view titolo;
};
extern const std::array<std::vector<ColonnaRicezione>, NumeroListeRicezioni> ColonneRicezioni;
// The texts of fixed form a column can show (every signal and level text,
// the widest numbers of its fields): what its width must hold besides its
// title before any row arrives. Texts taken from the record (descriptions)
// are not known beforehand and are measured in the rows themselves.
std::vector<std::string> TestiPossibiliColonna(int lista, int colonna);
// The header line of each list's CSV file.
extern const std::array<std::string_view, NumeroListeRicezioni> IntestazioniCsv;

struct RigaRicevuta {
  std::vector<std::string> celle;  // one per grid column, column 0 the row number
  // Access rows: the badge number read, also when its cell is masked.
  uint32_t badge = 0;
};

// ---- Decoding (dati: what follows the reply header) ----
// Each gives the cells of columns 1.. (the row number is added when the row
// is appended); false when a field is not a valid number or missing.
// ora: the computer's date and time "dd-mm-yyyy hh:nn:ss".
bool RigaAccesso(std::string_view dati, const TConfigurazione& c, const std::string& ora, RigaRicevuta& riga);
// versione: VersioneFirmwareConsole, which chooses the layout.
bool RigaSensoreRF(std::string_view dati, int versione, const TConfigurazione& c, const std::string& ora,
                   RigaRicevuta& riga);
bool RigaLoRa(std::string_view dati, RigaRicevuta& riga);

// Texts of the radio row.
std::string TestoSegnalazione(uint8_t tipoEvento);        // pair 5
std::string TestoLivello(char cifra433, char cifra868);    // pair 8
// "Sensore n - description"; a number that names no sensor shows alone.
std::string TestoAssociazioneSensore(const TConfigurazione& c, int32_t n);
// "u - description"; a number that names no user shows alone.
std::string TestoAssociazioneUtente(const TConfigurazione& c, int32_t u);

// ---- CSV ----
// A cell as the spreadsheet should read it: ";" becomes ",", a line break a
// blank, and a text cell (not a signed decimal number) with a leading "=",
// "+", "-" or "@" gets an apostrophe in front.
std::string CellaCsv(std::string_view testo);
// Columns 1.. of the row, each followed by ";" (no line end).
std::string LineaCsv(const RigaRicevuta& riga);

// ---- What the receptions need of the windows ----
class AmbienteRicezioni {
 public:
  virtual ~AmbienteRicezioni() = default;
  // A row was appended to a list / a list changed (cells, emptied).
  virtual void RigaAggiunta(int /*lista*/) {}
  virtual void ListaCambiata(int /*lista*/) {}
  // A red line in the message list (UTF-8).
  virtual void Errore(const std::string& /*testo*/) {}
  // The sensor allocation page shown modally on the computed map; the
  // sensor picked, 0 for none.
  virtual int32_t ScegliSensore() { return 0; }
  // Sensor n changed in the record: the editor's sensors page and grid row.
  virtual void SensoreModificato(int32_t /*n*/) {}
  // Progress and transfer buttons of the editor windows (one-element send).
  virtual EffettiTrasferimento& Trasferimenti();
  // BadgeDaAssociare set: the users page shown with L_associa and B_associa.
  virtual void BadgeAllEditor() {}
  // User u shown on the users page of the editor.
  virtual void UtenteNellEditor(int32_t /*u*/) {}
};

// What a click on a radio row does to its pop-up menu.
struct EsitoClickRF {
  bool menu = false;           // PopupMenu_RF attached
  bool sirenaAbilitata = true; // "Registrazione sirena" enabled
};
// What a click on an access row does to its pop-up menu.
struct EsitoClickAccessi {
  bool menu = false;                   // PopupMenu_Varco attached
  bool cancellaAbilitata = true;       // "Cancella associazione a utente" enabled
};

class Ricezioni {
 public:
  Ricezioni(Globali& g, AmbienteRicezioni& amb) : g_(g), amb_(amb) {}

  // ---- Decoders, by reply letter; false makes the reply a bad one ----
  bool Ricevi(char lettera, std::string_view dati, const std::string& ora);

  // ---- Lists ----
  const std::vector<RigaRicevuta>& Righe(int lista) const { return liste_[static_cast<std::size_t>(lista)]; }
  // Grid row (1 = first data row) drawn as the current one; 0 none.
  int Corrente(int lista) const { return correnti_[static_cast<std::size_t>(lista)]; }
  // "azzera lista" (the radio list) and the preparation of the console.
  void Azzera(int lista);
  void AzzeraTutte();
  // The grid row the commands act on.
  int RigaSelezionata = 0;

  // ---- Clicks (grid row; 0 the header row) ----
  // versioneCentrale: VersioneFirmware of the panel link.
  EsitoClickRF ClickSensoriRF(int riga, uint32_t versioneCentrale, bool sirenaAbilitata);
  EsitoClickAccessi ClickAccessi(int riga);
  // The keyboard moved the current row of a list that takes no click (the
  // long-range list): it is drawn as the current row, which selects it.
  void SpostaCorrente(int lista, int riga) { Click(lista, riga); }

  // ---- Commands on RigaSelezionata ----
  void AssociaSensore();
  void CancellaAssociazioneSensore();
  void RegistrazioneSirena(bool conferma);
  void AssociaUtente();
  void CancellaUtente();

  // ---- CSV ----
  // The file of a list in the data folder; empty while no plant is open.
  std::string FileCsv(int lista) const;

 private:
  // A click on a list: a data row becomes its current and selected row
  // (true); the header row makes the first row current (false, no menu).
  bool Click(int lista, int riga);
  void Aggiungi(int lista, RigaRicevuta riga);
  const RigaRicevuta* Selezionata(int lista) const;
  void AssociazioneCambiata(std::string_view identificativo, const std::string& testo);
  void InviaSensore(int32_t n);

  Globali& g_;
  AmbienteRicezioni& amb_;
  std::array<std::vector<RigaRicevuta>, NumeroListeRicezioni> liste_;
  std::array<int, NumeroListeRicezioni> correnti_{};
};
