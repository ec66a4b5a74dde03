#pragma once

#include <QDate>
#include <QString>

namespace korvet {

class TDataModule6;

// Auxiliary workers of a saved production record: people who helped its worker for some hours.
// They are collected as working rows in accounts_dep.person_temp, tied to the record, and each
// becomes a production record of its own (operation 7779) paid at 70 % of the record's piece
// earnings per hour.
namespace auxiliary {

inline const QString kHoursNotPositive = QStringLiteral("Время должно быть больше 0");
inline const QString kCannotSave = QStringLiteral("Невозможно сохранить данные в БД!");
inline const QString kAskDelete = QStringLiteral("Удалить позицию из списка?");
inline const QString kAskSave =
    QStringLiteral("Данные о подсобных рабочих не сохранены. Сохранить?");
inline const QString kAskCaption = QStringLiteral("Удаление");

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

// The statements (values already checked).
QString insertRowSql(int recordId, int workerId, double rate, double hours);
QString deleteRowSql(int rowId);
QString discardSql(int recordId);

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

// One lock per record's working rows, held to the end of the transaction: every change of them
// waits while another workstation turns them into records, so that no row is paid twice and
// none is removed unpaid by the save.
QString recordLockSql(int recordId);
// The record a working row belongs to.
QString rowRecordSql(int rowId);

// Adds a working row for the record. False when the database refused it (nothing written).
bool addRow(TDataModule6& dm, int recordId, int workerId, double rate, double hours);
// Removes one working row.
void removeRow(TDataModule6& dm, int rowId);
// Discards the working rows of a record that were not turned into records.
void discard(TDataModule6& dm, int recordId);

// Turns every working row of the record into a production record and removes the row, and
// brings the hours timesheet in line for each auxiliary worker, all in one transaction (run
// again after a deadlock): on any error nothing is written and every row stays. Returns the
// number of records written.
int save(TDataModule6& dm, const Target& t);

}  // namespace auxiliary
}  // namespace korvet
