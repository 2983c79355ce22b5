// The application layer on its own: the poll order and the bytes of every
// message it builds, the pending command, the panel command table and its
// menu entry points, the dispatch of the panel's messages, the end of table
// receptions, the device-data countdown and the states-page refresh.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "aiuti.h"
#include "destinatari_registrati.h"
#include "protocollo/applicazione_centrale.h"
#include "protocollo/comandi_centrale.h"
#include "model/globali.h"

using namespace prova;

namespace {

// Size limit passed to every CostruisciComando call; AnnuncioDellaLunghezzaMassimaInviato shows
// that a message of exactly this many bytes is still built and one byte more is refused.
constexpr std::size_t Massimo = 243;

// Each test drives one ApplicazioneCentrale against the shared globals, with vt as both its view
// and its timer set and dest receiving the decoded messages, so assertions read the globals and
// the two recorders.
class Applicazione : public ::testing::Test {
 protected:
  // NuoviGlobali gives every test fresh shared state; vt and dest are not renewed by it, so tests
  // that loop over cases clear their recorded fields by hand.
  void SetUp() override { NuoviGlobali(); }
  StatoProtocolloT& Sp() { return G().StatoProtocollo; }
  CelleRichieste& C() { return G().Celle; }
  // One transmit tick as the session layer runs it: a message with content
  // takes a session number.
  std::string Costruisci() {
    // PromuoviRichieste runs first so requests waiting behind others can become the next message;
    // the session number moves only for a message with content, and the pending-command tests rely
    // on that counter to tell which frame an answer belongs to.
    app.PromuoviRichieste();
    if (!app.LavoroPendente()) return {};
    std::string m = app.CostruisciComando(Massimo);
    if (!m.empty()) ++Sp().SequenzaTx;
    return m;
  }

