// The four journal queries of one day on the large data set: opened through the data layer
// (the whole result fetched from the server, the rows of one screen read as the grid does)
// against the same texts run by psql.
#include <QApplication>
#include <QDate>
#include <algorithm>
#include <cstdio>

#include "bench/benchutil.h"
#include "data/sqltext.h"

using namespace korvet;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TDataModule6 dm;
    bench::connect(dm);
    const QDate day =
        dm.ADO_DB.scalar(QStringLiteral("select max(data) from accounts_dep.smena")).toDate();
    constexpr int kRounds = 20;

    Dataset* queries[] = {&dm.Smena1, &dm.Smena2, &dm.Smena3, &dm.Smena4};
    int rows = 0;
    auto dataLayer = [&] {
        rows = 0;
        for (int r = 0; r < kRounds; ++r)
            for (Dataset* q : queries) {
                q->close();
                q->setParam(QStringLiteral("data"), day);
                q->setParam(QStringLiteral("ok"), QStringLiteral("ta"));
                q->open();
                rows += q->recordCount();
                // What the grid reads: the rows of one screen.
                for (int r = 0; r < std::min(q->recordCount(), 40); ++r)
                    for (int c = 0; c < q->fieldCount(); ++c)
                        q->cell(r, c);
            }
    };
    dataLayer();  // warm up
    const double ours = bench::medianSeconds(dataLayer);

    QString script;
    const QString dateLit =
        QStringLiteral("to_date(%1, 'DD.MM.YYYY')").arg(bench::literal(sql::date(day)));
    for (int r = 0; r < kRounds; ++r)
        for (Dataset* q : queries) {
            QString text = q->sql();
            text.replace(QStringLiteral(":data"), dateLit);
            text.replace(QStringLiteral(":ok"), QStringLiteral("'ta'"));
            script += text + QStringLiteral(";\n");
        }
    const double theirs = bench::psqlSeconds(script);
    std::fprintf(
        stderr,
        "journal queries: %d rows per round of four; data layer %.1f ms, psql %.1f ms per round\n",
        rows / kRounds, ours * 1000 / kRounds, theirs * 1000 / kRounds);
    bench::report("journal_queries", ours / theirs, 1.3);
    return 0;
}
