/*
 * Keeps a workbook in memory while an export fills it, then writes it as an .xlsx file with
 * libxlsxwriter and hands the file to an opener. OpenWorkbook checks that the workbook folder can
 * be made and written to, then creates an empty in-memory Workbook. WriteCell stores each cell's
 * text, whether it reads as a number, its look and the width it needs. SetVisible(true) calls
 * saveWorkbook, which writes every stored cell under a passing name and renames the file to a free
 * name built from the title and the time. It then calls the installed opener, or the writer's own
 * when none is installed. The opener and the folder setting are statics shared by every writer in
 * the process.
 */
#include "reports/spreadsheet.h"

#include <locale.h>
#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUuid>
#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "data/numbers.h"

namespace korvet {

namespace {

// The limits of a worksheet and of one cell's text in the .xlsx format.
constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;
constexpr int kMaxTextLength = 32767;
constexpr double kMaxColumnWidth = 255.0;
// A new workbook has this many sheets.
constexpr int kSheetCount = 1;

// The name of every sheet the save adds. With kSheetCount at one, no two sheets ever share it.
const char* const kSheetName = "Лист1";
// The title of a new workbook, and the file name stem when the title trims to nothing.
const char* const kDefaultTitle = "Книга";

// This is a function-local static, built on first use and shared by every writer.
// setWorkbookOpener replaces it and currentOpener reads it.
WorkbookOpener& opener() {
    static WorkbookOpener o;
    return o;
}

// Empty means the default folder. It is read again at each OpenWorkbook and each save, so a change
// reaches every writer.
QString& folderSetting() {
    static QString f;
    return f;
}

// libxlsxwriter writes every number of the file (values, column widths, margins) with the C
// library's printf, which follows LC_NUMERIC; a Qt application takes that from the user's
// environment, and a Russian one would put decimal commas into the XML, which no spreadsheet
// program reads. While it lives, this thread writes numbers the C way; the rest of the
// locale, other threads and the process's own setting are left as they are.
class CNumericLocale {
public:
    CNumericLocale() {
        // The thread's current locale is copied first because newlocale takes over its base on
        // success. Only the numeric category of the copy is replaced, so the thread's other
        // categories stay as they were.
        const locale_t base = duplocale(uselocale(locale_t(0)));
        if (base == locale_t(0))
            return;
        own_ = newlocale(LC_NUMERIC_MASK, "C", base);
        if (own_ == locale_t(0)) {
            // On failure newlocale leaves base untouched, so the copy must be freed here.
            freelocale(base);
            return;
        }
        // previous_ is what the thread used before, possibly the global locale, and the destructor
        // puts it back.
        previous_ = uselocale(own_);
    }
    ~CNumericLocale() {
        // When the constructor failed, nothing was switched, so there is nothing to restore or
        // free.
        if (own_ == locale_t(0))
            return;
        uselocale(previous_);
        freelocale(own_);
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;
    // saveWorkbook refuses to write when this is false, because numbers would then follow the
    // user's locale.
    bool active() const { return own_ != locale_t(0); }

private:
    locale_t own_ = locale_t(0);
    locale_t previous_ = locale_t(0);
};

// Estimates the width of one code point in character units. ASCII capitals and U+0400..U+042F
// count 1.25, other ASCII and the rest of Cyrillic count 1.0. The listed East Asian blocks count
// 2.0, any other upper-case letter 1.25, and everything else 1.0. For example 'A' gives 1.25 and
// 'a' gives 1.0.
double charWidth(char32_t c) {
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? 1.25 : 1.0;
    if (c >= 0x400 && c <= 0x45F)
        return (c <= 0x42F) ? 1.25 : 1.0;  // Cyrillic
    // East Asian wide characters take two columns.
    if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
        (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
        (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
        (c >= 0x20000 && c <= 0x3FFFD))
        return 2.0;
    // Reached only outside the ranges above, so this catches capitals of other scripts, such as
    // Greek.
    if (QChar::isUpper(c))
        return 1.25;
    return 1.0;
}

}  // namespace

WorkbookOpener setWorkbookOpener(WorkbookOpener o) {
    // The previous opener is returned so that the caller can put it back later. An opener whose
    // open is empty makes every writer use its own again.
    WorkbookOpener old = opener();
    opener() = std::move(o);
    return old;
}

QString defaultWorkbookFolder() {
    // This location can be empty, and the home folder stands in for it then.
    QString base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (base.isEmpty())
        base = QDir::homePath();
    return QDir(base).filePath(QStringLiteral("Табель"));
}

QString workbookFolder() {
    return folderSetting().isEmpty() ? defaultWorkbookFolder() : folderSetting();
}

QString setWorkbookFolder(const QString& folder) {
    QString old = folderSetting();
    folderSetting() = folder;
    return old;
}

namespace {

// The fixed text each Kind puts at the start of what(). The final return covers a value outside
// the enum.
const char* kindName(SpreadsheetError::Kind kind) {
    switch (kind) {
        case SpreadsheetError::Kind::CannotStart:
            return "the workbook cannot be started";
        case SpreadsheetError::Kind::BadSheet:
            return "no such sheet";
        case SpreadsheetError::Kind::CellFailed:
            return "the cell cannot be written";
        case SpreadsheetError::Kind::CannotSave:
            return "the workbook cannot be saved";
        case SpreadsheetError::Kind::CannotOpen:
            return "no program opened the workbook";
    }
    return "spreadsheet failure";
}

}  // namespace

// what() reads "<kind text>: <where>", plus ": <detail>" when a detail is given. The sheet, column
// and row stay zero.
SpreadsheetError::SpreadsheetError(Kind kind, const QString& where, const QString& detail)
    : std::runtime_error(std::string(kindName(kind)) + ": " + where.toStdString() +
                         (detail.isEmpty() ? std::string() : ": " + detail.toStdString())),
      kind_(kind),
      where_(where),
      detail_(detail) {}

// what() names the sheet, column and row in that order. where and detail stay empty.
SpreadsheetError::SpreadsheetError(Kind kind, int sheet, int column, int row)
    : std::runtime_error(std::string(kindName(kind)) + ": sheet " + std::to_string(sheet) +
                         ", column " + std::to_string(column) + ", row " + std::to_string(row)),
      kind_(kind),
      sheet_(sheet),
      column_(column),
      row_(row) {}

// Builds a C-style copy of the number in plain, with the given mark turned into a point, and lets
// std::from_chars convert it, so the user's locale plays no part. Example with mark ',': " -1,5e3
// " trims to "-1,5e3", plain becomes "-1.5e3" and the value is -1500. "1," and ",5" are numbers,
// since digits on either side suffice. "1e", "e5" and "1,2,3" stay text.
bool readsAsNumber(const QString& text, QChar decimalMark, double* value) {
    // Blanks around the number are allowed.
    qsizetype i = 0, n = text.size();
    auto blank = [&](qsizetype k) {
        const char16_t c = text[k].unicode();
        // 0xA0 is the no-break space.
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0xA0;
    };
    while (i < n && blank(i))
        ++i;
    // Moving n back makes the later end checks treat the trailing blanks as the end of the text.
    while (n > i && blank(n - 1))
        --n;
    std::string plain;  // the number with a point as its decimal mark
    plain.reserve(size_t(n - i));
    auto digit = [&](qsizetype k) {
        return k < n && text[k] >= QLatin1Char('0') && text[k] <= QLatin1Char('9');
    };
    auto sign = [&](qsizetype k) {
        return k < n && (text[k] == QLatin1Char('+') || text[k] == QLatin1Char('-'));
    };
    if (sign(i)) {
        // A leading '+' is dropped, because from_chars does not accept one.
        if (text[i] == QLatin1Char('-'))
            plain += '-';
        ++i;
    }
    int digits = 0;
    for (; digit(i); ++i, ++digits)
        plain += char(text[i].unicode());
    if (i < n && text[i] == decimalMark) {
        plain += '.';
        for (++i; digit(i); ++i, ++digits)
            plain += char(text[i].unicode());
    }
    // A sign or a mark alone, such as "-" or ",", is no number.
    if (digits == 0)
        return false;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        plain += 'e';
        ++i;
        if (sign(i))
            plain += char(text[i++].unicode());
        int expDigits = 0;
        for (; digit(i); ++i, ++expDigits)
            plain += char(text[i].unicode());
        if (expDigits == 0)
            return false;
    }
    // Any character left over, such as a second mark or a letter, makes the text stay text.
    if (i != n)
        return false;
    double v = 0;
    const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), v);
    // A value out of range makes from_chars report an error, so "1e999" stays text.
    if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(v))
        return false;
    // value may be null when the caller only asks whether the text reads as a number.
    if (value)
        *value = v;
    return true;
}

