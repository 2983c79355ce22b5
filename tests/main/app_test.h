#pragma once
// Shared by the window tests: one application object per test process
// (headless when no platform is chosen) and a temporary program folder.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include "main/applicazione.h"

// The application of the test process; null when another kind of application
// was created first (tests of the error handler then skip).
inline ApplicazioneBrelto* ApplicazioneTest() {
  static ApplicazioneBrelto* app = [] {
    if (QCoreApplication::instance()) return ApplicazioneBrelto::Istanza();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nome[] = "test_main";
    static char* argv[] = {nome, nullptr};
    return new ApplicazioneBrelto(argc, argv);
  }();
  return app;
}

// A fresh folder, removed with everything in it at the end of the test.
class CartellaTemporanea {
 public:
  CartellaTemporanea() {
    std::string modello = (std::filesystem::temp_directory_path() / "brelto_gui_XXXXXX").string();
    std::vector<char> buf(modello.begin(), modello.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data())) percorso_ = buf.data();
  }
  ~CartellaTemporanea() {
    std::error_code ec;
    if (!percorso_.empty()) std::filesystem::remove_all(percorso_, ec);
  }
  CartellaTemporanea(const CartellaTemporanea&) = delete;
  CartellaTemporanea& operator=(const CartellaTemporanea&) = delete;
  const std::string& str() const { return percorso_; }
  std::string operator/(const std::string& nome) const { return percorso_ + "/" + nome; }

 private:
  std::string percorso_;
};

inline std::string LeggiFile(const std::string& nome) {
  std::ifstream f(nome, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void ScriviFile(const std::string& nome, const std::string& contenuto) {
  std::ofstream f(nome, std::ios::binary | std::ios::trunc);
  f << contenuto;
}

// Installed on the application: notes each time the program asks its event
// loop to end, and keeps the loop running, so that a test run inside the
// loop looks on at what follows.
class NotaFineCiclo : public QObject {
 public:
  NotaFineCiclo() { QCoreApplication::instance()->installEventFilter(this); }
  ~NotaFineCiclo() override { QCoreApplication::instance()->removeEventFilter(this); }
  NotaFineCiclo(const NotaFineCiclo&) = delete;
  NotaFineCiclo& operator=(const NotaFineCiclo&) = delete;
  int richieste = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::Quit) return false;
    ++richieste;
    return true;
  }
};
