// The report engine: pages laid out as they are asked for, the preview that shows the first page
// before the rest is laid out, printing page by page, and the names offered for the files.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>

#include "data/datamodule.h"
#include "reports/expressions.h"
#include "reports/report.h"
#include "reports/summary.h"
#include "reports/tform20.h"
#include "tests/reports/report_fixture.h"
#include "tests/reports/workbook_reader.h"

using namespace korvet;
using korvet::test::hasLine;
using korvet::test::pdfPages;
using korvet::test::squeezedLines;

namespace {

// The texts of a page in the order they were placed, with each band's place.
QStringList pageTexts(const report::Document::Page& page) {
    QStringList out;
    for (const auto& placed : page.bands)
        out << QString::number(placed.y, 'f', 3) + QLatin1Char('|') +
                   placed.texts.join(QLatin1Char('|'));
    return out;
}

// Runs the events of the preview until `done` or nothing is left to run.
template <class Done>
void runEventsUntil(Done done) {
    for (int i = 0; i < 100000 && !done(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A report over 400 records in groups of seven, with a group sum, a report sum, a page header
// and the page number: pages break inside groups and between them.
class EngineTest : public korvet::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        data = std::make_unique<Dataset>(
            &dm->ADO_DB, QStringLiteral("select g / 7 as k, g as v from generate_series(1, %1) g "
                                        "order by g")
                             .arg(kRecords));
        data->open();
        report = std::make_shared<report::Report>();
        const double w = report->contentSize().width();
        report->reportHeader.add(0, w, report::label(QStringLiteral("Заголовок")));
        report->spacer.height = 2;
        report->pageHeader.add(0, w, report::label(QStringLiteral("Шапка")));
        const int sum =
            report->addSum([](const Dataset& d) { return d.asDouble(QStringLiteral("v")); });
        report::Group group;
        group.key = [](const Dataset& d) { return d.value(QStringLiteral("k")); };
        group.header.add(0, w, [](const report::Scope& s) {
            return QStringLiteral("Группа ") + s.text(QStringLiteral("k"));
        });
        group.footer.add(0, w, [sum](const report::Scope& s) {
            return QStringLiteral("Итог ") + s.text(QStringLiteral("k")) + QLatin1Char(' ') +
                   report::formatMasked(s.sum(sum), QStringLiteral("#0"));
        });
        report->groups.push_back(std::move(group));
        report->detail.add(0, w, [](const report::Scope& s) {
            return QStringLiteral("Строка ") + s.text(QStringLiteral("v"));
        });
        report->reportFooter.add(0, w, [sum](const report::Scope& s) {
            return QStringLiteral("Всего ") +
                   report::formatMasked(s.sum(sum), QStringLiteral("#0"));
        });
        report::pageNumberFooter(report->pageFooter, w);
    }
    void TearDown() override {
        data.reset();
        DbTest::TearDown();
    }

    static constexpr int kRecords = 400;
    std::unique_ptr<Dataset> data;
    std::shared_ptr<report::Report> report;
};

TEST_F(EngineTest, PagesLaidOutBitByBitOrOneByOneAreThoseOfOnePassWithEveryRecordOnceAndItsSums) {
    const report::Document whole = report->generate(*data, QStringLiteral("Т"));
    const std::vector<report::Document::Page> pages = whole.pages();
    ASSERT_GT(pages.size(), 5u);
    EXPECT_EQ(whole.pageCount(), int(pages.size()));

    // What the pages must hold, worked out from the records: every text once, in order, with
    // the group sums and the report sum, a page header and the page number on every page.
    QStringList expected{QStringLiteral("Заголовок")};
    long total = 0, groupSum = 0;
    for (int v = 1; v <= kRecords; ++v) {
        if (v == 1 || v % 7 == 0)
            expected << QStringLiteral("Группа %1").arg(v / 7);
        expected << QStringLiteral("Строка %1").arg(v);
        groupSum += v;
        total += v;
        if (v == kRecords || (v + 1) % 7 == 0) {
            expected << QStringLiteral("Итог %1 %2").arg(v / 7).arg(groupSum);
            groupSum = 0;
        }
    }
    expected << QStringLiteral("Всего %1").arg(total);
    QStringList printed;
    for (size_t i = 0; i < pages.size(); ++i) {
        const auto& bands = pages[i].bands;
        ASSERT_GE(bands.size(), 3u);
        EXPECT_EQ(bands.front().texts, QStringList{QStringLiteral("Шапка")});
        EXPECT_EQ(bands.back().texts, QStringList{QString::number(i + 1)});
        for (size_t b = 1; b + 1 < bands.size(); ++b)
            if (!bands[b].texts.isEmpty())  // the spacer has no texts
                printed << bands[b].texts.join(QLatin1Char('|'));
    }
    EXPECT_EQ(printed, expected);

    // Laid out a record at a time, the pages become known one after the other and come out
    // the same, each laid out again on its own, from the last to the first.
    const report::Document bits = report->generate(*data, QStringLiteral("Т"));
    EXPECT_EQ(bits.pagesKnown(), 1);
    EXPECT_FALSE(bits.isComplete());
    int known = 1, steps = 0;
    while (!bits.layOutMore(1)) {
        ASSERT_GE(bits.pagesKnown(), known);
        ASSERT_LE(bits.pagesKnown(), known + 1);
        known = bits.pagesKnown();
        ++steps;
    }
    EXPECT_GE(steps, kRecords - 1);
    ASSERT_EQ(bits.pageCount(), int(pages.size()));
    for (int i = bits.pageCount() - 1; i >= 0; --i)
        EXPECT_EQ(pageTexts(bits.page(i)), pageTexts(pages[size_t(i)])) << "page " << i + 1;
    // A page asked for before the layout got to it is laid out up to it, no further.
    const report::Document ahead = report->generate(*data, QStringLiteral("Т"));
    EXPECT_EQ(pageTexts(ahead.page(3)), pageTexts(pages[3]));
    EXPECT_EQ(ahead.pagesKnown(), 4);
    EXPECT_FALSE(ahead.isComplete());
}

TEST_F(EngineTest, AnEmptyQueryStillMakesOnePageWithTheHeaderAndTheFooter) {
    data->setFilter(QStringLiteral("k=-1"));
    data->setFiltered(true);
    const report::Document doc = report->generate(*data, QStringLiteral("Т"));
    ASSERT_EQ(doc.pageCount(), 1);
    QStringList texts;
    for (const auto& placed : doc.page(0).bands)
        texts << placed.texts;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Шапка"), QStringLiteral("Заголовок"),
                                  QStringLiteral("Всего 0"), QStringLiteral("1")}));
}

