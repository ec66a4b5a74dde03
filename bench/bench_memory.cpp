// Memory: the client's resident memory at a busy moment of a working day on the large data set.
// The client starts as main() starts it (every window created), an access code opens the journal
// on the busiest day of the data set, and from the journal the hours timesheet of that month is
// opened, and from it the detailed report by workers of that month in its preview, every page of it
// laid out and the last one shown; with all of them on screen and every cell of their queries read,
// the resident set of the process is printed, with its peak.
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

#include "app/shell.h"
#include "app/tform23.h"
#include "bench/benchutil.h"
#include "data/datamodule.h"
#include "journal/tform1.h"
#include "reports/report.h"
#include "reports/tform18.h"
#include "timesheets/tform19.h"
#include "ui/messages.h"

using namespace korvet;

namespace {

// Message boxes would wait for a user: they go to the error output instead.
struct PrintSink : msg::Sink {
    bool show(const msg::Message& m) override {
        std::fprintf(stderr, "bench: message \"%s\"\n", qPrintable(m.text));
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    setupApplication(app);
    PrintSink sink;
    msg::setSink(&sink);

    Shell shell({bench::databaseName(), QStringLiteral("127.0.0.1")}, QStringLiteral("client"));
    shell.onEnd = [](int) {};
    if (!shell.start())
        return 2;
    // Read through the client's own connection, before its login window is activated: the
    // version guard then writes its stamp into the settings row, which is put back afterwards.
    Database& db = shell.forms.DataModule6->ADO_DB;
    const QDate day = db.scalar(QStringLiteral("select data from accounts_dep.smena group by data "
                                               "order by count(*) desc, data desc limit 1"))
                          .toDate();
    const QVariant d = db.scalar(QStringLiteral("select d from accounts_dep.ver"));
    const QVariant t = db.scalar(QStringLiteral("select t from accounts_dep.ver"));
    Forms& forms = shell.forms;
    forms.Form1->today = [day] { return day; };

    double rssKb = 0, peakKb = 0;
    long journalRows = 0, hoursRows = 0;
    int reportPages = 0;
    report::setPreviewHandler([&](report::PreviewDialog& d) {
        d.show();
        while (!d.document().isComplete() || d.paintedPages().empty())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        d.findChild<QAction*>(QStringLiteral("lastPageAction"))->trigger();
        d.repaint();
        reportPages = d.document().pageCount();
        rssKb = bench::statusKb("VmRSS:");
        peakKb = bench::statusKb("VmHWM:");
        d.hide();
        return 0;
    });
    setModalHandler([&](Form& f) {
        f.repaint();
        if (&f == forms.Form1) {
            for (Dataset* q : {&forms.DataModule6->Smena1, &forms.DataModule6->Smena2,
                               &forms.DataModule6->Smena3, &forms.DataModule6->Smena4})
                journalRows += bench::readAll(*q).rows;
            forms.Form19->run(forms.Form1, day);
        } else if (&f == forms.Form19) {
            for (int shift = 1; shift <= 3; ++shift) {
                forms.Form19->findChild<QTabWidget*>(QStringLiteral("PageControl1"))
                    ->setCurrentIndex(shift - 1);
                forms.Form19->repaint();
            }
            for (Dataset* q : {&forms.DataModule6->H_Tabel_1, &forms.DataModule6->H_Tabel_2,
                               &forms.DataModule6->H_Tabel_3})
                hoursRows += bench::readAll(*q).rows;
            forms.Form18->run(forms.Form19, day, ReportsAccess{});
        } else if (&f == forms.Form18) {
            // The month of the busy day.
            const QDate first(day.year(), day.month(), 1);
            forms.Form18->findChild<QDateEdit*>(QStringLiteral("DTPicker1"))->setDate(first);
            forms.Form18->findChild<QDateEdit*>(QStringLiteral("DTPicker2"))
                ->setDate(first.addMonths(1));
            forms.Form18->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        }
        return int(QDialog::Rejected);
    });
    QTimer::singleShot(0, &app, [&] {
        forms.Form23->findChild<QLineEdit*>(QStringLiteral("Edit1"))
            ->setText(QStringLiteral("3846"));
        forms.Form23->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        app.quit();
    });
    app.exec();
    setModalHandler(nullptr);
    report::setPreviewHandler({});
    msg::setSink(nullptr);

    db.exec(QStringLiteral("update accounts_dep.ver set d=:d, t=:t"),
            {{QStringLiteral("d"), d}, {QStringLiteral("t"), t}});

    if (rssKb == 0 || journalRows == 0 || hoursRows == 0 || reportPages == 0) {
        std::fprintf(stderr,
                     "bench memory: the journal, the hours timesheet or the report stayed empty\n");
        return 1;
    }
    std::fprintf(stderr,
                 "memory: the journal of %s (%ld records) and the hours timesheet of its month "
                 "(%ld rows) open, the preview of the detailed report by workers (%d pages) "
                 "open; resident %.1f MB, peak %.1f MB\n",
                 qPrintable(day.toString(QStringLiteral("dd.MM.yyyy"))), journalRows, hoursRows,
                 reportPages, rssKb / 1024, peakKb / 1024);
    std::printf("bench memory: %.0f MB (goal <= 150)\n", rssKb / 1024);
    return rssKb / 1024 <= 150 ? 0 : 1;
}
