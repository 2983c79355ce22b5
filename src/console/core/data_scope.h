#pragma once
// The console's data scope as plain C++: the decoders of the panel ports that
// the interface board relays instead of its own replies (LAN and modem
// frames, the two concentrator field-bus lines with the unmasking of the
// boards' input states, the terminal bus, the modem's text, the link to an
// alien system), the console's own request/reply log, the channel selector's
// rules and the recording of the lines to a file.
//
// The lines go to the window through UscitaDataScope; the state lives in
// G().Console.DataScope. Every call runs in the user-interface thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/core/protocollo_console.h"
#include "model/registrazione_traccia.h"

struct Globali;

// ---- Tables ----
// Frames shorter than these (by board type 0..8) carry no data: "Solo dati"
// hides them. CR: sent by the panel; ETX: received from the boards.
inline constexpr std::array<uint8_t, 9> SogliaTramaCR = {0, 5, 9, 9, 5, 0, 0, 5, 5};
inline constexpr std::array<uint8_t, 9> SogliaTramaETX = {0, 8, 8, 8, 8, 0, 0, 8, 8};
// One letter per input state code 0..15.
inline constexpr std::string_view LettereStatoIngresso = "RCATM??GT???????";
// Terminal lines no longer than these carry no data ("Solo dati").
inline constexpr std::size_t SogliaTerminaliCR = 9;
inline constexpr std::size_t SogliaTerminaliETX = 7;
// A LAN line is closed at a blank once it holds this many characters; the
// next one starts with RientroLAN blanks (under the time stamp's blanks).
inline constexpr std::size_t LarghezzaRigaLAN = 104;
inline constexpr std::size_t RientroLAN = 43;
// The memo is emptied by a request logged while it holds more lines.
inline constexpr std::size_t MassimoRigheDataScope = 1000;

// ---- Texts ----
inline constexpr std::string_view TestoMancataRispostaDataScope = "Mancata risposta";
inline constexpr std::string_view TestoMascheraErrata = "       ????????";
inline constexpr std::string_view TestoErrLunghezza = "       Err lunghezza pacchetto";
inline constexpr std::string_view TestoGruppoIngressi = "   (I8..I1)--->";
// Appended to a received frame whose board type has no code configured: its
// states stay masked.
inline constexpr std::string_view TestoCodiceMancante = "       (stati mascherati: codice scheda non configurato)";

// ---- Channel selector (RadioGroup1) ----
inline constexpr std::array<std::string_view, 8> VociCanali = {"PC",       "Modem",    "LAN 1",  "LAN 2",
                                                                "Conc. L1", "Conc. L2", "Aliena", "Terminali"};
inline constexpr std::array<char, 8> CanaliVoci = {'0', '6', '1', '2', '3', '4', '7', '5'};
inline constexpr int NumeroConcentratoriLinea = 32;

// ---- Board codes (CodiciTipiConcentratore) ----
// The 5-character code of each board type 0..8, the boards' key material for
// the unmasking; an empty code is not configured. Read from the settings,
// never logged or shown.
inline constexpr std::size_t LunghezzaCodiceTipo = 5;
// Every code replaced; one that is not LunghezzaCodiceTipo characters long
// leaves its type without a code, and the types of those are returned.
std::vector<int> ImpostaCodiciTipiConcentratore(const std::array<std::string, 9>& codici);
// Every code removed.
void AzzeraCodiciTipiConcentratore();
// Whether type tipo has a code (the code itself is never handed out).
bool CodiceTipoConcentratoreImpostato(int tipo);

// ---- Plain helpers ----
// Bytes 0x20..0x7A as they are, any other as "<HH>" (upper-case hexadecimal).
void RendiTesto(std::string_view testo, std::string& uscita);
std::string RendiTesto(std::string_view testo);
// "<HH>" of one byte.
void ByteTraParentesi(uint8_t b, std::string& uscita);
// CRC-16/ARC table update over byte, from crc.
uint16_t AggiornaCrc16(uint16_t crc, std::string_view byte);
// The field-bus mask: the CRC update from seme over the board code, the
// address, the address complemented and the frame counter.
uint16_t MascheraConcentratore(uint16_t seme, std::string_view codice, uint8_t indirizzo, uint8_t contatore);

// ---- What the data scope needs from its window ----
class UscitaDataScope {
 public:
  virtual ~UscitaDataScope() = default;
  // A line for LogDati.
  virtual void AggiungiRiga(std::string_view riga) = 0;
  // LogDati emptied.
  virtual void SvuotaRighe() = 0;
  // The local date and time of a time stamp.
  virtual MomentoTraccia Adesso() = 0;
  // A write to the recording file failed: the file is closed and the
  // recording has stopped.
  virtual void RegistrazioneInterrotta(const std::string& file) = 0;
};

// What a choice of the channel selector asks of the windows.
struct VistaFiltroConcentratore {
  bool mostraTipo = false;  // L_tipo
  std::string tipo;         // its text (a board type name)
};
struct VistaCanale {
  char canale = '0';
  bool consoleAbilitata = true;         // console pages, "Comandi" and its cycle
  bool pannelloTipo = false;            // Panel_tipo ("Solo dati")
  bool pannelloConcentratori = false;   // Panel_conc (concentrator filter)
  VistaFiltroConcentratore filtro;
};

// Recording (FileLogDataScope): the RegistrazioneTraccia members.
class DataScopeConsole : public DecodificatoriDataScope, public RegistrazioneTraccia {
 public:
  DataScopeConsole(Globali& g, UscitaDataScope& uscita);

  // ---- Decoders of the relayed channels ----
  void VisualizzaFrameLAN(std::string_view testo) override;
  void VisualizzaBusConcentratori(char terminatore, std::string& buffer) override;
  void VisualizzaTerminali(char terminatore, std::string_view testo) override;
  void VisualizzaModem(std::string_view testo) override;
  void VisualizzaAliena(std::string_view testo) override;

  // ---- Lines ----
  void AggiungiRigaLog(std::string_view prefisso, std::string_view testo);
  // The console's requests ("Tx") and replies; an empty reply is a missing one.
  void LogTxRx(std::string_view prefisso, std::string_view testo);
  // MascheraBus of a frame of the board at indirizzo (0..31).
  void CalcolaCrcConcentratore(uint8_t indirizzo, uint8_t contatore, int tipo);

  // ---- Window ----
  // RadioGroup1Click: the channel chosen (item 0..7) set in the console's
  // state; the caller sends the selection to the board.
  VistaCanale RadioGroup1Click(int voce);
  // CB_concentratoriChange: item 0 "Tutti", 1..32 the concentrator.
  VistaFiltroConcentratore CB_concentratoriChange(int indice);
  void B_AzzeraClick();
  std::size_t RigheMostrate() const { return righe_; }

 private:
  StatoDataScope& Stato();
  void Uscita(std::string_view riga);
  void Timbro(std::string& riga);
  // Board type (0..8) and software version of the concentrator at a bus
  // address; an address with no concentrator (beyond 64, none) gives type 0
  // and no version (-1).
  int TipoDi(int indirizzo) const;
  int VersioneDi(int indirizzo) const;
  void Smaschera(int indirizzo, int tipo);

  Globali& g_;
  UscitaDataScope& uscita_;
  std::size_t righe_ = 0;
  // Buffers reused from line to line.
  std::string riga_;
  std::string trama_;
  std::string testo_;
  std::vector<std::string> blocco_;
};
