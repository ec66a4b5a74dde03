#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <utility>

#include "data/dataset.h"
#include "reports/spreadsheet.h"

// The rules of the summary reports dialog: the period, the product kind filter, the titles,
// and the spreadsheet summary by products.
namespace korvet::summary {

// The export's query: the report by products with the mass not rounded.
inline const QString kXlsRepSql = QStringLiteral(
    "select sum(smena.kol_vo-smena.brak)::numeric as kolvo, vid_oper.vid,\n"
    "izdel.nom, oper.naimen, color,izdel.massa*sum(smena.kol_vo-smena.brak) as mass \n"
    "from accounts_dep.smena,accounts_dep.izdel,accounts_dep.vid_oper, accounts_dep.oper where "
    "izdel.id=smena.i_id and vid_oper.id=oper.vid\n"
    "and oper.id=smena.o_id and smena.data<:data2 and smena.data>=:data1 \n"
    "group by izdel.nom,color, oper.naimen, vid_oper.vid, izdel.massa order by izdel.nom");
// Its period parameters: data1 the first day, data2 the day after the period.
constexpr int kXlsRepPeriodParameters = 2;

// The period preset by the menu: the whole previous calendar month, as its first day and the
// first day of the month of `today`.
std::pair<QDate, QDate> previousMonth(const QDate& today);

// The row filter of a product kind choice: 0 "Все" none, 1 "naimen=0", 2 "naimen=1".
QString productKindFilter(int item);

// Binds data1 .. data<count>: odd ones the first day, even ones the day after the period; sets
// the product kind filter.
void bindPeriod(Dataset& query, int count, const QDate& from, const QDate& to, int productKind);

// A report's title: the title text, the first date, " по " and the second date.
QString title(const QString& text, const QDate& from, const QDate& to);

inline const QString kByWorkersTitle = QStringLiteral("   Отчет по рабочим за период с ");
inline const QString kByProductsTitle = QStringLiteral("   Отчет по продукции за период с ");
inline const QString kDetailedByWorkersTitle =
    QStringLiteral("   Детальный отчет по рабочим за период с ");
inline const QString kDetailedByProductsTitle =
    QStringLiteral("   Детальный отчет по продукции за период с ");

// The operation kind as the export writes it: " (грунт)" for colour 1, " (цвет: n)" for a
// colour above 1.
QString exportedOperation(const QString& vid, int color);

// Writes the open XLS_Rep (its visible rows) into a new workbook and shows it: the header row,
// then one row per record; progress(written, total) once the workbook is open and after every
// row. Throws SpreadsheetError when the workbook cannot be started, saved or shown.
void writeProductSummary(Dataset& XLS_Rep, SpreadsheetWriter& writer,
                         const ExportProgress& progress = {});

}  // namespace korvet::summary
