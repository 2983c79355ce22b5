// The panel link's life cycle without the platform: frames cut from the byte
// stream, opening and closing on both transports, the menus of every link
// state, the reconnection after a reset, the Comandi menu and the end of the
// file-transfer time-out.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "aiuti.h"
#include "protocollo/collegamento.h"
#include "protocollo/comandi_menu.h"
#include "model/globali.h"
#include "model/prompt.h"
#include "peer/centrale_simulata.h"

using namespace prova;

namespace {

// A fake of the link's environment that records each call Collegamento makes, so the tests can
// check them afterwards. Timers are only flags and intervals, with no clock. The TCP socket and
// the serial port are string buffers, and their state is set by the test.
class AmbienteFinto : public AmbienteCollegamento {
 public:
  // attivo is set by AvviaTimer and RiavviaTimer and cleared by FermaTimer. intervallo is set by
  // AvviaTimer or ImpostaIntervallo, and RiavviaTimer keeps the previous one. avvii counts every
  // start and restart.
  struct StatoTimer {
    bool attivo = false;
    int intervallo = 0;
    int avvii = 0;
  };

  // Holds the last enable state of each menu item by name. A name that is absent was never
  // touched: Voce reads it as false, and Impostata tells it apart from an explicit false.
  std::map<std::string, bool> voci;
  // sb1_p1 holds the last text from TestoConnessione. sb1_p2 and colore_p2 hold the last
  // StatoCollegamento text and its colour.
  std::string sb1_p1, sb1_p2;
  uint32_t colore_p2 = 0;
  // err_l4 keeps the last address error text even after NascondiErroreIndirizzo clears the
  // visibility flag.
  std::string err_l4;
  bool err_l4_visibile = false;
  int etichette_nascoste = 0;
  bool memo_visibile = false;
  // Every line written, in order, with its colour, empty separator lines included. UltimaRiga
  // skips the empty ones when it looks back.
  std::vector<std::pair<std::string, uint32_t>> righe;
  // Only the texts that reached GestisciEccezione, whether they then armed a reconnection or
  // became a red line.
  std::vector<std::string> eccezioni;
  int cursore = 0;  // +1 wait, -1 normal
  std::vector<std::pair<std::string, std::string>> tracce;
  // Plain call counters. Tests compare them against a baseline or a minimum, because several paths
  // may call the same hook more than once.
  int nascondi_progresso = 0, disabilita = 0, abilita = 0, svuota_allarmi = 0, azzera_stati = 0, chiudi_stati = 0;
  std::string console;
  // Indexed by the TimerCollegamento value cast to int, so every timer the link uses must map into
  // 0..4.
  StatoTimer timer[5];
  // TCP
  std::vector<std::pair<std::string, uint16_t>> connessioni;
  // ConnettiTcp never sets this. A test sets it to true before delivering SocketClientConnected,
  // to simulate an accepted connection, and DisconnettiTcp clears it again.
  bool tcp = false;
  int disconnessioni = 0;
  std::string inviati_tcp;
  // Serial
  int porte = 1;
  bool annulla = false;
  // Decides whether ApriPortaSeriale succeeds; seriale_aperta follows it on each open attempt.
  bool apertura_ok = true;
  std::string nome_porta = "/dev/pts/9";
  bool seriale_aperta = false;
  int chiusure_porta = 0;
  std::string inviati_seriale;

  // Mutable access to a timer's record; TimerAttivo does the same lookup read-only.
  StatoTimer& T(TimerCollegamento t) { return timer[static_cast<int>(t)]; }
  // True only when the item was set and its last setting was true.
  bool Voce(const std::string& nome) const {
    auto it = voci.find(nome);
    return it != voci.end() && it->second;
  }
  bool Impostata(const std::string& nome) const { return voci.count(nome) != 0; }

  void AbilitaVoce(const char* nome, bool a) override { voci[nome] = a; }
  void TestoConnessione(const std::string& t) override { sb1_p1 = t; }
  void StatoCollegamento(std::string_view t, uint32_t c) override {
    sb1_p2 = std::string(t);
    colore_p2 = c;
  }
  void MostraErroreIndirizzo(std::string_view t) override {
    err_l4 = std::string(t);
    err_l4_visibile = true;
  }
  void NascondiErroreIndirizzo() override { err_l4_visibile = false; }
  void NascondiEtichetteAbilitazione() override { ++etichette_nascoste; }
  void MostraMessaggi() override { memo_visibile = true; }
  void Scrivi(const std::string& t, uint32_t c) override { righe.emplace_back(t, c); }
  // The match on "Socket Error" is a substring search, so both a dropped connection and a refused
  // one ("Socket Error: Connection refused") arm the reconnection whenever it is enabled.
  void GestisciEccezione(const std::string& t) override {
    // As the program-wide handler does.
    eccezioni.push_back(t);
    // With a reconnection enabled, the error writes no line at all. Instead, the Riconnessione
    // timer is armed at 1000 ms, and each later refusal arms it again.
    if (t.find("Socket Error") != std::string::npos && G().RiconnessioneAbilitata)
      AvviaTimer(TimerCollegamento::Riconnessione, 1000);
    else
      righe.emplace_back(t, ColoreRosso);
  }
  void CursoreAttesa() override { cursore = 1; }
  void CursoreNormale() override { cursore = -1; }
  void Ridisegna() override {}
  void Traccia(std::string_view p, std::string_view t) override { tracce.emplace_back(p, t); }
  void NascondiProgresso() override { ++nascondi_progresso; }
  void DisabilitaTrasferimenti() override { ++disabilita; }
  void AbilitaTrasferimenti() override { ++abilita; }
  void SvuotaListaAllarmi() override { ++svuota_allarmi; }
  void AzzeraStati() override { ++azzera_stati; }
  void ChiudiStatiEAllarmi() override { ++chiudi_stati; }
  void RiceviConsole(std::string_view b) override { console += b; }
  // Sets the interval and counts a start. A second call while the timer is already active just
  // overwrites the interval.
  void AvviaTimer(TimerCollegamento t, int ms) override {
    T(t).attivo = true;
    T(t).intervallo = ms;
    ++T(t).avvii;
  }
  // Keeps the interval from the last AvviaTimer or ImpostaIntervallo; only the active flag and the
  // counter change.
  void RiavviaTimer(TimerCollegamento t) override {
    T(t).attivo = true;
    ++T(t).avvii;
  }
  void FermaTimer(TimerCollegamento t) override { T(t).attivo = false; }
  bool TimerAttivo(TimerCollegamento t) const override { return timer[static_cast<int>(t)].attivo; }
  void ImpostaIntervallo(TimerCollegamento t, int ms) override { T(t).intervallo = ms; }
  // Records only the target. Whether the connection succeeds is decided later, by the test setting
  // tcp and delivering SocketClientConnected or ErroreConnessione.
  void ConnettiTcp(const std::string& ip, uint16_t porta) override { connessioni.emplace_back(ip, porta); }
  void DisconnettiTcp() override {
    tcp = false;
    ++disconnessioni;
  }
  bool TcpConnesso() const override { return tcp; }
  void InviaTcp(std::string_view b) override { inviati_tcp += b; }
  int CercaPorteCOM() override { return porte; }
  // Cancelling the port choice is simulated by annulla; the chosen name is always nome_porta.
  bool SelezionaPorta() override { return !annulla; }
  std::string PortaSelezionata() const override { return nome_porta; }
  bool ApriPortaSeriale() override {
    seriale_aperta = apertura_ok;
    return apertura_ok;
  }
  // Each close is counted, so a second close of an already closed port would show up as a second
  // count.
  void ChiudiPortaSeriale() override {
    seriale_aperta = false;
    ++chiusure_porta;
  }
  void InviaSeriale(std::string_view b) override { inviati_seriale += b; }
};

// The fixture builds fresh globals, primary and router addresses, a scripted prompt, a
// Collegamento over the fake environment and a simulated panel at level 0. Its helpers drive the
// exchange loop by hand: a transmit tick, the bytes taken from the fake's buffer, and the panel's
// answer handed back as received data.
class CicloCollegamento : public ::testing::Test {
 protected:
  void SetUp() override {
    Configura(0);
    auto& cfg = G().Configurazione;
    cfg.indirizzo_IP = 0x0A000001;  // 10.0.0.1
    // Primary port 3001. The "Secondaria" choices are expected on 3002, one above it.
    cfg.porta_TCP = 3001;
    cfg.indirizzo_IP_esterno = 0xC0A80001;  // 192.168.0.1
    // With the external port left at 0, the router choices in the first TCP test are still
    // expected on 3001 and 3002.
    cfg.porta_TCP_esterna = 0;
    // The menu handlers ask their questions through this prompt and consume its scripted answers
    // and inputs in order.
    prompt = std::make_shared<PromptScriptato>();
    ImpostaPrompt(prompt);
    coll = std::make_unique<Collegamento>(amb, nullptr, &casuale);
    ParametriCentrale p;
    p.livello = 0;
    centrale = std::make_unique<CentraleSimulata>(p);
  }
  // Removes the process-wide prompt, so the next test does not reach a scripted prompt from a
  // fixture that is gone.
  void TearDown() override { ImpostaPrompt(nullptr); }

