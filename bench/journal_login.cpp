// From an access code accepted to the journal on screen with a day of the large data set (the
// four journal queries open, the grid drawn, and every cell of every row read as text), against
// the same four queries fed to one psql process whose output is read whole. The bare ODBC driver
// running the same four queries is the floor.
#include <QApplication>
#include <cstdio>

#include "app/tform23.h"
#include "bench/benchutil.h"
#include "data/datamodule.h"
#include "data/dataset.h"
#include "journal/journal_view.h"
#include "journal/tform1.h"
#include "ui/messages.h"

using namespace korvet;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    TDataModule6 dm;
    bench::connect(dm);
    const QDate day = bench::lastDay(dm.ADO_DB);
    constexpr int kRounds = 10;

    Forms forms;
    forms.DataModule6 = &dm;
    TForm1 journal(forms);
    forms.Form1 = &journal;
    TForm23 login(forms);
    forms.Form23 = &login;
    journal.today = [day] { return day; };

    // The journal is shown and activated; as soon as it is drawn every cell is read, and it is
    // closed again.
    bench::Counts client;
    setModalHandler([&](Form& f) {
        f.repaint();
        journal.findChild<QAbstractItemView*>(QStringLiteral("DBGrid2"))->viewport()->repaint();
        for (Dataset* q : {&dm.Smena1, &dm.Smena2, &dm.Smena3, &dm.Smena4}) {
            const bench::Counts n = bench::readAll(*q);
            client.rows += n.rows;
            client.cells += n.cells;
        }
        return int(QDialog::Rejected);
    });
    auto logins = [&] {
        client = {};
        for (int r = 0; r < kRounds; ++r) {
            login.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("3846"));
            login.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        }
    };

    // The same four texts with their parameters as literals.
    const QString ok = journal::kExcludedOk;
    QStringList statements;
    for (int r = 0; r < kRounds; ++r)
        for (const Dataset* q : {&dm.Smena1, &dm.Smena2, &dm.Smena3, &dm.Smena4})
            statements << bench::withLiterals(q->sql(), day, ok);
    const QString script = statements.join(QStringLiteral(";\n")) + QStringLiteral(";\n");
    const std::vector<std::string> bare = bench::toStd(statements);

    bench::Psql psqlProcess;
    bench::OdbcFloor odbc(bench::clientConnectionString().toStdString());
    bench::Counts psql, floor;
    const std::vector<double> t = bench::interleavedMedians({
        logins,
        [&] { psql = psqlProcess.run(script); },
        [&] { floor = odbc.run(bare); },
    });
    setModalHandler(nullptr);
    bench::compareCounts("journal_login", client, psql);
    bench::compareCounts("journal_login floor", floor, psql);

    std::fprintf(stderr,
                 "journal after login: %ld rows; journal %.1f ms, psql %.1f ms, bare ODBC %.1f ms "
                 "per login\n",
                 client.rows / kRounds, t[0] * 1000 / kRounds, t[1] * 1000 / kRounds,
                 t[2] * 1000 / kRounds);
    bench::report("journal_login", t[0] / t[1], 1.3);
    bench::reportFloor("journal_login", t[2] / t[1]);
    return 0;
}
