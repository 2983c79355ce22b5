/*
 * Tests the descriptions export. TestoDescrizioni turns a configuration into fixed-width text, and
 * the window's dati1Click asks for an acronym and then a file through a scripted prompt before
 * writing that text. The scripted prompt pops answers from its input and file queues in order and
 * records every message, so each test fills the queues first and checks what is left afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iomanip>
#include <sstream>

#include "fixture_finestra.h"
#include "main/esporta_descrizioni.h"

namespace fs = std::filesystem;

namespace {

// The expected file, built line by line from the format.
std::string Atteso(const TConfigurazione& c, const std::string& acronimo) {
  std::ostringstream s;
  auto riga = [&](char tipo, int n, const std::string& d) {
    // Each line is 64 bytes: 5 acronym + 1 type + 4 digits + ':' make 11, then 50 padded
    // description, then ";\r\n". Fill and alignment are sticky, so both are reset for the next
    // line's number.
    s << acronimo << tipo << std::setw(4) << std::setfill('0') << n << ':' << std::left << std::setw(50)
      << std::setfill(' ') << d << std::right << ";\r\n";
  };
  for (int n = 1; n <= 512; ++n) riga('i', n, c.Sensori[n].descrizione.str());
  for (int n = 1; n <= 32; ++n) riga('a', n, c.Aree[n].descrizione.str());
  for (int n = 1; n <= 256; ++n) riga('u', n, c.Uscite[n].descrizione.str());
  return s.str();
}

std::unique_ptr<TConfigurazione> Record() {
  auto r = std::make_unique<TConfigurazione>();
  ConfigurazioneDefault(*r);
  // Defaults are cleared so only the four descriptions below show; every other line gets 50
  // blanks.
  for (int n = 1; n <= 512; ++n) r->Sensori[n].descrizione = "";
  for (int n = 1; n <= 32; ++n) r->Aree[n].descrizione = "";
  for (int n = 1; n <= 256; ++n) r->Uscite[n].descrizione = "";
  r->Sensori[1].descrizione = "Porta ingresso";
  // Forty characters leave 10 blanks of padding.
  r->Sensori[512].descrizione = std::string(40, 'S');
  // \xE8 is one byte, so "Area caff\xE8" is 10 long and padded with 40 blanks.
  r->Aree[7].descrizione = "Area caff\xE8";
  r->Uscite[256].descrizione = "Sirena";
  return r;
}

}  // namespace

TEST(EsportaDescrizioni, LinesHaveTheFixedLayoutByteForByte) {
  auto r = Record();
  const std::string testo = TestoDescrizioni(*r, "IMP01");
  // 512 + 32 + 256 = 800 lines of 64 bytes, 51200 in all.
  EXPECT_EQ(testo.size(), 800u * 64u);
  EXPECT_EQ(testo, Atteso(*r, "IMP01"));

  EXPECT_EQ(testo.substr(0, 64), "IMP01i0001:Porta ingresso" + std::string(36, ' ') + ";\r\n");
  EXPECT_EQ(testo.substr(511 * 64, 64), "IMP01i0512:" + std::string(40, 'S') + std::string(10, ' ') + ";\r\n");
  EXPECT_EQ(testo.substr(512 * 64, 64), "IMP01a0001:" + std::string(50, ' ') + ";\r\n") << "no description: 50 blanks";
  EXPECT_EQ(testo.substr(518 * 64, 64), "IMP01a0007:Area caff\xE8" + std::string(40, ' ') + ";\r\n");
  EXPECT_EQ(testo.substr(544 * 64, 11), "IMP01u0001:");
  EXPECT_EQ(testo.substr(799 * 64, 64), "IMP01u0256:Sirena" + std::string(44, ' ') + ";\r\n");
}

TEST_F(FinestraTest, ExportAsksTheAcronymUntilItIsFiveCharactersWithoutBlanks) {
  FormMain& f = Finestra();
  auto r = Record();
  std::memcpy(static_cast<void*>(&G().Configurazione), r.get(), sizeof(TConfigurazione));

  // Too short and too long are asked again silently; blanks and other characters each give one
  // message; "ÀBCDE" is accepted.
  prompt->input = {"ABCD", "ABCDEF", "AB DE", "漢字ABC", "ÀBCDE"};
  prompt->file = {Dati("ced.txt")};
  f.dati1Click();

  EXPECT_EQ(prompt->messaggi, (std::vector<std::string>{"Il nome non può contenere spazi!",
                                                        "L'acronimo contiene caratteri non ammessi!",
                                                        "Generazione file descrizioni riuscita!"}));
  // The accepted acronym is written with À as the single byte \xC0.
  EXPECT_EQ(LeggiFile(Dati("ced.txt")), Atteso(*r, "\xC0"
                                                   "BCDE"));
  EXPECT_TRUE(prompt->input.empty());
}

TEST_F(FinestraTest, ExportEndsOnAnEmptyAcronymOrACancelledFileDialog) {
  FormMain& f = Finestra();
  prompt->input = {""};
  prompt->file = {Dati("ced.txt")};
  f.dati1Click();
  // An empty acronym stops before the file dialog, so the file queue is untouched.
  EXPECT_EQ(prompt->file.size(), 1u) << "no file dialog";

  prompt->input = {"ABCDE"};
  prompt->file.clear();
  f.dati1Click();
  // An empty file queue acts as a cancelled dialog: nothing written, nothing said.
  EXPECT_FALSE(fs::exists(Dati("ced.txt")));
  EXPECT_TRUE(prompt->messaggi.empty());

  // A file that cannot be written is reported, not announced as done.
  prompt->input = {"ABCDE"};
  // The folder "manca" does not exist, so the write fails.
  prompt->file = {cartella / "manca/ced.txt"};
  f.dati1Click();
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Errore in scrittura file descrizioni: " + cartella / "manca/ced.txt"});
}

TEST(EsportaDescrizioni, NameCheckRefusesBlanksWithAMessageAndEmptyWithout) {
  auto p = std::make_shared<PromptScriptato>();
  ImpostaPrompt(p);
  EXPECT_TRUE(ControllaNomeSenzaSpazi("ABCDE"));
  EXPECT_FALSE(ControllaNomeSenzaSpazi(""));
  EXPECT_TRUE(p->messaggi.empty());
  EXPECT_FALSE(ControllaNomeSenzaSpazi("AB CD"));
  EXPECT_EQ(p->messaggi, std::vector<std::string>{"Il nome non può contenere spazi!"});
  ImpostaPrompt(nullptr);
}
