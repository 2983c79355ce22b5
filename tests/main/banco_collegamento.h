#pragma once
// The panel link tests against real transports: the main window with its
// link, a configuration that points at the test panel, the test panel behind
// a TCP server on 127.0.0.1 or behind the far end of a pseudo-terminal pair,
// and a stand-in for the event decoding that stores the firmware version.

#include <fcntl.h>
#include <unistd.h>

#include <QProcess>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fixture_finestra.h"
#include "main/collegamento_qt.h"
#include "protocollo/applicazione_centrale.h"
#include "protocollo/trama.h"
#include "model/default.h"
#include "peer/centrale_simulata.h"

namespace banco {

inline uint8_t B(char c) { return static_cast<uint8_t>(c); }

// Runs the event loop until `condizione` holds or `ms` pass; its last value.
inline bool AttendiFinche(const std::function<bool()>& condizione, int ms) {
  QElapsedTimer orologio;
  orologio.start();
  while (!condizione()) {
    if (orologio.elapsed() >= ms) return condizione();
    QEventLoop ciclo;
    QTimer::singleShot(5, &ciclo, &QEventLoop::quit);
    ciclo.exec();
  }
  return true;
}

// Runs the event loop for `ms`.
inline void Attendi(int ms) {
  AttendiFinche([] { return false; }, ms);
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
    QObject::connect(&inonda_, &QTimer::timeout, this, [this] {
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
  QTimer inonda_;
  std::string ultima_;
  QTcpSocket* cliente_ = nullptr;
  uint16_t porta_ = 0;
  std::string buffer_;
  std::vector<std::unique_ptr<CentraleSimulata>> centrali_;
};

// A pair of connected pseudo-terminals made by socat.
class CoppiaPty {
 public:
  bool Avvia() {
    processo_.setProgram(QStringLiteral("socat"));
    processo_.setArguments({QStringLiteral("-d"), QStringLiteral("-d"), QStringLiteral("pty,raw,echo=0"),
                            QStringLiteral("pty,raw,echo=0")});
    processo_.start();
    if (!processo_.waitForStarted(5000)) return false;
    QByteArray err;
    static const QRegularExpression pty(QStringLiteral("PTY is (/dev/\\S+)"));
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000 && (a_.empty() || b_.empty())) {
      processo_.waitForReadyRead(200);
      err += processo_.readAllStandardError();
      auto it = pty.globalMatch(QString::fromLatin1(err));
      std::vector<std::string> trovati;
      while (it.hasNext()) trovati.push_back(it.next().captured(1).toStdString());
      if (trovati.size() >= 2 && err.contains("starting data transfer loop")) {
        a_ = trovati[0];
        b_ = trovati[1];
      }
    }
    return !a_.empty() && !b_.empty();
  }
  ~CoppiaPty() {
    if (processo_.state() != QProcess::NotRunning) {
      processo_.kill();
      processo_.waitForFinished(3000);
    }
  }
  const std::string& LatoProgramma() const { return a_; }
  const std::string& LatoCentrale() const { return b_; }
  // Ends socat: both pseudo-terminals go away, as an unplugged device does.
  void Termina() {
    processo_.kill();
    processo_.waitForFinished(3000);
  }

 private:
  QProcess processo_;
  std::string a_, b_;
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
      if (n <= 0) break;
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
        QTimer::singleShot(i * intervallo, this, [this, pezzo] { Scrivi(pezzo); });
      }
    }
  }

  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifica_;
  std::string buffer_;
};

}  // namespace banco

// The main window with its panel link and a configuration that points at
// the test panel (127.0.0.1, protection level 2, the test master key).
class CollegamentoTest : public FinestraTest {
 protected:
  FormMain& FinestraConCollegamento(uint16_t porta, uint32_t versione = 0) {
    FormMain& f = Finestra();
    collegamento = new CollegamentoQt(f, destinatariUsati ? destinatariUsati : &destinatari);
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
  int RigheRosse() const {
    int n = 0;
    for (int i = 0; i < finestra->NumeroMessaggi(); ++i) n += finestra->ColoreMessaggio(i) == ColoreRosso;
    return n;
  }

  banco::DestinatariProva destinatari;
  // The receivers the link is created with; null: the stand-in above.
  DestinatariApplicazione* destinatariUsati = nullptr;
  QPointer<CollegamentoQt> collegamento;
};
