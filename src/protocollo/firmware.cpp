/*
 * Checks a chosen firmware file and uploads it to the panel. The user confirms and picks a file,
 * then AggiornaFirmware runs the shared upload path for either member. For newer firmware,
 * VerificaFileFirmware splits the check line from the records and writes the records to a fresh
 * private temporary folder. It then accepts the copy only if the MD5 of that copy equals the
 * unmasked check digits. The verified path replaces G().Celle.FileFirmware and is sent by
 * EseguiTrasferimento, whose completion callback sets the member's flag and deletes the copy.
 */
#include "protocollo/firmware.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "protocollo/crc.h"
#include "protocollo/trasferimenti.h"
#include "model/file_configurazione.h"
#include "model/globali.h"
#include "model/prompt.h"
#include "model/utilita.h"

namespace fs = std::filesystem;

namespace {

// A line containing this marker anywhere is the check line; its digits are read from character 6
// on.
constexpr std::string_view MarcaControllo = "X00000";
// EliminaCopiaFirmware recognises deletable folders by this prefix, so both sides must use it
// unchanged.
constexpr std::string_view PrefissoCartellaCopia = "brelto-fw-";

// ASCII-only and locale-independent, so ".XREC", ".Xrec" and ".xrec" all match the same way.
char Minuscolo(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The file's lines as the check reads them: leading blanks and blank lines
// dropped; a line ends at LF, a CR before it dropped.
std::vector<std::string> RigheFirmware(const std::string& nomeFile) {
  std::vector<std::string> righe;
  if (!LeggiRigheSenzaSpaziIniziali(nomeFile, righe))
    throw std::runtime_error("Impossibile leggere il file " + nomeFile);
  return righe;
}

std::string CreaCartellaPrivata() {
  std::error_code ec;
  // EliminaCopiaFirmware falls back to "/tmp" the same way, so its folder check matches the folder
  // made here.
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string modello = (base / (std::string(PrefissoCartellaCopia) + "XXXXXX")).string();
  // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated buffer
  // rather than the string's own storage.
  std::vector<char> buffer(modello.begin(), modello.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::runtime_error("Impossibile creare una cartella temporanea in " + base.string());
  return buffer.data();
}

}  // namespace

uint16_t CRC16Stringa(std::string_view testo) { return Crc16Arc(testo); }

// The mask bytes bind the check line to the file's name, so that a renamed
// file no longer verifies. Mask byte i (1..32) is the CRC16Stringa of the
// position in decimal, a ":" and the base name (for "Fw_123.xrec" position 7
// hashes "7:Fw_123"), its two bytes folded together by exclusive or. The tool
// that writes ".xrec" files must derive them the same way.
uint8_t MascheraFirmware(int posizione, std::string_view nomeBase) {
  // The fold keeps one byte per position: a CRC of 0x1234 gives 0x12 ^ 0x34 = 0x26.
  std::string testo = std::to_string(posizione) + ":" + std::string(nomeBase);
  uint16_t crc = CRC16Stringa(testo);
  return static_cast<uint8_t>((crc ^ (crc >> 8)) & 0xFF);
}

std::string NomeCopiaSrec(const std::string& fileScelto) {
  std::string nome = fs::path(fileScelto).filename().string();
  std::string risultato;
  // A match advances five characters, so "a.xrec.XREC" becomes "a.srec.srec"; other characters are
  // copied one by one.
  for (std::size_t i = 0; i < nome.size();) {
    if (i + 5 <= nome.size() && nome[i] == '.' && Minuscolo(nome[i + 1]) == 'x' && Minuscolo(nome[i + 2]) == 'r' &&
        Minuscolo(nome[i + 3]) == 'e' && Minuscolo(nome[i + 4]) == 'c') {
      risultato += ".srec";
      i += 5;
    } else {
      risultato += nome[i++];
    }
  }
  return risultato;
}

std::string VerificaFileFirmware(const std::string& nomeFile) {
  std::vector<std::string> righe = RigheFirmware(nomeFile);
  std::string nomeCopia = NomeCopiaSrec(nomeFile);
  // An empty name counts as invalid and is rejected before any folder is created.
  if (nomeCopia.empty()) return {};

  std::string contenuto;
  std::string rigaControllo;
  bool trovata = false;
  // Every other line is rejoined with CRLF, the last one included, and the MD5 is taken over this
  // rebuilt text.
  for (const auto& r : righe) {
    if (r.find(MarcaControllo) != std::string::npos) {
      rigaControllo = r;  // the last one counts
      trovata = true;
    } else {
      contenuto += r;
      contenuto += "\r\n";
    }
  }

  // The folder is created only after the file has been read; if the write fails, the whole folder
  // is removed before throwing.
  std::string cartella = CreaCartellaPrivata();
  std::string copia = (fs::path(cartella) / nomeCopia).string();
  if (ScriviFileNuovo(copia, contenuto.data(), contenuto.size()) != EsitoFileNuovo::Scritto) {
    std::error_code ec;
    fs::remove_all(cartella, ec);
    throw std::runtime_error("Impossibile scrivere il file " + copia);
  }

  bool valido = false;
  try {
    std::string md5 = CalcolaMD5File(copia);
    // The length guard keeps substr from throwing; exactly 64 characters must follow, two hex
    // digits for each of the 32 masked bytes.
    std::string cifre = trovata && rigaControllo.size() >= 6 ? rigaControllo.substr(6) : std::string();
    if (trovata && cifre.size() == 64) {
      std::string base = fs::path(nomeFile).stem().string();
      std::string testo;
      bool esadecimale = true;
      for (int i = 0; i < 32 && esadecimale; ++i) {
        int alto = ValoreCifraEsa(cifre[2 * i]);
        int basso = ValoreCifraEsa(cifre[2 * i + 1]);
        if (alto < 0 || basso < 0) {
          esadecimale = false;
          break;
        }
        // Each byte is unmasked with its 1-based position, and the 32 resulting characters must
        // match the MD5 text exactly.
        testo += static_cast<char>((alto * 16 + basso) ^ MascheraFirmware(i + 1, base));
      }
      valido = esadecimale && testo == md5;
    }
  } catch (...) {
    // Any failure during the check removes the copy and its folder before the exception
    // propagates.
    EliminaCopiaFirmware(copia);
    throw;
  }
  if (!valido) {
    EliminaCopiaFirmware(copia);
    return {};
  }
  return copia;
}

void EliminaCopiaFirmware(const std::string& copia) {
  if (copia.empty()) return;
  fs::path cartella = fs::path(copia).parent_path();
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  auto senzaBarra = [](std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
  };
  // The folder is accepted only if it sits directly in the temporary directory, trailing slashes
  // ignored, and carries the prefix; a chosen original file passed here is left untouched.
  if (senzaBarra(cartella.parent_path().string()) != senzaBarra(base.string()) ||
      cartella.filename().string().rfind(PrefissoCartellaCopia, 0) != 0)
    return;
  fs::remove(copia, ec);
  // Removing a directory fails into ec unless it is empty, so anything else in the folder stays.
  fs::remove(cartella, ec);
}

// ---- The two upload members ----

namespace {

// The texts and target flag of one upload member; flag names the CelleRichieste field set to 1
// when the transfer succeeds.
struct MembroFirmware {
  const char* primaRiga;
  const char* fileMD5;
  std::string remoto;
  const char* nomeLog;
  int32_t CelleRichieste::*flag;
  const char* rigaSuccesso;
  const char* rigaFallimento;
  const char* interrotta;
};

void AggiornaFirmware(const MembroFirmware& m) {
  auto& c = G().Celle;
  // The verified copy has served its purpose once it has been sent (or the
  // operation has stopped before).
  auto copia = std::make_shared<std::string>();
  // Tells whether the callback took over deleting the copy.
  bool avviato = false;
  EseguiSegnalandoErrori([&] {
    if (RifiutaSeTrasferimentoInCorso()) return;
    SegnaInizioTrasferimento();
    IniziaOperazione(m.primaRiga);
    // Below VersioneFtp the chosen file is sent unchecked, the copy stays empty, and deleting it
    // does nothing.
    if (G().VersioneFirmware >= VersioneFtp) {
      // An invalid file clears FileFirmware, so the choice must be made again.
      c.FileFirmware = VerificaFileFirmware(c.FileFirmware);
      *copia = c.FileFirmware;
      if (c.FileFirmware.empty()) {
        VistaDeiTrasferimenti().Scrivi("File FW non valido", colore::Rosso);
        Prompt().Messaggio("File FW non valido");
        return;
      }
    }
    c.MD5FileTrasferito = CalcolaMD5File(c.FileFirmware);
    ScriviFileMD5(PercorsoDati(m.fileMD5), c.MD5FileTrasferito);

    OperazioneTrasferimento op;
    op.direzione = Direzione::Invio;
    op.remoto = m.remoto;
    op.locale = c.FileFirmware;
    op.nomeLog = m.nomeLog;
    op.rigaProgresso = "trasferimento del file in corso...";
    op.rigaFallimento = "trasferimento file fallita " + op.locale;
    op.interrotta = m.interrotta;
    op.coloreFallimento = colore::Rosso;
    op.coloreErroreEsecuzione = colore::Rosso;

    avviato = true;
    // m is captured by value because its strings outlive this call.
    EseguiTrasferimento(op, [m, copia](bool ok) {
      EseguiSegnalandoErrori([&] {
        auto& vista = VistaDeiTrasferimenti();
        if (ok) {
          ScriviDurataTrasferimento();
          vista.Scrivi("", colore::Blu);
          vista.Scrivi(m.rigaSuccesso, colore::Blu);
          vista.Scrivi("Attendere conferma dalla centrale", colore::Blu);
          G().Celle.*m.flag = 1;
        } else {
          vista.Scrivi(m.rigaFallimento, colore::Rosso);
        }
        vista.Scrivi("", colore::Nero);
      });
      // Runs whether the transfer succeeded or failed, after the outcome has been reported.
      EliminaCopiaFirmware(*copia);
    });
  });
  // Covers every early return: a transfer already under way, an invalid file, or an error raised
  // before the transfer started.
  if (!avviato) EliminaCopiaFirmware(*copia);
}

}  // namespace

void AggiornaFirmwareCentrale() {
  // The remote name comes from NomeRemotoFirmware, which the menu handlers set before calling.
  AggiornaFirmware({"Aggiornamento Software Kado", "MD5_FwKADOtrasf.txt", G().Celle.NomeRemotoFirmware,
                    "log_FwKADO.txt", &CelleRichieste::InvioFwCentraleFatto, "Trasferimento SW KADO effettuato",
                    "Problemi nel trasferimento SW KADO!", interrotta::FirmwareCentrale});
}

void AggiornaFirmwareConcentratori() {
  AggiornaFirmware({"Aggiornamento Software concentratori", "MD5_FwConcTrasf.txt", "FwConcTrasf.txt",
                    "log_FwConc.txt", &CelleRichieste::InvioFwConcentratoriFatto,
                    "Trasferimento FW concentratori effettuato", "Problemi nel trasferimento FW concentratori!",
                    interrotta::FirmwareConcentratori});
}

void SelezionaFirmwareCentrale() {
  auto& c = G().Celle;
  if (RifiutaSeTrasferimentoInCorso()) return;
  if (Prompt().Domanda("Confermi aggiornamento della centrale KADO?", false) != Risposta::Si) return;
  c.FileFirmware.clear();
  // Firmware from VersioneFtp on expects checked ".xrec" files; older firmware takes plain
  // ".srec".
  std::string maschera = G().VersioneFirmware >= VersioneFtp ? "*.xrec" : "*.srec";
  std::string scelto =
      Prompt().ApriFile("Ricerca file firmware KADO", G().CartellaFirmware, "File firmware KADO (" + maschera + ")");
  if (scelto.empty()) return;
  c.FileFirmware = scelto;
  std::string cartella = fs::path(scelto).parent_path().string();
  // The folder is remembered with a trailing "/" as the starting point for the next file dialog.
  G().CartellaFirmware = cartella.empty() || cartella.back() == '/' ? cartella : cartella + "/";
  if (Prompt().Domanda("Confermi l'invio di " + scelto + "\r\n" + " alla centrale KADO?", false) != Risposta::Si) return;
  c.NomeFirmwareCentrale = "KADO_FW.txt";
  AggiornaFirmwareCentrale();
}

void Soloprogramma1Click() {
  G().Celle.NomeRemotoFirmware = "FwKADOtrasf.txt";
  SelezionaFirmwareCentrale();
}

void Programmaeconfigurazioni1Click() {
  G().Celle.NomeRemotoFirmware = "FwKADOtrasf_T.txt";
  SelezionaFirmwareCentrale();
}
