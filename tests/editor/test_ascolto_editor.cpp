// The editor as a screen reader follows it while the keyboard works: lists
// that say their chosen item and its changes, the focus that goes where the
// user is (after a dialog, into the usage list, onto the page Ctrl+Tab
// shows) and nowhere else, the difference marks said as well as coloured,
// every selector and flag named by its own caption.

#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "editor/core/griglia.h"
#include "editor/core/regole_editor.h"
#include "editor/form_nuove_voci.h"
#include "editor/strumenti_editor.h"
#include "fixture_pagine.h"
#include "main/eventi_accessibili.h"
#include "main/form_memo.h"
#include "main/schede_multiriga.h"
#include "main/tastiera.h"

namespace {

class AscoltoEditor : public PaginaTest {
 protected:
  static QAccessibleInterface* Accessibile(QObject* o) { return QAccessible::queryAccessibleInterface(o); }
  static std::string Nome(QObject* o) { return Accessibile(o)->text(QAccessible::Name).toStdString(); }
  static std::string NomeDi(QWidget* w) { return w ? w->objectName().toStdString() : "nessuno"; }

  // The items of a list that its item list (its first child) has selected.
  static std::vector<std::string> Selezionati(QWidget* lista) {
    QAccessibleInterface* voci = Accessibile(lista)->child(0);
    std::vector<std::string> v;
    for (int i = 0; voci && i < voci->childCount(); ++i)
      if (voci->child(i)->state().selected) v.push_back(voci->child(i)->text(QAccessible::Name).toStdString());
    return v;
  }

