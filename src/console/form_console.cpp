#include "console/form_console.h"

#include <utility>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QHideEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QValidator>
#include <QSerialPort>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "console/core/parametri_console.h"
#include "main/collegamento_qt.h"
#include "main/etichette_campi.h"
#include "main/finestre.h"
#include "main/form_main.h"
#include "main/porta_seriale.h"
#include "main/versione_firmware.h"
#include "model/cp1252.h"
#include "model/file_configurazione.h"
#include "model/globali.h"
#include "model/prompt.h"
#include "model/utilita.h"

namespace {

QPointer<FormConsole>& Istanza() {
  static QPointer<FormConsole> console;
  return console;
}

// The pages: object name and caption, by index (= PaginaConsole).
struct DescrizionePagina {
  const char* nome;
  const char* didascalia;
};
constexpr DescrizionePagina PagineConsole[] = {
    {"TabConfigurazione", "Configurazione centrale"}, {"TabCaricaBatteria", "Controllo alimentazione"},
    {"TabSensori", "Sensori base KADO"},              {"TabSens_Wrl", "Conf. sensori RF"},
    {"TabConnessioni", "Connessioni LAN"},            {"TabAccessi", "Conf. utenti accessi"},
    {"TabDatiLoRa", "Dati Antimalore"},               {"TabStatistiche", "Statistiche"},
};
// Set on the buttons that read the values anew (from the board, from the
// file): leaving a field for them gives the field up rather than checking
// it, since reading is how a wrong edit is thrown away.
constexpr char ProprietaRilettura[] = "rilettura";

constexpr int IndiceAccessi = 5;
constexpr int IndiceLoRa = 6;
constexpr int IndiceStatistiche = 7;

constexpr uint32_t ColoreBluTesto = 0xFF0000;
constexpr uint32_t ColoreRossoTesto = 0x0000FF;
constexpr uint32_t ColoreLampadaSpenta = 0x00FF00;
constexpr uint32_t ColoreLampadaAccesa = 0x0000FF;

void Colora(QWidget* w, uint32_t colore) {
  QPalette p = w->palette();
  p.setColor(QPalette::Text, ColoreQt(colore));
  p.setColor(QPalette::ButtonText, ColoreQt(colore));
  p.setColor(QPalette::WindowText, ColoreQt(colore));
  w->setPalette(p);
}

void Sfondo(QLabel* l, uint32_t colore) {
  QPalette p = l->palette();
  p.setColor(QPalette::Window, ColoreQt(colore));
  l->setAutoFillBackground(true);
  l->setPalette(p);
}

CampoConsole* Campo(const char* nome, QWidget* padre, const char* cifre = nullptr, int lunghezza = 0) {
  auto* e = new CampoConsole(padre);
  e->setObjectName(QString::fromLatin1(nome));
  if (cifre)
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(cifre)), e));
  if (lunghezza > 0) e->setMaxLength(lunghezza);
  return e;
}

// A numeric field of the parameters page takes digits only. A number past
// its upper limit is taken and clamped at once by the page; one below the
// lower limit, or none, waits for the field to be left (a number is typed
// digit by digit), where the page raises it or shows the stored value again.
class ValidatoreNumero : public QValidator {
 public:
  ValidatoreNumero(CampoNumerico campo, QObject* genitore) : QValidator(genitore), campo_(campo) {}
  State validate(QString& testo, int&) const override {
    switch (ValutaTestoNumero(campo_, testo.toStdString())) {
      case StatoTestoNumero::Rifiutato:
        return Invalid;
      case StatoTestoNumero::Incompleto:
        return Intermediate;
      case StatoTestoNumero::Valido:
      case StatoTestoNumero::OltreMassimo:
        break;
    }
    return Acceptable;
  }
  // The page's leave rule does it, and says what it changed.
  void fixup(QString&) const override {}

 private:
  CampoNumerico campo_;
};

CampoConsole* CampoNumero(const char* nome, QWidget* padre, CampoNumerico campo) {
  CampoConsole* e = Campo(nome, padre);
  e->setValidator(new ValidatoreNumero(campo, e));
  return e;
}

QLabel* Etichetta(const char* nome, const char* testo, QWidget* padre) {
  auto* l = new QLabel(QString::fromUtf8(testo), padre);
  l->setObjectName(QString::fromLatin1(nome));
  return l;
}

}  // namespace

FormConsole* G_FormConsole() { return Istanza().data(); }

// ---------------------------------------------------------------------------
// CampoConsole

CampoConsole::CampoConsole(QWidget* genitore) : QLineEdit(genitore), CampoInScrittura(this) {
  // First of the field's handlers of a change, so that a change taken back
  // reaches the others as the text shown again.
  connect(this, &QLineEdit::textChanged, this, [this](const QString& testo) {
    if (Modificabile() || G().Console.AggiornamentoUI)
      mostrato_ = testo;
    else if (testo != mostrato_)
      setText(mostrato_);
  });
}

void CampoConsole::focusOutEvent(QFocusEvent* evento) {
  QLineEdit::focusOutEvent(evento);
  const Qt::FocusReason motivo = evento->reason();
  // A menu taking the focus for a while is no leaving; nor, where the field
  // asks so, another window taking it.
  if (motivo == Qt::PopupFocusReason || (motivo == Qt::ActiveWindowFocusReason && !controllaAltraFinestra)) return;
  if (const QWidget* verso = QApplication::focusWidget(); verso) {
    // The save decides the field itself.
    if (ComandoCheDecide(verso) && verso->window() == window()) return;
    if (abbandonoVerso && abbandonoVerso(verso)) {
      Abbandona(SeRifiutato::Scarta);
      return;
    }
    // Another page's tab clicked: the page turn leaves the field.
    if (LasciatoACheDecide(this, verso)) {
      lasciatoAllaScheda_ = true;
      return;
    }
  }
  Esci(true);
}

void CampoConsole::focusInEvent(QFocusEvent* evento) {
  lasciatoAllaScheda_ = false;
  QLineEdit::focusInEvent(evento);
}

void CampoConsole::Decidi(SeRifiutato seRifiutato) {
  // A window not shown holds nothing typed: its fields were given up when it
  // closed, or never filled.
  if (window()->isVisible()) Abbandona(seRifiutato);
}

bool CampoConsole::inUscita_ = false;

