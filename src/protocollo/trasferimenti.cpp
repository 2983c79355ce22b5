/*
 * Moves whole files between the data folder and the panel and writes each step to the message
 * list. EseguiTrasferimento picks FTP or the TFTP client by firmware version. It wraps the
 * caller's callback so that the progress display is hidden and the running flag cleared before the
 * caller goes on. Each client's blocking steps go through the platform's InSottofondo, with a
 * callback that starts the next step. The installed view and platform are module-wide pointers
 * that fall back to do-nothing objects. After a black box download, VerificaBlackBox checks the
 * MD5, appends a closing line and opens the shared reader, and each timer tick then shows one
 * batch of lines.
 */
#include "protocollo/trasferimenti.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "protocollo/md5.h"
#include "model/utilita.h"
#include "model/cp1252.h"
#include "model/file_configurazione.h"
#include "model/globali.h"
#include "model/prompt.h"

namespace fs = std::filesystem;

namespace {

// Do-nothing view used whenever none is installed, so V() never has to test for null.
class VistaNulla : public VistaTrasferimenti {
 public:
  void Scrivi(const std::string&, uint32_t) override {}
};

// Every FTP step fails, so a transfer without an installed platform ends with fatto(false).
class FtpNullo : public ClienteFtp {
 public:
  bool Connetti(const std::string&) override { return false; }
  bool Scarica(const std::string&, const std::string&) override { return false; }
  bool Carica(const std::string&, const std::string&) override { return false; }
  void Disconnetti() override {}
};

// Reports NonAvviato, which TrasferimentoTftp turns into its "Errore in esecuzione" line.
class TftpNullo : public EsecutoreTftp {
 public:
  Esito Esegui(const std::vector<std::string>&, const std::string&, const std::string&) override {
    return Esito::NonAvviato;
  }
};

class PiattaformaNulla : public PiattaformaTrasferimenti {
 public:
  double Adesso() override { return 0; }
  DataOraLocale OraLocale() override { return {}; }
  char SeparatoreDecimale() override { return ','; }
  void AbilitaTimerSpacchettaBB(bool) override {}
  ClienteFtp& Ftp() override { return ftp_; }
  EsecutoreTftp& Tftp() override { return tftp_; }

 private:
  FtpNullo ftp_;
  TftpNullo tftp_;
};

// Default targets of the installed pointers; ImpostaTrasferimenti(nullptr, nullptr) points back
// here.
VistaNulla vistaNulla;
PiattaformaNulla piattaformaNulla;
VistaTrasferimenti* vistaInstallata = &vistaNulla;
PiattaformaTrasferimenti* piattaformaInstallata = &piattaformaNulla;

// Shared by VerificaBlackBox, which opens it, and TimerSpacchettaBBTimer, which reads and closes
// it; its being open is what SpacchettamentoBlackBoxInCorso reports.
LettoreBlackBox testoBlackBox;  // TestoBlackBox
// Set by EseguiTrasferimento and cleared in its wrapped callback; RifiutaSeTrasferimentoInCorso
// refuses new operations while it is true.
bool trasferimentoInCorso = false;

VistaTrasferimenti& V() { return *vistaInstallata; }
PiattaformaTrasferimenti& P() { return *piattaformaInstallata; }

// Removes a trailing CR (lines may end in CR LF or LF).
void TogliCR(std::string& riga) {
  if (!riga.empty() && riga.back() == '\r') riga.pop_back();
}

}  // namespace

// When the platform changes, the running flag is cleared, because the old platform's pending
// callbacks are no longer expected to arrive.
void ImpostaTrasferimenti(VistaTrasferimenti* vista, PiattaformaTrasferimenti* piattaforma) {
  // A transfer cut off with its platform never resumes: nothing runs now.
  if (piattaforma != piattaformaInstallata) trasferimentoInCorso = false;
  vistaInstallata = vista ? vista : &vistaNulla;
  piattaformaInstallata = piattaforma ? piattaforma : &piattaformaNulla;
}

VistaTrasferimenti& VistaDeiTrasferimenti() { return V(); }
PiattaformaTrasferimenti& PiattaformaDeiTrasferimenti() { return P(); }

// ---- Plain helpers ----

std::string CalcolaMD5File(const std::string& nomeFile) {
  // Reads in 64 KiB blocks. The last short read sets failbit, but gcount still gives its bytes, so
  // they are hashed before the loop ends.
  std::ifstream f(nomeFile, std::ios::binary);
  if (!f) throw std::runtime_error("Impossibile aprire il file " + nomeFile);
  MD5Contesto md5;
  char buffer[65536];
  while (f) {
    f.read(buffer, sizeof buffer);
    md5.Aggiungi(buffer, static_cast<std::size_t>(f.gcount()));
  }
  // Only bad() marks a real read error; eof and fail are the normal end of the loop.
  if (f.bad()) throw std::runtime_error("Errore in lettura del file " + nomeFile);
  return DigestEsadecimale(md5.Fine());
}

