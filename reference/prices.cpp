#include "reference/prices.h"

#include "data/filter.h"
#include "data/numbers.h"
#include "data/sqltext.h"
#include "reports/spreadsheet.h"

namespace korvet::prices {

namespace {
constexpr int kMaintenanceWorks = 7777;
constexpr int kAveragePieceWork = 7778;
}  // namespace

bool isReservedOperation(int id) {
    return id == kMaintenanceWorks || id == kAveragePieceWork;
}

QString stageText(int naimen) {
    return naimen == 0 ? QStringLiteral("Готовая продукция") : QStringLiteral("Заготовки");
}

QString searchFilter(const QString& text) {
    if (text.trimmed().isEmpty())
        return {};
    return likeFilter(QStringLiteral("marka"), QLatin1Char('%') + text + QLatin1Char('%'));
}

double pickedPrice(double cena, bool dayOff, int shift) {
    double price = cena;
    if (dayOff)
        price = price * 2;
    if (shift == 3)
        price = price * 1.2;
    else if (shift == 4)
        price = price * 1.5;
    return price;
}

QString productMarkSql(int productId) {
    return QStringLiteral("select marka from accounts_dep.izdel where id=") + sql::num(productId);
}

OperationPick pickCurrent(TDataModule6& dm, bool dayOff, int shift) {
    Dataset& oper = dm.Oper;
    OperationPick pick;
    pick.productId = oper.asInt(QStringLiteral("i_id"));
    pick.operationId = oper.asInt(QStringLiteral("id"));
    pick.stage = oper.asInt(QStringLiteral("naimen"));
    pick.finalPrice = pickedPrice(oper.asDouble(QStringLiteral("cena")), dayOff, shift);

    Dataset mark(&dm.ADO_DB, productMarkSql(pick.productId));
    mark.open();
    pick.description = mark.asString(QStringLiteral("marka")).trimmed() + QStringLiteral("; ");
    pick.description += oper.asString(QStringLiteral("vid")).trimmed() + QStringLiteral("; ");
    pick.description += stageText(pick.stage);
    return pick;
}

QString duplicateOnAddSql(int kindId, int stage, int productId) {
    return QStringLiteral("select count(ID) as cnt from accounts_dep.OPER where vid=") +
           sql::num(kindId) + QStringLiteral(" and naimen=") + sql::num(stage) +
           QStringLiteral(" and i_id=") + sql::num(productId);
}

QString duplicateOnChangeSql(int kindId, int stage, int productId, int operationId) {
    return QStringLiteral("select count(*) as cnt from accounts_dep.OPER where vid=") +
           sql::num(kindId) + QStringLiteral(" and naimen=") + sql::num(stage) +
           QStringLiteral(" and i_id=") + sql::num(productId) + QStringLiteral(" and id<>") +
           sql::num(operationId);
}

QString insertSql(int kindId, int stage, int productId) {
    return QStringLiteral("insert into accounts_dep.oper(vid, naimen, i_id, cena_new)values (") +
           sql::num(kindId) + QStringLiteral(", ") + sql::num(stage) + QStringLiteral(", ") +
           sql::num(productId) + QStringLiteral(", 0)");
}

QString updateSql(int kindId, int stage, int productId, int operationId) {
    return QStringLiteral("update accounts_dep.oper set vid=") + sql::num(kindId) +
           QStringLiteral(", naimen=") + sql::num(stage) + QStringLiteral(",  i_id=") +
           sql::num(productId) + QStringLiteral(" where id=") + sql::num(operationId);
}

SaveOutcome saveOperation(TDataModule6& dm, const OperationInput& in) {
    if (in.mark.trimmed().isEmpty() || in.kind.trimmed().isEmpty())
        return {SaveResult::Empty, 0};
    if (in.mode == 1) {
        if (dm.rowExists(duplicateOnAddSql(in.kindId, in.stage, in.productId)))
            return {SaveResult::Duplicate, 0};
        // The operation comes with its first norm row, so that it is listed (and priced in the
        // norms window) at once; both or neither are written.
        Transaction t(dm.ADO_DB);
        dm.Oper_ins.setSql(insertSql(in.kindId, in.stage, in.productId));
        dm.Oper_ins.execute();
        const int id = int(dm.ADO_DB.lastInsertId(QStringLiteral("accounts_dep.oper")));
        dm.ADO_DB.exec(kFirstNormSql, {{QStringLiteral("o_id"), id}});
        t.commit();
        return {SaveResult::Saved, id};
    }
    if (dm.rowExists(duplicateOnChangeSql(in.kindId, in.stage, in.productId, in.operationId)))
        return {SaveResult::Duplicate, 0};
    dm.Oper_ed.setSql(updateSql(in.kindId, in.stage, in.productId, in.operationId));
    dm.Oper_ed.execute();
    return {SaveResult::Saved, in.operationId};
}

QString refusalText(SaveResult r) {
    switch (r) {
        case SaveResult::Saved:
            return {};
        case SaveResult::Empty:
            return kEmpty;
        case SaveResult::Duplicate:
            return kDuplicate;
    }
    return {};
}

bool isInUse(Database& db, int operationId) {
    return db.scalar(kUsesSql,
                     {{QStringLiteral("op1"), operationId}, {QStringLiteral("op2"), operationId}})
               .toLongLong() > 0;
}

RemoveResult removeOperation(TDataModule6& dm, int operationId) {
    if (isInUse(dm.ADO_DB, operationId))
        return RemoveResult::InUse;
    dm.Oper_del.setParam(QStringLiteral("id"), operationId);
    dm.Oper_del.execute();
    return RemoveResult::Removed;
}

void writePriceList(Dataset& XLS_Rep, SpreadsheetWriter& writer, const ExportProgress& progress) {
    writer.OpenWorkbook(QString());
    writer.setTitle(QStringLiteral("Цены"));
    const int total = XLS_Rep.recordCount();
    if (progress)
        progress(0, total);
    writer.WriteCell(1, 1, 1, QStringLiteral("Марка"));
    writer.WriteCell(1, 2, 1, QStringLiteral("Операция"));
    writer.WriteCell(1, 3, 1, QStringLiteral("Цена"));
    writer.WriteCell(1, 4, 1, QStringLiteral("Вид"));
    const QChar mark = writer.decimalMark();
    int r = 2;
    XLS_Rep.first();
    while (!XLS_Rep.eof()) {
        // Marks and kind names are texts even when they read as numbers ("007" stays "007"),
        // and their columns are as wide as their longest text.
        writer.WriteCell(1, 1, r, XLS_Rep.asString(QStringLiteral("marka")), true, true, false);
        writer.WriteCell(1, 2, r, XLS_Rep.asString(QStringLiteral("vid")), true, true, false);
        writer.WriteCell(1, 3, r, formatGeneral(XLS_Rep.asDouble(QStringLiteral("cena")), mark));
        writer.WriteCell(1, 4, r, stageText(XLS_Rep.asInt(QStringLiteral("naimen"))));
        XLS_Rep.next();
        ++r;
        if (progress)
            progress(r - 2, total);
    }
    writer.SetVisible(true);
}

}  // namespace korvet::prices
