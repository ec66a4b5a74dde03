// The spreadsheet writer: real workbooks read back by an independent reader; the desktop's
// opening of the finished file is recorded. The writer tells nobody: what it could not do comes
// back as SpreadsheetError (the words the user hears are the exporting window's, see
// test_exportrun.cpp).
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <clocale>
#include <cstdio>
#include <string>

#include "data/numbers.h"
#include "reports/spreadsheet.h"
#include "tests/reports/workbook_reader.h"
#include "tests/support/messagerecorder.h"

using namespace korvet;
using korvet::test::OpenedWorkbooks;
using korvet::test::ReadWorkbook;
using korvet::test::readWorkbook;

namespace {

class SpreadsheetTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const auto& m : messages.shown())
            ADD_FAILURE() << "unexpected message box \"" << m.caption.toStdString()
                          << "\": " << m.text.toStdString();
    }

    // Saves the writer's workbook and reads it back.
    ReadWorkbook showAndRead(SpreadsheetWriter& w) {
        const size_t before = opened.paths.size();
        EXPECT_NO_THROW(w.SetVisible(true));
        EXPECT_EQ(opened.paths.size(), before + 1);
        if (opened.paths.size() != before + 1)
            return {};
        ReadWorkbook book = readWorkbook(opened.paths.back());
        EXPECT_TRUE(book.error.isEmpty()) << book.error.toStdString();
        return book;
    }

    test::MessageRecorder messages;
    OpenedWorkbooks opened;
};

struct CellCase {
    const char* address;
    int column, row;
    const char* text;
    bool asText, fit, bold;
    bool plain;  // the plain form (options ignored)
    // Expected read back:
    const char* type;  // "n", "s", or "" for no cell
    QVariant value;
    const char* format;
    bool isBold;
};

}  // namespace

TEST_F(SpreadsheetTest, TextsThatReadAsNumbersBecomeNumbersUnlessWrittenAsText) {
    // The system's decimal mark of the tests is the comma (Russian settings).
    ASSERT_EQ(systemDecimalMark(), QLatin1Char(','));
    const std::vector<CellCase> cases = {
        {"A1", 1, 1, "Марка", false, false, false, true, "s", QStringLiteral("Марка"), "General",
         false},
        {"B1", 2, 1, "12,5", false, false, false, true, "n", 12.5, "General", false},
        {"C1", 3, 1, "12,5", true, false, false, false, "s", QStringLiteral("12,5"), "@", false},
        {"D1", 4, 1, "007", false, false, false, true, "n", 7, "General", false},
        {"E1", 5, 1, "007", true, false, true, false, "s", QStringLiteral("007"), "@", true},
        {"F1", 6, 1, "12.5", false, false, false, true, "s", QStringLiteral("12.5"), "General",
         false},
        {"G1", 7, 1, " -1,5e3 ", false, false, false, true, "n", -1500, "General", false},
        {"H1", 8, 1, "1e-05", false, false, false, true, "n", 0.00001, "General", false},
        {"I1", 9, 1, "1 234", false, false, false, true, "s", QStringLiteral("1 234"), "General",
         false},
        {"J1", 10, 1, "2,88", false, false, true, false, "n", 2.88, "General", true},
        {"K1", 11, 1, "ХОЗ. РАБОТЫ", false, false, false, false, "s", QStringLiteral("ХОЗ. РАБОТЫ"),
         "General", false},
        // An empty text writes nothing, whatever is asked for.
        {"L1", 12, 1, "", true, true, true, false, "", QVariant(), "", false},
        {"A2", 1, 2, "", false, false, false, true, "", QVariant(), "", false},
    };
    SpreadsheetWriter w;
    w.OpenWorkbook(QString());
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const bool written = c.plain
                                 ? w.WriteCell(1, c.column, c.row, text)
                                 : w.WriteCell(1, c.column, c.row, text, c.asText, c.fit, c.bold);
        EXPECT_TRUE(written) << c.address;
    }
    // Writing again: a cell keeps its text format and its font when the plain form overwrites
    // it, and a later bold=false takes the bold away.
    EXPECT_TRUE(w.WriteCell(1, 5, 1, QStringLiteral("42")));
    EXPECT_TRUE(w.WriteCell(1, 10, 1, QStringLiteral("3")));
    EXPECT_TRUE(w.WriteCell(1, 2, 3, QStringLiteral("жирный"), false, false, true));
    EXPECT_TRUE(w.WriteCell(1, 2, 3, QStringLiteral("5"), false, false, false));
    EXPECT_TRUE(w.failedCells().empty());

    const ReadWorkbook book = showAndRead(w);
    EXPECT_EQ(book.sheets, QStringList{QStringLiteral("Лист1")});
    for (const auto& c : cases) {
        const QString a = QString::fromLatin1(c.address);
        if (a == QLatin1String("E1") || a == QLatin1String("J1"))
            continue;  // overwritten below
        SCOPED_TRACE(c.address);
        const bool present = book.cells.contains(a);
        ASSERT_EQ(present, *c.type != 0);
        if (!present)
            continue;
        const auto& got = book.at(a);
        EXPECT_EQ(got.type, QString::fromLatin1(c.type));
        if (got.type == QLatin1String("n"))
            EXPECT_DOUBLE_EQ(got.value.toDouble(), c.value.toDouble());
        else
            EXPECT_EQ(got.value.toString(), c.value.toString());
        EXPECT_EQ(got.format, QString::fromLatin1(c.format));
        EXPECT_EQ(got.bold, c.isBold);
    }
    EXPECT_EQ(book.at(QStringLiteral("E1")).type, QStringLiteral("s"));
    EXPECT_EQ(book.at(QStringLiteral("E1")).value.toString(), QStringLiteral("42"));
    EXPECT_EQ(book.at(QStringLiteral("E1")).format, QStringLiteral("@"));
    EXPECT_TRUE(book.at(QStringLiteral("E1")).bold);
    EXPECT_EQ(book.at(QStringLiteral("J1")).value.toDouble(), 3.0);
    EXPECT_TRUE(book.at(QStringLiteral("J1")).bold);
    EXPECT_EQ(book.at(QStringLiteral("B3")).value.toDouble(), 5.0);
    EXPECT_FALSE(book.at(QStringLiteral("B3")).bold);
    // No column was fitted.
    EXPECT_TRUE(book.widths.isEmpty());
}