  // Simulates a successful primary connection in the socket's own order: the choice, then the
  // socket marked as up, then the connected event.
  void ConnettiTcp() {
    coll->Primaria1Click();
    amb.tcp = true;
    coll->SocketClientConnected();
  }
  // A transmit tick and the panel's answer, as the socket delivers it.
  void ScambioTcp() {
    // The tick sends whatever frame is due into inviati_tcp. std::exchange empties the buffer, so
    // the next exchange sees only new bytes. If nothing went out, or the panel gives no answer,
    // nothing is delivered.
    coll->TimerDelayTxTimer();
    std::string inviato = std::exchange(amb.inviati_tcp, {});
    if (inviato.empty()) return;
    if (auto r = centrale->Ricevi(inviato)) coll->DatiTcp(*r);
  }
  // Same exchange over the serial buffer and the serial receive path.
  void ScambioSeriale() {
    coll->TimerDelayTxTimer();
    RispostaSeriale();
  }
  // Kept separate from the tick because opening the serial link sends its first frame at once, and
  // that frame only needs answering.
  void RispostaSeriale() {
    std::string inviato = std::exchange(amb.inviati_seriale, {});
    if (inviato.empty()) return;
    if (auto r = centrale->Ricevi(inviato)) coll->PortaSerialeTriggerAvail(*r);
  }
  // At most 10 exchanges. ASSERT_EQ then stops the calling test if the link never came up, rather
  // than letting later checks fail confusingly.
  void FinoACollegamentoAttivo(bool seriale = false) {
    for (int i = 0; i < 10 && !G().StatoProtocollo.CollegamentoAttivo; ++i) seriale ? ScambioSeriale() : ScambioTcp();
    ASSERT_EQ(G().StatoProtocollo.CollegamentoAttivo, 1);
  }
  // Up, identified, and the version and GSM requests of the link's start answered.
  void FinoAInattivo() {
    // The link is idle when it is up and identified (state 2), with no command pending and no
    // version or GSM request outstanding; 20 exchanges is the limit.
    auto fermo = [] {
      const auto& g = G();
      return g.StatoProtocollo.CollegamentoAttivo && g.StatoProtocollo.StatoIdentificazione == 2 &&
             g.StatoProtocollo.ComandoPendente == 0 && g.Celle.RichiestaVersione == 0 && g.Celle.RichiestaDatiGSM == 0;
    };
    for (int i = 0; i < 20 && !fermo(); ++i) ScambioTcp();
    ASSERT_TRUE(fermo());
  }
  // Looks back past empty separator lines. For example, after a connection the block ends with an
  // empty line, so the check applies to the "...: Attiva" line before it. With no non-empty line
  // it returns false.
  bool UltimaRiga(const std::string& testo, uint32_t colore) const {
    for (auto it = amb.righe.rbegin(); it != amb.righe.rend(); ++it)
      if (!it->first.empty()) return it->first == testo && it->second == colore;
    return false;
  }

