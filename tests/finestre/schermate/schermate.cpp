// Renders every page of the configuration editor and every window of the
// program, over the configuration of a plant an installer would recognise
// (a house with its garage and a small office: areas, sensors, outputs,
// users by name) with the states a panel would report, to PNG files a
// person can look at.
//   brelto_schermate [folder] [width x height of the screen, 1280x1024 or 1024x768]
// Runs on the offscreen platform with the test screens.

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QTableView>
#include <QTabBar>
#include <QWindow>

#include "avvio/avvio.h"
#include "console/form_console.h"
#include "console/pagine_misure_console.h"
#include "editor/form_allocazioni.h"
#include "editor/form_nuove_voci.h"
#include "editor/form_programmazione_centrali.h"
#include "editor/strumenti_editor.h"
#include "finestre/schermate/impianto.h"
#include "main/applicazione.h"
#include "main/form_main.h"
#include "main/form_memo.h"
#include "model/default.h"
#include "model/file_configurazione.h"
#include "model/globali.h"
#include "model/prompt.h"
#include "supervision/form_stati.h"

namespace {

QScreen* schermo = nullptr;
QString cartella;

void Assesta() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

void Porta(QWidget* w) {
  w->winId();
  if (QWindow* h = w->windowHandle()) h->setScreen(schermo);
  w->move(schermo->availableGeometry().topLeft());
}

void Salva(QWidget* w, const QString& nome) {
  Assesta();
  const QString file = QDir(cartella).filePath(nome + QStringLiteral(".png"));
  if (!w->grab().save(file)) std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
  else std::printf("%s\n", qPrintable(file));
}

// Shows a window (with `mostra`, or show()), saves it, hides it.
template <typename F>
void Ritrai(QWidget* w, const QString& nome, F mostra) {
  if (!w) {
    std::fprintf(stderr, "no window %s\n", qPrintable(nome));
    return;
  }
  Porta(w);
  mostra();
  Salva(w, nome);
  w->hide();
}
void Ritrai(QWidget* w, const QString& nome) {
  Ritrai(w, nome, [w] { w->show(); });
}

template <typename T>
T* Finestra(FormMain& principale, const char* nome) {
  if (T* w = principale.findChild<T*>(QString::fromLatin1(nome))) return w;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String(nome)) return qobject_cast<T*>(w);
  return nullptr;
}

// The states the panel would have reported: every sensor at rest but a
// window in alarm, an excluded one, a faulty one and a measuring one; the
// sirens off, the garden lights on; the house set, the office unset.
// Each byte is the row of the kind's look table x 2 (outputs x 4) + flag.
void Stati(StatoSorveglianza& s) {
  constexpr uint8_t Riposo = 2 * 2, Allarme = 2 * 2 + 1, Guasto = 4 * 2 + 1, Escluso = 7 * 2 + 1, Misura = 14 * 2;
  s.StatiSensori.fill(Riposo);
  s.StatiSensori[18] = Allarme;  // "Finestra cucina"
  s.StatiSensori[30] = Misura;   // "Rivelatore fumo cucina"
  s.MisureSensori[30] = 12.5F;
  s.StatiSensori[33] = Escluso;  // "Basculante garage"
  s.StatiSensori[36] = Guasto;   // "Barriera giardino sud"
  constexpr uint8_t Disattiva = 1 * 4, Attiva = 1 * 4 + 1;
  s.StatiUscite.fill(Disattiva);
  s.StatiUscite[5] = Attiva;   // "Luci giardino"
  s.StatiUscite[10] = Attiva;  // "Stato impianto"
  constexpr uint8_t Inserita = 3 * 2, Disinserita = 3 * 2 + 1;
  s.StatiAree.fill(Inserita);
  s.StatiAree[5] = Disinserita;  // "Ufficio"
  constexpr uint8_t ConcentratoreOk = 2 * 2;
  s.StatiConcentratori.fill(ConcentratoreOk);
  s.StatiTerminali.fill(ConcentratoreOk);
  s.StatiProgrammiOrari.fill(Disinserita);
  s.StatiOrologi.fill(Disinserita);
}

}  // namespace

