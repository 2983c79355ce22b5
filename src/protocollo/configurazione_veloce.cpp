/*
 * Moves the whole configuration between G().Configurazione and one-message-per-line text files.
 * Sending drives the element codec through StatoProtocollo until CodiceTrasferimento reaches 127,
 * writes the lines together with an MD5 file, and uploads them. Receiving downloads into a fixed
 * local name and, once the MD5 is checked, either applies the file or compares it. Both paths go
 * through LeggiFileConfigurazione, which clears FlagDifferenze and decodes each line straight into
 * the live record. For that reason both keep a copy of the record and put it back whenever the
 * decoded result must not stay. The menu handlers only arm flags in G().Celle, except import,
 * which applies the file directly.
 */
#include "protocollo/configurazione_veloce.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "model/campi_elemento.h"
#include "model/codec.h"
#include "model/costanti.h"
#include "model/cp1252.h"
#include "model/file_configurazione.h"
#include "model/globali.h"
#include "model/prompt.h"
#include "model/utilita.h"

namespace fs = std::filesystem;

namespace {

VistaTrasferimenti& V() { return VistaDeiTrasferimenti(); }

// Clears the whole array, every table and element, including the index-0 entries that
// ListaDifferenze never reads.
void PulisciFlagDifferenze() { std::memset(G().FlagDifferenze, 0, sizeof G().FlagDifferenze); }

std::string RigaBak() { return "<" + G().NomeFileConfigurazione + ".bak>"; }

// A text for a file: Windows-1252 where it has a form there, else as it is.
std::string PerFile(const std::string& utf8) {
  // When the conversion yields nothing, the line is written unchanged as UTF-8.
  auto t = Utf8ToCp1252(utf8);
  return t ? *t : utf8;
}

bool LeggiFileIntero(const std::string& nome, std::string& contenuto) {
  std::ifstream f(nome, std::ios::binary);
  if (!f) return false;
  std::stringstream s;
  s << f.rdbuf();
  if (f.bad()) return false;
  contenuto = s.str();
  return true;
}

}  // namespace

// ---- Plain pieces ----

std::vector<std::string> CostruisciFileConfigurazione() {
  auto& sp = G().StatoProtocollo;
  // Table 1's element count seeds both the last element and the number left to send. Code 51 with
  // step 1 starts at table 1, element 1.
  const int32_t primi = ElementiTabella(1);
  sp.InvioCompleto = 1;
  sp.CodiceTrasferimento = 51;
  sp.ElementoTrasferimento = 1;
  sp.UltimoElemento = static_cast<uint16_t>(primi);
  sp.ElementiDaInviare = static_cast<uint32_t>(primi);
  sp.ModoTrasferimento = 51;
  sp.PassoInvio = 1;

  std::vector<std::string> righe;
  bool interrotto = false;
  // Nothing in this loop changes CodiceTrasferimento, so ending the loop depends on
  // CodificaElementoCfg advancing it to 127.
  while (sp.CodiceTrasferimento != 127) {
    std::string messaggio;
    if (!CodificaElementoCfg(messaggio)) {
      interrotto = true;
      break;
    }
    righe.push_back(std::move(messaggio));
  }
  // The poller must send nothing of it.
  sp.CodiceTrasferimento = 0;
  sp.ModoTrasferimento = 0;
  sp.InvioCompleto = 0;
  sp.PassoInvio = 0;
  // The state is reset before the throw, so an interrupted build also leaves no transfer armed.
  // Any lines built so far are discarded.
  if (interrotto) throw std::runtime_error("Invio configurazione interrotto: file di configurazione incompleto");
  return righe;
}

