#pragma once
// The panel link tests against real transports: the main window with its
// link, a configuration that points at the test panel, the test panel behind
// a TCP server on 127.0.0.1 or behind the far end of a pseudo-terminal pair,
// and a stand-in for the event decoding that stores the firmware version.

#include <errno.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fixture_finestra.h"
#include "main/collegamento_qt.h"
#include "main/orologio_finestre.h"
#include "orologio_prova.h"
#include "protocollo/applicazione_centrale.h"
#include "protocollo/trama.h"
#include "model/default.h"
#include "peer/centrale_simulata.h"

namespace banco {

inline uint8_t B(char c) { return static_cast<uint8_t>(c); }

// Lets the program run until `condizione` holds; its last value. On the
// test clock (orologio_prova.h) the time moves by at most `ms`, from timer
// to timer, the events settled before each. Without a test clock (a result
// coming from a worker thread) for as long as it takes, up to the limit
// against a hang.
inline bool AttendiFinche(const std::function<bool()>& condizione, int ms) {
  if (OrologioProva* orologio = OrologioProva::Attivo()) return orologio->AvanzaFinche(condizione, ms);
  const QDeadlineTimer limite(LimiteAssestamentoMs);
  while (!condizione()) {
    if (limite.hasExpired()) return condizione();
    QEventLoop ciclo;
    QTimer::singleShot(5, &ciclo, &QEventLoop::quit);
    ciclo.exec();
  }
  return true;
}

// Lets the program run for `ms` of the test clock (without one, until its events settle).
inline void Attendi(int ms) {
  if (OrologioProva* orologio = OrologioProva::Attivo())
    orologio->Avanza(ms);
  else
    Assesta();
}

// The panel command "Lettura Versione e Revisione" as the program sends it.
inline const std::string ComandoVersione("\x08\x01\x03\x01\xC9\x10\x00", 7);
inline const std::string ComandoReset("\x08\x01\x03\x01\x0F\x10\x00", 7);
inline const std::string ComandoResetSirene("\x08\x01\x03\x01\x05\xE0\x00", 7);

// An event list with the panel's firmware version report (system event 186):
// version byte 31 and revision 0, firmware 310.
inline std::string RispostaVersione() {
  return std::string("\x08\x01", 2) + std::string("\x01\x00\x00\x00\x00\x00\xC0\xBA\x1F\x00\x01", 11);
}

// Stands in for the event decoding: stores the version of event 186 and
// updates the commands, as the decoding does.
class DestinatariProva : public DestinatariApplicazione {
 public:
  std::string DecodificaEvento(const std::string& lista) override {
    if (lista.size() < 11 || (B(lista[0]) & 0x0F) != 1) return {};
    if ((B(lista[6]) >> 6) == 3 && B(lista[7]) == 186) {
      G().VersioneFirmware = B(lista[8]) * 10u + B(lista[9]);
      if (CollegamentoQt* c = CollegamentoPannello()) c->Logica().AggiornaComandi();
    }
    return lista.substr(11);
  }
};

// The element messages of a table send (code 51..70) the panel has taken.
inline int ElementiRicevuti(const CentraleSimulata& c) {
  int n = 0;
  for (const auto& m : c.MessaggiApplicazione())
    n += m.size() > 6 && m.compare(0, 4, "\x08\x04\x03\x01", 4) == 0 && m[4] >= '5' && m[4] <= '7';
  return n;
}

// The test panel behind a TCP server: every connection gets a freshly
// started panel (as after a restart), fed the frames cut at ETX.
class ServerCentrale : public QObject {
 public:
  std::function<void(CentraleSimulata&)> prepara;  // set up each new panel
  CentraleSimulata* centrale = nullptr;
  int connessioni = 0;
  // After answering the frame that carries this application message the
  // panel drops the link and stops listening (a restart).
  std::string chiudiDopo;
  // Every frame as it went on the line, in order: true for the program's,
  // false for the panel's answers (both stuffed, with their ETX).
  std::vector<std::pair<bool, std::string>> registro;