  VistaTimerRegistrati vt;
  DestinatariRegistrati dest;
  // vt is passed twice because it implements both VistaProtocollo and TimerProtocollo.
  ApplicazioneCentrale app{vt, vt, &dest};
};

// Always the current shared state (tables of cases renew it).
CelleRichieste& Ce() { return G().Celle; }
StatoProtocolloT& St() { return G().StatoProtocollo; }

// Command message: header 0x08 0x01 0x03 0x01, then the command code and the high and low byte of
// its target; MessaggiPerCella builds sensor, output and area commands with it.
std::string Comando(int codice, int alto, int basso) { return Byte({0x08, 0x01, 0x03, 0x01, codice, alto, basso}); }
// State request for one block, the block code split into high and low byte.
std::string Stati(int alto, int basso) { return Byte({0x08, 0x02, 0x01, 0x01, 0x01, alto, basso}); }
// Text request of type 0x01; the text is sent as ASCII after the four header bytes.
std::string Richiesta(const std::string& testo) { return Byte({0x08, 0x04, 0x01, 0x01}) + testo; }
// Text announcement of type 0x03, used for files the program has sent.
std::string Annuncio(const std::string& testo) { return Byte({0x08, 0x04, 0x03, 0x01}) + testo; }

// Each code must give the same bytes from the free MessaggioComando and from CostruisciComando;
// codes 8, 13 and 18 build nothing.
TEST_F(Applicazione, TabellaDeiComandi) {
  Sp().DataOraComando = 0x12345678;
  // Worked example: 0x5A7 travels as 0x15 0xA7, its high nibble 5 joined to 0x10 in the first
  // target byte.
  Sp().NumeroEventiBlackBox = 0x5A7;  // only 12 bits travel
  struct Caso {
    uint8_t codice;
    std::string atteso;
  };
  const Caso casi[] = {
      {comando::ResetCentrale, Comando(0x0F, 0x10, 0x00)},
      {comando::AggiornamentoData, Byte({0x08, 0x03, 0x01, 0x00, 0x12, 0x34, 0x56, 0x78})},
      {comando::BlackBox, Comando(0xCC, 0x15, 0xA7)},
      {comando::ResetRivelatoriFumo, Comando(0x1F, 0x10, 0x00)},
      {comando::TestLineaBackup, Comando(0xCA, 0x10, 0x01)},
      {comando::ResetImpianto, Comando(0x05, 0x10, 0x01)},
      {comando::Versione, Comando(0xC9, 0x10, 0x00)},
      {comando::DatiGSM, Comando(0xD2, 0x10, 0x00)},
      {comando::ResetSirene, Comando(0x05, 0xE0, 0x00)},
      {comando::SetSirene, Comando(0x01, 0xE0, 0x00)},
      {8, ""},
      {13, ""},
      {18, ""},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(int(c.codice));
    EXPECT_EQ(Hex(MessaggioComando(c.codice)), Hex(c.atteso));
    // ComandoPendente is overwritten for each case without answering, so LavoroPendente reports
    // work even for the codes that build an empty message.
    Sp().ComandoPendente = c.codice;
    EXPECT_TRUE(app.LavoroPendente());
    EXPECT_EQ(Hex(app.CostruisciComando(Massimo)), Hex(c.atteso));
  }
}

TEST_F(Applicazione, IMenuNonSovrascrivonoUnComandoPendente) {
  // A menu entry takes the command only when none is pending; the refused ones below also leave
  // their own fields (reconnection flag, event count, date) untouched.
  EXPECT_TRUE(ImpostaComandoPendente(comando::ResetSirene));
  EXPECT_FALSE(ImpostaComandoPendente(comando::ResetImpianto));
  EXPECT_EQ(Sp().ComandoPendente, comando::ResetSirene);
  // The reset arms the reconnection only when it is taken.
  EXPECT_FALSE(ImpostaComandoResetCentrale());
  EXPECT_EQ(G().RiconnessioneAbilitata, 0);
  EXPECT_FALSE(ImpostaComandoBlackBox(100));
  EXPECT_EQ(Sp().NumeroEventiBlackBox, 0u);
  EXPECT_EQ(ImpostaComandoAggiornamentoData("01/02/2024 10:20:30"), EsitoAggiornamentoData::Ignorato);
  EXPECT_EQ(Sp().DataOraComando, 0u);

  // Clearing the pending command by hand lets the next menu entry take it.
  Sp().ComandoPendente = 0;
  EXPECT_TRUE(ImpostaComandoResetCentrale());
  EXPECT_EQ(Sp().ComandoPendente, comando::ResetCentrale);
  EXPECT_EQ(G().RiconnessioneAbilitata, 1);

  Sp().ComandoPendente = 0;
  EXPECT_TRUE(ImpostaComandoBlackBox(1500));
  EXPECT_EQ(Sp().ComandoPendente, comando::BlackBox);
  EXPECT_EQ(Sp().NumeroEventiBlackBox, 1500u);
}

// Dates that do not exist (29 February of a non-leap year), dates before 1990 and unreadable text
// are all refused, with no command taken.
TEST_F(Applicazione, AggiornamentoData) {
  EXPECT_EQ(ImpostaComandoAggiornamentoData("29/02/2023 10:00:00"), EsitoAggiornamentoData::DataErrata);
  EXPECT_EQ(ImpostaComandoAggiornamentoData("31/12/1989 23:59:59"), EsitoAggiornamentoData::DataErrata);
  EXPECT_EQ(ImpostaComandoAggiornamentoData("ieri"), EsitoAggiornamentoData::DataErrata);
  EXPECT_EQ(Sp().ComandoPendente, 0);
  EXPECT_EQ(ImpostaComandoAggiornamentoData("02/01/1990 00:01:05"), EsitoAggiornamentoData::Impostato);
  EXPECT_EQ(Sp().ComandoPendente, comando::AggiornamentoData);
  // Worked example: 02/01/1990 00:01:05 is one day (86400 s) and 65 s after 01/01/1990 00:00:00,
  // giving 86465 = 0x000151C1, the four bytes after the header in the built message.
  EXPECT_EQ(Sp().DataOraComando, 86400u + 65u);
  EXPECT_EQ(Hex(Costruisci()), Hex(Byte({0x08, 0x03, 0x01, 0x00, 0x00, 0x01, 0x51, 0xC1})));
}

// Version and GSM requests go out one per tick only after the pending command is answered, version
// first; each bare header answer lets the next one go.
TEST_F(Applicazione, VersionePoiGSMQuandoNessunComandoEPendente) {
  RichiediVersione();
  RichiediDatiGSM();
  Sp().ComandoPendente = comando::ResetSirene;
  // Not lost behind another command: they wait.
  EXPECT_EQ(Hex(Costruisci()), Hex(Comando(0x05, 0xE0, 0x00)));
  EXPECT_EQ(C().RichiestaVersione, 1);
  EXPECT_TRUE(app.RiceviApplicazione(""));
  EXPECT_EQ(Hex(Costruisci()), Hex(Comando(0xC9, 0x10, 0x00)));
  EXPECT_EQ(C().RichiestaVersione, 0);
  EXPECT_EQ(C().RichiestaDatiGSM, 1);
  EXPECT_TRUE(app.RiceviApplicazione(""));
  EXPECT_EQ(Hex(Costruisci()), Hex(Comando(0xD2, 0x10, 0x00)));
  EXPECT_EQ(C().RichiestaDatiGSM, 0);
  EXPECT_TRUE(app.RiceviApplicazione(""));
  EXPECT_EQ(Costruisci(), "");
  EXPECT_FALSE(app.LavoroPendente());
}

TEST_F(Applicazione, IlComandoPendenteViaggiaFinoAllaRispostaSuccessiva) {
  Sp().ComandoPendente = comando::ResetImpianto;
  // An answer to a message that did not carry the command leaves it pending.
  EXPECT_TRUE(app.RiceviApplicazione(Byte({0x08, 0x03, 0x01, 0x00, 0, 0, 0, 1})));
  EXPECT_EQ(Sp().ComandoPendente, comando::ResetImpianto);
  // Until an answer arrives the same command is rebuilt on every tick.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Hex(Costruisci()), Hex(Comando(0x05, 0x10, 0x01))) << i;
  // Any data message clears it, even a header alone; a non-application one too.
  EXPECT_TRUE(app.RiceviApplicazione(""));
  EXPECT_EQ(Sp().ComandoPendente, 0);
  EXPECT_EQ(Costruisci(), "");

  Sp().ComandoPendente = comando::SetSirene;
  // RispostaDovuta is zeroed first so the check below shows that a message without the 0x08 header
  // does not ask for an answer.
  Sp().RispostaDovuta = 0;
  Costruisci();
  EXPECT_TRUE(app.RiceviApplicazione(Byte({0x01, 0x02})));
  EXPECT_EQ(Sp().ComandoPendente, 0);
  EXPECT_EQ(Sp().RispostaDovuta, 0);

  // The panel answered the command's frame with a control message (a restart
  // of the key exchange): the data message that answers the next control
  // frame does not clear the command, which travels again.
  Sp().ComandoPendente = comando::SetSirene;
  Costruisci();
  ++Sp().SequenzaTx;  // the key-exchange request
  EXPECT_TRUE(app.RiceviApplicazione(""));
  EXPECT_EQ(Sp().ComandoPendente, comando::SetSirene);
  EXPECT_EQ(Hex(Costruisci()), Hex(Comando(0x01, 0xE0, 0x00)));
  EXPECT_TRUE(app.RiceviApplicazione(""));
  EXPECT_EQ(Sp().ComandoPendente, 0);

  // After a protocol reset the command carried on the old link is forgotten.
  Sp().ComandoPendente = comando::SetSirene;
  Costruisci();
  // Reinitialising the application between sending and answering makes the answer no longer count
  // for the command, which stays pending.
  app.InizializzaApplicazione();
  EXPECT_TRUE(app.RiceviApplicazione(""));
  EXPECT_EQ(Sp().ComandoPendente, comando::SetSirene);
}

// Each case sets one cell on fresh globals, checks the bytes built and then the state the cell is
// left in.
TEST_F(Applicazione, MessaggiPerCella) {
  struct Caso {
    const char* nome;
    std::function<void()> imposta;
    std::string atteso;
    std::function<bool()> dopo;
  };
  const Caso casi[] = {
      {"black box", [&] { Ce().RichiestaRxBlackBox = 1; }, Richiesta("970000"),
       [&] { return Ce().RichiestaRxBlackBox == -1; }},
      {"configurazione", [&] { Ce().RichiestaRxConfigurazione = 1; }, Richiesta("980000"),
       [&] { return Ce().RichiestaRxConfigurazione == -1; }},
      {"invio configurazione",
       [&] {
         Ce().InvioConfigurazioneFatto = 1;
         Ce().NomeFileTrasferimento = "CfgToKADO.txt";
         Ce().MD5FileTrasferito = "0a1b2c3d4e5f60718293a4b5c6d7e8f9";
       },
       Annuncio("990000|CfgToKADO.txt|0A1B2C3D4E5F60718293A4B5C6D7E8F9|"),
       [&] { return Ce().InvioConfigurazioneFatto == -1; }},
      {"firmware concentratori",
       [&] {
         Ce().InvioFwConcentratoriFatto = 1;
         Ce().NomeFirmwareCentrale = "FwConcTrasf.txt";
         Ce().MD5FileTrasferito = "ab";
       },
       Annuncio("960000|FwConcTrasf.txt|AB|"), [&] { return Ce().InvioFwConcentratoriFatto == -1; }},
      {"firmware centrale",
       [&] {
         Ce().InvioFwCentraleFatto = 1;
         Ce().NomeFirmwareCentrale = "FwKADOtrasf.txt";
         Ce().MD5FileTrasferito = "cd";
       },
       Annuncio("950000|FwKADOtrasf.txt|CD|"), [&] { return Ce().InvioFwCentraleFatto == -1; }},
      {"tabella sensori",
       [&] {
         // Transfer 31 from element 0 asks for "310000" and clears only CodiceTrasferimento;
         // ModoTrasferimento stays 31 while the table arrives.
         St().CodiceTrasferimento = St().ModoTrasferimento = 31;
         St().ElementoTrasferimento = 0;
       },
       Byte({0x08, 0x04, 0x01, 0x01, '3', '1', '0', '0', '0', '0'}),
       [&] { return St().CodiceTrasferimento == 0 && St().ModoTrasferimento == 31; }},
      {"configurazione intera", [&] { St().CodiceTrasferimento = St().ModoTrasferimento = 30; }, Richiesta("300000"),
       [&] { return St().CodiceTrasferimento == 0; }},
      {"un utente",
       [&] {
         St().CodiceTrasferimento = St().ModoTrasferimento = 48;
         // Worked example: 6000 is 0x1770, so the user request reads "48" followed by "1770".
         St().ElementoTrasferimento = 6000;
       },
       Richiesta("481770"), [&] { return St().CodiceTrasferimento == 0; }},
      {"apertura",
       [&] {
         St().CodiceTrasferimento = St().ModoTrasferimento = 51;
         // Opening a send turns PassoInvio 1 into 0x81, with the code kept for the steps that
         // follow.
         St().PassoInvio = 1;
       },
       Comando(0x10, 0x00, 0x00), [&] { return St().PassoInvio == 0x81 && St().CodiceTrasferimento == 51; }},
      {"chiusura", [&] { St().CodiceTrasferimento = St().ModoTrasferimento = 127; }, Comando(0x11, 0x00, 0x00),
       [&] { return St().PassoInvio == 138 && St().CodiceTrasferimento == 127; }},
      {"codice sconosciuto", [&] { St().CodiceTrasferimento = 80; }, "",
       [&] { return St().CodiceTrasferimento == 80; }},
      {"blocco 1", [&] { Ce().RichiestaBloccoStati1 = 0xA011; }, Stati(0xA0, 0x11),
       [&] { return Ce().RichiestaBloccoStati1 == 0; }},
      {"blocco 2", [&] { Ce().RichiestaBloccoStati2 = 0xA021; }, Stati(0xA0, 0x21),
       [&] { return Ce().RichiestaBloccoStati2 == 0; }},
      {"pagina fuori campo", [&] { Ce().PaginaStatiRichiesta = 10; }, "",
       [&] { return Ce().PaginaStatiRichiesta == -10 && Ce().ContatoreRinfrescoStati == 4; }},
      {"sensore 3 incluso", [&] { Ce().ComandoSensore = 6; }, Comando(3, 0xA0, 0x03),
       [&] { return Ce().ComandoSensore == 0; }},
      {"sensore 3 escluso", [&] { Ce().ComandoSensore = 7; }, Comando(4, 0xA0, 0x03),
       [&] { return Ce().ComandoSensore == 0; }},
      {"sensore 300 escluso", [&] { Ce().ComandoSensore = 601; }, Comando(4, 0xA1, 0x2C), [&] { return true; }},
      {"uscita 5 attivata", [&] { Ce().ComandoUscita = 10; }, Comando(1, 0xC0, 0x05),
       [&] { return Ce().ComandoUscita == 0; }},
      {"uscita 256 disattivata", [&] { Ce().ComandoUscita = 513; }, Comando(2, 0xC1, 0x00), [&] { return true; }},
      {"area 32 inserita", [&] { Ce().ComandoArea = 64; }, Comando(1, 0x90, 0x20),
       [&] { return Ce().ComandoArea == 0; }},
      {"area 1 disinserita", [&] { Ce().ComandoArea = 3; }, Comando(2, 0x90, 0x01),
       [&] { return Ce().ComandoArea == 0; }},
  };
  // The lambdas reach the cells through Ce() and St(), so they see the globals renewed here.
  for (const auto& k : casi) {
    SCOPED_TRACE(k.nome);
    NuoviGlobali();
    k.imposta();
    EXPECT_TRUE(app.LavoroPendente());
    EXPECT_EQ(Hex(app.CostruisciComando(Massimo)), Hex(k.atteso));
    EXPECT_TRUE(k.dopo());
  }
}

// Pages 1 to 9 each map to one block code; once requested the page is negative and its refresh
// counter starts at 4.
TEST_F(Applicazione, RichiestePaginaStati) {
  const int attesi[9][2] = {{0xA0, 0x00}, {0xC0, 0x00}, {0x20, 0x00}, {0x90, 0x00}, {0xD0, 0x00},
                            {0xE0, 0x00}, {0xAF, 0xF0}, {0xAF, 0xF1}, {0x30, 0x00}};
  for (int pagina = 1; pagina <= 9; ++pagina) {
    SCOPED_TRACE(pagina);
    NuoviGlobali();
    C().PaginaStatiRichiesta = pagina;
    EXPECT_EQ(Hex(Costruisci()), Hex(Stati(attesi[pagina - 1][0], attesi[pagina - 1][1])));
    EXPECT_EQ(C().PaginaStatiRichiesta, -pagina);
    EXPECT_EQ(C().ContatoreRinfrescoStati, 4);
    // Negative while the page arrives: nothing more to send for it.
    EXPECT_FALSE(app.LavoroPendente());
  }
}

// A 300-byte file name cannot fit within Massimo: nothing is sent, the flag drops to 0 rather than
// -1, and one error is shown.
TEST_F(Applicazione, AnnuncioTroppoLungoNonTroncato) {
  C().InvioConfigurazioneFatto = 1;
  C().NomeFileTrasferimento = std::string(300, 'x');
  EXPECT_EQ(app.CostruisciComando(Massimo), "");
  EXPECT_EQ(C().InvioConfigurazioneFatto, 0);
  ASSERT_EQ(vt.errori.size(), 1u);
}

// The longest announcement that fits the message is still sent, whole; one
// byte more and it is refused.
TEST_F(Applicazione, AnnuncioDellaLunghezzaMassimaInviato) {
  // Member pointers let one loop cover the three announcements; both firmware cases read their
  // name from NomeFirmwareCentrale.
  struct Caso {
    int32_t CelleRichieste::*flag;
    std::string testa;
    std::string CelleRichieste::*nome;
  };
  const Caso casi[] = {{&CelleRichieste::InvioConfigurazioneFatto, "990000|", &CelleRichieste::NomeFileTrasferimento},
                       {&CelleRichieste::InvioFwConcentratoriFatto, "960000|", &CelleRichieste::NomeFirmwareCentrale},
                       {&CelleRichieste::InvioFwCentraleFatto, "950000|", &CelleRichieste::NomeFirmwareCentrale}};
  for (const Caso& caso : casi) {
    SCOPED_TRACE(caso.testa);
    const std::string md5(32, 'e');
    // Worked example: 4 header bytes, the 7-byte head, "|", 32 MD5 characters and "|" make 45, so
    // a 198-byte name fills 243 exactly and 199 is refused.
    const std::size_t fisso = Annuncio(caso.testa + "|" + md5 + "|").size();
    for (std::size_t lunghezza : {Massimo - fisso, Massimo - fisso + 1}) {
      // SetUp renews the globals between the two lengths; vt keeps its errors, hence the clear.
      SetUp();
      vt.errori.clear();
      C().MD5FileTrasferito = md5;
      C().*caso.nome = std::string(lunghezza, 'n');
      C().*caso.flag = 1;
      const std::string m = app.CostruisciComando(Massimo);
      if (lunghezza + fisso == Massimo) {
        // The MD5 is sent upper-case whatever case it was stored in.
        EXPECT_EQ(m, Annuncio(caso.testa + std::string(lunghezza, 'n') + "|" + std::string(32, 'E') + "|"));
        EXPECT_EQ(m.size(), Massimo);
        EXPECT_EQ(C().*caso.flag, -1);
        EXPECT_TRUE(vt.errori.empty());
      } else {
        EXPECT_EQ(m, "");
        EXPECT_EQ(C().*caso.flag, 0);
        EXPECT_EQ(vt.errori.size(), 1u);
      }
    }
  }
}

// Every request is armed at once; the order of the 16 ticks shows the priority: receptions,
// announcements, table transfer, pending command, state blocks, page, sensor, output, area, device
// data, then nothing.
TEST_F(Applicazione, OrdineDiPriorita) {
  auto& c = C();
  auto& sp = Sp();
  c.RichiestaRxBlackBox = c.RichiestaRxConfigurazione = c.InvioConfigurazioneFatto = c.InvioFwConcentratoriFatto =
      c.InvioFwCentraleFatto = 1;
  sp.CodiceTrasferimento = sp.ModoTrasferimento = 32;
  sp.ComandoPendente = comando::ResetImpianto;
  c.RichiestaBloccoStati1 = 0xA001;
  c.RichiestaBloccoStati2 = 0xA011;
  c.PaginaStatiRichiesta = 3;
  c.ComandoSensore = 2;
  c.ComandoUscita = 2;
  c.ComandoArea = 2;
  // Request and counter both at 1 so the device data go out on the first tick they are reached.
  c.RichiestaDatiDispositivo = 1;
  c.ContatoreDatiDispositivo = 1;
  c.ConcentratoreSelezionato = 7;
  dest.scheda = 2;

  std::vector<std::string> inviati;
  for (int i = 0; i < 16; ++i) {
    inviati.push_back(Costruisci());
    // The bare header answer is what clears the pending command, so it is sent once in the
    // sequence.
    app.RiceviApplicazione("");  // every frame is answered by a header alone
  }
  const std::vector<std::string> attesi = {
      Richiesta("970000"),
      Richiesta("980000"),
      Annuncio("990000|||"),
      Annuncio("960000|||"),
      Annuncio("950000|||"),
      Richiesta("320000"),
      Comando(0x05, 0x10, 0x01),
      Stati(0xA0, 0x01),
      Stati(0xA0, 0x11),
      Stati(0x20, 0x00),
      Comando(3, 0xA0, 0x01),
      Comando(1, 0xC0, 0x01),
      Comando(1, 0x90, 0x01),
      Comando(0xCE, 0x20, 0x07),
      "",
      "",
  };
  ASSERT_EQ(inviati.size(), attesi.size());
  for (std::size_t i = 0; i < attesi.size(); ++i) EXPECT_EQ(Hex(inviati[i]), Hex(attesi[i])) << i;
  EXPECT_EQ(c.RichiestaDatiDispositivo, 0);
}

// Negative cell values mean already requested or announced and count as no work; of
// StatoAbilitazioni only bit 0x08 counts, and ModoTrasferimento without CodiceTrasferimento is no
// work.
TEST_F(Applicazione, LavoroPendente) {
  EXPECT_FALSE(app.LavoroPendente());
  struct Caso {
    const char* nome;
    std::function<void()> imposta;
    bool atteso;
  };
  const Caso casi[] = {
      {"codice", [&] { St().CodiceTrasferimento = 127; }, true},
      {"comando", [&] { St().ComandoPendente = 9; }, true},
      {"pagina", [&] { Ce().PaginaStatiRichiesta = 1; }, true},
      {"pagina in arrivo", [&] { Ce().PaginaStatiRichiesta = -1; }, false},
      {"blocco 1", [&] { Ce().RichiestaBloccoStati1 = 1; }, true},
      {"blocco 2", [&] { Ce().RichiestaBloccoStati2 = 1; }, true},
      {"black box", [&] { Ce().RichiestaRxBlackBox = 1; }, true},
      {"black box annunciata", [&] { Ce().RichiestaRxBlackBox = -1; }, false},
      {"configurazione", [&] { Ce().RichiestaRxConfigurazione = 1; }, true},
      {"invio configurazione", [&] { Ce().InvioConfigurazioneFatto = 1; }, true},
      {"fw concentratori", [&] { Ce().InvioFwConcentratoriFatto = 1; }, true},
      {"fw centrale", [&] { Ce().InvioFwCentraleFatto = 1; }, true},
      {"fw centrale annunciato", [&] { Ce().InvioFwCentraleFatto = -1; }, false},
      {"sensore", [&] { Ce().ComandoSensore = 1; }, true},
      {"uscita", [&] { Ce().ComandoUscita = 1; }, true},
      {"area", [&] { Ce().ComandoArea = 1; }, true},
      {"trasferimento ai concentratori", [&] { G().StatoAbilitazioni = 0x08; }, true},
      {"altri bit di abilitazione", [&] { G().StatoAbilitazioni = 0xF7; }, false},
      {"dati dispositivo", [&] { Ce().RichiestaDatiDispositivo = 2; }, true},
      {"valori concentratore", [&] { dest.valori_concentratore = true; }, true},
      {"modo senza codice", [&] { St().ModoTrasferimento = 31; }, false},
  };
  for (const auto& k : casi) {
    NuoviGlobali();
    // dest is not renewed by NuoviGlobali, so its flag is reset by hand for each case.
    dest.valori_concentratore = false;
    k.imposta();
    EXPECT_EQ(app.LavoroPendente(), k.atteso) << k.nome;
  }
}

TEST_F(Applicazione, DatiDispositivoOgniQuartaCostruzione) {
  // With concentrator values shown, a device-data request is built on every fourth tick and the
  // ticks between build nothing.
  dest.valori_concentratore = true;
  dest.scheda = 2;
  C().ConcentratoreSelezionato = 0x135;
  std::vector<std::string> inviati;
  for (int i = 0; i < 12; ++i) inviati.push_back(Costruisci());
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(Hex(inviati[static_cast<std::size_t>(i)]), i % 4 == 3 ? Hex(Comando(0xCE, 0x21, 0x35)) : "") << i;

  // Tab and transfer choose the device.
  struct Caso {
    const char* nome;
    int scheda;
    uint8_t abilitazioni;
    int32_t dim_conc, dim_term;
    std::string atteso;
  };
  const Caso casi[] = {
      {"concentratore", 2, 0, 0, 0, Comando(0xCE, 0x20, 5)},
      {"terminale", 8, 0, 0, 0, Comando(0xCE, 0x20, 203)},
      {"concentratore, fw concentratori", 2, 0x08, 10, 0, Comando(0xCE, 0x20, 109)},
      {"concentratore, fw terminali", 2, 0x08, 0, 10, Comando(0xCE, 0x20, 224)},
      {"concentratore, trasferimento", 2, 0x08, 0, 0, Comando(0xCE, 0x20, 105)},
      {"terminale, fw concentratori", 8, 0x08, 10, 0, Comando(0xCE, 0x20, 109)},
      {"terminale, fw terminali", 8, 0x08, 0, 10, Comando(0xCE, 0x20, 224)},
      {"terminale, trasferimento", 8, 0x08, 0, 0, Comando(0xCE, 0x20, 223)},
      {"altra scheda", 0, 0, 0, 0, ""},
      {"pagina chiusa", -1, 0x08, 10, 0, ""},
  };
  dest.valori_concentratore = false;
  // The expected device byte follows the numbers set below: concentrator 5, terminal 3, updating
  // concentrator 9, updating terminal 4, as the table shows (5, 203, 109, 224, 105, 223).
  for (const auto& k : casi) {
    SCOPED_TRACE(k.nome);
    NuoviGlobali();
    auto& c = C();
    c.ConcentratoreSelezionato = 5;
    c.TerminaleSelezionato = 3;
    c.ConcentratoreInAggiornamento = 9;
    c.TerminaleInAggiornamento = 4;
    c.DimensioneFwConcentratori = k.dim_conc;
    c.DimensioneFwTerminali = k.dim_term;
    G().StatoAbilitazioni = k.abilitazioni;
    dest.scheda = k.scheda;
    // The page asks for one at once.
    c.RichiestaDatiDispositivo = 1;
    c.ContatoreDatiDispositivo = 1;
    EXPECT_EQ(Hex(Costruisci()), Hex(k.atteso));
    // The counter reaches zero whether or not a message could be built.
    EXPECT_EQ(c.ContatoreDatiDispositivo, 0);
    // Sent: the request is done; not sent: it is kept.
    EXPECT_EQ(c.RichiestaDatiDispositivo, k.atteso.empty() ? 1 : 0);
  }
}

// Messages without the 0x08 header are accepted with no answer due; 0x08 ones always set
// RispostaDovuta, and those too short or of unknown type are refused.
TEST_F(Applicazione, SmistamentoDeiMessaggi) {
  struct Caso {
    std::string messaggio;
    bool accettato;
    uint8_t risposta_dovuta;
    std::vector<std::string> chiamate;
  };
  const std::string md5 = "00112233445566778899AABBCCDDEEFF";
  const Caso casi[] = {
      {"", true, 0, {}},
      {Byte({0x01, 0x02, 0x03}), true, 0, {}},
      {Byte({0x08}), false, 1, {}},
      {Byte({0x08, 0x00}), false, 1, {}},
      {Byte({0x08, 0x05}), false, 1, {}},
      {Byte({0x08, 0x02, 0x01, 0x02}), true, 1, {"stati:" + Byte({0x08, 0x02, 0x01, 0x02})}},
      {Byte({0x18, 0x12, 0x01}), true, 1, {"stati:" + Byte({0x18, 0x12, 0x01})}},
      {Byte({0x08, 0x03, 0x01, 0x00, 1, 2, 3, 4}),
       true,
       1,
       {"impostazione:" + Byte({0x08, 0x03, 0x01, 0x00, 1, 2, 3, 4})}},
      {Byte({0x08, 0x04}), true, 1, {}},
      {Byte({0x08, 0x04, 0x04}), true, 1, {}},
      {Byte({0x08, 0x04, 0x04, 0x00}) + "0012 evento", true, 1, {"bb:0012 evento"}},
      {Byte({0x08, 0x04, 0x04, 0x01}), true, 1, {"bb-inizio"}},
      {Byte({0x08, 0x04, 0x04, 0x02}), true, 1, {"bb:Fine lista", "bb-fine"}},
      {Byte({0x08, 0x04, 0x04, 0x07}), true, 1, {}},
      {Byte({0x08, 0x04, 0x05, 0x00, 0x00}) + "CfgFromKADO.txt|" + md5 + "|", true, 1, {"cfg-pronta:" + md5}},
      {Byte({0x08, 0x04, 0x08, 0x00, 0x00}) + "BlackBoxRic.txt|" + md5 + "|", true, 1, {"bb-pronta:" + md5}},
      {Byte({0x08, 0x04, 0x08, 0x00, 0x00}) + "BlackBoxRic.txt", true, 1, {"bb-pronta:"}},
      {Byte({0x08, 0x04, 0x06, 0x00, 0x00, 0x1F}) + "  Zone \xE8|resto",
       true,
       1,
       {"gestore:Gestore: \"Zone \xE8\" - Campo: 100%"}},
      {Byte({0x08, 0x04, 0x06, 0x00, 0x01, 0x00}) + "Uscite", true, 1, {"gestore:Gestore: \"Uscite\" - Campo: 825%"}},
      {Byte({0x08, 0x04, 0x06, 0x00}), true, 1, {"gestore:Gestore: \"\" - Campo: 0%"}},
      {Byte({0x08, 0x04, 0x09, 0x01}), true, 1, {"conc:" + Byte({0x08, 0x04, 0x09, 0x01})}},
      {Byte({0x08, 0x04, 0x0A, 0x01}), true, 1, {"data:" + Byte({0x08, 0x04, 0x0A, 0x01})}},
      {Byte({0x08, 0x04, 0x0B, 0x01}), true, 1, {"term:" + Byte({0x08, 0x04, 0x0B, 0x01})}},
      {Byte({0x08, 0x04, 0x07, 0x01}), true, 1, {}},
  };
  for (const auto& k : casi) {
    SCOPED_TRACE(Hex(k.messaggio));
    NuoviGlobali();
    dest.chiamate.clear();
    EXPECT_EQ(app.RiceviApplicazione(k.messaggio), k.accettato);
    EXPECT_EQ(Sp().RispostaDovuta, k.risposta_dovuta);
    EXPECT_EQ(dest.chiamate, k.chiamate);
  }
}

// Records of class 1, 2 and 4 are 11, 15 and 8 bytes long; each decoder call gets the rest of the
// list, and the closing timer is restarted once per message, not per record.
TEST_F(Applicazione, ListaEventiDecodificataRecordPerRecord) {
  const std::string r1 = Byte({0x01, 0, 0, 0, 0, 1, 0xC0, 186, 31, 0, 2});
  const std::string r2 = Byte({0x02, 0, 0, 0, 0, 2, 0x41, 0xD0, 0, 0, 3, 0, 0, 0, 9});
  const std::string r4 = Byte({0x04, 0, 0, 0, 0, 3, 1, 6});
  EXPECT_TRUE(app.RiceviApplicazione(Byte({0x08, 0x01}) + r1 + r2 + r4));
  ASSERT_EQ(dest.eventi.size(), 3u);
  EXPECT_EQ(dest.eventi[0], r1 + r2 + r4);
  EXPECT_EQ(dest.eventi[1], r2 + r4);
  EXPECT_EQ(dest.eventi[2], r4);
  EXPECT_EQ(vt.riavvii_chiusura, 1);

  // A record the decoder does not know stops the list.
  dest.eventi.clear();
  EXPECT_TRUE(app.RiceviApplicazione(Byte({0x08, 0x01, 0x07, 0x00}) + r1));
  EXPECT_EQ(dest.eventi.size(), 1u);
  // An empty list decodes nothing.
  dest.eventi.clear();
  EXPECT_TRUE(app.RiceviApplicazione(Byte({0x08, 0x01})));
  EXPECT_TRUE(dest.eventi.empty());
}

// Element message of a table reception: header 0x08 0x04 0x02 0x01, then the element text.
std::string Elemento(const std::string& testo) { return Byte({0x08, 0x04, 0x02, 0x01}) + testo; }

// The digit after the two table digits marks the last element: "310001" stores element 1 and the
// transfer goes on; "318002" stores element 2 and ends it, hiding progress, updating commands,
// stopping the closing timer.
TEST_F(Applicazione, FineDellaRicezioneDiUnaTabella) {
  G().VersioneFirmware = 310;
  Sp().ModoTrasferimento = 31;
  Sp().UltimoElemento = 512;
  EXPECT_TRUE(app.RiceviApplicazione(Elemento("310001|||||||||||Uno|")));
  EXPECT_EQ(Sp().ModoTrasferimento, 31);
  EXPECT_EQ(G().Configurazione.Sensori[1].descrizione.str(), "Uno");
  EXPECT_EQ(vt.nascondi_progresso, 0);
  EXPECT_TRUE(app.RiceviApplicazione(Elemento("318002|||||||||||Due|")));
  EXPECT_EQ(G().Configurazione.Sensori[2].descrizione.str(), "Due");
  EXPECT_EQ(Sp().ModoTrasferimento, 0);
  EXPECT_EQ(vt.nascondi_progresso, 1);
  EXPECT_EQ(vt.aggiorna_comandi, 1);
  EXPECT_EQ(vt.fermate_chiusura, 1);
  EXPECT_EQ(Sp().RispostaDovuta, 1);

  // Any first digit from 8 on is the mark, also with a lower-case digit after it.
  for (const char* numero : {"8003", "F003", "800a"}) {
    SCOPED_TRACE(numero);
    Sp().ModoTrasferimento = 33;
    EXPECT_TRUE(app.RiceviApplicazione(Elemento(std::string("33") + numero + "|")));
    EXPECT_EQ(Sp().ModoTrasferimento, 0);
  }
}

// A whole configuration passes through several tables; marks on tables 31, 32 and 43 do not end
// it, only the marked element of table 44 does.
TEST_F(Applicazione, LaConfigurazioneInteraFinisceSoloAl448) {
  Sp().ModoTrasferimento = 30;
  for (const char* m : {"318200|", "328100|", "438100|", "440001|"}) {
    EXPECT_TRUE(app.RiceviApplicazione(Elemento(m)));
    EXPECT_EQ(Sp().ModoTrasferimento, 30) << m;
  }
  EXPECT_EQ(vt.fermate_chiusura, 0);
  EXPECT_TRUE(app.RiceviApplicazione(Elemento("448100|")));
  EXPECT_EQ(Sp().ModoTrasferimento, 0);
  EXPECT_EQ(vt.fermate_chiusura, 1);
}

TEST_F(Applicazione, ElementoRicevutoAnnullaLaRichiestaMaNonUnInvio) {
  // A request step still to send is dropped by an element that arrives.
  Sp().CodiceTrasferimento = Sp().ModoTrasferimento = 32;
  EXPECT_TRUE(app.RiceviApplicazione(Elemento("320001|")));
  EXPECT_EQ(Sp().CodiceTrasferimento, 0);
  EXPECT_EQ(Sp().ModoTrasferimento, 32);

  // During a send an element of the panel, even with the mark, stores nothing
  // and leaves the send as it is.
  for (uint8_t codice : {51, 127}) {
    SCOPED_TRACE(int(codice));
    NuoviGlobali();
    Sp().CodiceTrasferimento = Sp().ModoTrasferimento = codice;
    Sp().ElementoTrasferimento = 7;
    EXPECT_TRUE(app.RiceviApplicazione(Elemento("318001|||||||||||X|")));
    EXPECT_EQ(Sp().CodiceTrasferimento, codice);
    EXPECT_EQ(Sp().ModoTrasferimento, codice);
    EXPECT_EQ(Sp().ElementoTrasferimento, 7);
    EXPECT_EQ(G().Configurazione.Sensori[1].descrizione.str(), "");
  }
}

// Bad table digits, a text too short, an empty text and a bad element digit are each reported once
// and still accepted; the mode stays and no data count as changed.
TEST_F(Applicazione, ElementoIlleggibileSegnalatoEAccettato) {
  Sp().ModoTrasferimento = 31;
  for (const std::string testo : {"3X0001|", "31", "", "31G001|"}) {
    SCOPED_TRACE(testo);
    vt.errori.clear();
    EXPECT_TRUE(app.RiceviApplicazione(Elemento(testo)));
    EXPECT_EQ(vt.errori.size(), 1u);
    EXPECT_EQ(Sp().ModoTrasferimento, 31);
  }
  EXPECT_FALSE(G().DatiModificati);
}

// After the fourth answer a manual page ends its wait and re-enables the refresh command; an
// automatic page is asked again, and on a concentrator page with sensors the blocks are re-armed
// too.
TEST_F(Applicazione, RinfrescoDellaPaginaStati) {
  struct Caso {
    const char* nome;
    bool automatico;
    int scheda;
    int32_t primo, ingressi;
    int32_t pagina, blocco1, blocco2;
    bool abilita;
  };
  const Caso casi[] = {
      {"manuale", false, 0, 0, 0, 0, 0, 0, true},
      {"automatico", true, 0, 0, 0, 1, 0, 0, false},
      {"concentratore da 16", true, 2, 33, 16, 3, 0xA021, 0, false},
      {"concentratore da 32", true, 2, 33, 32, 3, 0xA021, 0xA031, false},
      {"concentratore senza sensori", true, 2, 0, 32, 3, 0, 0, false},
      {"primo sensore su altra scheda", true, 1, 33, 32, 2, 0, 0, false},
  };
  for (const auto& k : casi) {
    SCOPED_TRACE(k.nome);
    NuoviGlobali();
    dest.chiamate.clear();
    dest.rinfresco_automatico = k.automatico;
    dest.scheda = k.scheda;
    auto& c = C();
    c.PrimoSensoreConcentratore = k.primo;
    c.IngressiConcentratoreSelezionato = k.ingressi;
    // Page numbers are the tab index plus one.
    c.PaginaStatiRichiesta = k.scheda + 1;
    // Only the first five bytes are compared, since the block bytes after them depend on the page.
    EXPECT_EQ(Costruisci().substr(0, 5), Byte({0x08, 0x02, 0x01, 0x01, 0x01}));
    EXPECT_EQ(c.PaginaStatiRichiesta, -(k.scheda + 1));
    // Three answers without data count down; the fourth ends the wait.
    for (int i = 0; i < 3; ++i) app.AvanzaRinfrescoStati();
    EXPECT_EQ(c.PaginaStatiRichiesta, -(k.scheda + 1));
    EXPECT_EQ(c.ContatoreRinfrescoStati, 1);
    app.AvanzaRinfrescoStati();
    EXPECT_EQ(c.ContatoreRinfrescoStati, 0);
    EXPECT_EQ(c.PaginaStatiRichiesta, k.pagina);
    EXPECT_EQ(c.RichiestaBloccoStati1, k.blocco1);
    EXPECT_EQ(c.RichiestaBloccoStati2, k.blocco2);
    EXPECT_EQ(dest.chiamate.size(), k.abilita ? 1u : 0u);
    // Stopped at zero.
    app.AvanzaRinfrescoStati();
    EXPECT_EQ(c.ContatoreRinfrescoStati, 0);
  }
}

}  // namespace