EsitoLetturaConfigurazione LeggiFileConfigurazione(const std::string& file) {
  EsitoLetturaConfigurazione esito;
  PulisciFlagDifferenze();
  std::vector<std::string> righe;
  if (!LeggiRigheFile(file, righe)) {
    esito.errore = "Impossibile leggere il file " + file;
    return esito;
  }
  auto& sp = G().StatoProtocollo;
  for (std::size_t i = 0; i < righe.size(); ++i) {
    // Blank lines and leading blanks are no part of a message.
    const std::string& riga = righe[i];
    // Every byte up to 32, control characters included, counts as a leading blank.
    std::size_t inizio = 0;
    while (inizio < riga.size() && static_cast<unsigned char>(riga[inizio]) <= 32) ++inizio;
    // A line made only of such bytes is skipped and is not an error.
    if (inizio == riga.size()) continue;
    sp.ModoTrasferimento = 30;
    EsitoElemento r = DecodificaElementoCfg(riga.substr(inizio), "$");
    if (!r.ok()) {
      // riga counts from 1 over all lines of the file, blank ones included, so an error on the
      // third line gives 3.
      esito.riga = static_cast<int>(i) + 1;
      esito.errore = r.errore;
      return esito;
    }
    // A line the decoder accepts without storing anything is read but not counted.
    // ApplicaFileConfigurazione requires at least one stored line.
    if (r.esito == EsitoDecodifica::Memorizzato) ++esito.memorizzati;
  }
  esito.ok = true;
  return esito;
}

EsitoApplicazione ApplicaFileConfigurazione(const std::string& file) {
  auto& g = G();
  // What the record and its mark were: a file that cannot be applied whole
  // leaves both exactly so.
  auto prima = std::make_unique<TConfigurazione>(g.Configurazione);
  const uint8_t modificati = g.DatiModificati;
  EsitoApplicazione esito;
  // Decoding writes straight into g.Configurazione, so an error partway leaves a half-updated
  // record until the copy is put back below.
  EsitoLetturaConfigurazione lettura = LeggiFileConfigurazione(file);
  if (!lettura.ok) {
    esito.dettaglio = lettura.riga > 0 ? "Riga " + std::to_string(lettura.riga) + ": " + lettura.errore : lettura.errore;
  } else if (lettura.memorizzati == 0) {
    // A file that stores nothing is no configuration: it must not pass for one.
    esito.dettaglio = "Nessun elemento di configurazione nel file";
  } else if (!ConservaFilePrecedente()) {
    // A failure here also undoes the decoded record, although the .bak may already have been
    // written.
    esito.dettaglio = std::string(TestoErroreSalvataggio) + g.NomeFileConfigurazione;
  } else {
    esito.ok = true;
    // Success returns before the restore, so the decoded record stays, and it has already been
    // saved.
    return esito;
  }
  // Every failure branch above reaches this restore.
  g.Configurazione = *prima;
  g.DatiModificati = modificati;
  return esito;
}

bool ConservaFilePrecedente() {
  const std::string& nome = G().NomeFileConfigurazione;
  // With no configuration file name there is nothing to back up or save to, so the apply fails.
  if (nome.empty()) return false;
  // A copy rather than a move: should the save below fail, the configuration
  // file is still there as it was.
  std::string contenuto;
  if (!LeggiFileIntero(nome, contenuto)) return false;
  // The copy is written before anything is saved, and any existing .bak is replaced. If this step
  // fails, the configuration file has not been touched.
  if (!ScriviFileAtomico(nome + ".bak", contenuto.data(), contenuto.size())) return false;
  // The record is the one received or imported as a whole: the windows show
  // it afresh (ConfigurazioneCambiata), a field being typed in keeping its text.
  return SalvaConfigurazione(nome, G().Configurazione, Scrittura::Automatica);
}