void CampoConsole::Abbandona(SeRifiutato seRifiutato) {
  // A value the user may not edit holds nothing typed to give up.
  if (inUscita_ || !abbandono || G().Console.AggiornamentoUI || !Modificabile()) return;
  lasciatoAllaScheda_ = false;
  inUscita_ = true;
  abbandono(seRifiutato);
  inUscita_ = false;
}

bool CampoConsole::Esci(bool riprendiFuoco) {
  // The check's own message box takes the focus away, and a refused field
  // takes it back: neither is the user leaving this field or another.
  if (inUscita_ || !uscita || G().Console.AggiornamentoUI || !Modificabile()) return true;
  // Hidden with its page or its window: it cannot keep the focus.
  if (!isVisible()) {
    Abbandona(SeRifiutato::Scarta);
    return true;
  }
  lasciatoAllaScheda_ = false;
  inUscita_ = true;
  const bool lasciato = uscita();
  if (!lasciato && riprendiFuoco && isVisible() && isEnabled()) setFocus(Qt::OtherFocusReason);
  inUscita_ = false;
  return lasciato;
}

FormConsole::FormConsole(FormMain& principale)
    : QMainWindow(&principale, Qt::Window), principale_(principale), protocollo_(G(), *this) {
  setObjectName(QStringLiteral("G_FormConsole"));
  // The board parameters edited here go into the record before every save question.
  // A master key of the wrong length (as a board may send it) stays out of
  // the record, and the message list says so.
  // What a field holds not yet stored counts before the question: given up
  // first, as every field being typed in the program (CampoInScrittura),
  // stored when leaving would store it, else dropped with a word, so that
  // the question is asked when the user changed something and the save
  // writes what the page shows.
  RegistraConsegnaModificheConsole(G(), [console = QPointer<FormConsole>(this)](std::string_view testo) {
    if (console) console->Errore(testo);
  });
  setWindowTitle(QStringLiteral("Console interfaccia Kado"));
  socket_.setObjectName(QStringLiteral("SocketClient"));
  timerTx_.setObjectName(QStringLiteral("TimerTx"));
  timerTx_.setInterval(IntervalloTimerTx);
  timerTout_.setObjectName(QStringLiteral("TimerTout"));
  scadenzaConnessione_.setSingleShot(true);
  scadenzaConnessione_.setInterval(TimeOutConnessioneTcp);
  lampeggio_.setInterval(500);
  CreaComponenti();
  CollegaEventi();
  Istanza() = this;

  principale_.Collega(QStringLiteral("ConsoleDiretta3"), [this] { ConsoleTcp(false); });
  principale_.Collega(QStringLiteral("ConsoleConrouter3"), [this] { ConsoleTcp(true); });
  principale_.Collega(QStringLiteral("Seriale2"), [this] { ConsoleSeriale(); });
  // Opening another configuration: the console ends at once, so that none of
  // its parameters or saves can reach the new file.
  connect(&principale_, &FormMain::ChiusuraCollegamentiRichiesta, this, [this] {
    if (CollegamentoConsoleAperto())
      ChiudiConsole();
    else
      hide();
  });
  // The program ends. A board relaying another port of the panel is given
  // its own channel back first, as closing the console gives it: the same
  // close, its countdown bounded as there, and the program's end waits for
  // it, the window hidden meanwhile. Otherwise the console's connection ends
  // at once, and so does an attempt under way.
  connect(&principale_, &FormMain::ChiusuraProgramma, this, [this] {
    scadenzaConnessione_.stop();
    if (CollegamentoConsoleAperto() && G().Console.CanaleDataScope != '0') {
      ChiudiSessioneConsole();
      if (CollegamentoConsoleAperto() && G().Console.ContatoreChiusuraConsole > 0) {
        fineTrattenuta_ = true;
        principale_.TrattieniFine();
        setVisible(false);
        return;
      }
    }
    if (CollegamentoConsoleAperto()) ChiudiConsole();
    socket_.abort();
  });
  if (CollegamentoQt* c = CollegamentoPannello()) {
    c->ganci.riceviConsole = [this](std::string_view byte) { RiceviSerialeConsole(byte); };
    // The device under the serial connection went away: nothing can be said
    // to the board any more, so the connection ends at once, without the
    // close countdown.
    c->ganci.portaPersaConsole = [this] { ChiudiConsole(); };
  }
  // The editor changed the configuration, not the working copy the page
  // shows: only the comparison colours change, and a field being typed in
  // keeps what the user typed.
  G().Console.AggiornaConsole = [this] {
    if (isVisible()) ColoraCampi();
  };
  adattatore_ = AggiungiAdattatoreVersione([this](const AdattamentoVersione& a) {
    for (QWidget* w : {static_cast<QWidget*>(lRevHw_), static_cast<QWidget*>(revHw_),
                       static_cast<QWidget*>(lMaxCorrCb_), static_cast<QWidget*>(maxCorrCb_)})
      w->setVisible(a.RevisioneHwVisibile);
  });
}

FormConsole::~FormConsole() {
  // The fields outlive this part of the window: a focus moving among them
  // while the window goes must reach no check of it.
  for (CampoConsole* e : findChildren<CampoConsole*>()) {
    e->uscita = nullptr;
    e->abbandono = nullptr;
    e->abbandonoVerso = nullptr;
  }
  RimuoviAdattatoreVersione(adattatore_);
  QObject::disconnect(&socket_, nullptr, this, nullptr);
  socket_.abort();
  if (CollegamentoQt* c = CollegamentoPannello()) {
    c->ganci.riceviConsole = nullptr;
    c->ganci.portaPersaConsole = nullptr;
  }
  G().Console.AggiornaConsole = nullptr;
  if (Istanza() == this) Istanza() = nullptr;
}

QWidget* FormConsole::Pagina(int indice) const { return pagine_->widget(indice); }

QAction* FormConsole::Azione(const QString& nome) const { return findChild<QAction*>(nome); }

// ---------------------------------------------------------------------------
// Components

