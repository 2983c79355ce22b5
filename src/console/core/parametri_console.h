#pragma once
// The board parameters: the working copy ParametriConsole against the open
// configuration, the parameter text the board reads (request X) and writes
// (reply to x) by board version, the master key's place in both (to mask it
// in every log), the page's view (texts, compare colours, enables) and the
// page's edits with their checks.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/chiave_crypto.h"
#include "model/configurazione.h"
#include "model/stato_console.h"

struct Globali;

inline constexpr std::string_view OrigineKado = "dati da KADO";
inline constexpr std::string_view OrigineFile = "dati da file di configurazione";
inline constexpr std::string_view TestoIndirizzoErrato = "Indirizzo errato";
inline constexpr std::string_view TestoMacErrato = "MAC errato";
inline constexpr std::string_view DomandaPrimaParteMac = "Confermi modifica prima parte del MAC?";
inline constexpr std::string_view TestoLunghezzaErrata = "Lunghezza errata!";
inline constexpr const char* VociProtezione[] = {"nessuno", "autenticato", "crittografato",
                                                 "crittografato degradabile"};

inline constexpr uint32_t MinimoFrequenzaRTC = 327600;
inline constexpr uint32_t MassimoFrequenzaRTC = 327760;
inline constexpr uint32_t MassimoCorrenteCB = 1000;
inline constexpr int LunghezzaChiave = 16;
// Said in the message list when a save finds a master key of another length
// than 0 or 16 in the working copy (read so from the board).
inline constexpr std::string_view TestoChiaveNonCopiata =
    "Chiave di criptografia della console di lunghezza errata (deve avere 0 o 16 caratteri): "
    "non copiata nella configurazione, che conserva la sua";
// Said when the key field is left, or a write is asked, while the field
// holds a key of another length than 0 or 16: nothing of it is stored or written.
inline constexpr std::string_view TestoChiaveRifiutata =
    "Chiave di criptografia di lunghezza errata (deve avere 0 o 16 caratteri): non memorizzata, "
    "nulla viene scritto finché non è corretta o vuota";
// Said when the page gives up a key of the wrong length the field held (the
// page turned, the window closed, a save from another window): the field
// shows again the key that is stored and will be written.
inline constexpr std::string_view TestoChiaveRipristinata =
    "Chiave di criptografia di lunghezza errata non memorizzata: il campo mostra di nuovo la chiave memorizzata";

// v as `cifre` upper-case hexadecimal digits with leading zeros (its low digits).
std::string CifreEsa(uint32_t v, int cifre);

// Field by field, only the fields the console shows.
void CopiaParametriDaConfigurazione(const TConfigurazione& da, TParametriConsole& a);
void CopiaParametriInConfigurazione(const TParametriConsole& da, TConfigurazione& a);

// The text after the letter X: one blank before each field, one more blank
// at the end (the checksum follows). The key is padded with blanks and cut
// to 16 characters.
std::string TestoParametriX(const TParametriConsole& p, int versione);
// Where the 16 key characters stand in "X" + TestoParametriX.
std::size_t PosizioneChiaveRichiestaX(int versione);
// Where the 16 key characters stand in the body of the x reply.
std::size_t PosizioneChiaveRispostaX(int versione);
// The body of the x reply (one leading character, then the fields each
// followed by one separator): into p only when every field converts. A key
// read with trailing blanks (the padding of the X text) loses them.
bool DecodificaParametri(std::string_view corpo, int versione, TParametriConsole& p);
// The text with the characters [pos, pos + 16) that it holds replaced by '*'.
std::string MascheraChiave(std::string_view testo, std::size_t pos);

// ---- Checks shared with the system page ----
// Four "."-separated decimal numbers 0..255: true and valore set; otherwise
// "Indirizzo errato" is shown and false.
bool ControllaIndirizzoIP(const std::string& testo, uint32_t& valore);
// Six "."-separated decimal numbers 0..255: true, the first three as alto and
// the last three as basso; otherwise "MAC errato" is shown and false.
bool ControllaMAC(const std::string& testo, uint32_t& alto, uint32_t& basso);
// The same checks, saying nothing.
bool LeggiIndirizzoIP(const std::string& testo, uint32_t& valore);
bool LeggiMAC(const std::string& testo, uint32_t& alto, uint32_t& basso);
// The board's two factory MAC texts: the maker's prefix (the new-panel MAC
// prefix of the settings) with the lowest and the highest board number.
bool MacDiFabbrica(const std::string& testoDecimale);

// ---- The page's view ----
struct CampoVista {
  std::string testo;
  bool uguale = true;  // blue when the value equals the configuration's, red otherwise
};
struct VistaParametriConsole {
  CampoVista mac, ip, ipEsterno, netMask, gateway, sntp1, sntp2, portaTcp, portaTcpEsterna, fisico, logico, chiave,
      protezione, frequenzaRtc, maxCorrente, revisioneHw;
  int indiceProtezione = 0;  // item of CB_protezione; -1 none
  std::string testoMacEsa;   // L_MAC
  bool revisioneHwAbilitata = true;
  bool macAbilitato = true;
};
VistaParametriConsole CalcolaVista(const TParametriConsole& p, const TConfigurazione& c);
// The stored key as its field shows it: without the blanks that pad it.
std::string ChiaveMostrata(const TParametriConsole& p);

