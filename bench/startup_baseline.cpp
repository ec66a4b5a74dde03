// The baseline of the start-up benchmark: a minimal Qt Widgets program that opens the client's
// connection, makes the session settings the client makes right after connecting, and shows one
// empty window; it writes a line once the window is on screen.
//   startup_baseline <odbc connection string>
#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "data/database.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"));
    db.setDatabaseName(QString::fromUtf8(argv[1]));
    if (!db.open())
        return 2;
    if (!QSqlQuery(db).exec(korvet::Database::kSessionSettingsSql))
        return 2;
    QWidget window;
    window.show();
    QTimer::singleShot(0, &app, [&] {
        std::printf("shown\n");
        std::fflush(stdout);
        app.quit();
    });
    return app.exec();
}
