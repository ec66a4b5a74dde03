// What the four reference lists share: the search box over the fetched rows (prefix, any letter
// case, quotes and percent signs), its keys, the default button, and the pick mode that hands
// the current row over to the caller and closes the list.
#include <gtest/gtest.h>

#include <QTest>
#include <string_view>

#include "data/sqltext.h"
#include "tests/reference/test_lists_fixture.h"
#include "ui/messages.h"

using namespace korvet;
using korvet::test::DemoReferenceWindows;

namespace {

// How the tests reach one list: its window, how a caller borrows it, what it hands over.
template <class W>
struct List;

template <>
struct List<TForm5> {
    static TForm5& window(Forms& f) { return *f.Form5; }
    static std::optional<TForm5::Choice> pick(TForm5& w) {
        return w.run(nullptr, TForm5::kPickRecordWorker);
    }
    static void showList(TForm5& w) { w.run(nullptr, TForm5::kListMode); }
    // Adds two rows whose names hold quotes (%1, %2: quoted literals).
    static QString insertSql() {
        return QStringLiteral("insert into accounts_dep.person (fio) values (%1), (%2)");
    }
    static int chosenId(const TForm5::Choice& c) { return c.id; }
    static QString chosenName(const TForm5::Choice& c) { return c.fio; }
    static QString field() { return QStringLiteral("fio"); }
    static QString idField() { return QStringLiteral("id"); }
    static QString prefix() { return QStringLiteral("с"); }  // Сидоров, Смирнов, ...
    static constexpr bool enterChooses = true;
    static constexpr bool enterAdds = true;
    static constexpr bool searchInListModeAfterPick = true;
    static constexpr bool pickEmptiesSearch = true;
    static constexpr bool keysDiscarded = true;
    static constexpr const char* addName = "Button1";
    static constexpr const char* changeName = "Button2";
    static constexpr const char* removeName = "Button3";
    using Dialog = TForm2;
};

template <>
struct List<TForm8> {
    static TForm8& window(Forms& f) { return *f.Form8; }
    static std::optional<TForm8::Choice> pick(TForm8& w) {
        return w.run(nullptr, TForm8::kPickMode);
    }
    static void showList(TForm8& w) { w.run(nullptr, TForm8::kListMode); }
    // Adds two rows whose names hold quotes (%1, %2: quoted literals).
    static QString insertSql() {
        return QStringLiteral("insert into accounts_dep.vid_oper (vid) values (%1), (%2)");
    }
    static int chosenId(const TForm8::Choice& c) { return c.id; }
    static QString chosenName(const TForm8::Choice& c) { return c.vid; }
    static QString field() { return QStringLiteral("vid"); }
    static QString idField() { return QStringLiteral("id"); }
    static QString prefix() { return QStringLiteral("по"); }  // ПОКРАСКА ..., ПОДСОБНЫЕ РАБОТЫ
    static constexpr bool enterChooses = true;
    static constexpr bool enterAdds = true;
    static constexpr bool searchInListModeAfterPick = false;  // the box serves pick mode only
    static constexpr bool pickEmptiesSearch = true;
    static constexpr bool keysDiscarded = true;
    static constexpr const char* addName = "Button1";
    static constexpr const char* changeName = "Button2";
    static constexpr const char* removeName = "Button3";
    using Dialog = TForm9;
};

template <>
struct List<TForm26> {
    static TForm26& window(Forms& f) { return *f.Form26; }
    static std::optional<TForm26::Choice> pick(TForm26& w) {
        return w.run(nullptr, TForm26::kPickMode);
    }
    static void showList(TForm26& w) { w.run(nullptr, TForm26::kListMode); }
    // Adds two rows whose names hold quotes (%1, %2: quoted literals).
    static QString insertSql() {
        return QStringLiteral(
            "insert into cmn_classifier.item (s_caption, b_excluded) values (%1, 0), (%2, 0)");
    }
    static int chosenId(const TForm26::Choice& c) { return c.id; }
    static QString chosenName(const TForm26::Choice& c) { return c.s_caption; }
    static QString field() { return QStringLiteral("s_caption"); }
    static QString idField() { return QStringLiteral("id"); }
    static QString prefix() { return QStringLiteral("к"); }  // Короба монтажные, Кронштейны
    static constexpr bool enterChooses = false;  // the groups list has no default button
    static constexpr bool enterAdds = false;
    static constexpr bool searchInListModeAfterPick = true;
    static constexpr bool pickEmptiesSearch = false;  // the text stays; pick mode lists all in use
    static constexpr bool keysDiscarded = true;
    static constexpr const char* addName = "Button2";
    static constexpr const char* changeName = "Button3";
    static constexpr const char* removeName = "Button1";
    using Dialog = TForm29;
};

template <>
struct List<TForm3> {
    static TForm3& window(Forms& f) { return *f.Form3; }
    static std::optional<TForm3::Choice> pick(TForm3& w) {
        return w.run(nullptr, TForm3::kPickMode);
    }
    static void showList(TForm3& w) { w.run(nullptr, TForm3::kListMode); }
    // Adds two rows whose names hold quotes (%1, %2: quoted literals).
    static QString insertSql() {
        return QStringLiteral(
            "insert into accounts_dep.izdel (marka, nom) values (%1, 'Мебель'), (%2, 'Мебель')");
    }
    static int chosenId(const TForm3::Choice& c) { return c.id; }
    static QString chosenName(const TForm3::Choice& c) { return c.marka; }
    static QString field() { return QStringLiteral("marka"); }
    static QString idField() { return QStringLiteral("id"); }
    static QString prefix() { return QStringLiteral("кр"); }  // КР-40, КР-60, ...
    static constexpr bool enterChooses = true;
    static constexpr bool enterAdds = true;
    static constexpr bool searchInListModeAfterPick = false;  // a pick hides the box for good
    static constexpr bool pickEmptiesSearch = true;
    static constexpr bool keysDiscarded = false;  // only Up and Down are taken from the box
    static constexpr const char* addName = "Button1";
    static constexpr const char* changeName = "Button2";
    static constexpr const char* removeName = "Button3";
    using Dialog = TForm7;
};

template <class W>
class ListsTest : public DemoReferenceWindows {
protected:
    using L = List<W>;
    W& window() { return L::window(this->forms); }
    // The components every list has.
    static QLineEdit* searchBox(W& f) { return test::edit(f, "Edit1"); }
    static QPushButton* addButton(W& f) { return test::button(f, L::addName); }
    static QPushButton* changeButton(W& f) { return test::button(f, L::changeName); }
    static QPushButton* removeButton(W& f) { return test::button(f, L::removeName); }
    static void leave(W& f) { test::click(f, "Button4"); }
};

using AllLists = ::testing::Types<TForm5, TForm8, TForm26, TForm3>;
TYPED_TEST_SUITE(ListsTest, AllLists);

// Typing a prefix in any letter case keeps the rows that begin with it; Down moves to the next
// of them; the choice hands that row over and closes the list, which is then closed as a query.
TYPED_TEST(ListsTest, PickModeSearchesMovesAndHandsTheRowOver) {
    using L = typename TestFixture::L;
    TypeParam& w = this->window();
    int expectedId = 0;
    QString expectedName;
    this->scripts.template expect<TypeParam>([&](TypeParam& f) {
        QLineEdit* box = TestFixture::searchBox(f);
        EXPECT_EQ(TestFixture::changeButton(f)->text(), QStringLiteral("Выбрать"));
        EXPECT_TRUE(TestFixture::addButton(f)->isHidden());
        EXPECT_TRUE(TestFixture::removeButton(f)->isHidden());
        EXPECT_TRUE(box->isVisible());
        EXPECT_TRUE(box->hasFocus() || f.focusWidget() == box);
        Dataset& q = f.list();
        const int all = q.recordCount();

        test::typeText(box, L::prefix());
        EXPECT_EQ(box->text(), L::prefix());
        const QStringList names = TestFixture::column(q, L::field());
        ASSERT_GE(names.size(), 2);
        EXPECT_LT(names.size(), all);
        for (const QString& n : names)
            EXPECT_TRUE(n.startsWith(L::prefix(), Qt::CaseInsensitive)) << n.toStdString();

        QTest::keyClick(box, Qt::Key_Down);
        EXPECT_EQ(q.recNo(), 2);
        QTest::keyClick(box, Qt::Key_Up);
        EXPECT_EQ(q.recNo(), 1);
        QTest::keyClick(box, Qt::Key_Down);
        EXPECT_EQ(q.recNo(), 2);
        EXPECT_EQ(box->text(), L::prefix());  // the arrows do not edit the text
        expectedId = q.asInt(L::idField());
        expectedName = q.asString(L::field());

        if (L::enterChooses) {
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            QTest::keyClick(box, Qt::Key_Return);
            EXPECT_TRUE(f.isVisible()) << "Enter must not choose in a list without a default";
            test::doubleClickRow(f, 1);
        }
        EXPECT_FALSE(f.isVisible());
    });
    const auto chosen = L::pick(w);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(w.chosen(), 1);
    EXPECT_EQ(L::chosenId(*chosen), expectedId);
    EXPECT_EQ(L::chosenName(*chosen).trimmed(), expectedName.trimmed());
    EXPECT_FALSE(w.list().isOpen());
}

// "Выход" (and Esc) hands nothing over; the next pick shows the whole list (of the groups in
// use), with an emptied search box except in the groups list.
TYPED_TEST(ListsTest, LeavingAPickHandsNothingOverAndTheNextPickShowsTheWholeList) {
    using L = typename TestFixture::L;
    TypeParam& w = this->window();
    int all = 0;
    this->scripts.template expect<TypeParam>([&](TypeParam& f) {
        QLineEdit* box = TestFixture::searchBox(f);
        all = f.list().recordCount();
        test::typeText(box, L::prefix());
        TestFixture::leave(f);
    });
    this->scripts.template expect<TypeParam>([&](TypeParam& f) {
        QLineEdit* box = TestFixture::searchBox(f);
        EXPECT_EQ(box->text(), L::pickEmptiesSearch ? QString() : L::prefix());
        EXPECT_EQ(f.list().recordCount(), all);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_FALSE(L::pick(w));
    EXPECT_EQ(w.chosen(), 0);
    EXPECT_FALSE(L::pick(w));
    EXPECT_EQ(w.chosen(), 0);
}

// Quotes and percent signs in the search text filter without an error: a quote is a character
// like any other, a percent sign stands for any run of characters.
TYPED_TEST(ListsTest, SearchTextsWithQuotesAndPercentSigns) {
    using L = typename TestFixture::L;
    const QString oneQuote = QStringLiteral("О'Нил");
    const QString twoQuotes = QStringLiteral("''Две кавычки");
    this->exec(L::insertSql().arg(sql::quote(oneQuote), sql::quote(twoQuotes)));
    TypeParam& w = this->window();
    const struct {
        QString text;
        QStringList found;  // empty: every row
    } cases[] = {
        {QStringLiteral("О'"), {oneQuote}},   {QStringLiteral("о'н"), {oneQuote}},
        {QStringLiteral("'"), {twoQuotes}},   {QStringLiteral("%"), {}},
        {QStringLiteral("''%"), {twoQuotes}}, {QStringLiteral("%'Н"), {oneQuote}},
    };
    this->scripts.template expect<TypeParam>([&](TypeParam& f) {
        QLineEdit* box = TestFixture::searchBox(f);
        Dataset& q = f.list();
        const int all = q.recordCount();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text.toStdString());
            box->setText(c.text);
            if (c.found.isEmpty())
                EXPECT_EQ(q.recordCount(), all);
            else
                EXPECT_EQ(TestFixture::column(q, L::field()), c.found);
            box->clear();
            EXPECT_EQ(q.recordCount(), all);
        }
        TestFixture::leave(f);
    });
    L::pick(w);
}

// In the lists whose box takes every key, Left, Home and Delete do nothing there; in the
// products list they keep their normal action. Ctrl+A selects the text in every list.
TYPED_TEST(ListsTest, SearchBoxKeys) {
    using L = typename TestFixture::L;
    TypeParam& w = this->window();
    this->scripts.template expect<TypeParam>([&](TypeParam& f) {
        QLineEdit* box = TestFixture::searchBox(f);
        test::typeText(box, QStringLiteral("аб"));
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_Delete);
        test::typeText(box, QStringLiteral("в"));
        EXPECT_EQ(box->text(), L::keysDiscarded ? QStringLiteral("абв") : QStringLiteral("вб"));
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(box->text(), L::keysDiscarded ? QStringLiteral("аб") : QStringLiteral("в"));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        test::typeText(box, QStringLiteral("г"));
        EXPECT_EQ(box->text(), QStringLiteral("г"));
        TestFixture::leave(f);
    });
    L::pick(w);
}

