/*
 * Builds the black box window and fills its text list from three sources: a list asked of the
 * panel (Windows-1252, through Ricevitore), the lines of the fast download (UTF-8, turned back by
 * InCp1252) and files opened with Leggi. righe_ holds the same lines as LogDati, in Windows-1252,
 * and Salva writes righe_ rather than the widget's text. The constructor installs the fast
 * download's hooks in the vista of TrasferimentiPannello and the destructor clears them. While a
 * list arrives from the panel the three buttons are disabled; FineListaBlackBox enables them
 * again.
 */
#include "supervision/form_black_box.h"

#include <QDateTime>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include <filesystem>

#include "main/accessibilita.h"
#include "main/etichette_campi.h"
#include "main/finestre.h"
#include "main/form_main.h"
#include "main/trasferimenti_qt.h"
#include "protocollo/comandi_centrale.h"
#include "main/trasferimenti_pannello.h"
#include "model/cp1252.h"
#include "model/globali.h"
#include "model/prompt.h"
#include "supervision/core/form_black_box_regole.h"

namespace {

// Texts of the list are Windows-1252; the widgets show Unicode.
QString DaCp1252(std::string_view cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }

// Lines of the fast download come converted already; back to the list's form.
std::string InCp1252(const std::string& utf8) {
  // When the text cannot be converted whole, each byte from 0x80 up becomes "?", so a multi-byte
  // character gives several and the ASCII parts survive.
  if (auto t = Utf8ToCp1252(utf8)) return *t;
  std::string t;
  for (char c : utf8) t.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
  return t;
}


// Values above the largest limit are cut by E_NumeroChange, not refused while typed.
constexpr int MassimoDigitabile = 99999;

}  // namespace

FormBlackBox::FormBlackBox(FormMain& principale) : QWidget(&principale, Qt::Window), principale_(principale) {
  setObjectName(QStringLiteral("FormBlackBox"));
  // Closed, it only goes out of sight: a list being received goes on
  // arriving, what it shows and its number stay.
  ChiusaDaEsc(this);
  resize(800, 600);

  logDati_ = new QPlainTextEdit(this);
  logDati_->setObjectName(QStringLiteral("LogDati"));
  SoloLettura(logDati_);
  logDati_->setLineWrapMode(QPlainTextEdit::NoWrap);
  logDati_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  logDati_->setAccessibleName(QStringLiteral("lista storica degli eventi"));

  pBB_ = new QWidget(this);
  pBB_->setObjectName(QStringLiteral("P_BB"));
  bRichiesta_ = new QPushButton(QStringLiteral("Richiesta"), pBB_);
  bRichiesta_->setObjectName(QStringLiteral("B_Richiesta"));
  eNumero_ = new QSpinBox(pBB_);
  eNumero_->setObjectName(QStringLiteral("E_Numero"));
  // The spin box accepts up to MassimoDigitabile; E_NumeroChange then brings the value within
  // massimo_, the limit for the panel's firmware.
  eNumero_->setRange(1, MassimoDigitabile);
  eNumero_->setValue(100);
  lNumero_ = new QLabel(pBB_);
  lNumero_->setObjectName(QStringLiteral("L_numero"));
  // L_numero is shown only between InizioListaBlackBox and FineListaBlackBox, while a list from
  // the panel is arriving.
  lNumero_->hide();
  lNumero_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  bSalva_ = new QPushButton(QStringLiteral("Salva"), pBB_);
  bSalva_->setObjectName(QStringLiteral("B_salva"));
  // Salva stays off until a list has arrived; showEvent turns it off again each time the window is
  // shown.
  bSalva_->setEnabled(false);
  bLeggi_ = new QPushButton(QStringLiteral("Leggi"), pBB_);
  bLeggi_->setObjectName(QStringLiteral("B_leggi"));
  auto* pannello = new QHBoxLayout(pBB_);
  pannello->addWidget(new QLabel(QStringLiteral("Numero eventi"), pBB_));
  pannello->addWidget(eNumero_);
  pannello->addWidget(bRichiesta_);
  pannello->addWidget(lNumero_);
  pannello->addStretch(1);
  pannello->addWidget(bSalva_);
  pannello->addWidget(bLeggi_);

  lFileBB_ = new QLabel(this);
  lFileBB_->setObjectName(QStringLiteral("L_fileBB"));
  lFileBB_->hide();
  // A long path is cut rather than widening the window past the screen.
  lFileBB_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(logDati_, 1);
  layout->addWidget(lFileBB_);
  layout->addWidget(pBB_);
  // Tab follows the screen: the list, then the request row left to right.
  QWidget::setTabOrder(logDati_, eNumero_);
  QWidget::setTabOrder(eNumero_, bRichiesta_);
  QWidget::setTabOrder(bRichiesta_, bSalva_);
  QWidget::setTabOrder(bSalva_, bLeggi_);
  // The number of events is heard by its label, as every field of the program.
  CollegaEtichetteCampi(this);

  connect(bRichiesta_, &QPushButton::clicked, this, [this] { B_RichiestaClick(); });
  connect(bSalva_, &QPushButton::clicked, this, [this] { B_salvaClick(); });
  connect(bLeggi_, &QPushButton::clicked, this, [this] { B_leggiClick(); });
  connect(eNumero_, &QSpinBox::valueChanged, this, [this] { E_NumeroChange(); });

  principale_.Collega(QStringLiteral("BlackBox1"), [this] { BlackBox1Click(); });
  // Looked up among the main window's children; when none is found the fast download gets no hooks
  // here, and the QPointer turns null if the object is destroyed first.
  trasferimenti_ = principale_.findChild<TrasferimentiPannello*>();
  if (auto* t = trasferimenti_.data()) {
    auto& v = t->Vista();
    v.preparaFinestraBlackBox = [this] { PreparaFinestraBlackBox(); };
    v.aggiungiRigaBlackBox = [this](const std::string& riga) { AggiungiRigaBlackBox(riga); };
    v.mostraFileBlackBox = [this](const std::string& testo) { MostraFileBlackBox(testo); };
  }
}

