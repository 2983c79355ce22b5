#pragma once
// The console tests against real transports: the main window with its panel
// link and the console window, a configuration that points at the test board,
// the board peer behind a TCP server on 127.0.0.1 (the panel's port + 2) or
// on the far end of a pseudo-terminal pair.

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSocketNotifier>
#include <QTabWidget>

#include "console/form_console.h"
#include "main/banco_collegamento.h"
#include "scheda/scheda_console.h"

namespace banco {

// The board behind a TCP server: one board for every connection.
class ServerScheda : public QObject {
 public:
  SchedaConsole scheda;
  int connessioni = 0;

  bool Ascolta(uint16_t porta = 0) {
    if (!server_.listen(QHostAddress::LocalHost, porta)) return false;
    // The console connects to the panel's port + 2.
    return server_.serverPort() > 2;
  }
  uint16_t PortaCentrale() const { return static_cast<uint16_t>(server_.serverPort() - 2); }
  void ChiudiCliente() {
    if (cliente_) cliente_->disconnectFromHost();
  }
  // The console's connection is up, as the board's side sees it.
  bool Collegato() const { return cliente_ && cliente_->state() == QAbstractSocket::ConnectedState; }
  ServerScheda() {
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        cliente_ = s;
        ++connessioni;
        connect(s, &QTcpSocket::readyRead, this, [this, s] {
          const QByteArray dati = s->readAll();
          const std::string r = scheda.Ricevi(std::string_view(dati.constData(), static_cast<std::size_t>(dati.size())));
          if (!r.empty()) s->write(r.data(), static_cast<qint64>(r.size()));
        });
      }
    });
  }

 private:
  QTcpServer server_;
  QPointer<QTcpSocket> cliente_;
};

// The board on the far end of a pseudo-terminal.
class SchedaSeriale : public QObject {
 public:
  SchedaConsole scheda;
  bool Apri(const std::string& percorso) {
    fd_ = ::open(percorso.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) return false;
    notifica_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifica_.get(), &QSocketNotifier::activated, this, [this] {
      char b[512];
      for (;;) {
        const ssize_t n = ::read(fd_, b, sizeof b);
        if (n <= 0) {
          // The line is gone (hung up): nothing more will come.
          if (n == 0 || (errno != EAGAIN && errno != EINTR)) notifica_->setEnabled(false);
          break;
        }
        const std::string r = scheda.Ricevi(std::string_view(b, static_cast<std::size_t>(n)));
        if (!r.empty()) (void)!::write(fd_, r.data(), r.size());
      }
    });
    return true;
  }
  ~SchedaSeriale() override {
    notifica_.reset();
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifica_;
};

}  // namespace banco

class ConsoleTest : public CollegamentoTest {
 protected:
  void TearDown() override {
    delete console.data();
    CollegamentoTest::TearDown();
  }
  // Main window, panel link and console on a configuration whose panel port
  // is `porta`; every console log line is kept.
  FormConsole& Prepara(uint16_t porta) {
    FinestraConCollegamento(porta, 310);
    console = new FormConsole(*finestra);
    console->ganciDataScope.logTxRx = [this](std::string_view p, std::string_view t) {
      log.push_back(std::string(p) + std::string(t));
    };
    return *console;
  }
  template <typename T>
  T* Controllo(const char* nome) const {
    return console->findChild<T*>(QString::fromLatin1(nome));
  }
  std::string TestoDi(const char* nome) const {
    if (auto* e = Controllo<QLineEdit>(nome)) return e->text().toStdString();
    return Controllo<QLabel>(nome)->text().toStdString();
  }
  // Types into an edit and leaves it.
  void Esci(const char* nome, const std::string& testo) {
    CampoConsole* e = Controllo<CampoConsole>(nome);
    e->setText(QString::fromStdString(testo));
    e->Esci(false);
  }
  // Keys typed into the widget that has the focus, one event each as the keyboard sends them.
  static void Digita(QWidget* w, const QString& testo) {
    for (QChar c : testo) {
      QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(w, &e);
    }
  }
  static void Cancella(QLineEdit* e) {
    e->selectAll();
    QKeyEvent k(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(e, &k);
  }
  // The console shown and active, so that focus changes reach its fields.
  void MostraAttiva() {
    console->show();
    QApplication::setActiveWindow(console);
    QCoreApplication::processEvents();
  }
  bool Blu(const char* nome) const {
    return Controllo<QWidget>(nome)->palette().color(QPalette::Text) == QColor(0, 0, 255);
  }
  bool Rosso(const char* nome) const {
    return Controllo<QWidget>(nome)->palette().color(QPalette::Text) == QColor(255, 0, 0);
  }
  bool Connessa(const std::string& testo, int ms = 3000) {
    return banco::AttendiFinche([&] { return TestoDi("L_timeout") == testo; }, ms);
  }
  // No line of the log holds either key.
  void NessunaChiave(const std::vector<std::string>& chiavi) {
    for (const auto& l : log)
      for (const auto& k : chiavi) EXPECT_EQ(l.find(k), std::string::npos) << l;
  }
  // x, an edit of the address and the key, X, the parameters from the file, x again.
  void AndataERitorno(SchedaConsole& scheda) {
    const std::string chiaveScheda = scheda.parametri.chiave;
    Controllo<QPushButton>("B_rd_conf")->click();
    ASSERT_TRUE(banco::AttendiFinche([&] { return TestoDi("L_origine") == "dati da KADO"; }, 3000));
    EXPECT_EQ(TestoDi("E_indirizzo_IP"), "192.168.1.100");
    EXPECT_TRUE(Rosso("E_indirizzo_IP")) << "the file has another address";
    EXPECT_EQ(TestoDi("E_codice_chiave_crypto"), chiaveScheda);
    Esci("E_indirizzo_IP", "10.20.30.40");
    Controllo<QLineEdit>("E_codice_chiave_crypto")->setText(QStringLiteral("A1B2C3D4E5F60718"));
    Controllo<QLineEdit>("SE_logico")->setText(QStringLiteral("4321"));
    EXPECT_EQ(G().DatiModificati, 1);
    ASSERT_TRUE(Controllo<QPushButton>("B_tx_conf")->isEnabled());
    Controllo<QPushButton>("B_tx_conf")->click();
    ASSERT_TRUE(banco::AttendiFinche([&] { return G().Console.RichiestaScritturaParametri == 0; }, 3000));
    EXPECT_EQ(scheda.parametri.ip, 0x0A141E28u);
    EXPECT_EQ(scheda.parametri.logico, 4321);
    Controllo<QPushButton>("B_leggi")->click();
    EXPECT_EQ(TestoDi("L_origine"), "dati da file di configurazione");
    EXPECT_EQ(TestoDi("E_indirizzo_IP"), "127.0.0.1");
    Controllo<QPushButton>("B_rd_conf")->click();
    ASSERT_TRUE(banco::AttendiFinche([&] { return TestoDi("L_origine") == "dati da KADO"; }, 3000));
    EXPECT_EQ(TestoDi("E_indirizzo_IP"), "10.20.30.40");
    EXPECT_EQ(TestoDi("SE_logico"), "4321");
    EXPECT_EQ(TestoDi("E_codice_chiave_crypto"), "A1B2C3D4E5F60718");
    NessunaChiave({chiaveScheda, "A1B2C3D4E5F60718"});
    EXPECT_GE(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("****************") != std::string::npos; }),
              3);
  }

  QPointer<FormConsole> console;
  std::vector<std::string> log;
};
