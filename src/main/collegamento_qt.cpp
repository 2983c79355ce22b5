/*
 * Joins the panel-link logic (logica_) to Qt. It owns the TCP socket, the serial port, a
 * single-shot connection deadline and the port dialog. It feeds their signals, the main window's
 * timers, its start and close signals and its menu items into logica_. It also carries out the
 * calls through which the logic drives the main window, the other windows' hooks (ganci), the
 * timers and the two transports. One instance is reachable program-wide through
 * CollegamentoPannello, set by the constructor and cleared by the destructor. tentativoRiuscito_
 * tells a failed connection attempt from the loss of a link that was established.
 */
#include "main/collegamento_qt.h"

#include <QAction>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>

#include "main/finestre.h"
#include "main/form_main.h"
#include "main/porta_seriale.h"
#include "protocollo/comandi_menu.h"
#include "model/globali.h"

namespace {

// The QPointer clears itself when the object is destroyed, so CollegamentoPannello then returns
// null.
QPointer<CollegamentoQt>& Istanza() {
  static QPointer<CollegamentoQt> collegamento;
  return collegamento;
}

// The error texts of the socket carry "Socket Error", by which the program-wide
// handler recognises them while a reconnection is armed.
std::string TestoErroreSocket(const QString& descrizione) {
  // For example, the deadline's description gives "Socket Error: Connection timed out.".
  return "Socket Error: " + descrizione.toStdString();
}

}  // namespace

CollegamentoQt* CollegamentoPannello() { return Istanza().data(); }

// It is parented to the main window so Qt deletes it with the window; logica_ gets this object as
// its way back to the interface.
CollegamentoQt::CollegamentoQt(FormMain& finestra, DestinatariApplicazione* destinatari, SorgenteCasuale* casuale)
    : QObject(&finestra), f_(finestra), logica_(*this, destinatari, casuale) {
  setObjectName(QStringLiteral("CollegamentoPannello"));
  socket_.setObjectName(QStringLiteral("SocketClient"));
  porta_.setObjectName(QStringLiteral("PortaSeriale"));
  // The deadline is started by ConnettiTcp and stopped by a connection, an error or the program's
  // close.
  scadenzaConnessione_.setSingleShot(true);
  scadenzaConnessione_.setInterval(TimeOutConnessioneTcp);
  dialogo_ = new FormSelezionePortaSeriale(&finestra);
  // This registers porta_ as the port used by the free serial functions called below
  // (ApriPortaSeriale, CercaPorteCOM).
  ImpostaPortaSeriale(&porta_);
  ImpostaFileIniPorte(finestra.FileIni());
  // The instance is published before the signals and menu items are connected.
  Istanza() = this;
  CollegaEventi();
  CollegaMenu();
}

CollegamentoQt::~CollegamentoQt() {
  // Nothing below may reach the windows any more: they may be gone already.
  QObject::disconnect(&socket_, nullptr, this, nullptr);
  // The disconnections come first, so that the abort and close below emit nothing into logica_.
  QObject::disconnect(&porta_, nullptr, this, nullptr);
  socket_.abort();
  if (porta_.isOpen()) porta_.close();
  // The program-wide port, the instance and the command warning are cleared only while they still
  // point at this object.
  if (PortaSeriale() == &porta_) ImpostaPortaSeriale(nullptr);
  // The flag keeps the override cursor balanced even when the object dies in a wait.
  if (cursoreAttesa_) QGuiApplication::restoreOverrideCursor();
  if (Istanza() == this) {
    Istanza() = nullptr;
    ImpostaAvvisoComandi(nullptr);
  }
}

FormSelezionePortaSeriale* CollegamentoQt::DialogoPorta() const { return dialogo_.data(); }

