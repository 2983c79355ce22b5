/*
 * Paints a table report onto any paged Qt device and sends it to a PDF file, a printer or an
 * on-screen preview. DisegnaReport asks the row source for its count once and fills one reused
 * ParametriReport per row. It turns each row into cells with CelleRiga and draws them either as a
 * table, one line per row under column titles, or as a sheet, one title and value line per column.
 * When the next line would not fit, it starts a new page with a fresh heading. ReportPdf paints
 * into memory and writes the file only once painting has succeeded. StampaReport::Stampa finds a
 * table's layout and rows and asks for an output; StampaSu then drives that path, with a progress
 * dialog created on the first progress call and a preview that reopens where it was left.
 */
#include "editor/stampa_report.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <QBuffer>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QRadioButton>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

#include "main/finestre.h"
#include "main/form_main.h"
#include "model/file_configurazione.h"
#include "model/globali.h"
#include "model/prompt.h"

namespace {

// The progress callback runs only on rows whose index is a multiple of this. For example, a
// 200-row report reports at rows 0, 64, 128 and 192, then once more at the end with (200, 200).
constexpr int32_t PassoAvanzamento = 64;
const char* const FamigliaCaratteri = "DejaVu Sans";

// Geometry of one page kind, in the device's units.
struct Pagina {
  // Taken from the device's width and height, so PreparaPagina must run after DisegnaReport has
  // set the page layout.
  QRect area;
  QFont normale, grassetto, titolo;
  // Line pitch is 6/5 of the normal font's height on this device. For example, a font height of 50
  // units gives 60.
  int altezzaRiga = 0;
  std::vector<int> x;  // left edge of each column, plus the right edge
  // The x where sheet values start, two fifths of the page width. Titles go to its left.
  int colonnaValore = 0;
};

// Column widths are relative weights, each counted as at least 1. Weights 2, 1, 1 on a width of
// 2000 give unita 4 and edges 0, 1000, 1500, 2000. Landscape uses 7-point text instead of 8 to fit
// wider tables.
Pagina PreparaPagina(QPainter& p, const LayoutReport& l) {
  Pagina g;
  g.area = QRect(0, 0, p.device()->width(), p.device()->height());
  g.normale = QFont(FamigliaCaratteri, l.orizzontale ? 7 : 8);
  g.grassetto = g.normale;
  g.grassetto.setBold(true);
  g.titolo = QFont(FamigliaCaratteri, 12, QFont::Bold);
  // No shaping, so no ligatures: the PDF's text layer then holds plain
  // letters ("fine", "caffè") that a search finds, not "\uFB01" or "\uFB00".
  for (QFont* f : {&g.normale, &g.grassetto, &g.titolo}) f->setStyleStrategy(QFont::PreferNoShaping);
  // The normal font is set before measuring, so altezzaRiga comes from its metrics on this device.
  p.setFont(g.normale);
  g.altezzaRiga = p.fontMetrics().height() * 6 / 5;
  int unita = 0;
  for (const auto& c : l.colonne) unita += std::max(1, c.larghezza);
  g.x.push_back(0);
  int somma = 0;
  for (const auto& c : l.colonne) {
    somma += std::max(1, c.larghezza);
    // The product is taken in long long so that width times somma cannot overflow int at high
    // resolutions. unita is 0 only with no columns, in which case this loop never runs.
    g.x.push_back(unita > 0 ? static_cast<int>(static_cast<long long>(g.area.width()) * somma / unita) : 0);
  }
  g.colonnaValore = g.area.width() * 2 / 5;
  return g;
}

// Draws text from the top y of a line, inset by half an average character width on each side. Text
// wider than that space is cut with a trailing ellipsis, and empty text draws nothing.
void Cella(QPainter& p, const QString& testo, int x, int y, int larghezza) {
  if (testo.isEmpty()) return;
  const QFontMetrics fm = p.fontMetrics();
  const int margine = fm.averageCharWidth() / 2;
  const int spazio = larghezza - 2 * margine;
  const QString t = fm.horizontalAdvance(testo) > spazio ? fm.elidedText(testo, Qt::ElideRight, spazio) : testo;
  p.drawText(x + margine, y + fm.ascent(), t);
}

// Page heading and, for tables, the column titles; returns the y of the first row.
int Intestazione(QPainter& p, const Pagina& g, const LayoutReport& l, const std::string& centrale, int numero) {
  // Layout: the title line, then one line with the centrale on the left and the page number
  // right-aligned, then a blank pitch.
  int y = 0;
  p.setFont(g.titolo);
  p.drawText(0, y + p.fontMetrics().ascent(), QString::fromStdString(l.titolo));
  y += p.fontMetrics().height();
  p.setFont(g.normale);
  const QFontMetrics fm = p.fontMetrics();
  if (!centrale.empty()) p.drawText(0, y + fm.ascent(), QStringLiteral("Centrale: ") + QString::fromStdString(centrale));
  const QString pagina = QStringLiteral("Pagina %1").arg(numero);
  p.drawText(g.area.width() - fm.horizontalAdvance(pagina), y + fm.ascent(), pagina);
  y += g.altezzaRiga * 2;
  // Sheets have no column titles here, because each of their value lines carries its own title.
  if (!l.scheda) {
    p.setFont(g.grassetto);
    for (std::size_t i = 0; i < l.colonne.size(); ++i)
      Cella(p, QString::fromStdString(l.colonne[i].titolo), g.x[i], y, g.x[i + 1] - g.x[i]);
    y += g.altezzaRiga;
    // The rule sits an eighth of a pitch above the first row's top, just under the titles.
    p.drawLine(0, y - g.altezzaRiga / 8, g.area.width(), y - g.altezzaRiga / 8);
    p.setFont(g.normale);
  }
  return y;
}

}  // namespace