int main(int argc, char* argv[]) {
  // Always the test screens, whatever platform the caller's environment
  // names: the pictures are of the screen size asked for, or of none.
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" BRELTO_SCHERMI_PROVA);
  ApplicazioneBrelto app(argc, argv);
  cartella = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/schermate");
  const QString dimensione = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("1280x1024");
  QStringList dimensioni;
  for (QScreen* s : QGuiApplication::screens()) {
    dimensioni << QStringLiteral("%1x%2").arg(s->size().width()).arg(s->size().height());
    if (dimensioni.back() == dimensione) schermo = s;
  }
  if (!schermo) {
    std::fprintf(stderr, "no screen of %s; the screens are %s\n", qPrintable(dimensione),
                 qPrintable(dimensioni.join(QStringLiteral(", "))));
    return 2;
  }
  QDir().mkpath(cartella);
  ImpostaPrompt(std::make_shared<PromptScriptato>());

  // A program folder of its own, with a populated configuration.
  const std::filesystem::path programma =
      std::filesystem::temp_directory_path() / ("brelto_schermate_" + std::to_string(QCoreApplication::applicationPid()));
  std::filesystem::create_directories(programma / "dati");
  const std::string file = (programma / "dati" / "impianto.fc5").string();
  {
    auto r = std::make_unique<TConfigurazione>();
    Impianto(*r);
    SalvaConfigurazione(file, *r);
  }

  int esito = 0;
  {
    // The windows, built and wired as the program builds them.
    FormMain principale(programma.string());
    const Programma p = CreaProgramma(principale);
    FormProgrammazioneCentrali* editor = &p.editor;
    StrumentiEditor* strumenti = &p.strumentiEditor;
    FormConsole* console = &p.console;
    PagineMisureConsole* misure = &p.misureConsole;
    FormStati* stati = &p.stati;
    if (!principale.Avvia() || !principale.ApriFileCentrale(file)) {
      std::fprintf(stderr, "the configuration did not open\n");
      esito = 1;
    }

    Ritrai(&principale, QStringLiteral("principale"));
    // The editor, one picture per page.
    Porta(editor);
    editor->show();
    SchedeMultiriga* pagine = editor->PageProgrammazione();
    for (int i = 0; i < pagine->count(); ++i) {
      if (!pagine->isTabVisible(i)) continue;
      pagine->setCurrentIndex(i);
      Salva(editor, QStringLiteral("editor_%1_%2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(pagine->widget(i)->objectName()));
    }
    pagine->setCurrentIndex(0);
    editor->Grid_datiClick(PrimoSensoreDescritto);
    editor->Grid_dati()->scrollTo(editor->Grid_dati()->model()->index(PrimoSensoreDescritto - 1, 0),
                                  QAbstractItemView::PositionAtTop);
    Salva(editor, QStringLiteral("editor"));
    editor->hide();

    Ritrai(Finestra<QWidget>(principale, "FormProgrammazionePLC"), QStringLiteral("editor_plc"));
    Ritrai(&strumenti->Memo(), QStringLiteral("lista_utilizzo"), [strumenti] { strumenti->B_utilizzo_sensoriClick(1); });
    Ritrai(&strumenti->Allocazioni(), QStringLiteral("allocazione_sensori"));
    Ritrai(Finestra<QWidget>(principale, "FormNuovaCentrale"), QStringLiteral("nuova_configurazione"));
    {
      FormNuovaPassword password(editor);
      Ritrai(&password, QStringLiteral("nuova_password"), [&password] {
        password.FormShow();
        password.show();
      });
    }
    Porta(console);
    console->show();
    for (int i = 0; i < console->Pagine()->count(); ++i) {
      if (!console->Pagine()->isTabVisible(i)) continue;
      console->Pagine()->setCurrentIndex(i);
      Salva(console, QStringLiteral("console_%1_%2").arg(i + 1).arg(console->Pagine()->widget(i)->objectName()));
    }
    console->hide();
    Ritrai(misure->Calibrazione(), QStringLiteral("console_calibrazione"));
    // The states page, one picture per tab, the sensors first; a tab shown
    // clears its states until the panel reports them, here at once.
    Porta(stati);
    stati->show();
    for (int i = stati->TabStati()->count() - 1; i >= 0; --i) {
      stati->TabStati()->setCurrentIndex(i);
      Stati(G().Sorveglianza);
      stati->Aggiorna();
      Salva(stati, i == 0 ? QStringLiteral("stati") : QStringLiteral("stati_%1").arg(i + 1));
    }
    stati->hide();
    Ritrai(Finestra<QWidget>(principale, "FormLogAllarmi"), QStringLiteral("lista_allarmi"));
    Ritrai(Finestra<QWidget>(principale, "FormStoricoAllarmi"), QStringLiteral("storico_allarmi"));
    Ritrai(Finestra<QWidget>(principale, "FormBlackBox"), QStringLiteral("black_box"));
    Ritrai(Finestra<QWidget>(principale, "FormDataScope"), QStringLiteral("traccia_trame"));
  }
  ImpostaPrompt(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(programma, ec);
  return esito;
}