void CollegamentoQt::CollegaEventi() {
  // The main window's timers.
  connect(f_.TimeOutProtocollo(), &Temporizzatore::timeout, this, [this] { logica_.TimeOutProtocolloTimer(); });
  connect(f_.TimerDelayTx(), &Temporizzatore::timeout, this, [this] { logica_.TimerDelayTxTimer(); });
  connect(f_.TimerChiusuraCfg(), &Temporizzatore::timeout, this, [this] { logica_.TimerChiusuraCfgTimer(); });
  connect(f_.TimerRiconnessione(), &Temporizzatore::timeout, this, [this] { logica_.TimerRiconnessioneTimer(); });
  connect(f_.TimerChiusuraSeriale(), &Temporizzatore::timeout, this, [this] { logica_.TimerChiusuraSerialeTimer(); });
  connect(&f_, &FormMain::AvvioCollegamenti, this, [this] { logica_.AvvioCollegamenti(); });
  connect(&f_, &FormMain::ChiusuraCollegamentiRichiesta, this, [this] { logica_.ChiusuraCollegamentiRichiesta(); });
  connect(&f_, &FormMain::ChiusuraProgramma, this, [this] {
    logica_.ChiusuraProgramma();
    // The TCP link ends now (its disconnection runs the tear-down), as does
    // an attempt still under way: nothing of the link outlives the close.
    scadenzaConnessione_.stop();
    socket_.abort();
  });

  // The TCP client.
  connect(&socket_, &QTcpSocket::connected, this, [this] {
    scadenzaConnessione_.stop();
    // The attempt has succeeded: from now on errors and disconnections belong to a live link.
    tentativoRiuscito_ = true;
    logica_.SocketClientConnected();
  });
  connect(&socket_, &QTcpSocket::readyRead, this, [this] {
    const QByteArray dati = socket_.readAll();
    logica_.DatiTcp(std::string_view(dati.constData(), static_cast<std::size_t>(dati.size())));
  });
  connect(&socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
    scadenzaConnessione_.stop();
    const std::string testo = TestoErroreSocket(socket_.errorString());
    // An error before the connection is a failed attempt; after it, an error of the link.
    if (tentativoRiuscito_)
      logica_.ErroreSocket(testo);
    else
      logica_.ErroreConnessione(testo);
  });
  connect(&socket_, &QTcpSocket::disconnected, this, [this] {
    // The disconnection of an attempt that never connected runs no tear-down.
    if (tentativoRiuscito_) logica_.SocketClientDisconnected();
  });
  connect(&scadenzaConnessione_, &Temporizzatore::timeout, this, [this] {
    // A deadline that fires after the connection has already come is ignored.
    if (socket_.state() == QAbstractSocket::ConnectedState) return;
    socket_.abort();
    logica_.ErroreConnessione(TestoErroreSocket(QStringLiteral("Connection timed out.")));
  });

  // The serial port.
  connect(&porta_, &QSerialPort::readyRead, this, [this] {
    const QByteArray dati = porta_.readAll();
    logica_.PortaSerialeTriggerAvail(std::string_view(dati.constData(), static_cast<std::size_t>(dati.size())));
  });
  connect(&porta_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError errore) {
    // A device that went away: said once, in the program's words. The panel
    // link on it closes at once, as a lost link does (no hang-up text can go
    // out); a console connection on it ends as the console's own close ends
    // it. Carried out after the port's own event, which must not see its
    // port closed under it.
    if (errore != QSerialPort::ResourceError || erroreSerialeSegnalato_) return;
    // The flag is reset by ApriPortaSeriale, so each opening of the port reports the loss once.
    erroreSerialeSegnalato_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          // With TipoConnessione 1 the logic closes the link. With any other type, the loss is
          // written only if the port is still open. Type 2 also calls the console's hook.
          if (G().TipoConnessione == 1) {
            logica_.PortaSerialePersa();
          } else if (porta_.isOpen()) {
            f_.MostraMessaggi();
            f_.ScriviMessaggio(TestoPortaSerialePersa(PortaSelezionata()), ColoreRosso);
            f_.ScriviMessaggio("", ColoreBlu);
            if (G().TipoConnessione == 2 && ganci.portaPersaConsole) ganci.portaPersaConsole();
          }
        },
        Qt::QueuedConnection);
  });
}

