// Hostile input in number fields and date pickers. A number pasted into a field is either taken
// as the number the user means (blanks around it left out, digits of other scripts read as the
// digits they are, a point or a comma as the decimal mark where fractions are allowed) or
// refused with a clear message; never an error box, never another number stored. A whole-number
// field refuses a paste that is not one (the field keeps its text) and its save then refuses
// the empty field. Dates typed into the pickers always make a date the picker shows, and that
// date is what reaches the database, up to the first and last day the pickers offer.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QTest>
#include <optional>

#include "data/datamodule.h"
#include "data/sqltext.h"
#include "journal/records.h"
#include "journal/tform1.h"
#include "journal/tform11.h"
#include "maintenance/fatigue.h"
#include "maintenance/tform24.h"
#include "maintenance/tform25.h"
#include "reference/norms.h"
#include "reference/products.h"
#include "reference/tform132.h"
#include "reference/tform22.h"
#include "reference/tform26.h"
#include "reference/tform29.h"
#include "reference/tform4.h"
#include "reference/tform5.h"
#include "reference/tform7.h"
#include "reference/workers.h"
#include "reports/report.h"
#include "reports/tform16.h"
#include "reports/tform17.h"
#include "reports/tform18.h"
#include "reports/tform20.h"
#include "reports/tform21.h"
#include "tests/reliability/hostile_support.h"
#include "tests/support/appwindows.h"
#include "tests/support/modal.h"
#include "tests/support/testdb.h"
#include "tests/support/widgets.h"
#include "ui/lookupcombo.h"

using namespace korvet;
using namespace korvet::test;