std::vector<std::string> ListaDifferenze(const std::string& fileConfigurazione, const DataOraLocale& ora) {
  std::vector<std::string> righe;
  righe.push_back("Impianto: " + NomeSenzaCartella(fileConfigurazione));
  char data[64];
  // Each field is reduced modulo 100 (the year modulo 10000), so it prints in at most two or four
  // digits. For example, year 12345 prints as 2345.
  std::snprintf(data, sizeof data, "%02d-%02d-%04d %02d:%02d:%02d", ora.giorno % 100, ora.mese % 100,
                ora.anno % 10000, ora.ora % 100, ora.minuti % 100, ora.secondi % 100);
  righe.push_back(std::string("Data confronto: ") + data);
  int totale = 0;
  // A table's heading is added only before its first marked element, so tables without differences
  // do not appear at all.
  for (int t = 1; t <= NumeroTabelle; ++t) {
    bool primo = true;
    for (int n = 1; n <= MaxElementiTabella; ++n) {
      if (!G().FlagDifferenze[t][n]) continue;
      if (primo) {
        righe.push_back("");
        righe.push_back("Tabella " + std::string(NomiTabelle[static_cast<std::size_t>(t)]));
        primo = false;
      }
      righe.push_back("    Elemento: " + std::to_string(n));
      ++totale;
    }
  }
  righe.push_back("");
  // The total counts marked elements across all tables: two in table 1 plus one in table 3 gives
  // 3.
  righe.push_back("** Differenze rilevate: " + std::to_string(totale) + " **");
  righe.push_back(std::string(45, '*'));
  righe.push_back("");
  righe.push_back("");
  return righe;
}

// ---- Operations ----

void InviaConfigurazioneVeloce() {
  EseguiSegnalandoErrori([] {
    // A transfer already in progress ends the operation before any of the steps below run.
    if (RifiutaSeTrasferimentoInCorso()) return;
    auto& c = G().Celle;
    IniziaOperazione("Invio configurazioni a KADO");
    SegnaInizioTrasferimento();
    c.NomeFileTrasferimento = "CfgTrasf.txt";
    const std::string file = PercorsoDati("CfgTrasf.txt");

    std::string testo;
    // Lines are joined with CRLF. A codec stop throws here, before any file is written.
    for (const auto& r : CostruisciFileConfigurazione()) testo += r + "\r\n";
    if (!ScriviFileAtomico(file, testo.data(), testo.size()))
      throw std::runtime_error("Impossibile scrivere il file " + file);

    // The MD5 is computed from the file as written to disk and then also stored in
    // MD5_FileTrasf.txt.
    c.MD5FileTrasferito = CalcolaMD5File(file);
    ScriviFileMD5(PercorsoDati("MD5_FileTrasf.txt"), c.MD5FileTrasferito);

    OperazioneTrasferimento op;
    op.direzione = Direzione::Invio;
    op.remoto = "CfgToKADO.txt";
    op.locale = file;
    op.nomeLog = "log_t.txt";
    op.rigaProgresso = "trasferimento del file in corso...";
    op.rigaFallimento = "trasferimento file fallita " + file;
    op.interrotta = interrotta::InvioConfigurazione;
    op.coloreFallimento = colore::Rosso;
    op.coloreErroreEsecuzione = colore::Blu;
    // The callback captures file by value, so it holds its own copy whenever it runs.
    EseguiTrasferimento(op, [file](bool ok) {
      EseguiSegnalandoErrori([&] {
        // Archived whatever the outcome; a failed move is not reported.
        std::error_code ec;
        // The archive move runs before the outcome is checked and its error code is ignored, so
        // the messages below appear either way.
        fs::rename(file, NomeFileArchivio("_CfgTrasf_", PiattaformaDeiTrasferimenti().OraLocale()), ec);

        if (ok) {
          ScriviDurataTrasferimento();
          V().Scrivi("", colore::Blu);
          V().Scrivi("Trasferimento configurazioni effettuato", colore::Blu);
          V().Scrivi("Attendere conferma dalla centrale", colore::Blu);
          // The flag records only that the upload finished; the panel's confirmation is awaited
          // separately.
          G().Celle.InvioConfigurazioneFatto = 1;
        } else {
          V().Scrivi("Problemi nel trasferimento configurazioni!", colore::Rosso);
        }
        V().Scrivi("", colore::Nero);
      });
    });
  });
}

