// The price list export of 20,000 operations: the time to write the workbook (cells and the
// saved .xlsx file) against the time to read the same rows from the database.
//
// The operations beyond those of the large data set are added inside a transaction that is
// rolled back at the end, so the database is left as it was.
#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/benchutil.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "reference/prices.h"
#include "reports/spreadsheet.h"

using namespace korvet;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    constexpr int kOperations = 20000;

    TDataModule6 dm;
    bench::connect(dm);
    QTemporaryDir folder;
    setWorkbookFolder(folder.path());
    setWorkbookOpener({[] { return true; }, [](const QString&) { return true; }});

    double read = 0, write = 0;
    int rows = 0;
    try {
        Transaction t(dm.ADO_DB);  // never committed
        const int have = dm.ADO_DB.scalar(QStringLiteral("select count(*) from accounts_dep.oper")).toInt();
        if (have < kOperations) {
            dm.ADO_DB.exec(QStringLiteral(
                "insert into accounts_dep.vid_oper(vid) select 'Операция ' || g from generate_series(1, 100) g"));
            dm.ADO_DB.exec(QStringLiteral(
                "insert into accounts_dep.oper(vid, naimen, i_id, cena_new) "
                "select v.id, (p.id + v.id) % 2, p.id, round((random() * 100)::numeric, 2) "
                "from (select id from accounts_dep.izdel order by id) p, "
                "(select id from accounts_dep.vid_oper where vid like 'Операция %') v "
                "order by p.id, v.id limit %1")
                               .arg(kOperations - have));
        }
        Dataset XLS_Rep(&dm.ADO_DB, prices::kXlsRep);
        read = bench::medianSeconds([&] {
            XLS_Rep.close();
            XLS_Rep.open();
            XLS_Rep.fetchAll();  // the rows are otherwise read from the cursor when first used
        });
        rows = XLS_Rep.recordCount();
        SpreadsheetWriter writer;
        write = bench::medianSeconds([&] {
            if (!prices::writePriceList(XLS_Rep, writer)) {
                std::fprintf(stderr, "bench: no workbook could be opened\n");
                std::exit(2);
            }
        });
        XLS_Rep.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench: %s\n", e.what());
        return 2;
    }
    std::fprintf(stderr, "price_export: %d rows, read %.3f s, write %.3f s\n", rows, read, write);
    bench::report("price_export", write / read, 2);
    return 0;
}
