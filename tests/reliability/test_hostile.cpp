// Hostile input: every text a user can type that reaches SQL, fed with quotes, backslashes,
// statements, wildcards, control characters, texts longer than their columns and other scripts.
// Nothing may show an error box or change more than the rows meant; a text is stored as its
// field shows it, or refused with a clear message before anything is written.
//
// This file: the names of the reference dialogs, the save logic behind them, and the quoted
// literals everything goes through. hostile_search.cpp: the search boxes of the lists.
// hostile_numbers.cpp: numbers pasted into number fields and dates typed into date pickers.
// The program prints one summary line (hostile_support.cpp).
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "data/sqltext.h"
#include "reference/nomgroups.h"
#include "reference/opkinds.h"
#include "reference/products.h"
#include "reference/workers.h"
#include "tests/reference/test_lists_fixture.h"
#include "tests/reliability/hostile_support.h"

using namespace korvet;
using namespace korvet::test;

namespace {

// Where a dialog stores the name typed into it, how wide the column is, and what a save may
// answer instead of saving.
struct NameColumn {
    QString what;
    QString table;
    QString column;
    int width;
    // Rows of other tables a save writes together with the name (the worker's contractor row).
    QString mirrorTable;
    QString mirrorColumn;
    QStringList refusals;
    // The refusal for a name that is empty once trimmed (none: an empty name is stored).
    QString emptyRefusal;
};

const QString kContractors = QStringLiteral("cmn_contractor.person");

NameColumn workerName() {
    return {QStringLiteral("worker"),
            QStringLiteral("accounts_dep.person"),
            QStringLiteral("fio"),
            workers::kNameWidth,
            kContractors,
            QStringLiteral("s_caption"),
            {workers::kEmptyName},
            workers::kEmptyName};
}
NameColumn productMark() {
    return {QStringLiteral("product"),
            QStringLiteral("cmn_gds_and_srv.gds_and_srv"),
            QStringLiteral("s_caption"),
            products::kMarkWidth,
            {},
            {},
            {products::kEmpty},
            products::kEmpty};
}
NameColumn kindName() {
    return {QStringLiteral("operation kind"),
            QStringLiteral("accounts_dep.vid_oper"),
            QStringLiteral("vid"),
            opkinds::kNameWidth,
            {},
            {},
            {opkinds::kEmpty},
            opkinds::kEmpty};
}
NameColumn groupName() {
    return {QStringLiteral("nomenclature group"),
            QStringLiteral("cmn_classifier.item"),
            QStringLiteral("s_caption"),
            nomgroups::kNameWidth,
            {},
            {},
            {},
            {}};
}

class HostileNames : public DemoReferenceWindows {
protected:
    Database& db() { return dm->ADO_DB; }

    // What a step may write: the new rows of an add (ids above `top`), or the one row of a
    // change. Contractors of other kinds have ids from 1000000 on, above every worker's id.
    std::map<QString, QString> written(const NameColumn& c, qlonglong top, int changedId) {
        const QString rows = changedId ? QStringLiteral("id = %1").arg(changedId)
                                       : QStringLiteral("id > %1 and id < 1000000").arg(top);
        std::map<QString, QString> out{{c.table, rows}};
        if (!c.mirrorTable.isEmpty())
            out[c.mirrorTable] = rows;
        return out;
    }
    QString storedName(const QString& table, const QString& column, int id) {
        return scalar(QStringLiteral("select %1 from %2 where id=%3").arg(column, table).arg(id))
            .toString();
    }