void FormConsole::CreaComponenti() {
  QMenuBar* barra = menuBar();
  barra->setObjectName(QStringLiteral("MainMenu"));
  // Every caption carries its access key, unique within its menu: the
  // menus are reached by the keyboard alone.
  menuComandi_ = barra->addMenu(QStringLiteral("&Comandi"));
  menuComandi_->setObjectName(QStringLiteral("Configurazione1"));
  menuComandi_->menuAction()->setObjectName(QStringLiteral("Configurazione1"));
  auto voce = [this](QMenu* m, const char* nome, const char* testo, std::function<void()> f) {
    QAction* a = m->addAction(QString::fromUtf8(testo));
    a->setObjectName(QString::fromLatin1(nome));
    connect(a, &QAction::triggered, this, [f = std::move(f)] { f(); });
  };
  voce(menuComandi_, "Setdataeora1", "Set &data e ora", [this] {
    protocollo_.SetDataEOra(
        QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")).toStdString());
  });
  voce(menuComandi_, "Resetcentrale1", "&Reset centrale", [this] { protocollo_.ResetCentrale(); });
  voce(menuComandi_, "Azzeraconfigurazioni1", "Azzera &configurazioni", [this] { protocollo_.AzzeraConfigurazioni(); });
  voce(menuComandi_, "AzzeraBlackBox1", "Azzera &Black Box", [this] { protocollo_.AzzeraBlackBox(); });
  QMenu* dataScope = barra->addMenu(QStringLiteral("&DataScope"));
  dataScope->setObjectName(QStringLiteral("DataScope1"));
  dataScope->menuAction()->setObjectName(QStringLiteral("DataScope1"));
  voce(dataScope, "PortaConsolle1", "&KADO", [this] {
    if (ganciDataScope.mostra) ganciDataScope.mostra();
  });

  auto* centro = new QWidget(this);
  auto* colonna = new QVBoxLayout(centro);
  auto* testata = new QHBoxLayout;
  lDataora_ = Etichetta("L_dataora", "", centro);
  testata->addWidget(lDataora_);
  testata->addWidget(Etichetta("LMDLabel24", "Versione", centro));
  lVersione_ = Etichetta("L_versione", "", centro);
  testata->addWidget(lVersione_);
  testata->addWidget(Etichetta("LMDLabel34", "Tensione alimentazione: ", centro));
  lAlim_ = Etichetta("L_alim", "", centro);
  testata->addWidget(lAlim_);
  lTcore_ = Etichetta("L_tcore", "Temperatura CPU: ", centro);
  testata->addWidget(lTcore_);
  vTcore_ = Etichetta("V_tcore", "", centro);
  testata->addWidget(vTcore_);
  testata->addStretch();
  lampadaTx_ = Etichetta("ApdStatusLight2", "", centro);
  lampadaRx_ = Etichetta("ApdStatusLight1", "", centro);
  for (QLabel* l : {lampadaTx_, lampadaRx_}) l->setFixedSize(12, 12);
  lTx_ = Etichetta("L_tx", "Tx", centro);
  lRx_ = Etichetta("L_rx", "Rx", centro);
  for (QLabel* l : {lampadaTx_, lTx_, lampadaRx_, lRx_}) testata->addWidget(l);
  lTimeout_ = Etichetta("L_timeout", "", centro);
  QFont grassetto = lTimeout_->font();
  grassetto.setBold(true);
  lTimeout_->setFont(grassetto);
  StatoLinea("", ColoreRossoConsole, ColoreGialloConsole);
  testata->addWidget(lTimeout_);
  colonna->addLayout(testata);
  lLog_ = Etichetta("L_log", "Log attivo", centro);
  lLog_->hide();
  colonna->addWidget(lLog_);

  pagine_ = new SchedeMultiriga(centro);
  pagine_->setObjectName(QStringLiteral("Pagine"));
  for (int i = 0; i < 8; ++i) {
    QWidget* p = i == 0 ? CreaPaginaConfigurazione() : new QWidget;
    p->setObjectName(QString::fromLatin1(PagineConsole[i].nome));
    pagine_->addTab(p, QString::fromUtf8(PagineConsole[i].didascalia));
  }
  colonna->addWidget(pagine_);
  // What became of the user's input (a text a save refused) is said here.
  colonna->addWidget(new RigaAvvisi(centro));
  setCentralWidget(centro);
  for (QWidget* w : {static_cast<QWidget*>(lampadaTx_), static_cast<QWidget*>(lampadaRx_),
                     static_cast<QWidget*>(lTx_), static_cast<QWidget*>(lRx_), static_cast<QWidget*>(lTimeout_)})
    w->hide();
}

QWidget* FormConsole::CreaPaginaConfigurazione() {
  auto* pagina = new QWidget;
  auto* griglia = new QGridLayout(pagina);
  int riga = 0;
  auto aggiungi = [&](const char* testo, QWidget* w, QWidget* accanto = nullptr) {
    griglia->addWidget(new QLabel(QString::fromUtf8(testo), pagina), riga, 0);
    griglia->addWidget(w, riga, 1);
    if (accanto) griglia->addWidget(accanto, riga, 2);
    ++riga;
  };
  const char* ottetti = "[0-9.]{0,23}";
  eMac_ = Campo("E_MAC_address", pagina, ottetti, 23);
  lMac_ = Etichetta("L_MAC", "", pagina);
  aggiungi("MAC", eMac_, lMac_);
  // Its other form, heard with the field.
  DescriviConEtichetta(eMac_, lMac_);
  eIp_ = Campo("E_indirizzo_IP", pagina, ottetti, 15);
  aggiungi("ind. IP interno", eIp_);
  eIpEst_ = Campo("E_indirizzo_IP_est", pagina, ottetti, 15);
  aggiungi("ind. IP esterno", eIpEst_);
  eNetMask_ = Campo("E_net_mask_IP", pagina, ottetti, 15);
  aggiungi("net mask", eNetMask_);
  eGateway_ = Campo("E_gateway_IP", pagina, ottetti, 15);
  aggiungi("gateway", eGateway_);
  ePorta_ = CampoNumero("E_porta_TCP", pagina, CampoNumerico::PortaTcp);
  aggiungi("porta TCP int.", ePorta_);
  ePortaEst_ = CampoNumero("E_porta_TCP_est", pagina, CampoNumerico::PortaTcpEsterna);
  aggiungi("porta TCP est.", ePortaEst_);
  seFisico_ = CampoNumero("SE_fisico", pagina, CampoNumerico::Fisico);
  aggiungi("indirizzo fisico", seFisico_);
  seLogico_ = CampoNumero("SE_logico", pagina, CampoNumerico::Logico);
  aggiungi("indirizzo logico", seLogico_);
  cbProtezione_ = new QComboBox(pagina);
  cbProtezione_->setObjectName(QStringLiteral("CB_protezione"));
  for (const char* v : VociProtezione) cbProtezione_->addItem(QString::fromLatin1(v));
  aggiungi("livello di protezione", cbProtezione_);
  eChiave_ = Campo("E_codice_chiave_crypto", pagina, "[0-9A-F]{0,16}", LunghezzaChiave);
  lErrChiave_ = Etichetta("L_ErrChiave", "Lunghezza errata!", pagina);
  Colora(lErrChiave_, ColoreRossoTesto);
  lErrChiave_->hide();
  aggiungi("chiave di criptografia", eChiave_, lErrChiave_);

  panelSntp_ = new QGroupBox(QStringLiteral("SNTP"), pagina);
  panelSntp_->setObjectName(QStringLiteral("Panel_SNTP"));
  auto* sntp = new QGridLayout(panelSntp_);
  eSntp1_ = Campo("E_indirizzo_SNTP_1", panelSntp_, ottetti, 15);
  eSntp2_ = Campo("E_indirizzo_SNTP_2", panelSntp_, ottetti, 15);
  sntp->addWidget(new QLabel(QStringLiteral("primo server"), panelSntp_), 0, 0);
  sntp->addWidget(eSntp1_, 0, 1);
  sntp->addWidget(new QLabel(QStringLiteral("secondo server"), panelSntp_), 1, 0);
  sntp->addWidget(eSntp2_, 1, 1);
  griglia->addWidget(panelSntp_, riga++, 0, 1, 3);

  frequenzaRtc_ = CampoNumero("frequenza_RTC", pagina, CampoNumerico::FrequenzaRtc);
  aggiungi("Frequenza RTC\n(Hz * 10)", frequenzaRtc_);
  maxCorrCb_ = CampoNumero("max_corr_CB", pagina, CampoNumerico::MaxCorrente);
  lMaxCorrCb_ = Etichetta("L_max_corr_CB", "Max corr. c.b. (mA)", pagina);
  griglia->addWidget(lMaxCorrCb_, riga, 0);
  griglia->addWidget(maxCorrCb_, riga++, 1);
  revHw_ = CampoNumero("rev_hw", pagina, CampoNumerico::RevisioneHw);
  lRevHw_ = Etichetta("L_rev_hw", "Revisione HW", pagina);
  griglia->addWidget(lRevHw_, riga, 0);
  griglia->addWidget(revHw_, riga++, 1);

  lOrigine_ = Etichetta("L_origine", "", pagina);
  griglia->addWidget(lOrigine_, riga++, 0, 1, 3);
  lFlashAzz_ = Etichetta("L_flash_azz", "Memoria flash seriale non azzerata!", pagina);
  Colora(lFlashAzz_, ColoreRossoTesto);
  lFlashAzz_->hide();
  griglia->addWidget(lFlashAzz_, riga++, 0, 1, 3);
  auto* pulsanti = new QHBoxLayout;
  auto pulsante = [&](const char* nome, const char* testo) {
    auto* b = new QPushButton(QString::fromUtf8(testo), pagina);
    b->setObjectName(QString::fromLatin1(nome));
    pulsanti->addWidget(b);
    return b;
  };
  bRdConf_ = pulsante("B_rd_conf", "&lettura dati da KADO");
  bTxConf_ = pulsante("B_tx_conf", "&invio dati a KADO");
  bLeggi_ = pulsante("B_leggi", "lettura dati da &file");
  bSalva_ = pulsante("B_salva", "&salva dati su file");
  for (QPushButton* b : {bRdConf_, bLeggi_}) b->setProperty(ProprietaRilettura, true);
  // The save gives up the field being typed, as every save does.
  SegnaComandoCheDecide(bSalva_);
  griglia->addLayout(pulsanti, riga++, 0, 1, 3);
  griglia->setRowStretch(riga, 1);
  CollegaEtichetteCampi(pagina);
  return pagina;
}

void FormConsole::CollegaEventi() {
  connect(&timerTx_, &Temporizzatore::timeout, this, [this] { TimerTxTimer(); });
  connect(&timerTout_, &Temporizzatore::timeout, this, [this] { TimerToutTimer(); });
  connect(&lampeggio_, &Temporizzatore::timeout, this, [this] {
    accesi_ = !accesi_;
    for (QLabel* l : {lErrChiave_, lFlashAzz_}) {
      QPalette p = l->palette();
      p.setColor(QPalette::WindowText, accesi_ ? ColoreQt(ColoreRossoTesto) : p.color(QPalette::Window));
      l->setPalette(p);
    }
  });
  connect(pagine_, &SchedeMultiriga::currentChanged, this, [this](int i) { PaginaMostrata(i); });

  // The TCP client.
  connect(&socket_, &QTcpSocket::connected, this, [this] {
    scadenzaConnessione_.stop();
    tentativoRiuscito_ = true;
    protocollo_.Connessa(2);
    principale_.Abilita(QStringLiteral("CollegamentoaConsoleKADO1"), false);
    // The window the user asked for takes the keys.
    PortaInPrimoPiano(this);
  });
  connect(&socket_, &QTcpSocket::readyRead, this, [this] {
    const QByteArray dati = socket_.readAll();
    protocollo_.Ricevi(std::string_view(dati.constData(), static_cast<std::size_t>(dati.size())), false);
  });
  connect(&socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError errore) {
    scadenzaConnessione_.stop();
    if (!tentativoRiuscito_) {
      principale_.GestisciEccezione("Socket Error: " + socket_.errorString().toStdString());
      return;
    }
    // A failure while reading: the cycle stops and the link is dropped (the
    // disconnection handling follows); a close by the board disconnects anyway.
    if (errore == QAbstractSocket::RemoteHostClosedError) return;
    timerTx_.stop();
    timerTout_.stop();
    socket_.abort();
  });
  connect(&socket_, &QTcpSocket::disconnected, this, [this] {
    if (!tentativoRiuscito_) return;
    tentativoRiuscito_ = false;
    protocollo_.SocketClientDisconnected();
    principale_.Abilita(QStringLiteral("CollegamentoaConsoleKADO1"), true);
  });
  connect(&scadenzaConnessione_, &Temporizzatore::timeout, this, [this] {
    if (socket_.state() == QAbstractSocket::ConnectedState) return;
    socket_.abort();
    principale_.GestisciEccezione("Socket Error: Connection timed out.");
  });

  // The board parameters page: each store refreshes what depends on it.
  auto dopo = [this](bool memorizzato) {
    if (!memorizzato) return;
    ColoraCampi();
    ConfigurazioneModificata();
  };
  // A numeric field stores each number within its limits as it is typed; a
  // number past the upper limit is clamped at once, and a line says so.
  auto numero = [this, dopo](CampoConsole* e, CampoNumerico campo) {
    connect(e, &QLineEdit::textChanged, this, [this, e, dopo, campo](const QString& t) {
      // A text the user cannot change is taken back, not stored.
      if (G().Console.AggiornamentoUI || !e->Modificabile()) return;
      const std::string testo = t.toStdString();
      if (ValutaTestoNumero(campo, testo) == StatoTestoNumero::OltreMassimo) {
        const std::string massimo = TestoNumeroInUscita(campo, testo, G().Console.ParametriConsole);
        e->setText(QString::fromStdString(massimo));
        Errore(TestoNumeroLimitato(campo, testo, massimo));
        return;
      }
      dopo(ModificheParametri(G()).Numero(campo, testo));
    });
    e->uscita = [this, e, campo] {
      UscitaNumero(e, campo);
      return true;
    };
    e->abbandono = [this, e, campo](SeRifiutato) { UscitaNumero(e, campo); };
  };
  numero(seFisico_, CampoNumerico::Fisico);
  numero(seLogico_, CampoNumerico::Logico);
  numero(ePorta_, CampoNumerico::PortaTcp);
  numero(ePortaEst_, CampoNumerico::PortaTcpEsterna);
  numero(frequenzaRtc_, CampoNumerico::FrequenzaRtc);
  numero(maxCorrCb_, CampoNumerico::MaxCorrente);
  numero(revHw_, CampoNumerico::RevisioneHw);
  connect(cbProtezione_, &QComboBox::currentIndexChanged, this,
          [dopo](int i) { dopo(ModificheParametri(G()).Protezione(i)); });
  // The key decides when its field is left, never on a key stroke on the
  // way: it is checked every time the field is left, whatever way its text
  // got there (typed, or shown from the board or the file). Another window
  // taking the focus for a while is no leaving (a save from there gives the
  // key up first, see LasciaCampiInSospeso).
  eChiave_->controllaAltraFinestra = false;
  eChiave_->uscita = [this] { return UscitaChiave(); };
  eChiave_->abbandono = [this](SeRifiutato se) {
    const EsitoCampoLasciato esito = LasciaChiave(G(), eChiave_->text().toStdString());
    DopoAbbandono(eChiave_, esito, std::string(TestoChiaveRipristinata), std::string(TestoChiaveRifiutata), se);
    if (esito != EsitoCampoLasciato::Nulla)
      lErrChiave_->setVisible(!LunghezzaChiaveValida(eChiave_->text().toStdString()));
  };
  const std::pair<CampoConsole*, CampoIP> indirizzi[] = {{eIp_, CampoIP::Ip},           {eIpEst_, CampoIP::IpEsterno},
                                                         {eNetMask_, CampoIP::NetMask}, {eGateway_, CampoIP::Gateway},
                                                         {eSntp1_, CampoIP::Sntp1},     {eSntp2_, CampoIP::Sntp2}};
  for (const auto& [e, campo] : indirizzi) {
    CampoConsole* edit = e;
    const CampoIP c = campo;
    edit->uscita = [edit, c, dopo] {
      const bool memorizzato = ModificheParametri(G()).IndirizzoIP(c, edit->text().toStdString());
      dopo(memorizzato);
      return memorizzato;
    };
    edit->abbandono = [this, edit, c](SeRifiutato se) {
      const std::string scritto = edit->text().toStdString();
      const std::string nome = NomeDelCampo(edit).toStdString();
      DopoAbbandono(edit, LasciaIndirizzo(G(), c, scritto), TestoCampoScartato(nome, scritto),
                    TestoCampoNonAccettato(nome, scritto), se);
    };
  }
  eMac_->uscita = [this, dopo] {
    if (!ModificheParametri(G()).Mac(eMac_->text().toStdString())) return false;
    const auto& p = G().Console.ParametriConsole;
    eMac_->setText(QString::fromStdString(MACToStrDec(p.MAC_alto, p.MAC_basso)));
    lMac_->setText(QString::fromStdString("(Hex: " + MACToStrHex(p.MAC_alto, p.MAC_basso) + ")"));
    dopo(true);
    return true;
  };
  eMac_->abbandono = [this](SeRifiutato se) {
    const std::string scritto = eMac_->text().toStdString();
    const std::string nome = NomeDelCampo(eMac_).toStdString();
    DopoAbbandono(eMac_, LasciaMac(G(), scritto), TestoCampoScartato(nome, scritto),
                  TestoCampoNonAccettato(nome, scritto), se);
  };
  for (CampoConsole* e : {eMac_, eIp_, eIpEst_, eNetMask_, eGateway_, eSntp1_, eSntp2_, eChiave_})
    connect(e, &QLineEdit::returnPressed, e, [e] { e->Esci(false); });
  // A command that reads the values anew throws the typed text away, with a
  // line and no box. A control of another page takes the focus once a page
  // turn has left the field (PrimaDelCambioPagina): nothing is left to check.
  // The tab of this page (Shift+Tab from the first field) is an ordinary
  // leaving.
  for (CampoConsole* e : Pagina(0)->findChildren<CampoConsole*>())
    e->abbandonoVerso = [this](const QWidget* verso) {
      if (verso->property(ProprietaRilettura).toBool()) return true;
      return pagine_->Pila()->isAncestorOf(verso) && !Pagina(0)->isAncestorOf(verso);
    };
  pagine_->ImpostaPrimaDelCambio([this](bool utente) { return PrimaDelCambioPagina(utente); });
  connect(bRdConf_, &QPushButton::clicked, this, [this] { B_rd_confClick(); });
  connect(bTxConf_, &QPushButton::clicked, this, [this] { B_tx_confClick(); });
  connect(bLeggi_, &QPushButton::clicked, this, [this] { B_leggiClick(); });
  connect(bSalva_, &QPushButton::clicked, this, [this] { B_salvaClick(); });
}