  // The focus events of a recording: object, cell, the name said, hidden.
  static std::vector<std::string> Fuochi(const RegistroAccessibile& r) {
    std::vector<std::string> v;
    for (const auto& e : r.DiTipo(QAccessible::Focus)) {
      const std::string chi = e.oggetto ? e.oggetto->objectName().toStdString() : "?";
      v.push_back(chi + (e.figlio >= 0 ? "[cella]" : "") + " \"" + e.nome + "\"" + (e.visibile ? "" : " (nascosto)"));
    }
    return v;
  }
};

// A list says its label as its name, its chosen item as its value and as the
// selected item of its list; an arrow changes the choice, stores it, and
// tells the new item.
TEST_F(AscoltoEditor, LeListeDiconoLaSceltaEiSuoiCambi) {
  Apri({&CreaPaginaSensori}, 1, 330, [](TConfigurazione& r) {
    r.Sensori[4].classe = 2;
    r.Sensori[4].gruppo_test = 1;
    r.Sensori[5].gruppo_test = 9;  // beyond the items: none shown
  });
  Attiva(editor.get());
  struct Caso {
    int sensore;
    const char* lista;
    const char* etichetta;
    const char* prima;
    const char* dopo;
    int memorizzato;
  };
  const Caso casi[] = {
      {4, "E_sensore_classe", "classe", "rapina", "guasto", 3},
      {4, "E_sensore_g_test", "gruppo di test", "1 - Gruppo di test sensori 1", "2 - Gruppo di test sensori 2", 2},
      {5, "E_sensore_g_test", "gruppo di test", "", "0 - * non associato *", 0},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(std::string(c.lista) + " " + std::to_string(c.sensore));
    Elemento(c.sensore);
    ListaScelta* l = Lista(c.lista);
    QAccessibleInterface* a = Accessibile(l);
    EXPECT_EQ(a->role(), QAccessible::ComboBox);
    EXPECT_EQ(a->text(QAccessible::Name).toStdString(), c.etichetta);
    EXPECT_EQ(a->text(QAccessible::Value).toStdString(), c.prima);
    EXPECT_EQ(Selezionati(l), *c.prima ? std::vector<std::string>{c.prima} : std::vector<std::string>{});

    l->setFocus();
    RegistroAccessibile registro;
    Premi(nullptr, Qt::Key_Down);
    EXPECT_EQ(l->currentText().toStdString(), c.dopo);
    const auto cambi = registro.DiTipo(QAccessible::ValueChanged);
    ASSERT_EQ(cambi.size(), 1u);
    EXPECT_EQ(cambi[0].oggetto, l);
    EXPECT_EQ(cambi[0].valore, c.dopo);
    EXPECT_EQ(a->text(QAccessible::Name).toStdString(), c.etichetta) << "never named by what it shows";
    EXPECT_EQ(a->text(QAccessible::Value).toStdString(), c.dopo);
    EXPECT_EQ(Selezionati(l), std::vector<std::string>{c.dopo});
    const auto& s = G().Configurazione.Sensori[static_cast<std::size_t>(c.sensore)];
    EXPECT_EQ(std::string(c.lista) == "E_sensore_classe" ? s.classe : s.gruppo_test, c.memorizzato);
  }
}

// Every element selector is named by the caption beside it.
TEST_F(AscoltoEditor, SelettoriNominatiDallaLoroEtichetta) {
  Editor(PagineRegistrate());
  ApriPopolata(330);
  const std::pair<int, const char*> casi[] = {
      {1, "Numero sensore"},       {2, "numero uscita"},    {3, "concentratore"},     {4, "numero area"},
      {5, "numero orologio"},      {7, "numero festività"}, {8, "numero periodo ferie"}, {10, "numero utente"},
      {11, "numero programma"},    {12, "numero timer"},    {14, "numero registro"},  {15, "numero telefono"},
      {16, "numero gruppo"},       {17, "numero varco"},    {18, "numero utente"},    {19, "numero programma"},
  };
  Attiva(editor.get());
  for (const auto& [tabella, nome] : casi) {
    SCOPED_TRACE(tabella);
    SpinEdit* s = editor->Selettore(tabella);
    ASSERT_NE(s, nullptr);
    editor->MostraScheda(tabella);
    EXPECT_EQ(Nome(s), nome);
    // The caption is there to be seen, beside the selector.
    QLabel* etichetta = nullptr;
    for (QLabel* l : editor->Scheda(tabella)->findChildren<QLabel*>())
      if (l->buddy() == s) etichetta = l;
    ASSERT_NE(etichetta, nullptr);
    EXPECT_EQ(etichetta->text().toStdString(), nome);
    EXPECT_TRUE(etichetta->isVisible());
  }
  // The tabs are a named list of pages.
  QAccessibleInterface* schede = Accessibile(editor->PageProgrammazione()->Barra());
  EXPECT_EQ(schede->role(), QAccessible::PageTabList);
  EXPECT_EQ(schede->text(QAccessible::Name).toStdString(), "pagine");
}

// The flags among the balancing settings that are not about balancing are
// named by their captions alone, not labelled by the box's title.
TEST_F(AscoltoEditor, CaselleDiSistemaNominateDaSe) {
  Apri({&CreaPaginaSistema}, 9, 330);
  struct Caso {
    const char* casella;
    const char* nome;
    bool dalRiquadro;
  };
  const Caso casi[] = {
      {"CB_sistema_ripri_auto", "ripristino automatico", false},
      {"CB_regisra_temperatura", "registra temperatura CPU", false},
      {"CB_sistema_bil_base", "bilanciamento standard KADO", true},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.casella);
    QAccessibleInterface* a = Accessibile(Casella(c.casella));
    EXPECT_EQ(a->text(QAccessible::Name).toStdString(), c.nome);
    std::vector<std::string> etichette;
    for (const auto& [altro, relazione] : a->relations(QAccessible::Label))
      etichette.push_back(altro->text(QAccessible::Name).toStdString());
    EXPECT_EQ(etichette, c.dalRiquadro ? std::vector<std::string>{"Bilanciamento base KADO"}
                                       : std::vector<std::string>{});
  }
  // Still in their box, on screen and in the Tab order.
  auto* riquadro = Casella("CB_sistema_bil_base")->parentWidget();
  ASSERT_NE(qobject_cast<QGroupBox*>(riquadro), nullptr);
  for (const char* nome : {"CB_sistema_ripri_auto", "CB_regisra_temperatura"}) {
    EXPECT_TRUE(riquadro->isAncestorOf(Casella(nome))) << nome;
    EXPECT_TRUE(Casella(nome)->focusPolicy() & Qt::TabFocus) << nome;
  }
  Attiva(editor.get());
  Casella("CB_sistema_ripri_auto")->setFocus();
  Premi(nullptr, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Casella("CB_sistema_bil_base"));
}

