// Hostile input in the search boxes of the lists. A search filters the rows the list has
// fetched: the rows whose name matches "name like 'text%'" (the prices list: '%text%'), letter
// case ignored. The text is taken as typed: % stands for any run of characters and _ for one
// character, as in the database's own LIKE, while every other character, quotes and backslashes
// included, stands for itself (there is no escape character). Whatever is typed or pasted, no
// error box appears, nothing is written, and the rows shown are the rows the database's LIKE
// (with escape '') picks from the fetched names.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "data/sqltext.h"
#include "reference/tform4.h"
#include "tests/reference/test_lists_fixture.h"
#include "tests/reliability/hostile_support.h"

using namespace korvet;
using namespace korvet::test;

namespace {

// Names with wildcards, backslashes, letter case and emoji next to the names that only differ
// from them there, so that a search shows whether % _ \ and case are taken as they should be.
const QStringList kLookalikes = {
    QStringLiteral("100% сталь"), QStringLiteral("100 сталь"), QStringLiteral("100x"),
    QStringLiteral("А_Б"),        QStringLiteral("АxБ"),       QStringLiteral("Back\\slash"),
    QStringLiteral("Backslash"),  QStringLiteral("ёжик"),      QStringLiteral("ЁЖИК большой"),
    QString::fromUtf8("😀abc"),    QString::fromUtf8("x😀y"),    QStringLiteral("xy"),
    QStringLiteral("O'Neil"),     QStringLiteral("O''Neil"),
};

// What is typed into the search boxes: the hostile texts and a few aimed at the wildcards.
QStringList searchTexts() {
    QStringList out;
    for (const HostileText& h : hostileTexts())
        out << h.typed;
    out << QStringLiteral("%") << QStringLiteral("_") << QStringLiteral("100%")
        << QStringLiteral("100\\%") << QStringLiteral("А_") << QStringLiteral("_Б")
        << QStringLiteral("\\") << QStringLiteral("Back\\") << QStringLiteral("'")
        << QStringLiteral("''") << QStringLiteral("O'") << QString::fromUtf8("😀")
        << QStringLiteral("_abc") << QStringLiteral("x_y") << QStringLiteral("ЁЖ")
        << QStringLiteral("ёж") << QStringLiteral("  ") << QStringLiteral("%'%")
        << QStringLiteral("x'); drop table accounts_dep.person; --")
        << QStringLiteral("ab") + QChar(0) << QString(1000, QLatin1Char('a'));
    return out;
}

class HostileSearch : public DemoReferenceWindows {
protected:
    void SetUp() override {
        DemoReferenceWindows::SetUp();
        if (HasFatalFailure())
            return;
        QStringList names = kLookalikes;
        for (const HostileText& h : hostileTexts()) {
            const QString name = h.shown(254).trimmed();
            if (!name.isEmpty() && !names.contains(name))
                names << name;
        }
        const int kind = scalar(QStringLiteral("select min(id) from accounts_dep.vid_oper where "
                                               "id not in (7777, 7778, 7779, 7780)"))
                             .toInt();
        int n = 0;
        for (const QString& name : names) {
            const QString q = sql::quote(name);
            exec(QStringLiteral("insert into accounts_dep.person(fio) values (%1)").arg(q));
            exec(QStringLiteral("insert into cmn_classifier.item(s_caption, b_excluded) values "
                                "(%1, %2)")
                     .arg(q)
                     .arg(n++ % 2));
            exec(QStringLiteral("insert into accounts_dep.vid_oper(vid) values (%1)")
                     .arg(sql::quote(name.left(128))));
            const int product =
                scalar(QStringLiteral("insert into cmn_gds_and_srv.gds_and_srv(s_caption, "
                                      "id_class_item) values (%1, 1001) returning id")
                           .arg(q))
                    .toInt();
            const int op = scalar(QStringLiteral("insert into accounts_dep.oper(vid, naimen, i_id, "
                                                 "cena_new) values (%1, 0, %2, 0) returning id")
                                      .arg(kind)
                                      .arg(product))
                               .toInt();
            exec(QStringLiteral("insert into accounts_dep.norm(o_id, norma, price) values (%1, 1, "
                                "2)")
                     .arg(op));
        }
    }
    // The names among `values` that the database's LIKE picks for the pattern, in their order.
    // A NUL, which no stored name holds, is given to the database as a character no name holds
    // either (a noncharacter), since a literal cannot carry a NUL.
    QStringList databaseMatches(const QStringList& values, QString pattern) {
        if (values.isEmpty())
            return {};
        pattern.replace(QChar(0), QChar(0xFDD0));
        QStringList quoted;
        for (const QString& v : values)
            quoted << sql::quote(v);
        QSqlQuery q = dm->ADO_DB.query(
            QStringLiteral("select v from unnest(array[%1]::text[]) with ordinality u(v, i) where "
                           "upper(v) like upper(%2) escape '' order by i")
                .arg(quoted.join(QLatin1Char(',')), sql::quote(pattern)));
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    // Types every search text into the list's search box (pasted with Ctrl+V; the printable ones
    // also key by key) and compares the rows shown with the database's choice. `pattern` makes
    // the LIKE pattern of a search text (empty: no filter); `candidate` tells the rows a search
    // may show at all (the rest are out of the list's mode).
    void searchAll(ListWindow& f, const QString& context, const QString& field,
                   const std::function<QString(const QString&)>& pattern,
                   const std::function<bool(int row)>& candidate = {}) {
        Dataset& list = f.list();
        QLineEdit* search = edit(f, "Edit1");
        search->clear();
        const int all = list.recordCount();
        ASSERT_GT(all, int(kLookalikes.size())) << context.toStdString();
        QStringList values;
        for (int r = 0; r < all; ++r)
            if (!candidate || candidate(r))
                values << list.cell(r, list.fieldIndex(field)).toString();
        const Digests before = tableDigests(dm->ADO_DB);
        for (const QString& text : searchTexts()) {
            for (const bool byKeys : {false, true}) {
                bool printable = !text.isEmpty();
                for (const QChar c : text)
                    printable = printable && c.unicode() >= 0x20 && c.unicode() < 0x7f;
                if (byKeys && !printable)
                    continue;
                countTried();
                const QString what = context + QStringLiteral(": ") +
                                     QString::fromStdString(visible(text)) +
                                     (byKeys ? QStringLiteral(" (typed)") : QString());
                search->clear();
                if (byKeys)
                    typeText(search, text);
                else
                    pasteWithKeys(search, text);
                EXPECT_EQ(visible(search->text()), visible(text)) << what.toStdString();
                const QString p = pattern(text);
                const QStringList expected = p.isNull() ? values : databaseMatches(values, p);
                QStringList shown;
                for (int r = 0; r < list.recordCount(); ++r)
                    shown << list.cell(r, list.fieldIndex(field)).toString();
                EXPECT_EQ(shown, expected) << what.toStdString();
                takeMessages(messages, {}, what);
            }
        }
        search->clear();
        expectIntact(before, tableDigests(dm->ADO_DB), context);
    }

    static QString prefix(const QString& text) {
        return text.isEmpty() ? QString() : text + QLatin1Char('%');
    }
};

TEST_F(HostileSearch, TheWorkersListFindsNamesThatBeginWithTheTextAsTyped) {
    scripts.expect<TForm5>([&](TForm5& f) {
        searchAll(f, QStringLiteral("workers"), QStringLiteral("fio"), prefix);
        click(f, "Button4");
    });
    forms.Form5->run(nullptr, TForm5::kListMode);
}

TEST_F(HostileSearch, TheProductsListFindsMarksThatBeginWithTheTextAsTyped) {
    scripts.expect<TForm3>([&](TForm3& f) {
        searchAll(f, QStringLiteral("products"), QStringLiteral("marka"), prefix);
        click(f, "Button4");
    });
    forms.Form3->run(nullptr, TForm3::kListMode);
}

TEST_F(HostileSearch, TheKindsPickerFindsKindsThatBeginWithTheTextAsTyped) {
    scripts.expect<TForm8>([&](TForm8& f) {
        searchAll(f, QStringLiteral("operation kinds"), QStringLiteral("vid"), prefix);
        click(f, "Button4");
    });
    forms.Form8->run(nullptr, TForm8::kPickMode);
}

TEST_F(HostileSearch, TheGroupsListAndPickerFindGroupsThatBeginWithTheTextAsTyped) {
    scripts.expect<TForm26>([&](TForm26& f) {
        searchAll(f, QStringLiteral("groups"), QStringLiteral("s_caption"), prefix);
        click(f, "Button4");
    });
    forms.Form26->run(nullptr, TForm26::kListMode);
    // The picker lists only the groups in use, whatever is searched.
    scripts.expect<TForm26>([&](TForm26& f) {
        Dataset& q = f.list();
        searchAll(f, QStringLiteral("groups picker"), QStringLiteral("s_caption"), prefix,
                  [&](int row) {
                      return q.cell(row, q.fieldIndex(QStringLiteral("b_excluded"))).toInt() == 0;
                  });
        click(f, "Button4");
    });
    forms.Form26->run(nullptr, TForm26::kPickMode);
}

TEST_F(HostileSearch, ThePricesListFindsMarksThatContainTheTextAsTyped) {
    scripts.expect<TForm4>([&](TForm4& f) {
        searchAll(f, QStringLiteral("prices"), QStringLiteral("marka"), [](const QString& text) {
            return text.trimmed().isEmpty() ? QString()
                                            : QLatin1Char('%') + text + QLatin1Char('%');
        });
        click(f, "Button4");
    });
    forms.Form4->run(nullptr, TForm4::kListMode);
}

}  // namespace
