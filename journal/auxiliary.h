#pragma once

#include <QDate>
#include <QString>

#include "journal/workingrows.h"

namespace korvet {

class Database;

// Auxiliary workers of a saved production record: people who helped its worker for some hours.
// They are collected as working rows in accounts_dep.person_temp, tied to the record, and each
// becomes a production record of its own (operation 7779) paid at 70 % of the record's piece
// earnings per hour.
namespace auxiliary {

inline const QString kHoursNotPositive = QStringLiteral("Время должно быть больше 0");
// The saved record's auxiliary workers are being entered at another workstation.
inline const QString kRecordBusy =
    QStringLiteral("Подсобных рабочих этой записи уже вводят на другом рабочем месте!");
// Asked by "Новый" while working rows are left (caption records::kAskCaption).
inline const QString kAskSave =
    QStringLiteral("Данные о подсобных рабочих не сохранены. Сохранить?");

// The working rows of a saved record with each worker's amount (hours × rate) as f_count
// (parameter s_id: the record's id). Two blanks before "p.*".
inline const QString kListSql = QStringLiteral(
    "select pt.id as pt_id, pt.f_time, pt.f_time*pt.f_count as f_count,  p.* "
    "from accounts_dep.person p, accounts_dep.person_temp pt where "
    "p.id=pt.id_person and pt.id_smena =:s_id");

// The operation of every auxiliary worker's record.
constexpr int kOperation = 7779;
// The auxiliary worker's share of the record's piece earnings.
constexpr double kShare = 0.7;

// A number of the record as typed (quantity, rejects, hours), trimmed, with a point or a comma
// as the decimal mark; 0 when it is not a number. The section opens only for record hours above
// 0, since the rate divides by them.
double number(const QString& text);

// The auxiliary rate, money per hour: 0.7 × final price × (quantity − rejects) / record hours,
// rounded to 2 places (an exact half to the even neighbour). Record hours must be above 0.
double rate(double finalPrice, double quantity, double rejects, double recordHours);

// The working rows: accounts_dep.person_temp, owned by the saved record (id_smena) and kept
// under the record's lock. The dialog works on a record's rows only while it has claimed the
// record, so that two workstations changing one record never touch each other's rows.
extern const WorkingRows kRows;

// The statement adding a working row (values already checked).
QString insertRowSql(int recordId, int workerId, double rate, double hours);

// Where the records of the auxiliary workers go: the product, colour and date of the saved
// record, the journal's shift.
struct Target {
    int recordId = 0;  // the saved record the rows belong to
    int productId = 0;
    int colour = 0;
    QDate date;
    int shift = 1;
};
// The record of one working row: quantity 1, the amount as its price, the hours as its hours.
QString recordInsertSql(const Target& t, int workerId, double amount, double hours);

// Adds a working row for the record. False when the database refused it (nothing written).
// kRows removes one row, and discards the rows of a record that were not turned into records.
bool addRow(Database& db, int recordId, int workerId, double rate, double hours);

// Turns every working row of the record into a production record and removes the row, and
// brings the hours timesheet in line for each auxiliary worker, all in one transaction (run
// again after a deadlock): on any error nothing is written and every row stays. Returns the
// number of records written.
int save(Database& db, const Target& t);

}  // namespace auxiliary
}  // namespace korvet