// ---------------------------------------------------------------------------
// Connection

bool FormConsole::CollegamentoConsoleAperto() const {
  return socket_.state() == QAbstractSocket::ConnectedState || G().TipoConnessione == 2;
}

void FormConsole::ApriConsole() {
  // The page is loaded from the configuration: edits stored on it in an
  // earlier opening, and not yet saved, go into the record first.
  ConsegnaModificheConsole(G(), [this](std::string_view testo) { Errore(testo); });
  protocollo_.ApriConsole();
  lTimeout_->hide();
  lLog_->hide();
  pagine_->setCurrentIndex(0);
  AbilitaComandi(false);
  AbilitaPulsanti(false, false);
  if (ganciDataScope.reimposta) ganciDataScope.reimposta();
  emit Preparata();
  pagine_->setTabVisible(IndiceLoRa, G().Console.VersioneFirmwareConsole >= 323);
  pagine_->setEnabled(true);
  setWindowTitle(QString::fromStdString(G().TitoloPrincipale + " - Console"));
  // The parameters of the open configuration.
  VisualizzaConfigurazione();
  lOrigine_->setText(TestoQt(OrigineFile));
}

void FormConsole::ConsoleTcp(bool conRouter) {
  // One console connection at a time (the menu offers no other meanwhile).
  if (CollegamentoConsoleAperto()) return;
  ApriConsole();
  for (QLabel* l : {lampadaTx_, lampadaRx_, lTx_, lRx_}) l->hide();
  consoleSeriale_ = false;
  ImpostaIndirizzoCentrale(conRouter ? 1 : 0);
  if (socket_.state() != QAbstractSocket::UnconnectedState) socket_.abort();
  tentativoRiuscito_ = false;
  const std::optional<uint16_t> porta = PortaTcpConsole(G().PortaTCP);
  if (!porta) {
    Errore(TestoPortaConsoleNonValida(G().PortaTCP));
    return;
  }
  socket_.connectToHost(QString::fromStdString(G().IndirizzoIP), *porta);
  scadenzaConnessione_.start();
}

