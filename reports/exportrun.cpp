/*
 * Runs the client's spreadsheet exports and turns their failures into message boxes. runExport
 * gives each export its own SpreadsheetWriter with the desktop opener. While the caller's fill
 * runs, ExportScope keeps the window disabled and the progress visible. Afterwards the writer's
 * failed cells, and any SpreadsheetError thrown, go through tell. tell maps each error kind to a
 * box worded by spreadsheetErrorText and spreadsheetErrorCaption. previewReport hands the print
 * preview a PDF action that saves into the workbook folder, reports where the file went, and
 * reports PdfError failures.
 */
#include "reports/exportrun.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "ui/messages.h"
#include "ui/wire.h"

namespace korvet {

namespace {

// The MIME type whose default handler xdg-mime is asked for, that of .xlsx workbooks.
const char* const kXlsxMime = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// A program for workbooks exists on this desktop.
bool desktopHasSpreadsheetProgram() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    // On these platforms no check is made; a failed opening is reported when it happens.
    return true;
#else
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return false;
    const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (mime.isEmpty())
        return true;  // xdg-open will find one if anything can
    QProcess p;
    p.start(mime,
            {QStringLiteral("query"), QStringLiteral("default"), QString::fromLatin1(kXlsxMime)});
    // The query gets ten seconds; a hung xdg-mime is killed and reaped before the QProcess goes
    // out of scope.
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        return true;  // no answer: let the opening itself tell
    }
    // xdg-mime prints the handler's desktop file, or nothing when no program is associated, so
    // empty output means no spreadsheet program.
    return !QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed().isEmpty();
#endif
}

const QString kCannotStartExcel = QStringLiteral("Невозможно открыть Microsoft Excel.");
const QString kCannotOpenWorkbook = QStringLiteral("Ошибка открытия файла Microsoft Excel.");

// The window out of the user's reach, and the progress in sight, for the length of an export.
class ExportScope {
public:
    // The enabled state is recorded so that the destructor re-enables only a window that was
    // enabled before, leaving one disabled by an outer caller as it was.
    ExportScope(QWidget* window, QProgressBar* bar) : window_(window), bar_(bar) {
        wasEnabled_ = window_->isEnabled();
        window_->setEnabled(false);
        if (!bar_) {
            // Without a bar of its own, the window gets a window-modal progress dialog without a
            // cancel button, owned by the scope and hidden in the destructor.
            dialog_ = std::make_unique<QProgressDialog>(window_);
            dialog_->setObjectName(QStringLiteral("ExportProgress"));
            dialog_->setWindowTitle(QStringLiteral("Excel"));
            dialog_->setLabelText(QStringLiteral("Excel"));
            dialog_->setCancelButton(nullptr);
            dialog_->setWindowModality(Qt::WindowModal);
            dialog_->setAutoClose(false);
            dialog_->setAutoReset(false);
            dialog_->setMinimumDuration(0);
            // shown_ is the dialog's inner bar; if none is found, show() only processes events.
            shown_ = dialog_->findChild<QProgressBar*>();
            dialog_->show();
        } else {
            shown_ = bar_;
            bar_->setVisible(true);
        }
        if (shown_) {
            // A range of 0..1 at 0 shows an empty bar instead of a busy indicator before the first
            // report.
            shown_->setRange(0, 1);
            shown_->setValue(0);
        }
    }
    ~ExportScope() {
        if (dialog_)
            dialog_->hide();
        else if (bar_)
            bar_->setVisible(false);
        if (window_ && wasEnabled_)
            window_->setEnabled(true);
    }
    ExportScope(const ExportScope&) = delete;
    ExportScope& operator=(const ExportScope&) = delete;

    void show(int done, int total) {
        if (shown_) {
            // A total of zero or less still gives a range of at least one, e.g. show(3, 0) sets
            // range 0..1 and value 1; show(5, 3) is clamped to 3.
            const int top = std::max(total, 1);
            shown_->setRange(0, top);
            shown_->setValue(std::clamp(done, 0, top));
        }
        // The window stays disabled: what is processed here only repaints it.
        QApplication::processEvents();
    }

private:
    // QPointer lets the destructor skip re-enabling a window deleted during the fill.
    QPointer<QWidget> window_;
    QProgressBar* bar_;
    std::unique_ptr<QProgressDialog> dialog_;
    QProgressBar* shown_ = nullptr;
    bool wasEnabled_ = true;
};

// Shows one box per error. CannotStart uses the workbook-opening text with the default caption,
// and CannotSave goes through msg::showException rather than msg::error.
void tell(const SpreadsheetError& e) {
    switch (e.kind()) {
        case SpreadsheetError::Kind::CannotStart:
            msg::error(kCannotOpenWorkbook);
            return;
        case SpreadsheetError::Kind::BadSheet:
        case SpreadsheetError::Kind::CellFailed:
            msg::error(spreadsheetErrorText(e), spreadsheetErrorCaption(e));
            return;
        case SpreadsheetError::Kind::CannotOpen:
            // One box: the workbook is saved, only no program could show it.
            msg::error(spreadsheetErrorText(e), spreadsheetErrorCaption(e));
            return;
        case SpreadsheetError::Kind::CannotSave:
            msg::showException(spreadsheetErrorText(e));
            return;
    }
}

