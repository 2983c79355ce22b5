// The test bench of the tests on the accessibility bus, a program of its
// own beside the program under test:
//
//   brelto_banco impianto <file .fc5> [<panel's TCP port>]
//     writes the sample plant, its panel at 127.0.0.1 on that port
//     (protection level 2, the test master key, addresses 1 and 1);
//   brelto_banco servi [centrale] [scheda] [abilitata]
//     serves the simulated panel and/or the console board on 127.0.0.1,
//     in real time, on free ports (the board on the panel's port + 2, where
//     the console looks for it); prints "centrale <port> scheda <port>" once
//     both listen, and serves until its standard input closes. Its standard
//     error (banco.log) tells each request the board receives, by its
//     letter and channel, and the console leaving the board. A line
//     "<letter> <data>" on its standard input gives the board's replies to
//     the measuring request of that letter ("T": the inputs) new data from
//     the next reply on; the bench answers "ok" on its standard output.
//     "abilitata": the panel reports, once the program is identified, its
//     configuration and maintenance enabled (the commands and the black box
//     need both);
//   brelto_banco perdi [nostra] [dbus]
//     ends leaving leaks for LeakSanitizer to report, to test how the bus
//     tests judge its reports: one of its own code, one made wholly inside
//     the system's D-Bus library (a message made on a thread that starts
//     there, as the accessibility bridge's connection makes them).
//
// Every connection to the panel meets a freshly started panel, as after a
// restart; the board keeps its parameters across connections.

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>

#include "finestre/schermate/impianto.h"
#include "model/file_configurazione.h"
#include "peer/centrale_applicativa.h"
#include "protocollo/trama.h"
#include "scheda/scheda_console.h"

namespace {

int Uso() {
  std::fprintf(stderr,
               "usage: brelto_banco impianto <file .fc5> [<panel's TCP port>]\n"
               "       brelto_banco servi [centrale] [scheda] [abilitata]\n"
               "       brelto_banco perdi [nostra] [dbus]\n");
  return 2;
}

int ScriviImpianto(const std::string& file, const char* porta) {
  unsigned long numero = 3001;
  if (porta) {
    char* fine = nullptr;
    numero = std::strtoul(porta, &fine, 10);
    if (!fine || *fine || numero == 0 || numero > 65535) {
      std::fprintf(stderr, "brelto_banco: not a TCP port: %s\n", porta);
      return 2;
    }
  }
  auto c = std::make_unique<TConfigurazione>();
  Impianto(*c);
  c->indirizzo_IP = 0x7F000001;
  c->porta_TCP = static_cast<uint16_t>(numero);
  c->indirizzo_fisico = 1;
  c->indirizzo_logico = 1;
  c->livello_protezione = 2;
  c->chiave_crypto = "0123456789ABCDEF";
  if (!SalvaConfigurazione(file, *c)) {
    std::fprintf(stderr, "brelto_banco: cannot write %s\n", file.c_str());
    return 1;
  }
  return 0;
}

// The panel: frames cut at their ETX, each answered by the panel of the
// connection they came on.
class ServerCentrale : public QObject {
 public:
  explicit ServerCentrale(bool abilitata) {
    connect(&server_, &QTcpServer::newConnection, this, [this, abilitata] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        auto centrale = std::make_shared<CentraleApplicativa>();
        // The enables record (system event 187): configuration enabled,
        // both enable flags set.
        if (abilitata)
          centrale->AccodaMessaggioSpontaneo(
              CentraleApplicativa::ListaEventi({CentraleApplicativa::RecordSistema(100, 187, 1, 0x03, 0)}));
        auto buffer = std::make_shared<std::string>();
        std::fprintf(stderr, "brelto_banco: the program connects to the panel\n");
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, this, [s, centrale, buffer] {
          const QByteArray dati = s->readAll();
          buffer->append(dati.constData(), static_cast<std::size_t>(dati.size()));
          std::size_t fine;
          while ((fine = buffer->find(ETX)) != std::string::npos) {
            const std::string trama = buffer->substr(0, fine + 1);
            buffer->erase(0, fine + 1);
            if (auto risposta = centrale->Ricevi(trama)) s->write(risposta->data(), static_cast<qint64>(risposta->size()));
          }
        });
      }
    });
  }
  QTcpServer server_;
};

// The board: one for every connection, as the panel has one; of a firmware
// that has every page of the console.
class ServerScheda : public QObject {
 public:
  ServerScheda() {
    scheda_.versione = "323";
    // Waiting to be read, one each: a radio transmitter associated with
    // sensor 17 and a badge of user 1, so that the console's lists have a
    // row to be heard.
    scheda_.datiU = {"00000E10" "0102ABCDC506073509" "05" "0011"};
    scheda_.datiA = {"03" "31" "000F1206" "0001"};
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        std::fprintf(stderr, "brelto_banco: the console connects to the board\n");
        connect(s, &QTcpSocket::disconnected, s, [s] {
          std::fprintf(stderr, "brelto_banco: the console leaves the board\n");
          s->deleteLater();
        });
        connect(s, &QTcpSocket::readyRead, this, [this, s] {
          const QByteArray dati = s->readAll();
          const std::size_t prima = scheda_.richieste.size();
          const std::string r = scheda_.Ricevi(std::string_view(dati.constData(), static_cast<std::size_t>(dati.size())));
          // Each request by its letter and the channel after it (never the
          // parameters a write carries).
          for (std::size_t i = prima; i < scheda_.richieste.size(); ++i)
            std::fprintf(stderr, "brelto_banco: the board receives %s\n", scheda_.richieste[i].substr(0, 2).c_str());
          if (!r.empty()) s->write(r.data(), static_cast<qint64>(r.size()));
        });
      }
    });
  }
  QTcpServer server_;

  // New data of the replies to the measuring request `lettera`; false for a
  // letter that has none.
  bool Dati(char lettera, const std::string& dati) {
    std::string* campo = lettera == 'S' ? &scheda_.datiS : lettera == 'T' ? &scheda_.datiT : lettera == 'L' ? &scheda_.datiL : nullptr;
    if (!campo) return false;
    *campo = dati;
    std::fprintf(stderr, "brelto_banco: the board's %c data now %s\n", lettera, dati.c_str());
    return true;
  }

 private:
  SchedaConsole scheda_;
};