// Sums charWidth over each line of the text and keeps the widest line. Bold multiplies that by
// 1.1, one unit of margin is added, and the result is rounded up to a tenth and capped at 255.
// Example: "Abc" plain is 1.25+1+1 = 3.25, plus 1 is 4.25, rounded up to 4.3. Bold gives 3.575+1,
// which becomes 4.6.
double fittedColumnWidth(const QString& text, bool bold) {
    double widest = 0, w = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text[i];
        if (ch == QLatin1Char('\n')) {
            widest = std::max(widest, w);
            w = 0;
            continue;
        }
        char32_t c = ch.unicode();
        // A surrogate pair is joined into one code point. An unpaired surrogate is counted alone,
        // as 1.0.
        if (ch.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(ch, text[++i]);
        w += charWidth(c);
    }
    widest = std::max(widest, w);
    if (bold)
        widest *= 1.1;
    const double width = std::ceil((widest + 1.0) * 10.0) / 10.0;  // a margin either side
    return std::min(width, kMaxColumnWidth);
}

QString fileNameStem(const QString& title, const QString& fallback) {
    // Trimming comes first, so a title of blanks gets the fallback. Replacing keeps the length, so
    // a title made only of bad characters becomes underscores, not the fallback.
    QString stem = title.trimmed();
    static const QString bad = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : stem)
        if (bad.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    return stem.isEmpty() ? fallback : stem;
}