void tellFailedCells(const SpreadsheetWriter& writer) {
    // Each failed cell gets a box of its own, in the order the writer recorded them.
    for (const SpreadsheetError& cell : writer.failedCells())
        tell(cell);
}

}  // namespace

QString spreadsheetErrorText(const SpreadsheetError& e) {
    switch (e.kind()) {
        case SpreadsheetError::Kind::CannotStart:
            return kCannotOpenWorkbook;
        case SpreadsheetError::Kind::BadSheet:
        case SpreadsheetError::Kind::CellFailed:
            return QStringLiteral("Ошибка при записи: лист %1, столбец %2, строка %3")
                .arg(e.sheet())
                .arg(e.column())
                .arg(e.row());
        case SpreadsheetError::Kind::CannotOpen:
            return kCannotStartExcel + QStringLiteral("\nФайл сохранён: ") +
                   QDir::toNativeSeparators(e.where());
        case SpreadsheetError::Kind::CannotSave:
            return QStringLiteral("Не удалось сохранить книгу в папке ") +
                   QDir::toNativeSeparators(e.where()) +
                   (e.detail().isEmpty() ? QString() : QStringLiteral(": ") + e.detail());
    }
    // Reached only for a kind value outside the cases above, falling back to the exception's own
    // text.
    return QString::fromUtf8(e.what());
}

QString spreadsheetErrorCaption(const SpreadsheetError& e) {
    switch (e.kind()) {
        case SpreadsheetError::Kind::BadSheet:
            return QStringLiteral("Ошибочный номер листа Microsoft Excel");
        case SpreadsheetError::Kind::CellFailed:
            return QStringLiteral("Ошибка Microsoft Excel");
        case SpreadsheetError::Kind::CannotStart:
        case SpreadsheetError::Kind::CannotOpen:
        case SpreadsheetError::Kind::CannotSave:
            break;
    }
    // Kinds without a caption of their own share this generic one.
    return QStringLiteral("Ошибка");
}

WorkbookOpener desktopWorkbookOpener() {
    return {desktopHasSpreadsheetProgram, [](const QString& path) {
                return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
            }};
}

bool runExport(QWidget* window, QProgressBar* bar, const ExportFill& fill) {
    // The writer is made outside the try so that the catch blocks can still report its failed
    // cells.
    SpreadsheetWriter writer(desktopWorkbookOpener());
    try {
        {
            const WaitCursor wait;
            ExportScope scope(window, bar);
            fill(writer, [&scope](int done, int total) { scope.show(done, total); });
        }
        // Cells that failed do not make the export fail: they are reported, and the result is
        // still true.
        tellFailedCells(writer);
        return true;
    } catch (const SpreadsheetError& e) {
        tellFailedCells(writer);
        tell(e);
    } catch (...) {
        tellFailedCells(writer);
        // Any other exception is rethrown after the failed cells are told, with the window already
        // restored by the scope.
        throw;
    }
    // Reached only after a SpreadsheetError has been told.
    return false;
}

QString exportCaption(int written, int total) {
    // For example, exportCaption(3, 10) gives "Excel (3 из 10)".
    return QStringLiteral("Excel (") + QString::number(written) + QStringLiteral(" из ") +
           QString::number(total) + QLatin1Char(')');
}

QString exportCaption(int written) {
    return QStringLiteral("Excel (") + QString::number(written) + QStringLiteral(" из ...)");
}

QString pdfSavedMessage(const QString& path) {
    return QStringLiteral("Отчет сохранен в файл\n%1").arg(QDir::toNativeSeparators(path));
}

void previewReport(report::Layout& layout, QWidget* parent) {
    layout.preview(parent, [](const report::Document& doc, const report::PageProgress& progress) {
        QString path;
        try {
            path = report::savePdfToFolder(doc, progress);
            // An empty path comes back when the user cancelled the PDF progress.
            if (path.isEmpty())
                return;  // cancelled: no file, nothing to tell
        } catch (const report::PdfError& e) {
            // A NoFolder error names the folder that could not be used; any other PdfError names
            // the file that was not written.
            msg::showException(e.kind() == report::PdfError::Kind::NoFolder
                                   ? QStringLiteral("Папка для файлов недоступна: %1").arg(e.path())
                                   : QStringLiteral("Не удалось записать файл %1").arg(e.path()));
            return;
        }
        msg::info(pdfSavedMessage(path), kPdfSavedCaption);
    });
}

}  // namespace korvet
