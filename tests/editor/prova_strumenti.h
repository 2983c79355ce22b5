#pragma once
// Base of the tests of the editor's tools: the application of the test
// process, fresh shared state and a scripted prompt.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QProcess>

#include "../main/app_test.h"
#include "model/globali.h"
#include "model/prompt.h"

// Text of a PDF file (pdftotext, page layout kept).
inline std::string TestoPdf(const std::string& file) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QString::fromStdString(file), QStringLiteral("-")});
  EXPECT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0);
  return p.readAllStandardOutput().toStdString();
}

// The words of each line that has any.
inline std::vector<std::vector<std::string>> Righe(const std::string& testo) {
  std::vector<std::vector<std::string>> righe;
  std::istringstream in(testo);
  std::string riga;
  while (std::getline(in, riga)) {
    std::istringstream parole(riga);
    std::vector<std::string> v;
    std::string w;
    while (parole >> w) v.push_back(w);
    if (!v.empty()) righe.push_back(v);
  }
  return righe;
}

// The rows whose first word is a number: the element rows of a table report.
inline std::vector<std::vector<std::string>> RigheElementi(const std::string& testo) {
  std::vector<std::vector<std::string>> out;
  for (auto& r : Righe(testo))
    if (r[0].find_first_not_of("0123456789") == std::string::npos) out.push_back(r);
  return out;
}

class ProvaStrumenti : public ::testing::Test {
 protected:
  void SetUp() override {
    ApplicazioneTest();
    NuoviGlobali();
    prompt = std::make_shared<PromptScriptato>();
    ImpostaPrompt(prompt);
  }
  void TearDown() override { ImpostaPrompt(nullptr); }

  std::shared_ptr<PromptScriptato> prompt;
};
