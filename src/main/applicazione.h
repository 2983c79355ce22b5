#pragma once
// The application object of the program. It catches every exception that an
// event handler lets escape and hands its text to the program-wide handler
// (the main window's GestisciEccezione), so the program goes on after any
// error; it also keeps tooltips on screen for 20 s and loads the Italian
// translations of Qt's own dialogs and buttons. Made first, it switches on
// the rules that hold in every window (their roles for screen readers, the
// lists' descriptions, fields named by their labels, Escape closing a
// secondary window that only shows, the keyboard given back when a secondary
// window closes, a field's leave check before a button's access key acts),
// so that no window has to ask for them.

#include <cstdint>
#include <functional>
#include <string>

#include <QApplication>

inline constexpr int DurataTooltipMs = 20000;
inline constexpr uint32_t ColoreSfondoTooltip = 0x00FFFF;  // yellow (0x00BBGGRR)

class ApplicazioneBrelto : public QApplication {
  Q_OBJECT
 public:
  using GestoreEccezioni = std::function<void(const std::string& testo)>;

  ApplicazioneBrelto(int& argc, char** argv);

  bool notify(QObject* destinatario, QEvent* evento) override;

  // The handler of escaped exceptions; without one the text goes to stderr.
  void ImpostaGestoreEccezioni(GestoreEccezioni gestore);
  // Yellow tooltips that stay 20 s.
  static void ImpostaTooltip();

  // The running ApplicazioneBrelto, or null when the application is another one.
  static ApplicazioneBrelto* Istanza();

 private:
  void Segnala(const std::string& testo);
  GestoreEccezioni gestore_;
};