// ---- Edits (each stores only into ParametriConsole; true when it stored,
// after which DatiModificati is 1 and the caller runs its refreshes) ----
enum class CampoNumerico { Fisico, Logico, PortaTcp, PortaTcpEsterna, FrequenzaRtc, MaxCorrente, RevisioneHw };
// The label of a numeric field, as the page shows it.
std::string_view NomeCampoNumerico(CampoNumerico campo);
enum class CampoIP { Ip, IpEsterno, NetMask, Gateway, Sntp1, Sntp2 };

struct LimitiNumero {
  int64_t minimo;
  int64_t massimo;
};
LimitiNumero Limiti(CampoNumerico campo);
// What a numeric field may hold while it is typed into: anything but digits,
// after an optional minus sign, is refused; a number above the upper limit
// is taken and at once clamped to it (OltreMassimo); an empty text, a minus
// sign or a number below the lower limit waits for the field to be left (so
// a number can be typed digit by digit), where it is raised to the limit;
// the rest is taken as it is.
enum class StatoTestoNumero { Rifiutato, Incompleto, Valido, OltreMassimo };
StatoTestoNumero ValutaTestoNumero(CampoNumerico campo, const std::string& testo);
// The text a numeric field shows once it is left: the number clamped to the
// limits, or the working copy's value when the text is empty or no number.
std::string TestoNumeroInUscita(CampoNumerico campo, const std::string& testo, const TParametriConsole& p);
// The line that says a value typed into a numeric field was clamped: the
// field, what was typed and what it became.
std::string TestoNumeroLimitato(CampoNumerico campo, const std::string& digitato, const std::string& impostato);

class ModificheParametri {
 public:
  explicit ModificheParametri(Globali& g) : g_(g) {}
  // Change of a numeric control: only a number within the control's limits
  // is stored (so the page never shows another value than the one stored; a
  // text outside them waits for TestoNumeroInUscita); the addresses always
  // store, the others only when the value differs.
  bool Numero(CampoNumerico campo, const std::string& testo);
  bool Protezione(int indice);
  // The key field left with `testo` (only 0-9 and A-F, cut to 16
  // characters): stored only when LunghezzaChiaveValida and different from
  // the key stored; a key of another length never reaches the working copy
  // from the page.
  bool Chiave(const std::string& testo);
  // Leaving an address edit (message on a bad text): true when the text is
  // taken; a value equal to the stored one is no change.
  bool IndirizzoIP(CampoIP campo, const std::string& testo);
  // Leaving the MAC edit: the low half, the high half only after a Yes; true
  // when the text is taken. A MAC equal to the stored one (or differing only
  // in a first part not confirmed) is no change.
  bool Mac(const std::string& testo);
  // Marks a store into the working copy: the configuration is changed and
  // the edit is to go into the record before a save question. True.
  bool Modificato();

 private:
  Globali& g_;
};

// A field given up while it holds `testo` (its page turned, its window
// closed, a read of the values or the save question asked): a text its
// leaving would take is stored as leaving stores it (Memorizzata); any other
// is dropped, and the field must show the stored value again (Ripristinata);
// a text that shows the stored value needs nothing. Nothing is asked and no
// box is shown: a MAC whose first part would change needs the question, and
// is dropped.
enum class EsitoCampoLasciato { Nulla, Memorizzata, Ripristinata };
EsitoCampoLasciato LasciaChiave(Globali& g, const std::string& testo);
EsitoCampoLasciato LasciaIndirizzo(Globali& g, CampoIP campo, const std::string& testo);
EsitoCampoLasciato LasciaMac(Globali& g, const std::string& testo);
// The line that says an address or MAC typed into a field was dropped is
// TestoCampoScartato (model/prompt.h), as for every field of the program.

// The record of the working copy, for the given field.
U32& CampoIndirizzo(TParametriConsole& p, CampoIP campo);

// "lettura dati da file": the working copy from the open configuration.
void LeggiParametriDaFile(Globali& g);
// The working copy into the configuration, field by field, except a master
// key whose length is neither 0 nor 16 (as a board may send it): the record
// keeps its own key then, and false is returned.
bool CopiaParametriNelRecord(const TParametriConsole& da, TConfigurazione& a);
// Where the console says that a key was left out (a red line in the message
// list); unset, nothing is said.
using AvvisoConsole = std::function<void(std::string_view testo)>;
// "salva dati su file": the fields being typed in every window decided
// (DecidiCampiInScrittura), then the working copy into the configuration and
// the file.
// A failed write changes nothing (the configuration's fields, DatiModificati
// and the compare colours stay as they were) and is reported.
bool SalvaParametriSuFile(Globali& g, const AvvisoConsole& avviso = {});
// Whether the working copy holds edits that the record does not have (what
// ConsegnaModificheConsole would change in it).
bool ParametriFuoriDalRecord(const Globali& g);
// Edits of the working copy go into Configurazione, so that a save of the
// configuration carries them (called before the question to save); when
// they change the record, the configuration counts as changed, even after a
// save of the record alone written meanwhile.
void ConsegnaModificheConsole(Globali& g, const AvvisoConsole& avviso = {});
// Registers ConsegnaModificheConsole as the step before every save question
// (after the fields being typed in every window have decided, so that a
// text still being typed on the page is in the working copy by then), and
// ParametriFuoriDalRecord as the edits kept apart that a save of the record
// alone leaves counted: the console's values reach the file through its own
// save, or through the save question.
void RegistraConsegnaModificheConsole(Globali& g, AvvisoConsole avviso = {});
