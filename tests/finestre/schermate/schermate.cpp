// Renders every page of the configuration editor and every window of the
// program, over a populated configuration, to PNG files a person can look at.
//   brelto_schermate [folder] [width x height of the screen, 1280x1024 or 1024x768]
// Runs on the offscreen platform with the test screens.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include "console/form_console.h"
#include "console/form_data_scope.h"
#include "console/pagine_misure_console.h"
#include "console/pagine_ricezioni_console.h"
#include "editor/form_allocazioni.h"
#include "editor/form_nuove_voci.h"
#include "editor/form_programmazione_centrali.h"
#include "editor/form_programmazione_plc.h"
#include "editor/strumenti_editor.h"
#include "editor/trasferimenti_finestra.h"
#include "main/applicazione.h"
#include "main/collegamento_qt.h"
#include "main/form_main.h"
#include "main/form_memo.h"
#include "main/trasferimenti_pannello.h"
#include "model/file_configurazione.h"
#include "model/popola_configurazione.h"
#include "model/prompt.h"
#include "supervision/form_black_box.h"
#include "supervision/form_data_scope.h"
#include "supervision/form_stati.h"
#include "supervision/sorveglianza_eventi.h"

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

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" BRELTO_SCHERMI_PROVA);
  ApplicazioneBrelto app(argc, argv);
  cartella = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/schermate");
  const QString dimensione = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("1280x1024");
  for (QScreen* s : QGuiApplication::screens())
    if (QStringLiteral("%1x%2").arg(s->size().width()).arg(s->size().height()) == dimensione) schermo = s;
  if (!schermo) schermo = QGuiApplication::primaryScreen();
  QDir().mkpath(cartella);
  ImpostaPrompt(std::make_shared<PromptScriptato>());

  // A program folder of its own, with a populated configuration.
  const std::filesystem::path programma =
      std::filesystem::temp_directory_path() / ("brelto_schermate_" + std::to_string(QCoreApplication::applicationPid()));
  std::filesystem::create_directories(programma / "dati");
  const std::string file = (programma / "dati" / "impianto.fc5").string();
  {
    auto r = std::make_unique<TConfigurazione>();
    prova::Popola(*r, 7);
    r->versione_firmware = 330;
    SalvaConfigurazione(file, *r);
  }

  int esito = 0;
  {
    // The windows, wired as the program wires them.
    FormMain principale(programma.string());
    new CollegamentoQt(principale);
    new TrasferimentiPannello(principale);
    new FormDataScope(principale);
    new FormBlackBox(principale);
    auto* editor = new FormProgrammazioneCentrali(&principale);
    new TrasferimentiEditor(*editor, &principale);
    StrumentiEditor* strumenti = CollegaStrumentiEditor(*editor);
    new FormNuovaCentrale(&principale);
    new FormProgrammazionePLC(&principale);
    auto* console = new FormConsole(principale);
    auto* misure = new PagineMisureConsole(*console);
    new PagineRicezioniConsole(*console);
    new FormDataScope232(principale, *console);
    new SorveglianzaEventi(principale);
    new FormStati(&principale);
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
    Ritrai(Finestra<QWidget>(principale, "FormStati"), QStringLiteral("stati"));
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