// A difference mark is said in the description of every cell of the row,
// and of the number column's title while the table has one.
TEST_F(AscoltoEditor, SegniDiDifferenzaDettiOltreCheColorati) {
  Apri({&CreaPaginaSensori}, 1, 330);
  G().FlagDifferenze[1][3] = 1;
  G().FlagDifferenze[1][0] = 1;
  editor->RidisegnaGriglia();
  QAccessibleInterface* griglia = Accessibile(editor->Grid_dati());
  QAccessibleTableInterface* tabella = griglia->tableInterface();
  ASSERT_NE(tabella, nullptr);
  for (int colonna : {0, 1, 2}) {
    SCOPED_TRACE(colonna);
    EXPECT_EQ(tabella->cellAt(2, colonna)->text(QAccessible::Description).toStdString(), DescrizioneElementoDiverso);
    EXPECT_EQ(tabella->cellAt(1, colonna)->text(QAccessible::Description).toStdString(), "");
    EXPECT_EQ(tabella->cellAt(3, colonna)->text(QAccessible::Description).toStdString(), "");
  }
  EXPECT_EQ(tabella->cellAt(2, 0)->text(QAccessible::Name).toStdString(), "3");
  // The title of the number column.
  QAccessibleInterface* titolo = nullptr;
  for (int i = 0; i < griglia->childCount() && !titolo; ++i)
    if (griglia->child(i)->role() == QAccessible::ColumnHeader) titolo = griglia->child(i);
  ASSERT_NE(titolo, nullptr);
  EXPECT_EQ(titolo->text(QAccessible::Name).toStdString(), "Num.");
  EXPECT_EQ(titolo->text(QAccessible::Description).toStdString(), DescrizioneTabellaConDifferenze);
  // "Salva" clears the marks, the colour and the words together.
  editor->Btn_salvaClick();
  EXPECT_EQ(tabella->cellAt(2, 0)->text(QAccessible::Description).toStdString(), "");
  EXPECT_EQ(titolo->text(QAccessible::Description).toStdString(), "");
}

// A configuration opening fills every page of the hidden editor: a screen
// reader is told nothing of the values put in (they came as hundreds of
// changes of values, texts and the chosen items of the lists, which a
// screen reader took one at a time, falling a minute behind the user as the
// editor opened); the pages' controls are heard as they are once the editor
// shows.
TEST_F(AscoltoEditor, UnaConfigurazioneSiApreSenzaRaccontareOgniValore) {
  Editor(PagineRegistrate());
  RegistroAccessibile registro;
  auto cambi = [this, &registro] {
    std::map<std::string, int> conti;
    for (const auto& e : registro.Eventi()) {
      const auto* w = qobject_cast<QWidget*>(e.oggetto.data());
      const bool cambio = e.tipo == QAccessible::ValueChanged || e.tipo == QAccessible::TextInserted ||
                          e.tipo == QAccessible::TextRemoved || e.tipo == QAccessible::TextUpdated ||
                          e.tipo == QAccessible::TextCaretMoved || e.tipo == QAccessible::Selection ||
                          e.tipo == QAccessible::SelectionAdd || e.tipo == QAccessible::SelectionRemove;
      if (cambio && w && w->window() != finestra.get())
        ++conti[std::to_string(e.tipo) + " " + w->metaObject()->className() + " " + w->objectName().toStdString()];
    }
    return conti;
  };
  ApriPopolata(330);
  EXPECT_EQ(cambi(), (std::map<std::string, int>{}));
  // Shown, every list says the item the configuration chose, as its value
  // and as the selected item of its list.
  finestra->Azione("Tabelle1")->trigger();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), editor.get());
  int scelte = 0;
  for (QComboBox* lista : editor->findChildren<QComboBox*>()) {
    if (lista->currentIndex() < 0) continue;
    ++scelte;
    EXPECT_EQ(Accessibile(lista)->text(QAccessible::Value), lista->currentText()) << NomeDi(lista);
    EXPECT_EQ(Selezionati(lista), std::vector<std::string>{lista->currentText().toStdString()}) << NomeDi(lista);
  }
  EXPECT_GT(scelte, 0);
}

