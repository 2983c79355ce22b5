// The shell's interfaces joined by start-up to the subsystems' cores: the
// panel's messages on the link reach the supervision core's receivers (the
// event decoding and the black box window), and the boards' codes of the
// settings reach the console's data scope, bad ones reported by their key.

#include <gtest/gtest.h>

#include <string>

#include <QSettings>

#include "console/core/data_scope.h"
#include "main/collegamento_qt.h"
#include "main/impostazioni.h"
#include "peer/centrale_applicativa.h"
#include "programma_prova.h"
#include "supervision/form_black_box.h"
#include "supervision/form_log_allarmi.h"
#include "supervision/modello_allarmi.h"
#include "supervision/sorveglianza_eventi.h"

namespace {

using NucleiCollegati = ProgrammaTest;
using CA = CentraleApplicativa;

TEST_F(NucleiCollegati, IMessaggiDellaCentraleArrivanoAllaSorveglianza) {
  Programma& p = Costruisci();
  ASSERT_TRUE(finestra->ApriFileCentrale(ScriviCentrale(Dati("Magazzino.fc5"), 310, 1, "Magazzino")));
  auto dallaCentrale = [&](const std::string& messaggio) {
    ASSERT_TRUE(p.collegamento.Logica().Centrale().RiceviApplicazione(messaggio));
  };
  // An event list: a row of the alarm list.
  auto* sorveglianza = finestra->findChild<SorveglianzaEventi*>();
  ASSERT_NE(sorveglianza, nullptr);
  const int righe = sorveglianza->LogAllarmi().Modello()->rowCount();
  dallaCentrale(CA::ListaEventi({CA::RecordElemento(200, 1, 2, 10, 5)}));
  EXPECT_EQ(sorveglianza->LogAllarmi().Modello()->rowCount(), righe + 1);
  // A black box list asked with a panel command: the black box window.
  auto* bb = finestra->findChild<FormBlackBox*>();
  ASSERT_NE(bb, nullptr);
  dallaCentrale(std::string("\x08\x04\x04\x01", 4));
  dallaCentrale(std::string("\x08\x04\x04\x00", 4) + "0001 04/12/2026 10:00 Allarme");
  dallaCentrale(std::string("\x08\x04\x04\x02", 4));
  EXPECT_EQ(bb->Righe(), (std::vector<std::string>{"0001 04/12/2026 10:00 Allarme", "Fine lista"}));
}

TEST_F(NucleiCollegati, ICodiciDelleSchedeDalleImpostazioniAlDataScopeDellaConsole) {
  {
    QSettings s(QString::fromStdString(NomeFileIni(cartella.str())), QSettings::IniFormat);
    s.beginGroup(SezioneImpostazioni);
    s.setValue(QStringLiteral("CodiceTipoConcentratore1"), QStringLiteral("Ab1#z"));
    s.setValue(QStringLiteral("CodiceTipoConcentratore4"), QStringLiteral("corto"));
    s.setValue(QStringLiteral("CodiceTipoConcentratore7"), QStringLiteral("troppo lungo"));
  }
  Costruisci();
  EXPECT_TRUE(CodiceTipoConcentratoreImpostato(1));
  EXPECT_TRUE(CodiceTipoConcentratoreImpostato(4));
  EXPECT_FALSE(CodiceTipoConcentratoreImpostato(7));
  EXPECT_FALSE(CodiceTipoConcentratoreImpostato(2));
  // The bad code in the message list by its key, never by its value.
  ASSERT_EQ(finestra->NumeroMessaggi(), 2);
  EXPECT_EQ(finestra->TestoMessaggio(0), "Impostazione CodiceTipoConcentratore7 non valida in " +
                                             finestra->FileIni() + ": si usa il valore predefinito");
  AzzeraCodiciTipiConcentratore();
}

}  // namespace
