#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QHeaderView>
#include <QTableView>
#include <memory>

#include "tests/reports/workbook_reader.h"
#include "tests/support/appwindows.h"
#include "tests/support/modal.h"
#include "tests/support/testdb.h"
#include "tests/support/widgets.h"
#include "timesheets/daylook.h"
#include "ui/forms.h"

namespace korvet::test {

// A test of the timesheet windows: every window of the client as start-up creates it, the
// dialogs a test expects (each of them must show), the workbooks the exports open, and the
// time-paid work.
class TimesheetDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        app = std::make_unique<AppWindows>(*dm);
    }
    void TearDown() override {
        EXPECT_TRUE(scripts.allShown());
        app.reset();
        DbTest::TearDown();
    }
    Forms& forms() { return app->forms; }
    // Time-paid work of a worker: hours at a price in a nomenclature group, by day or night.
    void work(int w, int kind, int nom, int night, const QDate& d, int hours, double price) {
        exec(QStringLiteral("insert into accounts_dep.fatigue(id_nom, id_o, id_p, d_date, "
                            "i_mnth, i_year, cnt, price, i_night) values (%1, %2, %3, '%4', "
                            "%5, %6, %7, %8, %9)")
                 .arg(nom)
                 .arg(kind)
                 .arg(w)
                 .arg(d.toString(Qt::ISODate))
                 .arg(d.month())
                 .arg(d.year())
                 .arg(hours)
                 .arg(price)
                 .arg(night));
    }

    std::unique_ptr<AppWindows> app;
    ModalScripts scripts;
    OpenedWorkbooks opened;
};

// The coloured titles of a grid found by name.
template <class Grid>
ColoredTitles* titlesOf(const QObject& window, const char* grid) {
    return qobject_cast<ColoredTitles*>(child<Grid>(window, grid)->horizontalHeader());
}

}  // namespace korvet::test