  bool Ascolta(uint16_t porta = 0) {
    if (!server_.listen(QHostAddress::LocalHost, porta)) return false;
    porta_ = server_.serverPort();
    return true;
  }
  void SmettiDiAscoltare() { server_.close(); }
  uint16_t Porta() const { return porta_; }
  void ChiudiCliente() {
    if (cliente_) cliente_->disconnectFromHost();
  }
  // The program's connection is up, as the panel's side sees it.
  bool Collegato() const { return cliente_ && cliente_->state() == QAbstractSocket::ConnectedState; }
  // false: the panel reads the frames but answers none of them.
  bool rispondi = true;
  // Checked after each frame: when it holds, the panel goes away there and
  // then, leaving that frame unanswered (connection closed, no longer listening).
  std::function<bool(const CentraleSimulata&)> sparisceSe;
  // Every `ms` the panel sends, unasked, a copy of its last answer (an
  // unsolicited frame that answers nothing); nonRichieste counts them.
  int nonRichieste = 0;
  int trameLette = 0;  // every frame read, answered or not
  void InviaNonRichieste(int ms) {
    inonda_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&inonda_, &Temporizzatore::timeout, this, [this] {
      if (!cliente_ || ultima_.empty()) return;
      cliente_->write(ultima_.data(), static_cast<qint64>(ultima_.size()));
      ++nonRichieste;
    });
    inonda_.start(ms);
  }

  ServerCentrale() {
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        if (cliente_) cliente_->deleteLater();
        cliente_ = s;
        buffer_.clear();
        ParametriCentrale p;
        centrali_.push_back(std::make_unique<CentraleSimulata>(p));
        centrale = centrali_.back().get();
        if (prepara) prepara(*centrale);
        ++connessioni;
        connect(s, &QTcpSocket::readyRead, this, [this, s] { Leggi(s); });
      }
    });
  }

 private:
  void Leggi(QTcpSocket* s) {
    if (s != cliente_) return;
    const QByteArray dati = s->readAll();
    buffer_.append(dati.constData(), static_cast<std::size_t>(dati.size()));
    std::size_t fine;
    while ((fine = buffer_.find(ETX)) != std::string::npos) {
      std::string trama = buffer_.substr(0, fine + 1);
      buffer_.erase(0, fine + 1);
      ++trameLette;
      if (!rispondi) continue;
      const std::size_t prima = centrale->MessaggiApplicazione().size();
      registro.emplace_back(true, trama);
      auto risposta = centrale->Ricevi(trama);
      if (sparisceSe && sparisceSe(*centrale)) {
        s->disconnectFromHost();
        server_.close();
        return;
      }
      if (risposta) {
        registro.emplace_back(false, *risposta);
        s->write(risposta->data(), static_cast<qint64>(risposta->size()));
        ultima_ = *risposta;
      }
      const auto& messaggi = centrale->MessaggiApplicazione();
      bool chiudi = false;
      for (std::size_t i = prima; i < messaggi.size(); ++i) chiudi = chiudi || (!chiudiDopo.empty() && messaggi[i] == chiudiDopo);
      if (chiudi) {
        s->flush();
        s->disconnectFromHost();
        server_.close();
        return;
      }
    }
  }

  QTcpServer server_;
  Temporizzatore inonda_;  // on the test clock
  std::string ultima_;
  QTcpSocket* cliente_ = nullptr;
  uint16_t porta_ = 0;
  std::string buffer_;
  std::vector<std::unique_ptr<CentraleSimulata>> centrali_;
};