TEST_F(SpreadsheetTest, FitColumnSetsTheWidthOfTheWidestContentCountedInCharacters) {
    SpreadsheetWriter w;
    w.OpenWorkbook(QString());
    // Column A: a Cyrillic text of 17 characters (34 bytes) under a short heading.
    w.WriteCell(1, 1, 1, QStringLiteral("Вид"), false, false, true);
    w.WriteCell(1, 1, 2, QStringLiteral("Готовая продукция"), true, true, false);
    w.WriteCell(1, 1, 3, QStringLiteral("Заготовки"), true, true, false);
    // Column B: the widest content is the bold heading written before, not the last cell.
    w.WriteCell(1, 2, 1, QStringLiteral("Фамилия Имя Отчество"), false, false, true);
    w.WriteCell(1, 2, 2, QStringLiteral("Ли"), true, true, false);
    // Column C: fitted to a short text, then a long text written without fit_column leaves
    // the width as it was fitted.
    w.WriteCell(1, 3, 1, QStringLiteral("1,5"), false, true, false);
    w.WriteCell(1, 3, 2, QStringLiteral("очень длинный текст без подгонки"));
    // Column D: a long text overwritten by a short one; the fit follows what is there now.
    w.WriteCell(1, 4, 1, QStringLiteral("длинный текст, которого уже нет"), false, false, false);
    w.WriteCell(1, 4, 1, QStringLiteral("кор"), false, true, false);
    // Column E: an empty text with fit_column changes nothing.
    w.WriteCell(1, 5, 1, QString(), false, true, false);

    const ReadWorkbook book = showAndRead(w);
    ASSERT_TRUE(book.widths.contains(QStringLiteral("A")));
    const double a = book.widths.value(QStringLiteral("A"));
    EXPECT_GE(a, 17.0);
    EXPECT_LT(a, 24.0);  // characters, not the 34 bytes
    const double b = book.widths.value(QStringLiteral("B"));
    EXPECT_GE(b, 20.0 * 1.1);  // the bold heading, not "Ли"
    EXPECT_LT(b, 30.0);
    const double c = book.widths.value(QStringLiteral("C"));
    EXPECT_GE(c, 3.0);
    EXPECT_LT(c, 8.0);
    const double d = book.widths.value(QStringLiteral("D"));
    EXPECT_GE(d, 3.0);
    EXPECT_LT(d, 8.0);
    EXPECT_FALSE(book.widths.contains(QStringLiteral("E")));
    // Fitting agrees with the helper that computes it.
    EXPECT_NEAR(a, fittedColumnWidth(QStringLiteral("Готовая продукция"), false), 1.0);
}

