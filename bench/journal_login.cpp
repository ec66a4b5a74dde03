// From an access code accepted to the journal on screen with a day of the large data set (the
// four journal queries open and the grid drawn), against the bare time of running the same
// four queries on the same connection and reading what the grid shows.
#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>

#include "app/tform23.h"
#include "bench/benchutil.h"
#include "data/datamodule.h"
#include "data/dataset.h"
#include "journal/tform1.h"
#include "ui/messages.h"

using namespace korvet;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    TDataModule6 dm;
    bench::connect(dm);
    const QDate day =
        dm.ADO_DB.scalar(QStringLiteral("select max(data) from accounts_dep.smena")).toDate();
    constexpr int kRounds = 10;

    Forms forms;
    forms.DataModule6 = &dm;
    TForm1 journal(forms);
    forms.Form1 = &journal;
    TForm23 login(forms);
    forms.Form23 = &login;
    journal.today = [day] { return day; };

    // The journal is shown and activated; then, as soon as it is drawn, it is closed again.
    int rows = 0;
    setModalHandler([&](Form& f) {
        f.repaint();
        journal.DBGrid2->viewport()->repaint();
        rows = dm.Smena1.recordCount() + dm.Smena2.recordCount() + dm.Smena3.recordCount() +
               dm.Smena4.recordCount();
        return int(QDialog::Rejected);
    });
    auto logins = [&] {
        for (int r = 0; r < kRounds; ++r) {
            login.Edit1->setText(QStringLiteral("3846"));
            login.Button1Click();
        }
    };
    logins();  // warm up
    const double ours = bench::medianSeconds(logins);
    setModalHandler(nullptr);

    // The same four texts with their parameters, run bare.
    const QString texts[] = {dm.Smena1.sql(), dm.Smena2.sql(), dm.Smena3.sql(), dm.Smena4.sql()};
    const SqlParams params = {{QStringLiteral("data"), day},
                              {QStringLiteral("ok"), QStringLiteral("ta")}};
    int bareRows = 0;
    auto bare = [&] {
        for (int r = 0; r < kRounds; ++r) {
            bareRows = 0;
            for (const QString& text : texts) {
                QSqlQuery q = dm.ADO_DB.query(text, params);
                // What the grid reads: the rows of one screen.
                for (int n = 0; q.next(); ++n) {
                    ++bareRows;
                    if (n < 40)
                        for (int c = 0; c < q.record().count(); ++c)
                            q.value(c);
                }
            }
        }
    };
    bare();
    const double theirs = bench::medianSeconds(bare);

    if (rows != bareRows)
        std::fprintf(stderr, "bench: the journal listed %d rows, the bare queries %d\n", rows,
                     bareRows);
    std::fprintf(stderr,
                 "journal after login: %d rows; journal %.1f ms, bare queries %.1f ms per login\n",
                 rows, ours * 1000 / kRounds, theirs * 1000 / kRounds);
    bench::report("journal_login", ours / theirs, 1.3);
    return 0;
}
