#pragma once

#include <QString>
#include <QStringList>

#include "data/datamodule.h"
#include "data/dataset.h"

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

// What a record entry receives when an operation is picked.
// What the operation picker of the record entry needs: the record dialog's mode (1 add), the
// record's operation (other modes), the journal's day-off flag and shift code.
struct PickContext {
    int recordMode = 1;
    int currentOperationId = 0;
    bool dayOff = false;
    int shift = 1;
};

struct OperationPick {
    int productId = 0;    // i_id
    int operationId = 0;  // id
    int stage = 0;        // naimen
    double finalPrice = 0;
    QString description;  // "mark; kind; stage"
};

// The pick of the current operation of the shared query Oper: the price with the factors, and
// the description read with the data module's Control query.
OperationPick pickCurrent(TDataModule6& dm, bool dayOff, int shift);

// The statements of the operation dialog (K kind id, S stage, P product id, I operation id).
QString duplicateOnAddSql(int kindId, int stage, int productId);
QString duplicateOnChangeSql(int kindId, int stage, int productId, int operationId);
QString insertSql(int kindId, int stage, int productId);
QString updateSql(int kindId, int stage, int productId, int operationId);
// The first norm row (norm 0, price 0, premium 0) of the operation just inserted in the same
// session.
QString firstNormSql();
// The id of the operation just inserted in the same session.
QString insertedIdSql();
// The description query of a picked operation's product.
QString productMarkSql(int productId);

// What the operation dialog asks to save.
struct OperationInput {
    int mode = 1;  // 1 add, any other value change
    QString mark;  // Edit1: the product's mark as shown
    QString kind;  // Edit2: the kind's name as shown
    int productId = 0;
    int kindId = 0;
    int stage = 0;        // ComboBox1's index
    int operationId = 0;  // the operation changed (change mode)
};

// Saves an operation: refuses empty fields ("Все поля должны быть заполнены!") and an operation
// with the same kind, stage and product ("Операция с такими параметрами уже заведена!"); adds
// it with its first norm row in one transaction, or changes it. Returns the id of the operation
// written, 0 when refused (the user has been told why).
int saveOperation(TDataModule6& dm, const OperationInput& in);

// The export query of the price list: every operation, with or without norm rows, priced by
// its stored cena_new.
extern const QStringList kXlsRep;

// Writes the price list of the open export query into a new workbook and shows it: a heading
// row, then one row per operation (mark, kind, price, stage). Returns false when no workbook
// could be opened (the writer has told the user).
bool writePriceList(Dataset& XLS_Rep, SpreadsheetWriter& writer);

}  // namespace prices
}  // namespace korvet
