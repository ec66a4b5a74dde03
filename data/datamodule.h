#pragma once

#include <QObject>
#include <QString>

#include "data/database.h"
#include "data/dataset.h"

namespace korvet {

// The shared data module: the one connection and the datasets and commands that windows share.
class TDataModule6 : public QObject {
    Q_OBJECT
public:
    explicit TDataModule6(const QString& connectionName = QStringLiteral("ADO_DB"),
                          QObject* parent = nullptr);

    Database ADO_DB;

    // The journal of shifts 1 to 4 (parameters data, ok).
    Dataset Smena1;
    Dataset Smena2;
    Dataset Smena3;
    Dataset Smena4;
    // Journal query of a shift code; any value other than 2, 3, 4 gives Smena1.
    Dataset& smenaQuery(int shift);

    Dataset Workers;
    Dataset Izdel;
    Dataset Vid_oper;
    Dataset Oper;

    // The hours timesheet of shifts 1, 2, 3 (parameters mnth, yea, date1, date2).
    Dataset H_Tabel_1;
    Dataset H_Tabel_2;
    Dataset H_Tabel_3;

    // The decimal separator of accounts_dep.ver, copied by every run of the version guard; empty
    // until its first run. Numbers reach SQL text through sql::num, with a point, whatever it says.
    QString decimalSeparator;

    // Row-exists check: countSql returns one row with an integer column cnt. True when cnt is
    // above 0; the caller then tells the user why its save stops.
    bool rowExists(const QString& countSql);
    // The query of the row-exists check, closed between checks.
    const Dataset& control() const { return Control; }

private:
    // Runs the row-exists check only; each check sets its count text.
    Dataset Control;
};

// The fixed SQL texts of the shared queries.
namespace sqltext {
extern const QStringList kSmena1;
extern const QStringList kSmena2;
extern const QStringList kSmena3;
extern const QStringList kSmena4;
extern const QString kWorkers;
extern const QString kIzdel;
extern const QString kVidOper;
extern const QStringList kOper;
QStringList hTabel(int shift);
}  // namespace sqltext

}  // namespace korvet
