#pragma once
// The test clock of the windows' timers, and the wait for the program's
// events to settle.
//
// While an OrologioProva lives, every timer the windows make runs on it: a
// timer falls due only when the test moves the clock. Before the clock moves
// to the next timer due, the events are let settle: every event delivered,
// and nothing left on its way between the ends that live in this process
// (sockets on 127.0.0.1, pseudo-terminals, the pseudo-terminal relay of the
// test). So a reply always arrives before the time-out that would miss it,
// however busy the machine, and the same test always sees the same order.

#include <dirent.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "main/orologio_finestre.h"

namespace banco {

// Descriptors the test keeps open only so that a device stays there, and
// that no part of the program reads: not watched.
inline std::set<int>& DescrittoriNonSeguiti() {
  static std::set<int> d;
  return d;
}

// Bytes the test's own relays hold, read from one end and not yet written to the other.
inline std::size_t& ByteNeiRelay() {
  static std::size_t n = 0;
  return n;
}

// What is still on its way between ends in this process; empty when nothing is.
inline std::string InVolo() {
  std::string motivo;
  if (ByteNeiRelay() > 0) motivo += "byte nel relay; ";
  DIR* cartella = ::opendir("/proc/self/fd");
  if (!cartella) return motivo;
  const int propria = ::dirfd(cartella);
  while (const dirent* voce = ::readdir(cartella)) {
    if (voce->d_name[0] < '0' || voce->d_name[0] > '9') continue;
    const int fd = std::atoi(voce->d_name);
    if (fd == propria || DescrittoriNonSeguiti().count(fd)) continue;
    struct stat st {};
    if (::fstat(fd, &st) != 0) continue;
    pollfd p{fd, POLLIN, 0};
    if (S_ISSOCK(st.st_mode)) {
      auto opzione = [fd](int livello, int nome) {
        int valore = 0;
        socklen_t n = sizeof valore;
        return ::getsockopt(fd, livello, nome, &valore, &n) == 0 ? valore : -1;
      };
      const int dominio = opzione(SOL_SOCKET, SO_DOMAIN);
      if ((dominio != AF_INET && dominio != AF_INET6) || opzione(SOL_SOCKET, SO_TYPE) != SOCK_STREAM) continue;
      ::poll(&p, 1, 0);
      if (opzione(SOL_SOCKET, SO_ACCEPTCONN) == 1) {
        if (p.revents & POLLIN) motivo += "connessione da accettare; ";
        continue;
      }
      tcp_info info{};
      socklen_t n = sizeof info;
      if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &n) != 0) continue;
      if (info.tcpi_state == TCP_SYN_SENT || info.tcpi_state == TCP_SYN_RECV) {
        motivo += "connessione in corso; ";
        continue;
      }
      // An error the socket's owner has not met yet (a refused or reset connection).
      if (p.revents & POLLERR) motivo += "errore da leggere; ";
      // A closed connection its owner still holds: nothing more can come.
      if (info.tcpi_state == TCP_CLOSE) continue;
      // Data or the end of the stream.
      if (p.revents & POLLIN) motivo += "byte da leggere; ";
      // An acknowledgement held back by the receiver goes now: what stays
      // unacknowledged has not reached the other end.
      const int subito = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &subito, sizeof subito);
      int coda = 0;
      if (::ioctl(fd, SIOCOUTQ, &coda) == 0 && coda > 0) motivo += "byte in viaggio; ";
    } else if (S_ISCHR(st.st_mode)) {
      // Pseudo-terminals: the slaves (majors 136-143) and the masters (/dev/ptmx).
      const unsigned int maggiore = major(st.st_rdev);
      const bool pty = (maggiore >= 136 && maggiore <= 143) || (maggiore == 5 && minor(st.st_rdev) == 2);
      if (!pty) continue;
      // Polling a terminal also pushes on what its other end has just written.
      ::poll(&p, 1, 0);
      if ((p.revents & POLLIN) && !(p.revents & (POLLHUP | POLLERR))) motivo += "byte su pseudo-terminale; ";
    }
  }
  ::closedir(cartella);
  return motivo;
}

// Counts the events delivered to the objects of the windows' thread.
class ContaEventi : public QObject {
 public:
  uint64_t eventi = 0;
  const QObject* escluso = nullptr;  // the loop of the pass under way