// The rightmost column of pixels a page's texts ink when painted as the preview paints it: at
// the screen's 96 dpi, the painter scaled by the zoom.
int rightmostInk(const report::Document& doc, double zoom) {
    QImage image(1200, 300, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);  // 96 dpi
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(zoom, zoom);
        doc.paintPage(p, 0, image.logicalDpiX() / 25.4);
    }
    int right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = right + 1; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                right = x;
    return right;
}

TEST_F(EngineTest, ATextThatFitsItsFieldOnPaperIsShownWholeOnScreen) {
    // An 8-point product kind in a field a little wider than a 1200-dpi printer sets it; the
    // same text in a field twice as wide shows where its last letter ends.
    const QString text = QStringLiteral("Готовая продукция");
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8);
    QTemporaryDir dir;
    QPdfWriter paper(dir.filePath(QStringLiteral("m.pdf")));
    const double onPaper =
        QFontMetricsF(font, &paper).horizontalAdvance(text) / (paper.logicalDpiX() / 25.4);
    auto documentWith = [&](double fieldWidth) {
        auto r = std::make_shared<report::Report>();
        r->reportHeader.points = 8;
        r->reportHeader.add(0, fieldWidth, report::label(text));
        return r->generate(*data, QStringLiteral("Т"));
    };
    const double field = onPaper + 0.1;
    for (const double zoom : {1.0, 1.25, 2.0}) {
        SCOPED_TRACE(zoom);
        EXPECT_EQ(rightmostInk(documentWith(field), zoom),
                  rightmostInk(documentWith(2 * field), zoom));
    }
}