std::string TimbroNomeFile(const DataOraLocale& ora) {
  // Each field is reduced modulo its width so the stamp keeps its fixed layout; for example
  // 2024-03-05 09:07:01 gives "20240305_090701".
  char b[32];
  std::snprintf(b, sizeof b, "%04d%02d%02d_%02d%02d%02d", ora.anno % 10000, ora.mese % 100, ora.giorno % 100,
                ora.ora % 100, ora.minuti % 100, ora.secondi % 100);
  return b;
}

std::string PercorsoDati(const std::string& nome) {
  // An empty data folder leaves nome relative to the working directory; a trailing slash is not
  // doubled.
  const std::string& cartella = G().CartellaConfigurazioni;
  if (cartella.empty()) return nome;
  if (cartella.back() == '/') return cartella + nome;
  return cartella + "/" + nome;
}

std::string NomeFileArchivio(const std::string& tipo, const DataOraLocale& ora) {
  return PercorsoDati(G().NomeImpianto + tipo + TimbroNomeFile(ora) + ".txt");
}

std::string RigaDurata(double secondi, char separatoreDecimale) {
  char b[64];
  // For 12.345 seconds, "%6.1f" gives "  12.3", and with ',' as separator the line reads "Tempo di
  // trasferimento:   12,3 secondi".
  std::snprintf(b, sizeof b, "%6.1f", secondi);
  std::string testo = b;
  for (char& c : testo)
    if (c == '.') c = separatoreDecimale;
  return "Tempo di trasferimento: " + testo + " secondi";
}

std::vector<std::string> ArgomentiTftp(const OperazioneTrasferimento& op, const std::string& ip) {
  if (op.direzione == Direzione::Ricezione) return {ip, "GET", op.remoto, op.locale};
  return {ip, "PUT", op.locale, op.remoto};
}

std::string RigaComandoTftp(const OperazioneTrasferimento& op, const std::string& ip, const std::string& log) {
  if (op.direzione == Direzione::Ricezione)
    return "tftp_n " + ip + " GET " + op.remoto + " \"" + op.locale + "\" >\"" + log + "\"";
  return "tftp_n " + ip + " PUT \"" + op.locale + "\" \"" + op.remoto + "\" >\"" + log + "\"";
}

std::string RigaTrasferimentoInterrotto(const OperazioneTrasferimento& op, const ByteTrasferiti& byte) {
  // Empty when the operation has no heading, moved nothing, or reached a known total. For example,
  // fatti 500 of totale 2000 on a receive gives "...: ricevuti 500 byte di 2000".
  if (!op.interrotta || byte.fatti <= 0 || (byte.totale > 0 && byte.fatti >= byte.totale)) return {};
  std::string riga = std::string(op.interrotta) + (op.direzione == Direzione::Invio ? ": inviati " : ": ricevuti ") +
                     std::to_string(byte.fatti) + " byte";
  if (byte.totale > 0) riga += " di " + std::to_string(byte.totale);
  return riga;
}

bool LogTftpRiuscito(const std::vector<std::string>& righe) {
  for (const auto& r : righe)
    if (r.find("transferred successfully") != std::string::npos) return true;
  return false;
}

// Lines are appended to righe, which is never cleared. An open failure or a bad() stream gives
// false.
bool LeggiRigheFile(const std::string& nomeFile, std::vector<std::string>& righe) {
  std::ifstream f(nomeFile, std::ios::binary);
  if (!f) return false;
  std::string riga;
  while (std::getline(f, riga)) {
    TogliCR(riga);
    righe.push_back(riga);
  }
  return !f.bad();
}

bool LeggiRigheSenzaSpaziIniziali(const std::string& nomeFile, std::vector<std::string>& righe) {
  std::vector<std::string> grezze;
  if (!LeggiRigheFile(nomeFile, grezze)) return false;
  for (auto& r : grezze) {
    // The test on unsigned char keeps bytes 128 and above, so only control characters and space
    // are skipped; a line of only such bytes is dropped.
    std::size_t i = 0;
    while (i < r.size() && static_cast<unsigned char>(r[i]) <= 32) ++i;
    if (i < r.size()) righe.push_back(r.substr(i));
  }
  return true;
}

// ---- Shared steps ----

