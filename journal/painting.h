#pragma once

#include <QDate>
#include <QString>

#include "journal/workingrows.h"

namespace korvet {

class Database;

// The painting operator: paid from what the painters of a shift produced. For each painted
// group of the day (product, painting operation, colour) the operator earns per hour 1.2 times
// what the painters earned per hour on it. The groups chosen are collected as working rows in
// accounts_dep.painting_temp; the save writes one production record for the operator with the
// total amount and hours (product, operation and colour 7780).
namespace painting {

inline const QString kChooseOperator = QStringLiteral("Сначала выберите оператора покраски!");
// The operator chosen is being worked on at another workstation (nothing of his is touched).
inline const QString kOperatorBusy =
    QStringLiteral("Этот оператор покраски уже выбран на другом рабочем месте!");
// "Сохранить" found none of the rows the list showed: no record was written.
inline const QString kNothingToSave =
    QStringLiteral("Строк оператора покраски в БД нет: запись не сохранена!");

// The product, operation and colour of an operator's record.
constexpr int kOperatorRecord = 7780;
// The operator's rate against the painters' amount per hour.
constexpr double kFactor = 1.2;

// The operator's working rows, each with its amount (hours × rate) as f_count (parameter p_id).
inline const QString kListSql = QStringLiteral(
    "SELECT id_p, id_i, pt.id, id_o, i.marka, vo.vid, pt.color, pt.f_time, "
    "(pt.f_count*pt.f_time)::t_money f_count\n"
    "FROM accounts_dep.painting_temp pt,accounts_dep.person p, accounts_dep.izdel "
    "i,accounts_dep.oper o,accounts_dep.vid_oper vo\n"
    "where p.id=pt.id_p and pt.id_p =:p_id and pt.id_i=i.id and pt.id_o=o.id and o.vid=vo.id;");
// Their totals: amount and hours (parameter p_id).
inline const QString kTotalsSql = QStringLiteral(
    "SELECT pt.id_p, sum(pt.f_count*pt.f_time)::t_money f_count,sum(pt.f_time)::t_money f_time\n"
    "FROM accounts_dep.painting_temp pt,accounts_dep.person p, accounts_dep.izdel "
    "i,accounts_dep.oper o,accounts_dep.vid_oper vo\n"
    "where p.id=pt.id_p and pt.id_p =:p_id and pt.id_i=i.id and pt.id_o=o.id and o.vid=vo.id "
    "group by pt.id_p;\n");
// The painted groups of a date and shift (parameters i_smena, d_date): the painters' amount
// f_summ and hours t_time per product, painting operation and colour.
inline const QString kGroupsSql = QStringLiteral(
    "select distinct s.data, s.smena, s.i_id, s.o_id, \n"
    " izdel.marka, vid_oper.vid, s.color, sum(s.cena*(s.kol_vo-s.brak))::numeric(100,2) as "
    "f_summ, sum(s.\"time\") as t_time\n"
    "from accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena s,accounts_dep.vid_oper \n"
    "where s.i_id=izdel.id and s.o_id=oper.id and vid_oper.vid like 'ПОКРАСКА%' and s.smena "
    "=:i_smena and s.\"time\">0 and\n"
    "oper.vid=vid_oper.id and s.data=:d_date group by s.data, s.smena, s.i_id, s.o_id, "
    "izdel.marka, vid_oper.vid, s.color\n"
    "order by izdel.marka, vid_oper.vid, color");

// One painted group as the choice lists it.
struct Group {
    int productId = 0;    // i_id
    int operationId = 0;  // o_id
    int colour = 0;
    double amount = 0;  // f_summ: the painters' amount
    double hours = 0;   // t_time: the painters' hours
};

// The operator's rate on a group: painters' amount × 1.2 / painters' hours, rounded to 2 places
// (an exact half to the even neighbour).
double rate(double painterAmount, double painterHours);

// The working rows: accounts_dep.painting_temp, owned by the operator (id_p) and kept under the
// operator's lock. The window works on an operator only while it has claimed him, so that the
// rows of one operator are those of one workstation, of its date and shift.
extern const WorkingRows kRows;

// The statements (values already checked).
QString insertRowSql(const Group& g, int operatorId, double rate, double hours);
QString recordInsertSql(int operatorId, double amount, double hours, int shift, const QDate& date,
                        const QDate& today);

// Adds a working row of the operator for a group. False when the database refused it.
// kRows removes one row, and discards every row of the operator.
bool addRow(Database& db, const Group& g, int operatorId, double rate, double hours);

// Writes the operator's record from the totals of the working rows, removes the rows and brings
// the hours timesheet in line, in one transaction (run again after a deadlock): on any error
// nothing is written and every row stays. Nothing is written when the operator has no rows;
// returns whether a record was.
bool save(Database& db, int operatorId, int shift, const QDate& date, const QDate& today);

}  // namespace painting
}  // namespace korvet