TEST_F(EngineTest, PrintingAndThePdfGiveEveryPageOnceInOrderAsLaidOut) {
    const report::Document doc = report->generate(*data, QStringLiteral("Т"));
    const std::vector<report::Document::Page> pages = doc.pages();
    QTemporaryDir dir;
    // The preview's printing, into a PDF printer, and the document written as PDF.
    const QString printed = dir.filePath(QStringLiteral("print.pdf"));
    const QString saved = dir.filePath(QStringLiteral("saved.pdf"));
    {
        report::PreviewDialog preview(report->generate(*data, QStringLiteral("Т")), nullptr, {});
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        preview.print(&printer);
    }
    doc.savePdf(saved);
    for (const QString& path : {printed, saved}) {
        const QStringList text = pdfPages(path);
        ASSERT_EQ(text.size(), int(pages.size())) << path.toStdString();
        for (int i = 0; i < text.size(); ++i) {
            const QStringList lines = squeezedLines(text[i]);
            EXPECT_EQ(lines.last(), QString::number(i + 1));
            // Every band of the page as laid out, and nothing of the neighbouring pages.
            for (const auto& placed : pages[size_t(i)].bands)
                EXPECT_TRUE(hasLine(lines, placed.texts))
                    << i + 1 << " " << placed.texts.join(' ').toStdString();
            const QString lastRecord =
                pages[size_t(i)].bands[pages[size_t(i)].bands.size() - 2].texts.value(0);
            if (i + 1 < text.size()) {
                EXPECT_FALSE(squeezedLines(text[i + 1]).contains(lastRecord))
                    << lastRecord.toStdString();
            }
        }
    }
    // A range of pages prints those pages only.
    const QString range = dir.filePath(QStringLiteral("range.pdf"));
    {
        report::PreviewDialog preview(doc, nullptr, {});
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(range);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        preview.print(&printer);
    }
    const QStringList two = pdfPages(range);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(squeezedLines(two[0]).last(), QStringLiteral("2"));
    EXPECT_EQ(squeezedLines(two[1]).last(), QStringLiteral("3"));
}

