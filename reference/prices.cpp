/*
 * Holds the statement builders and small helpers behind the operations price list, the operation
 * dialog and the price-list export. Each statement formats ids with sql::num. saveOperation feeds
 * the dialog's input through rowsave::save, with the product's operations lock and a duplicate
 * count picked by mode, so the check and the write share one transaction. removeOperation counts
 * the operation's uses before deleting it. pickCurrent turns the list's current row into a priced
 * pick. writePriceList expects the export dataset already open and walks it once from its first
 * record.
 */
#include "reference/prices.h"

#include "data/filter.h"
#include "data/locks.h"
#include "data/numbers.h"
#include "data/sqltext.h"
#include "reports/spreadsheet.h"

namespace korvet::prices {

namespace {
// The two operation ids isReservedOperation compares against; products::isReserved uses the same
// two numbers, plus 7780, as product ids.
constexpr int kMaintenanceWorks = 7777;
constexpr int kAveragePieceWork = 7778;
}  // namespace

bool isReservedOperation(int id) {
    return id == kMaintenanceWorks || id == kAveragePieceWork;
}

// Any nonzero stage gives the second text, so stage 1 and stage 5 both read as blanks.
QString stageText(int naimen) {
    return naimen == 0 ? QStringLiteral("Готовая продукция") : QStringLiteral("Заготовки");
}

// Only whitespace-only text yields no filter; other text goes in untrimmed, so typing "ab" builds
// the pattern "%ab%" and " ab" keeps its leading space.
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

// Takes ids, stage and price from the current row of `oper`, and the mark from a separate query on
// `db`. For mark "A1 " and kind "cut" at stage 0, the description is "A1; cut; Готовая продукция".
OperationPick pickCurrent(Database& db, const Dataset& oper, bool dayOff, int shift) {
    OperationPick pick;
    pick.productId = oper.asInt(QStringLiteral("i_id"));
    pick.operationId = oper.asInt(QStringLiteral("id"));
    pick.stage = oper.asInt(QStringLiteral("naimen"));
    pick.finalPrice = pickedPrice(oper.asDouble(QStringLiteral("cena")), dayOff, shift);

    // The mark is looked up in izdel by the row's i_id and not read from `oper`.
    Dataset mark(&db, productMarkSql(pick.productId));
    mark.open();
    pick.description = mark.asString(QStringLiteral("marka")).trimmed() + QStringLiteral("; ");
    pick.description += oper.asString(QStringLiteral("vid")).trimmed() + QStringLiteral("; ");
    pick.description += stageText(pick.stage);
    return pick;
}

// Counts every operation with the same kind, stage and product, so any match refuses an add.
QString duplicateOnAddSql(int kindId, int stage, int productId) {
    return QStringLiteral("select count(ID) as cnt from accounts_dep.OPER where vid=") +
           sql::num(kindId) + QStringLiteral(" and naimen=") + sql::num(stage) +
           QStringLiteral(" and i_id=") + sql::num(productId);
}

// Leaves the operation itself out, so saving an operation with its own unchanged values counts 0
// and passes.
QString duplicateOnChangeSql(int kindId, int stage, int productId, int operationId) {
    return QStringLiteral("select count(*) as cnt from accounts_dep.OPER where vid=") +
           sql::num(kindId) + QStringLiteral(" and naimen=") + sql::num(stage) +
           QStringLiteral(" and i_id=") + sql::num(productId) + QStringLiteral(" and id<>") +
           sql::num(operationId);
}

// A new operation starts with cena_new 0; its first norm row, also priced 0, is added by
// saveOperation right after this insert.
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

QString operationsLockSql(int productId) {
    return locks::sql(locks::Class::Operations, productId);
}

// The `write` lambda runs inside rowsave::save's transaction, after the lock and the duplicate
// check. It returns the id the outcome carries: the existing id on a change, the new one on an
// add. `filled` checks only the shown texts, not the ids.
rowsave::Outcome saveOperation(Database& db, const OperationInput& in) {
    const bool add = in.mode == EditMode::Add;
    auto write = [&] {
        if (!add) {
            db.exec(updateSql(in.kindId, in.stage, in.productId, in.operationId));
            return in.operationId;
        }
        // The operation comes with its first norm row, so that it is listed (and priced in the
        // norms window) at once.
        db.exec(insertSql(in.kindId, in.stage, in.productId));
        // Must be read straight after the oper insert and before kFirstNormSql runs, so the id is
        // the operation's and the norm row can point at it.
        const int id = int(db.lastInsertId(QStringLiteral("accounts_dep.oper")));
        db.exec(kFirstNormSql, {{QStringLiteral("o_id"), id}});
        return id;
    };
    return rowsave::save(
        db, {.filled = !in.mark.trimmed().isEmpty() && !in.kind.trimmed().isEmpty(),
             .unfilled = kEmpty,
             .lockSql = operationsLockSql(in.productId),
             .duplicateSql =
                 add ? duplicateOnAddSql(in.kindId, in.stage, in.productId)
                     : duplicateOnChangeSql(in.kindId, in.stage, in.productId, in.operationId),
             .duplicate = kDuplicate,
             .write = write});
}

bool isInUse(Database& db, int operationId) {
    // The same id is bound twice because the statement names it twice, once per counted table.
    return db.scalar(kUsesSql,
                     {{QStringLiteral("op1"), operationId}, {QStringLiteral("op2"), operationId}})
               .toLongLong() > 0;
}

// The use check and the delete are two separate statements, with no transaction of their own here.
RemoveResult removeOperation(Database& db, int operationId) {
    if (isInUse(db, operationId))
        return RemoveResult::InUse;
    db.exec(kDeleteSql, {{QStringLiteral("id"), operationId}});
    return RemoveResult::Removed;
}

// Row 1 holds the headings and records start at row 2. With 3 records, progress is called with
// (0,3), then (1,3), (2,3) and (3,3).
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
    // The price is formatted with the workbook's own decimal mark, so cells read as numbers there.
    const QChar mark = writer.decimalMark();
    int r = 2;
    // Rewinds first, so the export covers every record even if the dataset's cursor was moved.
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
    // The workbook is shown only after every row is written.
    writer.SetVisible(true);
}

}  // namespace korvet::prices
