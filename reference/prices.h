#pragma once

#include <QString>

#include "data/dataset.h"
#include "data/editmode.h"
#include "reference/rowsave.h"

namespace korvet {

class SpreadsheetWriter;

// The operations with their prices: an operation is one kind of work on one product at one
// stage; its price is the lowest price of its norm rows.
namespace prices {

// The operations of maintenance works and of average piece-rate work: never changed, deleted or
// picked through the prices list.
bool isReservedOperation(int id);

// "Готовая продукция" for stage 0, "Заготовки" for any other stage.
QString stageText(int naimen);

// The client filter of the list for a search text: the product mark contains the text as typed
// (its % and _ act as wildcards); empty when the trimmed text is empty (no filter).
QString searchFilter(const QString& text);

// The piece price of a picked operation: its lowest norm price, times 2 on a day off, then
// times 1.2 in shift 3 or 1.5 in shift 4.
double pickedPrice(double cena, bool dayOff, int shift);

// What the operation picker of the record entry needs: the record dialog's mode, the record's
// operation (when changing or copying a record), the journal's day-off flag and shift code.
struct PickContext {
    EditMode recordMode = EditMode::Add;
    int currentOperationId = 0;
    bool dayOff = false;
    int shift = 1;
};

// What a record entry receives when an operation is picked.
struct OperationPick {
    int productId = 0;    // i_id
    int operationId = 0;  // id
    int stage = 0;        // naimen
    double finalPrice = 0;
    QString description;  // "mark; kind; stage"
};

// The pick of the current operation of the prices list `oper`: the price with the factors, and
// the description with the mark of the operation's product read from `db`.
OperationPick pickCurrent(Database& db, const Dataset& oper, bool dayOff, int shift);

// The statements of the operation dialog (K kind id, S stage, P product id, I operation id).
QString duplicateOnAddSql(int kindId, int stage, int productId);
QString duplicateOnChangeSql(int kindId, int stage, int productId, int operationId);
QString insertSql(int kindId, int stage, int productId);
QString updateSql(int kindId, int stage, int productId, int operationId);
// The deletion of the operation :id.
inline const QString kDeleteSql = QStringLiteral("delete from accounts_dep.oper where id=:id");
// The lock under which the operations of a product are checked for a duplicate and written.
QString operationsLockSql(int productId);
// The first norm row (norm 0, price 0, premium 0) of a new operation :o_id.
inline const QString kFirstNormSql = QStringLiteral(
    "insert into accounts_dep.norm(o_id, norma, price, prize) values (:o_id, 0, 0, 0)");
// The records that use an operation: production records and the painting operator's working
// rows.
inline const QString kUsesSql = QStringLiteral(
    "select (select count(*) from accounts_dep.smena s where s.o_id = :op1) + (select count(*) "
    "from accounts_dep.painting_temp pt where pt.id_o = :op2) as cnt");
// The description query of a picked operation's product.
QString productMarkSql(int productId);

// What the operation dialog asks to save.
struct OperationInput {
    EditMode mode = EditMode::Add;
    QString mark;  // Edit1: the product's mark as shown
    QString kind;  // Edit2: the kind's name as shown
    int productId = 0;
    int kindId = 0;
    int stage = 0;        // ComboBox1's index
    int operationId = 0;  // the operation changed (change mode)
};

inline const QString kEmpty = QStringLiteral("Все поля должны быть заполнены!");
inline const QString kDuplicate = QStringLiteral("Операция с такими параметрами уже заведена!");
inline const QString kAskDelete = QStringLiteral("Удалить операцию?");
inline const QString kInUse =
    QStringLiteral("Операцию нельзя удалить: она есть в записях выработки.");

// Saves an operation: refuses empty fields and an operation with the same kind, stage and
// product, and writes nothing then; adds it with its first norm row, or changes it. The check
// and the write hold the product's operations lock, so that two workstations cannot both add
// (or change into) the same operation. The outcome's id is the operation written.
rowsave::Outcome saveOperation(Database& db, const OperationInput& in);

// True when records use the operation (see kUsesSql).
bool isInUse(Database& db, int operationId);
enum class RemoveResult { Removed, InUse };
// Deletes an operation unless records use it (checked again right before the delete); its norm
// rows are left as they are.
RemoveResult removeOperation(Database& db, int operationId);

// The export query of the price list: every operation, with or without norm rows, priced by
// its stored cena_new (three lines).
inline const QString kXlsRep = QStringLiteral(
    "select izdel.MARKA, vid_oper.VID, oper.NAIMEN,(SELECT (CASE naimen WHEN 0 THEN 'Готовая "
    "продукция' ELSE 'Заготовки' END)) as nmn, oper.CENA_new as cena, oper.id, oper.i_id,\n"
    " oper.VID as oper_vid from accounts_dep.OPER,accounts_dep.IZDEL,accounts_dep.VID_OPER "
    "where OPER.i_id=IZDEL.id \n"
    "and oper.vid=vid_oper.id order by izdel.marka, vid_oper.vid, oper.naimen");

// Writes the price list of the open export query into a new workbook and shows it: a heading
// row, then one row per operation (mark, kind, price, stage); progress(written, total) once the
// workbook is open and after every row. Throws SpreadsheetError when the workbook cannot be
// started, saved or shown.
void writePriceList(Dataset& XLS_Rep, SpreadsheetWriter& writer,
                    const std::function<void(int written, int total)>& progress = {});

}  // namespace prices
}  // namespace korvet
