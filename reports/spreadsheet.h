#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

// The one component that writes spreadsheets. Every export of the client fills sheet 1 of a new
// workbook cell by cell through it; at SetVisible(true) the workbook is saved as a new .xlsx file
// in the folder for such files and opened with the desktop's spreadsheet program, where the user
// looks at it, saves it elsewhere or throws it away. The file is written the same whatever the
// user's locale (numbers in it always carry a decimal point).
namespace korvet {

// How a finished workbook is put in front of the user. `available` tells whether there is a
// program that opens workbooks at all; `open` hands it one file (false when that failed).
// Tests replace the desktop's opener with a recorder; the writing itself stays real.
struct WorkbookOpener {
    std::function<bool()> available;
    std::function<bool(const QString& path)> open;
};
// The desktop's opener: the program the desktop associates with .xlsx files.
WorkbookOpener desktopWorkbookOpener();
// Installs an opener for every writer (an empty one restores the desktop's); returns the
// previous one.
WorkbookOpener setWorkbookOpener(WorkbookOpener opener);

// The folder the workbooks are saved in: "Табель" in the user's documents folder (the home
// folder when there is no documents folder), created when missing.
QString defaultWorkbookFolder();
QString workbookFolder();
// Sets the folder for every writer (empty restores the default); returns the previous setting.
QString setWorkbookFolder(const QString& folder);

// A failure to save a finished workbook. It is not handled by the writer: it reaches the
// exporting window's handler and the standard error display.
class SpreadsheetError : public std::runtime_error {
public:
    explicit SpreadsheetError(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Reads a cell text the way a spreadsheet reads typed input: blanks around it, an optional
// sign, digits with at most one decimal mark (the given one) and an optional exponent make a
// number; anything else stays a text.
bool readsAsNumber(const QString& text, QChar decimalMark, double* value = nullptr);

// Width of a column, in the spreadsheet's character units, that shows the given text whole:
// counted in characters (not bytes), capital letters a little wider, bold text wider still.
double fittedColumnWidth(const QString& text, bool bold);

// The file name of a workbook saved at `when`: "<title> YYYY-MM-DD HH-mm-ss.xlsx", and
// "<title> YYYY-MM-DD HH-mm-ss (n).xlsx" for the n-th file of the same second. Characters that
// a file name cannot hold are replaced.
QString workbookFileName(const QString& title, const QDateTime& when, int n = 1);

class SpreadsheetWriter {
public:
    SpreadsheetWriter();
    ~SpreadsheetWriter();
    SpreadsheetWriter(const SpreadsheetWriter&) = delete;
    SpreadsheetWriter& operator=(const SpreadsheetWriter&) = delete;

    // Starts a new, empty workbook with one sheet and makes it the one the writer fills.
    // Returns 1, or -1 after telling the user "Ошибка открытия файла Microsoft Excel." when the
    // workbook cannot be started (no folder to save it in; an existing file name, which this
    // writer cannot fill). Whether a program opens workbooks is not asked here: the workbook is
    // saved in any case.
    int OpenWorkbook(const QString& fileName);

    // SetVisible(false) keeps the workbook out of sight while it is filled; SetVisible(true)
    // saves it under a new name in the workbook folder and opens it with the spreadsheet
    // program. Returns 1. A workbook that cannot be saved throws SpreadsheetError. When there
    // is no such program, or it does not open the saved file, the user sees "Невозможно открыть
    // Microsoft Excel.", "Ошибка открытия файла Microsoft Excel." and where the file is.
    int SetVisible(bool visible);

    // Writes one text into one cell of a sheet (numbers from 1, column before row). An empty
    // text writes nothing. as_text gives the cell the text format "@" so the text is kept as it
    // stands; otherwise a text that reads as a number (with the system's decimal mark) is
    // stored as a number. fit_column sets the column's width to its widest content; bold sets
    // the cell's font bold or not bold. Returns 1, or -1 after telling the user which cell
    // failed.
    int WriteCell(int sheet, int column, int row, const QString& text, bool as_text,
                  bool fit_column, bool bold);
    // The plain form: only the value is written; the format, width and font are left alone.
    int WriteCell(int sheet, int column, int row, const QString& text);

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
    int writeCell(int sheet, int column, int row, const QString& text,
                  const CellOptions* formatted);
    QString saveWorkbook();
    static const WorkbookOpener& currentOpener();

    std::unique_ptr<Workbook> book_;
    bool visible_ = false;
    QChar decimalMark_;
    QString lastSaved_;
};

// The writer instance that the price list and the summary reports share for the whole run.
SpreadsheetWriter& sharedSpreadsheetWriter();

}  // namespace korvet