// The grid's current row is told as the focus only while the grid has the
// keyboard: not when a configuration opens behind a hidden editor, not when
// the editor is shown, not while the user types in the selector.
TEST_F(AscoltoEditor, NessunFuocoFintoDallaGriglia) {
  RegistroAccessibile registro;
  Editor(PagineRegistrate());
  ApriPopolata(330);
  EXPECT_EQ(Fuochi(registro), std::vector<std::string>{}) << "the editor is hidden";
  registro.Azzera();
  finestra->Azione("Tabelle1")->trigger();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), editor.get());
  QWidget* fuoco = QApplication::focusWidget();
  ASSERT_NE(fuoco, nullptr);
  for (const auto& e : registro.DiTipo(QAccessible::Focus)) {
    EXPECT_EQ(e.oggetto, fuoco) << Fuochi(registro).front();
    EXPECT_TRUE(e.visibile);
  }
  registro.Azzera();
  editor->Selettore(1)->setFocus();
  editor->Selettore(1)->Digita(QStringLiteral("5"));
  EXPECT_EQ(RigaSelezionata(), 5);
  EXPECT_EQ(Fuochi(registro), std::vector<std::string>{"E_sensore_nome \"Numero sensore\""});
  // In the grid, the cell the arrow reaches is told, by its own text (the
  // screen reader reads its row).
  editor->Grid_dati()->setFocus();
  registro.Azzera();
  Premi(nullptr, Qt::Key_Down);
  EXPECT_EQ(RigaSelezionata(), 6);
  const auto fuochi = Fuochi(registro);
  ASSERT_EQ(fuochi.size(), 1u);
  EXPECT_EQ(fuochi[0], "Grid_dati[cella] \"" + Cella(6, 0) + "\"");
  const auto riga = RigaLetta(editor->Grid_dati(), editor->Grid_dati()->currentIndex().row());
  EXPECT_NE(std::find(riga.begin(), riga.end(), "Descrizione: " + Cella(6, 1)), riga.end());
}

// An overview grid is heard an element at a time, once: the cell reached by
// its own text, its row read by the screen reader, each value once, its
// column's title told by the table (a flag's "Si" or "No" says which flag).
// The areas grid, Down: the number, then the description, the time program
// and the flags.
TEST_F(AscoltoEditor, LaGrigliaAreeSiSenteUnElementoIntero) {
  Apri({&CreaPaginaAree}, 4, 330, [](TConfigurazione& r) {
    r.Aree[2].descrizione = "Ingresso";
    r.Aree[2].programma = 3;
    r.Aree[2].flags = 0x22;  // "Ins.All" (bit 5) and "H24" (bit 1)
  });
  Attiva(editor.get());
  QTableView* griglia = editor->Grid_dati();
  griglia->setFocus(Qt::TabFocusReason);
  RegistroAccessibile registro;
  Premi(nullptr, Qt::Key_Down);
  ASSERT_EQ(RigaSelezionata(), 2);
  const auto fuochi = registro.DiTipo(QAccessible::Focus);
  ASSERT_EQ(fuochi.size(), 1u);
  EXPECT_EQ(fuochi[0].nome, "2");
  const auto riga = RigaLetta(griglia, griglia->currentIndex().row());
  ASSERT_GE(riga.size(), 3u);
  EXPECT_EQ(riga[1], "Descrizione: Ingresso");
  EXPECT_EQ(riga[2], "Programma: 3");
  for (const char* parte : {"Ins.All: Si", "Forza Ins.: No", "NoSegn: No", "H24: Si"})
    EXPECT_NE(std::find(riga.begin(), riga.end(), parte), riga.end()) << parte;
}

// Every page's overview grid, populated: the grid taken by Tab tells its
// current cell, and Down the next row's, by its own text; every value of the
// row is read once, after its title as the table tells it. (Listening all along, as a screen reader does while the pages
// turn.)
TEST_F(AscoltoEditor, OgniGrigliaDiPaginaSiSenteUnElementoIntero) {
  RegistroAccessibile r;
  Editor(PagineRegistrate());
  ApriPopolata(330);
  Attiva(editor.get());
  for (const SchedaEditor& s : SchedeEditor) {
    SCOPED_TRACE(std::string(s.testo));
    editor->MostraScheda(s.tag);
    QTableView* griglia = editor->Grid_dati();
    const QAbstractItemModel* m = griglia->model();
    // A page with more rows starts from the first: Down reaches the second.
    const int righe = m->rowCount();
    if (SpinEdit* selettore = editor->Selettore(s.tag)) selettore->Digita(QStringLiteral("1"));
    griglia->clearFocus();
    r.Azzera();
    griglia->setFocus(Qt::TabFocusReason);
    QCoreApplication::sendPostedEvents(griglia, QEvent::MetaCall);
    if (righe > 1) Premi(nullptr, Qt::Key_Down);
    const int riga = griglia->currentIndex().row();
    ASSERT_EQ(riga, righe > 1 ? 1 : 0);
    const auto f = r.DiTipo(QAccessible::Focus);
    ASSERT_FALSE(f.empty());
    ASSERT_GE(f.back().figlio, 0);
    EXPECT_EQ(f.back().nome, Cella(riga + 1, 0));
    const auto letta = RigaLetta(griglia, riga);
    int valori = 0;
    for (int c = 1; c < m->columnCount(); ++c) {
      const QString t = m->index(riga, c).data().toString().simplified();
      if (t.isEmpty()) continue;
      ++valori;
      const std::string atteso =
          (m->headerData(c, Qt::Horizontal).toString().simplified() + QStringLiteral(": ") + t).toStdString();
      EXPECT_EQ(std::count(letta.begin(), letta.end(), atteso), 1) << atteso;
    }
    EXPECT_GT(valori, 0);
  }
}