// Listens on a free port p for the panel (when asked) and on p + 2 for the
// board (when asked); a port of the pair taken by another program makes it
// try another pair.
bool Ascolta(ServerCentrale* centrale, ServerScheda* scheda, uint16_t& porta) {
  for (int tentativo = 0; tentativo < 50; ++tentativo) {
    QTcpServer libero;
    if (centrale) {
      if (!centrale->server_.listen(QHostAddress::LocalHost, 0)) return false;
      porta = centrale->server_.serverPort();
    } else {
      if (!libero.listen(QHostAddress::LocalHost, 0)) return false;
      porta = libero.serverPort();
      libero.close();
    }
    if (!scheda) return true;
    if (porta <= 65533 && scheda->server_.listen(QHostAddress::LocalHost, static_cast<uint16_t>(porta + 2))) return true;
    if (centrale) centrale->server_.close();
  }
  return false;
}

int Servi(const std::vector<std::string>& cosa) {
  bool conCentrale = false, conScheda = false, abilitata = false;
  for (const std::string& c : cosa) {
    if (c == "centrale")
      conCentrale = true;
    else if (c == "scheda")
      conScheda = true;
    else if (c == "abilitata")
      abilitata = true;
    else
      return Uso();
  }
  if (!conCentrale && !conScheda) conCentrale = conScheda = true;
  std::unique_ptr<ServerCentrale> centrale(conCentrale ? new ServerCentrale(abilitata) : nullptr);
  std::unique_ptr<ServerScheda> scheda(conScheda ? new ServerScheda : nullptr);
  uint16_t porta = 0;
  if (!Ascolta(centrale.get(), scheda.get(), porta)) {
    std::fprintf(stderr, "brelto_banco: no free port on 127.0.0.1\n");
    return 1;
  }
  std::printf("centrale %u scheda %u\n", porta, porta + 2u);
  std::fflush(stdout);
  // Whoever started the bench ends it by closing its standard input; each
  // line before gives the board new data.
  QSocketNotifier ingresso(STDIN_FILENO, QSocketNotifier::Read);
  std::string righe;
  QObject::connect(&ingresso, &QSocketNotifier::activated, [&ingresso, &righe, &scheda] {
    char b[256];
    const ssize_t n = ::read(STDIN_FILENO, b, sizeof b);
    if (n <= 0) {
      ingresso.setEnabled(false);
      QCoreApplication::quit();
      return;
    }
    righe.append(b, static_cast<std::size_t>(n));
    std::size_t fine;
    while ((fine = righe.find('\n')) != std::string::npos) {
      const std::string riga = righe.substr(0, fine);
      righe.erase(0, fine + 1);
      const bool fatto = scheda && riga.size() > 2 && riga[1] == ' ' && scheda->Dati(riga[0], riga.substr(2));
      std::printf("%s\n", fatto ? "ok" : "no");
      std::fflush(stdout);
    }
  });
  return QCoreApplication::exec();
}

// The leaks of "perdi": a block of ours, and a D-Bus message made by
// libdbus-1 on a thread that starts in it (dbus_message_new(1), a method
// call), which nobody frees; the thread's result is dropped with it.
int Perdi(const std::vector<std::string>& cosa) {
  for (const std::string& c : cosa) {
    if (c == "nostra") {
      static volatile char* perso;
      perso = new char[77];
      perso[0] = 1;
      perso = nullptr;
    } else if (c == "dbus") {
      void* libreria = ::dlopen("libdbus-1.so.3", RTLD_NOW);
      void* nuovo = libreria ? ::dlsym(libreria, "dbus_message_new") : nullptr;
      if (!nuovo) {
        std::fprintf(stderr, "brelto_banco: no libdbus-1.so.3 to leak in\n");
        return 1;
      }
      pthread_t filo;
      if (::pthread_create(&filo, nullptr, reinterpret_cast<void* (*)(void*)>(nuovo), reinterpret_cast<void*>(1)) != 0 ||
          ::pthread_join(filo, nullptr) != 0)
        return 1;
    } else {
      return Uso();
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return Uso();
  const std::string comando = argv[1];
  if (comando == "impianto" && (argc == 3 || argc == 4)) return ScriviImpianto(argv[2], argc == 4 ? argv[3] : nullptr);
  if (comando == "servi") return Servi(std::vector<std::string>(argv + 2, argv + argc));
  if (comando == "perdi") return Perdi(std::vector<std::string>(argv + 2, argv + argc));
  return Uso();
}