namespace {

// A text pasted into a number field and what it means to each kind of field.
struct NumberText {
    // Names the case in failure messages.
    const char* what;
    // The exact text that is pasted.
    QString typed;
    // What a whole-number field (digits only) shows after the paste; null when it refuses it.
    QString digits;
    // The signed whole number it reads as (none: not one; out of range: beyond an integer).
    std::optional<qlonglong> whole;
    // Set only for "2147483648" and the forty-digit and four-hundred-digit cases, whose digits
    // pass as text but fit no integer.
    bool wholeOutOfRange = false;
    // The decimal number it reads as (none: not one), or written out too long for a double.
    std::optional<double> decimal;
    // Only the four-hundred-digit case sets it. "1e309" also exceeds a double, but it counts as
    // not a number, so the product and norm checks refuse the two with different texts.
    bool decimalTooLarge = false;
};

// Forty nines exceed even a qlonglong (about 9.2e18) yet still read as the double 1e40; four
// hundred nines exceed a double as well.
const QString kNines40 = QString(40, QLatin1Char('9'));
const QString kNines400 = QString(400, QLatin1Char('9'));

// Built on the first call and shared by every test. Each entry gives the expected reading for
// digits-only fields, for whole-number parsing and for decimal parsing at once.
const std::vector<NumberText>& numberTexts() {
    static const std::vector<NumberText> cases = {
        {"plain", QStringLiteral("12"), QStringLiteral("12"), 12, false, 12},
        {"blanks around", QStringLiteral(" 12 "), QStringLiteral("12"), 12, false, 12},
        {"no-break spaces around", QString::fromUtf8("\u00A012\u00A0"), QStringLiteral("12"), 12,
         false, 12},
        {"Arabic-Indic digits", QString::fromUtf8("١٢"), QStringLiteral("12"), 12, false, 12},
        {"full-width digits", QString::fromUtf8("１２"), QStringLiteral("12"), 12, false, 12},
        {"Devanagari digits", QString::fromUtf8("१२"), QStringLiteral("12"), 12, false, 12},
        {"leading zeros", QStringLiteral("0012"), QStringLiteral("0012"), 12, false, 12},
        {"zero", QStringLiteral("0"), QStringLiteral("0"), 0, false, 0},
        {"empty", QString(), QString(), std::nullopt, false, std::nullopt},
        {"a decimal comma", QStringLiteral("1,5"), QString(), std::nullopt, false, 1.5},
        {"a decimal point", QStringLiteral("1.5"), QString(), std::nullopt, false, 1.5},
        {"an Arabic decimal separator", QString::fromUtf8("١٫٥"), QString(), std::nullopt, false,
         std::nullopt},
        {"an exponent", QStringLiteral("1e5"), QString(), std::nullopt, false, 100000},
        {"a fraction with an exponent", QStringLiteral("1.5e3"), QString(), std::nullopt, false,
         1500},
        {"beyond a double", QStringLiteral("1e309"), QString(), std::nullopt, false, std::nullopt},
        {"NaN", QStringLiteral("NaN"), QString(), std::nullopt, false, std::nullopt},
        {"infinity", QStringLiteral("inf"), QString(), std::nullopt, false, std::nullopt},
        {"minus infinity", QStringLiteral("-inf"), QString(), std::nullopt, false, std::nullopt},
        {"two minus signs", QStringLiteral("--1"), QString(), std::nullopt, false, std::nullopt},
        {"a minus sign", QStringLiteral("-1"), QString(), -1, false, -1},
        {"a plus sign", QStringLiteral("+5"), QString(), 5, false, 5},
        {"hexadecimal", QStringLiteral("0x10"), QString(), std::nullopt, false, std::nullopt},
        {"a group separator", QStringLiteral("1 000"), QString(), std::nullopt, false,
         std::nullopt},
        {"groups and a decimal point", QStringLiteral("1,000.5"), QString(), std::nullopt, false,
         std::nullopt},
        {"letters after digits", QStringLiteral("12abc"), QString(), std::nullopt, false,
         std::nullopt},
        {"a statement", QStringLiteral("12; delete from accounts_dep.smena"), QString(),
         std::nullopt, false, std::nullopt},
        {"a line break", QStringLiteral("1\n2"), QString(), std::nullopt, false, std::nullopt},
        {"the largest integer", QStringLiteral("2147483647"), QStringLiteral("2147483647"),
         2147483647, false, 2147483647.0},
        {"one above the largest integer", QStringLiteral("2147483648"),
         QStringLiteral("2147483648"), std::nullopt, true, 2147483648.0},
        {"forty digits", kNines40, kNines40, std::nullopt, true, 1e40},
        {"four hundred digits", kNines400, kNines400, std::nullopt, true, std::nullopt, true},
    };
    return cases;
}

// The value of a digits-only field's text when it fits an integer column (and the field's limit).
std::optional<qlonglong> fitting(const QString& digits, qlonglong largest = 2147483647) {
    // toLongLong fails on empty text and on numbers beyond a qlonglong, so "" and forty nines give
    // nullopt. "2147483648" parses but is above the default largest, so it gives nullopt too,
    // while "0012" gives 12.
    bool ok = false;
    const qlonglong v = digits.toLongLong(&ok);
    if (!ok || v > largest)
        return std::nullopt;
    return v;
}

// Also the day the journal's today returns, and the first day nextDay hands out.
const QDate kFirstDay(2030, 1, 1);

class HostileNumbers : public DbTest {
protected:
    // Seeds workers 11 and 12, classifier group 501 with product 101, welding operation 301 and
    // painting operation 302 each with one norm (401 and 402), and then builds the windows. The
    // pick helpers and the tests rely on exactly these ids.
    void SetUp() override {
        DbTest::SetUp();
        // Without a working base fixture there is no database to seed.
        if (HasFatalFailure())
            return;
        exec(QStringLiteral(
            "insert into accounts_dep.person(id, fio) values (11,'Иванов Иван'),(12,'Петров "
            "Пётр')"));
        exec(
            QStringLiteral("insert into cmn_classifier.item(id, s_caption) values (501, 'Шкафы')"));
        exec(
            QStringLiteral("insert into cmn_gds_and_srv.gds_and_srv(id, s_caption, "
                           "id_class_item) values (101,'КМ-2',501)"));
        exec(
            QStringLiteral("insert into accounts_dep.vid_oper(id, vid) values "
                           "(201,'СВАРКА'),(202,'ПОКРАСКА ПОРОШКОВАЯ')"));
        exec(
            QStringLiteral("insert into accounts_dep.oper(id, vid, naimen, i_id) values "
                           "(301,201,0,101),(302,202,1,101)"));
        exec(
            QStringLiteral("insert into accounts_dep.norm(id, o_id, norma, price, prize) values "
                           "(401,301,1,1.25,0),(402,302,1,2.4,0)"));
        app = std::make_unique<AppWindows>(*dm);
        forms = app->forms;
        // All four journal datasets get the same ok parameter before the journal first activates.
        for (Dataset* q : {&dm->Smena1, &dm->Smena2, &dm->Smena3, &dm->Smena4})
            q->setParam(QStringLiteral("ok"), QStringLiteral("ta"));
        // Pins the journal's today, so its day does not depend on the clock when FormActivate
        // runs.
        forms.Form1->today = [] { return QDate(2030, 1, 1); };
        forms.Form1->FormActivate();
    }
    void TearDown() override {
        // Cleared before the windows go, because a test may have installed a handler that captures
        // its own local variables.
        report::setPreviewHandler({});
        app.reset();
        DbTest::TearDown();
    }

    // A day of its own for every record, so that records never meet the duplicate rule or add
    // up their hours.
    QDate nextDay() { return kFirstDay.addDays(day_++); }

