/*
 * Holds the pieces the timesheet windows share. One sets the month and year pickers quietly, and
 * another appends the day and total columns to a grid. A third reopens a query after a failed
 * rebuild, and the last runs a rebuild with the window disabled and a progress bar counting its
 * steps.
 */
#include "timesheets/sheetparts.h"

#include <QApplication>
#include <QSignalBlocker>

#include "data/database.h"

namespace korvet::timesheets {

void fillMonthPicker(QComboBox* month, QComboBox* year, Dataset& years, const QDate& now) {
    // Both blockers live to the end of the function, so neither picker's change handler runs while
    // the pickers are half set.
    const QSignalBlocker b1(month), b2(year);
    month->setCurrentIndex(now.month() - 1);
    // Closing before opening makes the year query read the table again, not keep an earlier
    // result.
    years.close();
    years.open();
    QList<int> found;
    for (years.first(); !years.eof(); years.next())
        found << years.asInt(QStringLiteral("year"));
    year->clear();
    for (int y : yearList(found, now.year()))
        year->addItem(QString::number(y));
    // yearList always adds `now`'s year, so findText finds it.
    year->setCurrentIndex(year->findText(QString::number(now.year())));
}

void appendDayColumns(std::vector<ColumnDef>& c, int dayWidth) {
    for (int d = 1; d <= 31; ++d)
        c.push_back(
            {QStringLiteral("d%1").arg(d), QString::number(d), Qt::AlignCenter, true, dayWidth});
    c.push_back({QStringLiteral("f_price"), QStringLiteral("Итого (р.)"), {}, true, 80});
    c.push_back(
        {QStringLiteral("i_time"), QStringLiteral("Итого (ч.)"), Qt::AlignCenter, true, 70});
    c.push_back(
        {QStringLiteral("average_price"), QStringLiteral("Час (р.)"), Qt::AlignCenter, true, 60});
}

void reopenAfterFailure(Dataset& q) {
    // The query is closed first so open starts a fresh read, not one over a result the failed
    // rebuild may have left.
    q.close();
    try {
        try {
            q.open();
        } catch (const ConnectionLost&) {
            // The retry is made for a lost connection only; any other DbError, or a second
            // failure, reaches the outer handler.
            q.open();
        }
    } catch (const DbError&) {
        q.close();
    }
}

void runWithProgress(QWidget* window, QProgressBar* bar, int first,
                     const std::function<void(const Progress&)>& work) {
    // The range starts at `first` up to 2 until `work` reports its own count of steps.
    bar->setRange(first, 2);
    bar->setValue(first);
    bar->setVisible(true);
    window->setEnabled(false);
    auto done = [window, bar] {
        window->setEnabled(true);
        bar->setVisible(false);
    };
    try {
        work([bar, first](int step, int steps) {
            bar->setRange(first, steps);
            bar->setValue(step);
            // Events are processed so the bar repaints while the window is disabled and the work
            // runs on this thread.
            QApplication::processEvents();
        });
    } catch (...) {
        // The window is re-enabled and the bar hidden before the exception goes on, so an error
        // never leaves the window locked.
        done();
        throw;
    }
    done();
}

}  // namespace korvet::timesheets
