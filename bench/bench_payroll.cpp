// The general payroll timesheet of the last whole month of the large data set: from the menu
// command to the window on screen with its grid filled (the year list and the month's query run
// and read, the grouped grid loaded and drawn), against psql (one process for all rounds)
// running the same two texts, byte for byte, and printing all their rows.
#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QLocale>
#include <cstdio>

#include "bench/benchutil.h"
#include "data/boundtext.h"
#include "timesheets/tform30.h"

using namespace korvet;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    TDataModule6 dm;
    bench::connect(dm);
    const QDate month = bench::lastWholeMonth(dm.ADO_DB);

    Forms forms;
    forms.DataModule6 = &dm;
    TForm30 window(forms);
    forms.Form30 = &window;
    window.today = [month] { return month.addDays(14); };

    // Once on screen the window is drawn, every cell of the year list and of the month's query
    // is read as the grid shows it, and the window is closed again.
    bench::Counts client;
    setModalHandler([&](Form& f) {
        f.repaint();
        for (auto* view : f.findChildren<QAbstractItemView*>())
            view->viewport()->repaint();
        client = bench::readAll(window.q_year);
        const bench::Counts n = bench::readAll(window.H_Tabel);
        client.rows += n.rows;
        client.cells += n.cells;
        return int(QDialog::Rejected);
    });
    auto button = [&] { window.run(nullptr); };
    try {
        button();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench payroll: %s\n", e.what());
        return 2;
    }

    // The texts as the client sent them, its values written in.
    SqlParams values;
    for (const char* name : {"data1", "data2", "data3", "data4"})
        values.insert(QString::fromLatin1(name), window.H_Tabel.param(QString::fromLatin1(name)));
    QString payroll = boundText(window.H_Tabel.sql(), values);
    if (!payroll.endsWith(QLatin1Char(';')))
        payroll += QLatin1Char(';');
    const QString script =
        window.q_year.sql() + QStringLiteral(";\n") + payroll + QStringLiteral("\n");
    bench::Psql psqlProcess;
    psqlProcess.run(QStringLiteral("set jit = off;\n"));  // as the client's session
    bench::Counts psql;
    const std::vector<double> t =
        bench::interleavedMedians({button, [&] { psql = psqlProcess.run(script); }});
    setModalHandler(nullptr);
    bench::compareCounts("payroll", client, psql);
    std::fprintf(stderr, "payroll timesheet of %s: %ld rows; window %.3f s, psql %.3f s\n",
                 qPrintable(month.toString(QStringLiteral("MM.yyyy"))), client.rows, t[0], t[1]);
    bench::report("payroll", t[0] / t[1], 1.3);
    return 0;
}