TEST_F(SpreadsheetTest, ACellThatCannotBeWrittenIsKeptWithItsSheetColumnAndRowAndTheFillGoesOn) {
    using Kind = SpreadsheetError::Kind;
    struct Case {
        int sheet, column, row;
        QString text;
        Kind kind;
    };
    const std::vector<Case> cases = {
        {2, 3, 2, QStringLiteral("x"), Kind::BadSheet},
        {0, 1, 1, QStringLiteral("x"), Kind::BadSheet},
        {1, 0, 5, QStringLiteral("x"), Kind::CellFailed},
        {1, 3, 1048577, QStringLiteral("x"), Kind::CellFailed},
        {1, 16385, 1, QStringLiteral("x"), Kind::CellFailed},
        {1, 3, 2, QString(32768, QLatin1Char('z')), Kind::CellFailed},
    };
    SpreadsheetWriter w;
    // Before any workbook is open there is no sheet to write to.
    EXPECT_FALSE(w.WriteCell(1, 3, 2, QStringLiteral("x")));
    w.OpenWorkbook(QString());
    for (const auto& c : cases)
        EXPECT_FALSE(w.WriteCell(c.sheet, c.column, c.row, c.text, false, true, true));
    // The export goes on: the next cell is written, and the workbook holds what was written.
    EXPECT_TRUE(w.WriteCell(1, 1, 1, QStringLiteral("после ошибки")));

    const std::vector<SpreadsheetError>& failed = w.failedCells();
    ASSERT_EQ(failed.size(), cases.size() + 1);
    EXPECT_EQ(failed[0].kind(), Kind::BadSheet);
    EXPECT_EQ(failed[0].sheet(), 1);
    EXPECT_EQ(failed[0].column(), 3);
    EXPECT_EQ(failed[0].row(), 2);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        EXPECT_EQ(failed[i + 1].kind(), c.kind);
        EXPECT_EQ(failed[i + 1].sheet(), c.sheet);
        EXPECT_EQ(failed[i + 1].column(), c.column);
        EXPECT_EQ(failed[i + 1].row(), c.row);
    }
    const ReadWorkbook book = showAndRead(w);
    EXPECT_EQ(book.cells.size(), 1);
    EXPECT_EQ(book.at(QStringLiteral("A1")).value.toString(), QStringLiteral("после ошибки"));
}

