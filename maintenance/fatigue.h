#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "data/editmode.h"
#include "data/hours.h"

namespace korvet {

class Database;

// Time-paid work (accounts_dep.fatigue): maintenance works (kind 7777) and average piece-rate
// work (kind 7778) of a worker, day and nomenclature group, paid by the hour. The statements the
// maintenance journal and its entry dialog send, the save and delete with their hours upkeep,
// and the average piece-rate prices of a month.
namespace fatigue {

constexpr int kMaintenance = 7777;
constexpr int kAveragePiece = 7778;

// The journal of one day (parameter d_date).
extern const QStringList kJournalSql;
// The two kinds with their norm prices (parameter cnt).
extern const QStringList kTypeWorkSql;

inline const QString kAskDelete = QStringLiteral("Удалить позицию из списка?");
inline const QString kIncomplete = QStringLiteral("Все поля должны быть заполнены!");
inline const QString kNoHours = QStringLiteral("Нужно завести количество!");
// What one record may hold, so that a month of a worker's records always sums into the
// timesheets' money and hours columns (numeric(10,2): up to 99 999 999,99) with a wide margin:
// at most 24 hours (a whole day) and an amount (hours × the hour's price) of at most 999 999,99.
constexpr int kMaxHours = 24;
constexpr double kMaxAmount = 999999.99;
inline const QString kHoursNotNumber =
    QStringLiteral("Количество часов должно быть целым числом от 1 до 24!");
inline const QString kAmountTooLarge =
    QStringLiteral("Сумма записи (часы × цена) не может быть больше 999999,99!");

// The price of one hour: the kind's norm price, × 2 on a day off, × 1.2 at night.
double hourPrice(double normPrice, bool dayOff, bool night);

// What the entry dialog saves.
struct Entry {
    EditMode mode = EditMode::Add;  // add, or change the record recordId
    int recordId = 0;               // change mode
    int group = 0;                  // chosen nomenclature group, 0 = none
    int kind = kMaintenance;
    int worker = 0;   // chosen worker, 0 = none
    QString hours{};  // as typed
    double normPrice = 0;
    bool dayOff = false;  // the journal's "Выходной" when saving
    bool night = false;   // "Ночные"
    QDate date{};         // the journal's date
    // Change mode: the record's key and date before the change.
    MaintenanceKey oldKey{};
    QDate oldDate{};
};

QString insertSql(const Entry& e, int hours, double price);
QString updateSql(const Entry& e, int hours, double price);
QString deleteSql(int recordId);
// The key and date of a record as they stand, its row locked to the end of the transaction (no
// row when the record is gone): another workstation may have changed or deleted it since the
// journal was read.
QString currentKeySql(int recordId);
// The average piece-rate prices of the month of `date`.
QString averagePriceSql(const QDate& date);

enum class SaveResult {
    Saved,
    Incomplete,
    NoHours,
    HoursNotANumber,  // not a whole number, or above kMaxHours
    AmountTooLarge,   // hours × the hour's price above kMaxAmount
    Gone,  // a change of a record another workstation has deleted meanwhile: nothing written
};
inline const QString kGone = QStringLiteral("Позиция уже удалена с другого рабочего места!");

// Saves the record and keeps the maintenance hours rows up to date (the new key's day and, when
// a change moved the record, the old key's day: the key it really had, and the one the dialog
// was given, if another workstation had changed it) in one transaction, run again after a
// deadlock. Refusals write nothing; a change of a record another workstation has deleted
// meanwhile writes nothing either and answers Gone.
SaveResult save(Database& db, const Entry& e);

// Deletes the record of key k and date d and brings the key's day in line (also the key and day
// the record really had, if another workstation had changed it), in one transaction.
void remove(Database& db, int recordId, const MaintenanceKey& k, const QDate& d);

// Prices every average piece-rate record of the month of `date` from its worker's piece
// earnings per hour in that month, in one transaction, run again after a deadlock.
void computeAveragePrices(Database& db, const QDate& date);

}  // namespace fatigue
}  // namespace korvet
