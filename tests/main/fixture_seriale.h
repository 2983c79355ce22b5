#pragma once
// Fixture of the serial link tests: the main window with its link, the
// program's end of a pseudo-terminal pair made by socat listed in the INI
// setting, and the answer to the port dialog.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <string>

#include "banco_collegamento.h"
#include "main/porta_seriale.h"

class CollegamentoSerialeTest : public CollegamentoTest {
 protected:
  void SetUp() override {
    CollegamentoTest::SetUp();
    if (!pty.Avvia()) GTEST_SKIP() << "socat could not make a pseudo-terminal pair";
  }
  FormMain& Prepara() {
    FormMain& f = FinestraConCollegamento(3001);
    QSettings ini(QString::fromStdString(f.FileIni()), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Impostazioni/PorteSeriali"), QString::fromStdString(pty.LatoProgramma()));
    ini.sync();
    return f;
  }
  // Answers the port dialog, once it shows, with the port named `nome`
  // (an empty name: "Annulla"); gives up after about half a second, or when
  // the test's main window is gone.
  void RispondiDialogo(const std::string& nome, int tentativi = 50) {
    QTimer::singleShot(10, finestra.get(), [this, nome, tentativi] {
      FormSelezionePortaSeriale* d = FormSelezionePorta();
      if (!d || !d->isVisible()) {
        if (tentativi > 0) RispondiDialogo(nome, tentativi - 1);
        return;
      }
      if (nome.empty()) {
        d->Btn_annulla()->click();
        return;
      }
      const int i = d->E_SelezionePorta()->findText(QString::fromStdString(nome));
      if (i >= 0) d->E_SelezionePorta()->setCurrentIndex(i);
      d->Btn_ok()->click();
    });
  }

  banco::CoppiaPty pty;
};
