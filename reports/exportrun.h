#pragma once

#include <QString>
#include <functional>

#include "data/dataset.h"
#include "reports/report.h"
#include "reports/spreadsheet.h"

class QProgressBar;
class QWidget;

// How a window runs an export and speaks of its outcome: every "Excel" button of the client and
// the "PDF" button of the print preview go through here, so that the user hears of the
// spreadsheet writer's and the report engine's failures in the same words everywhere.
namespace korvet {

// Closes a query when the scope ends: an export or a printed report leaves its query closed,
// also after an error.
class CloseAfter {
public:
    explicit CloseAfter(Dataset& query) : query_(query) {}
    ~CloseAfter() { query_.close(); }
    CloseAfter(const CloseAfter&) = delete;
    CloseAfter& operator=(const CloseAfter&) = delete;

private:
    Dataset& query_;
};

// The desktop's way of opening a finished workbook: the program the desktop associates with
// .xlsx files.
WorkbookOpener desktopWorkbookOpener();

// Fills a workbook through the writer of the export and reports each record written.
using ExportFill = std::function<void(SpreadsheetWriter& writer, const ExportProgress& progress)>;

// Runs one export like a rebuild: a writer of its own, the window disabled for the whole fill
// (nothing in it, a refresh or another month, can change the query being written), the
// hourglass, and the progress on `bar` (shown for the fill and hidden again), or in a progress
// dialog over the window when it has no bar. The user interface is kept up to date between
// records. Afterwards the user is told of every cell that could not be written and of a
// workbook that could not be started, saved or opened, in the writer's words; other errors go
// on to the caller once the window is back. True when the workbook was filled and shown.
bool runExport(QWidget* window, QProgressBar* bar, const ExportFill& fill);

// The words of a writer's failure, as the user is told them.
QString spreadsheetErrorText(const SpreadsheetError& e);
QString spreadsheetErrorCaption(const SpreadsheetError& e);

// The caption of an "Excel" button while its export runs: "Excel (k из N)", or "Excel (k из
// ...)" where the number of sheet rows is not known beforehand.
QString exportCaption(int written, int total);
QString exportCaption(int written);

// Generates the layout from its open query and shows it in the print preview, whose "PDF"
// button saves the report into the workbook folder and tells the user where it is.
void previewReport(report::Layout& layout, QWidget* parent);

// What the "PDF" button of the preview tells: "Отчет сохранен в файл" and the file, caption
// "PDF".
inline const QString kPdfSavedCaption = QStringLiteral("PDF");
QString pdfSavedMessage(const QString& path);

}  // namespace korvet