void FormConsole::ConsoleSeriale() {
  if (CollegamentoConsoleAperto()) return;
  // A TCP attempt still under way gives way to the serial port.
  if (socket_.state() != QAbstractSocket::UnconnectedState) {
    scadenzaConnessione_.stop();
    tentativoRiuscito_ = false;
    socket_.abort();
  }
  ApriConsole();
  CollegamentoQt* c = CollegamentoPannello();
  if (!c || G().TipoConnessione != 0) return;
  if (c->CercaPorteCOM() == 0) {
    Prompt().Messaggio("Nessuna seriale disponibile");
    return;
  }
  if (!c->SelezionaPorta() || !c->ApriPortaSeriale()) return;
  c->Porta().readAll();  // what waited on the port is not a reply
  consoleSeriale_ = true;
  protocollo_.Connessa(1);
  if (ganciDataScope.mostraCanali) ganciDataScope.mostraCanali();
  pagine_->setCurrentIndex(0);
  for (QLabel* l : {lampadaTx_, lampadaRx_}) Sfondo(l, ColoreLampadaSpenta);
  for (QLabel* l : {lampadaTx_, lampadaRx_, lTx_, lRx_}) l->show();
  principale_.Abilita(QStringLiteral("Seriale1"), false);
  principale_.Abilita(QStringLiteral("Seriale2"), false);
  principale_.Abilita(QStringLiteral("CollegamentoaConsoleKADO1"), false);
  PortaInPrimoPiano(this);
}