TEST_F(SpreadsheetTest, AWorkbookThatCannotBeStartedThrowsAndNothingIsOpened) {
    struct Case {
        const char* what;
        bool folderIsAFile;
        QString fileName;
    };
    const std::vector<Case> cases = {
        {"no folder to write to", true, QString()},
        {"an existing file cannot be filled", false, QStringLiteral("/tmp/книга.xlsx")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenedWorkbooks local;
        if (c.folderIsAFile) {
            // A file stands where the folder would have to be made.
            QFile blocker(local.folder());
            ASSERT_TRUE(QDir().mkpath(QFileInfo(local.folder()).path()));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
            setWorkbookFolder(local.folder() + QStringLiteral("/Цены"));
        }
        SpreadsheetWriter w;
        try {
            w.OpenWorkbook(c.fileName);
            ADD_FAILURE() << "the workbook was started";
        } catch (const SpreadsheetError& e) {
            EXPECT_EQ(e.kind(), SpreadsheetError::Kind::CannotStart);
        }
        // Not bound: showing does nothing.
        EXPECT_FALSE(w.isBound());
        EXPECT_NO_THROW(w.SetVisible(true));
        EXPECT_TRUE(local.paths.empty());
    }
}

TEST_F(SpreadsheetTest, AWorkbookNoProgramCanOpenIsSavedAndTheFailureNamesTheFile) {
    struct Case {
        const char* what;
        bool available;
        bool opens;
        size_t handedToTheProgram;
    };
    const std::vector<Case> cases = {
        {"no program for workbooks on the desktop", false, false, 0},
        {"the program does not open the file", true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenedWorkbooks local;
        local.available = c.available;
        local.opens = c.opens;
        SpreadsheetWriter w;
        // The export runs as usual: the workbook is started and filled.
        w.OpenWorkbook(QString());
        w.setTitle(QStringLiteral("Цены"));
        EXPECT_TRUE(w.WriteCell(1, 1, 1, QStringLiteral("Марка")));
        EXPECT_TRUE(w.WriteCell(1, 3, 2, QStringLiteral("2,88")));
        QString path;
        try {
            w.SetVisible(true);
            ADD_FAILURE() << "the workbook was opened";
        } catch (const SpreadsheetError& e) {
            EXPECT_EQ(e.kind(), SpreadsheetError::Kind::CannotOpen);
            path = e.where();
        }

        // The file is saved all the same, in the folder for workbooks, and holds the sheet.
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(path, w.lastSavedFile());
        EXPECT_EQ(local.files(), QStringList{QFileInfo(path).fileName()});
        EXPECT_EQ(local.paths.size(), c.handedToTheProgram);
        const ReadWorkbook book = readWorkbook(path);
        EXPECT_TRUE(book.error.isEmpty()) << book.error.toStdString();
        EXPECT_EQ(book.at(QStringLiteral("A1")).value.toString(), QStringLiteral("Марка"));
        EXPECT_DOUBLE_EQ(book.at(QStringLiteral("C2")).value.toDouble(), 2.88);

        // Showing again without anything new neither saves nor fails again.
        EXPECT_NO_THROW(w.SetVisible(true));
        EXPECT_EQ(local.files().size(), 1);
    }
}

namespace {

// The process under a Russian locale, as a Qt application started with LANG=ru_RU.UTF-8 has
// it: the C library then writes numbers with a decimal comma.
class RussianCLocale {
public:
    RussianCLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
        active_ = std::setlocale(LC_ALL, "ru_RU.UTF-8") != nullptr;
    }
    ~RussianCLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    RussianCLocale(const RussianCLocale&) = delete;
    RussianCLocale& operator=(const RussianCLocale&) = delete;
    bool active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

QString cNumber(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return QString::fromLatin1(buf);
}

}  // namespace

TEST_F(SpreadsheetTest, AWorkbookWrittenUnderARussianLocaleIsValidAndKeepsItsNumbers) {
    RussianCLocale ru;
    ASSERT_TRUE(ru.active()) << "the locale ru_RU.UTF-8 is missing (scripts/install-deps.sh "
                                "generates it)";
    ASSERT_EQ(cNumber(1.25), QStringLiteral("1,25"));

    SpreadsheetWriter w;
    w.OpenWorkbook(QString());
    w.setTitle(QStringLiteral("Цены"));
    w.WriteCell(1, 1, 1, QStringLiteral("Готовая продукция"), true, true, true);
    w.WriteCell(1, 2, 1, QStringLiteral("1,25"));
    w.WriteCell(1, 2, 2, QStringLiteral("-1234,5678"), false, true, false);
    w.WriteCell(1, 2, 3, QStringLiteral("0,00001"));
    w.WriteCell(1, 3, 1, QStringLiteral("12,5"), true, true, false);
    const ReadWorkbook book = showAndRead(w);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    EXPECT_DOUBLE_EQ(book.at(QStringLiteral("B1")).value.toDouble(), 1.25);
    EXPECT_DOUBLE_EQ(book.at(QStringLiteral("B2")).value.toDouble(), -1234.5678);
    EXPECT_DOUBLE_EQ(book.at(QStringLiteral("B3")).value.toDouble(), 0.00001);
    EXPECT_EQ(book.at(QStringLiteral("C1")).value.toString(), QStringLiteral("12,5"));
    // The fitted widths (fractional in the file: the writing adds a padding) are read back.
    EXPECT_NEAR(book.widths.value(QStringLiteral("A")),
                fittedColumnWidth(QStringLiteral("Готовая продукция"), true), 1.0);
    EXPECT_NEAR(book.widths.value(QStringLiteral("B")),
                fittedColumnWidth(QStringLiteral("-1234,5678"), false), 1.0);
    // No number anywhere in the file is written with a comma.
    ASSERT_EQ(opened.paths.size(), 1u);
    EXPECT_EQ(test::numbersWithDecimalComma(opened.paths[0]), QStringList());
    // The process keeps its locale.
    EXPECT_EQ(cNumber(1.25), QStringLiteral("1,25"));
}

TEST_F(SpreadsheetTest, EveryExportGetsANewFileAndNothingIsOverwritten) {
    SpreadsheetWriter never;
    EXPECT_NO_THROW(never.SetVisible(true));  // never opened: nothing happens
    EXPECT_NO_THROW(never.SetVisible(false));

    for (int i = 1; i <= 3; ++i) {
        SpreadsheetWriter w;
        w.OpenWorkbook(QString());
        w.setTitle(QStringLiteral("Цены"));
        w.SetVisible(false);
        w.WriteCell(1, 1, 1, QString::number(i));
        EXPECT_TRUE(opened.paths.size() == size_t(i - 1)) << "hidden while filled";
        w.SetVisible(true);
        w.SetVisible(true);  // nothing new: no second file
    }
    ASSERT_EQ(opened.paths.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QFileInfo f(opened.paths[i]);
        EXPECT_EQ(f.absolutePath(), QFileInfo(opened.folder()).absoluteFilePath());
        EXPECT_TRUE(f.fileName().startsWith(QStringLiteral("Цены "))) << f.fileName().toStdString();
        EXPECT_TRUE(f.fileName().endsWith(QStringLiteral(".xlsx")));
        const ReadWorkbook book = readWorkbook(opened.paths[i]);
        EXPECT_EQ(book.title, QStringLiteral("Цены"));
        EXPECT_EQ(book.at(QStringLiteral("A1")).value.toDouble(), i + 1.0);
    }
    // Only the three workbooks are left in the folder, no passing files.
    EXPECT_EQ(opened.files().size(), 3);

    // The names: the title and the time, a counter for a second file of the same second.
    const QDateTime t(QDate(2026, 12, 12), QTime(10, 15, 3));
    EXPECT_EQ(workbookFileName(QStringLiteral("Цены"), t),
              QStringLiteral("Цены 2026-12-12 10-15-03.xlsx"));
    EXPECT_EQ(workbookFileName(QStringLiteral("Цены"), t, 2),
              QStringLiteral("Цены 2026-12-12 10-15-03 (2).xlsx"));
    EXPECT_EQ(workbookFileName(QStringLiteral("Табель 05/2026"), t),
              QStringLiteral("Табель 05_2026 2026-12-12 10-15-03.xlsx"));

    // A file that already carries the next name is left alone: the workbook takes another.
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = -1; s <= 5; ++s)
        for (int n = 1; n <= 3; ++n) {
            QFile f(QDir(opened.folder())
                        .filePath(workbookFileName(QStringLiteral("Книга"), now.addSecs(s), n)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("keep");
        }
    SpreadsheetWriter w;
    w.OpenWorkbook(QString());
    w.WriteCell(1, 1, 1, QStringLiteral("новая"));
    w.SetVisible(true);
    ASSERT_EQ(opened.paths.size(), 4u);
    for (const QString& name : opened.files()) {
        if (!name.startsWith(QStringLiteral("Книга")))
            continue;
        const QString path = QDir(opened.folder()).filePath(name);
        if (path == opened.paths.back())
            continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("keep")) << name.toStdString();
    }
    EXPECT_EQ(readWorkbook(opened.paths.back()).at(QStringLiteral("A1")).value.toString(),
              QStringLiteral("новая"));
}

TEST(SpreadsheetFolder, TheDefaultFolderIsTabelInTheDocuments) {
    EXPECT_TRUE(defaultWorkbookFolder().endsWith(QStringLiteral("/Табель")));
    const QString before = setWorkbookFolder(QStringLiteral("/tmp/x"));
    EXPECT_EQ(workbookFolder(), QStringLiteral("/tmp/x"));
    setWorkbookFolder(before);
    EXPECT_EQ(workbookFolder(), before.isEmpty() ? defaultWorkbookFolder() : before);
}
