// The application messages the program sends to the panel, byte for byte,
// worked out by hand from the message layouts and the command table: first
// as the application layer builds them, then inside whole frames (session
// header, check and stuffing computed independently of this program).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "aiuti.h"
#include "destinatari_registrati.h"
#include "protocollo/applicazione_centrale.h"
#include "protocollo/comandi_centrale.h"
#include "protocollo/motore.h"
#include "model/globali.h"

using namespace prova;

namespace {

std::string DaHex(std::string_view h) {
  auto cifra = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
  std::string s;
  for (std::size_t i = 0; i + 1 < h.size(); i += 2) s.push_back(static_cast<char>(cifra(h[i]) * 16 + cifra(h[i + 1])));
  return s;
}

StatoProtocolloT& Sp() { return G().StatoProtocollo; }
CelleRichieste& Ce() { return G().Celle; }

struct Caso {
  const char* nome;
  std::function<void()> imposta;
  const char* atteso;  // hexadecimal; empty: nothing to send
};

// ---------------------------------------------------------------------------
// As built by the application layer

class ByteApplicazione : public ::testing::Test {
 protected:
  void SetUp() override { NuoviGlobali(); }
  // One tick as the session layer runs it.
  std::string Costruisci() {
    app.PromuoviRichieste();
    if (!app.LavoroPendente()) return {};
    return app.CostruisciComando(243);
  }
  void Verifica(const std::vector<Caso>& casi) {
    for (const auto& c : casi) {
      SCOPED_TRACE(c.nome);
      NuoviGlobali();
      dest.scheda = -1;
      c.imposta();
      EXPECT_EQ(Hex(Costruisci()), c.atteso);
    }
  }