    // What a record or maintenance save of day d may write.
    static std::map<QString, QString> dayRows(const QDate& d) {
        // The date quoted as an ISO literal, e.g. '2030-01-03'. h_tabel holds one row per month,
        // so for that day its condition is month = 1 and year = 2030.
        const QString date = QStringLiteral("'%1'").arg(d.toString(Qt::ISODate));
        return {{QStringLiteral("accounts_dep.smena"), QStringLiteral("data = ") + date},
                {QStringLiteral("accounts_dep.fatigue"), QStringLiteral("d_date = ") + date},
                {QStringLiteral("accounts_dep.h_tabel"),
                 QStringLiteral("month = %1 and year = %2").arg(d.month()).arg(d.year())}};
    }

    // Queues a script for the next worker list, which finds the id and clicks Button2. The caller
    // must click the button that opens the list right after queuing, as tryRecord does.
    void pickWorker(int id) {
        scripts.expect<TForm5>([id](TForm5& f) {
            ASSERT_TRUE(f.list().locate(QStringLiteral("id"), id));
            korvet::test::click(f, "Button2");
        });
    }
    // Locates the operation in dm->Oper itself rather than in a list of the form.
    void pickOperation(int id) {
        scripts.expect<TForm4>([this, id](TForm4& f) {
            ASSERT_TRUE(dm->Oper.locate(QStringLiteral("id"), id));
            korvet::test::click(f, "Button2");
        });
    }
    // The group list chooses with Button3, not Button2.
    void pickGroup(int id) {
        scripts.expect<TForm26>([id](TForm26& f) {
            ASSERT_TRUE(f.list().locate(QStringLiteral("id"), id));
            korvet::test::click(f, "Button3");  // "Выбрать"
        });
    }

    // A new record of its own day with every field valid, but `field` (of the record dialog)
    // cleared and given the pasted text. Returns the day and what the field showed.
    struct RecordTry {
        QDate day;
        // The field's text after the paste; empty when the field refused it.
        QString shown;
        // Read from isSaved() after Button1, before Button2 closes the dialog.
        bool saved = false;
    };
    // Takes the next day and runs the record dialog in Add mode. It picks worker 11 and an
    // operation, then sets the date, quantity 1000, rejects 0 and hours 1, so that only the field
    // under test can make the save fail.
    RecordTry tryRecord(const char* field, const QString& typed) {
        using korvet::test::child;
        using korvet::test::click;
        using korvet::test::setText;
        RecordTry t;
        t.day = nextDay();
        // Only a colour test uses painting operation 302 and fills Edit5; every other test uses
        // 301 and leaves Edit5 alone.
        const bool colour = QByteArray(field) == "Edit5";
        scripts.expect<TForm11>([&](TForm11& d) {
            pickWorker(11);
            click(d, "Button3");
            pickOperation(colour ? 302 : 301);
            click(d, "Button4");
            child<QDateEdit>(d, "DTimeP")->setDate(t.day);
            setText(d, "Edit3", QStringLiteral("1000"));
            setText(d, "Edit4", QStringLiteral("0"));
            setText(d, "Edit6", QStringLiteral("1"));
            if (colour)
                setText(d, "Edit5", QStringLiteral("3"));
            QLineEdit* e = child<QLineEdit>(d, field);
            // Cleared first, so the field holds only what the paste leaves in it.
            e->clear();
            paste(e, typed);
            t.shown = e->text();
            click(d, "Button1");
            t.saved = d.isSaved();
            click(d, "Button2");
        });
        forms.Form11->run(forms.Form1, EditMode::Add, forms.Form1->day());
        return t;
    }

    // The refusal checks expect an invalid value here when the day has no smena row.
    QVariant recordValue(const QDate& d, const QString& column) {
        return scalar(QStringLiteral("select %1 from accounts_dep.smena where data='%2'")
                          .arg(column, d.toString(Qt::ISODate)));
    }

