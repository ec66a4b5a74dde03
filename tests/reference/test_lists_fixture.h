#pragma once

// The reference windows of the workers, operation kinds, nomenclature groups and products lists,
// created over a fresh database as the client creates them at start-up. The prices tests add
// the prices list and its dialogs on top.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QTest>
#include <memory>

#include "data/datamodule.h"
#include "reference/tform132.h"
#include "reference/tform2.h"
#include "reference/tform26.h"
#include "reference/tform29.h"
#include "reference/tform3.h"
#include "reference/tform5.h"
#include "reference/tform7.h"
#include "reference/tform8.h"
#include "reference/tform9.h"
#include "tests/support/modal.h"
#include "tests/support/testdb.h"
#include "ui/forms.h"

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

template <class Base>
class ReferenceWindowsT : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        forms.DataModule6 = this->dm.get();
        f2 = std::make_unique<TForm2>(forms);
        forms.Form2 = f2.get();
        f132 = std::make_unique<TForm132>(forms);
        forms.Form132 = f132.get();
        f5 = std::make_unique<TForm5>(forms);
        forms.Form5 = f5.get();
        f9 = std::make_unique<TForm9>(forms);
        forms.Form9 = f9.get();
        f8 = std::make_unique<TForm8>(forms);
        forms.Form8 = f8.get();
        f29 = std::make_unique<TForm29>(forms);
        forms.Form29 = f29.get();
        f26 = std::make_unique<TForm26>(forms);
        forms.Form26 = f26.get();
        f7 = std::make_unique<TForm7>(forms);
        forms.Form7 = f7.get();
        f3 = std::make_unique<TForm3>(forms);
        forms.Form3 = f3.get();
    }
    void TearDown() override {
        f3.reset();
        f7.reset();
        f26.reset();
        f29.reset();
        f8.reset();
        f9.reset();
        f5.reset();
        f132.reset();
        f2.reset();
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

    Forms forms;
    std::unique_ptr<TForm2> f2;
    std::unique_ptr<TForm132> f132;
    std::unique_ptr<TForm5> f5;
    std::unique_ptr<TForm9> f9;
    std::unique_ptr<TForm8> f8;
    std::unique_ptr<TForm29> f29;
    std::unique_ptr<TForm26> f26;
    std::unique_ptr<TForm7> f7;
    std::unique_ptr<TForm3> f3;
    ModalScripts scripts;
};

using ReferenceWindows = ReferenceWindowsT<DbTest>;
using DemoReferenceWindows = ReferenceWindowsT<DemoDbTest>;

}  // namespace korvet::test