// Sets A4 with 12 mm margins before the painter begins, because PreparaPagina reads the device
// size. A missing Conta counts as zero rows and a negative count is raised to zero; either way the
// result is one page with only the heading. Returns false if the painter cannot begin or the
// callback stops; otherwise it returns the result of ending the painter.
bool DisegnaReport(QPagedPaintDevice& dev, const LayoutReport& layout, const SorgenteRighe& sorgente,
                   const std::string& centrale, const AvanzamentoReport& avanzamento) {
  const int32_t totale = sorgente.Conta ? std::max<int32_t>(0, sorgente.Conta()) : 0;
  dev.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                layout.orizzontale ? QPageLayout::Landscape : QPageLayout::Portrait,
                                QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
  QPainter p;
  if (!p.begin(&dev)) return false;
  const Pagina g = PreparaPagina(p, layout);
  int numero = 1;
  int y = Intestazione(p, g, layout, centrale, numero);
  // Starts a new page when n more lines would pass the bottom. For example, with height 3000,
  // pitch 60 and y 2950, 2950 + 60 > 3000, so it breaks.
  auto spazio = [&](int righe) {
    if (y + righe * g.altezzaRiga <= g.area.height()) return;
    dev.newPage();
    y = Intestazione(p, g, layout, centrale, ++numero);
  };

  // One object is reused for every row. Pulisci empties it first, so values from the previous row
  // cannot show in a row whose source sets fewer names.
  ParametriReport parametri;
  for (int32_t r = 0; r < totale; ++r) {
    if (avanzamento && r % PassoAvanzamento == 0 && !avanzamento(r, totale)) {
      // The painter is ended before returning, so the device is not left open mid-page.
      p.end();
      return false;
    }
    parametri.Pulisci();
    if (sorgente.Riga) sorgente.Riga(r, parametri);
    const std::vector<std::string> celle = CelleRiga(layout, parametri);
    // In a sheet, each field asks for one line at a time, so a record can be split across pages.
    // One blank pitch separates records.
    if (layout.scheda) {
      for (std::size_t i = 0; i < celle.size(); ++i) {
        spazio(1);
        Cella(p, QString::fromStdString(layout.colonne[i].titolo), 0, y, g.colonnaValore);
        Cella(p, QString::fromStdString(celle[i]), g.colonnaValore, y, g.area.width() - g.colonnaValore);
        y += g.altezzaRiga;
      }
      y += g.altezzaRiga;
    } else {
      spazio(1);
      // Each cell is clipped to the span between its own column edge and the next.
      for (std::size_t i = 0; i < celle.size(); ++i) Cella(p, QString::fromStdString(celle[i]), g.x[i], y, g.x[i + 1] - g.x[i]);
      y += g.altezzaRiga;
    }
  }
  // This final call lets a progress dialog reach its end. Its answer is ignored, since painting is
  // already done.
  if (avanzamento) avanzamento(totale, totale);
  return p.end();
}