FormBlackBox::~FormBlackBox() {
  if (auto* t = trasferimenti_.data()) {
    auto& v = t->Vista();
    // Cleared so that a transfer running after this window is gone does not call into it.
    v.preparaFinestraBlackBox = nullptr;
    v.aggiungiRigaBlackBox = nullptr;
    v.mostraFileBlackBox = nullptr;
  }
}

// ---------------------------------------------------------------------------
// The list

void FormBlackBox::Svuota() {
  righe_.clear();
  logDati_->clear();
}

// righe_ and LogDati grow together, so Righe() and the saved file match what is shown.
void FormBlackBox::Aggiungi(const std::string& riga) {
  righe_.push_back(riga);
  logDati_->appendPlainText(DaCp1252(riga));
}

void FormBlackBox::Pulsanti(bool abilitati) {
  bRichiesta_->setEnabled(abilitati);
  bSalva_->setEnabled(abilitati);
  bLeggi_->setEnabled(abilitati);
}

void FormBlackBox::AggiungiEventoBlackBox(const std::string& riga) {
  // The label shows the text TestoRicezioneEvento derives from each arriving line, updated before
  // the line is added.
  lNumero_->setText(DaCp1252(TestoRicezioneEvento(riga)));
  Aggiungi(riga);
}

void FormBlackBox::InizioListaBlackBox() {
  setWindowTitle(QString::fromUtf8(TitoloBlackBoxCentrale.data(), static_cast<qsizetype>(TitoloBlackBoxCentrale.size())));
  Svuota();
  lNumero_->clear();
  lNumero_->show();
  // The buttons stay disabled until FineListaBlackBox, so no request, save or read runs while the
  // list is arriving.
  Pulsanti(false);
}

void FormBlackBox::FineListaBlackBox() {
  lNumero_->hide();
  Pulsanti(true);
}

// ---------------------------------------------------------------------------
// The fast download

void FormBlackBox::PreparaFinestraBlackBox() {
  // Hiding first makes the show() below a real show, so showEvent runs again even if the window
  // was already visible; the request row is hidden since the lines come from the transfer.
  if (isVisible()) hide();
  pBB_->hide();
  lFileBB_->clear();
  show();
  // Emptied after show(), since showEvent does not clear the list.
  Svuota();
}

void FormBlackBox::AggiungiRigaBlackBox(const std::string& riga) { Aggiungi(InCp1252(riga)); }

void FormBlackBox::MostraFileBlackBox(const std::string& testo) {
  lFileBB_->setText(QString::fromStdString(testo));
  lFileBB_->show();
}

// ---------------------------------------------------------------------------
// Handlers

