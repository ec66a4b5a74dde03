#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

// The one component that writes spreadsheets. Every export of the client fills sheet 1 of a new
// workbook cell by cell through it; at SetVisible(true) the workbook is saved as a new .xlsx file
// in the folder for such files and opened with the desktop's spreadsheet program, where the user
// looks at it, saves it elsewhere or throws it away. The file is written the same whatever the
// user's locale (numbers in it always carry a decimal point). A writer serves one export: the
// export makes it, fills it and lets it go (reports/exportrun.h). The writer speaks to nobody:
// it returns what it did or throws SpreadsheetError, and the exporting window tells the user.
namespace korvet {

// How a finished workbook is put in front of the user. `available` tells whether there is a
// program that opens workbooks at all; `open` hands it one file (false when that failed).
// A writer is given the desktop's opener by the window that exports (reports/exportrun.h);
// tests replace it with a recorder, the writing itself stays real.
struct WorkbookOpener {
    std::function<bool()> available;
    std::function<bool(const QString& path)> open;
};
// Installs an opener for every writer, in place of the one each was made with (an empty one
// gives every writer its own again); returns the previous one.
WorkbookOpener setWorkbookOpener(WorkbookOpener opener);

// The folder the workbooks are saved in: "Табель" in the user's documents folder (the home
// folder when there is no documents folder), created when missing.
QString defaultWorkbookFolder();
QString workbookFolder();
// Sets the folder for every writer (empty restores the default); returns the previous setting.
QString setWorkbookFolder(const QString& folder);

// What the writer could not do. The writer tells nobody: the exporting window tells the user in
// the writer's fixed words (reports/exportrun.h).
class SpreadsheetError : public std::runtime_error {
public:
    enum class Kind {
        CannotStart,  // no workbook could be started (no folder to save it in, a file name given)
        BadSheet,     // a cell of a sheet the workbook does not have (or of no workbook at all)
        CellFailed,   // a cell that cannot hold its address or its text
        CannotSave,   // the finished workbook could not be saved into its folder
        CannotOpen,   // the workbook was saved, but no program opened it
    };

    // A failure of the workbook: `where` is the folder (CannotStart, CannotSave) or the saved
    // file (CannotOpen); `detail` the reason as the file library gives it, when it gives one.
    SpreadsheetError(Kind kind, const QString& where, const QString& detail = {});
    // A failure of one cell (BadSheet, CellFailed).
    SpreadsheetError(Kind kind, int sheet, int column, int row);

    Kind kind() const { return kind_; }
    const QString& where() const { return where_; }
    const QString& detail() const { return detail_; }
    int sheet() const { return sheet_; }
    int column() const { return column_; }
    int row() const { return row_; }

private:
    Kind kind_;
    QString where_;
    QString detail_;
    int sheet_ = 0, column_ = 0, row_ = 0;
};

// Reads a cell text the way a spreadsheet reads typed input: blanks around it, an optional
// sign, digits with at most one decimal mark (the given one) and an optional exponent make a
// number; anything else stays a text.
bool readsAsNumber(const QString& text, QChar decimalMark, double* value = nullptr);

// Width of a column, in the spreadsheet's character units, that shows the given text whole:
// counted in characters (not bytes), capital letters a little wider, bold text wider still.
double fittedColumnWidth(const QString& text, bool bold);

// A title made fit for a file name: trimmed, each character no file name may hold (/\:*?"<>| and
// control characters) replaced by "_", `fallback` for an empty one.
QString fileNameStem(const QString& title, const QString& fallback);

// The file name of a workbook saved at `when`: "<title> YYYY-MM-DD HH-mm-ss.xlsx", and
// "<title> YYYY-MM-DD HH-mm-ss (n).xlsx" for the n-th file of the same second. Characters that
// a file name cannot hold are replaced.
QString workbookFileName(const QString& title, const QDateTime& when, int n = 1);

class SpreadsheetWriter {
public:
    // `opener` puts the finished workbook in front of the user, unless one is installed for
    // every writer (setWorkbookOpener); without either no program opens it.
    explicit SpreadsheetWriter(WorkbookOpener opener = {});
    ~SpreadsheetWriter();
    SpreadsheetWriter(const SpreadsheetWriter&) = delete;
    SpreadsheetWriter& operator=(const SpreadsheetWriter&) = delete;

    // Starts a new, empty workbook with one sheet and makes it the one the writer fills.
    // Throws SpreadsheetError CannotStart when the workbook cannot be started (no folder to save
    // it in; an existing file name, which this writer cannot fill). Whether a program opens
    // workbooks is not asked here: the workbook is saved in any case.
    void OpenWorkbook(const QString& fileName);

    // SetVisible(false) keeps the workbook out of sight while it is filled; SetVisible(true)
    // saves it under a new name in the workbook folder and opens it with the spreadsheet
    // program. Nothing happens before a workbook is open, nor when nothing changed since it was
    // last saved. Throws SpreadsheetError CannotSave when the workbook cannot be saved, and
    // CannotOpen (naming the saved file, which is kept) when there is no such program or it
    // does not open the file.
    void SetVisible(bool visible);

    // Writes one text into one cell of a sheet (numbers from 1, column before row). An empty
    // text writes nothing. as_text gives the cell the text format "@" so the text is kept as it
    // stands; otherwise a text that reads as a number (with the system's decimal mark) is
    // stored as a number. fit_column sets the column's width to its widest content; bold sets
    // the cell's font bold or not bold. False when the cell could not be written: the failure
    // is kept (failedCells) and the export goes on with the next cell.
    bool WriteCell(int sheet, int column, int row, const QString& text, bool as_text,
                   bool fit_column, bool bold);
    // The plain form: only the value is written; the format, width and font are left alone.
    bool WriteCell(int sheet, int column, int row, const QString& text);

    // The cells that could not be written, in the order they were tried.
    const std::vector<SpreadsheetError>& failedCells() const { return failedCells_; }

    // The name the next saved file of the open workbook begins with ("Книга" unless set).
    void setTitle(const QString& title);
    QString title() const;

    // The decimal mark numbers are read with (the system's unless set).
    void setDecimalMark(QChar mark) { decimalMark_ = mark; }
    QChar decimalMark() const { return decimalMark_; }

    // True once OpenWorkbook has bound the writer to a workbook.
    bool isBound() const;
    bool isVisible() const { return visible_; }
    // The file last saved by SetVisible(true) (empty before).
    const QString& lastSavedFile() const { return lastSaved_; }

    struct Workbook;

private:
    struct CellOptions {
        bool asText;
        bool fitColumn;
        bool bold;
    };
    // formatted is null for the plain form.
    bool writeCell(int sheet, int column, int row, const QString& text,
                   const CellOptions* formatted);
    bool failCell(SpreadsheetError::Kind kind, int sheet, int column, int row);
    QString saveWorkbook();
    const WorkbookOpener& currentOpener() const;

    std::unique_ptr<Workbook> book_;
    bool visible_ = false;
    QChar decimalMark_;
    QString lastSaved_;
    WorkbookOpener fallbackOpener_;
    std::vector<SpreadsheetError> failedCells_;
};

// How far an export is: `done` of `total` records written.
using ExportProgress = std::function<void(int done, int total)>;

}  // namespace korvet
