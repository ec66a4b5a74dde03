#pragma once

// Every window of the client over a fresh database, created as start-up creates them, for the
// tests of the reference lists and their dialogs. Tests work the windows through their
// components' names (tests/support/widgets.h).

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <memory>

#include "data/datamodule.h"
#include "reference/tform10.h"
#include "reference/tform132.h"
#include "reference/tform2.h"
#include "reference/tform22.h"
#include "reference/tform26.h"
#include "reference/tform29.h"
#include "reference/tform3.h"
#include "reference/tform4.h"
#include "reference/tform5.h"
#include "reference/tform7.h"
#include "reference/tform8.h"
#include "reference/tform9.h"
#include "tests/support/appwindows.h"
#include "tests/support/modal.h"
#include "tests/support/testdb.h"
#include "tests/support/widgets.h"
#include "ui/forms.h"
#include "ui/grid.h"
#include "ui/lookupcombo.h"

namespace korvet::test {

// Types text into a widget key by key, as a user would (Cyrillic included).
inline void typeText(QWidget* w, const QString& text) {
    for (const QChar ch : text) {
        const int key = ch.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// Components by name and kind.
inline QLineEdit* edit(const QObject& w, const char* name) {
    return child<QLineEdit>(w, name);
}
inline QPushButton* button(const QObject& w, const char* name) {
    return child<QPushButton>(w, name);
}
inline LookupCombo* chooser(const QObject& w, const char* name) {
    return child<LookupCombo>(w, name);
}
inline DbGrid* grid(const QObject& w) {
    return child<DbGrid>(w, "DBGrid1");
}
// Double-clicks a row of a list's grid.
inline void doubleClickRow(const QObject& w, int row) {
    DbGrid* g = grid(w);
    const QRect cell = g->visualRect(g->model()->index(row, 0));
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
}

template <class Base>
class ReferenceWindowsT : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        app = std::make_unique<AppWindows>(*this->dm);
        forms = app->forms;
    }
    void TearDown() override {
        app.reset();
        Base::TearDown();
    }

    // The values of one field over the rows the dataset shows.
    static QStringList column(const Dataset& ds, const QString& field) {
        QStringList out;
        const int f = ds.fieldIndex(field);
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.cell(r, f).toString();
        return out;
    }

    // Number of rows of a query (first column of its only row).
    qlonglong count(const QString& sql) { return this->scalar(sql).toLongLong(); }

    std::unique_ptr<AppWindows> app;
    Forms forms;  // the windows of `app`
    ModalScripts scripts;
};

using ReferenceWindows = ReferenceWindowsT<DbTest>;
using DemoReferenceWindows = ReferenceWindowsT<DemoDbTest>;

}  // namespace korvet::test
