/*
 * Sends requests to the console board, reads its replies byte by byte, checks and decodes them,
 * and drives the exchange with two timers. The Tx timer calls TrasmettiRichiesta, which picks one
 * request by priority, frames it and sends it over TCP or serial, then starts the time-out timer.
 * RiceviByte gathers bytes into StringaRx; on the console's own channel a CR makes ElaboraRisposta
 * check the checksum and pass the body to Decodifica, chosen by the letter last sent, before the
 * Tx timer is started again. Request flags, buffers, channel and error counter live in g_.Console;
 * the pending command and the write attempts are the class's own. ChiudiSessioneConsole sets a
 * countdown that TimerTxTimer uses up before ChiudiConsole runs.
 */
#include "console/core/protocollo_console.h"

#include <cstdio>
#include <initializer_list>
#include <optional>

#include "console/core/parametri_console.h"
#include "model/globali.h"
#include "model/prompt.h"
#include "model/utilita.h"
#include "protocollo/collegamento.h"

namespace {

// Two hexadecimal digits at pos as one value 0..255, for example "1F" gives 1 * 16 + 15 = 31; pos
// moves past them only on success, so a failed read leaves it where it was.
std::optional<int> CampoEsa(std::string_view s, std::size_t& pos) {
  if (pos + 2 > s.size()) return std::nullopt;
  const int a = ValoreCifraEsa(s[pos]), b = ValoreCifraEsa(s[pos + 1]);
  if (a < 0 || b < 0) return std::nullopt;
  pos += 2;
  return a * 16 + b;
}

// Exactly `cifre` decimal digits with no sign; pos moves only on success. For example "1234" with
// 4 digits gives 1234, which DecodificaTestata turns into 12.34.
std::optional<int> CampoDecimale(std::string_view s, std::size_t& pos, std::size_t cifre) {
  if (pos + cifre > s.size()) return std::nullopt;
  int v = 0;
  for (std::size_t i = 0; i < cifre; ++i) {
    const char c = s[pos + i];
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  pos += cifre;
  return v;
}

// Output longer than the 64-byte buffer is cut by snprintf.
std::string Formato(const char* formato, double v) {
  char b[64];
  std::snprintf(b, sizeof b, formato, v);
  return b;
}

bool Contiene(std::string_view s, std::string_view cosa) { return s.find(cosa) != std::string_view::npos; }

// The name used when a one-shot command got no reply; any other letter gives an empty name.
const char* NomeComando(char lettera) {
  switch (lettera) {
    case 'D':
      return "Set data e ora";
    case 'Y':
      return "Azzera configurazioni";
    case 'Z':
      return "Azzera Black Box";
    case 'W':
      return "Reset centrale";
    case 'c':
      return "azzera contatori";
    default:
      return "";
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Frames

std::string CalcolaChecksum(std::string_view testo) {
  // XOR of every byte after the first, which is the leading LF of a frame, written as two hex
  // digits. For example, over 'R' (0x52) and '0' (0x30) the result is 0x62, so "62".
  uint8_t x = 0;
  for (std::size_t i = 1; i < testo.size(); ++i) x ^= static_cast<uint8_t>(testo[i]);
  return CifreEsa(x, 2);
}

// Works on the body without LF and CR: XOR of all bytes but the last two, compared with those two.
// This matches CalcolaChecksum, which skips the LF. A body shorter than 2 fails.
bool VerificaChecksum(std::string_view corpo) {
  if (corpo.size() < 2) return false;
  uint8_t x = 0;
  for (std::size_t i = 0; i + 2 < corpo.size(); ++i) x ^= static_cast<uint8_t>(corpo[i]);
  return corpo.substr(corpo.size() - 2) == CifreEsa(x, 2);
}

std::string FrameRichiesta(std::string_view corpo, bool conChecksum) {
  std::string f(1, LF);
  f += corpo;
  // The checksum is computed on f, which already begins with the LF that CalcolaChecksum skips.
  if (conChecksum) f += CalcolaChecksum(f);
  f += CR;
  return f;
}

// Smallest header length per version. There are 3 version digits, 7 two-digit hex fields (14
// characters) and a 4-digit voltage, which make 21. From 107 a 2-digit flag gives 23. From 220 a
// hardware character and a 4-digit temperature give 28.
std::size_t LunghezzaTestata(int versione) { return versione < 107 ? 21 : (versione < 220 ? 23 : 28); }

std::string TestoDataOraTestata(const TestataConsole& t) {
  const char* giorno = t.giornoSettimana >= 1 && t.giornoSettimana <= 7 ? NomiGiorni[t.giornoSettimana - 1] : "???";
  char b[96];
  std::snprintf(b, sizeof b, "%4s %.02d-%.02d-%.4d  %.02d:%.02d:%.02d", giorno, t.giorno, t.mese, 2000 + t.anno, t.ore,
                t.minuti, t.secondi);
  return b;
}

std::string NomeStatoTCP(int stato) {
  static constexpr const char* nomi[] = {"CLOSED",     "LISTEN",     "SYN_SENT",   "SYN_RCVD", "ESTABLISHED", "FIN_WAIT_1",
                                         "FIN_WAIT_2", "CLOSE_WAIT", "CLOSING",    "LAST_ACK", "TIME_WAIT"};
  // Only states 0..10 have names.
  return stato >= 0 && stato <= 10 ? nomi[stato] : "???";
}

// ---------------------------------------------------------------------------
// Scheduler

void ProtocolloConsole::ImpostaDecodificatore(char lettera, DecodificatoreRisposta* d) {
  const auto i = static_cast<unsigned char>(lettera);
  // Only letters below 128 are registered; Dati masks the letter to 7 bits when it looks one up.
  if (i < 128) decodificatori_[i] = d;
}

int ProtocolloConsole::TimeOut() const {
  return g_.Console.TipoConnessioneConsole == 1 ? TimeOutSerialeConsole : TimeOutTcpConsole;
}

// Runs before each new send and on a time-out. A command still marked as awaiting its reply is
// reported by name and then cleared, so it is reported at most once.
void ProtocolloConsole::ControllaComandoSenzaRisposta() {
  if (!comandoInAttesa_) return;
  const char lettera = comandoInAttesa_;
  comandoInAttesa_ = 0;
  amb_.Errore(std::string(TestoComandoSenzaRisposta) + "\"" + NomeComando(lettera) + "\"");
}

void ProtocolloConsole::TrasmettiRichiesta() {
  ControllaComandoSenzaRisposta();
  auto& c = g_.Console;
  const std::string canale(1, c.CanaleDataScope);
  std::string corpo;
  bool checksum = true;
  char comando = 0;
  // The body is built by appending: a command letter, then its data.
  auto flag = [&](uint8_t& f, char lettera, std::string_view dati = {}) {
    // Only a flag equal to 1 is taken. It is cleared as it is put in the body, so the command goes
    // out once even if no reply comes. `comando` keeps the letter for
    // ControllaComandoSenzaRisposta.
    if (f != 1) return false;
    f = 0;
    corpo += lettera;
    corpo += dati;
    comando = lettera;
    return true;
  };
  // Until a header has given the firmware version (still below 1), only R with the channel is
  // sent, without a checksum. After that the order is: the first pending one-shot command among D,
  // Y, Z, W, c; then a read, a write, calibration, and the page's request.
  if (c.VersioneFirmwareConsole < 1) {
    corpo += 'R';
    corpo += canale;
    checksum = false;
  } else if (flag(c.RichiestaSetDataOra, 'D', CifreEsa(c.ValoreDataOra, 8)) || flag(c.RichiestaAzzeraConfigurazioni, 'Y') ||
             flag(c.RichiestaAzzeraBlackBox, 'Z') || flag(c.RichiestaResetCentrale, 'W') ||
             flag(c.RichiestaAzzeraContatori, 'c')) {
  } else if (c.RichiestaLetturaParametri == 1) {
    // The read flag stays set until a good x reply clears it in Decodifica, so x is sent again
    // each cycle until then.
    corpo += 'x';
    checksum = false;
  } else if (c.RichiestaScritturaParametri == 1) {
    corpo += 'X';
    corpo += TestoParametriX(c.ParametriConsole, c.VersioneFirmwareConsole);
    // The write flag is cleared only by an OK or by ScritturaFallita; each X sent counts toward
    // MassimoTentativiScrittura.
    ++tentativiScrittura_;
  } else if (c.CalibrazioneVisibile && c.ValoreCalibrazione >= 1) {
    corpo += 'B';
    corpo += std::to_string(c.ValoreCalibrazione);
    // The calibration value goes out once; 0 means nothing to send.
    c.ValoreCalibrazione = 0;
  } else if (c.CalibrazioneVisibile) {
    corpo += 'n';
    checksum = false;
  } else if (c.PaginaConsole == 5) {
    c.ComandoPagina.assign(1, 'A');
    corpo += c.ComandoPagina;
    corpo += canale;
    // For example, IndiceVarco 10 is sent as "0A".
    corpo += CifreEsa(static_cast<uint32_t>(c.IndiceVarco), 2);
    c.DatiComandoU.clear();
  } else if (c.PaginaConsole == 3) {
    c.ComandoPagina.assign(1, 'U');
    corpo += c.ComandoPagina;
    corpo += canale;
    corpo += c.DatiComandoU;
    c.DatiComandoU.clear();
  } else {
    static constexpr char lettere[] = {'R', 'S', 'T', 0, 'L', 0, 'F', 'C'};
    // Pages 3 and 5 have 0 in the table because they are handled above. A page outside 0..7, or
    // one with 0, keeps the ComandoPagina of the last request.
    if (c.PaginaConsole >= 0 && c.PaginaConsole <= 7 && lettere[c.PaginaConsole])
      c.ComandoPagina.assign(1, lettere[c.PaginaConsole]);
    corpo += c.ComandoPagina;
    corpo += canale;
    checksum = false;
  }
  const bool inviata = Invia(FrameRichiesta(corpo, checksum));
  // A command is awaited only when the frame really went out.
  comandoInAttesa_ = inviata ? comando : 0;
  // Only the console's own channel expects a reply per request, so only there is the time-out
  // timer armed.
  if (inviata && c.CanaleDataScope == '0') amb_.AvviaTimerTout(TimeOut());
}

bool ProtocolloConsole::Invia(const std::string& frame) {
  auto& c = g_.Console;
  // StringaTx is kept because ElaboraRisposta and TestoRxDaRegistrare read its second character to
  // know which reply is coming; StringaRx is emptied for that reply.
  c.StringaTx = frame;
  c.StringaRx.clear();
  // The serial port is the console's only while it owns it: otherwise it is
  // nobody's, or it carries the panel link.
  const bool tcp = amb_.TcpConnesso();
  if (!tcp && g_.TipoConnessione != 2) return false;
  // An X frame is logged with its key hidden.
  amb_.LogTxRx("Tx: ", TestoTxDaRegistrare(frame));
  if (tcp)
    amb_.InviaTcp(frame);
  else
    amb_.InviaSeriale(frame);
  return true;
}

void ProtocolloConsole::InviaSelezioneCanale() {
  auto& c = g_.Console;
  if (!amb_.TcpConnesso() && g_.TipoConnessione != 2) return;
  ControllaComandoSenzaRisposta();
  // The selection is sent without a checksum.
  Invia(std::string(1, LF) + "R" + c.CanaleDataScope + CR);
  amb_.FermaTimerTx();
  // On the console's own channel the answer to the selection is awaited like
  // any reply, so a lost one ends in the time-out and the cycle goes on.
  if (c.CanaleDataScope == '0')
    amb_.AvviaTimerTout(TimeOut());
  else
    amb_.FermaTimerTout();
}

// ---------------------------------------------------------------------------
// Replies

std::string ProtocolloConsole::TestoTxDaRegistrare(std::string_view frame) const {
  if (frame.size() > 1 && frame[1] == 'X')
    return MascheraChiave(frame, 1 + PosizioneChiaveRichiestaX(g_.Console.VersioneFirmwareConsole));
  return std::string(frame);
}

std::string ProtocolloConsole::TestoRxDaRegistrare(std::string_view buffer) const {
  const auto& c = g_.Console;
  // Only the reply to an x request carries the key; any other reply is logged as it is.
  if (c.StringaTx.size() < 2 || c.StringaTx[1] != 'x') return std::string(buffer);
  // The reply to x holds the master key: at its place when the reply has the
  // length this version gives it, otherwise the whole line is hidden.
  const std::size_t a = buffer.find(LF);
  if (a == std::string_view::npos) return std::string(buffer.size(), '*');
  std::size_t b = buffer.find(CR, a + 1);
  if (b == std::string_view::npos) b = buffer.size();
  // The reply is decoded into a throwaway copy, so the working copy is not touched. The key's
  // place is used only when the decoded values, written back as X text, give the matching length;
  // otherwise everything between LF and CR is starred.
  TParametriConsole prova{};
  const std::string corpo(buffer.substr(a + 1, b - a - 1));
  const int v = c.VersioneFirmwareConsole;
  if (corpo.size() >= 2 && DecodificaParametri(corpo.substr(0, corpo.size() - 2), v, prova) &&
      corpo.size() - 2 == TestoParametriX(prova, v).size() - 1)
    return MascheraChiave(buffer, a + 1 + PosizioneChiaveRispostaX(v));
  std::string r(buffer);
  for (std::size_t i = a + 1; i < b; ++i) r[i] = '*';
  return r;
}

bool ProtocolloConsole::DecodificaTestata(std::string& corpo) {
  auto& c = g_.Console;
  if (corpo.size() < 3) return false;
  for (int i = 0; i < 3; ++i)
    if (corpo[static_cast<std::size_t>(i)] < '0' || corpo[static_cast<std::size_t>(i)] > '9') return false;
  // For example, "107" gives version 107; a version of 300 is then handled as 100.
  int versione = (corpo[0] - '0') * 100 + (corpo[1] - '0') * 10 + (corpo[2] - '0');
  if (versione == 300) versione = 100;
  if (corpo.size() < LunghezzaTestata(versione)) return false;
  std::size_t pos = 3;
  // Fields are read into locals first, so a failed read leaves g_.Console untouched.
  TestataConsole t;
  t.cifreVersione = corpo.substr(0, 3);
  // Before 220 the header has no hardware character, and the stored revision is shown as a digit
  // instead.
  t.revisioneHW = versione >= 220 ? corpo[pos++] : static_cast<char>(c.ParametriConsole.revisione_HW + '0');
  // Before 107 there is no flag field, and the previous FlagCentrale is kept.
  int flag = c.FlagCentrale;
  if (versione >= 107) {
    auto f = CampoEsa(corpo, pos);
    if (!f) return false;
    flag = *f;
  }
  int* campi[] = {&t.secondi, &t.minuti, &t.ore, &t.giornoSettimana, &t.giorno, &t.mese, &t.anno};
  for (int* campo : campi) {
    auto v = CampoEsa(corpo, pos);
    if (!v) return false;
    *campo = *v;
  }
  const auto tensione = CampoDecimale(corpo, pos, 4);
  if (!tensione) return false;
  std::optional<int> temperatura;
  if (versione >= 220) {
    temperatura = CampoDecimale(corpo, pos, 4);
    if (!temperatura) return false;
  }
  c.VersioneFirmwareConsole = versione;
  c.FlagCentrale = static_cast<uint8_t>(flag);
  c.Testata = t;
  // The voltage is in hundredths (1234 gives 12.34); the temperature below is in tenths (0456
  // gives 45.6).
  c.TensioneAlimentazione = static_cast<float>(*tensione / 100.0);
  if (temperatura) c.TemperaturaCPU = static_cast<float>(*temperatura / 10.0);
  // The header is cut from corpo, which is passed by reference, so the decoders called after this
  // see only the data that follows it.
  corpo.erase(0, pos);

  VistaTestata vista;
  vista.dataOra = TestoDataOraTestata(t);
  vista.versione = std::string("HW: ") + t.revisioneHW + " - SW: " + t.cifreVersione[0] + "." + t.cifreVersione.substr(1);
  vista.alim = Formato("%6.2f", c.TensioneAlimentazione);
  vista.tcore = Formato("%5.1f", c.TemperaturaCPU);
  vista.mostraLoRa = versione >= 323;
  vista.mostraStatistiche = versione >= 210;
  vista.mostraAccessi = versione >= 220;
  // Commands are enabled on a serial link, or when both low flag bits are set.
  vista.comandiAbilitati = c.TipoConnessioneConsole == 1 || (c.FlagCentrale & 0x03) == 0x03;
  amb_.MostraTestata(vista);
  amb_.AbilitaComandi(vista.comandiAbilitati);
  return true;
}

bool ProtocolloConsole::Dati(char lettera, std::string_view dati) {
  DecodificatoreRisposta* d = decodificatori_[static_cast<unsigned char>(lettera) & 0x7F];
  // A letter with no registered decoder counts as a good reply; an exception from a decoder counts
  // as a bad one.
  if (!d) return true;
  try {
    return d->Decodifica(lettera, dati);
  } catch (...) {
    return false;
  }
}

bool ProtocolloConsole::Decodifica(char lettera, std::string& corpo, std::size_t lunghezzaBuffer) {
  auto& c = g_.Console;
  auto una = [&](std::initializer_list<std::size_t> l) {
    for (std::size_t n : l)
      if (corpo.size() == n) return true;
    return false;
  };
  switch (lettera) {
    case 'x': {
      // AggiornamentoUI is 1 only while the working copy is being rewritten.
      c.AggiornamentoUI = 1;
      const bool ok = DecodificaParametri(corpo, c.VersioneFirmwareConsole, c.ParametriConsole);
      if (ok) {
        c.RichiestaLetturaParametri = 0;
        c.ModificheConsole = 0;
        // A good read ends the read request and sets the page back to 0.
        c.PaginaConsole = 0;
        amb_.ParametriLetti();
      }
      c.AggiornamentoUI = 0;
      return ok;
    }
    case 'X':
      // "OK" anywhere in the body is accepted. Otherwise the attempt is bad, and once the attempts
      // reach the limit the write is given up.
      if (Contiene(corpo, "OK")) {
        c.RichiestaScritturaParametri = 0;
        tentativiScrittura_ = 0;
        amb_.ParametriScritti();
        return true;
      }
      if (tentativiScrittura_ >= MassimoTentativiScrittura) ScritturaFallita();
      return false;
    case 'B':
      return Contiene(corpo, "OK") && Dati(lettera, corpo);
    case 'R':
    case 'D':
    case 'Z':
      return DecodificaTestata(corpo);
    case 'Y':
    case 'W':
      // The board's word that it has taken the command; nothing to show.
      return true;
    case 'n':
      return c.CalibrazioneVisibile && Dati(lettera, corpo);
    case 'S':
    case 'T':
    case 'L':
      return DecodificaTestata(corpo) && Dati(lettera, corpo);
    case 'C':
    case 'c':
      // lunghezzaBuffer counts the frame with its LF and CR.
      return DecodificaTestata(corpo) && (lunghezzaBuffer == 76 || lunghezzaBuffer == 71) && Dati(lettera, corpo);
    case 'A':
      if (!una({28, 44})) return false;
      if (corpo.size() == 28) return DecodificaTestata(corpo);
      return DecodificaTestata(corpo) && Dati(lettera, corpo);
    case 'U':
      // 21, 23 and 28 are the header lengths given by LunghezzaTestata, so a body of that length
      // holds a header alone.
      if (una({21, 23, 28})) return DecodificaTestata(corpo);
      return una({43, 45, 53, 55, 60}) && DecodificaTestata(corpo) && Dati(lettera, corpo);
    case 'F':
      if (!una({28, 60})) return false;
      if (corpo.size() == 28) return DecodificaTestata(corpo);
      return DecodificaTestata(corpo) && Dati(lettera, corpo);
    default:
      return false;
  }
}

void ProtocolloConsole::ElaboraRisposta() {
  auto& c = g_.Console;
  const std::size_t a = c.StringaRx.find(LF);
  // The frame is the text between the first LF and the CR after it; without both it is empty.
  const std::size_t b = a == std::string::npos ? std::string::npos : c.StringaRx.find(CR, a + 1);
  const std::string frame = b == std::string::npos ? std::string() : c.StringaRx.substr(a + 1, b - a - 1);
  // Every reply is logged before it is checked, rejected ones included.
  amb_.LogTxRx("Rx: ", TestoRxDaRegistrare(c.StringaRx));
  // Only replies on channel '0' that are longer than 20 characters and have a matching checksum
  // are judged. Others count as neither good nor bad, and StringaRx is left for TimerTxTimer to
  // clear.
  if (c.CanaleDataScope != '0' || frame.size() <= 20 || !VerificaChecksum(frame)) return;
  std::string corpo = frame.substr(0, frame.size() - 2);
  // The reply is read as the answer to the letter sent last.
  const char lettera = c.StringaTx.size() > 1 ? c.StringaTx[1] : 0;
  if (Decodifica(lettera, corpo, b - a + 1))
    RispostaBuona();
  else
    RispostaCattiva();
  c.StringaRx.clear();
}

void ProtocolloConsole::RispostaBuona() {
  auto& c = g_.Console;
  // With 3, the fourth bad reply in a row marks the line as not connected: the counter goes 2, 1,
  // 0, then -1.
  c.ContatoreErrori = 3;
  comandoInAttesa_ = 0;
  amb_.StatoLinea(c.TipoConnessioneConsole == 1 ? TestoConnessaSeriale : TestoConnessaLan, ColoreLime,
                  ColoreNeroConsole);
  // Shown when flag bit 0x10 is clear.
  amb_.MostraFlashNonAzzerata((c.FlagCentrale & 0x10) == 0);
  // Before version 220 the second set is enabled; from 220 only when bits 0x13 are all set.
  amb_.AbilitaPulsanti(true, c.VersioneFirmwareConsole < 220 || (c.FlagCentrale & 0x13) == 0x13);
}

void ProtocolloConsole::RispostaCattiva() {
  auto& c = g_.Console;
  amb_.LogTxRx("Rx: ", TestoErroreDati);
  if (--c.ContatoreErrori < 0) {
    // The counter is held at 0, so each further bad reply marks the line as not connected again.
    c.ContatoreErrori = 0;
    amb_.StatoLinea(TestoNonConnessa, ColoreRossoConsole, ColoreGialloConsole);
    amb_.AbilitaPulsanti(false, false);
    amb_.AbilitaComandi(false);
  }
}

void ProtocolloConsole::ScritturaFallita() {
  // Gives up the write: the request flag and the attempt count are cleared, and the failure is
  // reported.
  g_.Console.RichiestaScritturaParametri = 0;
  tentativiScrittura_ = 0;
  amb_.Errore(TestoInvioParametriFallito);
}

// ---------------------------------------------------------------------------
// Cycle and receive paths

void ProtocolloConsole::TimerTxTimer() {
  auto& c = g_.Console;
  amb_.FermaTimerTx();
  // Each tick of a close under way counts down. For example, 5 gives four more requests and then
  // the close; 1 closes at the next tick.
  if (c.ContatoreChiusuraConsole > 0 && --c.ContatoreChiusuraConsole == 0) {
    ChiudiConsole();
    return;
  }
  // Whatever arrived since the last reply is dropped.
  c.StringaRx.clear();
  if (!Aperta()) return;
  TrasmettiRichiesta();
}

void ProtocolloConsole::TimerToutTimer() {
  // No reply came in time. The line is shown as timed out, buttons and commands are disabled, and
  // a pending command is reported.
  amb_.FermaTimerTout();
  amb_.StatoLinea(TestoRxTimeOut, ColoreRossoConsole, ColoreGialloConsole);
  amb_.AbilitaPulsanti(false, false);
  amb_.AbilitaComandi(false);
  amb_.LogTxRx("Rx: ", "");
  ControllaComandoSenzaRisposta();
  const auto& tx = g_.Console.StringaTx;
  // A write is given up here only once its attempts have reached the limit; otherwise the next
  // cycle sends X again.
  if (tx.size() > 1 && tx[1] == 'X' && g_.Console.RichiestaScritturaParametri &&
      tentativiScrittura_ >= MassimoTentativiScrittura)
    ScritturaFallita();
  amb_.AvviaTimerTx();
}

void ProtocolloConsole::Ricevi(std::string_view byte, bool seriale) {
  // Bytes that arrive while the console is not open are dropped.
  if (!Aperta()) return;
  for (char b : byte) RiceviByte(b, seriale);
}

void ProtocolloConsole::RiceviByte(char b, bool seriale) {
  auto& c = g_.Console;
  std::string& buf = c.StringaRx;
  buf += b;
  auto decoder = [this](auto&& chiamata) {
    if (!dataScope_) return;
    try {
      chiamata(*dataScope_);
    } catch (...) {
      // A unit the decoder cannot read is skipped; the next one is read.
    }
  };
  // Both ETX and CR close a unit on the channels below that accept either.
  const bool fine = b == ETX_CONSOLE || b == CR;
  switch (c.CanaleDataScope) {
    case '0':
      // On the console's own channel a CR closes the reply: the time-out timer stops, the reply is
      // processed, and the next cycle is scheduled.
      if (b == CR) {
        amb_.FermaTimerTout();
        ElaboraRisposta();
        amb_.AvviaTimerTx();
      }
      break;
    case '1':
    case '2':
      if (b == ETX_CONSOLE) {
        decoder([&](DecodificatoriDataScope& d) { d.VisualizzaFrameLAN(buf); });
        buf.clear();
      }
      // Seeing "ATE0" in the buffer leaves modem frame mode.
      if (Contiene(buf, "ATE0")) c.ModoFrameModem = 0;
      break;
    case '3':
    case '4':
      if (seriale) {
        // On serial the buffer is passed on after 200 characters, or at a terminator once it holds
        // an LF.
        if (buf.size() > 200 || (fine && buf.find(LF) != std::string::npos)) {
          decoder([&](DecodificatoriDataScope& d) { d.VisualizzaBusConcentratori(b, buf); });
          buf.clear();
        }
      } else if (fine) {
        decoder([&](DecodificatoriDataScope& d) { d.VisualizzaBusConcentratori(b, buf); });
      }
      break;
    case '5':
      if (fine) {
        decoder([&](DecodificatoriDataScope& d) { d.VisualizzaTerminali(b, buf); });
        buf.clear();
      }
      break;
    case '6':
      // In frame mode, units end at ETX until an AT+COPS or +++ ends that mode. Otherwise each CR
      // ends a modem line, and STX or ETX switches into frame mode, dropping what came before.
      if (c.ModoFrameModem) {
        if (b == ETX_CONSOLE) {
          decoder([&](DecodificatoriDataScope& d) { d.VisualizzaFrameLAN(buf); });
          buf.clear();
        }
        if (Contiene(buf, "AT+COPS") || Contiene(buf, "+++")) c.ModoFrameModem = 0;
      } else if (b == CR) {
        decoder([&](DecodificatoriDataScope& d) { d.VisualizzaModem(buf); });
        buf.clear();
      } else if (b == STX_CONSOLE || b == ETX_CONSOLE) {
        c.ModoFrameModem = 1;
        buf.clear();
      }
      break;
    case '7':
      if (b == CR) {
        decoder([&](DecodificatoriDataScope& d) { d.VisualizzaAliena(buf); });
        buf.clear();
      }
      break;
    default:
      break;
  }
  // A unit never this long: what waits for its terminator is dropped.
  if (buf.size() > MassimoRicezioneConsole) buf.clear();
}

// ---------------------------------------------------------------------------
// Connection

bool ProtocolloConsole::Aperta() const { return g_.Console.TipoConnessioneConsole != 0; }

void ProtocolloConsole::ApriConsole() {
  // Timers stop, the channel returns to '0', pending one-shot requests and counters are cleared,
  // and the working copy is reloaded from the open configuration, all before Connessa starts the
  // cycle.
  auto& c = g_.Console;
  amb_.FermaTimerTx();
  amb_.FermaTimerTout();
  c.CanaleDataScope = '0';
  c.StringaRx.clear();
  c.DatiComandoU.clear();
  c.RichiestaScritturaParametri = 0;
  c.RichiestaSetDataOra = 0;
  c.RichiestaAzzeraBlackBox = 0;
  c.RichiestaAzzeraConfigurazioni = 0;
  c.RichiestaResetCentrale = 0;
  c.RichiestaAzzeraContatori = 0;
  c.ValoreCalibrazione = 0;
  c.ContatoreChiusuraConsole = 0;
  c.PaginaConsole = 0;
  comandoInAttesa_ = 0;
  tentativiScrittura_ = 0;
  LeggiParametriDaFile(g_);
}

void ProtocolloConsole::Connessa(uint8_t tipo) {
  auto& c = g_.Console;
  c.TipoConnessioneConsole = tipo;
  // A serial console takes the port (TipoConnessione 2), which Invia and ChiudiConsole test.
  if (tipo == 1) g_.TipoConnessione = 2;
  c.StringaRx.clear();
  amb_.StatoLinea("", ColoreLime, ColoreNeroConsole);
  // Over TCP only the first button set is enabled until a reply comes.
  if (tipo == 2) amb_.AbilitaPulsanti(true, false);
  amb_.AvviaTimerTx();
}

void ProtocolloConsole::SocketClientDisconnected() {
  auto& c = g_.Console;
  // Only a TCP console is affected.
  if (c.TipoConnessioneConsole != 2) return;
  amb_.StatoLinea(TestoCadutaSocket, ColoreRossoConsole, ColoreGialloConsole);
  amb_.FermaTimerTout();
  amb_.FermaTimerTx();
  amb_.AbilitaPulsanti(false, false);
  amb_.AbilitaComandi(false);
  comandoInAttesa_ = 0;
  // The connection is over: nothing restarts the cycle until a new one.
  c.TipoConnessioneConsole = 0;
  c.StringaRx.clear();
  // A close that was under way ends now: nothing is left to wait for.
  if (c.ContatoreChiusuraConsole > 0) ChiudiConsole();
}

void ProtocolloConsole::ChiudiSessioneConsole() {
  auto& c = g_.Console;
  if (!Aperta()) return;
  // On channel '0' the next tick closes. Otherwise the board is switched back to channel '0' and
  // is given 5 ticks first.
  c.ContatoreChiusuraConsole = 1;
  if (c.CanaleDataScope != '0') {
    c.CanaleDataScope = '0';
    amb_.DataScopeSuPC();
    InviaSelezioneCanale();
    c.ContatoreChiusuraConsole = 5;
  }
  amb_.ChiudiDataScope();
  // The countdown runs in the cycle: a stopped cycle is started again.
  if (!amb_.TimerTxAttivo() && !amb_.TimerToutAttivo()) amb_.AvviaTimerTx();
}

void ProtocolloConsole::ChiudiConsole() {
  auto& c = g_.Console;
  amb_.FermaTimerTx();
  // Read before TipoConnessione is reset below.
  const bool seriale = g_.TipoConnessione == 2;
  const bool tcp = amb_.TcpConnesso();
  c.TipoConnessioneConsole = 0;
  c.ContatoreChiusuraConsole = 0;
  comandoInAttesa_ = 0;
  // The serial port is the console's only while it holds it: a panel link
  // on the port is left alone.
  if (tcp)
    amb_.DisconnettiTcp();
  else if (seriale)
    amb_.ChiudiPortaSeriale();
  if (seriale) g_.TipoConnessione = 0;
  c.StringaRx.clear();
  amb_.NascondiStatoLinea();
  amb_.FermaTimerTout();
  c.CanaleDataScope = '0';
  amb_.AbilitaComandi(false);
  amb_.ConsoleChiusa();
}

// ---------------------------------------------------------------------------
// "Comandi" menu

void ProtocolloConsole::SetDataEOra(const std::string& proposta) {
  std::string testo = proposta;
  if (!Prompt().Input("Impostazione data e ora per CA", "Data e Ora (gg/mm/aaaa oo:mm:ss)", testo)) return;
  // On a valid text the value is read from G().ValoreDataOra; the next cycle sends it as D with 8
  // hex digits.
  if (DataOraToSecondi(testo)) {
    g_.Console.ValoreDataOra = G().ValoreDataOra;
    g_.Console.RichiestaSetDataOra = 1;
  } else {
    Prompt().Messaggio("La data impostata è errata!");
  }
}

void ProtocolloConsole::ResetCentrale() {
  // Only a Yes sets the flag; the command goes out in the next cycle, once.
  if (Prompt().Domanda("Confermi il reset della centrale?", false) == Risposta::Si)
    g_.Console.RichiestaResetCentrale = 1;
}

void ProtocolloConsole::AzzeraConfigurazioni() {
  if (Prompt().Domanda("Confermi azzeramento delle configurazioni?", false) == Risposta::Si)
    g_.Console.RichiestaAzzeraConfigurazioni = 1;
}

void ProtocolloConsole::AzzeraBlackBox() {
  if (Prompt().Domanda("Confermi azzeramento Black Box?", false) == Risposta::Si)
    g_.Console.RichiestaAzzeraBlackBox = 1;
}

// The console's TCP port as PortaDopoQuellaCentrale gives it for step 2 after the panel's.
std::optional<uint16_t> PortaTcpConsole(uint32_t portaCentrale) { return PortaDopoQuellaCentrale(portaCentrale, 2); }

// The message for a console link that is not started because of its TCP port, built on the panel's
// port with the same step 2.
std::string TestoPortaConsoleNonValida(uint32_t portaCentrale) {
  return "Collegamento alla console non avviato: la porta TCP della console " +
         TestoPortaOltreIlLimite(portaCentrale, 2);
}