// List mode: "Изменить" is no default; Enter in the search box starts "Добавить" where that is
// the default button.
TYPED_TEST(ListsTest, ListModeButtonsAndEnter) {
    using L = typename TestFixture::L;
    using Dialog = typename L::Dialog;
    TypeParam& w = this->window();
    // After a pick, list mode shows the list-mode buttons again.
    this->scripts.template expect<TypeParam>([](TypeParam& f) { TestFixture::leave(f); });
    this->scripts.template expect<TypeParam>([&](TypeParam& f) {
        QLineEdit* box = TestFixture::searchBox(f);
        EXPECT_EQ(TestFixture::changeButton(f)->text(), QStringLiteral("Изменить"));
        EXPECT_FALSE(TestFixture::changeButton(f)->isDefault());
        EXPECT_TRUE(TestFixture::addButton(f)->isVisible());
        EXPECT_TRUE(TestFixture::removeButton(f)->isVisible());
        EXPECT_EQ(box->isVisible(), L::searchInListModeAfterPick);
        EXPECT_GT(f.list().recordCount(), 0);
        QTest::keyClick(L::searchInListModeAfterPick ? static_cast<QWidget*>(box) : test::grid(f),
                        Qt::Key_Return);
        EXPECT_TRUE(f.isVisible());
        TestFixture::leave(f);
    });
    if (L::enterAdds)
        this->scripts.template expect<Dialog>([](Dialog& d) { d.reject(); });
    L::pick(w);
    L::showList(w);
    EXPECT_FALSE(w.list().isOpen());
}

}  // namespace