// A pair of connected pseudo-terminals, as two serial ports joined by a
// cable: the program opens one by its path, the test panel the other. Each
// is the slave of a pseudo-terminal of its own; the test relays the bytes
// between their masters on its event loop, so that waiting for the events
// to settle sees every byte on its way (a relay in another process would
// hide the bytes it holds).
class CoppiaPty : public QObject {
 public:
  bool Avvia() {
    for (Lato& l : lati_) {
      l.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
      if (l.master < 0 || ::grantpt(l.master) != 0 || ::unlockpt(l.master) != 0) return false;
      char nome[128];
      if (::ptsname_r(l.master, nome, sizeof nome) != 0) return false;
      l.percorso = nome;
      // The slave stays open here as long as the pair lives, raw and
      // without echo; no one reads it through this descriptor.
      l.slave = ::open(nome, O_RDWR | O_NOCTTY | O_NONBLOCK);
      if (l.slave < 0) return false;
      DescrittoriNonSeguiti().insert(l.slave);
      termios t{};
      if (::tcgetattr(l.slave, &t) != 0) return false;
      ::cfmakeraw(&t);
      if (::tcsetattr(l.slave, TCSANOW, &t) != 0) return false;
    }
    for (int i = 0; i < 2; ++i) {
      Lato& da = lati_[i];
      Lato& a = lati_[1 - i];
      da.lettura = std::make_unique<QSocketNotifier>(da.master, QSocketNotifier::Read);
      connect(da.lettura.get(), &QSocketNotifier::activated, this, [this, &da, &a] {
        char b[4096];
        for (;;) {
          const ssize_t n = ::read(da.master, b, sizeof b);
          if (n <= 0) break;
          a.uscita.append(b, static_cast<std::size_t>(n));
          ByteNeiRelay() += static_cast<std::size_t>(n);
        }
        Scrivi(a);
      });
      a.scrittura = std::make_unique<QSocketNotifier>(a.master, QSocketNotifier::Write);
      a.scrittura->setEnabled(false);
      connect(a.scrittura.get(), &QSocketNotifier::activated, this, [this, &a] { Scrivi(a); });
    }
    return true;
  }
  ~CoppiaPty() override { Termina(); }
  const std::string& LatoProgramma() const { return lati_[0].percorso; }
  const std::string& LatoCentrale() const { return lati_[1].percorso; }
  // Both pseudo-terminals go away, as an unplugged device does.
  void Termina() {
    for (Lato& l : lati_) {
      l.lettura.reset();
      l.scrittura.reset();
      ByteNeiRelay() -= l.uscita.size();
      l.uscita.clear();
      if (l.slave >= 0) {
        DescrittoriNonSeguiti().erase(l.slave);
        ::close(l.slave);
        l.slave = -1;
      }
      if (l.master >= 0) ::close(l.master);
      l.master = -1;
    }
  }

 private:
  struct Lato {
    int master = -1;
    int slave = -1;
    std::string percorso;
    std::string uscita;  // read from the other side, not yet written to this one
    std::unique_ptr<QSocketNotifier> lettura;
    std::unique_ptr<QSocketNotifier> scrittura;
  };
  void Scrivi(Lato& l) {
    while (!l.uscita.empty()) {
      const ssize_t n = ::write(l.master, l.uscita.data(), l.uscita.size());
      if (n <= 0) break;
      l.uscita.erase(0, static_cast<std::size_t>(n));
      ByteNeiRelay() -= static_cast<std::size_t>(n);
    }
    if (l.scrittura) l.scrittura->setEnabled(!l.uscita.empty());
  }

  Lato lati_[2];
};

// The test panel on the far end of the line: frames from STX to ETX, answers
// written in pieces so that the program reads each answer in several parts.
class CentraleSeriale : public QObject {
 public:
  CentraleSimulata centrale;
  std::string ricevuto;   // every byte the program sent
  int pezzi = 3;          // each answer goes out in this many writes
  int intervallo = 15;    // ms between the pieces
  // Checked after each frame: once it holds, the panel answers nothing more
  // (the frame that made it hold included).
  std::function<bool(const CentraleSimulata&)> taceSe;
  bool tace = false;

