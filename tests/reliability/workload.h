#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace korvet {

class Database;
class TDataModule6;

// The work of one workstation among several on one database: production records saved,
// changed, copied, deleted and accepted, auxiliary workers and painting operators paid, and
// time-paid records saved, changed and deleted, all through the logic the windows call, on a
// few workers, shifts and days around a month's turn, so that the workstations meet often.
namespace workload {

// What every workstation works on (the same for all).
struct Plan {
    struct Operation {
        int id = 0;
        int product = 0;
        QString text;  // the entry dialog's operation text (painting ones need a colour)
        double price = 0;
    };
    QList<int> workers;  // also the auxiliary workers and painting operators
    QList<Operation> operations;
    QList<int> shifts;
    QList<QDate> days;    // the last two days of one month and the first two of the next
    QList<int> groups;    // nomenclature groups of time-paid work
    QDate today;          // the entry date of the records
    QList<QDate> months;  // the first day of each month of `days`
};
// The plan on a database with the demo data: its latest month and the month before.
Plan planFor(Database& db);

// What a workstation did, as it prints it in its last line.
struct Counts {
    int operations = 0;
    int saved = 0;       // records added, copied or changed
    int duplicates = 0;  // saves refused by the duplicate rule
    int gone = 0;        // changes refused since another workstation had deleted the record
    int removed = 0;
    int auxiliary = 0;  // auxiliary workers' saves
    int painting = 0;   // painting operators' saves
    int timePaid = 0;   // time-paid records saved or deleted
    int retries = 0;    // transactions run again after a conflict with another workstation
    int errors = 0;     // anything a user would have seen as an error box

    QString line() const;
    static std::optional<Counts> parse(const QString& line);
    Counts& operator+=(const Counts& o);
};

// The working rows a workstation added, each with hours of its own (so that each one's payment
// can be found in the records), and what it removed or discarded. One line each:
//   "aux-row <hours>", "aux-removed <hours>", "aux-discarded <record id>",
//   "paint-row <operator> <hours>"
using Log = std::function<void(const QString& line)>;

// Hours unique to a workstation and its n-th working row.
int rowHours(int station, int n);

// Runs at most `maxOperations` operations or for `seconds` seconds, whichever ends first, with
// the random choices of `seed`. Errors are counted and told through `error`; nothing throws.
Counts run(TDataModule6& dm, const Plan& plan, int station, quint32 seed, int maxOperations,
           int seconds, const Log& log, const Log& error);

}  // namespace workload
}  // namespace korvet