// The PDF is composed in a memory buffer at 300 dpi. The file is written only after DisegnaReport
// succeeds, so a stopped or failed report never touches it.
bool ReportPdf(const LayoutReport& layout, const SorgenteRighe& sorgente, const std::string& centrale,
               const std::string& file, std::string& errore, const AvanzamentoReport& avanzamento) {
  if (file.empty()) {
    errore = "Report " + layout.nome + ": nessun file PDF indicato, nessun file scritto";
    return false;
  }
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    // The writer lives only in this block, so it is gone before its bytes are read from the buffer
    // below.
    QPdfWriter pdf(&buffer);
    pdf.setResolution(300);
    pdf.setCreator(QString::fromStdString(G().TitoloPrincipale));
    pdf.setTitle(QString::fromStdString(layout.titolo));
    bool fermato = false;
    // Wraps the caller's callback to record whether a false came from it, so the error below can
    // tell a stop from a painting failure. With no caller callback it never stops.
    const AvanzamentoReport segui = [&](int32_t fatte, int32_t totale) {
      fermato = avanzamento && !avanzamento(fatte, totale);
      return !fermato;
    };
    if (!DisegnaReport(pdf, layout, sorgente, centrale, segui)) {
      errore = fermato ? "Report " + layout.nome + " interrotto: il file " + file + " non è stato scritto"
                       : "Report " + layout.nome + ": impossibile comporre il PDF, il file " + file +
                             " non è stato scritto";
      return false;
    }
  }
  const QByteArray& dati = buffer.data();
  if (!ScriviFileAtomico(file, dati.constData(), static_cast<std::size_t>(dati.size()))) {
    errore = "Impossibile scrivere il file " + file;
    return false;
  }
  return true;
}

