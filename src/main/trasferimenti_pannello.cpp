/*
 * Builds the transfers' Qt platform, a memo window and the view. It fills three of the view's
 * hooks (message panel, differences shown in the memo, closing the panel link) and installs view
 * and platform as the transfers' globals through ImpostaTrasferimenti. It then binds seven menu
 * items by object name to their click handlers. On program close the worker is stopped and the
 * black box unpacking halted. The destructor halts the unpacking again and clears both globals, so
 * nothing is left pointing at the freed platform or view.
 */
#include "main/trasferimenti_pannello.h"

#include "main/collegamento_qt.h"
#include "main/form_main.h"
#include "protocollo/configurazione_veloce.h"
#include "protocollo/firmware.h"
#include "protocollo/trasferimenti.h"

TrasferimentiPannello::TrasferimentiPannello(FormMain& finestra)
    : QObject(&finestra),
      finestra_(finestra),
      piattaforma_(std::make_unique<PiattaformaTrasferimentiQt>(finestra.FileIni())),
      memo_(std::make_unique<FormMemo>()) {
  // The program ends: a transfer under way is cancelled (its result dropped)
  // and its window goes, as does the black box unpacking.
  connect(&finestra_, &FormMain::ChiusuraProgramma, this, [this] {
    piattaforma_->Sottofondo().Ferma();
    FermaSpacchettamentoBlackBox();
  });
  vista_.mostraPannelloMessaggi = [this] { finestra_.MostraMessaggi(); };
  vista_.mostraDifferenze = [this](const std::vector<std::string>& righe) {
    memo_->MostraTesto("Lista differenze rilevate", righe);
  };
  vista_.chiudiCollegamento = [] {
    // Does nothing when CollegamentoPannello returns null.
    if (auto* c = CollegamentoPannello()) c->Logica().Chiudiconnessione1Click();
  };
  ImpostaTrasferimenti(&vista_, piattaforma_.get());

  finestra_.Collega(QStringLiteral("Invioconfigurazioneveloce1"), [] { Invioconfigurazioneveloce1Click(); });
  finestra_.Collega(QStringLiteral("Ricezioneconfigurazioneveloce1"), [] { Ricezioneconfigurazioneveloce1Click(); });
  finestra_.Collega(QStringLiteral("Confrontoconfigurazioneveloce1"), [] { Confrontoconfigurazioneveloce1Click(); });
  finestra_.Collega(QStringLiteral("Ricezioneblackboxveloce1"), [] { Ricezioneblackboxveloce1Click(); });
  finestra_.Collega(QStringLiteral("Soloprogramma1"), [] { Soloprogramma1Click(); });
  finestra_.Collega(QStringLiteral("Programmaeconfigurazioni1"), [] { Programmaeconfigurazioni1Click(); });
  finestra_.Collega(QStringLiteral("Importadati1"), [] { Importadati1Click(); });
}

TrasferimentiPannello::~TrasferimentiPannello() {
  FermaSpacchettamentoBlackBox();
  ImpostaTrasferimenti(nullptr, nullptr);
}