bool ApplicaConfigurazioneRicevuta() {
  // Uses the same fixed local name as RiceviConfigurazioneVeloce. A failed MD5 check returns false
  // before the record is touched.
  const std::string file = PercorsoDati("CfgKadoRic.txt");
  if (!VerificaMD5Ricevuto(file)) return false;
  EsitoApplicazione esito = ApplicaFileConfigurazione(file);
  // Called on success and on failure alike, because a failed apply has also put the record back.
  V().ConfigurazioneCambiata();
  if (!esito.ok) {
    V().Scrivi("Errore in lettura file di importazione: " + file, colore::Rosso);
    V().Scrivi(esito.dettaglio, colore::Rosso);
    return false;
  }
  V().Scrivi("", colore::Blu);
  V().Scrivi("Ricezione configurazione completata!", colore::Blu);
  V().Scrivi("La configurazione precedente è salvata nel file:", colore::Blu);
  V().Scrivi(RigaBak(), colore::Blu);
  return true;
}

bool ConfrontaConfigurazioneRicevuta() {
  const std::string file = PercorsoDati("CfgKadoRic.txt");
  if (!VerificaMD5Ricevuto(file)) return false;

  auto& g = G();
  // The compare decodes the panel's file into the live record only to mark differences. The copy
  // and the unsaved-changes flag are therefore restored both on the failure path and after the
  // list is shown.
  auto copia = std::make_unique<TConfigurazione>(g.Configurazione);
  const uint8_t modificati = g.DatiModificati;
  auto ripristina = [&] {
    g.Configurazione = *copia;
    // Clearing here keeps marks from outliving the compare; on the success path the list has
    // already been built from them.
    PulisciFlagDifferenze();
    // The record is exactly as before: so is its unsaved-changes state.
    g.DatiModificati = modificati;
    V().ConfigurazioneCambiata();
  };

  EsitoLetturaConfigurazione lettura = LeggiFileConfigurazione(file);
  // A file that stores nothing counts as a read error too, so no list is produced for it.
  if (!lettura.ok || lettura.memorizzati == 0) {
    ripristina();
    V().Scrivi("Errore in lettura configurazioni: " + file, colore::Rosso);
    return false;
  }
  std::vector<std::string> righe = ListaDifferenze(g.NomeFileConfigurazione, PiattaformaDeiTrasferimenti().OraLocale());
  V().MostraDifferenze(righe);
  // The restore comes before the archive write, so a failed write throws with the record already
  // put back.
  ripristina();

  std::string testo;
  // The window receives the UTF-8 lines, and only the archived copy is converted with PerFile.
  for (const auto& r : righe) testo += PerFile(r) + "\r\n";
  std::string nome = NomeFileArchivio("_Differenze_", PiattaformaDeiTrasferimenti().OraLocale());
  if (!ScriviFileAtomico(nome, testo.data(), testo.size())) throw std::runtime_error("Impossibile scrivere il file " + nome);

  V().Scrivi("", colore::Blu);
  V().Scrivi("Confronto differenze configurazione completata!", colore::Blu);
  return true;
}

