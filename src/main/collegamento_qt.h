#pragma once
// The panel link in the main window: the TCP client (SocketClient), the
// serial port (PortaSeriale) with its dialog, the main window's link timers,
// the "Connessione" menu and the panel commands of the "Comandi" menu. The
// rules live in Collegamento (protocollo/collegamento.h); this class
// only carries the platform's events to it and its requests to the widgets.
//
// The socket is asynchronous and runs in the user-interface thread: its data,
// errors and disconnection arrive in order as events, and each frame is
// handed to the protocol engine as it is cut at its ETX.
//
// One instance per run, a child of the main window (created before Avvia()
// so that the start-up resets the protocol). Windows built later connect the
// hooks in Ganci.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <QObject>
#include <QPointer>
#include <QSerialPort>
#include <QTcpSocket>

#include "main/orologio_finestre.h"
#include "protocollo/collegamento.h"

class FormMain;
class FormSelezionePortaSeriale;

// Connection attempts that neither succeed nor fail end after this time (ms).
inline constexpr int TimeOutConnessioneTcp = 10000;

class CollegamentoQt : public QObject, public AmbienteCollegamento {
  Q_OBJECT
 public:
  // `destinatari`: the receivers of the panel's application messages (the
  // event decoding, the states page, ...); null until they exist. They must
  // outlive this object.
  explicit CollegamentoQt(FormMain& finestra, DestinatariApplicazione* destinatari = nullptr,
                          SorgenteCasuale* casuale = nullptr);
  ~CollegamentoQt() override;

  Collegamento& Logica() { return logica_; }
  MotoreProtocollo& Motore() { return logica_.Motore(); }
  void ImpostaDestinatari(DestinatariApplicazione* destinatari) { logica_.ImpostaDestinatari(destinatari); }
  QTcpSocket& SocketClient() { return socket_; }
  QSerialPort& Porta() { return porta_; }
  FormSelezionePortaSeriale* DialogoPorta() const;

  // Hooks of the windows that take part in the link's steps; unset ones do nothing.
  struct Ganci {
    std::function<void(std::string_view prefisso, std::string_view trama)> traccia;  // frame trace
    std::function<void(std::string_view prefisso, std::string_view testo)> tracciaTesto;  // plain text in the trace
    std::function<void()> nascondiProgresso;        // editor and PLC editor progress groups
    std::function<void()> disabilitaTrasferimenti;  // the editors' transfer buttons off
    std::function<void()> abilitaTrasferimenti;     // the editors' transfer buttons on
    std::function<void()> svuotaListaAllarmi;
    std::function<void()> azzeraStati;
    std::function<void()> chiudiStatiEAllarmi;
    std::function<void(std::string_view byte)> riceviConsole;
    // The device under the console's serial connection went away (its red line is written already).
    std::function<void()> portaPersaConsole;
  } ganci;

  // ---- AmbienteCollegamento ----
  void AbilitaVoce(const char* nome, bool abilitata) override;
  void TestoConnessione(const std::string& testo) override;
  void StatoCollegamento(std::string_view testo, uint32_t colore) override;
  void MostraErroreIndirizzo(std::string_view testo) override;
  void NascondiErroreIndirizzo() override;
  void NascondiEtichetteAbilitazione() override;
  void MostraMessaggi() override;
  void Scrivi(const std::string& testo, uint32_t colore) override;
  void GestisciEccezione(const std::string& testo) override;
  void CursoreAttesa() override;
  void CursoreNormale() override;
  void Ridisegna() override;
  void Traccia(std::string_view prefisso, std::string_view trama) override;
  void TracciaTesto(std::string_view prefisso, std::string_view testo) override;
  void NascondiProgresso() override;
  void DisabilitaTrasferimenti() override;
  void AbilitaTrasferimenti() override;
  void SvuotaListaAllarmi() override;
  void AzzeraStati() override;
  void ChiudiStatiEAllarmi() override;
  void RiceviConsole(std::string_view byte) override;
  void AvviaTimer(TimerCollegamento t, int millisecondi) override;
  void RiavviaTimer(TimerCollegamento t) override;
  void FermaTimer(TimerCollegamento t) override;
  bool TimerAttivo(TimerCollegamento t) const override;
  void ImpostaIntervallo(TimerCollegamento t, int millisecondi) override;
  void ConnettiTcp(const std::string& ip, uint16_t porta) override;
  void DisconnettiTcp() override;
  bool TcpConnesso() const override;
  void InviaTcp(std::string_view byte) override;
  int CercaPorteCOM() override;
  bool SelezionaPorta() override;
  std::string PortaSelezionata() const override;
  bool ApriPortaSeriale() override;
  void ChiudiPortaSeriale() override;
  void InviaSeriale(std::string_view byte) override;

 private:
  Temporizzatore* Timer(TimerCollegamento t) const;
  void CollegaMenu();
  void CollegaEventi();

  FormMain& f_;
  QTcpSocket socket_;
  QSerialPort porta_;
  Temporizzatore scadenzaConnessione_;
  QPointer<FormSelezionePortaSeriale> dialogo_;
  Collegamento logica_;
  bool cursoreAttesa_ = false;
  bool tentativoRiuscito_ = false;  // the last connection attempt reached the connected state
  bool erroreSerialeSegnalato_ = false;
};

// The panel link of this run (null before it is created and after it is gone).
CollegamentoQt* CollegamentoPannello();
