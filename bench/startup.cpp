// Start-up: the time from process start to the login window shown and activated (its version
// guard run), against the bare time of a process that opens the same connection, reads the same
// settings row and runs the four journal queries of a day. Both are measured from outside, as a
// user waits for them: from the process's start to the line it writes at that moment.
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <cstdio>

#include "app/shell.h"
#include "app/tform23.h"
#include "bench/benchutil.h"
#include "ui/messages.h"

using namespace korvet;

namespace {

QStringList clientArguments() {
    return {bench::databaseName(), QStringLiteral("127.0.0.1")};
}

// Message boxes would wait for a user: they go to the error output instead.
struct PrintSink : msg::Sink {
    bool show(const msg::Message& m) override {
        std::fprintf(stderr, "bench: message \"%s\"\n", qPrintable(m.text));
        return false;
    }
};

// The client as main() starts it, up to the login window on screen and activated.
int runClient(int argc, char** argv) {
    QApplication app(argc, argv);
    setupApplication(app);
    PrintSink sink;
    msg::setSink(&sink);
    Shell shell(clientArguments());
    if (!shell.start())
        return 2;
    // The activation is queued once the window is shown; the next turn of the loop after it.
    QTimer::singleShot(0, &app, [&] {
        QTimer::singleShot(0, &app, [&] {
            std::printf("shown %s\n", qPrintable(shell.forms.Form23->windowTitle()));
            std::fflush(stdout);
            app.quit();
        });
    });
    shell.onEnd = [](int) {};
    app.exec();
    msg::setSink(nullptr);
    return 0;
}

// The bare work: open the same connection, read the settings row and run the four journal
// queries of the newest day, reading every value.
int runBare(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("bare"));
        db.setDatabaseName(startupConnectionString(clientArguments()));
        if (!db.open())
            return 2;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(QStringLiteral("select * from accounts_dep.ver"));
        q.next();
        const int d = q.value(0).toInt();
        q.exec(QStringLiteral("select max(data) from accounts_dep.smena"));
        q.next();
        const QDate day = q.value(0).toDate();
        long cells = 0;
        for (const QStringList* text :
             {&sqltext::kSmena1, &sqltext::kSmena2, &sqltext::kSmena3, &sqltext::kSmena4}) {
            q.prepare(text->join(QLatin1Char('\n')));
            q.bindValue(QStringLiteral(":data"), day);
            q.bindValue(QStringLiteral(":ok"), QStringLiteral("ta"));
            q.exec();
            const int cols = q.record().count();
            while (q.next())
                for (int c = 0; c < cols; ++c, ++cells)
                    q.value(c);
        }
        std::printf("shown %d %ld\n", d, cells);
        std::fflush(stdout);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));
    return 0;
}

double timeChild(const QString& mode) {
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(QCoreApplication::applicationFilePath(), {mode});
    while (!p.canReadLine()) {
        if (!p.waitForReadyRead(30000)) {
            std::fprintf(stderr, "bench: %s did not start: %s\n", qPrintable(mode),
                         p.readAllStandardError().constData());
            std::exit(2);
        }
    }
    const double s = t.nsecsElapsed() / 1e9;
    p.waitForFinished(30000);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("--client"))
        return runClient(argc, argv);
    if (mode == QLatin1String("--bare"))
        return runBare(argc, argv);

    QCoreApplication app(argc, argv);
    // The client's version guard writes its stamp into the settings row: keep the row as it was.
    TDataModule6 dm;
    bench::connect(dm);
    const QVariant d = dm.ADO_DB.scalar(QStringLiteral("select d from accounts_dep.ver"));
    const QVariant t = dm.ADO_DB.scalar(QStringLiteral("select t from accounts_dep.ver"));

    timeChild(QStringLiteral("--client"));  // warm up the caches
    timeChild(QStringLiteral("--bare"));
    const double client = bench::medianSeconds([] { timeChild(QStringLiteral("--client")); }, 9);
    const double bare = bench::medianSeconds([] { timeChild(QStringLiteral("--bare")); }, 9);

    Command restore(&dm.ADO_DB, QStringLiteral("update accounts_dep.ver set d=:d, t=:t"));
    restore.setParam(QStringLiteral("d"), d);
    restore.setParam(QStringLiteral("t"), t);
    restore.execute();

    std::fprintf(stderr,
                 "startup: login window shown after %.1f ms; bare connection with the four journal "
                 "queries %.1f ms\n",
                 client * 1000, bare * 1000);
    bench::report("startup", client / bare, 1.3);
    return 0;
}