void CollegamentoQt::CollegaMenu() {
  // Menu items are found by object name; the connection items go to the logic and the commands
  // below go to free functions.
  f_.Collega(QStringLiteral("Primaria1"), [this] { logica_.Primaria1Click(); });
  f_.Collega(QStringLiteral("PrimariaConrouter1"), [this] { logica_.PrimariaConrouter1Click(); });
  f_.Collega(QStringLiteral("Secondaria1"), [this] { logica_.Secondaria1Click(); });
  f_.Collega(QStringLiteral("SecondariaConrouter2"), [this] { logica_.SecondariaConrouter2Click(); });
  f_.Collega(QStringLiteral("Seriale1"), [this] { logica_.Seriale1Click(); });
  f_.Collega(QStringLiteral("Chiudiconnessione1"), [this] { logica_.Chiudiconnessione1Click(); });

  f_.Collega(QStringLiteral("ResetCentrale1"), [] { ResetCentrale1Click(); });
  f_.Collega(QStringLiteral("Aggiornamentodata1"), [] {
    // The command is given the current local date and time as its proposed text.
    const QDateTime ora = QDateTime::currentDateTime();
    const QDate d = ora.date();
    const QTime t = ora.time();
    Aggiornamentodata1Click(TestoDataOraProposta(d.day(), d.month(), d.year(), t.hour(), t.minute(), t.second()));
  });
  f_.Collega(QStringLiteral("LetturaVersioneeRevisione1"), [] { LetturaVersioneeRevisione1Click(); });
  f_.Collega(QStringLiteral("Resetimpianto1"), [] { Resetimpianto1Click(); });
  f_.Collega(QStringLiteral("Resetrivelatoridifumo1"), [] { Resetrivelatoridifumo1Click(); });
  f_.Collega(QStringLiteral("estlineadibackup1"), [] { estlineadibackup1Click(); });
  f_.Collega(QStringLiteral("RichiestadatiGSM1"), [] { RichiestadatiGSM1Click(); });
  f_.Collega(QStringLiteral("Resetsirene1"), [] { Resetsirene1Click(); });
  f_.Collega(QStringLiteral("Setsirene1"), [] { Setsirene1Click(); });
  // Command warnings are written in red in the message list, followed by an empty blue line; the
  // destructor removes this hook.
  ImpostaAvvisoComandi([this](const std::string& testo) {
    f_.MostraMessaggi();
    f_.ScriviMessaggio(testo, ColoreRosso);
    f_.ScriviMessaggio("", ColoreBlu);
  });
}

// ---------------------------------------------------------------------------
// Main window

void CollegamentoQt::AbilitaVoce(const char* nome, bool abilitata) {
  f_.Abilita(QString::fromLatin1(nome), abilitata);
}

void CollegamentoQt::TestoConnessione(const std::string& testo) { f_.SB1_P1()->setText(QString::fromStdString(testo)); }

void CollegamentoQt::StatoCollegamento(std::string_view testo, uint32_t colore) {
  // The view is converted with its explicit size, since a string_view need not end in a null.
  f_.SB1_P2()->setText(QString::fromUtf8(testo.data(), static_cast<qsizetype>(testo.size())));
  ImpostaColoreTesto(f_.SB1_P2(), colore);
}

void CollegamentoQt::MostraErroreIndirizzo(std::string_view testo) {
  f_.L_ErrL4()->setText(QString::fromUtf8(testo.data(), static_cast<qsizetype>(testo.size())));
  f_.L_ErrL4()->show();
}

void CollegamentoQt::NascondiErroreIndirizzo() { f_.L_ErrL4()->hide(); }

void CollegamentoQt::NascondiEtichetteAbilitazione() {
  f_.L_abil_cfg()->hide();
  f_.L_agg_fw_conc()->hide();
  f_.L_abil_mnt()->hide();
}

void CollegamentoQt::MostraMessaggi() { f_.MostraMessaggi(); }

void CollegamentoQt::Scrivi(const std::string& testo, uint32_t colore) { f_.ScriviMessaggio(testo, colore); }

void CollegamentoQt::GestisciEccezione(const std::string& testo) { f_.GestisciEccezione(testo); }