void FormConsole::RiceviSerialeConsole(std::string_view byte) {
  Lampeggia(lampadaRx_);
  protocollo_.Ricevi(byte, true);
}

bool FormConsole::UscitaChiave() {
  if (!LunghezzaChiaveValida(eChiave_->text().toStdString())) {
    lErrChiave_->show();
    Errore(TestoChiaveRifiutata);
    return false;
  }
  lErrChiave_->hide();
  if (ModificheParametri(G()).Chiave(eChiave_->text().toStdString())) {
    ColoraCampi();
    ConfigurazioneModificata();
  }
  return true;
}

void FormConsole::LasciaCampiInSospeso(SeRifiutato seRifiutato) {
  DecidiCampiInScrittura(Pagina(0), seRifiutato);
}

void FormConsole::DopoAbbandono(CampoConsole* campo, EsitoCampoLasciato esito, const std::string& riga,
                                const std::string& rigaTenuto, SeRifiutato seRifiutato) {
  switch (esito) {
    case EsitoCampoLasciato::Nulla:
      return;
    case EsitoCampoLasciato::Memorizzata:
      MostraMemorizzato(campo);
      ColoraCampi();
      ConfigurazioneModificata();
      return;
    case EsitoCampoLasciato::Ripristinata:
      if (seRifiutato == SeRifiutato::Tieni) {
        // Kept for the user to correct; checked again when left.
        SegnaTestoRifiutato(campo, campo->text(), QString::fromStdString(rigaTenuto));
        AvvisaDoveELUtente(campo, rigaTenuto);
        return;
      }
      MostraMemorizzato(campo);
      // Closing the program, the save question has named it already.
      if (!G().ProgrammaInChiusura) AvvisaDoveELUtente(campo, riga);
      return;
  }
}

void FormConsole::MostraMemorizzato(CampoConsole* campo) {
  const VistaParametriConsole v = CalcolaVista(G().Console.ParametriConsole, G().Configurazione);
  for (const auto& [w, vista] : CampiVista(v)) {
    if (w != campo) continue;
    const QString testo = QString::fromStdString(Cp1252ToUtf8(vista->testo));
    if (campo->text() == testo) break;
    auto& c = G().Console;
    const uint8_t prima = std::exchange(c.AggiornamentoUI, uint8_t{1});
    campo->setText(testo);
    c.AggiornamentoUI = prima;
    break;
  }
  if (campo == eMac_) lMac_->setText(QString::fromStdString(v.testoMacEsa));
}

bool FormConsole::ChiaveDaCorreggere() {
  if (LunghezzaChiaveValida(eChiave_->text().toStdString())) return false;
  lErrChiave_->show();
  if (pagine_->currentIndex() != 0) pagine_->setCurrentIndex(0);
  eChiave_->setFocus(Qt::OtherFocusReason);
  Errore(TestoChiaveRifiutata);
  return true;
}

void FormConsole::UscitaNumero(CampoConsole* campo, CampoNumerico tipo) {
  const std::string testo = campo->text().toStdString();
  if (ValutaTestoNumero(tipo, testo) != StatoTestoNumero::Incompleto) return;
  const std::string mostrato = TestoNumeroInUscita(tipo, testo, G().Console.ParametriConsole);
  if (mostrato == testo) return;
  campo->setText(QString::fromStdString(mostrato));
  // An empty field shows the stored value again: nothing was changed.
  if (!testo.empty()) Errore(TestoNumeroLimitato(tipo, testo, mostrato));
}

