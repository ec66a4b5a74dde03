// One workstation of the concurrency test: connects to the database it is given and runs the
// workload with its seed, printing the working rows it added and, last, what it did.
//
//   reliability_workstation <database> <station> <seed> <operations> <seconds>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "data/datamodule.h"
#include "tests/reliability/workload.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: %s database station seed operations seconds\n", argv[0]);
        return 2;
    }
    const QByteArray server = qgetenv("KORVET_TEST_SERVER");
    korvet::TDataModule6 dm(QStringLiteral("workstation"));
    dm.ADO_DB.setConnectionString(korvet::connectionString(
        args[1], server.isEmpty() ? QStringLiteral("127.0.0.1") : QString::fromUtf8(server)));
    dm.decimalSeparator = QStringLiteral(".");
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        dm.ADO_DB.open();
        const korvet::workload::Plan plan = korvet::workload::planFor(dm.ADO_DB);
        const korvet::workload::Counts counts = korvet::workload::run(
            dm, plan, args[2].toInt(), args[3].toUInt(), args[4].toInt(), args[5].toInt(),
            [&](const QString& line) { out << line << '\n'; },
            [&](const QString& line) { err << "error: " << line << '\n'
                                           << Qt::flush; });
        out << counts.line() << '\n' << Qt::flush;
    } catch (const std::exception& e) {
        err << "workstation: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