QString workbookFileName(const QString& title, const QDateTime& when, int n) {
    QString name = fileNameStem(title, QString::fromUtf8(kDefaultTitle)) + QLatin1Char(' ') +
                   when.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    // n of 1 adds nothing. n of 2 adds " (2)" before ".xlsx".
    if (n > 1)
        name += QStringLiteral(" (%1)").arg(n);
    return name + QStringLiteral(".xlsx");
}

// The workbook being filled, held in memory until it is saved.
struct SpreadsheetWriter::Workbook {
    struct Cell {
        int column = 0;
        QString text;  // as written (numbers: the text they were read from)
        double number = 0;
        // Decided anew at each write from textFormat and readsAsNumber. When true, the save writes
        // number instead of text.
        bool isNumber = false;
        bool textFormat = false;  // number format "@"
        bool bold = false;
        int widthTenths = 0;  // the width this cell needs, in tenths of a character
    };
    using Row = std::vector<Cell>;  // ordered by column
    // widths counts the widths like a multiset, so a rewrite can remove its cell's old width, and
    // the widest is the map's last key.
    struct Column {
        std::map<int, int> widths;  // width in tenths -> number of cells needing it
        double fitted = -1;         // the width set by fit_column, -1 for the default
    };
    struct Sheet {
        std::vector<Row> rows;  // by row number - 1
        std::map<int, Column> columns;

