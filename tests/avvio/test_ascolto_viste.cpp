// Every grid and list of the program goes through the one rule of what a
// screen reader hears of its items (main/viste_tastiera.h): the item the
// keyboard reaches heard once (a row read by the screen reader, each cell by
// its own text, or a cell of an element with its hint), and a current item the
// program moves while the view has not the keyboard not heard at all. So no
// window of the kind keeps another way: every table and tree of every
// window start-up builds, and the allocation page, made when first asked.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QListView>

#include "editor/strumenti_editor.h"
#include "main/eventi_accessibili.h"
#include "main/viste_tastiera.h"
#include "programma_prova.h"

namespace {

using AscoltoViste = ProgrammaTest;

TEST_F(AscoltoViste, EveryGridAndListOfTheProgramGoesThroughTheOneRule) {
  Programma& p = Costruisci();
  ApriCentrale(40000, 330);
  p.strumentiEditor.Allocazioni();
  RegistroAccessibile registro;
  std::vector<std::string> viste, fuori, uditi;
  for (QWidget* w : QApplication::allWidgets()) {
    auto* v = qobject_cast<QAbstractItemView*>(w);
    // A header is a part of its view; a list of one column (a drop-down's
    // items, the message list) shows one text per item, heard whole.
    if (!v || qobject_cast<QHeaderView*>(v) || qobject_cast<QListView*>(v)) continue;
    const std::string nome = v->objectName().toStdString() + " (" + v->window()->objectName().toStdString() + ")";
    viste.push_back(nome);
    if (!AnnunciaIntero(v)) fuori.push_back(nome);
    // The program moves its current item while another control has the keyboard.
    const QAbstractItemModel* m = v->model();
    if (!m || m->rowCount() < 2 || m->columnCount() < 1) continue;
    registro.Azzera();
    v->setCurrentIndex(m->index(1, 0));
    v->setCurrentIndex(m->index(0, 0));
    for (const auto& e : registro.DiTipo(QAccessible::Focus))
      if (e.oggetto == v) uditi.push_back(nome + " \"" + e.nome + "\"");
  }
  EXPECT_EQ(fuori, std::vector<std::string>{});
  EXPECT_EQ(uditi, std::vector<std::string>{}) << "moved by the program, heard as the focus";
  // The overview grid and its snapshot, the PLC program, the allocation
  // map, the states page's two grids, the alarm list and history, the
  // console's three reception lists and its connections, the boards' map.
  EXPECT_GE(viste.size(), 13u);
}

}  // namespace