void IniziaOperazione(const std::string& primaRiga) {
  V().MostraPannelloMessaggi();
  V().Scrivi(primaRiga, colore::Nero);
}

void SegnaInizioTrasferimento() { G().Celle.InizioTrasferimento = P().Adesso(); }

void ScriviDurataTrasferimento() {
  auto& c = G().Celle;
  c.DurataTrasferimento = P().Adesso() - c.InizioTrasferimento;
  V().Scrivi(RigaDurata(c.DurataTrasferimento, P().SeparatoreDecimale()), colore::Blu);
}

namespace {

using Fatto = std::function<void(bool)>;

void TrasferimentoFtp(const OperazioneTrasferimento& op, Fatto fatto) {
  const std::string ip = G().IndirizzoIP;
  ClienteFtp& ftp = P().Ftp();
  const std::string connessione = "connessione alla KADO in corso...[" + ip + "]";
  V().Scrivi(connessione, colore::Blu);
  P().MostraAvanzamento(connessione, true);
  // ip and fatto are copied in, because this runs from a later callback, after TrasferimentoFtp
  // has returned.
  auto fallita = [ip, fatto] {
    V().Scrivi("connessione alla KADO fallita " + ip, colore::Rosso);
    fatto(false);
  };
  // Prepara runs on the window's thread before any worker step; a refusal ends the operation
  // without trying to connect.
  if (!ftp.Prepara()) {
    ftp.Disconnetti();
    fallita();
    return;
  }
  P().InSottofondo(
      [&ftp, ip] {
        if (ftp.Connetti(ip)) return true;
        ftp.Disconnetti();
        return false;
      },
      [&ftp, op, fatto, fallita](bool connesso) {
        if (!connesso) {
          fallita();
          return;
        }
        V().Scrivi(op.rigaProgresso, colore::Blu);
        P().MostraAvanzamento(op.rigaProgresso, false);
        // Second worker step: the file moves and the client is disconnected whatever the result,
        // so the next operation always starts from a closed connection.
        P().InSottofondo(
            [&ftp, op] {
              bool ok = op.direzione == Direzione::Ricezione ? ftp.Scarica(op.remoto, op.locale)
                                                             : ftp.Carica(op.locale, op.remoto);
              ftp.Disconnetti();
              return ok;
            },
            [op, fatto](bool ok) {
              if (ok)
                V().Scrivi("Fine trasferimento", colore::Blu);
              else
                V().Scrivi(op.rigaFallimento, op.coloreFallimento);
              fatto(ok);
            });
      });
}

void TrasferimentoTftp(const OperazioneTrasferimento& op, Fatto fatto) {
  const std::string ip = G().IndirizzoIP;
  // The old report is removed first. If it still exists, the run stops at once so that an earlier
  // report is never read as this run's result.
  const std::string log = PercorsoDati(op.nomeLog);
  std::error_code ec;
  fs::remove(log, ec);
  if (fs::exists(log, ec)) {  // an old report would be taken for this run's
    fatto(false);
    return;
  }
  P().MostraAvanzamento(op.rigaProgresso, true);
  EsecutoreTftp& tftp = P().Tftp();
  // Shared so the worker step can write the detailed outcome, which the completion callback reads
  // in place of the plain bool it receives.
  auto esito = std::make_shared<EsecutoreTftp::Esito>(EsecutoreTftp::Esito::NonAvviato);
  P().InSottofondo(
      [&tftp, esito, argomenti = ArgomentiTftp(op, ip), cartella = G().CartellaProgramma, log,
       ricezione = op.direzione == Direzione::Ricezione, locale = op.locale] {
        *esito = tftp.Esegui(argomenti, cartella, log);
        // A client stopped midway may have left part of the file.
        if (ricezione && (*esito == EsecutoreTftp::Esito::Scaduto || *esito == EsecutoreTftp::Esito::Annullato)) {
          // Only a receive removes its local file, and only when the client timed out or was
          // cancelled.
          std::error_code e;
          fs::remove(locale, e);
        }
        return *esito == EsecutoreTftp::Esito::Terminato;
      },
      [op, ip, log, esito, fatto](bool) {
        // NonAvviato means tftp_n never ran; the command line is written as the message list shows
        // it.
        if (*esito == EsecutoreTftp::Esito::NonAvviato) {
          V().Scrivi("Errore in esecuzione di <<" + RigaComandoTftp(op, ip, log) + ">>", op.coloreErroreEsecuzione);
          fatto(false);
          return;
        }
        std::error_code e;
        std::vector<std::string> righe;
        // Success needs a finished client, an existing report and a readable report; only then are
        // its lines shown and scanned for "transferred successfully".
        if (*esito != EsecutoreTftp::Esito::Terminato || !fs::exists(log, e) || !LeggiRigheFile(log, righe)) {
          fatto(false);
          return;
        }
        for (const auto& r : righe) V().Scrivi(Cp1252ToUtf8(r), colore::Nero);
        if (!righe.empty()) V().Scrivi("\r", colore::Blu);
        fatto(LogTftpRiuscito(righe));
      });
}

}  // namespace