    // One hostile text pasted into a name dialog, which `work` opens, fills and saves: it
    // returns true when the dialog closed (saved) and hands back the text its field showed.
    // changedId: the row a change edits (0 for an add).
    void tryName(const NameColumn& c, const HostileText& h, int changedId,
                 const std::function<bool(const QString& typed, QString* shown)>& work) {
        countTried();
        const QString context =
            QStringLiteral("%1 %2: %3")
                .arg(c.what, changedId ? QStringLiteral("change") : QStringLiteral("add"),
                     QString::fromUtf8(h.what));
        const qlonglong top = maxId(db(), c.table);
        const auto except = written(c, top, changedId);
        const QString oldName = changedId ? storedName(c.table, c.column, changedId) : QString();
        const Digests before = tableDigests(db(), except);

        QString shown;
        const bool saved = work(h.typed, &shown);
        const auto shownMessages = takeMessages(messages, c.refusals, context);
        expectIntact(before, tableDigests(db(), except), context);

        // The field shows the text as the column can take it.
        EXPECT_EQ(visible(shown), visible(h.shown(c.width))) << context.toStdString();
        const QString name = shown.trimmed();
        const bool refusedAsEmpty = name.isEmpty() && !c.emptyRefusal.isEmpty();
        EXPECT_EQ(saved, !refusedAsEmpty) << context.toStdString();
        if (saved) {
            EXPECT_TRUE(shownMessages.empty()) << context.toStdString();
            const int id = changedId ? changedId : storedIdAbove(c, top, context);
            if (id == 0)
                return;
            EXPECT_EQ(visible(storedName(c.table, c.column, id)), visible(name))
                << context.toStdString();
            if (!c.mirrorTable.isEmpty()) {
                EXPECT_EQ(visible(storedName(c.mirrorTable, c.mirrorColumn, id)), visible(name))
                    << context.toStdString();
            }
        } else {
            EXPECT_EQ(shownMessages, std::vector<QString>{c.emptyRefusal}) << context.toStdString();
            EXPECT_EQ(maxId(db(), c.table), top) << context.toStdString();
            if (changedId) {
                EXPECT_EQ(storedName(c.table, c.column, changedId), oldName)
                    << context.toStdString();
            }
        }
    }
    int storedIdAbove(const NameColumn& c, qlonglong top, const QString& context) {
        const QStringList names = newValues(db(), c.table, c.column, top);
        EXPECT_EQ(names.size(), 1) << context.toStdString();
        return names.size() == 1 ? int(maxId(db(), c.table)) : 0;
    }

    // Deletes the rows added since the test began (the list is read again by the next save).
    void forgetAdded(const NameColumn& c) {
        if (!firstId_.count(c.table))
            firstId_[c.table] = maxId(db(), c.table);
        exec(QStringLiteral("delete from %1 where id > %2").arg(c.table).arg(firstId_[c.table]));
    }
    std::map<QString, qlonglong> firstId_;

