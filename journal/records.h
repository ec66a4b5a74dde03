#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "data/editmode.h"

namespace korvet {

class Database;
class Dataset;

// Production records of the journal: the statements the entry dialog and the journal send, the
// save with its duplicate rule and hours upkeep, the delete and the acceptance toggle.
namespace records {

// The question before a record or a working row is removed, and its caption (also of the
// question about unsaved auxiliary workers).
inline const QString kAskDelete = QStringLiteral("Удалить позицию из списка?");
inline const QString kAskCaption = QStringLiteral("Удаление");

// The reserved operations a journal action refuses silently.
constexpr int kAuxiliaryOperation = 7779;
constexpr int kPaintingOperatorOperation = 7780;
bool isSpecialOperation(int operationId);

// True when a kind or operation text names painting work ("КРАСКА" in any letter case).
bool isPainting(const QString& operationText);

// The acceptance mark after a double-click: 'ok' for a record not accepted, 'no' for one
// accepted ("ok" or "да", case-sensitive).
QString toggledAcceptance(const QString& ok);
// True for the two accepted marks.
bool isAccepted(const QString& ok);

// The operation text of the entry dialog: mark; kind; stage.
QString operationText(const QString& marka, const QString& vid, int naimen);

// The price written into SQL: rounded to 4 places (half to even), general format, a point.
QString priceText(double finalPrice);
// "Цена итог" and "Сумма" as the dialog shows them (user's decimal mark).
QString shownPrice(double finalPrice);
QString shownSum(double quantity, double finalPrice);

// What the dialog saves. Texts are as typed (trimmed here).
struct Entry {
    EditMode mode = EditMode::Add;
    int recordId = 0;  // change mode: the journal's current record
    int workerId = 0;
    int operationId = 0;
    int productId = 0;
    double finalPrice = 0;
    QString worker;     // Edit1
    QString operation;  // Edit2
    QString quantity;   // Edit3
    QString rejects;    // Edit4
    QString colour;     // Edit5
    QString hours;      // Edit6
    QDate date;         // DTimeP
    int shift = 1;      // the journal's current shift code
    QDate today;        // vvod
    // Change mode: where the record was before the change (its hours are recomputed too).
    int oldWorkerId = 0;
    int oldShift = 0;
    QDate oldDate;
};

// The validation of the save: every required field filled. False gives the message
// "Все поля должны быть заполнены!".
bool requiredFilled(const Entry& e);

// What the journal hands to the entry dialog: its date, shift and day-off box, and today.
struct JournalDay {
    QDate date;
    int shift = 1;
    bool dayOff = false;
    QDate today;
};

// A record of the journal as the change and copy preparation reads it from the journal's row.
struct Record {
    int id = 0;
    int workerId = 0;
    int productId = 0;
    int operationId = 0;
    double price = 0;     // cena
    double quantity = 0;  // kol_vo
    int rejects = 0;      // brak
    int hours = 0;        // time
    int colour = 0;
    int shift = 0;
    QDate date;
    QString fio;
    QString marka;
    QString vid;
    int naimen = 0;
};
// The current row of a journal query (none when the list has no rows).
std::optional<Record> recordOf(const Dataset& journalQuery);

// The largest number the integer columns of a record take (the colour).
constexpr qlonglong kLargestNumber = 2147483647;
// What one record may hold, so that a month of a worker's records always sums into the
// timesheets' money and hours columns (numeric(10,2): up to 99 999 999,99) with a wide margin:
// an amount (quantity × "Цена итог", the р/к factor included, as the timesheets sum it) of at
// most 999 999,99, a hundred times the largest record ever entered, so that a month overflows
// only past a hundred records at the limit; quantity (and rejects) of at most 999 999 pieces;
// at most 24 hours, a whole day.
constexpr qlonglong kMaxQuantity = 999999;
constexpr qlonglong kMaxHours = 24;
constexpr double kMaxAmount = 999999.99;

// The statements (values already checked).
QString duplicateCountSql(const Entry& e, int colour);
QString insertSql(const Entry& e, int colour);
QString updateSql(const Entry& e, int colour);
QString deleteSql(int recordId);
// One advisory lock per record key (worker, operation, product, date, shift, colour), held to
// the end of the transaction, so that the duplicate check and the write of two workstations
// cannot interleave.
QString recordLockSql(const Entry& e, int colour);
// The worker, shift and date of a record as they stand, its row locked to the end of the
// transaction (no row when the record is gone): another workstation may have changed or deleted
// it since the journal was read.
QString currentDaySql(int recordId);
inline const QString kUpdateOkSql =
    QStringLiteral("update accounts_dep.smena set ok=:ok where id=:id");
// The base price of an operation: the lowest price of its norm rows (parameter o).
inline const QString kBasePriceSql =
    QStringLiteral("select min(price)::numeric as cena from accounts_dep.norm where o_id=:o");
double basePrice(Database& db, int operationId);

enum class SaveResult {
    Saved,
    Incomplete,
    NotANumber,
    Duplicate,
    QuantityTooLarge,
    RejectsTooLarge,
    HoursTooLarge,
    ColourTooLarge,
    RejectsAboveQuantity,
    AmountTooLarge,  // quantity × "Цена итог" above kMaxAmount
    Gone,            // a change of a record another workstation has deleted meanwhile
};
// The refusal a user sees for a result other than Saved.
QString refusalText(SaveResult r);

// Saves the record: the numbers checked (whole numbers within the integer columns, rejects not
// above the quantity), the duplicate check, the insert or update, and the hours upkeep of the
// record's day (and, when a change moved the record, of the day it left: the day it really
// was on, and the day the dialog was given, if another workstation had moved it) in one
// transaction, serialised with other workstations saving the same worker, operation, product,
// date, shift and colour, and run again after a deadlock. Sets savedId. Database errors are
// thrown (nothing is then written).
SaveResult save(Database& db, const Entry& e, int* savedId);

// Deletes the record and recomputes its worker's day hours (shift, date) in one transaction,
// also of the day the record really was on when another workstation had moved it.
void remove(Database& db, int recordId, int workerId, int shift, const QDate& date);

// Writes the acceptance mark of a record.
void setAcceptance(Database& db, int recordId, const QString& ok);

}  // namespace records
}  // namespace korvet
