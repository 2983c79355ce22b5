#pragma once
// Recording stand-ins for the windows, the clock, the timer and the two file
// transfer clients, and a private temporary folder per test.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <memory>

#include "protocollo/trasferimenti.h"
#include "model/globali.h"
#include "model/prompt.h"

namespace finti {

inline std::string CreaCartellaTemporanea(const std::string& prefisso = "brelto-test-") {
  std::string modello = (std::filesystem::temp_directory_path() / (prefisso + "XXXXXX")).string();
  std::vector<char> b(modello.begin(), modello.end());
  b.push_back('\0');
  if (!mkdtemp(b.data())) return {};
  return b.data();
}

inline void ScriviFile(const std::string& nome, const std::string& contenuto) {
  std::ofstream f(nome, std::ios::binary | std::ios::trunc);
  f << contenuto;
}

inline std::string LeggiFile(const std::string& nome) {
  std::ifstream f(nome, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct Riga {
  std::string testo;
  uint32_t colore;
  bool operator==(const Riga&) const = default;
};

class VistaRegistrata : public VistaTrasferimenti {
 public:
  std::vector<Riga> righe;
  std::vector<std::string> righeBlackBox;
  std::vector<std::string> fileBlackBox;
  std::vector<std::string> differenze;
  int finestraBlackBoxPreparata = 0;
  int pannelloMostrato = 0;
  int configurazioneCambiata = 0;
  int collegamentoChiuso = 0;
  int differenzeMostrate = 0;

  void Scrivi(const std::string& testo, uint32_t colore) override { righe.push_back({testo, colore}); }
  void MostraPannelloMessaggi() override { ++pannelloMostrato; }
  void PreparaFinestraBlackBox() override {
    ++finestraBlackBoxPreparata;
    righeBlackBox.clear();
  }
  void AggiungiRigaBlackBox(const std::string& riga) override { righeBlackBox.push_back(riga); }
  void MostraFileBlackBox(const std::string& testo) override { fileBlackBox.push_back(testo); }
  void MostraDifferenze(const std::vector<std::string>& r) override {
    ++differenzeMostrate;
    differenze = r;
  }
  void ConfigurazioneCambiata() override { ++configurazioneCambiata; }
  void ChiudiCollegamento() override { ++collegamentoChiuso; }

  std::vector<std::string> Testi() const {
    std::vector<std::string> t;
    for (const auto& r : righe) t.push_back(r.testo);
    return t;
  }
  bool Contiene(const std::string& testo, uint32_t colore) const {
    for (const auto& r : righe)
      if (r.testo == testo && r.colore == colore) return true;
    return false;
  }
};

// An FTP client that works on a local folder standing for the panel's.
class FtpFinto : public ClienteFtp {
 public:
  std::string cartellaRemota;
  bool connessioneRiuscita = true;
  bool trasferimentoRiuscito = true;
  std::vector<std::string> chiamate;
  bool connesso = false;

  bool Connetti(const std::string& host) override {
    chiamate.push_back("Connetti " + host);
    connesso = connessioneRiuscita;
    return connessioneRiuscita;
  }
  bool Scarica(const std::string& remoto, const std::string& locale) override {
    chiamate.push_back("Scarica " + remoto + " " + locale);
    if (!trasferimentoRiuscito || std::filesystem::exists(locale)) return false;
    std::error_code ec;
    std::filesystem::copy_file(cartellaRemota + "/" + remoto, locale, ec);
    return !ec;
  }
  bool Carica(const std::string& locale, const std::string& remoto) override {
    chiamate.push_back("Carica " + locale + " " + remoto);
    if (!trasferimentoRiuscito) return false;
    std::error_code ec;
    std::filesystem::copy_file(locale, cartellaRemota + "/" + remoto,
                               std::filesystem::copy_options::overwrite_existing, ec);
    return !ec;
  }
  void Disconnetti() override {
    chiamate.push_back("Disconnetti");
    connesso = false;
  }
};

// A TFTP client whose report is scripted.
class TftpFinto : public EsecutoreTftp {
 public:
  Esito esito = Esito::Terminato;
  bool scriviLog = true;
  std::string log = "Transfer: transferred successfully\r\n";
  std::vector<std::vector<std::string>> argomenti;
  std::vector<std::string> cartelle;
  std::vector<std::string> fileLog;

  std::string parziale;  // written to the local file of a GET that does not end
  Esito Esegui(const std::vector<std::string>& a, const std::string& cartella, const std::string& fl) override {
    argomenti.push_back(a);
    cartelle.push_back(cartella);
    fileLog.push_back(fl);
    if (esito == Esito::NonAvviato) return esito;
    if (esito != Esito::Terminato && a.size() == 4 && a[1] == "GET") ScriviFile(a[3], parziale);
    if (scriviLog) ScriviFile(fl, log);
    return esito;
  }
};

class PiattaformaFinta : public PiattaformaTrasferimenti {
 public:
  FtpFinto ftp;
  TftpFinto tftp;
  double adesso = 1000.0;
  double passo = 0.0;  // added to the clock at every reading
  DataOraLocale ora{2026, 12, 13, 14, 59, 30};
  char separatore = ',';
  bool timerAbilitato = false;
  int abilitazioniTimer = 0;

  double Adesso() override {
    double t = adesso;
    adesso += passo;
    return t;
  }
  DataOraLocale OraLocale() override { return ora; }
  char SeparatoreDecimale() override { return separatore; }
  void AbilitaTimerSpacchettaBB(bool a) override {
    timerAbilitato = a;
    if (a) ++abilitazioniTimer;
  }
  ClienteFtp& Ftp() override { return ftp; }
  EsecutoreTftp& Tftp() override { return tftp; }

  // Steps held back (differito) until the test runs them, as a worker would.
  bool differito = false;
  std::vector<std::pair<std::function<bool()>, std::function<void(bool)>>> passi;
  bool annullato = false;
  std::vector<std::string> avanzamento;  // "+phase" shown (new transfer), "phase", "-" hidden
  void InSottofondo(std::function<bool()> lavoro, std::function<void(bool)> fatto) override {
    if (differito)
      passi.emplace_back(std::move(lavoro), std::move(fatto));
    else
      fatto(lavoro());
  }
  // Runs the held steps, and the ones they lead to, to the end.
  void CompletaPassi() {
    while (!passi.empty()) {
      auto passo = std::move(passi.front());
      passi.erase(passi.begin());
      passo.second(passo.first());
    }
  }
  void MostraAvanzamento(const std::string& testo, bool inizio) override {
    avanzamento.push_back((inizio ? "+" : "") + testo);
  }
  void NascondiAvanzamento() override { avanzamento.push_back("-"); }
  bool Annullato() override { return annullato; }
  ByteTrasferiti byte;  // what the step reports it had moved
  ByteTrasferiti Avanzamento() override { return byte; }
};

// A plant in a private temporary folder: its data folder, a "panel" folder
// that the fake FTP client serves, the recording view and fake platform
// installed, and a scripted prompt.
class ImpiantoDiProva : public ::testing::Test {
 protected:
  void SetUp() override {
    NuoviGlobali();
    radice = CreaCartellaTemporanea();
    ASSERT_FALSE(radice.empty());
    dati = radice + "/dati";
    remota = radice + "/centrale";
    std::filesystem::create_directories(dati);
    std::filesystem::create_directories(remota);
    G().CartellaConfigurazioni = dati;
    G().CartellaProgramma = radice;
    G().NomeImpianto = "impianto";
    G().IndirizzoIP = "10.0.0.7";
    G().VersioneFirmware = 310;
    piattaforma.ftp.cartellaRemota = remota;
    ImpostaTrasferimenti(&vista, &piattaforma);
    prompt = std::make_shared<PromptScriptato>();
    ImpostaPrompt(prompt);
  }
  void TearDown() override {
    ImpostaTrasferimenti(nullptr, nullptr);
    ImpostaPrompt(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(radice, ec);
  }

  std::string radice, dati, remota;
  VistaRegistrata vista;
  PiattaformaFinta piattaforma;
  std::shared_ptr<PromptScriptato> prompt;
};

// What the transfer tests name unqualified: the file helpers, the recorded
// message line and the message-list colours.
namespace abbreviazioni {
using finti::LeggiFile;
using finti::Riga;
using finti::ScriviFile;
inline constexpr uint32_t Nero = colore::Nero;
inline constexpr uint32_t Blu = colore::Blu;
inline constexpr uint32_t Rosso = colore::Rosso;
}  // namespace abbreviazioni

}  // namespace finti
