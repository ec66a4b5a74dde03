#pragma once

#include <QString>

#include "reports/report.h"
#include "ui/forms.h"

namespace korvet {

// The report by products: per product the operation kinds with their colour, boxes (mass) and
// good pieces, with totals per product and over the report.
inline const QString kReportByProductsSql = QStringLiteral(
    "select sum(smena.kol_vo-smena.brak)::numeric as kolvo, vid_oper.vid,\n"
    "izdel.nom, oper.naimen, color,  round((izdel.massa*sum(smena.kol_vo-smena.brak))::numeric,2) "
    "as mass\n"
    "from accounts_dep.smena,accounts_dep.izdel,accounts_dep.vid_oper, accounts_dep.oper where "
    "izdel.id=smena.i_id and vid_oper.id=oper.vid\n"
    "and oper.id=smena.o_id and smena.data<:data2 and smena.data>=:data1 \n"
    "group by izdel.nom,color, oper.naimen, vid_oper.vid, izdel.massa order by izdel.nom");

class TForm17 : public report::Layout {
public:
    explicit TForm17(Forms& forms);
    explicit TForm17(Database& db);

    Dataset& t_Report;
    Label QRLabel1;
    Label& title() override { return QRLabel1; }
};

}  // namespace korvet