bool FormConsole::PrimaDelCambioPagina(bool utente) {
  QWidget* pagina = pagine_->currentWidget();
  if (!pagina) return true;
  if (!utente) {
    // The program turns it: a refused text cannot stay out of sight.
    DecidiCampiInScrittura(pagina, SeRifiutato::Scarta);
    return true;
  }
  // The field being typed (the keyboard in it, or just given to the tab
  // clicked), or one that keeps a refused text from a save while the
  // keyboard went on to the page's buttons.
  auto* campo = qobject_cast<CampoConsole*>(focusWidget());
  if (!campo || !pagina->isAncestorOf(campo)) {
    campo = nullptr;
    for (CampoConsole* c : pagina->findChildren<CampoConsole*>())
      if ((c->LasciatoAllaScheda() || !c->TestoRifiutato().isEmpty()) && c->isVisible()) {
        campo = c;
        break;
      }
  }
  if (!campo || campo->Esci(true)) return true;
  DiciPaginaFerma(campo);
  return false;
}

bool FormConsole::ChiusuraDellUtente() {
  return LasciaChiudere(
      this, [this](SeRifiutato s) { LasciaCampiInSospeso(s); },
      [](const std::string& rifiutati) {
        // The question's box taking the keyboard is no leaving of the field.
        CampoConsole::SenzaUscite senzaUscite;
        return ProseguireSenzaCampiRifiutati(rifiutati);
      });
}

void FormConsole::closeEvent(QCloseEvent* evento) {
  // Closed by the user (not by the program's end, whose question has named
  // the fields already): a refused text is asked about first.
  if (!G().ProgrammaInChiusura && isVisible() && !ChiusuraDellUtente()) {
    evento->ignore();
    return;
  }
  if (CollegamentoConsoleAperto()) {
    ChiudiSessioneConsole();
    evento->ignore();
    return;
  }
  evento->accept();
}

QSize FormConsole::sizeHint() const {
  // Its pages whole when the screen has room, never smaller than it was designed.
  return QMainWindow::sizeHint().expandedTo(QSize(808, 560));
}

void FormConsole::showEvent(QShowEvent* evento) {
  QMainWindow::showEvent(evento);
  lampeggio_.start();
  // Restored from minimised: the same connection goes on as it was.
  if (evento->spontaneous()) return;
  // The window takes the room of every page a board may show, with the rows
  // of tabs they need: the reply headers show their tabs later, and the
  // pages keep their room whole then.
  for (int i : {IndiceAccessi, IndiceStatistiche, IndiceLoRa}) pagine_->setTabVisible(i, true);
  AdattaFormSchermo(this);
  for (int i : {IndiceAccessi, IndiceStatistiche, IndiceLoRa}) pagine_->setTabVisible(i, false);
  // The header shows them again by the board's version.
  const int v = G().Console.VersioneFirmwareConsole;
  pagine_->setTabVisible(IndiceAccessi, v >= 220);
  pagine_->setTabVisible(IndiceStatistiche, v >= 210);
  pagine_->setTabVisible(IndiceLoRa, v >= 323);
  if (pagine_->currentIndex() == 0)
    PaginaMostrata(0);
  else
    pagine_->setCurrentIndex(0);
  if (protocollo_.Aperta() && !timerTout_.isActive()) timerTx_.start();
  lFlashAzz_->hide();
}

void FormConsole::setVisible(bool visibile) {
  // Closed, not minimised: what the fields hold not yet stored is given up
  // first, and the focus leaving them as the window goes checks nothing
  // more: no box over a window that is going away.
  if (!visibile && isVisible()) {
    LasciaCampiInSospeso(SeRifiutato::Scarta);
    CampoConsole::SenzaUscite senzaUscite;
    QMainWindow::setVisible(false);
    return;
  }
  QMainWindow::setVisible(visibile);
}

void FormConsole::hideEvent(QHideEvent* evento) {
  lampeggio_.stop();
  QMainWindow::hideEvent(evento);
}

void FormConsole::PaginaMostrata(int indice) {
  G().Console.PaginaConsole = indice;
  if (indice == 0) VisualizzaConfigurazione();
}

void FormConsole::Lampeggia(QLabel* lampada) {
  if (!lampada->isVisible()) return;
  Sfondo(lampada, ColoreLampadaAccesa);
  // A blink still running when the connection closes leaves the close's colour alone.
  Temporizzatore::singleShot(60, lampada, [this, lampada] {
    if (consoleSeriale_) Sfondo(lampada, ColoreLampadaSpenta);
  });
}

// ---------------------------------------------------------------------------
// Board parameters page

void FormConsole::VisualizzaConfigurazione(bool tieniRifiutati) {
  auto& c = G().Console;
  const uint8_t prima = c.AggiornamentoUI;
  c.AggiornamentoUI = 1;
  const VistaParametriConsole v = CalcolaVista(c.ParametriConsole, G().Configurazione);
  auto testo = [tieniRifiutati](CampoConsole* e, const CampoVista& campo) {
    if (tieniRifiutati && !e->TestoRifiutato().isEmpty()) return;
    const QString t = QString::fromStdString(Cp1252ToUtf8(campo.testo));
    if (e->text() != t) e->setText(t);
  };
  testo(eMac_, v.mac);
  lMac_->setText(QString::fromStdString(v.testoMacEsa));
  testo(eIp_, v.ip);
  testo(eIpEst_, v.ipEsterno);
  testo(eNetMask_, v.netMask);
  testo(eGateway_, v.gateway);
  testo(eSntp1_, v.sntp1);
  testo(eSntp2_, v.sntp2);
  testo(ePorta_, v.portaTcp);
  testo(ePortaEst_, v.portaTcpEsterna);
  testo(seFisico_, v.fisico);
  testo(seLogico_, v.logico);
  testo(eChiave_, v.chiave);
  cbProtezione_->setCurrentIndex(v.indiceProtezione);
  testo(frequenzaRtc_, v.frequenzaRtc);
  testo(maxCorrCb_, v.maxCorrente);
  testo(revHw_, v.revisioneHw);
  ColoraCampi();
  revHw_->setReadOnly(!v.revisioneHwAbilitata);
  eMac_->setReadOnly(!v.macAbilitato);
  c.AggiornamentoUI = prima;
}

