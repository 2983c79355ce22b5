/*
 * Exercises the recent-files list at two levels: first the bare ElencoFileRecenti operations,
 * where VociLette loads stored names, SegnaFileRimosso clears the place of a file being reopened
 * and VociDaSalvare builds the newest-first list to store; then the main window, whose Apri1Click
 * and ApriFileRecenteClick record each opened file in the INI file and rebuild the Apririecenti1
 * submenu. The window tests feed file-dialog answers through prompt->file and read the stored list
 * back with VociIni, so each check compares what actually reached the INI file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <QMenu>

#include "fixture_finestra.h"

namespace fs = std::filesystem;

TEST(FileRecenti, ListHandlingPutsTheOpenedFileFirstOnceAndKeepsTwenty) {
  ElencoFileRecenti e;
  // Slots count from 1: with {"a", "b", "", "c"} slot 1 holds "a" and slot 2 "b", while "c" after
  // the gap is never read, so slot 3 stays empty.
  VociLette(e, {"a", "b", "", "c"});
  EXPECT_EQ(e.NumeroFileRecenti, 2) << "reading stops at the first empty value";
  EXPECT_EQ(e.FileRecenti[1], "a");
  EXPECT_TRUE(e.FileRecenti[3].empty());

  // Clearing "b" before saving with "b" as the opened file gives {"b", "a"}: the opened name goes
  // first and appears once.
  SegnaFileRimosso(e, "b");
  EXPECT_EQ(VociDaSalvare(e, "b"), (std::vector<std::string>{"b", "a"}));

  std::vector<std::string> venti;
  for (int i = 1; i <= 20; ++i) venti.push_back("f" + std::to_string(i));
  // Loading twenty names refills the list from scratch, replacing the earlier "a" and "b".
  VociLette(e, venti);
  EXPECT_EQ(e.NumeroFileRecenti, 20);
  // Twenty is the cap: a name not yet listed goes first and pushes the last one, "f20", out.
  auto voci = VociDaSalvare(e, "nuovo");
  ASSERT_EQ(voci.size(), 20u);
  EXPECT_EQ(voci.front(), "nuovo");
  EXPECT_EQ(voci.back(), "f19") << "the oldest falls off";

  // Moving a remembered file to the top of a full list loses no other entry.
  VociLette(e, venti);
  // Clearing f5 leaves nineteen names, so putting it first gives f5, f1..f4, f6..f20: f6 moves to
  // index 5 and f20 still closes the list of twenty.
  SegnaFileRimosso(e, "f5");
  voci = VociDaSalvare(e, "f5");
  ASSERT_EQ(voci.size(), 20u);
  EXPECT_EQ(voci[0], "f5");
  EXPECT_EQ(voci[5], "f6");
  EXPECT_EQ(voci.back(), "f20");
}

TEST_F(FinestraTest, OpenedFilesAreRememberedNewestFirstWithoutDuplicates) {
  FormMain& f = Finestra();
  // The names hold '&' and ',' to check that both survive the INI file and the menu unchanged.
  const std::string a = ScriviCentrale(Dati("A.fc5"), 310, 1, "A");
  const std::string b = ScriviCentrale(Dati("B & C.fc5"), 310, 1, "B");
  const std::string c = ScriviCentrale(Dati("C, sede.fc5"), 310, 1, "C");
  for (const auto& file : {a, b, c}) {
    prompt->file = {file};
    f.Apri1Click();
  }
  EXPECT_EQ(VociIni(), (std::vector<std::string>{c, b, a}));

  // Reopening a listed file moves it to the front instead of adding a second entry.
  prompt->file = {a};
  f.Apri1Click();
  EXPECT_EQ(VociIni(), (std::vector<std::string>{a, c, b}));

  // The submenu shows "n path", n its access key and the path's own '&'
  // shown as it is, and opens the entry.
  QMenu* menu = f.Menu("Apririecenti1");
  // One action per stored name, and the submenu is enabled once it has any.
  ASSERT_EQ(menu->actions().size(), 3);
  EXPECT_TRUE(f.Azione("Apririecenti1")->isEnabled());
  EXPECT_EQ(menu->actions()[1]->text().toStdString(), "&2 " + c);
  // The path's own '&' is doubled in the caption so Qt shows it instead of taking it as an access
  // key.
  EXPECT_EQ(menu->actions()[2]->text().toStdString(), "&3 " + cartella.str() + "/dati/B && C.fc5");
  // Triggering the third entry opens b and moves it to the front, just as opening it through
  // Apri1Click would.
  menu->actions()[2]->trigger();
  EXPECT_EQ(G().NomeFileConfigurazione, b);
  EXPECT_EQ(VociIni(), (std::vector<std::string>{b, a, c}));
  EXPECT_EQ(f.FileRecenti().NumeroFileRecenti, 3);
}

TEST_F(FinestraTest, TheRecentListKeepsAtMostTwentyFiles) {
  std::vector<std::string> venti;
  for (int i = 1; i <= 20; ++i) venti.push_back(Dati("f" + std::to_string(i) + ".fc5"));
  // Twenty names written before the window exists are loaded at start-up.
  ScriviVociIni(venti);
  FormMain& f = Finestra();
  EXPECT_EQ(f.FileRecenti().NumeroFileRecenti, 20);
  EXPECT_EQ(f.Menu("Apririecenti1")->actions().size(), 20);

  // Opening a new file still keeps twenty entries: nuovo first, f20 dropped.
  prompt->file = {ScriviCentrale(Dati("nuovo.fc5"), 310, 1, "")};
  f.Apri1Click();
  auto voci = VociIni();
  ASSERT_EQ(voci.size(), 20u);
  EXPECT_EQ(voci.front(), Dati("nuovo.fc5"));
  EXPECT_EQ(voci.back(), Dati("f19.fc5"));

  // Reopening a remembered one through its entry keeps the other 19.
  ScriviCentrale(Dati("f7.fc5"), 310, 1, "");
  // f7.fc5 was written just above so that its entry has a real file to open.
  f.ApriFileRecenteClick(8);  // nuovo, f1 .. f19: entry 8 is f7
  voci = VociIni();
  ASSERT_EQ(voci.size(), 20u);
  EXPECT_EQ(voci[0], Dati("f7.fc5"));
  EXPECT_EQ(voci[1], Dati("nuovo.fc5"));
  EXPECT_EQ(voci.back(), Dati("f19.fc5"));
}

TEST_F(FinestraTest, ARecentEntryWhoseFileIsGoneIsReportedAndKept) {
  const std::string sparito = Dati("sparito.fc5");
  const std::string presente = Dati("presente.fc5");
  ScriviVociIni({sparito, presente});
  FormMain& f = Finestra();
  // An open configuration gives the test a state to compare after the failed entry.
  ASSERT_TRUE(f.ApriFileCentrale(ScriviCentrale(presente, 310, 1, "Presente")));
  const std::string ini = LeggiFile(f.FileIni());
  const std::string titolo = Titolo();

  f.ApriFileRecenteClick(1);
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Il file <" + sparito + "> non esiste!"});
  // The INI file, the entry, the open file and the title stay as they were: a missing file is
  // neither opened nor dropped.
  EXPECT_EQ(LeggiFile(f.FileIni()), ini);
  EXPECT_EQ(f.FileRecenti().FileRecenti[1], sparito);
  EXPECT_EQ(G().NomeFileConfigurazione, presente);
  EXPECT_EQ(Titolo(), titolo);
}

TEST_F(FinestraTest, OpeningAsksToSaveFirstAndCancelStops) {
  FormMain& f = Finestra();
  const std::string a = ScriviCentrale(Dati("A.fc5"), 310, 1, "A");
  const std::string b = ScriviCentrale(Dati("B.fc5"), 310, 1, "B");
  ASSERT_TRUE(f.ApriFileCentrale(a));
  int chiusure = 0;
  // Counts how many times the window asks the open links to close.
  QObject::connect(&f, &FormMain::ChiusuraCollegamentiRichiesta, [&] { ++chiusure; });
  G().DatiModificati = 1;
  // The unsaved mark makes the open ask about saving first; Annulla ends the command there.
  prompt->risposte = {Risposta::Annulla};
  prompt->file = {b};
  f.Apri1Click();
  EXPECT_EQ(chiusure, 1) << "the links are asked to close first";
  EXPECT_EQ(G().NomeFileConfigurazione, a);
  // The queued file answer is still unused, so the file dialog was never shown.
  EXPECT_EQ(prompt->file.size(), 1u) << "no file dialog after Cancel";
  EXPECT_EQ(G().DatiModificati, 1);
}

// A path longer than the screen is shortened in the middle of its menu
// entry; the tooltip holds all of it.
TEST_F(FinestraTest, ALongRecentEntryIsShortenedInTheMiddleWithTheWholePathInItsTooltip) {
  const std::string lungo = "/inizio/" + std::string(3000, 'c') + "/fine.fc5";
  ScriviVociIni({lungo, "/breve.fc5"});
  FormMain& f = Finestra();
  const QList<QAction*> voci = f.Menu("Apririecenti1")->actions();
  ASSERT_EQ(voci.size(), 2);
  const QString testo = voci[0]->text();
  EXPECT_TRUE(testo.startsWith(QStringLiteral("&1 /inizio/"))) << testo.left(40).toStdString();
  EXPECT_TRUE(testo.endsWith(QStringLiteral("/fine.fc5")));
  EXPECT_LT(testo.size(), 1000);
  // U+2026, the horizontal ellipsis, marks where the middle of the path was cut.
  EXPECT_TRUE(testo.contains(QChar(0x2026)));
  EXPECT_EQ(voci[0]->toolTip().toStdString(), lungo);
  EXPECT_EQ(voci[1]->text().toStdString(), "&2 /breve.fc5");
  EXPECT_EQ(voci[1]->toolTip().toStdString(), "/breve.fc5");
}

