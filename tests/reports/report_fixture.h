#pragma once

// A small production month for the summary reports, and the reading of a generated PDF.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include "tests/support/testdb.h"

namespace korvet::test {

// The text of a PDF as pdftotext reads it, page by page (the column layout kept).
inline QStringList pdfPages(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << p.readAllStandardError().constData();
        return {};
    }
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The lines of the text with the blanks between the columns made single.
inline QStringList squeezedLines(const QString& text) {
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString s = line.simplified();
        if (!s.isEmpty())
            out << s;
    }
    return out;
}

// True when some line holds all the parts in this order.
inline bool hasLine(const QStringList& lines, const QStringList& parts) {
    for (const QString& line : lines) {
        qsizetype at = 0;
        bool all = true;
        for (const QString& part : parts) {
            at = line.indexOf(part, at);
            if (at < 0) {
                all = false;
                break;
            }
            at += part.size();
        }
        if (all)
            return true;
    }
    return false;
}

// June 2024: two workers, two products of two nomenclature groups, two operation kinds; a
// record on the first day (counted), records on the day after and the day before the period
// (not counted), maintenance and average piece-rate work.
class ReportMonthTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        exec(
            QStringLiteral("insert into accounts_dep.person(id, fio) values (11,'Иванов "
                           "Иван'),(12,'Петров Пётр')"));
        exec(
            QStringLiteral("insert into cmn_classifier.item(id, id_level, s_caption, b_excluded) "
                           "values (501, 2, 'Шкафы', 0), (502, 2, 'Полки', 0)"));
        exec(QStringLiteral(
            "insert into cmn_gds_and_srv.gds_and_srv(id, s_caption, massa, id_class_item) values "
            "(101,'КМ-2',2.5,501),(102,'П-1',1,502)"));
        exec(QStringLiteral(
            "insert into accounts_dep.vid_oper(id, vid) values (201,'СВАРКА'),(202,'ПОКРАСКА')"));
        // The operations keep the price column of the earlier database (cena).
        exec(
            QStringLiteral("insert into accounts_dep.oper(id, vid, naimen, i_id, cena) values "
                           "(301,201,0,101,9),(302,202,1,101,9),(303,201,0,102,9)"));
        exec(QStringLiteral(
            "insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, "
            "color, time, prize) values "
            "(11,101,301,10,5,1,'2024-06-03',1,0,8,0),"
            "(11,101,302,2.5,4,0,'2024-06-04',1,7,4,0),"
            "(11,101,302,2.5,2,0,'2024-06-05',1,1,0,0),"
            "(11,102,303,1,10,0,'2024-06-30',1,0,0,0),"
            "(12,101,301,10,3,0,'2024-06-01',2,0,0,0),"
            "(12,102,303,1,100,0,'2024-07-01',1,0,8,0),"
            "(12,102,303,1,100,0,'2024-05-31',1,0,8,0)"));
        exec(QStringLiteral(
            "insert into accounts_dep.fatigue(id_nom, id_o, id_p, d_date, i_mnth, i_year, cnt, "
            "price, i_night) values "
            "(501,7777,11,'2024-06-10',6,2024,3,150,0),"
            "(501,7778,11,'2024-06-11',6,2024,2,100,1),"
            "(502,7777,12,'2024-06-12',6,2024,1,150,0),"
            "(502,7777,12,'2024-07-01',7,2024,5,150,0)"));
    }

    QString pdfPath(const QString& name) const { return dir.filePath(name); }

    const QDate from{2024, 6, 1};
    const QDate to{2024, 7, 1};
    QTemporaryDir dir;
};

