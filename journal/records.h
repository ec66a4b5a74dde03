#pragma once

#include <QDate>
#include <QString>

namespace korvet {

class TDataModule6;
class Dataset;

// Production records of the journal: the statements the entry dialog and the journal send, the
// save with its duplicate rule and hours upkeep, the delete and the acceptance toggle.
namespace records {

// Entry dialog modes (its Tag).
enum Mode { Add = 1, Change = 2, Copy = 3 };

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
    int mode = Add;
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

// The statements (values already checked).
QString duplicateCountSql(const Entry& e, int colour);
QString insertSql(const Entry& e, int colour);
QString updateSql(const Entry& e, int colour);
QString deleteSql(int recordId);
extern const char* const kUpdateOkSql;  // "update accounts_dep.smena set ok=:ok where id=:id"

enum class SaveResult { Saved, Incomplete, NotANumber, Duplicate };

// Saves the record: the duplicate check, the insert or update, and the hours upkeep of the
// record's day (and, when a change moved the record, of the day it left) in one transaction,
// serialised with other workstations saving the same worker, operation, product, date, shift
// and colour. Sets savedId. Database errors are thrown (nothing is then written).
SaveResult save(TDataModule6& dm, const Entry& e, int* savedId);

// Deletes the record and recomputes its worker's day hours (shift, date) in one transaction.
void remove(TDataModule6& dm, int recordId, int workerId, int shift, const QDate& date);

// Writes the acceptance mark of a record.
void setAcceptance(TDataModule6& dm, int recordId, const QString& ok);

}  // namespace records
}  // namespace korvet