  bool Apri(const std::string& percorso) {
    fd_ = ::open(percorso.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) return false;
    notifica_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifica_.get(), &QSocketNotifier::activated, this, [this] { Leggi(); });
    return true;
  }
  ~CentraleSeriale() override {
    notifica_.reset();
    if (fd_ >= 0) ::close(fd_);
  }
  void Scrivi(const std::string& dati) {
    if (fd_ >= 0 && !dati.empty()) (void)!::write(fd_, dati.data(), dati.size());
  }

 private:
  void Leggi() {
    char b[512];
    for (;;) {
      ssize_t n = ::read(fd_, b, sizeof b);
      if (n <= 0) {
        // The line is gone (hung up): nothing more will come.
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) notifica_->setEnabled(false);
        break;
      }
      ricevuto.append(b, static_cast<std::size_t>(n));
      buffer_.append(b, static_cast<std::size_t>(n));
    }
    std::size_t fine;
    while ((fine = buffer_.find(ETX)) != std::string::npos) {
      std::string trama = buffer_.substr(0, fine + 1);
      buffer_.erase(0, fine + 1);
      if (trama.find(STX) == std::string::npos) continue;  // not a frame (the hang-up text)
      auto risposta = centrale.Ricevi(trama.substr(trama.find(STX)));
      tace = tace || (taceSe && taceSe(centrale));
      if (!risposta || tace) continue;
      // Noise before the frame, then the frame in pieces.
      Scrivi("\xFF\x00");
      const std::size_t passo = (risposta->size() + pezzi - 1) / pezzi;
      for (int i = 0; i < pezzi; ++i) {
        std::string pezzo = risposta->substr(std::min(risposta->size(), i * passo), passo);
        Temporizzatore::singleShot(i * intervallo, this, [this, pezzo] { Scrivi(pezzo); });
      }
    }
  }

  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifica_;
  std::string buffer_;
};

// A configuration whose panel is the test panel at 127.0.0.1:`porta`
// (protection level 2, the test master key), of firmware `versione`.
inline std::unique_ptr<TConfigurazione> ConfigurazioneDiProva(uint16_t porta, uint32_t versione = 0) {
  auto r = std::make_unique<TConfigurazione>();
  ConfigurazioneDefault(*r);
  r->versione_firmware = versione;
  r->indirizzo_IP = 0x7F000001;
  r->porta_TCP = porta;
  r->indirizzo_fisico = 1;
  r->indirizzo_logico = 1;
  r->livello_protezione = 2;
  r->chiave_crypto = "0123456789ABCDEF";
  r->descrizione = "Centrale di prova";
  return r;
}

}  // namespace banco

// The main window with its panel link and a configuration that points at
// the test panel (127.0.0.1, protection level 2, the test master key). The
// windows' timers run on the test clock, made before any window.
class CollegamentoTest : public FinestraTest {
 protected:
  banco::OrologioProva orologio;

  FormMain& FinestraConCollegamento(uint16_t porta, uint32_t versione = 0) {
    FormMain& f = Finestra();
    collegamento = new CollegamentoQt(f, destinatariUsati ? destinatariUsati : &destinatari);
    auto r = banco::ConfigurazioneDiProva(porta, versione);
    const std::string file = Dati("prova.fc5");
    EXPECT_TRUE(SalvaConfigurazione(file, *r));
    EXPECT_TRUE(f.ApriFileCentrale(file));
    return f;
  }

  bool Abilitata(const char* nome) const { return finestra->Azione(nome)->isEnabled(); }
  bool Richiesta(const char* nome) const { return finestra->AbilitazioneRichiesta(nome); }
  std::vector<std::string> Messaggi() const {
    std::vector<std::string> v;
    for (int i = 0; i < finestra->NumeroMessaggi(); ++i) v.push_back(finestra->TestoMessaggio(i));
    return v;
  }
  bool HaMessaggio(const std::string& testo, uint32_t colore) const {
    for (int i = 0; i < finestra->NumeroMessaggi(); ++i)
      if (finestra->TestoMessaggio(i) == testo && finestra->ColoreMessaggio(i) == colore) return true;
    return false;
  }
  int RigheRosse() const { return static_cast<int>(RosseDa(0).size()); }

  banco::DestinatariProva destinatari;
  // The receivers the link is created with; null: the stand-in above.
  DestinatariApplicazione* destinatariUsati = nullptr;
  QPointer<CollegamentoQt> collegamento;
};