// Every turn of the pages by Ctrl+Tab or its backward forms is heard once,
// by the page's name: the keyboard goes to the new page's tab, wherever it
// was (a list of a page, a field, the overview grid, which the page shown
// refills and which is heard of nothing); Tab then goes on to the page's
// element selector, heard once, and the user goes on there. The same at a
// firmware that hides pages: the hidden ones are passed over.
TEST_F(AscoltoEditor, OgniGiroDiPaginaSiSenteUnaVoltaColNomeDellaPagina) {
  struct Caso {
    uint32_t versione;
    const char* da;  // the control with the keyboard on the sensors page
    Qt::Key tasto;
    Qt::KeyboardModifiers modificatori;
    std::vector<std::string> pagine;  // the three pages turned to
  };
  const std::vector<std::string> avanti{"uscite", "concentratori", "aree"};
  const Caso casi[] = {
      {330, "E_sensore_classe", Qt::Key_Tab, Qt::ControlModifier, avanti},
      {330, "E_sensore_classe", Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier,
       {"gestione antimalore", "utenti controllo accessi", "varchi"}},
      {330, "E_sensore_descrizione", Qt::Key_Backtab, Qt::ControlModifier, {"gestione antimalore",
       "utenti controllo accessi", "varchi"}},
      {330, "Grid_dati", Qt::Key_Tab, Qt::ControlModifier, avanti},
      {200, "E_sensore_classe", Qt::Key_Tab, Qt::ControlModifier, avanti},
      {200, "E_sensore_classe", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier,
       {"utenti controllo accessi", "varchi", "test sensori"}},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(std::to_string(c.versione) + " " + c.da + " " +
                 QKeySequence(c.tasto | c.modificatori).toString().toStdString());
    Editor(PagineRegistrate());
    ApriPopolata(c.versione);
    Attiva(editor.get());
    SchedeMultiriga* schede = editor->PageProgrammazione();
    ASSERT_EQ(schede->currentWidget(), editor->Scheda(1));
    QWidget* da = editor->findChild<QWidget*>(QString::fromLatin1(c.da));
    ASSERT_NE(da, nullptr);
    da->setFocus(Qt::TabFocusReason);
    for (const std::string& pagina : c.pagine) {
      RegistroAccessibile registro;
      Premi(nullptr, c.tasto, c.modificatori);
      EXPECT_EQ(schede->tabText(schede->currentIndex()).toStdString(), pagina);
      QWidget* scheda = schede->Pulsante(schede->currentIndex());
      EXPECT_EQ(QApplication::focusWidget(), scheda);
      const auto fuochi = registro.DiTipo(QAccessible::Focus);
      ASSERT_EQ(fuochi.size(), 1u) << pagina;
      EXPECT_EQ(fuochi[0].oggetto, scheda);
      EXPECT_EQ(fuochi[0].nome, pagina);
    }
    // On into the page: its element selector, heard once; an arrow on it
    // shows the next element.
    const int tabella = editor->PageProgrammazione()->currentWidget()->property("Tag").toInt();
    SpinEdit* selettore = editor->Selettore(tabella);
    ASSERT_NE(selettore, nullptr);
    RegistroAccessibile registro;
    Premi(nullptr, Qt::Key_Tab);
    QWidget* fuoco = QApplication::focusWidget();
    EXPECT_TRUE(fuoco && (fuoco == selettore || selettore->isAncestorOf(fuoco))) << NomeDi(fuoco);
    const auto fuochi = registro.DiTipo(QAccessible::Focus);
    ASSERT_EQ(fuochi.size(), 1u);
    EXPECT_EQ(fuochi[0].nome, Nome(selettore));
    const int64_t prima = selettore->Valore();
    Premi(nullptr, Qt::Key_Up);
    EXPECT_EQ(selettore->Valore(), prima + 1);
    EXPECT_EQ(RigaSelezionata(), prima + 1);
  }
}

