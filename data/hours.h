#pragma once

#include <QDate>
#include <QString>
#include <tuple>

namespace korvet {

class Database;

// The day's hours of an hours row would not fit its column: the save that led there is undone.
inline const QString kDayHoursTooLarge = QStringLiteral(
    "Сумма часов за день больше, чем может храниться в табеле. Изменения не записаны.");

// The lock of one month of the hours timesheet, held to the end of the transaction: every upkeep
// of a row of the month holds it shared, the monthly rebuilds hold it alone, so that a rebuild
// neither reads the records while a save is half way through its upkeep nor has its rows
// changed under it.
QString hoursMonthLockSql(int month, int year, bool exclusive);

// Upkeep of the production rows of the monthly hours timesheet (accounts_dep.h_tabel): after a
// production record is saved or deleted, the day column of its worker, shift and month row is
// brought in line with the records of that day. Each call is one transaction (or part of the
// caller's), serialised with other workstations by an advisory lock on the row's key (after the
// month's shared lock, hoursMonthLockSql), and run
// again after a deadlock when it is a transaction of its own.
class HoursUpkeep {
public:
    explicit HoursUpkeep(Database& db) : db_(db) {}

    // After a record of worker w, shift s and date d was inserted or changed.
    void recomputeOnSave(int w, int s, const QDate& d);
    // After a record of worker w, shift s and date d was deleted (or moved away from that
    // worker, shift or date): the day column holds the sum of the remaining records of the day,
    // or is emptied when none remain; the row goes only when the worker has no record left in
    // that shift and month.
    void recomputeOnDelete(int w, int s, const QDate& d);

    // The statements, as sent.
    static QString rowCountSql(int w, int s, int month, int year);
    static QString daySumSql(int w, int s, const QDate& d);
    static QString updateSql(int w, int s, const QDate& d, qlonglong tim);
    static QString insertSql(int w, int s, const QDate& d, qlonglong tim);
    static QString deleteRowSql(int w, int s, int month, int year);
    static QString lockSql(int w, int s, int month, int year);
    // Records left to the worker in the shift and the month of d.
    static QString monthRecordCountSql(int w, int s, const QDate& d);
    // Empties the day column of d in the worker's row of that shift and month.
    static QString clearDaySql(int w, int s, const QDate& d);

private:
    void lock(int w, int s, const QDate& d);

    Database& db_;
};

// The key of a maintenance hours row (smena 0): worker, kind of work (7777 maintenance, 7778
// average piece-rate), night flag and nomenclature group, in the month of a date.
struct MaintenanceKey {
    int worker = 0;
    int kind = 0;
    int night = 0;
    int group = 0;
    friend bool operator<(const MaintenanceKey& a, const MaintenanceKey& b) {
        return std::tie(a.worker, a.kind, a.night, a.group) <
               std::tie(b.worker, b.kind, b.night, b.group);
    }
    friend bool operator==(const MaintenanceKey& a, const MaintenanceKey& b) {
        return !(a < b) && !(b < a);
    }
};

// Upkeep of the maintenance rows of the monthly hours timesheet: after a time-paid record
// (accounts_dep.fatigue) is saved, changed or deleted, the day column of its key's month row
// is brought in line with the records of that day: the sum of their hours, or empty when none
// remain; the row is inserted with its first record and goes only when the key has no record
// left in that month. Serialised with other workstations by an advisory lock on the key; runs
// inside the caller's transaction (or one of its own).
class MaintenanceHoursUpkeep {
public:
    explicit MaintenanceHoursUpkeep(Database& db) : db_(db) {}

    // After a record of key k and date d was saved or changed (afterDelete false), or deleted or
    // moved away from that key or date (afterDelete true: the update is sent in the words of
    // the journal's delete).
    void recompute(const MaintenanceKey& k, const QDate& d, bool afterDelete = false);

    // The statements, as sent.
    static QString rowCountSql(const MaintenanceKey& k, const QDate& d);
    static QString daySumSql(const MaintenanceKey& k, const QDate& d);
    static QString insertSql(const MaintenanceKey& k, const QDate& d, qlonglong tim);
    static QString updateSql(const MaintenanceKey& k, const QDate& d, qlonglong tim);
    static QString updateAfterDeleteSql(const MaintenanceKey& k, const QDate& d, qlonglong tim);
    static QString deleteRowSql(const MaintenanceKey& k, const QDate& d);
    static QString clearDaySql(const MaintenanceKey& k, const QDate& d);
    static QString monthRecordCountSql(const MaintenanceKey& k, const QDate& d);
    static QString lockSql(const MaintenanceKey& k, const QDate& d);

private:
    Database& db_;
};

}  // namespace korvet