    ModalScripts scripts;
    std::unique_ptr<AppWindows> app;
    Forms forms;  // the windows of `app`
    // The number of days handed out so far; kFirstDay.addDays(day_) is the day the next tryRecord
    // will use.
    int day_ = 0;
};

// Every whole-number field is tried with every pasted text. The field must show the case's digits,
// or stay empty when it refuses the paste. An empty field then gives Incomplete, digits beyond the
// field's largest give its TooLarge text, and anything else saves that value. E.g. forty nines in
// the quantity field show all forty, fitting returns nullopt, and QuantityTooLarge follows; "1,5"
// leaves the field empty, so Incomplete follows.
TEST_F(HostileNumbers, TheRecordDialogTakesAPastedWholeNumberAsMeantOrRefusesIt) {
    struct Field {
        const char* what;
        const char* edit;
        QString column;
        records::SaveResult tooLarge;
        qlonglong largest;
    };
    const Field fields[] = {
        {"quantity", "Edit3", QStringLiteral("kol_vo"), records::SaveResult::QuantityTooLarge,
         records::kMaxQuantity},
        {"rejects", "Edit4", QStringLiteral("brak"), records::SaveResult::RejectsTooLarge,
         records::kMaxQuantity},
        {"hours", "Edit6", QStringLiteral("time"), records::SaveResult::HoursTooLarge,
         records::kMaxHours},
        {"colour", "Edit5", QStringLiteral("color"), records::SaveResult::ColourTooLarge,
         records::kLargestNumber},
    };
    const QString incomplete = records::refusalText(records::SaveResult::Incomplete);
    for (const Field& field : fields) {
        for (const NumberText& c : numberTexts()) {
            countTried();
            const QString context = QStringLiteral("%1: %2").arg(QString::fromUtf8(field.what),
                                                                 QString::fromUtf8(c.what));
            const QString tooLarge = records::refusalText(field.tooLarge);
            // Read before tryRecord advances day_, so d is the day that call will take; the ASSERT
            // below confirms it.
            const QDate d = kFirstDay.addDays(day_);
            const Digests before = tableDigests(dm->ADO_DB, dayRows(d));
            const RecordTry t = tryRecord(field.edit, c.typed);
            ASSERT_EQ(t.day, d);
            const auto shown = takeMessages(messages, {incomplete, tooLarge}, context);
            // Whatever the outcome, no row outside the day's own may change.
            expectIntact(before, tableDigests(dm->ADO_DB, dayRows(d)), context);
            EXPECT_EQ(t.shown, c.digits.isNull() ? QString() : c.digits) << context.toStdString();
            const std::optional<qlonglong> value = fitting(t.shown, field.largest);
            if (t.shown.isEmpty()) {
                EXPECT_EQ(shown, std::vector<QString>{incomplete}) << context.toStdString();
            } else if (!value) {
                EXPECT_EQ(shown, std::vector<QString>{tooLarge}) << context.toStdString();
            } else {
                EXPECT_TRUE(shown.empty()) << context.toStdString();
                EXPECT_TRUE(t.saved) << context.toStdString();
                EXPECT_EQ(recordValue(d, field.column).toLongLong(), *value)
                    << context.toStdString();
                // The checks below apply to both refusals, so a successful save skips them.
                continue;
            }
            EXPECT_FALSE(t.saved) << context.toStdString();
            EXPECT_FALSE(recordValue(d, QStringLiteral("id")).isValid()) << context.toStdString();
        }
    }
}

// The hours dialog's field takes at most six digits, so "2147483647" and the longer cases leave it
// empty. An empty field or a value that is not above 0 gives kHoursNotPositive and no result.
// Otherwise run returns the digits as a double: "0012" returns 12.0, while "0" is refused.
TEST_F(HostileNumbers, TheHoursDialogTakesAPastedNumberOfHoursAsMeantOrRefusesIt) {
    for (const NumberText& c : numberTexts()) {
        countTried();
        const QString context = QString::fromUtf8(c.what);
        QString shown;
        scripts.expect<TForm132>([&](TForm132& d) {
            paste(child<QLineEdit>(d, "Edit1"), c.typed);
            shown = text(d, "Edit1");
            click(d, "Button1");
        });
        const auto hours = forms.Form132->run(nullptr, QStringLiteral("Петров Пётр"));
        const auto texts = takeMessages(messages, {workers::kHoursNotPositive}, context);
        // Up to six digits get in.
        const QString expected = c.digits.isNull() || c.digits.size() > 6 ? QString() : c.digits;
        EXPECT_EQ(shown, expected) << context.toStdString();
        if (!expected.isEmpty() && expected.toInt() > 0) {
            EXPECT_TRUE(texts.empty()) << context.toStdString();
            EXPECT_EQ(hours, std::optional<double>(expected.toInt())) << context.toStdString();
        } else {
            EXPECT_EQ(texts, std::vector<QString>{workers::kHoursNotPositive})
                << context.toStdString();
            EXPECT_FALSE(hours) << context.toStdString();
        }
    }
}

TEST_F(HostileNumbers, TheMaintenanceEntryTakesPastedHoursAsMeantOrRefusesThem) {
    const QStringList refusals = {fatigue::kNoHours, fatigue::kHoursNotNumber};
    // Each text gets a fresh day, and worker 12 with group 501 is picked before Edit6 is cleared
    // and pasted. A shown value that fits kMaxHours and is above 0 must be stored as cnt. An empty
    // field, or one that is too large, gives kHoursNotNumber, because fitting returns nullopt. A
    // fitting 0 gives kNoHours.
    for (const NumberText& c : numberTexts()) {
        countTried();
        const QString context = QString::fromUtf8(c.what);
        const QDate d = nextDay();
        const Digests before = tableDigests(dm->ADO_DB, dayRows(d));
        QString shown;
        bool saved = false;
        scripts.expect<TForm24>([&](TForm24& e) {
            pickWorker(12);
            click(e, "Button3");
            pickGroup(501);
            click(e, "Button4");
            auto* hours = child<QLineEdit>(e, "Edit6");
            hours->clear();
            paste(hours, c.typed);
            shown = hours->text();
            click(e, "Button1");
            // A dialog that is no longer visible after Button1 counts as saved; otherwise Button6
            // leaves it.
            saved = !e.isVisible();
            if (!saved)
                click(e, "Button6");
        });
        TForm24::Context ctx;
        ctx.date = d;
        // run's result must agree with what the dialog showed.
        EXPECT_EQ(forms.Form24->run(nullptr, EditMode::Add, ctx), saved) << context.toStdString();
        const auto texts = takeMessages(messages, refusals, context);
        expectIntact(before, tableDigests(dm->ADO_DB, dayRows(d)), context);
        EXPECT_EQ(shown, c.digits.isNull() ? QString() : c.digits) << context.toStdString();
        const std::optional<qlonglong> value = fitting(shown, fatigue::kMaxHours);
        const QVariant stored =
            scalar(QStringLiteral("select cnt from accounts_dep.fatigue where d_date='%1'")
                       .arg(d.toString(Qt::ISODate)));
        if (value && *value > 0) {
            EXPECT_TRUE(saved) << context.toStdString();
            EXPECT_TRUE(texts.empty()) << context.toStdString();
            EXPECT_EQ(stored.toLongLong(), *value) << context.toStdString();
        } else {
            EXPECT_FALSE(saved) << context.toStdString();
            EXPECT_FALSE(stored.isValid()) << context.toStdString();
            EXPECT_EQ(texts,
                      std::vector<QString>{value ? fatigue::kNoHours : fatigue::kHoursNotNumber})
                << context.toStdString();
        }
    }
}

// The massa field keeps the paste exactly as typed, so only the save judges it. Blank after
// trimming gives kEmpty. Too long for a double, or at least kMassaLimit, gives kTooLarge; this is
// checked before the not-a-number case, so four hundred nines are too large while "1e309" is not a
// number. Below 0 gives kNegative. Anything else adds one product whose massa is the decimal
// reading, e.g. "1,5" stores 1.5.
TEST_F(HostileNumbers, TheProductDialogTakesAPastedNumberAsMeantOrRefusesIt) {
    const QStringList refusals = {products::kEmpty, products::kNotNumber, products::kNegative,
                                  products::kTooLarge};
    // Gives each product its own caption, "Марка 1", "Марка 2" and so on, so captions never repeat
    // across cases.
    int n = 0;
    for (const NumberText& c : numberTexts()) {
        countTried();
        const QString context = QString::fromUtf8(c.what);
        // Rows with ids above top are the only ones this case may add; the digests leave them out
        // and newValues reads their massa.
        const qlonglong top = maxId(dm->ADO_DB, QStringLiteral("cmn_gds_and_srv.gds_and_srv"));
        const std::map<QString, QString> except = {
            {QStringLiteral("cmn_gds_and_srv.gds_and_srv"), QStringLiteral("id > %1").arg(top)}};
        const Digests before = tableDigests(dm->ADO_DB, except);
        QString shown;
        bool saved = false;
        scripts.expect<TForm7>([&](TForm7& d) {
            setText(d, "Edit1", QStringLiteral("Марка %1").arg(++n));
            child<LookupCombo>(d, "cb_item")->setKeyValue(501);
            QLineEdit* massa = child<QLineEdit>(d, "Edit2");
            massa->clear();
            // Focused first, so the keys of the paste reach this field.
            massa->setFocus();
            pasteWithKeys(massa, c.typed);
            shown = massa->text();
            click(d, "Button1");
            saved = !d.isVisible();
            if (!saved)
                click(d, "Button2");
        });
        forms.Form7->run(nullptr, EditMode::Add);
        const auto texts = takeMessages(messages, refusals, context);
        expectIntact(before, tableDigests(dm->ADO_DB, except), context);
        // The field takes a paste as it is; the save reads it.
        EXPECT_EQ(shown, c.typed) << context.toStdString();
        QString refusal;  // none: saved
        if (c.typed.trimmed().isEmpty())
            refusal = products::kEmpty;
        else if (c.decimalTooLarge || (c.decimal && *c.decimal >= products::kMassaLimit))
            refusal = products::kTooLarge;
        else if (!c.decimal)
            refusal = products::kNotNumber;
        else if (*c.decimal < 0)
            refusal = products::kNegative;
        const QStringList massa =
            newValues(dm->ADO_DB, QStringLiteral("cmn_gds_and_srv.gds_and_srv"),
                      QStringLiteral("massa"), top);
        if (refusal.isEmpty()) {
            EXPECT_TRUE(saved) << context.toStdString();
            EXPECT_TRUE(texts.empty()) << context.toStdString();
            ASSERT_EQ(massa.size(), 1) << context.toStdString();
            EXPECT_EQ(massa.front().toDouble(), *c.decimal) << context.toStdString();
        } else {
            EXPECT_FALSE(saved) << context.toStdString();
            EXPECT_TRUE(massa.isEmpty()) << context.toStdString();
            EXPECT_EQ(texts, std::vector<QString>{refusal}) << context.toStdString();
        }
    }
}

// Edits row 0 of the grid for operation 301, meaning norm 401, one column at a time, and leaves
// each cell to save the row. The row count for o_id 301 must stay 1. norma and prize follow
// whole-number rules and use one text for both out of range and not a number. price follows
// decimal rules with kPriceLimit and kNegativePrice. E.g. "-1" is stored in norma and prize but
// refused in price; "1,5" is stored only in price.
TEST_F(HostileNumbers, TheNormsGridTakesAPastedNumberAsMeantOrRefusesIt) {
    struct Column {
        int index;
        QString field;
        bool decimal;
        QString notNumber, outOfRange;
    };
    const Column columns[] = {
        {0, QStringLiteral("norma"), false, norms::kNotNorma, norms::kNotNorma},
        {1, QStringLiteral("price"), true, norms::kNotPrice, norms::kPriceTooLarge},
        {2, QStringLiteral("prize"), false, norms::kNotPrize, norms::kNotPrize},
    };
    const std::map<QString, QString> except = {
        {QStringLiteral("accounts_dep.norm"), QStringLiteral("o_id = 301")}};
    auto stored = [&](const QString& field) {
        return scalar(QStringLiteral("select %1 from accounts_dep.norm where id=401").arg(field));
    };
    scripts.expect<TForm22>([&](TForm22& n) {
        auto* grid = child<QAbstractItemView>(n, "DBGrid1");
        for (const Column& col : columns) {
            for (const NumberText& c : numberTexts()) {
                countTried();
                const QString context =
                    QStringLiteral("%1: %2").arg(col.field, QString::fromUtf8(c.what));
                const Digests before = tableDigests(dm->ADO_DB, except);
                // A refused paste must leave exactly this value.
                const QVariant old = stored(col.field);
                const QModelIndex index = n.model->index(0, col.index);
                grid->setCurrentIndex(index);
                grid->edit(index);
                // qobject_cast gives null when the cell's editor is not a QLineEdit, and the
                // ASSERT then ends the test.
                auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(index));
                ASSERT_NE(editor, nullptr) << context.toStdString();
                paste(editor, c.typed);
                // Leaving the cell saves the row.
                QTest::keyClick(editor, col.index == 2 ? Qt::Key_Backtab : Qt::Key_Tab);
                const auto texts = takeMessages(
                    messages, {col.notNumber, col.outOfRange, norms::kNegativePrice}, context);
                expectIntact(before, tableDigests(dm->ADO_DB, except), context);
                // A save must update the existing row, never add a second one for operation 301.
                EXPECT_EQ(scalar(QStringLiteral("select count(*) from accounts_dep.norm where "
                                                "o_id=301"))
                              .toInt(),
                          1)
                    << context.toStdString();
                QString refusal;
                if (col.decimal) {
                    if (c.decimalTooLarge || (c.decimal && *c.decimal >= norms::kPriceLimit))
                        refusal = col.outOfRange;
                    else if (!c.decimal)
                        refusal = col.notNumber;
                    else if (*c.decimal < 0)
                        refusal = norms::kNegativePrice;
                } else if (c.wholeOutOfRange) {
                    refusal = col.outOfRange;
                } else if (!c.whole) {
                    refusal = col.notNumber;
                }
                if (refusal.isEmpty()) {
                    EXPECT_TRUE(texts.empty()) << context.toStdString();
                    if (col.decimal)
                        EXPECT_EQ(stored(col.field).toDouble(), *c.decimal)
                            << context.toStdString();
                    else
                        EXPECT_EQ(stored(col.field).toLongLong(), *c.whole)
                            << context.toStdString();
                } else {
                    EXPECT_EQ(texts, std::vector<QString>{refusal}) << context.toStdString();
                    EXPECT_EQ(stored(col.field), old) << context.toStdString();
                }
            }
        }
        click(n, "Button1");
    });
    forms.Form22->run(nullptr, 301);
}