  VistaTimerRegistrati vt;
  DestinatariRegistrati dest;
  ApplicazioneCentrale app{vt, vt, &dest};
};

TEST_F(ByteApplicazione, ComandiDellaCentrale) {
  auto codice = [](uint8_t c) { return [c] { Sp().ComandoPendente = c; }; };
  Verifica({
      {"1 Reset Centrale", codice(1), "080103010F1000"},
      {"4 Reset rivelatori di fumo", codice(4), "080103011F1000"},
      {"5 Test linea di backup", codice(5), "08010301CA1001"},
      {"6 Reset impianto", codice(6), "08010301051001"},
      {"7 Lettura Versione e Revisione", codice(7), "08010301C91000"},
      {"12 Richiesta dati GSM", codice(12), "08010301D21000"},
      {"16 Reset sirene", codice(16), "0801030105E000"},
      {"17 Set sirene", codice(17), "0801030101E000"},
      // 3: 0xCC, 0x10 + bits 11-8 of N, low byte of N.
      {"3 black box 300 eventi",
       [] {
         Sp().ComandoPendente = 3;
         Sp().NumeroEventiBlackBox = 300;
       },
       "08010301CC112C"},
      {"3 black box 0x1FFF eventi: 12 bits travel",
       [] {
         Sp().ComandoPendente = 3;
         Sp().NumeroEventiBlackBox = 0x1FFF;
       },
       "08010301CC1FFF"},
      // 2: the whole message is 08 03 01 00 and the seconds since 1990, high byte first.
      {"2 data 01/01/2000 00:00:00 = 315532800 s",
       [] { ASSERT_EQ(ImpostaComandoAggiornamentoData("01/01/2000 00:00:00"), EsitoAggiornamentoData::Impostato); },
       "0803010012CEA600"},
      {"2 data 29/02/2024 13:45:30",
       [] { ASSERT_EQ(ImpostaComandoAggiornamentoData("29/02/2024 13:45:30"), EsitoAggiornamentoData::Impostato); },
       "080301004041ECFA"},
      {"2 data 31/12/2099 23:59:59",
       [] { ASSERT_EQ(ImpostaComandoAggiornamentoData("31/12/2099 23:59:59"), EsitoAggiornamentoData::Impostato); },
       "08030100CEE7B97F"},
      // Codes without a command put nothing in the frame.
      {"8", codice(8), ""},
      {"13", codice(13), ""},
      // The automatic requests of a new link: version first, then GSM data.
      {"RichiestaVersione e RichiestaDatiGSM",
       [] {
         Ce().RichiestaVersione = 1;
         Ce().RichiestaDatiGSM = 1;
       },
       "08010301C91000"},
      {"RichiestaDatiGSM", [] { Ce().RichiestaDatiGSM = 1; }, "08010301D21000"},
  });
}

TEST_F(ByteApplicazione, RichiesteStatiEComandiDiElemento) {
  auto pagina = [](int p) { return [p] { Ce().PaginaStatiRichiesta = p; }; };
  Verifica({
      // 08 02 01 01 01, then kind nibble and 12-bit element.
      {"pagina 1 sensori", pagina(1), "0802010101A000"},
      {"pagina 2 uscite", pagina(2), "0802010101C000"},
      {"pagina 3 concentratori", pagina(3), "08020101012000"},
      {"pagina 4 aree", pagina(4), "08020101019000"},
      {"pagina 5 programmi orari", pagina(5), "0802010101D000"},
      {"pagina 6 orologi", pagina(6), "0802010101E000"},
      {"pagina 7 timer PLC", pagina(7), "0802010101AFF0"},
      {"pagina 8 registri PLC", pagina(8), "0802010101AFF1"},
      {"pagina 9 terminali", pagina(9), "08020101013000"},
      {"pagina 10: nulla", pagina(10), ""},
      {"blocco 1 dal sensore 17", [] { Ce().RichiestaBloccoStati1 = 0xA000 + 17; }, "0802010101A011"},
      {"blocco 2 dal sensore 33", [] { Ce().RichiestaBloccoStati2 = 0xA000 + 33; }, "0802010101A021"},
      // Sensors: code (v mod 2) + 3, class A; element v div 2.
      {"sensore cella 6", [] { Ce().ComandoSensore = 6; }, "0801030103A003"},
      {"sensore cella 7", [] { Ce().ComandoSensore = 7; }, "0801030104A003"},
      {"sensore 300 cella 601", [] { Ce().ComandoSensore = 601; }, "0801030104A12C"},
      // Outputs: code (v mod 2) + 1, class C; areas: class 9.
      {"uscita cella 4", [] { Ce().ComandoUscita = 4; }, "0801030101C002"},
      {"uscita 513 cella 1027", [] { Ce().ComandoUscita = 1027; }, "0801030102C201"},
      {"area cella 5", [] { Ce().ComandoArea = 5; }, "08010301029002"},
      // Device data: 0xCE, 0x20 + bits 11-8 of n, low byte of n.
      {"dati concentratore 5",
       [&] {
         dest.scheda = 2;
         Ce().ConcentratoreSelezionato = 5;
         Ce().RichiestaDatiDispositivo = 1;
         Ce().ContatoreDatiDispositivo = 1;
       },
       "08010301CE2005"},
      {"dati terminale 3 (n = 203)",
       [&] {
         dest.scheda = 8;
         Ce().TerminaleSelezionato = 3;
         Ce().RichiestaDatiDispositivo = 1;
         Ce().ContatoreDatiDispositivo = 1;
       },
       "08010301CE20CB"},
      {"aggiornamento concentratore 7 (n = 107)",
       [&] {
         dest.scheda = 2;
         G().StatoAbilitazioni = 0x08;
         Ce().DimensioneFwConcentratori = 1000;
         Ce().ConcentratoreInAggiornamento = 7;
         Ce().ContatoreDatiDispositivo = 1;
       },
       "08010301CE206B"},
      {"aggiornamento terminale 300 (n = 520)",
       [&] {
         dest.scheda = 8;
         G().StatoAbilitazioni = 0x08;
         Ce().DimensioneFwTerminali = 1000;
         Ce().TerminaleInAggiornamento = 300;
         Ce().ContatoreDatiDispositivo = 1;
       },
       "08010301CE2208"},
  });
}

TEST_F(ByteApplicazione, RichiesteEAnnunciDiFile) {
  auto file = [] {
    Ce().NomeFileTrasferimento = "CfgToKADO.txt";
    Ce().NomeFirmwareCentrale = "FwKADOtrasf.txt";
    Ce().MD5FileTrasferito = "d41d8cd98f00b204e9800998ecf8427e";
  };
  // "|" is 7C; the MD5 goes in upper case.
  const std::string md5 = Hex("|D41D8CD98F00B204E9800998ECF8427E|");
  const std::string cfg = Hex("CfgToKADO.txt");
  const std::string fw = Hex("FwKADOtrasf.txt");
  struct Annuncio {
    int32_t CelleRichieste::*flag;
    std::string atteso;
  };
  const Annuncio annunci[] = {
      {&CelleRichieste::InvioConfigurazioneFatto, "08040301" + Hex("990000|") + cfg + md5},
      {&CelleRichieste::InvioFwConcentratoriFatto, "08040301" + Hex("960000|") + fw + md5},
      {&CelleRichieste::InvioFwCentraleFatto, "08040301" + Hex("950000|") + fw + md5},
      {&CelleRichieste::RichiestaRxBlackBox, "08040101" + Hex("970000")},
      {&CelleRichieste::RichiestaRxConfigurazione, "08040101" + Hex("980000")},
  };
  for (const auto& a : annunci) {
    SCOPED_TRACE(a.atteso);
    NuoviGlobali();
    file();
    Ce().*a.flag = 1;
    EXPECT_EQ(Hex(Costruisci()), a.atteso);
    EXPECT_EQ(Ce().*a.flag, -1);
    // Announced once: nothing more to send for it.
    EXPECT_EQ(Hex(Costruisci()), "");
  }
}

TEST_F(ByteApplicazione, TrasferimentoDiTabelle) {
  auto richiesta = [](uint8_t codice, uint16_t elemento) {
    return [codice, elemento] {
      Sp().CodiceTrasferimento = codice;
      Sp().ElementoTrasferimento = elemento;
    };
  };
  Verifica({
      // 08 04 01 01, code in two decimal digits, element in four upper-case hex digits.
      {"tabella sensori intera", richiesta(31, 0), "08040101333130303030"},
      {"configurazione intera", richiesta(30, 0), "08040101333030303030"},
      {"registro PLC 26", richiesta(44, 26), "08040101343430303141"},
      {"elemento ABCD della tabella 50", richiesta(50, 0xABCD), "08040101353041424344"},
      {"apertura di un invio",
       [] {
         Sp().CodiceTrasferimento = 51;
         Sp().PassoInvio = 1;
       },
       "08010301100000"},
      {"chiusura di un invio", [] { Sp().CodiceTrasferimento = 127; }, "08010301110000"},
      {"codice 71: nulla", [] { Sp().CodiceTrasferimento = 71; }, ""},
  });
  // An element of a send: 08 04 03 01 and the element message, which starts
  // with the send code (51 for the sensors).
  NuoviGlobali();
  Sp().CodiceTrasferimento = Sp().ModoTrasferimento = 51;
  Sp().ElementoTrasferimento = 1;
  Sp().UltimoElemento = 1;
  Sp().ElementiDaInviare = 1;
  const std::string elemento = Costruisci();
  EXPECT_EQ(Hex(elemento.substr(0, 6)), "08040301" + Hex("51"));

  // The steps leave their marks.
  NuoviGlobali();
  Sp().CodiceTrasferimento = 31;
  Costruisci();
  EXPECT_EQ(Sp().CodiceTrasferimento, 0);
  Sp().CodiceTrasferimento = 51;
  Sp().PassoInvio = 1;
  Costruisci();
  EXPECT_EQ(Sp().PassoInvio, 0x81);
  Sp().CodiceTrasferimento = 127;
  Costruisci();
  EXPECT_EQ(Sp().PassoInvio, 138);
}

// Received service messages: the fields the program takes from them.
TEST_F(ByteApplicazione, MessaggiDiServizioRicevuti) {
  // 4/5: from byte 5 on, "|"-terminated name and MD5.
  EXPECT_TRUE(app.RiceviApplicazione(DaHex("0804050000") + "CfgFromKADO.txt|0123456789ABCDEF0123456789ABCDEF|"));
  EXPECT_EQ(Ce().MD5Atteso, "0123456789ABCDEF0123456789ABCDEF");
  // 4/8: the same for the black box file.
  EXPECT_TRUE(app.RiceviApplicazione(DaHex("0804080000") + "BlackBoxRic.txt|FEDCBA9876543210FEDCBA9876543210|"));
  EXPECT_EQ(Ce().MD5Atteso, "FEDCBA9876543210FEDCBA9876543210");
  // 4/6: field = byte 4 x 256 + byte 5; name from byte 6, trimmed, up to "|".
  EXPECT_TRUE(app.RiceviApplicazione(DaHex("08040600000F") + " Sensori |resto"));
  EXPECT_EQ(Ce().CampoGestore, 15);
  EXPECT_EQ(Ce().NomeGestore, "Sensori");
  EXPECT_EQ(dest.chiamate.back(), "gestore:Gestore: \"Sensori\" - Campo: 48%");
  // Types beyond 4 are not application messages the program knows.
  EXPECT_FALSE(app.RiceviApplicazione(DaHex("0805")));
  // Without bit 3 in byte 0 the message is taken and ignored.
  EXPECT_TRUE(app.RiceviApplicazione(DaHex("0705")));
}

// ---------------------------------------------------------------------------
// Inside whole frames

// An identified link at physical address 0A0B, logical address 0102, with
// the session numbers 21 (sent) and 05 (expected) and alternating bit 1.
class ByteApplicazioneInTrama : public ::testing::Test, public VistaProtocollo, public TrasportoProtocollo,
                                 public TimerProtocollo {
 protected:
  void SetUp() override { NuoviGlobali(); }
  void Collegamento(uint8_t livello) {
    Configura(livello, 0x0A0B, 0x0102);
    motore.InizializzaProtocollo();
    auto& sp = Sp();
    sp.CollegamentoAttivo = 1;
    sp.PrimaTrama = 0;
    sp.BitAlternato = 1;
    sp.StatoCrittografia = 5;
    sp.StatoIdentificazione = 2;
    sp.AccettaSequenza = 0;
    sp.RichiestaRisincronizzazione = 0;
    sp.SequenzaTx = 0x21;
    sp.SequenzaRx = 0x05;
  }

  void StatoCollegamento(std::string_view, uint32_t) override {}
  void MostraErroreIndirizzo(std::string_view) override {}
  void NascondiErroreIndirizzo() override {}
  void Traccia(std::string_view, std::string_view) override {}
  void AggiornaComandi() override {}
  void NascondiProgresso() override {}
  void DisabilitaTrasferimenti() override {}
  void Ridisegna() override {}
  void Errore(std::string_view) override {}
  void Invia(std::string_view byte) override { inviata = std::string(byte); }
  void AvviaTimeOut(int) override {}
  void FermaTimeOut() override {}
  void RiavviaChiusuraCfgSeAttivo() override {}
  void FermaChiusuraCfg() override {}

  std::string inviata;
  VistaTimerRegistrati vt;
  DestinatariRegistrati dest;
  ApplicazioneCentrale app{vt, vt, &dest};
  MotoreProtocollo motore{*this, *this, *this, &app};
};

TEST_F(ByteApplicazioneInTrama, TrameComplete) {
  struct CasoTrama {
    const char* nome;
    uint8_t livello;
    std::function<void()> imposta;
    const char* atteso;
  };
  const CasoTrama casi[] = {
      // 02 LEN 49 0A0B | 00 00 01 02 flags 00 21 05 | message | CRC 03, stuffed.
      {"310000", 0, [] { Sp().CodiceTrasferimento = 31; },
       "0212490A0B000001108200002105080401013331303030301C7403"},
      {"970000", 0, [] { Ce().RichiestaRxBlackBox = 1; },
       "0212490A0B00000110820000210508040101393730303030B6FC03"},
      {"990000", 0,
       [] {
         Ce().NomeFileTrasferimento = "CfgToKADO.txt";
         Ce().MD5FileTrasferito = "d41d8cd98f00b204e9800998ecf8427e";
         Ce().InvioConfigurazioneFatto = 1;
       },
       "0242490A0B00000110820000210508041083013939303030307C436667546F4B41444F2E7478747C44343144384344393846303042"
       "323034453938303039393845434638343237457C016603"},
      {"stati pagina 1", 0, [] { Ce().PaginaStatiRichiesta = 1; },
       "020F490A0B000001108200002105081082010101A0003CC203"},
      {"apertura invio", 0,
       [] {
         Sp().CodiceTrasferimento = 51;
         Sp().PassoInvio = 1;
       },
       "020F490A0B000001108200002105080110830110900000CA9303"},
      {"chiusura invio", 0, [] { Sp().CodiceTrasferimento = 127; },
       "020F490A0B00000110820000210508011083011100000AC203"},
      // Level 1: flags 20, messages in clear.
      {"data livello 1", 1,
       [] { ASSERT_EQ(ImpostaComandoAggiornamentoData("29/02/2024 13:45:30"), EsitoAggiornamentoData::Impostato); },
       "021090490A0B00000110822000210508108301004041ECFACA0F03"},
      {"sensore cella 7 livello 1", 1, [] { Ce().ComandoSensore = 7; },
       "020F490A0B000001108220002105080110830104A010830F4003"},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    Collegamento(c.livello);
    c.imposta();
    inviata.clear();
    motore.Tick();
    EXPECT_EQ(Hex(inviata), c.atteso);
    EXPECT_EQ(Sp().SequenzaTx, 0x22);
  }
}

}  // namespace
