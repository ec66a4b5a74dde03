#pragma once

#include <QString>

#include "reports/report.h"
#include "ui/forms.h"

namespace korvet {

// The detailed report by products: per product the marks and operation kinds with colour,
// product kind, rejects, boxes, pieces and money, with totals per product and over the report.
inline const QString kDetailedReportByProductsSql = QStringLiteral(
    "select izdel.marka, vid_oper.vid vid, oper.naimen, izdel.nom,\n"
    "sum(smena.kol_vo)::numeric as kolvo, sum(smena.brak) as brk, \n"
    "sum((kol_vo-brak)*smena.cena) as summa, color, "
    "round((izdel.massa*sum(smena.kol_vo))::numeric,2) as mass \n"
    "from accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,accounts_dep.vid_oper where "
    "smena.o_id=oper.id and smena.i_id=izdel.id \n"
    "and smena.o_id=oper.id and oper.vid=vid_oper.id and smena.data<:data2 and \n"
    "smena.data>=:data1 group by izdel.nom, marka, vid_oper.vid, oper.naimen, color,massa \n"
    "order by izdel.nom,marka, vid_oper.vid, oper.naimen");

class TForm21 : public report::Layout {
public:
    explicit TForm21(Forms& forms);
    explicit TForm21(Database& db);

    Dataset& i_Report;
    Label QRLabel1;
    Label& title() override { return QRLabel1; }
};

}  // namespace korvet
