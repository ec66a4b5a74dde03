// The detailed report by workers for one month of the large data set, from the button to its
// first page on screen: the statement run under its progress window and read, the preview
// opened and its first page painted. Against psql (one process for all rounds, the client's
// session settings) running the same statement text, byte for byte, and printing all its rows;
// rounds alternate and the medians are compared. The resident memory of the process is taken on
// the first run, with the preview open and every page of the month laid out.
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/benchutil.h"
#include "data/boundtext.h"
#include "reports/report.h"
#include "reports/summary.h"
#include "reports/tform20.h"

using namespace korvet;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    TDataModule6 dm;
    bench::connect(dm);
    // The last whole month of the data set.
    const QDate from = bench::lastWholeMonth(dm.ADO_DB);
    const QDate to = from.addMonths(1);
    constexpr int kRuns = 5;

    TForm20 layout(dm.ADO_DB);
    int rows = 0, pagesAtFirst = 0, pages = 0;
    // The memory is measured on the first run, as a user's first report of the day.
    bool measureMemory = true;
    double rssKb = 0, firstRssKb = 0, startKb = 0, peakKb = 0;
    double shownAt = 0;
    QElapsedTimer clock;
    report::setPreviewHandler([&](report::PreviewDialog& d) {
        d.show();
        while (d.paintedPages().empty())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        shownAt = clock.nsecsElapsed() / 1e9;
        pagesAtFirst = d.document().pagesKnown();
        if (measureMemory) {
            firstRssKb = bench::statusKb("VmRSS:");
            // Every page laid out by the preview itself, the last page shown.
            while (!d.document().isComplete())
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            d.findChild<QAction*>(QStringLiteral("lastPageAction"))->trigger();
            d.repaint();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            pages = d.document().pageCount();
            rssKb = bench::statusKb("VmRSS:");
            peakKb = bench::statusKb("VmHWM:");
        }
        d.hide();
        return 0;
    });
    // What the button does: bind, run the statement under its progress window, title, preview.
    auto button = [&] {
        clock.start();
        Dataset& q = layout.w_Report;
        summary::bindPeriod(q, layout.periodParameters(), from, to, 0);
        q.close();
        if (!report::openWithProgress(q, nullptr))
            std::exit(2);
        layout.QRLabel1.setCaption(summary::title(summary::kDetailedByWorkersTitle, from, to));
        layout.preview(nullptr, [](const report::Document&, const report::PageProgress&) {});
        rows = q.recordCount();
        q.close();
    };

    bench::Psql psql;
    psql.run(QStringLiteral("select set_config('jit', 'off', false);\n"));
    QString script;
    bench::Counts printed;
    auto baseline = [&] { printed = psql.run(script); };

    std::vector<double> ours, theirs;
    try {
        startKb = bench::statusKb("VmRSS:");
        button();  // warm up; binds the period; the memory
        measureMemory = false;
        // The text the client sends: the statement with its values written in.
        QVariantMap values;
        for (int i = 1; i <= layout.periodParameters(); ++i)
            values.insert(QStringLiteral("data%1").arg(i),
                          layout.w_Report.param(QStringLiteral("data%1").arg(i)));
        script = boundText(layout.w_Report.sql(), values) + QStringLiteral(";\n");
        baseline();  // warm up
        for (int i = 0; i < kRuns; ++i) {
            button();
            ours.push_back(shownAt);
            QElapsedTimer t;
            t.start();
            baseline();
            theirs.push_back(std::max(t.nsecsElapsed() / 1e9, 1e-6));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench: %s\n", e.what());
        return 2;
    }
    report::setPreviewHandler({});
    if (printed.rows != rows)
        std::fprintf(stderr, "bench report_preview: the client read %d rows, psql %ld\n", rows,
                     printed.rows);
    const double a = bench::median(ours), b = bench::median(theirs);
    std::fprintf(stderr,
                 "report_preview: %s .. %s, %d rows, %d pages known at the first page, %d in "
                 "all; first page %.3f s, psql %.3f s (%ld rows, %ld cells); resident %.1f MB "
                 "before the button, %.1f MB at the first page, %.1f MB with every page laid "
                 "out, peak %.1f MB\n",
                 qPrintable(from.toString(Qt::ISODate)), qPrintable(to.toString(Qt::ISODate)), rows,
                 pagesAtFirst, pages, a, b, printed.rows, printed.cells, startKb / 1024,
                 firstRssKb / 1024, rssKb / 1024, peakKb / 1024);
    bench::report("report_preview", a / b, 1.3);
    std::printf("bench report_preview_memory: %.0f MB (goal <= 150)\n", rssKb / 1024);
    return 0;
}
