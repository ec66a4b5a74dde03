// How a window runs an export: the window out of reach and the progress in sight while the
// workbook is filled, and each failure of the writer told in its own words once it is over.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "reports/exportrun.h"
#include "tests/reports/workbook_reader.h"
#include "tests/support/messagerecorder.h"

using namespace korvet;
using korvet::test::OpenedWorkbooks;

namespace {

// Fixture: a dialog holding a refresh button and a hidden progress bar, shown before each test.
// Every message box the code under test raises lands in `messages`, and TearDown fails the test on
// any box that the test did not take.
class ExportRunTest : public ::testing::Test {
protected:
    ExportRunTest() {
        auto* box = new QVBoxLayout(&window);
        refresh = new QPushButton(QStringLiteral("Обновить"), &window);
        bar = new QProgressBar(&window);
        // The bar starts hidden so a test can see runExport show it and hide it again. The window
        // is shown, so the bar's isVisible follows only its own flag.
        bar->setVisible(false);
        box->addWidget(refresh);
        box->addWidget(bar);
        window.show();
    }
    void TearDown() override {
        for (const auto& m : messages.shown())
            ADD_FAILURE() << "unexpected message box \"" << m.caption.toStdString()
                          << "\": " << m.text.toStdString();
    }

    // A fill of three rows that looks at the window after each of them.
    ExportFill threeRows() {
        // One Seen is recorded per row, after the cell and the click but before that row's
        // progress is reported. So the bar lags a row: progress(0,3) gives 0 at row 1, row 2 sees
        // 1 and row 3 sees 2.
        return [this](SpreadsheetWriter& writer, const ExportProgress& progress) {
            writer.OpenWorkbook(QString());
            progress(0, 3);
            for (int r = 1; r <= 3; ++r) {
                writer.WriteCell(1, 1, r, QString::number(r));
                // A disabled window's button emits no clicked, so these clicks leave the test's
                // counter at zero.
                refresh->click();  // a user's click while the export runs
                // findChild only finds a progress dialog that is a child of the window.
                seen.push_back({window.isEnabled(), bar->isVisible(), bar->value(),
                                window.findChild<QProgressDialog*>() != nullptr,
                                QApplication::overrideCursor() != nullptr});
                progress(r, 3);
            }
            // Ending the fill this way is what puts one path into opened.paths in the first test.
            writer.SetVisible(true);
        };
    }

    // What the fill saw of the window after one row.
    struct Seen {
        bool windowEnabled;
        bool barVisible;
        int barValue;
        bool progressDialog;
        bool waitCursor;
    };

