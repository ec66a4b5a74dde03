// The price list export of 20,000 operations: the query read through the data layer (every cell
// of every row read as text) and the workbook written and saved as an .xlsx file, against the
// same query fed to one psql process, its whole output read, and the same cells written with
// libxlsxwriter directly. The bare ODBC driver instead of psql is the floor.
//
// The operations beyond those of the large data set are added for the run (psql, in a session
// of its own, has to see them) and removed again at the end.
#include <xlsxwriter.h>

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

namespace {

constexpr int kOperations = 20000;
// The operation kinds made for the run; their operations go with them.
const char* const kAddedKind = "Операция бенчмарка %";

void removeAdded(Database& db) {
    db.exec(QStringLiteral("delete from accounts_dep.oper where vid in (select id from "
                           "accounts_dep.vid_oper where vid like '%1')")
                .arg(QString::fromUtf8(kAddedKind)));
    db.exec(QStringLiteral("delete from accounts_dep.vid_oper where vid like '%1'")
                .arg(QString::fromUtf8(kAddedKind)));
}

// The cells of the price list written straight into a workbook: marks and kinds as texts in the
// text format with their columns fitted, the price as a number, the stage as a text.
struct Row {
    std::string marka, vid, cena, naimen;
};
void writeBare(const std::vector<Row>& rows, const std::string& path) {
    lxw_workbook* wb = workbook_new(path.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* text = workbook_add_format(wb);
    format_set_num_format(text, "@");
    worksheet_write_string(ws, 0, 0, "Марка", nullptr);
    worksheet_write_string(ws, 0, 1, "Операция", nullptr);
    worksheet_write_string(ws, 0, 2, "Цена", nullptr);
    worksheet_write_string(ws, 0, 3, "Вид", nullptr);
    size_t wide[2] = {0, 0};
    lxw_row_t r = 1;
    for (const Row& row : rows) {
        worksheet_write_string(ws, r, 0, row.marka.c_str(), text);
        worksheet_write_string(ws, r, 1, row.vid.c_str(), text);
        worksheet_write_number(ws, r, 2, std::strtod(row.cena.c_str(), nullptr), nullptr);
        worksheet_write_string(ws, r, 3, row.naimen == "0" ? "Готовая продукция" : "Заготовки",
                               nullptr);
        wide[0] = std::max(wide[0], row.marka.size());
        wide[1] = std::max(wide[1], row.vid.size());
        ++r;
    }
    worksheet_set_column(ws, 0, 0, double(wide[0] / 2 + 2), nullptr);
    worksheet_set_column(ws, 1, 1, double(wide[1] / 2 + 2), nullptr);
    if (workbook_close(wb) != LXW_NO_ERROR) {
        std::fprintf(stderr, "bench: cannot write %s\n", path.c_str());
        std::exit(2);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));

    TDataModule6 dm;
    bench::connect(dm);
    QTemporaryDir folder;
    setWorkbookFolder(folder.path());
    setWorkbookOpener({[] { return true; }, [](const QString&) { return true; }});
    const std::string barePath = (folder.path() + QStringLiteral("/bare.xlsx")).toStdString();

    std::vector<double> t;
    bench::Counts client, psql, floor;
    try {
        removeAdded(dm.ADO_DB);
        const int have =
            dm.ADO_DB.scalar(QStringLiteral("select count(*) from accounts_dep.oper")).toInt();
        if (have < kOperations) {
            Transaction tx(dm.ADO_DB);
            dm.ADO_DB.exec(
                QStringLiteral("insert into accounts_dep.vid_oper(vid) select "
                               "'Операция бенчмарка ' || g from generate_series(1, 100) g"));
            dm.ADO_DB.exec(
                QStringLiteral(
                    "insert into accounts_dep.oper(vid, naimen, i_id, cena_new) "
                    "select v.id, (p.id + v.id) % 2, p.id, round((random() * 100)::numeric, 2) "
                    "from (select id from accounts_dep.izdel order by id) p, "
                    "(select id from accounts_dep.vid_oper where vid like '%1') v "
                    "order by p.id, v.id limit %2")
                    .arg(QString::fromUtf8(kAddedKind))
                    .arg(kOperations - have));
            tx.commit();
        }
        const QString sql = prices::kXlsRep;
        Dataset XLS_Rep(&dm.ADO_DB, sql);
        SpreadsheetWriter writer;
        auto ours = [&] {
            XLS_Rep.close();
            XLS_Rep.open();
            client = bench::readAll(XLS_Rep);
            prices::writePriceList(XLS_Rep, writer);
        };

        bench::Psql psqlProcess;
        auto baseline = [&] {
            std::vector<QStringList> table;
            psql = psqlProcess.run(sql + QStringLiteral(";\n"), &table);
            std::vector<Row> rows;
            rows.reserve(table.size());
            for (const QStringList& c : table)
                rows.push_back({c.value(0).toStdString(), c.value(1).toStdString(),
                                c.value(4).toStdString(), c.value(2).toStdString()});
            writeBare(rows, barePath);
        };
        bench::OdbcFloor odbc(bench::clientConnectionString().toStdString());
        const std::vector<std::string> bareSql = {sql.toStdString()};
        auto bare = [&] {
            std::vector<std::vector<std::string>> table;
            floor = odbc.run(bareSql, &table);
            std::vector<Row> rows;
            rows.reserve(table.size());
            for (auto& c : table)
                rows.push_back(
                    {std::move(c[0]), std::move(c[1]), std::move(c[4]), std::move(c[2])});
            writeBare(rows, barePath);
        };
        t = bench::interleavedMedians({ours, baseline, bare}, 5);
        XLS_Rep.close();
        removeAdded(dm.ADO_DB);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench: %s\n", e.what());
        return 2;
    }
    bench::compareCounts("price_export", client, psql);
    bench::compareCounts("price_export floor", floor, psql);
    std::fprintf(stderr,
                 "price_export: %ld rows; client %.3f s, psql and libxlsxwriter %.3f s, bare ODBC "
                 "and libxlsxwriter %.3f s\n",
                 client.rows, t[0], t[1], t[2]);
    bench::report("price_export", t[0] / t[1], 2);
    bench::reportFloor("price_export", t[2] / t[1]);
    return 0;
}