void FormBlackBox::showEvent(QShowEvent* evento) {
  QWidget::showEvent(evento);
  // Spontaneous show events come from the window system, such as restoring from minimised; only
  // shows made by the program reset the limit, buttons and title.
  if (evento->spontaneous()) return;
  AdattaFormSchermo(this);
  const auto& g = G();
  // The limit follows the panel's firmware version, and E_NumeroChange at once lowers a value
  // above the new limit.
  massimo_ = MassimoEventiBlackBox(g.VersioneFirmware);
  E_NumeroChange();
  // A request is possible only while the panel link is active (CollegamentoAttivo equal to 1).
  bRichiesta_->setEnabled(g.StatoProtocollo.CollegamentoAttivo == 1);
  bSalva_->setEnabled(false);
  setWindowTitle(QString::fromStdString(g.TitoloPrincipale + std::string(SuffissoTitoloBlackBox)));
}

void FormBlackBox::BlackBox1Click() {
  // Same hide-then-show as PreparaFinestraBlackBox, so showEvent runs again; here the request row
  // comes back and the file label goes.
  if (isVisible()) hide();
  Svuota();
  pBB_->show();
  lFileBB_->hide();
  PortaInPrimoPiano(this, eNumero_);
}

void FormBlackBox::E_NumeroChange() {
  const int limitato = LimitaEventiBlackBox(eNumero_->value(), massimo_);
  // Set only when it changes: setValue emits valueChanged, which comes back here once and then
  // finds the value already within the limit.
  if (limitato != eNumero_->value()) eNumero_->setValue(limitato);
}

// The value is already within the limit, kept so by E_NumeroChange on every change.
void FormBlackBox::B_RichiestaClick() { ImpostaComandoBlackBox(static_cast<uint32_t>(eNumero_->value())); }

void FormBlackBox::B_salvaClick() {
  // An existing file is asked about once, by the question below.
  const std::string nome = Prompt().SalvaFile("Salvataggio black box", NomeFileBlackBox(OraLocaleAttuale()),
                                              std::string(FiltroFileBlackBox), Sovrascrittura::ChiedeIlChiamante);
  // An empty name ends here with nothing written.
  if (nome.empty()) return;
  std::error_code ec;
  // With Sovrascrittura::ChiedeIlChiamante the file dialog leaves the overwrite question to this
  // check; any answer but Si keeps the existing file.
  if (std::filesystem::exists(nome, ec) &&
      Prompt().Domanda(std::string(DomandaSovrascritturaBlackBox), false) != Risposta::Si)
    return;
  if (!SalvaFileBlackBox(nome, righe_)) Prompt().Messaggio(std::string(ErroreScritturaFileBlackBox) + nome);
}

void FormBlackBox::B_leggiClick() {
  const std::string nome =
      Prompt().ApriFile("Apertura black box", G().CartellaConfigurazioni, std::string(FiltroFileBlackBox));
  std::error_code ec;
  if (nome.empty() || !std::filesystem::exists(nome, ec)) return;
  // Read before anything changes: a file that cannot be read leaves the list as it was.
  std::vector<std::string> lette;
  if (!LeggiFileBlackBox(nome, lette)) {
    Prompt().Messaggio(std::string(ErroreLetturaFileBlackBox) + nome);
    return;
  }
  // Saved because Pulsanti(false) turns every button off and only Richiesta and Leggi are restored
  // below; Salva stays disabled for a list loaded from a file.
  const bool richiesta = bRichiesta_->isEnabled();
  Pulsanti(false);
  setWindowTitle(QString::fromUtf8(TitoloBlackBoxFile.data(), static_cast<qsizetype>(TitoloBlackBoxFile.size())) +
                 QString::fromStdString(std::filesystem::path(nome).filename().string()));
  Svuota();
  QString testo;
  // The lines are joined into one text so LogDati is filled with a single setPlainText instead of
  // one append per line.
  for (std::size_t i = 0; i < lette.size(); ++i) {
    if (i > 0) testo += QLatin1Char('\n');
    testo += DaCp1252(lette[i]);
  }
  righe_ = std::move(lette);
  // An empty file leaves LogDati as Svuota left it, with righe_ empty too.
  if (!righe_.empty()) logDati_->setPlainText(testo);
  bRichiesta_->setEnabled(richiesta);
  bLeggi_->setEnabled(true);
}