namespace {

// The output choice: printer, preview or a PDF file.
std::optional<UscitaReport> DialogoOpzioniUscita(QWidget* genitore) {
  QDialog d(genitore);
  d.setObjectName(QStringLiteral("OutputOptions"));
  d.setWindowTitle(QStringLiteral("Output Options"));
  auto* layout = new QVBoxLayout(&d);
  auto* gruppo = new QButtonGroup(&d);
  // Each button's id in the group is its enum value, so checkedId converts straight back to the
  // choice.
  const std::pair<UscitaReport, const char*> scelte[] = {{UscitaReport::Stampante, "Stampante"},
                                                         {UscitaReport::Anteprima, "Anteprima"},
                                                         {UscitaReport::Pdf, "File: Adobe Acrobat (PDF)"}};
  for (const auto& [uscita, testo] : scelte) {
    auto* b = new QRadioButton(QString::fromUtf8(testo), &d);
    gruppo->addButton(b, static_cast<int>(uscita));
    layout->addWidget(b);
  }
  // Preview is preselected.
  gruppo->button(static_cast<int>(UscitaReport::Anteprima))->setChecked(true);
  auto* pulsanti = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
  QObject::connect(pulsanti, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  QObject::connect(pulsanti, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  layout->addWidget(pulsanti);
  // Both Cancel and closing the window give nullopt.
  if (d.exec() != QDialog::Accepted) return std::nullopt;
  return static_cast<UscitaReport>(gruppo->checkedId());
}

// The preview opens where a page can be read: most of the screen the editor
// is on, centred there. Shown again, it takes the place and size the user
// left it at. Either way it fits the screen it opens on.
void DisponiAnteprima(QDialog& anteprima, const QByteArray& geometria, const QWidget* genitore) {
  // The saved geometry is used when there is one and it restores. Otherwise the preview takes 90%
  // of the available area of the editor's screen, or of the primary screen, centred there. For
  // example, an area of 1920x1040 gives 1728x936.
  if (geometria.isEmpty() || !anteprima.restoreGeometry(geometria)) {
    const QScreen* schermo = genitore ? genitore->screen() : QGuiApplication::primaryScreen();
    if (schermo) {
      const QRect area = schermo->availableGeometry();
      QRect posto(QPoint(), area.size() * 9 / 10);
      posto.moveCenter(area.center());
      anteprima.setGeometry(posto);
    }
  }
  AdattaFormSchermo(&anteprima);
}

}  // namespace

StampaReport::StampaReport(QWidget* genitore) : genitore_(genitore) {
  // The default hooks open modal dialogs on genitore_; callers may replace any of them.
  ScegliUscita = [this] { return DialogoOpzioniUscita(genitore_); };
  ImpostaStampante = [this](QPrinter& stampante) {
    QPrintDialog dialogo(&stampante, genitore_);
    return dialogo.exec() == QDialog::Accepted;
  };
  // By default, rows come from the registered row functions.
  RigaDellaTabella = RigaReportRegistrata;
  // In front of the user, who is waiting for the report, and in the list.
  Errore = [](const std::string& testo) {
    if (FormMain* f = FinestraPrincipale()) f->GestisciEccezione(testo);
    Prompt().Messaggio(testo);
  };
}

// A missing layout or row source is reported through Errore and returns false. A cancelled output
// choice returns false without a message.
bool StampaReport::Stampa(int32_t tabella) {
  const std::string nome = NomeReport(tabella);
  const LayoutReport* layout = LayoutDiReport(nome);
  if (!layout) {
    Errore("Report della tabella " + std::to_string(tabella) + " non trovato");
    return false;
  }
  // When no RigaDellaTabella is set, an empty row function is passed to SorgenteTabella.
  const SorgenteRighe sorgente = SorgenteTabella(tabella, RigaDellaTabella ? RigaDellaTabella(tabella) : RigaReportFn{});
  if (!sorgente.Conta) {
    Errore("Report " + nome + ": righe della tabella non disponibili");
    return false;
  }
  // A missing chooser counts as a cancelled choice.
  const auto uscita = ScegliUscita ? ScegliUscita() : std::nullopt;
  if (!uscita) return false;
  return StampaSu(*uscita, *layout, sorgente);
}

bool StampaReport::StampaSu(UscitaReport uscita, const LayoutReport& layout, const SorgenteRighe& sorgente) {
  // Derived once from the configuration file name and printed in every page heading.
  const std::string centrale = CentraleReport(G().NomeFileConfigurazione);
  // The progress window opens with the painting, once the file or the
  // printer is chosen: never over their dialogs, never when they are cancelled.
  std::unique_ptr<QProgressDialog> progresso;
  const AvanzamentoReport avanzamento = [&](int32_t fatte, int32_t totale) {
    if (!progresso) {
      progresso = std::make_unique<QProgressDialog>(QString::fromStdString(layout.titolo), QStringLiteral("Annulla"),
                                                    0, 1, genitore_);
      progresso->setObjectName(QStringLiteral("ProgressoReport"));
      progresso->setWindowModality(Qt::WindowModal);
      progresso->setMinimumDuration(500);
    }
    // The maximum is at least 1, so a zero-row report still has a valid range. Its final call (0,
    // 0) shows value 0 of 1.
    progresso->setMaximum(std::max(1, totale));
    progresso->setValue(std::min(fatte, totale));
    return !progresso->wasCanceled();
  };
  // Every way out either has the file or the printout, or tells why not;
  // only closing a dialog (the user's own choice) ends quietly.
  auto pdf = [&](const std::string& file) {
    std::string errore;
    if (ReportPdf(layout, sorgente, centrale, file, errore, avanzamento)) return true;
    if (Errore) Errore(errore);
    return false;
  };
  auto suStampante = [&](QPrinter& stampante) {
    // A PDF chosen in the printer dialog is written like the PDF output:
    // whole or not at all.
    if (stampante.outputFormat() == QPrinter::PdfFormat) return pdf(stampante.outputFileName().toStdString());
    if (DisegnaReport(stampante, layout, sorgente, centrale, avanzamento)) return true;
    // A stop is told from a failure by whether the progress dialog was cancelled. Without a
    // dialog, it is reported as a failure.
    if (Errore)
      Errore(progresso && progresso->wasCanceled() ? "Stampa del report " + layout.nome + " interrotta"
                                                   : "Stampa del report " + layout.nome + " non riuscita");
    return false;
  };

  switch (uscita) {
    case UscitaReport::Pdf: {
      // The suggested name is the report name plus .pdf, in the configurations folder when one is
      // set.
      const std::string cartella = G().CartellaConfigurazioni.empty()
                                       ? layout.nome + ".pdf"
                                       : G().CartellaConfigurazioni + "/" + layout.nome + ".pdf";
      const std::string file = Prompt().SalvaFile("Output Options", cartella, FiltroPdf);
      // An empty name means the save dialog was cancelled, so it ends without an error.
      if (file.empty()) return false;
      return pdf(file);
    }
    case UscitaReport::Anteprima: {
      // The preview paints into its own printer. paintRequested repaints the whole report each
      // time the widget asks, with no progress callback.
      QPrinter stampante(QPrinter::HighResolution);
      QDialog anteprima(genitore_);
      anteprima.setObjectName(QStringLiteral("ReportPreview"));
      anteprima.setWindowTitle(QStringLiteral("Report Preview"));
      auto* colonna = new QVBoxLayout(&anteprima);
      auto* barra = new QToolBar(&anteprima);
      auto* vista = new QPrintPreviewWidget(&stampante, &anteprima);
      vista->setObjectName(QStringLiteral("VistaReport"));
      colonna->addWidget(barra);
      colonna->addWidget(vista, 1);
      QObject::connect(vista, &QPrintPreviewWidget::paintRequested, &anteprima,
                       [&](QPrinter* p) { DisegnaReport(*p, layout, sorgente, centrale); });
      // Printing from the preview takes the same road as the printer output.
      bool esito = true;
      // esito starts true, so closing the preview without printing returns true. A failed print
      // keeps the preview open, and false is returned unless a later print succeeds.
      barra->addAction(QStringLiteral("Stampa..."), &anteprima, [&] {
        if (!ImpostaStampante || !ImpostaStampante(stampante)) return;
        esito = suStampante(stampante);
        if (esito) anteprima.accept();
      });
      barra->addSeparator();
      barra->addAction(QStringLiteral("Pagina precedente"), vista,
                       [vista] { vista->setCurrentPage(vista->currentPage() - 1); });
      barra->addAction(QStringLiteral("Pagina successiva"), vista,
                       [vista] { vista->setCurrentPage(vista->currentPage() + 1); });
      barra->addAction(QStringLiteral("Ingrandisci"), vista, [vista] { vista->zoomIn(); });
      barra->addAction(QStringLiteral("Riduci"), vista, [vista] { vista->zoomOut(); });
      barra->addAction(QStringLiteral("Adatta"), vista, [vista] { vista->fitToWidth(); });
      barra->addSeparator();
      barra->addAction(QStringLiteral("Chiudi"), &anteprima, [&anteprima] { anteprima.reject(); });
      DisponiAnteprima(anteprima, geometriaAnteprima_, genitore_);
      // The page as wide as the window: its text as large as on paper, or larger.
      vista->fitToWidth();
      anteprima.exec();
      // Saved however the preview was closed.
      geometriaAnteprima_ = anteprima.saveGeometry();
      return esito;
    }
    case UscitaReport::Stampante: {
      QPrinter stampante(QPrinter::HighResolution);
      // A cancelled printer dialog ends without an error.
      if (!ImpostaStampante || !ImpostaStampante(stampante)) return false;
      return suStampante(stampante);
    }
  }
  // Reached only for a value outside the three enumerators.
  return false;
}