  static ContaEventi& Istanza() {
    static ContaEventi* conta = [] {
      auto* c = new ContaEventi;
      QCoreApplication::instance()->installEventFilter(c);
      return c;
    }();
    return *conta;
  }

 protected:
  bool eventFilter(QObject* oggetto, QEvent*) override {
    if (oggetto != escluso) ++eventi;
    return false;
  }
};

// Limit against a test that hangs: a program that never settles fails the
// test after this long instead of holding the run.
inline constexpr int LimiteAssestamentoMs = 60000;

// Runs the events until a pass delivers none and nothing is on its way.
// False, with a test failure, when that does not happen within the limit.
inline bool Assesta() {
  ContaEventi& conta = ContaEventi::Istanza();
  const QDeadlineTimer limite(LimiteAssestamentoMs);
  for (;;) {
    const uint64_t prima = conta.eventi;
    {
      QEventLoop passo;
      conta.escluso = &passo;
      QMetaObject::invokeMethod(&passo, &QEventLoop::quit, Qt::QueuedConnection);
      passo.exec();
      conta.escluso = nullptr;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (conta.eventi != prima) continue;
    const std::string motivo = InVolo();
    if (motivo.empty()) return true;
    if (limite.hasExpired()) {
      ADD_FAILURE() << "the events did not settle: " << motivo;
      return false;
    }
    // Bytes between two ends of this process: the kernel hands them over at once.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

class OrologioProva : public OrologioFinestre {
 public:
  // Installed at once: the timers made from now on run on it.
  OrologioProva() : precedente_(OrologioDelleFinestre()) { ImpostaOrologioFinestre(this); }
  ~OrologioProva() override {
    if (OrologioDelleFinestre() == this) ImpostaOrologioFinestre(precedente_);
  }

  // The test clock installed now, if any.
  static OrologioProva* Attivo() { return dynamic_cast<OrologioProva*>(OrologioDelleFinestre()); }

  // Milliseconds since the clock was made.
  int64_t Ora() const { return ora_; }
  // The timers armed now, each named by its object name and its parents'.
  std::vector<std::string> Armati() const {
    std::vector<std::string> nomi;
    for (const auto& [chiave, t] : coda_) {
      std::string nome;
      for (const QObject* o = t; o; o = o->parent())
        nome += (nome.empty() ? "" : " < ") +
                (o->objectName().isEmpty() ? std::string(o->metaObject()->className()) : o->objectName().toStdString());
      nomi.push_back(nome);
    }
    return nomi;
  }

  // Lets the events settle; then, while `condizione` does not hold, moves
  // the time to the next timer due within `ms` and fires it, letting the
  // events settle after each. At the limit the clock stays at the limit.
  bool AvanzaFinche(const std::function<bool()>& condizione, int64_t ms) {
    const int64_t limite = ora_ + ms;
    for (;;) {
      if (!Assesta()) return false;
      if (condizione()) return true;
      if (!ScattaProssimo(limite)) break;
    }
    ora_ = limite;
    return false;
  }
  // Moves the time on by `ms`, firing every timer due on the way in order.
  void Avanza(int64_t ms) {
    AvanzaFinche([] { return false; }, ms);
  }

 private:
  using Chiave = std::pair<int64_t, uint64_t>;  // when due, and in the order armed

  void Arma(Temporizzatore& t, int millisecondi) override {
    Disarma(t);
    const Chiave k{ora_ + (millisecondi > 0 ? millisecondi : 0), ordine_++};
    coda_.emplace(k, &t);
    armati_.emplace(&t, k);
  }
  void Disarma(Temporizzatore& t) override {
    const auto it = armati_.find(&t);
    if (it == armati_.end()) return;
    coda_.erase(it->second);
    armati_.erase(it);
  }
  bool ScattaProssimo(int64_t limite) {
    if (coda_.empty() || coda_.begin()->first.first > limite) return false;
    const auto [k, t] = *coda_.begin();
    coda_.erase(coda_.begin());
    armati_.erase(t);
    ora_ = k.first;
    Scade(*t);
    return true;
  }

  OrologioFinestre* precedente_;
  int64_t ora_ = 0;
  uint64_t ordine_ = 0;
  std::map<Chiave, Temporizzatore*> coda_;
  std::unordered_map<Temporizzatore*, Chiave> armati_;
};

}  // namespace banco