void RiceviConfigurazioneVeloce() {
  EseguiSegnalandoErrori([] {
    if (RifiutaSeTrasferimentoInCorso()) return;
    IniziaOperazione("Ricezione configurazioni da KADO");
    SegnaInizioTrasferimento();
    // The panel's announced name never chooses the local path.
    const std::string file = PercorsoDati("CfgKadoRic.txt");
    // From VersioneFtp on, any earlier file of that name is removed before the download. The error
    // code absorbs the case where no such file exists.
    if (G().VersioneFirmware >= VersioneFtp) {
      std::error_code ec;
      fs::remove(file, ec);
    }

    OperazioneTrasferimento op;
    op.direzione = Direzione::Ricezione;
    op.remoto = "CfgFromKADO.txt";
    op.locale = file;
    op.nomeLog = "log_r.txt";
    op.rigaProgresso = "ricezione del file in corso...";
    op.rigaFallimento = "ricezione file fallita " + op.remoto;
    // ConfrontoVeloce, set by the two menu handlers, decides which interruption code this
    // operation reports.
    op.interrotta =
        G().Celle.ConfrontoVeloce == 1 ? interrotta::ConfrontoConfigurazione : interrotta::RicezioneConfigurazione;
    op.coloreFallimento = colore::Blu;
    op.coloreErroreEsecuzione = colore::Blu;

    EseguiTrasferimento(op, [file](bool ok) {
      EseguiSegnalandoErrori([&] {
        auto& c = G().Celle;
        if (ok) {
          ScriviDurataTrasferimento();
          V().Scrivi("Spacchettamento dati in corso. Attendere....", colore::Blu);
          // Applying or comparing runs in its own EseguiSegnalandoErrori call, separate from the
          // clearing and archiving that follow.
          EseguiSegnalandoErrori([&] {
            if (c.ConfrontoVeloce == 1)
              ConfrontaConfigurazioneRicevuta();
            else
              ApplicaConfigurazioneRicevuta();
          });
          // The flag is cleared only after a successful download; a failed one leaves
          // RichiestaRxConfigurazione as it was.
          c.RichiestaRxConfigurazione = 0;
          std::string archivio = NomeFileArchivio("_CfgRic_", PiattaformaDeiTrasferimenti().OraLocale());
          std::error_code ec;
          // An archive of the same name is removed first. ec is then overwritten by the rename, so
          // only the rename's failure is reported.
          fs::remove(archivio, ec);
          fs::rename(file, archivio, ec);
          // This runs inside the handling of the panel's reply: no box may
          // hold the link, the message list tells the user.
          if (ec) V().Scrivi("rename fallito", colore::Rosso);
        } else {
          V().Scrivi("Problemi nella ricezione delle configurazioni!", colore::Rosso);
        }
        V().Scrivi("", colore::Nero);
      });
    });
  });
}

// ---- Menus ----

void Invioconfigurazioneveloce1Click() {
  // This check also runs before the question, so the user is never asked to confirm while a
  // transfer is in progress.
  if (RifiutaSeTrasferimentoInCorso()) return;
  if (Prompt().Domanda("Confermi invio totale delle configurazioni?", false) == Risposta::Si)
    InviaConfigurazioneVeloce();
}

void Ricezioneconfigurazioneveloce1Click() {
  if (Prompt().Domanda("Confermi ricezione totale delle configurazioni?", false) != Risposta::Si) return;
  // Unsaved changes are offered for saving before the receive can replace them. Cancelling there
  // arms nothing.
  if (!ChiediSalvataggioModifiche()) return;
  G().Celle.RichiestaRxConfigurazione = 1;
  G().Celle.ConfrontoVeloce = 0;
}

void Confrontoconfigurazioneveloce1Click() {
  // The compare puts the record back afterwards, so unlike the receive it does not offer to save
  // changes first.
  if (Prompt().Domanda("Confermi confronto totale delle configurazioni?", false) != Risposta::Si) return;
  G().Celle.RichiestaRxConfigurazione = 1;
  G().Celle.ConfrontoVeloce = 1;
}

void Importadati1Click() {
  // The link is closed before anything else, even if the user then cancels.
  V().ChiudiCollegamento();
  if (!ChiediSalvataggioModifiche()) return;
  V().MostraPannelloMessaggi();
  V().Scrivi("Importazione dati di configurazione", colore::Blu);
  std::string scelto =
      Prompt().ApriFile("Apertura file dati", G().CartellaConfigurazioni, "Files dati centrale (*.txt)");
  // An empty path ends the import with the record untouched.
  if (scelto.empty()) return;
  EseguiSegnalandoErrori([&] {
    EsitoApplicazione esito = ApplicaFileConfigurazione(scelto);
    V().ConfigurazioneCambiata();
    if (!esito.ok) {
      V().Scrivi("Errore in lettura file di importazione: " + scelto, colore::Rosso);
      V().Scrivi(esito.dettaglio, colore::Rosso);
      return;
    }
    V().Scrivi("Importazione configurazione completata!", colore::Blu);
    V().Scrivi("La configurazione precedente è salvata nel file:", colore::Blu);
    V().Scrivi(RigaBak(), colore::Blu);
  });
}
