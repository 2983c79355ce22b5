#pragma once
// Base of the tests of the editor's tools: the application of the test
// process, fresh shared state and a scripted prompt.

#include <gtest/gtest.h>

#include <memory>

#include "../main/app_test.h"
#include "model/globali.h"
#include "model/prompt.h"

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