std::vector<std::pair<QWidget*, const CampoVista*>> FormConsole::CampiVista(const VistaParametriConsole& v) const {
  return {{eMac_, &v.mac},           {eIp_, &v.ip},         {eIpEst_, &v.ipEsterno},
          {eNetMask_, &v.netMask},   {eGateway_, &v.gateway}, {eSntp1_, &v.sntp1},
          {eSntp2_, &v.sntp2},       {ePorta_, &v.portaTcp}, {ePortaEst_, &v.portaTcpEsterna},
          {seFisico_, &v.fisico},    {seLogico_, &v.logico}, {eChiave_, &v.chiave},
          {cbProtezione_, &v.protezione}, {frequenzaRtc_, &v.frequenzaRtc}, {maxCorrCb_, &v.maxCorrente},
          {revHw_, &v.revisioneHw}};
}

void FormConsole::ColoraCampi() {
  const VistaParametriConsole v = CalcolaVista(G().Console.ParametriConsole, G().Configurazione);
  for (const auto& [w, campo] : CampiVista(v)) Colora(w, campo->uguale ? ColoreBluTesto : ColoreRossoTesto);
}

void FormConsole::ConfigurazioneModificata() {
  if (G().Console.AggiornaPagineSistema) G().Console.AggiornaPagineSistema();
  principale_.Abilita(QStringLiteral("PrimariaConrouter1"), G().Console.ParametriConsole.indirizzo_IP_esterno != 0);
}

void FormConsole::B_rd_confClick() { G().Console.RichiestaLetturaParametri = 1; }

void FormConsole::B_tx_confClick() {
  // The board gets the key the field shows, or nothing.
  if (ChiaveDaCorreggere()) return;
  LasciaCampiInSospeso();
  G().Console.RichiestaScritturaParametri = 1;
}

void FormConsole::B_leggiClick() {
  LeggiParametriDaFile(G());
  VisualizzaConfigurazione();
  lOrigine_->setText(TestoQt(OrigineFile));
}

void FormConsole::B_salvaClick() {
  // A text being typed is decided first, as for every save (a refused one
  // stays in its field): the file gets what the page stores.
  if (!SalvaParametriSuFile(G(), [this](std::string_view testo) { Errore(testo); })) return;
  VisualizzaConfigurazione(true);
  if (G().Console.AggiornaPagineSistema) G().Console.AggiornaPagineSistema();
}

// ---------------------------------------------------------------------------
// AmbienteConsole

bool FormConsole::TcpConnesso() const { return socket_.state() == QAbstractSocket::ConnectedState; }

void FormConsole::InviaTcp(std::string_view byte) {
  socket_.write(byte.data(), static_cast<qint64>(byte.size()));
}

void FormConsole::InviaSeriale(std::string_view byte) {
  Lampeggia(lampadaTx_);
  if (QSerialPort* p = PortaSeriale()) InviaStringaCOM(*p, byte);
}

void FormConsole::DisconnettiTcp() { socket_.disconnectFromHost(); }

void FormConsole::ChiudiPortaSeriale() { ::ChiudiPortaSeriale(); }

void FormConsole::LogTxRx(std::string_view prefisso, std::string_view testo) {
  if (ganciDataScope.logTxRx) ganciDataScope.logTxRx(prefisso, testo);
}

void FormConsole::MostraTestata(const VistaTestata& v) {
  lDataora_->setText(QString::fromStdString(v.dataOra));
  lVersione_->setText(QString::fromStdString(Cp1252ToUtf8(v.versione)));
  lAlim_->setText(QString::fromStdString(v.alim));
  vTcore_->setText(QString::fromStdString(v.tcore));
  pagine_->setTabVisible(IndiceLoRa, v.mostraLoRa);
  pagine_->setTabVisible(IndiceStatistiche, v.mostraStatistiche);
  panelSntp_->setVisible(v.mostraStatistiche);
  pagine_->setTabVisible(IndiceAccessi, v.mostraAccessi);
  lTcore_->setVisible(v.mostraAccessi);
  vTcore_->setVisible(v.mostraAccessi);
}

void FormConsole::StatoLinea(std::string_view testo, uint32_t sfondo, uint32_t colore) {
  lTimeout_->setText(TestoQt(testo));
  Sfondo(lTimeout_, sfondo);
  Colora(lTimeout_, colore);
  lTimeout_->show();
}

void FormConsole::NascondiStatoLinea() { lTimeout_->hide(); }

void FormConsole::AbilitaComandi(bool abilitati) {
  menuComandi_->menuAction()->setEnabled(abilitati);
  menuComandi_->setEnabled(abilitati);
}

void FormConsole::AbilitaPulsanti(bool lettura, bool scrittura) {
  bRdConf_->setEnabled(lettura);
  bTxConf_->setEnabled(scrittura);
}

void FormConsole::MostraFlashNonAzzerata(bool mostra) { lFlashAzz_->setVisible(mostra); }

void FormConsole::ParametriLetti() {
  VisualizzaConfigurazione();
  lOrigine_->setText(TestoQt(OrigineKado));
}

void FormConsole::ParametriScritti() {
  const auto& p = G().Console.ParametriConsole;
  if (!MacDiFabbrica(MACToStrDec(p.MAC_alto, p.MAC_basso))) eMac_->setReadOnly(true);
}

void FormConsole::Errore(std::string_view testo) {
  principale_.MostraMessaggi();
  principale_.ScriviMessaggio(std::string(testo), ColoreRosso);
  principale_.ScriviMessaggio("", ColoreBlu);
}

void FormConsole::DataScopeSuPC() {
  if (ganciDataScope.suPC) ganciDataScope.suPC();
}

void FormConsole::ChiudiDataScope() {
  if (ganciDataScope.chiudi) ganciDataScope.chiudi();
}

void FormConsole::ConsoleChiusa() {
  for (QLabel* l : {lampadaTx_, lampadaRx_}) Sfondo(l, 0xF0F0F0);
  if (consoleSeriale_) {
    consoleSeriale_ = false;
    principale_.Abilita(QStringLiteral("Seriale1"), true);
    principale_.Abilita(QStringLiteral("Seriale2"), true);
    principale_.Abilita(QStringLiteral("CollegamentoaConsoleKADO1"), true);
  }
  hide();
  // The board has its channel back: the program may end.
  if (std::exchange(fineTrattenuta_, false)) principale_.RilasciaFine();
}