  // Declared before coll, so as a member it is destroyed after coll.
  AmbienteFinto amb;
  SorgenteContatore casuale;
  std::shared_ptr<PromptScriptato> prompt;
  std::unique_ptr<Collegamento> coll;
  std::unique_ptr<CentraleSimulata> centrale;
};

// ---------------------------------------------------------------------------
// Frames out of the byte stream

TEST(RaccoltaTrameTest, CutsFramesAtEtxAcrossReadsAndDropsWhatCannotBeOne) {
  using M = RaccoltaTrame::Modo;
  // In each case, the byte chunks are fed in order to one collector, and the expected frames are
  // listed as the collector returns them, without the ETX.
  struct Caso {
    const char* nome;
    M modo;
    std::vector<std::string> letture;
    std::vector<std::string> trame;  // "!" for a dropped over-long part
  };
  // One byte over the limit without an ETX, and one byte under it, to pin the exact boundary.
  const std::string lungo(MassimoRicezioneSenzaETX + 1, 'x');
  const std::string giusto(MassimoRicezioneSenzaETX - 1, 'x');
  // TCP keeps leading bytes and does not need an STX ("longest part kept" has none). Serial
  // discards everything before an STX, and a second STX discards the partial frame before it. A
  // trailing "\x02c" with no ETX yields no event yet.
  const std::vector<Caso> casi = {
      {"tcp across reads", M::Tcp, {"\x02" "ab", "c", "d\x03"}, {"\x02" "abcd"}},
      {"tcp two in one read", M::Tcp, {"\x02" "a\x03\x02" "b\x03\x02" "c"}, {"\x02" "a", "\x02" "b"}},
      {"tcp keeps bytes before STX", M::Tcp, {"zz\x02" "a\x03"}, {"zz\x02" "a"}},
      {"serial drops bytes before STX", M::Seriale, {"zz\x03" "q", "\x02" "a", "b\x03"}, {"\x02" "ab"}},
      {"serial restarts at a new STX", M::Seriale, {"\x02" "lost\x02" "ok\x03"}, {"\x02" "ok"}},
      {"tcp over-long part dropped", M::Tcp, {lungo, "\x02" "a\x03"}, {"!", "\x02" "a"}},
      {"serial over-long frame dropped", M::Seriale, {"\x02" + lungo + "\x03"}, {"!"}},
      {"longest part kept", M::Tcp, {giusto + "\x03"}, {giusto}},
  };
  for (const auto& c : casi) {
    RaccoltaTrame r(c.modo);
    std::vector<std::string> trame;
    for (const auto& l : c.letture)
      for (auto& e : r.Aggiungi(l)) trame.push_back(e.tipo == RaccoltaTrame::Evento::Tipo::Eccesso ? "!" : e.trama);
    EXPECT_EQ(trame, c.trame) << c.nome;
  }
}

// ---------------------------------------------------------------------------
// Menus

TEST(AggiornaComandiTest, FollowsLinkVersionAndEnableFlags) {
  // Each case sets only the link state, firmware version, enable flags, transport and transfer
  // mode, then checks only the menu items it names; other items go unchecked.
  struct Caso {
    const char* nome;
    uint8_t attivo;
    uint32_t versione;
    uint8_t abilitazioni;
    uint8_t seriale;
    uint8_t modo;
    std::map<std::string, bool> attese;
    bool abilita_trasf, disabilita_trasf;
  };
  // For example, "up without both enables" uses enable flags 1, where the fully enabled cases use
  // 3. A transfer mode of 31 makes the result ask to disable transfers even when the link is up
  // and enabled.
  const std::vector<Caso> casi = {
      {"link down", 0, 310, 3, 0, 0,
       {{"ResetCentrale1", false}, {"Resetimpianto1", false}, {"Invioconfigurazioneveloce1", false},
        {"Aggiornamentosoftware1", false}},
       false, true},
      {"no version yet", 1, 0, 3, 0, 0, {{"Resetimpianto1", false}, {"Aggiornamentodata1", false}}, false, true},
      {"up without both enables", 1, 310, 1, 0, 0,
       {{"Resetsirene1", true}, {"Setsirene1", true}, {"Resetimpianto1", false}, {"BlackBox1", false},
        {"ResetCentrale1", false}, {"Aggiornamentosoftware1", false}},
       false, true},
      {"up and enabled on TCP/IP", 1, 310, 3, 0, 0,
       {{"ResetCentrale1", true}, {"Aggiornamentodata1", true}, {"Resetimpianto1", true}, {"BlackBox1", true},
        {"Ricezioneblackboxveloce1", true}, {"Aggiornamentosoftware1", true}},
       true, false},
      {"serial line: no fast transfers", 1, 310, 3, 1, 0,
       {{"ResetCentrale1", true}, {"Invioconfigurazioneveloce1", false}, {"Aggiornamentosoftware1", false}},
       true, false},
      {"concentrator update running", 1, 310, 0x0B, 0, 0,
       {{"Confrontoconfigurazioneveloce1", false}, {"Aggiornamentosoftware1", false}, {"BlackBox1", true}}, true,
       false},
      {"table transfer running", 1, 310, 3, 0, 31, {{"Resetimpianto1", true}}, false, true},
  };
  for (const auto& c : casi) {
    // Fresh globals for each case, so no field left over from the previous case changes the
    // result.
    NuoviGlobali();
    auto& g = G();
    g.StatoProtocollo.CollegamentoAttivo = c.attivo;
    g.VersioneFirmware = c.versione;
    g.StatoAbilitazioni = c.abilitazioni;
    g.StatoProtocollo.CollegamentoSeriale = c.seriale;
    g.StatoProtocollo.ModoTrasferimento = c.modo;
    ComandiAggiornati r = CalcolaAggiornaComandi(g);
    std::map<std::string, bool> finali;
    // If r.voci names an item more than once, the map keeps the last setting, which is the one the
    // menu ends up with.
    for (const auto& [n, a] : r.voci) finali[n] = a;
    for (const auto& [n, a] : c.attese) {
      ASSERT_TRUE(finali.count(n)) << c.nome << ": " << n;
      EXPECT_EQ(finali[n], a) << c.nome << ": " << n;
    }
    EXPECT_EQ(r.abilitaTrasferimenti, c.abilita_trasf) << c.nome;
    EXPECT_EQ(r.disabilitaTrasferimenti, c.disabilita_trasf) << c.nome;
    // Sirens are never switched off here, the version and GSM requests never touched.
    EXPECT_FALSE(finali.count("Resetsirene1") && !finali["Resetsirene1"]) << c.nome;
    EXPECT_FALSE(finali.count("LetturaVersioneeRevisione1")) << c.nome;
    EXPECT_FALSE(finali.count("RichiestadatiGSM1")) << c.nome;
  }
}

// ---------------------------------------------------------------------------
// TCP/IP

TEST_F(CicloCollegamento, ConnectsToThePrimaryOrSecondaryAddressDirectOrThroughTheRouter) {
  // Each click only records a connection attempt; none completes, because tcp stays false and no
  // connected event is delivered.
  coll->Primaria1Click();
  coll->Secondaria1Click();
  coll->PrimariaConrouter1Click();
  coll->SecondariaConrouter2Click();
  const std::vector<std::pair<std::string, uint16_t>> attese = {
      {"10.0.0.1", 3001}, {"10.0.0.1", 3002}, {"192.168.0.1", 3001}, {"192.168.0.1", 3002}};
  EXPECT_EQ(amb.connessioni, attese);
  // The wait cursor is still on, because no connection event has reset it.
  EXPECT_EQ(amb.cursore, 1);
  // The port of the last choice stays for a reconnection.
  EXPECT_EQ(G().PortaTCP, 3002);
}

TEST_F(CicloCollegamento, TcpConnectionAndDisconnectionSetTextsMenusAndTimers) {
  // Reconnection off, so the later drop by the panel arms nothing.
  G().RiconnessioneAbilitata = 0;
  ConnettiTcp();
  const std::string testo = "Connessione TCP/IP a: 10.0.0.1/3001";
  EXPECT_EQ(amb.sb1_p1, testo + ": Attiva");
  EXPECT_TRUE(UltimaRiga(testo + ": Attiva", ColoreNormale));
  EXPECT_TRUE(amb.righe.back().first.empty());
  EXPECT_TRUE(amb.memo_visibile);
  EXPECT_EQ(amb.cursore, -1);
  EXPECT_EQ(G().StatoProtocollo.CollegamentoSeriale, 0);
  EXPECT_TRUE(amb.Voce("Comandi1"));
  // Even with Comandi1 on, every panel item stays off until the panel is up and reports its
  // version.
  for (const char* v : VociPannello) EXPECT_FALSE(amb.Voce(v)) << v;
  EXPECT_TRUE(amb.Voce("LetturaVersioneeRevisione1"));
  EXPECT_TRUE(amb.Voce("RichiestadatiGSM1"));
  EXPECT_FALSE(amb.Voce("Apriconnessione1"));
  EXPECT_TRUE(amb.Voce("Chiudiconnessione1"));
  EXPECT_TRUE(amb.Voce("Allarmi1"));
  EXPECT_TRUE(amb.Voce("Stati1"));
  EXPECT_EQ(amb.svuota_allarmi, 1);
  EXPECT_EQ(amb.azzera_stati, 1);
  EXPECT_TRUE(amb.T(TimerCollegamento::DelayTx).attivo);
  EXPECT_EQ(amb.T(TimerCollegamento::DelayTx).intervallo, 500);
  EXPECT_TRUE(amb.inviati_tcp.empty()) << "the first frame waits for the tick";

  FinoACollegamentoAttivo();
  EXPECT_EQ(amb.sb1_p2, "Periferica UP");
  // Set to nonzero, so the check after the drop shows that the disconnection clears it.
  G().StatoAbilitazioni = 3;

  // The panel drops the link.
  amb.tcp = false;
  // The panel-side drop clears the status text, turns off every link item and stops all three link
  // timers.
  coll->SocketClientDisconnected();
  EXPECT_EQ(amb.sb1_p1, testo + ": Disattiva");
  EXPECT_TRUE(UltimaRiga(testo + ": Disattiva", ColoreNormale));
  EXPECT_EQ(amb.sb1_p2, "");
  EXPECT_TRUE(amb.Voce("Apriconnessione1"));
  for (const char* v : {"Chiudiconnessione1", "Allarmi1", "Stati1", "BlackBox1", "Aggiornamentosoftware1", "Comandi1",
                        "LetturaVersioneeRevisione1", "RichiestadatiGSM1"})
    EXPECT_FALSE(amb.Voce(v)) << v;
  for (const char* v : VociPannello) EXPECT_FALSE(amb.Voce(v)) << v;
  EXPECT_EQ(G().StatoAbilitazioni, 0);
  EXPECT_EQ(G().StatoProtocollo.CollegamentoAttivo, 0);
  EXPECT_GE(amb.etichette_nascoste, 1);
  EXPECT_GE(amb.chiudi_stati, 1);
  EXPECT_GE(amb.disabilita, 1);
  for (auto t : {TimerCollegamento::DelayTx, TimerCollegamento::TimeOutProtocollo, TimerCollegamento::Riconnessione})
    EXPECT_FALSE(amb.T(t).attivo);

  // A second connection offers the version and GSM requests again.
  ConnettiTcp();
  EXPECT_TRUE(amb.Voce("LetturaVersioneeRevisione1"));
  EXPECT_TRUE(amb.Voce("RichiestadatiGSM1"));
}

// The close is only a request: the click hides the enable labels and sets a flag, and the next
// transmit tick disconnects instead of sending a frame.
TEST_F(CicloCollegamento, CloseRequestIsCarriedOutByTheNextTick) {
  // Nothing connected: nothing to close.
  coll->Chiudiconnessione1Click();
  // With nothing connected, the click sets no request.
  EXPECT_FALSE(coll->RichiestaChiusura());

  ConnettiTcp();
  FinoACollegamentoAttivo();
  coll->Chiudiconnessione1Click();
  EXPECT_TRUE(coll->RichiestaChiusura());
  EXPECT_EQ(amb.etichette_nascoste, 1);
  EXPECT_EQ(amb.disconnessioni, 0);
  coll->TimerDelayTxTimer();
  EXPECT_EQ(amb.disconnessioni, 1);
  EXPECT_FALSE(coll->RichiestaChiusura());
  EXPECT_TRUE(amb.inviati_tcp.empty()) << "no frame goes out with the close";
  EXPECT_TRUE(amb.Voce("Apriconnessione1"));
  EXPECT_FALSE(amb.Voce("Chiudiconnessione1"));
  // A user close leaves the Riconnessione timer off, unlike a reset.
  coll->SocketClientDisconnected();
  EXPECT_EQ(amb.sb1_p1, "Connessione TCP/IP a: 10.0.0.1/3001: Disattiva");
  EXPECT_FALSE(amb.T(TimerCollegamento::Riconnessione).attivo);
}

// A request made before the panel dropped the link must not survive into the next connection.
TEST_F(CicloCollegamento, AStaleCloseRequestDoesNotCloseTheNextConnection) {
  ConnettiTcp();
  coll->Chiudiconnessione1Click();
  amb.tcp = false;
  coll->SocketClientDisconnected();  // the panel dropped the link before the tick
  ConnettiTcp();
  // The new connection starts without the old request, so its first tick sends a normal frame.
  EXPECT_FALSE(coll->RichiestaChiusura());
  coll->TimerDelayTxTimer();
  EXPECT_EQ(amb.disconnessioni, 0);
  EXPECT_FALSE(amb.inviati_tcp.empty());
}

TEST_F(CicloCollegamento, ResetArmsAReconnectionEverySecondUntilThePanelAnswers) {
  ConnettiTcp();
  FinoACollegamentoAttivo();
  // The scripted answers are consumed in order: the first reset is refused, the second confirmed.
  prompt->risposte = {Risposta::No, Risposta::Si};
  // A refused reset queues no command (ComandoPendente stays 0) and arms no reconnection.
  ResetCentrale1Click();
  EXPECT_EQ(G().StatoProtocollo.ComandoPendente, 0);
  EXPECT_EQ(G().RiconnessioneAbilitata, 0);
  // A confirmed reset queues command 1 and enables the reconnection that follows the panel's
  // restart.
  ResetCentrale1Click();
  EXPECT_EQ(prompt->domande, (std::vector<std::string>{"Confermi il reset della centrale?",
                                                       "Confermi il reset della centrale?"}));
  EXPECT_EQ(G().StatoProtocollo.ComandoPendente, 1);
  EXPECT_EQ(G().RiconnessioneAbilitata, 1);

  // The panel restarts: the connection ends with a socket error.
  const std::size_t righe = amb.righe.size();
  // With reconnection enabled, the socket error closes the socket once and writes no red line.
  coll->ErroreSocket("Socket Error: The remote host closed the connection");
  EXPECT_EQ(amb.disconnessioni, 1);
  coll->SocketClientDisconnected();
  // Two lines: the ": Disattiva" line and its empty separator.
  EXPECT_EQ(amb.righe.size(), righe + 2) << "only the ': Disattiva' block, no red line";
  EXPECT_TRUE(amb.T(TimerCollegamento::Riconnessione).attivo);
  EXPECT_EQ(amb.T(TimerCollegamento::Riconnessione).intervallo, 1000);

  // Each tick of the reconnection timer tries once; a refusal starts it again.
  G().PortaTCP = 3002;  // as after "Secondaria"
  // On each tick, the timer is consumed and one connect is tried; the refusal goes through
  // GestisciEccezione, which re-arms the timer because the reconnection is still enabled.
  for (int i = 0; i < 3; ++i) {
    coll->TimerRiconnessioneTimer();
    EXPECT_FALSE(amb.T(TimerCollegamento::Riconnessione).attivo);
    coll->ErroreConnessione("Socket Error: Connection refused");
    EXPECT_TRUE(amb.T(TimerCollegamento::Riconnessione).attivo);
  }
  // Four attempts in all: the first connection plus three retries.
  EXPECT_EQ(amb.connessioni.size(), 4u);
  // The retry goes to the primary address on the port last chosen, here 3002, not to the secondary
  // address.
  EXPECT_EQ(amb.connessioni.back(), (std::pair<std::string, uint16_t>{"10.0.0.1", 3002}));
  EXPECT_TRUE(UltimaRiga("Connessione TCP/IP a: 10.0.0.1/3001: Disattiva", ColoreNormale)) << "no red lines";

  // A fourth tick, and this time the socket is accepted. The connection clears the reconnection
  // flag and shows the new port in the status text.
  coll->TimerRiconnessioneTimer();
  amb.tcp = true;
  coll->SocketClientConnected();
  EXPECT_EQ(G().RiconnessioneAbilitata, 0);
  EXPECT_EQ(amb.sb1_p1, "Connessione TCP/IP a: 10.0.0.1/3002: Attiva");
}

TEST_F(CicloCollegamento, AnArmedReconnectionStopsWhenTheUserMovesOn) {
  // Each action runs on the same fixture, after a reconnection has been armed by hand.
  struct Caso {
    const char* nome;
    std::function<void(Collegamento&)> azione;
  };
  const std::vector<Caso> casi = {
      {"another configuration opened", [](Collegamento& c) { c.ChiusuraCollegamentiRichiesta(); }},
      {"connection closed", [](Collegamento& c) { c.Chiudiconnessione1Click(); }},
      {"another TCP/IP link", [](Collegamento& c) { c.Secondaria1Click(); }},
      {"the serial link", [](Collegamento& c) { c.Seriale1Click(); }},
  };
  for (const auto& caso : casi) {
    G().RiconnessioneAbilitata = 1;
    amb.AvviaTimer(TimerCollegamento::Riconnessione, 1000);
    caso.azione(*coll);
    EXPECT_EQ(G().RiconnessioneAbilitata, 0) << caso.nome;
    EXPECT_FALSE(amb.T(TimerCollegamento::Riconnessione).attivo) << caso.nome;
    const std::size_t tentativi = amb.connessioni.size();
    // Setting RiconnessioneAbilitata to 0 is not enough on its own. A tick must also do nothing
    // once the flag is cleared, so a tick queued before the action makes no connection attempt.
    coll->TimerRiconnessioneTimer();  // a tick already queued does nothing
    EXPECT_EQ(amb.connessioni.size(), tentativi) << caso.nome;
    // The serial case leaves the port open with TipoConnessione 1. It is closed through the close
    // request, the tick that sends the hang-up, and the close timer, so the next case starts
    // without it.
    if (G().TipoConnessione == 1) {
      coll->Chiudiconnessione1Click();
      coll->TimerDelayTxTimer();
      coll->TimerChiusuraSerialeTimer();
    }
  }
}

TEST_F(CicloCollegamento, ASocketErrorIsShownInRedAndEndsTheConnection) {
  ConnettiTcp();
  // In the red line the CRLF inside the message becomes " - ", and an empty blue line follows.
  coll->ErroreSocket("Socket Error: Connection reset\r\nby peer");
  EXPECT_TRUE(amb.memo_visibile);
  ASSERT_GE(amb.righe.size(), 2u);
  EXPECT_EQ(amb.righe[amb.righe.size() - 2], (std::pair<std::string, uint32_t>{
                                                 "Socket Error: Connection reset - by peer", ColoreRosso}));
  EXPECT_EQ(amb.righe.back(), (std::pair<std::string, uint32_t>{"", ColoreBlu}));
  // The error stops the transmit timer and disconnects the socket exactly once.
  EXPECT_FALSE(amb.T(TimerCollegamento::DelayTx).attivo);
  EXPECT_EQ(amb.disconnessioni, 1);
  // A failed connect goes to the program-wide handler.
  coll->SocketClientDisconnected();
  // A failed connect is not shown here: its text reaches GestisciEccezione unchanged.
  coll->ErroreConnessione("Socket Error: Connection refused");
  EXPECT_EQ(amb.eccezioni, std::vector<std::string>{"Socket Error: Connection refused"});
}

TEST_F(CicloCollegamento, BytesWithoutEtxCountAsAFailedExchange) {
  ConnettiTcp();
  FinoACollegamentoAttivo();
  // The tick sends a request and arms the protocol time-out. Clearing the buffer drops the
  // request, so the panel never answers it.
  coll->TimerDelayTxTimer();
  amb.inviati_tcp.clear();
  EXPECT_TRUE(amb.T(TimerCollegamento::TimeOutProtocollo).attivo);
  const std::string rumore(MassimoRicezioneSenzaETX + 10, 'x');
  // Noise longer than MassimoRicezioneSenzaETX with no ETX counts as one failed attempt. The
  // time-out stops, and DelayTx is armed for the retry.
  coll->DatiTcp(rumore);
  EXPECT_EQ(G().StatoProtocollo.Tentativi, 1);
  EXPECT_FALSE(amb.T(TimerCollegamento::TimeOutProtocollo).attivo);
  EXPECT_TRUE(amb.T(TimerCollegamento::DelayTx).attivo);
  // Two more: the third failure resets the link without closing it.
  for (int i = 0; i < 2; ++i) {
    coll->TimerDelayTxTimer();
    coll->DatiTcp(rumore);
  }
  // After the third failed attempt the link is reset and marked as having connection trouble, but
  // the socket stays open (disconnessioni 0).
  EXPECT_EQ(amb.sb1_p2, "Problemi di connessione");
  EXPECT_EQ(G().StatoProtocollo.CollegamentoAttivo, 0);
  EXPECT_EQ(amb.disconnessioni, 0);
}

// Handling one frame lets further events arrive (a bad frame, then a disconnection). The link must
// finish the current frame before acting on them.
TEST_F(CicloCollegamento, EventsArrivingWhileAFrameIsHandledWaitTheirTurn) {
  // An application layer whose handling of a message lets more events in,
  // as a modal window's event loop would.
  struct Rientrante : ApplicazioneMinima {
    Collegamento* c = nullptr;
    std::string altra;
    std::vector<std::string> visti;
    // Only the first message triggers the injection, because std::exchange empties altra. "ancora
    // attivo" shows that neither event was acted on during the handling.
    bool RiceviApplicazione(std::string_view m) override {
      visti.emplace_back(m);
      if (!altra.empty()) {
        c->DatiTcp(std::exchange(altra, {}));
        c->SocketClientDisconnected();
        visti.push_back(G().StatoProtocollo.CollegamentoAttivo ? "ancora attivo" : "chiuso");
      }
      return ApplicazioneMinima::RiceviApplicazione(m);
    }
  } app;
  app.c = coll.get();
  ConnettiTcp();
  // The link is brought to idle first, so the spontaneous message is not mixed with the version or
  // GSM requests.
  FinoAInattivo();
  coll->ImpostaApplicazione(&app);
  // The panel's next answer will carry this message, so the next poll returns it.
  centrale->AccodaMessaggioSpontaneo("\x08\x01" "A");
  coll->TimerDelayTxTimer();
  auto prima = centrale->Ricevi(std::exchange(amb.inviati_tcp, {}));
  ASSERT_TRUE(prima);
  app.altra = "\x02zz\x03";  // a bad frame delivered during the handling
  coll->DatiTcp(*prima);
  EXPECT_EQ(app.visti, (std::vector<std::string>{"\x08\x01" "A", "ancora attivo"}));
  // Then the bad frame (a failed exchange), then the disconnection.
  EXPECT_EQ(amb.sb1_p1, "Connessione TCP/IP a: 10.0.0.1/3001: Disattiva");
  // app is a local object of the test body, so the link must not keep a pointer to it after the
  // test.
  coll->ImpostaApplicazione(nullptr);
}

// ---------------------------------------------------------------------------
// Serial line

TEST_F(CicloCollegamento, SerialOpenNeedsAPortAChoiceAndAnOpenPort) {
  // Three failed opens in turn: no port (a message), a cancelled choice (silent), and a port that
  // does not open (silent).
  amb.porte = 0;
  coll->Seriale1Click();
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Nessuna seriale disponibile"});
  amb.porte = 2;
  amb.annulla = true;
  coll->Seriale1Click();
  amb.annulla = false;
  amb.apertura_ok = false;
  coll->Seriale1Click();
  EXPECT_EQ(G().TipoConnessione, 0);
  EXPECT_TRUE(amb.inviati_seriale.empty());
  // Comandi1 was never touched at all, not just turned off.
  EXPECT_FALSE(amb.Impostata("Comandi1"));
}

TEST_F(CicloCollegamento, SerialLinkOpensSendsAtOnceAndClosesAfterTheHangUp) {
  // Cleared first, so the check below shows that the click sets it.
  G().StatoProtocollo.CollegamentoSeriale = 0;
  coll->Seriale1Click();
  EXPECT_EQ(G().TipoConnessione, 1);
  EXPECT_EQ(G().StatoProtocollo.CollegamentoSeriale, 1);
  // The status bar says "Seriale su ..." and the log line adds "Connessione" in front.
  EXPECT_EQ(amb.sb1_p1, "Seriale su /dev/pts/9: Attiva");
  EXPECT_TRUE(UltimaRiga("Connessione Seriale su /dev/pts/9: Attiva", ColoreNormale));
  // The serial choice is off while its link is open, and is turned back on when the link closes.
  EXPECT_FALSE(amb.Voce("Seriale2"));
  EXPECT_TRUE(amb.Voce("Comandi1"));
  EXPECT_FALSE(amb.Voce("Apriconnessione1"));
  for (const char* v : {"Chiudiconnessione1", "Allarmi1", "Stati1", "LetturaVersioneeRevisione1"})
    EXPECT_TRUE(amb.Voce(v)) << v;
  EXPECT_FALSE(amb.inviati_seriale.empty()) << "the first frame goes out at once";
  // Over serial the protocol time-out is 1000 ms.
  EXPECT_EQ(amb.T(TimerCollegamento::TimeOutProtocollo).intervallo, 1000);
  EXPECT_EQ(amb.svuota_allarmi, 1);
  EXPECT_EQ(amb.azzera_stati, 1);
  // The frame sent at open is answered before the loop, because each pass of the loop starts with
  // a new tick.
  RispostaSeriale();
  FinoACollegamentoAttivo(true);

  coll->Chiudiconnessione1Click();
  // Over serial the close tick sends the 36-byte hang-up text instead of a poll, and logs it as
  // "Tx: ".
  coll->TimerDelayTxTimer();
  EXPECT_EQ(amb.inviati_seriale, std::string(TestoChiusuraSeriale));
  EXPECT_EQ(TestoChiusuraSeriale.size(), 36u);
  EXPECT_EQ(amb.tracce.back(), (std::pair<std::string, std::string>{"Tx: ", std::string(TestoChiusuraSeriale)}));
  // The port stays open for 250 ms after the hang-up. Only the ChiusuraSeriale timer closes it.
  EXPECT_TRUE(amb.T(TimerCollegamento::ChiusuraSeriale).attivo);
  EXPECT_EQ(amb.T(TimerCollegamento::ChiusuraSeriale).intervallo, 250);
  EXPECT_TRUE(amb.seriale_aperta);
  // An answer arriving meanwhile polls no more.
  coll->PortaSerialeTriggerAvail("\x02zz\x03");
  // No poll is added: the buffer still holds only the hang-up text.
  coll->TimerDelayTxTimer();
  EXPECT_EQ(amb.inviati_seriale, std::string(TestoChiusuraSeriale));

  // The close timer closes the port, clears TipoConnessione and stops both protocol timers. Its
  // log line has no "Connessione" prefix.
  coll->TimerChiusuraSerialeTimer();
  EXPECT_FALSE(amb.seriale_aperta);
  EXPECT_EQ(G().TipoConnessione, 0);
  EXPECT_EQ(amb.sb1_p1, "Seriale su /dev/pts/9: Disattiva");
  EXPECT_TRUE(UltimaRiga("Seriale su /dev/pts/9: Disattiva", ColoreNormale));
  EXPECT_EQ(amb.sb1_p2, "");
  EXPECT_TRUE(amb.Voce("Seriale2"));
  EXPECT_TRUE(amb.Voce("Apriconnessione1"));
  for (const char* v : {"Chiudiconnessione1", "Comandi1", "Allarmi1", "Stati1", "BlackBox1", "Aggiornamentosoftware1"})
    EXPECT_FALSE(amb.Voce(v)) << v;
  EXPECT_FALSE(amb.T(TimerCollegamento::DelayTx).attivo);
  EXPECT_FALSE(amb.T(TimerCollegamento::TimeOutProtocollo).attivo);
  EXPECT_EQ(G().StatoProtocollo.CollegamentoAttivo, 0);
}

// A link lost under a table send ends the send as a failed one: nothing left
// armed, the progress hidden, the buttons off with the link and no
// end-of-reception timer left running. A serial device that goes away closes
// the link at once, in the program's words, without the hang-up text.
TEST_F(CicloCollegamento, ALostLinkEndsATransferUnderWay) {
  // Both transports run in the same fixture. Clearing righe makes the index checks count only the
  // current pass; the TCP pass ends with its link down, so the serial pass starts afresh.
  for (const bool seriale : {false, true}) {
    SCOPED_TRACE(seriale);
    amb.righe.clear();
    if (seriale) {
      coll->Seriale1Click();
      RispostaSeriale();
    } else {
      ConnettiTcp();
    }
    FinoACollegamentoAttivo(seriale);
    auto& sp = G().StatoProtocollo;
    // A table send of 6000 elements with 5893 left, which the report below gives as 107 sent of
    // 6000.
    sp.CodiceTrasferimento = sp.ModoTrasferimento = 68;
    sp.ElementoTrasferimento = 108;
    sp.UltimoElemento = 6000;
    sp.ElementiDaInviare = 6000 - 107;
    // Armed by hand, so its stop can be checked after the loss.
    amb.AvviaTimer(TimerCollegamento::ChiusuraCfg, IntervalloChiusuraCfg);
    // Baselines, because earlier passes and connections have already counted some calls.
    const int nascosti = amb.nascondi_progresso, disabilitati = amb.disabilita;
    amb.inviati_seriale.clear();
    if (seriale) {
      // The lost device closes the link at once: the port is closed and TipoConnessione is reset,
      // with no hang-up written.
      coll->PortaSerialePersa();
      EXPECT_FALSE(amb.seriale_aperta);
      EXPECT_EQ(G().TipoConnessione, 0);
      EXPECT_TRUE(amb.inviati_seriale.empty()) << "no hang-up on a device that is gone";
      // The loss, the closed link, then what the transfer had done.
      ASSERT_GE(amb.righe.size(), 6u);
      const std::size_t n = amb.righe.size();
      // The loss line is sixth from the end, and the closed-link line fourth from the end; the
      // transfer's lines come after them.
      EXPECT_EQ(amb.righe[n - 6],
                std::make_pair(std::string("Porta seriale /dev/pts/9 non più disponibile"), ColoreRosso));
      EXPECT_EQ(amb.righe[n - 4].first, "Seriale su /dev/pts/9: Disattiva");
      EXPECT_EQ(amb.sb1_p1, "Seriale su /dev/pts/9: Disattiva");
      // Once closed, a late report of the same loss changes nothing.
      coll->PortaSerialePersa();
      EXPECT_EQ(amb.righe.size(), n);
    } else {
      amb.tcp = false;
      coll->SocketClientDisconnected();
    }
    // On both transports the interruption report is the second-to-last line, in red.
    ASSERT_GE(amb.righe.size(), 2u);
    EXPECT_EQ(amb.righe[amb.righe.size() - 2],
              std::make_pair(std::string("Invio tabella utenti controllo accessi interrotto: inviati 107 elementi di 6000"),
                             ColoreRosso));
    EXPECT_EQ(sp.CodiceTrasferimento, 0);
    EXPECT_EQ(sp.ModoTrasferimento, 0);
    EXPECT_GT(amb.nascondi_progresso, nascosti);
    EXPECT_GT(amb.disabilita, disabilitati);
    EXPECT_FALSE(amb.T(TimerCollegamento::ChiusuraCfg).attivo);
    EXPECT_TRUE(amb.Voce("Apriconnessione1"));
    EXPECT_FALSE(amb.Voce("Chiudiconnessione1"));
    // The interrupted send asks the user nothing.
    EXPECT_TRUE(prompt->domande.empty());
  }
}

TEST_F(CicloCollegamento, SerialFramesAreCutAtEtxAndAHalfFrameEndsInATimeOut) {
  coll->Seriale1Click();
  // The frame sent at open, answered by the panel in pieces below.
  std::string inviato = std::exchange(amb.inviati_seriale, {});
  auto r = centrale->Ricevi(inviato);
  ASSERT_TRUE(r);
  // Noise, then the answer in three reads.
  coll->PortaSerialeTriggerAvail("\xFF\x03");
  // Three bytes without an ETX: no frame yet, so the link is still down.
  coll->PortaSerialeTriggerAvail(r->substr(0, 3));
  EXPECT_EQ(G().StatoProtocollo.CollegamentoAttivo, 0);
  coll->PortaSerialeTriggerAvail(r->substr(3, 2));
  coll->PortaSerialeTriggerAvail(r->substr(5));
  EXPECT_EQ(G().StatoProtocollo.CollegamentoAttivo, 1);
  EXPECT_TRUE(amb.T(TimerCollegamento::DelayTx).attivo);

  // The next answer stops half-way: the time-out counts it as no answer and
  // the retry sends the same frame.
  coll->TimerDelayTxTimer();
  inviato = std::exchange(amb.inviati_seriale, {});
  r = centrale->Ricevi(inviato);
  ASSERT_TRUE(r);
  // Only the first four bytes arrive before the time-out fires.
  coll->PortaSerialeTriggerAvail(r->substr(0, 4));
  coll->TimeOutProtocolloTimer();
  EXPECT_EQ(G().StatoProtocollo.Tentativi, 1);
  // The rest arrives after the time-out. With no STX of its own the serial collector drops it, and
  // Tentativi stays 1.
  coll->PortaSerialeTriggerAvail(r->substr(4));  // the rest, late: no frame
  EXPECT_EQ(G().StatoProtocollo.Tentativi, 1);
  coll->TimerDelayTxTimer();
  // The retry sends exactly the bytes of the unanswered frame.
  EXPECT_EQ(amb.inviati_seriale, inviato);
}

TEST_F(CicloCollegamento, SerialBytesGoWhereTipoConnessioneSays) {
  // With TipoConnessione 2, serial bytes go to the console; with 0 they are dropped.
  G().TipoConnessione = 2;
  coll->PortaSerialeTriggerAvail("R1\r");
  EXPECT_EQ(amb.console, "R1\r");
  G().TipoConnessione = 0;
  coll->PortaSerialeTriggerAvail("zz");
  EXPECT_EQ(amb.console, "R1\r");
  // The console holds the port: the panel link is not opened on it.
  G().TipoConnessione = 2;
  // The click does not take the port from the console: the type stays 2 and nothing is sent.
  coll->Seriale1Click();
  EXPECT_EQ(G().TipoConnessione, 2);
  EXPECT_TRUE(amb.inviati_seriale.empty());
}

// ---------------------------------------------------------------------------
// The file-transfer time-out

TEST(TimeOutTrasferimentoTest, ARefusalOfAnAnnouncedFileIsFound) {
  // Builds one 8-byte record with the outcome and the referred code as its last two bytes.
  auto record4 = [](int esito, int riferito) { return Byte({0x04, 0, 0, 0, 0, 0, esito, riferito}); };
  // A record of another class, placed before the record in the second case, is skipped by the
  // search.
  const std::string centrale1 = Byte({0x01, 0, 0, 0, 0, 0, 0xC0, 186, 31, 0, 1});
  // Outcome 3 or 4 referred to 99 or 95 counts as a refusal. Outcome 2, referred code 6, a record
  // cut to 7 bytes, or an unknown class byte in front does not.
  EXPECT_TRUE(RifiutoFileAnnunciato(record4(3, 99)));
  EXPECT_TRUE(RifiutoFileAnnunciato(centrale1 + record4(4, 95)));
  EXPECT_FALSE(RifiutoFileAnnunciato(record4(2, 99))) << "executed";
  EXPECT_FALSE(RifiutoFileAnnunciato(record4(3, 6))) << "another command";
  EXPECT_FALSE(RifiutoFileAnnunciato(record4(3, 99).substr(0, 7))) << "cut record";
  EXPECT_FALSE(RifiutoFileAnnunciato(Byte({0x07}) + record4(3, 99))) << "unknown class stops the list";
}

TEST_F(CicloCollegamento, TheLongReplyTimeOutEndsWithTheTransfer) {
  ConnettiTcp();
  FinoAInattivo();
  auto& c = G().Celle;
  const std::string pronto = std::string("\x08\x04\x05\x00\x00", 5) + "CfgFromKADO.txt|0123456789ABCDEF0123456789ABCDEF|";
  // The simulated panel answers only messages holding one of these two markers; any other message
  // gets an empty reply.
  centrale->GestoreApplicazione = [&](std::string_view m) -> std::string {
    if (m.find("980000") != std::string_view::npos) return pronto;
    if (m.find("990000|") != std::string_view::npos)
      return Byte({0x08, 0x01, 0x04, 0, 0, 0, 0, 0, 3, 99});  // "Comando non eseguibile"
    return {};
  };

  // A configuration requested; the panel has its file ready at once, but no
  // download can run here: the request ends anyway.
  c.RichiestaRxConfigurazione = 1;
  // The tick sends the request and marks it as awaited (-1), with the 30000 ms time-out.
  coll->TimerDelayTxTimer();
  EXPECT_EQ(c.RichiestaRxConfigurazione, -1);
  EXPECT_EQ(amb.T(TimerCollegamento::TimeOutProtocollo).intervallo, 30000);
  // The ready answer ends the request (0), even though no download runs here.
  coll->DatiTcp(*centrale->Ricevi(std::exchange(amb.inviati_tcp, {})));
  EXPECT_EQ(c.RichiestaRxConfigurazione, 0);
  // Three more exchanges bring the time-out back to 2000 ms.
  for (int i = 0; i < 3; ++i) ScambioTcp();
  EXPECT_EQ(amb.T(TimerCollegamento::TimeOutProtocollo).intervallo, 2000);

  // An announced upload waits for the panel's word with the long time-out;
  // the panel refuses the file: the wait is over.
  c.InvioConfigurazioneFatto = 1;
  c.NomeFileTrasferimento = "CfgToKADO.txt";
  c.MD5FileTrasferito = "0123456789abcdef0123456789abcdef";
  // The announced upload is marked as awaited (-1) and waits with the same 30000 ms time-out.
  coll->TimerDelayTxTimer();
  EXPECT_EQ(c.InvioConfigurazioneFatto, -1);
  EXPECT_EQ(amb.T(TimerCollegamento::TimeOutProtocollo).intervallo, 30000);
  coll->DatiTcp(*centrale->Ricevi(std::exchange(amb.inviati_tcp, {})));
  // The refusal ends the wait: the flag goes back to 0, and after three exchanges the time-out is
  // 2000 ms.
  EXPECT_EQ(c.InvioConfigurazioneFatto, 0);
  for (int i = 0; i < 3; ++i) ScambioTcp();
  EXPECT_EQ(amb.T(TimerCollegamento::TimeOutProtocollo).intervallo, 2000);
}

// ---------------------------------------------------------------------------
// Comandi menu

TEST_F(CicloCollegamento, CommandsWaitForAFreeSlotAndTheDateIsChecked) {
  auto& sp = G().StatoProtocollo;
  // Reset sirens takes the free slot, as command 16.
  Resetsirene1Click();
  EXPECT_EQ(sp.ComandoPendente, 16);
  std::vector<std::string> scartati;
  // Each discarded command reports its name followed by TestoComandoScartato.
  ImpostaAvvisoComandi([&](const std::string& t) { scartati.push_back(t); });
  Resetimpianto1Click();  // not sent while "Reset sirene" is pending, and the user is told
  EXPECT_EQ(sp.ComandoPendente, 16);
  // An answer and a date are provided, but both commands are discarded while 16 is pending, so the
  // reconnection stays unarmed.
  prompt->risposte = {Risposta::Si};
  ResetCentrale1Click();
  prompt->input = {"01/01/1990 00:01:40"};
  Aggiornamentodata1Click("14/12/2026 10:29:53");
  EXPECT_EQ(sp.ComandoPendente, 16);
  EXPECT_EQ(G().RiconnessioneAbilitata, 0);
  EXPECT_EQ(scartati, (std::vector<std::string>{
                          "Reset impianto" + std::string(TestoComandoScartato),
                          "Reset Centrale" + std::string(TestoComandoScartato),
                          "Aggiornamento data" + std::string(TestoComandoScartato),
                      }));
  // Removes the callback that refers to the local vector.
  ImpostaAvvisoComandi(nullptr);
  prompt->domande.clear();
  LetturaVersioneeRevisione1Click();  // not lost: a request for later
  RichiestadatiGSM1Click();
  // Both requests are kept as requests for later, while the command slot stays busy.
  EXPECT_EQ(G().Celle.RichiestaVersione, 1);
  EXPECT_EQ(G().Celle.RichiestaDatiGSM, 1);
  sp.ComandoPendente = 0;
  struct Caso {
    void (*voce)();
    uint8_t codice;
  };
  // With the slot free each item queues its code: 6, 4, 5 and 17.
  for (Caso c : {Caso{Resetimpianto1Click, 6}, Caso{Resetrivelatoridifumo1Click, 4}, Caso{estlineadibackup1Click, 5},
                 Caso{Setsirene1Click, 17}}) {
    sp.ComandoPendente = 0;
    c.voce();
    EXPECT_EQ(sp.ComandoPendente, c.codice);
  }

  sp.ComandoPendente = 0;
  // The three inputs are consumed one per click. 29/02/2023 is not a valid date and gives the
  // error message. The empty text adds a second message. The third is accepted.
  prompt->input = {"29/02/2023 10:00:00", "", "01/01/1990 00:01:40"};
  Aggiornamentodata1Click("14/12/2026 10:29:53");
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"La data impostata è errata!"});
  EXPECT_EQ(sp.ComandoPendente, 0);
  Aggiornamentodata1Click("14/12/2026 10:29:53");  // an empty text
  EXPECT_EQ(prompt->messaggi.size(), 2u);
  Aggiornamentodata1Click("14/12/2026 10:29:53");
  // The accepted text is 100 seconds past midnight on 1 January 1990, and DataOraComando is 100.
  // The command queued is 2.
  EXPECT_EQ(sp.ComandoPendente, 2);
  EXPECT_EQ(sp.DataOraComando, 100u);
  // Arguments are day, month, year, hour, minute, second, and each field except the year is padded
  // to two digits: 4 becomes "04".
  EXPECT_EQ(TestoDataOraProposta(4, 7, 2026, 9, 5, 3), "04/07/2026 09:05:03");
}

}  // namespace
