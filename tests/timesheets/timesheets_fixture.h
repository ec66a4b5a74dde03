#pragma once

#include <gtest/gtest.h>

#include <QDate>

#include "tests/reports/workbook_reader.h"
#include "tests/support/modal.h"
#include "tests/support/testdb.h"
#include "ui/forms.h"

namespace korvet::test {

// A test of the timesheet windows: the windows' registry with the data module, the dialogs a
// test expects (each of them must show), the workbooks the exports open, and the time-paid work.
class TimesheetDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        forms.DataModule6 = dm.get();
    }
    void TearDown() override {
        EXPECT_TRUE(scripts.allShown());
        DbTest::TearDown();
    }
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

    Forms forms;
    ModalScripts scripts;
    OpenedWorkbooks opened;
};

}  // namespace korvet::test