        // Returns the cell at a 1-based row and column, creating it and growing rows as needed,
        // and keeps each row sorted by column. Writing columns in increasing order appends with no
        // search. Otherwise lower_bound finds the place, so an existing cell is reused and never
        // duplicated.
        Cell& cell(int row, int column) {
            // row is at least 1 here, because writeCell checked it.
            if (int(rows.size()) < row)
                rows.resize(size_t(row));
            Row& r = rows[size_t(row - 1)];
            if (r.empty() || r.back().column < column) {
                r.push_back(Cell{});
                r.back().column = column;
                return r.back();
            }
            auto it = std::lower_bound(r.begin(), r.end(), column,
                                       [](const Cell& c, int col) { return c.column < col; });
            if (it == r.end() || it->column != column) {
                it = r.insert(it, Cell{});
                it->column = column;
            }
            return *it;
        }
    };

    // Indexed by sheet number - 1. writeCell rejects any sheet outside 1..kSheetCount.
    Sheet sheets[kSheetCount];
    QString title = QString::fromUtf8(kDefaultTitle);
    // SetVisible clears this after a save, and every write that passes the address checks sets it
    // again. A second SetVisible(true) without new writes therefore saves nothing.
    bool unsaved = true;  // changed since it was last saved (a new workbook counts as changed)
};

// The decimal mark starts as systemDecimalMark(). setDecimalMark affects only cells written after
// it.
SpreadsheetWriter::SpreadsheetWriter(WorkbookOpener opener)
    : decimalMark_(systemDecimalMark()), fallbackOpener_(std::move(opener)) {}

SpreadsheetWriter::~SpreadsheetWriter() = default;

bool SpreadsheetWriter::isBound() const {
    return book_ != nullptr;
}

void SpreadsheetWriter::setTitle(const QString& title) {
    // Ignored before OpenWorkbook, since the title lives in the workbook. A new OpenWorkbook
    // resets it to the default.
    if (book_)
        book_->title = title;
}

QString SpreadsheetWriter::title() const {
    return book_ ? book_->title : QString::fromUtf8(kDefaultTitle);
}

const WorkbookOpener& SpreadsheetWriter::currentOpener() const {
    // The installed opener is used only when its open is set. In either opener, available is
    // optional.
    return opener().open ? opener() : fallbackOpener_;
}

// Only an empty fileName is accepted. The folder is created when missing, and a temporary file is
// opened in it to prove it is writable. The probe is removed when it leaves scope. On success any
// previous workbook, filled or not, is replaced by an empty one.
void SpreadsheetWriter::OpenWorkbook(const QString& fileName) {
    // This writer builds new workbooks only: an existing file cannot be filled.
    const QString folder = workbookFolder();
    bool canStart = fileName.isEmpty();
    if (canStart) {
        canStart = QDir().mkpath(folder);
        if (canStart) {
            QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".~probe-XXXXXX")));
            canStart = probe.open();
        }
    }
    if (!canStart)
        throw SpreadsheetError(SpreadsheetError::Kind::CannotStart,
                               fileName.isEmpty() ? folder : fileName);
    book_ = std::make_unique<Workbook>();
}

void SpreadsheetWriter::SetVisible(bool visible) {
    if (!book_)
        return;
    // visible_ only records the last request. SetVisible(false) neither saves nor hides anything.
    visible_ = visible;
    if (!visible || !book_->unsaved)
        return;
    // A failed save throws before unsaved is cleared, so the next SetVisible(true) tries again.
    const QString path = saveWorkbook();
    lastSaved_ = path;
    // Cleared before the opener runs, so a retry after a failed open does not save a second file.
    book_->unsaved = false;
    // The file is kept whatever happens next: when no program opens it, the user is told where
    // it is.
    const WorkbookOpener& o = currentOpener();
    // An opener without open, or whose available returns false, counts as not opened.
    const bool opened = o.open && (!o.available || o.available()) && o.open(path);
    if (!opened)
        throw SpreadsheetError(SpreadsheetError::Kind::CannotOpen, path);
}

bool SpreadsheetWriter::WriteCell(int sheet, int column, int row, const QString& text, bool as_text,
                                  bool fit_column, bool bold) {
    const CellOptions options{as_text, fit_column, bold};
    return writeCell(sheet, column, row, text, &options);
}