void EseguiTrasferimento(const OperazioneTrasferimento& op, std::function<void(bool)> fatto) {
  trasferimentoInCorso = true;
  // Whatever happens, the transfer is over before the caller goes on.
  Fatto fine = [op, fatto = std::move(fatto)](bool ok) {
    // The cancellation is read first, so a user cancel gets its own line and not the bytes-moved
    // line.
    const bool annullato = !ok && P().Annullato();
    P().NascondiAvanzamento();
    // The flag is cleared before the caller's fatto, so a follow-up operation started from fatto
    // is not refused.
    trasferimentoInCorso = false;
    if (annullato) V().Scrivi("Trasferimento annullato dall'utente", colore::Rosso);
    // The file stopped moving part-way (the panel or its connection went away).
    if (!ok && !annullato) {
      const std::string riga = RigaTrasferimentoInterrotto(op, P().Avanzamento());
      if (!riga.empty()) V().Scrivi(riga, colore::Rosso);
    }
    fatto(ok);
  };
  // Firmware 310 and above use FTP; for example 309 goes through tftp_n.
  if (G().VersioneFirmware >= VersioneFtp)
    TrasferimentoFtp(op, std::move(fine));
  else
    TrasferimentoTftp(op, std::move(fine));
}

bool TrasferimentoInCorso() { return trasferimentoInCorso; }

bool RifiutaSeTrasferimentoInCorso() {
  if (!trasferimentoInCorso) return false;
  V().Scrivi("Trasferimento file già in corso: attendere la fine", colore::Rosso);
  return true;
}

bool VerificaMD5Ricevuto(const std::string& file) {
  // Both sides are compared in upper case, since the announced MD5 may come in either case.
  if (CalcolaMD5File(file) == Maiuscolo(G().Celle.MD5Atteso)) return true;
  V().Scrivi("MD5 non corrisponde!", colore::Rosso);
  return false;
}

void ScriviFileMD5(const std::string& file, const std::string& md5) {
  std::string testo = md5 + "\r\n";
  if (!ScriviFileAtomico(file, testo.data(), testo.size()))
    throw std::runtime_error("Impossibile scrivere il file " + file);
}

void EseguiSegnalandoErrori(const std::function<void()>& operazione) {
  std::string testo;
  // Every exception, known or not, ends here as one red line followed by an empty black line.
  try {
    operazione();
    return;
  } catch (const std::exception& e) {
    testo = e.what();
  } catch (...) {
    testo = "Errore sconosciuto";
  }
  V().Scrivi(UnaRiga(testo), colore::Rosso);
  V().Scrivi("", colore::Nero);
}

// ---- Fast black box download ----

bool LettoreBlackBox::Apri(const std::string& file) {
  // Closing and clearing first lets the same reader be reopened after an earlier file left eof or
  // fail set.
  Chiudi();
  file_.open(file, std::ios::binary);
  if (!file_) {
    file_.close();
    return false;
  }
  nome_ = file;
  return true;
}

void LettoreBlackBox::Chiudi() {
  if (file_.is_open()) file_.close();
  file_.clear();
}

bool LettoreBlackBox::Leggi(std::string& riga) {
  if (!file_.is_open()) return false;
  // Skip every character of code 32 or less, line ends included, up to the
  // first other character.
  int c;
  // Line ends count as code 32 or less, so the blank lines between data lines are skipped here.
  // For example "  \r\n\tABC\r\n" yields "ABC".
  while ((c = file_.get()) != EOF && static_cast<unsigned char>(c) <= 32) {
  }
  if (c == EOF) {
    if (file_.bad()) throw std::runtime_error("Errore in lettura file Black Box: " + nome_);
    return false;
  }
  riga.assign(1, static_cast<char>(c));
  std::string resto;
  // The rest of the line is read after its first character; TogliCR then removes the CR of a CR LF
  // ending.
  std::getline(file_, resto);
  if (file_.bad()) throw std::runtime_error("Errore in lettura file Black Box: " + nome_);
  riga += resto;
  TogliCR(riga);
  return true;
}

