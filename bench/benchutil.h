#pragma once

#include <QDate>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "bench/odbcfloor.h"
#include "data/datamodule.h"

// Shared pieces of the benchmarks: the large database, timing, psql as the baseline, the bare
// ODBC floor, and the lines each benchmark prints.
//
// Every comparison is of equal work: the same SQL, and on both sides every cell of every row
// read as text. psql runs in one process for all rounds (unaligned, tuples only, quiet) and the
// benchmark reads everything it prints; the client side reads every cell of every row it
// fetched and turns it into the text a grid shows for it, as psql turns every cell into the
// text it prints.
namespace korvet::bench {

// The database with the large data set (KORVET_BENCH_DB, korvet_large by default).
QString databaseName();
// The client's ODBC connection string for that database.
QString clientConnectionString();
// Opens a data module on it (exits with a message when it cannot).
void connect(TDataModule6& dm);
// The last day of the data set that has production records.
QDate lastDay(Database& db);
// The first day of the last whole month of the data set (the month before the last day's).
QDate lastWholeMonth(Database& db);

// Wall-clock seconds of f, the median of runs.
double medianSeconds(const std::function<void()>& f, int runs = 5);
// The middle value of a set of measurements.
double median(std::vector<double> v);
// Kilobytes of a line of this process's /proc/self/status ("VmRSS:", "VmHWM:"); 0 without it.
double statusKb(const char* field);

// Every cell of every visible row of an open dataset, read and turned into the text a grid shows
// for it.
Counts readAll(const Dataset& ds);

// One psql process (-X -A -t -q, ON_ERROR_STOP) for all rounds. A script goes in through its
// standard input; run() returns once psql has printed everything the script asks for and the
// output has been read and split into rows and cells.
class Psql {
public:
    Psql();
    ~Psql();
    Psql(const Psql&) = delete;
    Psql& operator=(const Psql&) = delete;
    // table, when given, receives every row printed, as its cells.
    Counts run(const QString& script, std::vector<QStringList>* table = nullptr);

private:
    QProcess p_;
    int marker_ = 0;
};

// Runs every function once per repetition, in turn (so that a change in the machine's load
// falls on all of them alike), after one round to warm up; the median seconds of each. before,
// when given, runs untimed before every function.
std::vector<double> interleavedMedians(const std::vector<std::function<void()>>& fs, int runs = 7,
                                       const std::function<void()>& before = {});

// The statements as the bare ODBC floor takes them.
std::vector<std::string> toStd(const QStringList& statements);

// A date or text as a literal for a psql script.
QString literal(const QString& text);
// A journal query with its values of :data and :ok written in, the very text the client sends
// for it (the data layer writes named values into the text the same way).
QString withLiterals(const QString& sql, const QDate& day, const QString& ok);

// Prints "bench <name>: <ratio>x (goal <= <goal>)".
void report(const char* name, double ratio, double goal);
// Prints "floor <name>: <ratio>x": the bare ODBC driver against the same baseline.
void reportFloor(const char* name, double ratio);
// Tells on the error output when the two sides did not read the same rows and cells.
void compareCounts(const char* name, const Counts& client, const Counts& baseline);

// One statement the client sent to the server, and the rows and columns of its result (none for
// a statement without rows).
struct Sent {
    QString text;
    long rows = 0;
    long fields = 0;
};
// The statements a piece of the client's work really sends, in order, as the ODBC driver's
// communication log records them: `work` runs on a connection of its own with the client's
// connection string, the log turned on for it alone. The driver's freeing of its prepared plans
// is left out.
std::vector<Sent> statementsSent(const std::function<void(Database&)>& work);
// Statements the client sent as the bare ODBC floor takes them: the transaction's begin and commit
// as its "begin" and "commit", and the savepoints its driver sets by itself left to it.
std::vector<std::string> floorStatements(const QStringList& sent);

}  // namespace korvet::bench
