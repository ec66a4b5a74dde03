// Start-up: the time from process start to the login window shown and activated (its version
// guard run), against a minimal Qt Widgets program (startup_baseline) that opens the same
// connection and shows one empty window. Both are measured from outside, as a user waits for
// them: from the process's start to the line it writes on the first turn of its event loop
// after the window is shown. A process that only opens the connection through the bare ODBC
// driver (startup_floor) shows how much of that is the connection itself.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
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
    // The first turn of the event loop after the window is shown, as in the baseline (the
    // activation the window queued when it was shown comes before it).
    QTimer::singleShot(0, &app, [&] {
        std::printf("shown %s\n", qPrintable(shell.forms.Form23->windowTitle()));
        std::fflush(stdout);
        app.quit();
    });
    shell.onEnd = [](int) {};
    app.exec();
    msg::setSink(nullptr);
    return 0;
}

// Seconds from starting the program to the first line it writes.
double timeChild(const QString& program, const QStringList& arguments) {
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(program, arguments);
    while (!p.canReadLine()) {
        if (!p.waitForReadyRead(30000)) {
            std::fprintf(stderr, "bench: %s did not start: %s\n", qPrintable(program),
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

    QCoreApplication app(argc, argv);
    // The client's version guard writes its stamp into the settings row: keep the row as it was.
    TDataModule6 dm;
    bench::connect(dm);
    const QVariant d = dm.ADO_DB.scalar(QStringLiteral("select d from accounts_dep.ver"));
    const QVariant t = dm.ADO_DB.scalar(QStringLiteral("select t from accounts_dep.ver"));

    const QString self = QCoreApplication::applicationFilePath();
    const QString dir = QCoreApplication::applicationDirPath();
    const QString connection = startupConnectionString(clientArguments());
    const std::vector<double> times = bench::interleavedMedians(
        {
            [&] { timeChild(self, {QStringLiteral("--client")}); },
            [&] { timeChild(dir + QStringLiteral("/startup_baseline"), {connection}); },
            [&] { timeChild(dir + QStringLiteral("/startup_floor"), {connection}); },
        },
        9);
    const double client = times[0], baseline = times[1], floor = times[2];

    dm.ADO_DB.exec(QStringLiteral("update accounts_dep.ver set d=:d, t=:t"),
                   {{QStringLiteral("d"), d}, {QStringLiteral("t"), t}});

    std::fprintf(stderr,
                 "startup: login window shown after %.1f ms; a minimal Qt Widgets program with the "
                 "same connection and one empty window %.1f ms; the bare ODBC connection alone "
                 "%.1f ms\n",
                 client * 1000, baseline * 1000, floor * 1000);
    bench::report("startup", client / baseline, 1.3);
    bench::reportFloor("startup", floor / baseline);
    return 0;
}