    QDialog window;
    QPushButton* refresh = nullptr;
    QProgressBar* bar = nullptr;
    std::vector<Seen> seen;
    test::MessageRecorder messages;
    // Its paths are read as the workbooks handed to the program that opens them.
    OpenedWorkbooks opened;
};

TEST_F(ExportRunTest, TheWindowIsOutOfReachAndTheProgressShownWhileTheWorkbookIsFilled) {
    int refreshes = 0;
    // Counts clicks that reach the slot; any click during the export must not.
    QObject::connect(refresh, &QPushButton::clicked, [&] { ++refreshes; });
    struct Case {
        const char* what;
        bool withBar;
    };
    // With a bar, runExport uses it; with nullptr, the window is expected to get a QProgressDialog
    // child instead, and the bar stays hidden.
    for (const Case c : {Case{"the window's progress bar", true},
                         Case{"a progress dialog over a window without one", false}}) {
        SCOPED_TRACE(c.what);
        // `seen` and `opened` are fixture members shared by both cases, so each case clears them
        // first.
        seen.clear();
        opened.paths.clear();
        EXPECT_TRUE(runExport(&window, c.withBar ? bar : nullptr, threeRows()));
        ASSERT_EQ(seen.size(), 3u);
        for (size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_FALSE(seen[i].windowEnabled);
            EXPECT_EQ(seen[i].barVisible, c.withBar);
            EXPECT_EQ(seen[i].progressDialog, !c.withBar);
            EXPECT_TRUE(seen[i].waitCursor);
            if (c.withBar) {
                // Only the bar case has a value to check: row i+1 sees i, per the lag traced in
                // threeRows.
                EXPECT_EQ(seen[i].barValue, int(i));
            }
        }
        EXPECT_EQ(refreshes, 0);
        // Afterwards the window is back, the progress gone, the workbook shown.
        EXPECT_TRUE(window.isEnabled());
        EXPECT_FALSE(bar->isVisible());
        const auto* dialog = window.findChild<QProgressDialog*>();
        // After the run the dialog may be gone or only hidden; either passes.
        EXPECT_TRUE(dialog == nullptr || !dialog->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        ASSERT_EQ(opened.paths.size(), 1u);
        // WriteCell takes sheet, column, row, as the error texts below show, so row 3 of column 1
        // is A3, holding "3".
        EXPECT_EQ(test::readWorkbook(opened.paths[0]).at(QStringLiteral("A3")).value.toInt(), 3);
    }
    // Once the run is over the window is enabled again, so this click reaches the slot.
    refresh->click();
    EXPECT_EQ(refreshes, 1);
}

TEST_F(ExportRunTest, EachFailureOfTheWriterIsToldInItsOwnWords) {
    struct Told {
        const char* text;
        const char* caption;
        msg::Icon icon;
    };
    // A fill that starts the workbook, writes its cells and shows it.
    const auto cells = [](std::function<void(SpreadsheetWriter&)> write) {
        // Wraps a write step into the factory shape of Case::fill; the OpenedWorkbooks is not
        // used.
        return [write](OpenedWorkbooks&) -> ExportFill {
            return [write](SpreadsheetWriter& w, const ExportProgress&) {
                w.OpenWorkbook(QString());
                write(w);
                w.SetVisible(true);
            };
        };
    };
    struct Case {
        const char* what;
        std::function<void(OpenedWorkbooks&)> arrange;
        std::function<ExportFill(OpenedWorkbooks&)> fill;
        bool shown;
        size_t handedToProgram;  // workbooks handed to the program that opens them
        // "%path" stands for the saved file, "%folder" for the workbook folder.
        std::vector<Told> told;
    };
    const std::vector<Case> cases = {
        {"the workbook cannot be started",
         [](OpenedWorkbooks& o) {
             // A file stands where the folder would have to be made.
             QFile blocker(o.folder());
             // Makes the folder's parent, then a plain file at the folder's own path, so no folder
             // can be made beneath it.
             ASSERT_TRUE(QDir().mkpath(QFileInfo(o.folder()).path()));
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
             setWorkbookFolder(o.folder() + QStringLiteral("/Цены"));
         },
         cells([](SpreadsheetWriter&) { ADD_FAILURE() << "filled without a workbook"; }),
         false,
         0,
         {{"Ошибка открытия файла Microsoft Excel.", "Ошибка", msg::Icon::Error}}},
        {"cells that cannot be written, told after the fill, which goes on",
         [](OpenedWorkbooks&) {},
         cells([](SpreadsheetWriter& w) {
             // Expected to be told as a wrong sheet number for sheet 2, column 3, row 2.
             w.WriteCell(2, 3, 2, QStringLiteral("x"), true, true, true);
             // Expected to be told as a write error on sheet 1, column 3, row 2.
             w.WriteCell(1, 3, 2, QString(32768, QLatin1Char('z')));
             // Written after both errors: the fill goes on, and the workbook is still shown and
             // handed over once.
             w.WriteCell(1, 1, 1, QStringLiteral("после ошибки"));
         }),
         true,
         1,
         {{"Ошибка при записи: лист 2, столбец 3, строка 2",
           "Ошибочный номер листа Microsoft Excel", msg::Icon::Error},
          {"Ошибка при записи: лист 1, столбец 3, строка 2", "Ошибка Microsoft Excel",
           msg::Icon::Error}}},
        // One box, not a row of errors: the file is saved and the user learns where.
        {"no program opens the saved workbook",
         [](OpenedWorkbooks& o) { o.available = false; },
         cells([](SpreadsheetWriter& w) { w.WriteCell(1, 1, 1, QStringLiteral("Марка")); }),
         false,
         0,
         {{"Невозможно открыть Microsoft Excel.\nФайл сохранён: %path", "Ошибка",
           msg::Icon::Error}}},
        {"the program for workbooks fails to open the saved one",
         [](OpenedWorkbooks& o) { o.opens = false; },
         cells([](SpreadsheetWriter& w) { w.WriteCell(1, 1, 1, QStringLiteral("Марка")); }),
         false,
         1,
         {{"Невозможно открыть Microsoft Excel.\nФайл сохранён: %path", "Ошибка",
           msg::Icon::Error}}},
        {"the workbook cannot be saved",
         [](OpenedWorkbooks&) {},
         [](OpenedWorkbooks& o) -> ExportFill {
             // Captures `o` by reference; it is the loop's `local`, which lives until the run is
             // over.
             return [&o](SpreadsheetWriter& w, const ExportProgress&) {
                 w.OpenWorkbook(QString());
                 w.WriteCell(1, 1, 1, QStringLiteral("Марка"));
                 // The folder is gone and a file stands in its place.
                 ASSERT_TRUE(QDir(o.folder()).removeRecursively());
                 QFile blocker(o.folder());
                 ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
                 w.SetVisible(true);
             };
         },
         false,
         0,
         {{"Не удалось сохранить книгу в папке %folder", "Табель", msg::Icon::Error}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own OpenedWorkbooks, arranged before its fill is built.
        OpenedWorkbooks local;
        c.arrange(local);
        // Taken before the run so the files saved there can be listed afterwards.
        const QString folder = local.folder();
        EXPECT_EQ(runExport(&window, bar, c.fill(local)), c.shown);
        EXPECT_TRUE(window.isEnabled());
        EXPECT_FALSE(bar->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(local.paths.size(), c.handedToProgram);
        // When exactly one file was saved, "%path" in the expected text becomes its native path.
        // Otherwise the placeholder stays as written.
        const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
        // take() empties the recorder, so TearDown sees only boxes no case expected.
        const auto told = messages.take();
        ASSERT_EQ(told.size(), c.told.size());
        for (size_t i = 0; i < told.size(); ++i) {
            QString text = QString::fromUtf8(c.told[i].text);
            if (files.size() == 1)
                text.replace(QStringLiteral("%path"),
                             QDir::toNativeSeparators(QDir(folder).filePath(files.first())));
            text.replace(QStringLiteral("%folder"), QDir::toNativeSeparators(folder));
            EXPECT_EQ(told[i].text, text) << i;
            EXPECT_EQ(told[i].caption, QString::fromUtf8(c.told[i].caption)) << i;
            EXPECT_EQ(told[i].icon, c.told[i].icon) << i;
        }
    }
}

// An exception of the fill's own leaves runExport, but only after the cell error gathered before
// it is shown. The window is restored either way.
TEST_F(ExportRunTest, AnotherErrorOfTheFillGoesOnToTheWindowOnceTheCellsAreTold) {
    const ExportFill failing = [](SpreadsheetWriter& w, const ExportProgress&) {
        w.OpenWorkbook(QString());
        // Column 0 is out of range and gives the write error expected below.
        w.WriteCell(1, 0, 1, QStringLiteral("x"));
        throw std::runtime_error("the query failed");
    };
    EXPECT_THROW(runExport(&window, bar, failing), std::runtime_error);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(
        messages.takeTexts(),
        std::vector<QString>{QStringLiteral("Ошибка при записи: лист 1, столбец 0, строка 1")});
    // The fill threw before showing the workbook, so nothing was handed over.
    EXPECT_TRUE(opened.paths.empty());
}

}  // namespace
