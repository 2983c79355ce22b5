#pragma once
// Fixture of the serial link tests: the main window with its link, the
// program's end of a pseudo-terminal pair (banco::CoppiaPty) listed in the INI
// setting, and the answer to the port dialog.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <string>

#include "banco_collegamento.h"
#include "dialogo_porta.h"
#include "main/porta_seriale.h"

class CollegamentoSerialeTest : public CollegamentoTest {
 protected:
  void SetUp() override {
    CollegamentoTest::SetUp();
    if (!pty.Avvia()) GTEST_SKIP() << "no pseudo-terminal pair could be made";
  }
  FormMain& Prepara() {
    FormMain& f = FinestraConCollegamento(3001);
    QSettings ini(QString::fromStdString(f.FileIni()), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Impostazioni/PorteSeriali"), QString::fromStdString(pty.LatoProgramma()));
    ini.sync();
    return f;
  }
  // Answers the port dialog, once it shows, with the port named `nome`.
  void RispondiDialogo(const std::string& nome) { RispondiDialogoPorta(finestra.get(), nome); }

  banco::CoppiaPty pty;
};
