#pragma once
// Printing of the table reports on Qt PrintSupport: the built-in layout of
// each report painted page by page on a PDF writer or a printer, with a
// preview, fed row by row by a row source. The rows and layouts come from
// editor/core/report.h.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QByteArray>

#include "editor/core/report.h"

class QPagedPaintDevice;
class QPrinter;
class QWidget;

// Called every few rows with the rows done and the total; false stops.
using AvanzamentoReport = std::function<bool(int32_t fatte, int32_t totale)>;

// Paints the report on dev. The row count is asked from the source once,
// here. False when stopped by the progress callback.
bool DisegnaReport(QPagedPaintDevice& dev, const LayoutReport& layout, const SorgenteRighe& sorgente,
                   const std::string& centrale, const AvanzamentoReport& avanzamento = {});

// The report as a PDF file, written whole or not at all. False with the
// reason in errore (no file name, stopped, or the file could not be composed
// or written).
bool ReportPdf(const LayoutReport& layout, const SorgenteRighe& sorgente, const std::string& centrale,
               const std::string& file, std::string& errore, const AvanzamentoReport& avanzamento = {});

enum class UscitaReport { Stampante, Anteprima, Pdf };

// "stampa tabella": prints the report of the current table to the output the
// user chooses. The chooser and the painting of the preview and printer are
// replaceable, so that tests drive it without modal dialogs.
class StampaReport {
 public:
  explicit StampaReport(QWidget* genitore = nullptr);

  // Output choice; by default the "Output Options" dialog. nullopt = cancelled.
  std::function<std::optional<UscitaReport>()> ScegliUscita;
  // The printer dialog (printer, or a PDF file chosen there); false = cancelled.
  std::function<bool(QPrinter&)> ImpostaStampante;
  // Where errors go (the program-wide handler by default).
  std::function<void(const std::string&)> Errore;
  // The row function of a table (the registered ones by default).
  std::function<RigaReportFn(int32_t tabella)> RigaDellaTabella;

  // Prints the report of `tabella` (9 and 21: the system report). False when
  // cancelled or failed (the error has been reported).
  bool Stampa(int32_t tabella);

 private:
  bool StampaSu(UscitaReport uscita, const LayoutReport& layout, const SorgenteRighe& sorgente);

  QWidget* genitore_;
  // Where the user left the preview, to open it there again.
  QByteArray geometriaAnteprima_;
};

// Filter of the PDF output in the file dialog.
inline constexpr const char* FiltroPdf = "Adobe Acrobat (PDF) (*.pdf)";