void CollegamentoQt::CursoreAttesa() {
  // Qt stacks override cursors, so the flag keeps repeated calls to a single set and a single
  // restore.
  if (cursoreAttesa_) return;
  cursoreAttesa_ = true;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void CollegamentoQt::CursoreNormale() {
  if (!cursoreAttesa_) return;
  cursoreAttesa_ = false;
  QGuiApplication::restoreOverrideCursor();
}

void CollegamentoQt::Ridisegna() { f_.update(); }

// ---------------------------------------------------------------------------
// Other windows

void CollegamentoQt::Traccia(std::string_view prefisso, std::string_view trama) {
  // Each hook may be unset; every call checks it first.
  if (ganci.traccia) ganci.traccia(prefisso, trama);
}

void CollegamentoQt::TracciaTesto(std::string_view prefisso, std::string_view testo) {
  if (ganci.tracciaTesto) ganci.tracciaTesto(prefisso, testo);
}

void CollegamentoQt::NascondiProgresso() {
  // The main window's progress panel is hidden, then another window's progress through its hook.
  f_.PanelProgr()->hide();
  if (ganci.nascondiProgresso) ganci.nascondiProgresso();
}

void CollegamentoQt::DisabilitaTrasferimenti() {
  if (ganci.disabilitaTrasferimenti) ganci.disabilitaTrasferimenti();
}

void CollegamentoQt::AbilitaTrasferimenti() {
  if (ganci.abilitaTrasferimenti) ganci.abilitaTrasferimenti();
}

void CollegamentoQt::SvuotaListaAllarmi() {
  if (ganci.svuotaListaAllarmi) ganci.svuotaListaAllarmi();
}

void CollegamentoQt::AzzeraStati() {
  if (ganci.azzeraStati) ganci.azzeraStati();
}

void CollegamentoQt::ChiudiStatiEAllarmi() {
  if (ganci.chiudiStatiEAllarmi) ganci.chiudiStatiEAllarmi();
}

void CollegamentoQt::RiceviConsole(std::string_view byte) {
  if (ganci.riceviConsole) ganci.riceviConsole(byte);
}

// ---------------------------------------------------------------------------
// Timers

Temporizzatore* CollegamentoQt::Timer(TimerCollegamento t) const {
  switch (t) {
    case TimerCollegamento::TimeOutProtocollo:
      return f_.TimeOutProtocollo();
    case TimerCollegamento::DelayTx:
      return f_.TimerDelayTx();
    case TimerCollegamento::ChiusuraCfg:
      return f_.TimerChiusuraCfg();
    case TimerCollegamento::Riconnessione:
      return f_.TimerRiconnessione();
    case TimerCollegamento::ChiusuraSeriale:
      return f_.TimerChiusuraSeriale();
  }
  // This is reached only by a value outside the enum; each caller then does nothing.
  return nullptr;
}

void CollegamentoQt::AvviaTimer(TimerCollegamento t, int millisecondi) {
  if (Temporizzatore* timer = Timer(t)) timer->start(millisecondi);
}

void CollegamentoQt::RiavviaTimer(TimerCollegamento t) {
  // start() without an argument restarts the timer with the interval it already has.
  if (Temporizzatore* timer = Timer(t)) timer->start();
}

void CollegamentoQt::FermaTimer(TimerCollegamento t) {
  if (Temporizzatore* timer = Timer(t)) timer->stop();
}

bool CollegamentoQt::TimerAttivo(TimerCollegamento t) const {
  Temporizzatore* timer = Timer(t);
  return timer && timer->isActive();
}

void CollegamentoQt::ImpostaIntervallo(TimerCollegamento t, int millisecondi) {
  if (Temporizzatore* timer = Timer(t)) timer->setInterval(millisecondi);
}

// ---------------------------------------------------------------------------
// TCP/IP

void CollegamentoQt::ConnettiTcp(const std::string& ip, uint16_t porta) {
  // A new choice replaces an attempt still in course.
  if (socket_.state() != QAbstractSocket::UnconnectedState) socket_.abort();
  // The flag is reset before the connection starts, so its errors count as a failed attempt.
  tentativoRiuscito_ = false;
  socket_.connectToHost(QString::fromStdString(ip), porta);
  // The deadline is TimeOutConnessioneTcp, set in the constructor.
  scadenzaConnessione_.start();
}

// This is an orderly close; the disconnected signal then runs the tear-down if the attempt had
// succeeded.
void CollegamentoQt::DisconnettiTcp() { socket_.disconnectFromHost(); }

bool CollegamentoQt::TcpConnesso() const { return socket_.state() == QAbstractSocket::ConnectedState; }

void CollegamentoQt::InviaTcp(std::string_view byte) {
  // Writes while the socket is not connected are dropped.
  if (socket_.state() != QAbstractSocket::ConnectedState) return;
  socket_.write(byte.data(), static_cast<qint64>(byte.size()));
}

// ---------------------------------------------------------------------------
// Serial port

int CollegamentoQt::CercaPorteCOM() {
  ::CercaPorteCOM(porta_);
  // The count is read after the search has refreshed it.
  return PorteSeriali().NumeroPorteCOM;
}

bool CollegamentoQt::SelezionaPorta() {
  if (!dialogo_) return false;
  dialogo_->Mostra();
  // The dialog leaves its result in PorteSeriali(); 0 in SelezionePortaAnnullata means the choice
  // was confirmed.
  return PorteSeriali().SelezionePortaAnnullata == 0;
}

std::string CollegamentoQt::PortaSelezionata() const { return dialogo_ ? dialogo_->TestoSelezionato() : std::string(); }

bool CollegamentoQt::ApriPortaSeriale() {
  // This re-arms the single report of a lost device for the new opening.
  erroreSerialeSegnalato_ = false;
  return ::ApriPortaSeriale();
}

void CollegamentoQt::ChiudiPortaSeriale() {
  // What was just written (the hang-up text) goes out before the port closes.
  if (porta_.isOpen()) porta_.flush();
  ChiudiPortaCOM(porta_, false);
}

void CollegamentoQt::InviaSeriale(std::string_view byte) { InviaStringaCOM(porta_, byte); }
