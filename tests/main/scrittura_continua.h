#pragma once
// The user's steps around a button's access key, for the window tests: a
// field typed into, part of it selected back, Alt+S ("Salva"), typing on
// and Tab; what the saved file holds of the field before and after.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QWidget>
#include <QtTest/QTest>

#include "model/configurazione.h"
#include "model/file_configurazione.h"
#include "model/globali.h"
#include "tastiera.h"

struct ScritturaContinua {
  const char* campo;  // the field's control name
  const char* prima;  // typed over the field's text
  int selezionati;    // then selected back with Shift+Left
  const char* dopo;   // typed after the access key
  std::function<std::string(const TConfigurazione&)> nelFile;
  const char* atteso;  // in the file once the whole text is saved
};

// The field's value in the open configuration's file.
inline std::string NelFile(const ScritturaContinua& s) {
  auto r = std::make_unique<TConfigurazione>();
  EXPECT_TRUE(CaricaConfigurazione(G().NomeFileConfigurazione, *r));
  return s.nelFile(*r);
}

// Up to the Tab that leaves `campo`, with the file saved by Alt+S between:
// it holds what was typed before the key; the field keeps the keyboard, and
// what is typed next goes where the cursor was.
inline void ScriviSalvaEContinua(QWidget* campo, const ScritturaContinua& s) {
  campo->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(s.prima));
  for (int i = 0; i < s.selezionati; ++i) Premi(nullptr, Qt::Key_Left, Qt::ShiftModifier);
  Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
  ASSERT_EQ(QApplication::focusWidget(), campo);
  EXPECT_EQ(NelFile(s), std::string(s.prima)) << "saved as typed so far";
  QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(s.dopo));
  Premi(nullptr, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), campo) << "the whole text taken when left";
}