// The usage list opens over the editor, takes the keyboard on its text,
// named by what it lists; closed, the keyboard goes back to "utilizzo".
TEST_F(AscoltoEditor, UtilizzoPrendeIlFuocoELoRestituisce) {
  Apri({&CreaPaginaSensori}, 1, 330);
  StrumentiEditor* strumenti = CollegaStrumentiEditor(*editor);
  FormMemo& memo = strumenti->Memo();
  memo.resize(300, 200);
  Attiva(editor.get());
  Elemento(7);
  auto* utilizzo = Trova<QPushButton>("B_utilizzo_sensori");
  utilizzo->setFocus();
  Premi(nullptr, Qt::Key_Space);
  QApplication::processEvents();
  ASSERT_TRUE(memo.isVisible());
  EXPECT_EQ(QApplication::activeWindow(), &memo);
  EXPECT_EQ(QApplication::focusWidget(), memo.Memo1());
  EXPECT_EQ(Nome(memo.Memo1()), "Utilizzo del sensore 7");
  // Over the middle of the editor, not in the screen's corner.
  const QPoint centro = memo.frameGeometry().center();
  const QPoint centroEditor = editor->frameGeometry().center();
  EXPECT_LE(std::abs(centro.x() - centroEditor.x()), 1);
  EXPECT_LE(std::abs(centro.y() - centroEditor.y()), 1);
  EXPECT_NE(memo.frameGeometry().topLeft(), memo.screen()->availableGeometry().topLeft());

  memo.close();
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), editor.get());
  EXPECT_EQ(QApplication::focusWidget(), utilizzo);

  // Asked again from the editor while it is open behind: it comes forward.
  Premi(nullptr, Qt::Key_Space);
  QApplication::processEvents();
  Attiva(editor.get());
  utilizzo->setFocus();
  Premi(nullptr, Qt::Key_Space);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &memo);
  EXPECT_EQ(QApplication::focusWidget(), memo.Memo1());
  memo.close();
}

// The new-password dialog, run by the keyboard alone: its fields named by
// their labels; once closed, the keyboard is back on the button that opened
// it, in the editor.
TEST_F(AscoltoEditor, NuovaPasswordRestituisceIlFuoco) {
  Apri({&CreaPaginaPassword}, 10, 330);
  Attiva(editor.get());
  Elemento(3);
  auto* pulsante = Trova<QPushButton>("B_nuova_psw");
  for (bool annulla : {false, true}) {
    SCOPED_TRACE(annulla);
    pulsante->setFocus();
    std::vector<std::string> nomi;
    std::string primo;
    QTimer::singleShot(0, editor.get(), [&] {
      QApplication::processEvents();
      auto* d = qobject_cast<FormNuovaPassword*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      nomi = {Nome(d->E_testo()), Nome(d->E_conferma())};
      primo = NomeDi(QApplication::focusWidget());
      if (annulla) return Premi(nullptr, Qt::Key_Escape);
      for (auto [tasto, testo] : {std::pair{Qt::Key_4, "4"}, {Qt::Key_2, "2"}}) Premi(nullptr, tasto, {}, testo);
      Premi(nullptr, Qt::Key_Tab);
      for (auto [tasto, testo] : {std::pair{Qt::Key_4, "4"}, {Qt::Key_2, "2"}}) Premi(nullptr, tasto, {}, testo);
      Premi(nullptr, Qt::Key_Return);
    });
    Premi(nullptr, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(nomi, (std::vector<std::string>{"inserisci password", "conferma password"}));
    EXPECT_EQ(primo, "E_testo");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::activeWindow(), editor.get());
    EXPECT_EQ(QApplication::focusWidget(), pulsante);
  }
  EXPECT_EQ(Trova<QLineEdit>("E_password_testo")->text().toStdString(), "********");
}

// "Nuova" closed with Escape gives the keyboard back to the main window, on
// the control that had it.
TEST_F(AscoltoEditor, NuovaChiusaConEscRestituisceIlFuoco) {
  Finestra();
  new FormNuovaCentrale(finestra.get());  // owned by the main window
  Attiva(finestra.get());
  finestra->MostraMessaggi();
  QWidget* controllo = finestra->ListBox1();
  controllo->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), controllo);
  std::string primo;
  QTimer::singleShot(0, finestra.get(), [&] {
    QApplication::processEvents();
    primo = NomeDi(QApplication::focusWidget());
    Premi(nullptr, Qt::Key_Escape);
  });
  finestra->Azione("Nuova1")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(primo, "E_Nome");
  EXPECT_EQ(QApplication::activeWindow(), finestra.get());
  EXPECT_EQ(QApplication::focusWidget(), controllo);
}

}  // namespace