// Passes no options, so the cell's format, font and the column width stay as earlier writes left
// them.
bool SpreadsheetWriter::WriteCell(int sheet, int column, int row, const QString& text) {
    return writeCell(sheet, column, row, text, nullptr);
}

// Keeps the failure instead of throwing, so writing goes on. It always returns false, so callers
// can return its result directly.
bool SpreadsheetWriter::failCell(SpreadsheetError::Kind kind, int sheet, int column, int row) {
    failedCells_.emplace_back(kind, sheet, column, row);
    return false;
}

bool SpreadsheetWriter::writeCell(int sheet, int column, int row, const QString& text,
                                  const CellOptions* formatted) {
    // An empty text counts as a success and touches nothing, even before OpenWorkbook or at a bad
    // address.
    if (text.isEmpty())
        return true;
    if (!book_ || sheet < 1 || sheet > kSheetCount)
        return failCell(SpreadsheetError::Kind::BadSheet, sheet, column, row);
    if (column < 1 || column > kMaxColumn || row < 1 || row > kMaxRow)
        return failCell(SpreadsheetError::Kind::CellFailed, sheet, column, row);
    Workbook& book = *book_;
    // Set before the length check, so even a write whose text is too long makes the next
    // SetVisible(true) save.
    book.unsaved = true;
    Workbook::Sheet& s = book.sheets[sheet - 1];
    // Creates the cell when needed. If the text proves too long, the cell stays empty, and the
    // save writes it as a blank only when it has a format.
    Workbook::Cell& cell = s.cell(row, column);
    Workbook::Column& col = s.columns[column];

    // Later writes only ever set the text format, never clear it.
    if (formatted && formatted->asText)
        cell.textFormat = true;
    if (text.size() > kMaxTextLength) {
        // The value cannot be stored; the format given before it stays, as in a spreadsheet.
        return failCell(SpreadsheetError::Kind::CellFailed, sheet, column, row);
    }
    // The width the column needs for this cell is taken out and put back with the new content.
    if (cell.widthTenths > 0) {
        // Removing the old width from the column's counts lets a shorter rewrite shrink the width
        // the column is fitted to.
        auto it = col.widths.find(cell.widthTenths);
        if (it != col.widths.end() && --it->second == 0)
            col.widths.erase(it);
    }
    cell.text = text;
    // A text-format cell never becomes a number. Otherwise "12,5" with mark ',' is stored as 12.5.
    cell.isNumber = !cell.textFormat && readsAsNumber(text, decimalMark_, &cell.number);
    // The plain form keeps the cell's earlier bold setting.
    if (formatted)
        cell.bold = formatted->bold;
    // The width is kept in tenths, so 4.3 becomes 43, and equal widths share one map key.
    cell.widthTenths = int(std::lround(fittedColumnWidth(cell.text, cell.bold) * 10));
    ++col.widths[cell.widthTenths];
    // Fitting takes the widest cell of the column so far, including cells written without
    // fit_column. Later writes change the fitted width only when they ask for fitting again.
    if (formatted && formatted->fitColumn)
        col.fitted = col.widths.rbegin()->first / 10.0;
    return true;
}