// Texts typed into a date picker: whatever the keys, the picker shows a date, and that date is
// the one the journal loads and a record is saved with.
const QStringList kTypedDates = {
    QStringLiteral("31.12.9999"),
    QStringLiteral("29.02.2023"),
    QStringLiteral("31.02.2024"),
    QStringLiteral("00.00.0000"),
    QStringLiteral("99.99.9999"),
    QStringLiteral("ab.cd.efgh"),
    QStringLiteral("'; drop table accounts_dep.smena; --"),
    QString::fromUtf8("١٢.٠٧.٢٠٢٤"),
    QStringLiteral("12/07/2024"),
    QStringLiteral("2024-07-12"),
    QStringLiteral(" 1.1.1 "),
};
// The first and the last day the pickers offer.
const QDate kEarliest(1752, 9, 14);
// The journal test checks its picker's range against these; the other tests use them as the edge
// days.
const QDate kLatest(9999, 12, 31);

// Focus and selecting everything come first, so the keys replace the whole date instead of one
// section; callers then read whatever date the picker ends up with.
void typeDate(QDateEdit* picker, const QString& text) {
    picker->setFocus();
    picker->selectAll();
    typeKeys(picker, text);
}

// Each text is typed into the journal's picker, which starts from 2030-01-01, and then Return. The
// shown date must be valid, be Smena1's data parameter, and leave Smena1 open. Both edge days are
// then set directly. Entries 1 and 7 are typed into a record dialog and saved, and a smena row
// must exist on the shown date. Finally, records on the edge days must keep hours 2 in smena and
// in h_tabel.
TEST_F(HostileNumbers, DatesTypedIntoTheJournalAndTheRecordDialogAreTheDatesTheyShow) {
    using korvet::test::child;
    using korvet::test::click;
    using korvet::test::setText;
    QDateEdit* journalDate = child<QDateEdit>(forms.Form1, "DateT");
    EXPECT_EQ(journalDate->minimumDate(), kEarliest);
    EXPECT_EQ(journalDate->maximumDate(), kLatest);
    QList<QDate> days;
    for (const QString& text : kTypedDates) {
        countTried();
        // Each text starts from the same date, so what one text leaves behind does not shape the
        // next.
        journalDate->setDate(QDate(2030, 1, 1));
        typeDate(journalDate, text);
        QTest::keyClick(journalDate, Qt::Key_Return);
        const QDate shown = journalDate->date();
        EXPECT_TRUE(shown.isValid()) << text.toStdString();
        EXPECT_EQ(dm->Smena1.param(QStringLiteral("data")).toDate(), shown) << text.toStdString();
        EXPECT_TRUE(dm->Smena1.isOpen()) << text.toStdString();
        takeMessages(messages, {}, text);
        days << shown;
    }
    for (const QDate& edge : {kEarliest, kLatest}) {
        countTried();
        journalDate->setDate(edge);
        QTest::keyClick(journalDate, Qt::Key_Return);
        EXPECT_EQ(dm->Smena1.param(QStringLiteral("data")).toDate(), edge);
        takeMessages(messages, {}, edge.toString());
    }
    // A record saved on a typed date, and on the first and last day, keeps that date.
    for (const QString& text : {kTypedDates.at(1), kTypedDates.at(7)}) {
        countTried();
        QDate shown;
        scripts.expect<TForm11>([&](TForm11& d) {
            pickWorker(11);
            click(d, "Button3");
            pickOperation(301);
            click(d, "Button4");
            QDateEdit* recordDate = child<QDateEdit>(d, "DTimeP");
            // A start date that differs from the journal's day, so a record saved on an unchanged
            // date would not pass as the typed one.
            recordDate->setDate(QDate(2031, 5, 5));
            typeDate(recordDate, text);
            shown = recordDate->date();
            setText(d, "Edit3", QStringLiteral("4"));
            setText(d, "Edit6", QStringLiteral("2"));
            click(d, "Button1");
            // Checked inside the script, because the dialog is closed once run returns.
            EXPECT_TRUE(d.isSaved()) << text.toStdString();
            click(d, "Button2");
        });
        forms.Form11->run(forms.Form1, EditMode::Add, forms.Form1->day());
        takeMessages(messages, {}, text);
        EXPECT_TRUE(recordValue(shown, QStringLiteral("id")).isValid()) << text.toStdString();
    }
    for (const QDate& edge : {kEarliest, kLatest}) {
        countTried();
        scripts.expect<TForm11>([&](TForm11& d) {
            pickWorker(12);
            click(d, "Button3");
            pickOperation(301);
            click(d, "Button4");
            child<QDateEdit>(d, "DTimeP")->setDate(edge);
            setText(d, "Edit3", QStringLiteral("4"));
            setText(d, "Edit6", QStringLiteral("2"));
            click(d, "Button1");
            EXPECT_TRUE(d.isSaved()) << edge.toString().toStdString();
            click(d, "Button2");
        });
        forms.Form11->run(forms.Form1, EditMode::Add, forms.Form1->day());
        takeMessages(messages, {}, edge.toString());
        EXPECT_EQ(recordValue(edge, QStringLiteral("time")).toInt(), 2);
        // h_tabel keeps a column per day of the month: kEarliest reads d14 with month 9 and year
        // 1752, kLatest reads d31 with month 12 and year 9999.
        EXPECT_EQ(scalar(QStringLiteral("select d%1 from accounts_dep.h_tabel where w_id=12 and "
                                        "month=%2 and year=%3")
                             .arg(edge.day())
                             .arg(edge.month())
                             .arg(edge.year()))
                      .toInt(),
                  2);
    }
}