TEST_F(EngineTest, APdfTellsItsPagesAsTheyGoAndStopsWhenToldLeavingNoFile) {
    QTemporaryDir dir;
    // Told: the layout of the pages not laid out yet, batch by batch, then every page.
    const report::Document doc = report->generate(*data, QStringLiteral("Т"));
    std::vector<std::pair<int, int>> told;
    const QString whole = dir.filePath(QStringLiteral("whole.pdf"));
    EXPECT_TRUE(doc.savePdf(whole, [&](int done, int total) {
        told.emplace_back(done, total);
        return true;
    }));
    const int pages = doc.pageCount();
    ASSERT_GT(pages, 3);
    EXPECT_EQ(pdfPages(whole).size(), pages);
    ASSERT_GT(told.size(), size_t(pages));
    EXPECT_EQ(told.front(), std::make_pair(0, 0));
    const size_t layout = told.size() - size_t(pages);
    for (size_t i = 0; i < told.size(); ++i)
        EXPECT_EQ(told[i],
                  i < layout ? std::make_pair(0, 0) : std::make_pair(int(i - layout) + 1, pages))
            << i;

    // Stopped at the second page, or while the pages are laid out: no file is left.
    for (const int stopAt : {2, 0}) {
        SCOPED_TRACE(stopAt);
        const report::Document fresh = report->generate(*data, QStringLiteral("Т"));
        const QString path = dir.filePath(QStringLiteral("stopped%1.pdf").arg(stopAt));
        int calls = 0;
        EXPECT_FALSE(fresh.savePdf(path, [&](int done, int) {
            ++calls;
            return done != stopAt;
        }));
        EXPECT_EQ(calls, stopAt == 0 ? 1 : int(layout) + 2);
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    {
        korvet::test::OpenedWorkbooks folder;
        EXPECT_EQ(report::savePdfToFolder(doc, [](int done, int) { return done < 1; }), QString());
        EXPECT_TRUE(folder.files().isEmpty());
    }

    // Printing into a file, stopped at its second page, leaves no file either.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(printed);
    EXPECT_FALSE(doc.paint(printer, 1, 0, [](int done, int) { return done < 2; }));
    EXPECT_FALSE(QFileInfo::exists(printed));
}

TEST_F(EngineTest, ThePreviewsPdfButtonSavesUnderAProgressWindowWhoseCancelStopsIt) {
    korvet::test::OpenedWorkbooks folder;
    std::vector<QString> paths;
    bool windowFound = false;
    const report::PreviewHandler previous =
        report::setPreviewHandler([&](report::PreviewDialog& d) -> int {
            d.findChild<QAction*>(QStringLiteral("pdfAction"))->trigger();
            return 0;
        });
    // The first save runs to its end; the second is cancelled in the window at its second page.
    int saves = 0;
    report::preview(report->generate(*data, QStringLiteral("Т")), nullptr,
                    [&](const report::Document& doc, const report::PageProgress& progress) {
                        ++saves;
                        paths.push_back(report::savePdfToFolder(doc, progress));
                    });
    report::preview(report->generate(*data, QStringLiteral("Т")), nullptr,
                    [&](const report::Document& doc, const report::PageProgress& progress) {
                        paths.push_back(report::savePdfToFolder(doc, [&](int done, int total) {
                            if (done == 2) {
                                for (QWidget* w : QApplication::topLevelWidgets())
                                    if (auto* p = w->findChild<QProgressDialog*>(
                                            QStringLiteral("PageProgress"))) {
                                        windowFound = true;
                                        EXPECT_EQ(p->maximum(), total);
                                        p->cancel();
                                    }
                            }
                            return progress(done, total);
                        }));
                    });
    report::setPreviewHandler(previous);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(windowFound);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_FALSE(paths[0].isEmpty());
    EXPECT_TRUE(paths[1].isEmpty());
    EXPECT_EQ(folder.files().size(), 1);
}

TEST_F(EngineTest, ThePreviewShowsTheFirstPageAtItsTopBeforeTheLastIsLaidOut) {
    int previews = 0;
    const report::PreviewHandler previous =
        report::setPreviewHandler([&](report::PreviewDialog& d) -> int {
            ++previews;
            EXPECT_TRUE(d.windowState() & Qt::WindowMaximized);
            d.show();
            runEventsUntil([&] { return !d.paintedPages().empty(); });
            if (d.paintedPages().empty()) {
                ADD_FAILURE() << "nothing painted";
                return 0;
            }
            // On screen: the first page, at its top; the rest not laid out yet.
            EXPECT_EQ(d.paintedPages().front(), 0);
            EXPECT_FALSE(d.document().isComplete());
            const int atFirstPaint = d.document().pagesKnown();
            auto* view = d.findChild<QAbstractScrollArea*>(QStringLiteral("PageView"));
            if (!view) {
                ADD_FAILURE() << "no page view";
                return 0;
            }
            EXPECT_EQ(view->verticalScrollBar()->value(), 0);
            EXPECT_EQ(d.currentPage(), 1);
            // The rest is laid out between the events, the count of pages growing.
            runEventsUntil([&] { return d.document().isComplete(); });
            EXPECT_TRUE(d.document().isComplete());
            const int all = d.document().pagesKnown();
            EXPECT_LT(atFirstPaint, all);
            EXPECT_EQ(view->verticalScrollBar()->value(), 0);
            const auto* count = d.findChild<QLabel*>(QStringLiteral("PageCount"));
            if (!count) {
                ADD_FAILURE() << "no page count";
                return 0;
            }
            EXPECT_EQ(count->text().trimmed(), QStringLiteral("из %1").arg(all));
            d.hide();
            return 0;
        });
    report::preview(report->generate(*data, QStringLiteral("  Т")), nullptr, {});
    report::setPreviewHandler(previous);
    EXPECT_EQ(previews, 1);
}

// Watches for the progress window of a report's statement; presses its "Отмена" once the
// statement is running on the server when `cancel` is set.
class ProgressWatch : public QObject {
public:
    explicit ProgressWatch(std::function<void()> running) : running_(std::move(running)) {
        qApp->installEventFilter(this);
    }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }
    int shown = 0;
    bool cancel = false;
    QString cancelText;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* progress = qobject_cast<QProgressDialog*>(o);
        if (!progress || e->type() != QEvent::Show || shown++ > 0)
            return false;
        if (auto* button = progress->findChild<QPushButton*>())
            cancelText = button->text();
        if (cancel) {
            running_();
            QMetaObject::invokeMethod(
                progress, [progress] { progress->findChild<QPushButton*>()->click(); },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> running_;
};

class ReportStatementTest : public korvet::test::DbTest {
protected:
    // Waits until the client's statement runs on the server.
    void waitUntilRunning() {
        // Another session of the client's role sees what the role's sessions run.
        const std::unique_ptr<Database> other = otherConnection();
        for (int i = 0; i < 2000; ++i) {
            if (other
                    ->scalar(QStringLiteral("select count(*) from pg_stat_activity where state = "
                                            "'active' and query like 'select pg_sleep(120)%'"))
                    .toInt() > 0)
                return;
            other->scalar(QStringLiteral("select pg_sleep(0.01)"));
        }
        ADD_FAILURE() << "the statement did not start";
    }
};

TEST_F(ReportStatementTest, RunsUnderAProgressWindowAndFailsAsTheStatementDoes) {
    ProgressWatch watch([] {});
    Dataset query(&dm->ADO_DB, QStringLiteral("select g as v from generate_series(1, 3) g"));
    EXPECT_TRUE(report::openWithProgress(query, nullptr));
    EXPECT_EQ(query.recordCount(), 3);
    EXPECT_EQ(watch.shown, 1);
    EXPECT_EQ(watch.cancelText, QStringLiteral("Отмена"));

    Dataset bad(&dm->ADO_DB, QStringLiteral("select no_such_column from accounts_dep.smena"));
    EXPECT_THROW(report::openWithProgress(bad, nullptr), DbError);
    EXPECT_FALSE(bad.isOpen());
    EXPECT_TRUE(messages.take().empty());
}

TEST_F(ReportStatementTest, CancelStopsTheStatementOnTheServerAndShowsNothing) {
    // The statement takes a number from a sequence only after its long sleep.
    exec(
        QStringLiteral("create sequence public.cancel_probe; "
                       "grant usage on sequence public.cancel_probe to sys"));
    ProgressWatch watch([this] { waitUntilRunning(); });
    watch.cancel = true;
    Dataset query(&dm->ADO_DB,
                  QStringLiteral("select pg_sleep(120) as s, nextval('public.cancel_probe') as n"));
    EXPECT_FALSE(report::openWithProgress(query, nullptr));
    EXPECT_EQ(watch.shown, 1);
    EXPECT_FALSE(query.isOpen());
    EXPECT_TRUE(messages.take().empty());
    // The statement was stopped before its end, and the connection goes on.
    EXPECT_FALSE(scalar(QStringLiteral("select is_called from public.cancel_probe")).toBool());
    EXPECT_EQ(dm->ADO_DB.scalar(QStringLiteral("select 7")).toInt(), 7);
}

TEST(ReportFileNames, AreTheTitleWithoutItsBlanksAndWithWholeDates) {
    struct Case {
        const char* title;
        const char* name;
    };
    const Case cases[] = {
        {"   Отчет по рабочим за период с 01.06.2024 по 01.07.2024",
         "Отчет по рабочим за период с 01.06.2024 по 01.07.2024.pdf"},
        {"Табель 03.2026 ", "Табель 03.2026.pdf"},
        {"Отчет: 1/2", "Отчет_ 1_2.pdf"},
        {"   ", "print.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(report::printFileName(QString::fromUtf8(c.title)), QString::fromUtf8(c.name))
            << c.title;
}

class PreviewNamesTest : public korvet::test::ReportMonthTest {};

TEST_F(PreviewNamesTest, ThePrintDialogAndThePdfButtonOfferTheTrimmedTitleWithWholeDates) {
    TForm20 layout(dm->ADO_DB);
    summary::bindPeriod(layout.query(), layout.periodParameters(), from, to, 0);
    layout.query().open();
    layout.title().setCaption(summary::title(summary::kDetailedByWorkersTitle, from, to));
    ASSERT_TRUE(layout.title().Caption.startsWith(QLatin1Char(' ')));
    QString docName, window;
    const report::PreviewHandler previous =
        report::setPreviewHandler([&](report::PreviewDialog& d) {
            docName = d.printer()->docName();
            window = d.windowTitle();
            return 0;
        });
    layout.preview(nullptr, {});
    report::setPreviewHandler(previous);
    const QString title = layout.title().Caption.trimmed();
    EXPECT_TRUE(title.endsWith(QStringLiteral("01.07.2024")));
    // The print dialog offers the document's name up to its last dot, with ".pdf".
    EXPECT_EQ(docName, title + QStringLiteral(".pdf"));
    EXPECT_EQ(window, title);
    // The "PDF" button's file: the same title, with the time it was written.
    korvet::test::OpenedWorkbooks folder;
    (void)folder;
    const QString path = report::savePdfToFolder(layout.generate());
    const QString name = QFileInfo(path).fileName();
    EXPECT_TRUE(name.startsWith(title + QLatin1Char(' '))) << name.toStdString();
    EXPECT_TRUE(name.endsWith(QStringLiteral(".pdf")));
    layout.query().close();
}

}  // namespace