namespace {

// The default button follows the mode every time a list opens: a button used in list mode
// (here "Удалить", answered No) does not become the button Enter presses in the next pick.
TYPED_TEST(ListsTest, EnterInAPickFollowsThePickAfterAnotherButtonWasUsed) {
    using L = typename TestFixture::L;
    TypeParam& w = this->window();
    this->scripts.template expect<TypeParam>([&](TypeParam& f) {
        // Every question is answered No.
        TestFixture::removeButton(f)->setFocus();
        QTest::mouseClick(TestFixture::removeButton(f), Qt::LeftButton);
        this->messages.take();
        TestFixture::leave(f);
    });
    L::showList(w);
    int expectedId = 0;
    this->scripts.template expect<TypeParam>([&](TypeParam& f) {
        QLineEdit* box = TestFixture::searchBox(f);
        for (const char* name : {"Button1", "Button2", "Button3", "Button4"})
            EXPECT_EQ(test::button(f, name)->isDefault(),
                      L::enterChooses && name == std::string_view(L::changeName))
                << name;
        expectedId = f.list().asInt(L::idField());
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(f.isVisible(), !L::enterChooses);
        if (f.isVisible())
            TestFixture::leave(f);
    });
    const auto chosen = L::pick(w);
    EXPECT_EQ(chosen.has_value(), L::enterChooses);
    if (chosen) {
        EXPECT_EQ(L::chosenId(*chosen), expectedId);
    }
    EXPECT_TRUE(this->scripts.allShown());
}

}  // namespace