TEST_F(HostileNumbers,
       TheMaintenanceJournalAndTheReportsWorkOnTypedDatesAndOnTheFirstAndLastDayOfThePickers) {
    // On each edge day the journal adds an 8-hour entry of the average piece kind through Button5,
    // must list exactly one row, runs the month's prices with Button1 and closes with Button8. The
    // database must then hold exactly one fatigue row for that day with cnt 8.
    for (const QDate& edge : {kEarliest, kLatest}) {
        countTried();
        const QString context = edge.toString(Qt::ISODate);
        scripts.expect<TForm25>([&](TForm25& j) {
            child<QDateEdit>(j, "DTPcker1")->setDate(edge);
            scripts.expect<TForm24>([&](TForm24& e) {
                pickWorker(12);
                click(e, "Button3");
                pickGroup(501);
                click(e, "Button4");
                auto* kind = child<QComboBox>(e, "cb_type_work");
                kind->setCurrentIndex(kind->findData(fatigue::kAveragePiece));
                setText(e, "Edit6", QStringLiteral("8"));
                click(e, "Button1");
            });
            click(j, "Button5");
            EXPECT_EQ(j.fatigue.recordCount(), 1) << context.toStdString();
            click(j, "Button1");  // the average piece-rate prices of the month
            click(j, "Button8");
        });
        forms.Form25->run(nullptr, edge);
        takeMessages(messages, {}, context);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from accounts_dep.fatigue where "
                                        "d_date='%1' and cnt=8")
                             .arg(context))
                      .toInt(),
                  1);
    }
    // Typed into the maintenance journal's date, a text loads the day the picker shows.
    scripts.expect<TForm25>([&](TForm25& j) {
        // Every typed text must leave the picker valid and make its date the d_date parameter of
        // the journal's fatigue dataset.
        for (const QString& text : kTypedDates) {
            countTried();
            auto* picker = child<QDateEdit>(j, "DTPcker1");
            typeDate(picker, text);
            EXPECT_TRUE(picker->date().isValid()) << text.toStdString();
            EXPECT_EQ(j.fatigue.param(QStringLiteral("d_date")).toDate(), picker->date())
                << text.toStdString();
            takeMessages(messages, {}, text);
        }
        click(j, "Button8");
    });
    forms.Form25->run(nullptr, QDate(2030, 1, 15));
    int previews = 0;
    // Counts each preview and rejects it at once, so no preview stays open and stops the test.
    report::setPreviewHandler([&](report::PreviewDialog&) {
        ++previews;
        return int(QDialog::Rejected);
    });
    scripts.expect<TForm18>([&](TForm18& r) {
        using korvet::test::child;
        QDateEdit* DTPicker1 = child<QDateEdit>(r, "DTPicker1");
        QDateEdit* DTPicker2 = child<QDateEdit>(r, "DTPicker2");
        const std::pair<QDate, QDate> periods[] = {
            {kEarliest, kLatest}, {kLatest, kLatest}, {kEarliest, kEarliest}};
        // Three periods, each run through four buttons, give 12 previews before the typed dates.
        for (const auto& [from, to] : periods) {
            DTPicker1->setDate(from);
            DTPicker2->setDate(to);
            for (const char* name : {"Button4", "Button2", "Button1", "Button3"}) {
                QPushButton* b = child<QPushButton>(r, name);
                countTried();
                b->click();
                takeMessages(messages, {}, b->text());
            }
        }
        // Both pickers get the same text, and only Button4 runs, adding one preview per text.
        for (const QString& text : kTypedDates) {
            countTried();
            typeDate(DTPicker1, text);
            typeDate(DTPicker2, text);
            EXPECT_TRUE(DTPicker1->date().isValid()) << text.toStdString();
            korvet::test::click(r, "Button4");
            takeMessages(messages, {}, text);
        }
        korvet::test::click(r, "Button5");
    });
    forms.Form18->run(nullptr, QDate(2030, 1, 15), ReportsAccess{});
    // 3 periods × 4 buttons = 12, plus one per typed date (11), so 23 previews in all.
    EXPECT_EQ(previews, 12 + int(kTypedDates.size()));
}

}  // namespace