// Writes the workbook to a hidden ".~<uuid>.xlsx.part" file in the folder, then renames it to the
// first free workbookFileName for the current time. Needs book_ to be set. On any failure it
// removes the part file and throws CannotSave.
QString SpreadsheetWriter::saveWorkbook() {
    const Workbook& book = *book_;
    const QString folder = workbookFolder();
    if (!QDir().mkpath(folder))
        throw SpreadsheetError(SpreadsheetError::Kind::CannotSave, folder);
    // Written under a passing name first, so that no half-written file ever carries a real
    // name and no existing file is ever replaced.
    const QString part = QDir(folder).filePath(
        QStringLiteral(".~%1.xlsx.part").arg(QUuid::createUuid().toString(QUuid::Id128)));
    const QByteArray partName = QFile::encodeName(part);
    lxw_error err = LXW_NO_ERROR;
    {
        // Numbers follow the C locale only inside this block, which ends after workbook_close has
        // written the file.
        const CNumericLocale cNumbers;
        if (!cNumbers.active())
            throw SpreadsheetError(SpreadsheetError::Kind::CannotSave, folder);
        lxw_workbook_options options{};
        options.constant_memory = LXW_FALSE;
        lxw_workbook* wb = workbook_new_opt(partName.constData(), &options);
        if (!wb)
            throw SpreadsheetError(SpreadsheetError::Kind::CannotSave, folder);

        const QByteArray title = book.title.toUtf8();
        lxw_doc_properties properties{};
        properties.title = const_cast<char*>(title.constData());
        workbook_set_properties(wb, &properties);

        // The four looks a cell can have: text format or not, bold or not.
        lxw_format* formats[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
        // formats[0][0] stays null, so plain cells get the library's default format.
        for (int t = 0; t < 2; ++t)
            for (int b = 0; b < 2; ++b) {
                if (!t && !b)
                    continue;
                formats[t][b] = workbook_add_format(wb);
                if (t)
                    format_set_num_format(formats[t][b], "@");
                if (b)
                    format_set_bold(formats[t][b]);
            }

        // The first error ends both loops: the cell loop breaks, and the loop conditions stop the
        // rows and sheets.
        for (int si = 0; si < kSheetCount && err == LXW_NO_ERROR; ++si) {
            const Workbook::Sheet& s = book.sheets[si];
            lxw_worksheet* ws = workbook_add_worksheet(wb, kSheetName);
            if (!ws) {
                err = LXW_ERROR_MEMORY_MALLOC_FAILED;
                break;
            }
            // Only columns fitted by a fit_column write get a width; the rest keep the program's
            // default. Indices become 0-based here.
            for (const auto& [c, col] : s.columns)
                if (col.fitted > 0)
                    worksheet_set_column(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), col.fitted,
                                         nullptr);
            QByteArray utf8;
            for (size_t ri = 0; ri < s.rows.size() && err == LXW_NO_ERROR; ++ri)
                for (const Workbook::Cell& cell : s.rows[ri]) {
                    const auto r = lxw_row_t(ri);
                    const auto c = lxw_col_t(cell.column - 1);
                    // The two bools pick one of the four looks.
                    lxw_format* f = formats[cell.textFormat][cell.bold];
                    if (cell.text.isEmpty())
                        err = f ? worksheet_write_blank(ws, r, c, f) : LXW_NO_ERROR;
                    else if (cell.isNumber)
                        err = worksheet_write_number(ws, r, c, cell.number, f);
                    else {
                        utf8 = cell.text.toUtf8();
                        err = worksheet_write_string(ws, r, c, utf8.constData(), f);
                    }
                    if (err != LXW_NO_ERROR)
                        break;
                }
        }
        // workbook_close runs even after an error. The first error is the one reported.
        const lxw_error closed = workbook_close(wb);
        if (err == LXW_NO_ERROR)
            err = closed;
    }
    if (err != LXW_NO_ERROR) {
        QFile::remove(part);
        throw SpreadsheetError(SpreadsheetError::Kind::CannotSave, folder,
                               QString::fromUtf8(lxw_strerror(err)));
    }
    const QDateTime now = QDateTime::currentDateTime();
    // Tries " (2)", " (3)" and so on, up to 9999, for files saved in the same second. An existing
    // name is skipped, so no file is ever replaced.
    for (int n = 1; n < 10000; ++n) {
        const QString target = QDir(folder).filePath(workbookFileName(book.title, now, n));
        if (QFileInfo::exists(target))
            continue;
        // QFile::rename does not overwrite. If a file appears between the check and the rename,
        // the rename fails, the target exists, and the next n is tried.
        if (QFile::rename(part, target))
            return target;
        if (!QFileInfo::exists(target))
            break;  // not a clash: the folder refuses
    }
    // Reached when every name is taken or the folder refuses the rename.
    QFile::remove(part);
    throw SpreadsheetError(SpreadsheetError::Kind::CannotSave, folder);
}

}  // namespace korvet