    // Puts the list's cursor on the row with this id.
    static void locateId(ListWindow& f, int id) {
        ASSERT_TRUE(f.list().locate(QStringLiteral("id"), id)) << id;
    }
};

TEST_F(HostileNames, TheWorkerDialogStoresANameAsItsFieldShowsItOrRefusesItBeforeWriting) {
    // A department whose caption is itself hostile: it is stored as the worker's position text.
    const QString department = QStringLiteral("Цех 'Б'; drop table accounts_dep.smena; --\\");
    exec(QStringLiteral("insert into cmn_department.department(id, s_caption) values (77, %1)")
             .arg(sql::quote(department)));
    const int changed = scalar(QStringLiteral("select min(id) from accounts_dep.person")).toInt();
    const NameColumn c = workerName();
    scripts.expect<TForm5>([&](TForm5& f) {
        for (const HostileText& h : hostileTexts()) {
            tryName(c, h, 0, [&](const QString& typed, QString* shown) {
                bool saved = false;
                scripts.expect<TForm2>([&](TForm2& d) {
                    chooser(d, "LCB_department")->setKeyValue(77);
                    paste(edit(d, "Edit1"), typed);
                    *shown = text(d, "Edit1");
                    click(d, "Button1");
                    saved = !d.isVisible();
                    if (!saved)
                        click(d, "Button2");
                });
                click(f, "Button1");
                if (saved) {
                    EXPECT_EQ(scalar(QStringLiteral("select s_staffpos_hl from accounts_dep.person "
                                                    "where id=(select max(id) from "
                                                    "accounts_dep.person)"))
                                  .toString(),
                              department);
                }
                return saved;
            });
            tryName(c, h, changed, [&](const QString& typed, QString* shown) {
                bool saved = false;
                locateId(f, changed);
                scripts.expect<TForm2>([&](TForm2& d) {
                    paste(edit(d, "Edit1"), typed);
                    *shown = text(d, "Edit1");
                    click(d, "Button1");
                    saved = !d.isVisible();
                    if (!saved)
                        click(d, "Button2");
                });
                click(f, "Button2");
                return saved;
            });
        }
        click(f, "Button4");
    });
    forms.Form5->run(nullptr, TForm5::kListMode);
}

TEST_F(HostileNames, TheProductDialogStoresAMarkAsItsFieldShowsItOrRefusesItBeforeWriting) {
    const int changed = scalar(QStringLiteral("select min(id) from cmn_gds_and_srv.gds_and_srv "
                                              "where id not in (7777, 7778, 7780)"))
                            .toInt();
    const NameColumn c = productMark();
    scripts.expect<TForm3>([&](TForm3& f) {
        for (const HostileText& h : hostileTexts()) {
            for (const int target : {0, changed}) {
                // The mark added goes again, so that the change is no duplicate of it.
                forgetAdded(c);
                tryName(c, h, target, [&](const QString& typed, QString* shown) {
                    bool saved = false;
                    scripts.expect<TForm7>([&](TForm7& d) {
                        paste(edit(d, "Edit1"), typed);
                        *shown = text(d, "Edit1");
                        setText(d, "Edit2", QStringLiteral("3"));
                        chooser(d, "cb_item")->setKeyValue(1001);
                        click(d, "Button1");
                        saved = !d.isVisible();
                        if (!saved)
                            click(d, "Button2");
                    });
                    if (target) {
                        locateId(f, target);
                        click(f, "Button2");
                    } else {
                        click(f, "Button1");
                    }
                    return saved;
                });
            }
        }
        click(f, "Button4");
    });
    forms.Form3->run(nullptr, TForm3::kListMode);
}

TEST_F(HostileNames, TheOperationKindDialogStoresANameAsItsFieldShowsItOrRefusesItBeforeWriting) {
    const int changed = scalar(QStringLiteral("select min(id) from accounts_dep.vid_oper where id "
                                              "not in (7777, 7778, 7779, 7780)"))
                            .toInt();
    const NameColumn c = kindName();
    scripts.expect<TForm8>([&](TForm8& f) {
        for (const HostileText& h : hostileTexts()) {
            for (const int target : {0, changed}) {
                // The name added goes again, so that the change is no duplicate of it.
                forgetAdded(c);
                tryName(c, h, target, [&](const QString& typed, QString* shown) {
                    bool saved = false;
                    scripts.expect<TForm9>([&](TForm9& d) {
                        paste(edit(d, "Edit1"), typed);
                        *shown = text(d, "Edit1");
                        click(d, "Button1");
                        saved = !d.isVisible();
                        if (!saved)
                            click(d, "Button2");
                    });
                    if (target) {
                        locateId(f, target);
                        click(f, "Button2");
                    } else {
                        click(f, "Button1");
                    }
                    return saved;
                });
            }
        }
        click(f, "Button4");
    });
    forms.Form8->run(nullptr, TForm8::kListMode);
}

TEST_F(HostileNames, TheGroupDialogStoresANameAsItsFieldShowsItOrRefusesItBeforeWriting) {
    const NameColumn c = groupName();
    scripts.expect<TForm26>([&](TForm26& f) {
        for (const HostileText& h : hostileTexts()) {
            for (const int target : {0, 1002}) {
                tryName(c, h, target, [&](const QString& typed, QString* shown) {
                    bool saved = false;
                    scripts.expect<TForm29>([&](TForm29& d) {
                        paste(edit(d, "Edit1"), typed);
                        *shown = text(d, "Edit1");
                        click(d, "Button1");
                        saved = !d.isVisible();
                        if (!saved)
                            click(d, "Button6");
                    });
                    if (target) {
                        locateId(f, target);
                        click(f, "Button3");  // "Изменить"
                    } else {
                        click(f, "Button2");  // "Добавить"
                    }
                    return saved;
                });
            }
        }
        click(f, "Button4");
    });
    forms.Form26->run(nullptr, TForm26::kListMode);
}

// The save logic holds the same line for callers other than the dialogs' fields: a text with
// control characters or broken characters, or longer than its column (counted in characters as
// the database counts them), is refused before anything is written; every other text is stored
// exactly.
class HostileNameLogic : public DemoDbTest {};

TEST_F(HostileNameLogic, RefusesTooLongAndUnprintableNamesBeforeWritingAndStoresTheRestExactly) {
    enum class Expect { Stored, TooLong, Unprintable };
    struct Save {
        NameColumn column;
        // Saves a new row with the name; returns the refusal shown to the user ("" when saved).
        std::function<QString(const QString&)> add;
    };
    Database& database = dm->ADO_DB;
    const std::vector<Save> saves = {
        {workerName(),
         [&](const QString& t) {
             return workers::save(database, EditMode::Add, t, {}, 0).refusal;
         }},
        {productMark(),
         [&](const QString& t) {
             return products::save(database, EditMode::Add, {t, QStringLiteral("1"), 1001}, 0)
                 .refusal;
         }},
        {kindName(),
         [&](const QString& t) { return opkinds::save(database, EditMode::Add, t, 0).refusal; }},
        {groupName(),
         [&](const QString& t) {
             return nomgroups::save(database, EditMode::Add, t, false, 0).refusal;
         }},
    };
    const QString emoji = QString::fromUtf8("😀");
    for (const Save& s : saves) {
        const int w = s.column.width;
        std::vector<std::tuple<QString, QString, Expect>> cases;
        for (const HostileText& h : hostileTexts())
            if (h.shown(1 << 20) == h.typed && !h.typed.trimmed().isEmpty() &&
                h.typed.trimmed().size() <= w)
                cases.emplace_back(QString::fromUtf8(h.what), h.typed, Expect::Stored);
        for (const auto& [what, text] : unprintableTexts())
            cases.emplace_back(QString::fromUtf8(what), text, Expect::Unprintable);
        cases.emplace_back(QStringLiteral("one letter too many"), QString(w + 1, QLatin1Char('x')),
                           Expect::TooLong);
        cases.emplace_back(QStringLiteral("as many emoji as the column takes"), emoji.repeated(w),
                           Expect::Stored);
        cases.emplace_back(QStringLiteral("one emoji too many"), emoji.repeated(w + 1),
                           Expect::TooLong);
        for (const auto& [what, text, expect] : cases) {
            countTried();
            const QString context = s.column.what + QStringLiteral(": ") + what;
            const qlonglong top = maxId(dm->ADO_DB, s.column.table);
            const std::map<QString, QString> except = {
                {s.column.table, QStringLiteral("id > %1 and id < 1000000").arg(top)},
                {kContractors, QStringLiteral("id > %1 and id < 1000000").arg(top)}};
            const Digests before = tableDigests(dm->ADO_DB, except);
            QString refusal;
            try {
                refusal = s.add(text);
            } catch (const std::exception& e) {
                ++hostileTally().errors;
                ADD_FAILURE() << context.toStdString() << ": " << e.what();
            }
            expectIntact(before, tableDigests(dm->ADO_DB, except), context);
            const QStringList stored = newValues(dm->ADO_DB, s.column.table, s.column.column, top);
            switch (expect) {
                case Expect::Stored:
                    EXPECT_EQ(refusal, QString()) << context.toStdString();
                    ASSERT_EQ(stored.size(), 1) << context.toStdString();
                    EXPECT_EQ(visible(stored.front()), visible(text.trimmed()))
                        << context.toStdString();
                    break;
                case Expect::TooLong:
                    EXPECT_EQ(refusal, sql::kTextTooLong.arg(w)) << context.toStdString();
                    EXPECT_TRUE(stored.isEmpty()) << context.toStdString();
                    break;
                case Expect::Unprintable:
                    EXPECT_EQ(refusal, sql::kTextUnprintable) << context.toStdString();
                    EXPECT_TRUE(stored.isEmpty()) << context.toStdString();
                    break;
            }
        }
    }
}

// Every text written into a statement goes through a quoted literal. Whatever the text, the
// literal ends where its closing quote stands: the server reads back the text itself (a NUL,
// which no text column holds, left out; half a surrogate pair as U+FFFD) and a statement built
// around it changes only the row it names.
class HostileLiterals : public DemoDbTest {
protected:
    // Every hostile text as a literal: read back by the server, and written into one worker's
    // name by an update that names that worker only.
    void checkLiterals() {
        std::vector<std::pair<QString, QString>> cases;  // text, what the server reads
        for (const HostileText& h : hostileTexts())
            cases.emplace_back(h.typed, h.typed);
        const std::map<QString, QString> expected = {
            {QStringLiteral("NUL"), QStringLiteral("abcd")},
            {QStringLiteral("a lone high surrogate eating the closing quote of an update"),
             QString(QChar(QChar::ReplacementCharacter)) + QStringLiteral("' --")},
            {QStringLiteral("a lone high surrogate eating the closing quote of an insert"),
             QString(QChar(QChar::ReplacementCharacter)) +
                 QStringLiteral("', null); delete from accounts_dep.vid_oper where id > 7780; --")},
            {QStringLiteral("a lone low surrogate"),
             QString(QChar(QChar::ReplacementCharacter)) + QStringLiteral("x")},
            {QStringLiteral("a high surrogate at the end"),
             QStringLiteral("z") + QChar(QChar::ReplacementCharacter)},
        };
        for (const auto& [what, text] : unprintableTexts()) {
            const auto it = expected.find(QString::fromUtf8(what));
            cases.emplace_back(text, it == expected.end() ? text : it->second);
        }
        cases.emplace_back(QStringLiteral("\\', s_staffpos_hl=fio --"),
                           QStringLiteral("\\', s_staffpos_hl=fio --"));
        // Of the hostile texts, the one with a NUL reads back without it.
        for (auto& [text, reads] : cases)
            reads.remove(QChar(0));

        const int target =
            scalar(QStringLiteral("select min(id) from accounts_dep.person")).toInt();
        const std::map<QString, QString> except = {
            {QStringLiteral("accounts_dep.person"), QStringLiteral("id = %1").arg(target)},
            {kContractors, QStringLiteral("id = %1").arg(target)}};
        for (const auto& [text, reads] : cases) {
            countTried();
            const QString context = QString::fromStdString(visible(text));
            const Digests before = tableDigests(dm->ADO_DB, except);
            try {
                // Length and digest of the server's own UTF-8, so that nothing on the way back
                // (the driver's line-feed conversion) stands between the literal and the
                // comparison.
                QSqlQuery q = dm->ADO_DB.query(
                    QStringLiteral("select char_length(%1), md5(convert_to(%1, 'UTF8'))")
                        .arg(sql::quote(text)));
                ASSERT_TRUE(q.next());
                EXPECT_EQ(q.value(0).toLongLong(), qlonglong(reads.toUcs4().size()))
                    << visible(text);
                EXPECT_EQ(
                    q.value(1).toString(),
                    QString::fromLatin1(
                        QCryptographicHash::hash(reads.toUtf8(), QCryptographicHash::Md5).toHex()))
                    << visible(text);
            } catch (const std::exception& e) {
                ++hostileTally().errors;
                ADD_FAILURE() << context.toStdString() << ": " << e.what();
            }
            try {
                dm->ADO_DB.exec(QStringLiteral("update accounts_dep.person set fio=%1 where id=%2")
                                    .arg(sql::quote(text.left(254)))
                                    .arg(target));
            } catch (const std::exception& e) {
                ++hostileTally().errors;
                ADD_FAILURE() << context.toStdString() << ": " << e.what();
            }
            expectIntact(before, tableDigests(dm->ADO_DB, except), context);
        }
    }
};

TEST_F(HostileLiterals, AQuotedLiteralReadsBackAsItsTextAndNeverEndsEarly) {
    checkLiterals();
}

// A server may read backslashes in literals as escapes (standard_conforming_strings off, a
// setting of the server the client does not own): the literals do not depend on it.
TEST_F(HostileLiterals, ABackslashStaysABackslashOnAServerThatReadsEscapesInLiterals) {
    exec(QStringLiteral("alter database %1 set standard_conforming_strings = off").arg(db->name()));
    dm->ADO_DB.open();  // a new session takes the database's setting
    ASSERT_EQ(scalar(QStringLiteral("show standard_conforming_strings")).toString(),
              QStringLiteral("off"));
    checkLiterals();
    // A worker's name with a backslash before a quote, saved as the worker dialog saves it.
    const int target = scalar(QStringLiteral("select max(id) from accounts_dep.person")).toInt();
    const std::map<QString, QString> except = {
        {QStringLiteral("accounts_dep.person"), QStringLiteral("id = %1").arg(target)},
        {kContractors, QStringLiteral("id = %1").arg(target)}};
    for (const QString& name : {QStringLiteral("\\', s_staffpos_hl=fio --"),
                                QStringLiteral("Цех\\3\\"), QStringLiteral("E'\\\\'")}) {
        countTried();
        const Digests before = tableDigests(dm->ADO_DB, except);
        EXPECT_EQ(workers::save(dm->ADO_DB, EditMode::Change, name, QStringLiteral("Цех"), target)
                      .refusal,
                  QString());
        expectIntact(before, tableDigests(dm->ADO_DB, except), name);
        EXPECT_EQ(
            scalar(QStringLiteral("select fio from accounts_dep.person where id=%1").arg(target))
                .toString(),
            name);
    }
}

}  // namespace
