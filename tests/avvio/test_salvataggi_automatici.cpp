// The saves nobody asked for, on the real panel link: the test panel behind
// a TCP server on 127.0.0.1 reports its compilation date or its firmware
// version while the user is typing an address on the editor's system page.
// The file is written with the record as it stands, and the field keeps
// what the user typed: the user goes on, leaves the field, saves, and the
// file read back holds the address typed.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QtTest/QTest>

#include "main/banco_collegamento.h"
#include "main/tastiera.h"
#include "programma_prova.h"
#include "editor/controlli_editor.h"
#include "editor/form_programmazione_centrali.h"
#include "model/utilita.h"
#include "peer/centrale_applicativa.h"

namespace {

class SalvataggiAutomatici : public ProgrammaTest {
 protected:
  // Before any window: the windows' timers run on it.
  banco::OrologioProva orologio;

  // A configuration that points at the test panel, open, the link up.
  void Collega(banco::ServerCentrale& server) {
    Costruisci();
    auto r = std::make_unique<TConfigurazione>();
    ConfigurazioneDefault(*r);
    r->versione_firmware = 310;
    r->indirizzo_IP = 0x7F000001;
    r->porta_TCP = server.Porta();
    r->indirizzo_fisico = 1;
    r->indirizzo_logico = 1;
    r->livello_protezione = 2;
    r->chiave_crypto = "0123456789ABCDEF";
    file = Dati("prova.fc5");
    ASSERT_TRUE(SalvaConfigurazione(file, *r));
    ASSERT_TRUE(finestra->ApriFileCentrale(file));
    finestra->Azione("Primaria1")->trigger();
    ASSERT_TRUE(banco::AttendiFinche(
        [] {
          const auto& sp = G().StatoProtocollo;
          return sp.StatoIdentificazione == 2 && sp.ComandoPendente == 0 && sp.RispostaDovuta == 0;
        },
        20000));
  }

  std::unique_ptr<TConfigurazione> NelFile() const {
    auto r = std::make_unique<TConfigurazione>();
    const std::string byte = LeggiFile(file);
    EXPECT_EQ(byte.size(), sizeof(TConfigurazione));
    std::memcpy(static_cast<void*>(r.get()), byte.data(), std::min(byte.size(), sizeof(TConfigurazione)));
    return r;
  }

  std::string file;
};

// The compilation date report: four bytes of header, then the 20 characters.
std::string DataCompilazione(const std::string& data) { return std::string{0x08, 0x04, 0x0A, 0x00} + data; }

TEST_F(SalvataggiAutomatici, IlCampoInScritturaRestaEIlFileHaIlValoreMemorizzato) {
  banco::ServerCentrale server;
  ASSERT_TRUE(server.Ascolta());
  ASSERT_NO_FATAL_FAILURE(Collega(server));
  FormProgrammazioneCentrali& editor = programma->editor;
  finestra->Azione("Tabelle1")->trigger();
  editor.MostraScheda(9);
  Attiva(&editor);
  auto* ip = Controllo<CampoVerificato>(editor, "E_indirizzo_IP");
  const std::string ipPrima = IPToStr(NelFile()->indirizzo_IP);

  struct Caso {
    const char* nome;
    std::string rapporto;                                        // what the panel reports
    std::function<bool(const TConfigurazione&)> nelFile;         // the report written to the file
    const char* digitato;                                        // typed, the field not left
    bool lasciato;                                               // left once (refused) before the report
    const char* poi;                                             // typed after it
    const char* atteso;
  };
  const Caso casi[] = {
      {"data di compilazione", DataCompilazione("Feb 01 2025 10:11:12"),
       [](const TConfigurazione& c) { return c.data_compilazione.str() == "Feb 01 2025 10:11:12"; }, "10.1.", false,
       "2.3", "10.1.2.3"},
      {"versione", CentraleApplicativa::EventoVersione(32, 5, 7),
       [](const TConfigurazione& c) { return c.versione_firmware == 325u; }, "10.4.", false, "5.6", "10.4.5.6"},
      {"data di compilazione su un testo rifiutato", DataCompilazione("Apr 03 2025 13:14:15"),
       [](const TConfigurazione& c) { return c.data_compilazione.str() == "Apr 03 2025 13:14:15"; }, "10.7.", true,
       "8.9", "10.7.8.9"},
  };
  std::string ipNelFile = ipPrima;
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    ip->setFocus();
    ip->selectAll();
    QTest::keyClicks(ip, QString::fromLatin1(c.digitato));
    if (c.lasciato) {
      Premi(nullptr, Qt::Key_Tab);
      ASSERT_EQ(QApplication::focusWidget(), ip);
    }
    ASSERT_EQ(G().DatiModificati, 0);
    const int righe = finestra->NumeroMessaggi();
    server.centrale->AccodaMessaggioSpontaneo(c.rapporto);
    ASSERT_TRUE(banco::AttendiFinche([&] { return c.nelFile(*NelFile()); }, 10000));

    // Written as the record stands; the field untouched, no line about it.
    EXPECT_EQ(IPToStr(NelFile()->indirizzo_IP), ipNelFile);
    EXPECT_EQ(ip->text(), QString::fromLatin1(c.digitato));
    EXPECT_EQ(QApplication::focusWidget(), ip);
    EXPECT_EQ(RosseDa(righe), std::vector<std::string>{});

    // The user goes on: typed on, left, saved.
    ip->end(false);
    QTest::keyClicks(ip, QString::fromLatin1(c.poi));
    Premi(nullptr, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), ip);
    Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
    ipNelFile = c.atteso;
    EXPECT_EQ(IPToStr(NelFile()->indirizzo_IP), c.atteso);
    EXPECT_TRUE(c.nelFile(*NelFile()));
    EXPECT_EQ(G().DatiModificati, 0);
  }

  // The file read back shows what was typed last.
  ASSERT_TRUE(finestra->ApriFileCentrale(file));
  editor.MostraScheda(9);
  EXPECT_EQ(ip->text(), QStringLiteral("10.7.8.9"));
}

}  // namespace