// A month built to reach every case of the report statements, June 2024: two workers of the same
// name, names whose order in the database's collation differs from their byte order, a worker
// whose records carry no hours, a worker with time-paid work only; two products of the same mark
// in different nomenclature groups, a product without a group, a product without a mark, a
// product without records; two operation kinds of the same name; records on the month's first
// and last day and on the days just outside it, in every shift, with colours, rejects, bonuses
// and a record without hours, some of them equal; maintenance and average piece-rate work by day
// and by night, on days off, without a nomenclature group, of another kind, on the first and the
// last day and just outside the month, and in August, a month without records.
class ReportEdgeMonthTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        exec(QStringLiteral(
            "insert into accounts_dep.person(id, fio) values (11,'Иванов Иван'),(12,'Петров "
            "Пётр'),(13,'Ёлкин Егор'),(14,'Иванов Иван'),(15,'abramov'),(16,'Zorin'),"
            "(17,'Сидоров Сидор'),(18,'Фёдоров Фёдор')"));
        exec(QStringLiteral(
            "insert into cmn_classifier.item(id, id_level, s_caption, b_excluded) values "
            "(501, 2, 'Шкафы', 0), (502, 2, 'Полки', 0), (503, 2, 'полки', 0)"));
        exec(QStringLiteral(
            "insert into cmn_gds_and_srv.gds_and_srv(id, s_caption, massa, id_class_item) values "
            "(101,'КМ-2',2.5,501),(102,'П-1',1,502),(103,'КМ-2',0.75,503),(104,'Z-9',3,501),"
            "(105,'ab-1',1.5,null),(106,null,2,502)"));
        exec(QStringLiteral(
            "insert into accounts_dep.vid_oper(id, vid) values (201,'СВАРКА'),(202,'ПОКРАСКА'),"
            "(203,'СВАРКА'),(204,'сборка')"));
        exec(QStringLiteral(
            "insert into accounts_dep.oper(id, vid, naimen, i_id, cena) values "
            "(301,201,0,101,9),(302,202,1,101,9),(303,201,0,102,9),(304,203,0,103,9),"
            "(305,204,1,105,9),(306,201,1,106,9),(307,203,0,101,9),(308,201,0,104,9)"));
        exec(QStringLiteral(
            "insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, "
            "color, time, prize) values "
            "(11,101,301,10,5,1,'2024-06-01',1,0,8,10),"
            "(11,101,301,10,5,1,'2024-06-01',2,0,8,10),"
            "(11,101,307,10,5,1,'2024-06-15',3,0,8,10),"
            "(11,101,302,2.5,4,0,'2024-06-04',4,7,4,0),"
            "(11,101,302,2.5,2,0,'2024-06-05',1,1,0,0),"
            "(11,102,303,1,10,0,'2024-06-30',1,0,0,5),"
            "(11,103,304,0.1,3,0,'2024-06-20',2,0,2,0),"
            "(14,101,301,10,5,1,'2024-06-01',1,0,8,10),"
            "(12,105,305,3.3,7,2,'2024-06-10',3,2,null,0),"
            "(12,106,306,1.7,1,0,'2024-06-11',1,0,1,0),"
            "(13,101,301,10,3,0,'2024-06-02',2,0,8,0),"
            "(15,102,303,1,2,0,'2024-06-03',1,0,1,0),"
            "(16,102,303,1,2,0,'2024-06-03',1,0,1,0),"
            "(17,101,301,10,1,0,'2024-06-07',1,0,0,0),"
            "(17,102,303,1,1,0,'2024-06-30',4,0,0,0),"
            "(12,102,303,1,100,0,'2024-07-01',1,0,8,0),"
            "(12,102,303,1,100,0,'2024-05-31',1,0,8,0)"));
        exec(QStringLiteral(
            "insert into accounts_dep.fatigue(id_nom, id_o, id_p, d_date, i_mnth, i_year, cnt, "
            "price, i_night, i_holiday) values "
            "(501,7777,11,'2024-06-01',6,2024,3,150,0,0),"
            "(501,7777,11,'2024-06-30',6,2024,2,150,1,0),"
            "(501,7778,11,'2024-06-11',6,2024,2,100,1,1),"
            "(502,7778,11,'2024-06-12',6,2024,4,80,0,1),"
            "(503,7777,11,'2024-06-13',6,2024,1,75.5,0,0),"
            "(null,7777,11,'2024-06-14',6,2024,1,10,0,0),"
            "(502,7777,12,'2024-06-12',6,2024,1,150,0,0),"
            "(502,7777,12,'2024-07-01',7,2024,5,150,0,0),"
            "(501,7778,12,'2024-05-31',5,2024,5,150,0,0),"
            "(501,7777,14,'2024-06-05',6,2024,3,150,0,0),"
            "(501,7777,18,'2024-06-05',6,2024,8,150,1,0),"
            "(501,7779,13,'2024-06-05',6,2024,1,50,0,0),"
            "(501,7777,11,'2024-08-05',8,2024,1,150,0,0)"));
    }
};

// June 2024 with the largest values a year of the department's records reaches, and a little
// more: the longest names, marks and operation kinds; ten records of one worker, product and
// operation in ten colours, each of nearly a hundred million pieces and money, ten thousand
// rejects and ten thousand hours, so that the totals of a product, of a worker and of the report
// reach a thousand million pieces and money, a hundred million boxes and a hundred thousand
// rejects and hours; time-paid work of every kind of ten million, and a second worker with small
// values.
class ReportLargeValuesTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        exec(QStringLiteral(
            "insert into accounts_dep.person(id, fio) values (21,'Александров Александр "
            "Сергеевич'),(22,'Петров Пётр')"));
        exec(QStringLiteral(
            "insert into cmn_classifier.item(id, id_level, s_caption, b_excluded) values "
            "(601, 2, 'Шкафы металлические (Б)', 0)"));
        exec(QStringLiteral(
            "insert into cmn_gds_and_srv.gds_and_srv(id, s_caption, massa, id_class_item) values "
            "(111,'ОПЕРАТОР ПОКРАСКИ',0.113777,601)"));
        exec(QStringLiteral(
            "insert into accounts_dep.vid_oper(id, vid) values (211,'ПОКРАСКА ПОРОШКОВАЯ (Б)')"));
        exec(QStringLiteral(
            "insert into accounts_dep.oper(id, vid, naimen, i_id, cena) values (311,211,0,111,1),"
            "(312,211,1,111,1)"));
        exec(QStringLiteral(
            "insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, "
            "color, time, prize) "
            "select 21, 111, 311, 0.997777, 99999999, 9999, date '2024-06-10', 1, 9000 + c, 9999, "
            "0 "
            "from generate_series(1, 10) c "
            "union all select 22, 111, 312, 1.5, 3, 0, '2024-06-11', 1, 0, 1, 0"));
        exec(QStringLiteral(
            "insert into accounts_dep.fatigue(id_nom, id_o, id_p, d_date, i_mnth, i_year, cnt, "
            "price, i_night) values "
            "(601,7777,21,'2024-06-10',6,2024,9999,999.77,0),"
            "(601,7777,21,'2024-06-11',6,2024,9999,999.77,1),"
            "(601,7778,21,'2024-06-12',6,2024,9999,999.77,0),"
            "(601,7778,21,'2024-06-13',6,2024,9999,999.77,1)"));
    }
};

}  // namespace korvet::test
