/*
 * Turns the traffic of the panel's ports into readable lines for the service console's data scope.
 * Board codes are kept per concentrator type in one static table of nine strings. The helpers
 * render bytes as text or as bracketed hex. DataScopeConsole formats LAN frames, field bus frames,
 * terminal, modem and alien lines, and sends each line through Uscita to the display and to the
 * log file. Its state sits in the console's shared StatoDataScope, where sent 'U'/'Z' and 'T' bus
 * frames set the seed and counter that later received frames are unmasked with, so frames must
 * arrive in bus order.
 */
#include "console/core/data_scope.h"

#include <optional>

#include "model/costanti.h"
#include "model/globali.h"
#include "model/utilita.h"

namespace {

// Hex digits indexed by a nibble value 0..15.
constexpr char Esa[] = "0123456789ABCDEF";
constexpr char SI = 0x0F;
constexpr char DLE = 0x10;

// Created on first use; one code per concentrator type index, where an empty string means no code
// is set for that type.
std::array<std::string, 9>& Codici() {
  static std::array<std::string, 9> codici;
  return codici;
}

// Appends the high nibble first, e.g. 0x3A gives "3A".
void DueCifre(uint8_t b, std::string& uscita) {
  uscita.push_back(Esa[b >> 4]);
  uscita.push_back(Esa[b & 15]);
}

// Case-insensitive search for a 'T' followed by an 'X' anywhere in the prefix: "Tx: " is true,
// "Rx: " is false, and a prefix shorter than two characters is false.
bool ContieneTx(std::string_view prefisso) {
  for (std::size_t i = 0; i + 1 < prefisso.size(); ++i)
    if ((prefisso[i] == 'T' || prefisso[i] == 't') && (prefisso[i + 1] == 'X' || prefisso[i + 1] == 'x')) return true;
  return false;
}

// Any type outside TipiConcentratore becomes 0, so the result can index that table and the
// threshold tables.
int TipoValido(int tipo) { return tipo >= 0 && tipo < static_cast<int>(TipiConcentratore.size()) ? tipo : 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Board codes

std::vector<int> ImpostaCodiciTipiConcentratore(const std::array<std::string, 9>& codici) {
  // Only non-empty codes of the wrong length are reported; an empty code just clears its type.
  std::vector<int> rifiutati;
  for (std::size_t t = 0; t < codici.size(); ++t) {
    const bool buono = codici[t].size() == LunghezzaCodiceTipo;
    if (!buono && !codici[t].empty()) rifiutati.push_back(static_cast<int>(t));
    // A rejected code is stored empty, so the type reads as not set instead of keeping an earlier
    // code.
    Codici()[t] = buono ? codici[t] : std::string();
  }
  return rifiutati;
}

void AzzeraCodiciTipiConcentratore() {
  for (auto& c : Codici()) c.clear();
}

// Bounds are checked, so any int may be passed.
bool CodiceTipoConcentratoreImpostato(int tipo) {
  return tipo >= 0 && tipo < static_cast<int>(Codici().size()) && !Codici()[static_cast<std::size_t>(tipo)].empty();
}

// ---------------------------------------------------------------------------
// Helpers

void ByteTraParentesi(uint8_t b, std::string& uscita) {
  // For example, 0x07 gives "<07>".
  uscita.push_back('<');
  DueCifre(b, uscita);
  uscita.push_back('>');
}

void RendiTesto(std::string_view testo, std::string& uscita) {
  for (char c : testo) {
    const auto b = static_cast<uint8_t>(c);
    // Bytes 0x20..0x7A pass as they are; control bytes, bytes from '{' upwards and high bytes
    // become bracketed hex, e.g. '{' gives "<7B>".
    if (b >= 0x20 && b <= 0x7A)
      uscita.push_back(c);
    else
      ByteTraParentesi(b, uscita);
  }
}

std::string RendiTesto(std::string_view testo) {
  std::string s;
  s.reserve(testo.size() * 2);
  RendiTesto(testo, s);
  return s;
}

uint16_t AggiornaCrc16(uint16_t crc, std::string_view byte) {
  // Table-driven CRC-16, one byte at a time; an empty view returns crc unchanged, which lets calls
  // be chained.
  for (char c : byte) crc = static_cast<uint16_t>((crc >> 8) ^ TabellaCRC16[(crc ^ static_cast<uint8_t>(c)) & 0xFF]);
  return crc;
}

// The mask is the seed run through the type's code and then three bytes: the address, its
// complement and the frame counter, e.g. address 5 adds 0x05, 0xFA and the counter.
uint16_t MascheraConcentratore(uint16_t seme, std::string_view codice, uint8_t indirizzo, uint8_t contatore) {
  const char coda[3] = {static_cast<char>(indirizzo), static_cast<char>(static_cast<uint8_t>(~indirizzo)),
                        static_cast<char>(contatore)};
  return AggiornaCrc16(AggiornaCrc16(seme, codice), std::string_view(coda, 3));
}

// ---------------------------------------------------------------------------
// Data scope

DataScopeConsole::DataScopeConsole(Globali& g, UscitaDataScope& uscita) : g_(g), uscita_(uscita), blocco_(1) {
  // The three buffers are reused for every line, so reserving once avoids growing them line by
  // line.
  riga_.reserve(256);
  trama_.reserve(256);
  testo_.reserve(512);
}

StatoDataScope& DataScopeConsole::Stato() { return g_.Console.DataScope; }

// Every formatter calls this right after clearing its line, so the stamp always comes first.
void DataScopeConsole::Timbro(std::string& riga) {
  if (Stato().RegistrazioneTempo) riga += TimbroTraccia(uscita_.Adesso());
}

// Display and file are independent: a line counts toward righe_ only when it is shown, and file
// writes reuse the one-element block.
void DataScopeConsole::Uscita(std::string_view riga) {
  if (Stato().Visualizzazione) {
    uscita_.AggiungiRiga(riga);
    ++righe_;
  }
  if (!file_.Aperto()) return;
  blocco_[0].assign(riga);
  const std::string interrotto = file_.Registra(blocco_);
  // A non-empty text from Registra is reported as the recording having stopped.
  if (!interrotto.empty()) uscita_.RegistrazioneInterrotta(interrotto);
}

// Addresses here are 0-based while Concentratori is indexed from 1, hence the +1; an out-of-range
// address gives type 0.
int DataScopeConsole::TipoDi(int indirizzo) const {
  if (indirizzo < 0 || indirizzo >= static_cast<int>(g_.Configurazione.Concentratori.capacita)) return 0;
  return TipoValido(g_.Configurazione.Concentratori[static_cast<std::size_t>(indirizzo) + 1].tipo);
}

// The first two characters of the version are read as decimal digits, e.g. "14" gives 14; any
// other character gives -1, which Smaschera treats as an older board.
int DataScopeConsole::VersioneDi(int indirizzo) const {
  if (indirizzo < 0 || indirizzo >= static_cast<int>(g_.Configurazione.Concentratori.capacita)) return -1;
  const auto& v = g_.Configurazione.Concentratori[static_cast<std::size_t>(indirizzo) + 1].versione_SW;
  if (v[0] < '0' || v[0] > '9' || v[1] < '0' || v[1] > '9') return -1;
  return (v[0] - '0') * 10 + (v[1] - '0');
}

void DataScopeConsole::AggiungiRigaLog(std::string_view prefisso, std::string_view testo) {
  testo_.clear();
  RendiTesto(testo, testo_);
  // An empty text writes no line at all, not even its prefix.
  if (testo_.empty()) return;
  riga_.clear();
  Timbro(riga_);
  riga_ += prefisso;
  riga_ += testo_;
  Uscita(riga_);
}

void DataScopeConsole::LogTxRx(std::string_view prefisso, std::string_view testo) {
  if (ContieneTx(prefisso)) {
    // The display is cleared only before a sent line, so a reply is never split from its request.
    if (righe_ > MassimoRigheDataScope) B_AzzeraClick();
    AggiungiRigaLog(prefisso, testo);
  } else if (testo.empty()) {
    // A missing reply is only shown.
    if (!Stato().Visualizzazione) return;
    // A missing reply gets no time stamp and never reaches the file.
    riga_.assign(prefisso);
    riga_ += TestoMancataRispostaDataScope;
    uscita_.AggiungiRiga(riga_);
    ++righe_;
  } else {
    AggiungiRigaLog(prefisso, testo);
  }
}

void DataScopeConsole::B_AzzeraClick() {
  uscita_.SvuotaRighe();
  righe_ = 0;
}

// ---------------------------------------------------------------------------
// LAN and modem frames

void DataScopeConsole::VisualizzaFrameLAN(std::string_view testo) {
  // A DLE escapes the next byte, sent with bit 7 set.
  trama_.clear();
  for (std::size_t i = 0; i < testo.size(); ++i) {
    if (testo[i] != DLE) {
      trama_.push_back(testo[i]);
    } else if (++i < testo.size()) {
      trama_.push_back(static_cast<char>(testo[i] & 0x7F));
    }
  }
  const std::size_t n = trama_.size();
  if (n == 0) return;
  // Positions are 1-based to match the frame layout offsets used below.
  auto byte = [this](std::size_t posizione) { return static_cast<uint8_t>(trama_[posizione - 1]); };  // 1-based

  // Frames of a session carry records whose bodies are put in brackets.
  bool parentesi = n > 16 && (byte(3) & 0x20) && !(byte(10) & 0x01);
  // The first record body spans positions 18..21: '[' goes before byte 18 and ']' before byte 22.
  std::size_t apertura = 18, chiusura = 22;
  testo_.clear();
  for (std::size_t i = 1; i <= n; ++i) {
    char separatore = ' ';
    if (parentesi) {
      if (i == apertura) separatore = '[';
      if (i == chiusura) {
        separatore = ']';
        // When byte 15 is 1, the record class found six bytes before the close sets where the next
        // body lies: classes 1, 2, 4 and 5 move it by 11, 15, 8 and 10 bytes. For example, a
        // class-1 record puts the next brackets before bytes 29 and 33. Any other class leaves the
        // positions behind i, so no further brackets appear.
        if (byte(15) == 1) {
          std::size_t passo = 0;
          switch (byte(i - 6)) {
            case 1: passo = 11; break;
            case 2: passo = 15; break;
            case 4: passo = 8; break;
            case 5: passo = 10; break;
            default: break;
          }
          apertura += passo;
          chiusura += passo;
        }
      }
    }
    testo_.push_back(separatore);
    DueCifre(byte(i), testo_);
    // The n > 3 guard keeps n - 3 from wrapping; after that byte no bracket is drawn, so the last
    // three bytes stand apart.
    const bool coda = n > 3 && i == n - 3;
    if ((i == 5 && n > 8) || (i == 13 && n > 16) || coda) testo_ += " -";
    if (coda) parentesi = false;
  }

  // Lines closed at a blank from LarghezzaRigaLAN characters on.
  const bool conTempo = Stato().RegistrazioneTempo;
  riga_.clear();
  Timbro(riga_);
  for (char c : testo_) {
    // Lines break only at a separator blank once they reach LarghezzaRigaLAN; continuation lines
    // are indented by RientroLAN plus the stamp width, so the columns stay aligned.
    if (c == ' ' && riga_.size() >= LarghezzaRigaLAN) {
      Uscita(riga_);
      riga_.assign(RientroLAN + (conTempo ? LunghezzaTimbroTraccia : 0), ' ');
    }
    riga_.push_back(c);
  }
  Uscita(riga_);
}

// ---------------------------------------------------------------------------
// Field bus

void DataScopeConsole::VisualizzaBusConcentratori(char terminatore, std::string& buffer) {
  auto& s = Stato();
  // Any of these bytes means a frame may be in the buffer.
  static constexpr char Separatori[] = {LF, CR, ETX_CONSOLE, SI};
  if (buffer.find_first_of(std::string_view(Separatori, sizeof Separatori)) == std::string::npos) {
    // No frame in sight: the bytes as they are.
    if (buffer.empty()) return;
    riga_.clear();
    Timbro(riga_);
    // The whole buffer is shown as bracketed hex and then consumed.
    for (char c : buffer) ByteTraParentesi(static_cast<uint8_t>(c), riga_);
    buffer.clear();
    Uscita(riga_);
    return;
  }
  const std::size_t lf = buffer.find(LF);
  // Other separators are present but there is no LF yet: the buffer is kept untouched for the next
  // call.
  if (lf == std::string::npos) return;  // the frame's start has not come yet
  // Bytes before the LF are dropped; trama_ takes everything from the LF to the buffer's end.
  trama_.assign(buffer, lf);
  // What follows the frame's terminator is kept. The terminator is searched
  // from the frame's LF on: one before it (noise) would keep the frame itself
  // in the buffer and show it again with every following one.
  const std::size_t fine = buffer.find(terminatore, lf);
  // With no terminator, the buffer is emptied once the frame has been shown.
  if (fine == std::string::npos)
    buffer.clear();
  else
    buffer.erase(0, fine + 1);

  // Address and board flags: "FF" is no address.
  const std::size_t n = trama_.size();
  int indirizzo = 255;
  uint8_t flag = 0;
  // The high address digit is read with only bits 0x33 kept, because bits 0x4C of that character
  // carry the board flags.
  if (n >= 3 && !(trama_[1] == 'F' && trama_[2] == 'F')) {
    const int alta = ValoreCifraEsa(static_cast<char>(trama_[1] & 0x33));
    const int bassa = ValoreCifraEsa(trama_[2]);
    if (alta >= 0 && bassa >= 0) {
      indirizzo = alta * 16 + bassa;
      // Channel '4' is the second line, so its addresses come after the first line's
      // concentrators.
      if (g_.Console.CanaleDataScope == '4') indirizzo += NumeroConcentratoriLinea;
      flag = static_cast<uint8_t>(trama_[1] & 0x4C);
    }
  }
  if (s.FiltroConcentratore && indirizzo != s.ConcentratoreFiltroDataScope) return;

  // A CR-terminated frame is one the console sent; any other terminator means it was received.
  const bool inviata = terminatore == CR;
  riga_.clear();
  Timbro(riga_);
  riga_ += inviata ? "Tx: " : "Rx: ";
  const char lettera = n >= 4 ? trama_[3] : '\0';
  if (lettera == 'S') {
    // For 'S' frames, the bytes from index 4 up to the second-to-last are shown in hex, without
    // flags or unmasking.
    for (std::size_t i = 4; i + 1 < n; ++i) ByteTraParentesi(static_cast<uint8_t>(trama_[i]), riga_);
    Uscita(riga_);
    return;
  }
  RendiTesto(trama_, riga_);
  if (!inviata && flag) {
    riga_ += (flag & 0x40) ? "(M" : "( ";
    riga_ += (flag & 0x08) ? "B" : " ";
    riga_ += (flag & 0x04) ? "F)" : " )";
  }

  const int tipoFiltro = TipoValido(s.TipoConcentratoreFiltro);
  if (inviata) {
    if (lettera == 'U' || lettera == 'Z') {
      s.ContatoreTrameBus = 0;
      // A 'U' or 'Z' sync resets the counter; its value has 4 hex digits for filter types 2 and 3
      // and 2 digits otherwise, and every sent 'T' frame advances the counter.
      const std::size_t cifre = (tipoFiltro == 2 || tipoFiltro == 3) ? 4 : 2;
      // A value that does not read leaves the seed as it was.
      if (auto v = LeggiEsa(trama_, 4, cifre)) {
        s.ValoreSincronismoBus = *v;
        // The seed is the CRC table entry at the value xor the table entry of the 5-bit address.
        s.SemeBus = TabellaCRC16[(*v ^ TabellaCRC16[static_cast<std::size_t>(indirizzo & 31)]) & 0xFF];
      }
    } else if (lettera == 'T') {
      ++s.ContatoreTrameBus;
    }
  } else if (n > 8 && tipoFiltro > 0) {
    Smaschera(indirizzo, tipoFiltro);
  }

  if (s.SoloDati) {
    // With SoloDati on, frames no longer than the threshold for their type and direction are
    // hidden.
    const int tipo = s.FiltroConcentratore ? tipoFiltro : TipoDi(indirizzo);
    const std::size_t soglia = inviata ? SogliaTramaCR[static_cast<std::size_t>(tipo)]
                                       : SogliaTramaETX[static_cast<std::size_t>(tipo)];
    if (n <= soglia) return;
  }
  Uscita(riga_);
}

void DataScopeConsole::CalcolaCrcConcentratore(uint8_t indirizzo, uint8_t contatore, int tipo) {
  auto& s = Stato();
  s.MascheraBus = MascheraConcentratore(s.SemeBus, Codici()[static_cast<std::size_t>(TipoValido(tipo))], indirizzo,
                                        contatore);
}

void DataScopeConsole::Smaschera(int indirizzo, int tipo) {
  auto& s = Stato();
  const int n = static_cast<int>(trama_.size());
  const bool perVersione = tipo >= 1 && tipo <= 3;
  // Types 1..3 are unmasked unless the frame length is 98 or 116; types 4 and 7 always are; other
  // types are left as they are.
  if (!((perVersione && n != 98 && n != 116) || tipo == 4 || tipo == 7)) return;
  if (Codici()[static_cast<std::size_t>(tipo)].empty()) {
    riga_ += TestoCodiceMancante;
    return;
  }
  CalcolaCrcConcentratore(static_cast<uint8_t>(indirizzo & 31), s.ContatoreTrameBus, tipo);
  const auto controllo = LeggiEsa(trama_, 3, 2);
  // The check byte at index 3 xor the mask's low byte must give 'S'; otherwise the code, seed or
  // counter does not match this frame.
  if (!controllo || ((*controllo ^ s.MascheraBus) & 0xFF) != 'S') {
    riga_ += TestoMascheraErrata;
    return;
  }
  // From version 14 the boards of types 1..3 put two more characters before
  // the states. A concentrator without a readable version is taken as older.
  const bool lungo = perVersione && VersioneDi(indirizzo) >= 14;
  // The short layout starts at index 6 and leaves out 8 characters; the long one starts at index 8
  // and leaves out 10.
  const int inizio = lungo ? 8 : 6;
  const int lunghezza = n - (lungo ? 10 : 8);
  const int ingressi = IngressiPerTipo[static_cast<std::size_t>(tipo)];
  // A negative length, a type with no inputs, or a length that is not a whole number of groups is
  // shown as a length error.
  if (lunghezza < 0 || ingressi == 0 || lunghezza % ingressi != 0) {
    riga_ += TestoErrLunghezza;
    return;
  }
  std::size_t pos = static_cast<std::size_t>(inizio - 1);
  for (int gruppo = 0; gruppo < lunghezza / ingressi; ++gruppo) {
    riga_ += TestoGruppoIngressi;
    for (int parola = 0; parola < 2; ++parola, pos += 4) {
      riga_ += ' ';
      const auto v = LeggiEsa(trama_, pos, 4);
      if (!v) {
        riga_ += "????";
        continue;
      }
      // Each 4-digit word is xored with the full 16-bit mask; its four nibbles, highest first,
      // each become a state letter.
      const uint16_t stati = *v ^ s.MascheraBus;
      for (int k = 3; k >= 0; --k) {
        int codice = (stati >> (4 * k)) & 15;
        // For types 2 and 3, code 10 is shown as code 2.
        if ((tipo == 2 || tipo == 3) && codice == 10) codice = 2;
        riga_ += LettereStatoIngresso[static_cast<std::size_t>(codice)];
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Terminals, modem text, alien system

void DataScopeConsole::VisualizzaTerminali(char terminatore, std::string_view testo) {
  const bool inviata = terminatore == CR;
  // With SoloDati on, texts no longer than the direction's threshold are not shown.
  if (Stato().SoloDati && testo.size() <= (inviata ? SogliaTerminaliCR : SogliaTerminaliETX)) return;
  riga_.clear();
  Timbro(riga_);
  riga_ += inviata ? "Tx: " : "Rx: ";
  RendiTesto(testo, riga_);
  Uscita(riga_);
}

void DataScopeConsole::VisualizzaModem(std::string_view testo) { AggiungiRigaLog({}, testo); }

void DataScopeConsole::VisualizzaAliena(std::string_view testo) {
  riga_.clear();
  Timbro(riga_);
  if (g_.Configurazione.tipo_alieno == 2) {
    // A binary protocol: every byte but the terminator in hexadecimal.
    for (std::size_t i = 0; i + 1 < testo.size(); ++i) ByteTraParentesi(static_cast<uint8_t>(testo[i]), riga_);
  } else {
    RendiTesto(testo, riga_);
  }
  Uscita(riga_);
}

// ---------------------------------------------------------------------------
// Channel selector and concentrator filter

VistaCanale DataScopeConsole::RadioGroup1Click(int voce) {
  // An out-of-range item falls back to the first channel.
  if (voce < 0 || voce >= static_cast<int>(CanaliVoci.size())) voce = 0;
  auto& c = g_.Console;
  VistaCanale v;
  v.canale = CanaliVoci[static_cast<std::size_t>(voce)];
  c.CanaleDataScope = v.canale;
  // Channel '6' sets the modem frame mode to 0 and channels '1' and '2' set it to 1; the other
  // channels leave it as it was.
  if (v.canale == '6') c.ModoFrameModem = 0;
  if (v.canale == '1' || v.canale == '2') c.ModoFrameModem = 1;
  v.consoleAbilitata = v.canale == '0';
  v.pannelloConcentratori = v.canale == '3' || v.canale == '4';
  v.pannelloTipo = v.pannelloConcentratori || v.canale == '5';
  // The stored filter index is applied again, so the filter follows the line just chosen.
  if (v.pannelloConcentratori) v.filtro = CB_concentratoriChange(c.DataScope.IndiceConcentratore);
  return v;
}

VistaFiltroConcentratore DataScopeConsole::CB_concentratoriChange(int indice) {
  auto& s = Stato();
  VistaFiltroConcentratore v;
  // Index 0 or any index beyond one line's concentrators turns the filter off.
  if (indice < 1 || indice > NumeroConcentratoriLinea) {
    s.IndiceConcentratore = 0;
    s.FiltroConcentratore = false;
    // Every board is shown: none is unmasked with the type of the last one chosen.
    s.TipoConcentratoreFiltro = 0;
    return v;
  }
  s.IndiceConcentratore = indice;
  // Channel '3' is the first line; otherwise the index is shifted past the first line, and the
  // stored number is 0-based.
  const int numero = g_.Console.CanaleDataScope == '3' ? indice : indice + NumeroConcentratoriLinea;
  const int tipo = TipoDi(numero - 1);
  s.FiltroConcentratore = true;
  s.ConcentratoreFiltroDataScope = numero - 1;
  s.TipoConcentratoreFiltro = tipo;
  v.mostraTipo = true;
  v.tipo = TipiConcentratore[static_cast<std::size_t>(tipo)];
  return v;
}
