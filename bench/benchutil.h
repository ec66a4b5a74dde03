#pragma once

#include <QString>
#include <functional>

#include "data/datamodule.h"

// Shared pieces of the benchmarks: the large database, timing, psql as the baseline, and the
// one output line each benchmark prints.
namespace korvet::bench {

// The database with the large data set (KORVET_BENCH_DB, korvet_large by default).
QString databaseName();
// Opens a data module on it (exits with a message when it cannot).
void connect(TDataModule6& dm);

// Wall-clock seconds of f, the median of runs.
double medianSeconds(const std::function<void()>& f, int runs = 5);

// Seconds psql needs to run the script (the statements, output discarded), less the time it
// needs to start and connect, the median of runs.
double psqlSeconds(const QString& script, int runs = 5);

// A date or text as a literal for a psql script.
QString literal(const QString& text);

// Prints "bench <name>: <ratio>x (goal <= <goal>)".
void report(const char* name, double ratio, double goal);

}  // namespace korvet::bench