void Ricezioneblackboxveloce1Click() {
  // Only sets the request; the download itself starts when the dispatcher sees the panel's file
  // ready.
  if (Prompt().Domanda("Confermi ricezione della Black Box?", false) == Risposta::Si)
    G().Celle.RichiestaRxBlackBox = 1;
}

void RiceviBlackBoxVeloce() {
  EseguiSegnalandoErrori([] {
    if (RifiutaSeTrasferimentoInCorso()) return;
    auto& c = G().Celle;
    IniziaOperazione("Ricezione della BlackBox da KADO");
    // The local name comes from the current local time, so each download gets a new file.
    SegnaInizioTrasferimento();
    // The panel's announced name never chooses the local path.
    c.FileBlackBox = NomeFileArchivio("_BB_", P().OraLocale());

    OperazioneTrasferimento op;
    op.direzione = Direzione::Ricezione;
    op.remoto = "BlackBoxRic.txt";
    op.locale = c.FileBlackBox;
    op.nomeLog = "log_r.txt";
    op.rigaProgresso = "ricezione della BlackBox in corso...";
    op.rigaFallimento = "ricezione della BlackBox fallita " + op.remoto;
    op.interrotta = interrotta::RicezioneBlackBox;
    op.coloreFallimento = colore::Rosso;
    op.coloreErroreEsecuzione = colore::Rosso;

    EseguiTrasferimento(op, [](bool ok) {
      EseguiSegnalandoErrori([ok] {
        if (ok) {
          ScriviDurataTrasferimento();
          V().Scrivi("Spacchettamento dati in corso. Attendere....", colore::Blu);
          // The request is cleared only on success, so after a failure it stays set.
          G().Celle.RichiestaRxBlackBox = 0;
          VerificaBlackBox();
        } else {
          V().Scrivi("Problemi nella ricezione dello storico!", colore::Rosso);
        }
        V().Scrivi("", colore::Nero);
      });
    });
  });
}

void VerificaBlackBox() {
  const std::string file = G().Celle.FileBlackBox;
  // The MD5 is checked before "Fine lista" is appended, because the append changes the file.
  if (!VerificaMD5Ricevuto(file)) return;

  // A display already running is stopped, timer first, before the reader is reused.
  if (testoBlackBox.Aperto()) {
    P().AbilitaTimerSpacchettaBB(false);
    testoBlackBox.Chiudi();
  }
  V().PreparaFinestraBlackBox();

  bool ok = false;
  {
    // The block closes the appending stream before the reader opens the same file.
    std::ofstream coda(file, std::ios::binary | std::ios::app);
    if (coda) {
      coda << "Fine lista\r\n";
      coda.flush();
      ok = static_cast<bool>(coda);
    }
  }
  if (ok) ok = testoBlackBox.Apri(file);
  if (!ok) {
    V().Scrivi("Errore in lettura file Black Box: " + file, colore::Rosso);
    testoBlackBox.Chiudi();
    return;
  }
  P().AbilitaTimerSpacchettaBB(true);
}

void TimerSpacchettaBBTimer() {
  // The timer is off during the batch and is turned on again only after a full batch of
  // RigheBlackBoxPerTick lines. With 60 lines, the ticks show 25, 25 and then 10 before the end.
  P().AbilitaTimerSpacchettaBB(false);
  if (!testoBlackBox.Aperto()) return;
  EseguiSegnalandoErrori([] {
    try {
      for (int n = 0; n < RigheBlackBoxPerTick; ++n) {
        std::string riga;
        if (!testoBlackBox.Leggi(riga)) {
          std::string nome = NomeSenzaCartella(testoBlackBox.NomeFile());
          testoBlackBox.Chiudi();
          V().Scrivi("", colore::Blu);
          V().Scrivi("Ricezione BlackBox completata!", colore::Blu);
          V().MostraFileBlackBox("Dati salvati nella cartella dati nel file: <" + nome + ">");
          return;
        }
        V().AggiungiRigaBlackBox(Cp1252ToUtf8(riga));
      }
    } catch (...) {
      // The display ends with the lines shown so far; the timer stays stopped.
      testoBlackBox.Chiudi();
      // The reader is closed and the error passed on, so EseguiSegnalandoErrori writes it; the
      // timer is not re-enabled.
      throw;
    }
    P().AbilitaTimerSpacchettaBB(true);
  });
}

bool SpacchettamentoBlackBoxInCorso() { return testoBlackBox.Aperto(); }

void FermaSpacchettamentoBlackBox() {
  // The timer is stopped before the reader is closed, so no later tick finds it open.
  P().AbilitaTimerSpacchettaBB(false);
  testoBlackBox.Chiudi();
}
