/*
 * Lists priced operations on the shared Oper query, with a "Цены" check box and an Excel export.
 * List mode hands over to the ListWindow. Pick mode serves a record dialog: it reopens Oper,
 * clears the search and puts the cursor on the first row or on the record's current operation. It
 * then returns pick_, which changeClick fills through prices::pickCurrent. With the check box
 * ticked, a double click in list mode opens the norms of the operation in Form22. Add and change
 * go through Form10, which returns the id written; showWritten reads the list again and finds that
 * row.
 */
#include "reference/tform4.h"

#include <QHBoxLayout>

#include "data/datamodule.h"
#include "reference/tform10.h"
#include "reference/tform22.h"
#include "reports/exportrun.h"
#include "ui/messages.h"
#include "ui/wire.h"

namespace korvet {

TForm4::TForm4(Forms& forms, QWidget* parent)
    : ListWindow(forms, forms.DataModule6->Oper, parent),
      XLS_Rep(&forms.DataModule6->ADO_DB, prices::kXlsRep) {
    buildList(
        QStringLiteral("Цены (4)"),
        {
            ColumnDef{QStringLiteral("marka"), QStringLiteral("Марка"), {}, true, 230},
            ColumnDef{QStringLiteral("s_caption"), QStringLiteral("Ном. гр. "), {}, true, 170},
            ColumnDef{QStringLiteral("vid"), QStringLiteral("Опреция"), {}, true, 210},
            ColumnDef{QStringLiteral("cena"), QStringLiteral("Цена (min)"), {}, true, 90},
            ColumnDef{QStringLiteral("nmn"), QStringLiteral("Вид"), {}, true, 140},
            ColumnDef{QStringLiteral("norma"), QStringLiteral("Нормы (шт.)"), {}, true, 95},
            ColumnDef{QStringLiteral("id"), QStringLiteral("id"), {}, false, 0},
            ColumnDef{QStringLiteral("i_id"), QStringLiteral("i_id"), {}, false, 0},
            ColumnDef{QStringLiteral("oper_vid"), QStringLiteral("oper_vid"), {}, false, 0},
        },
        QStringLiteral("marka"), SearchKeys::TypingOnlyWithoutSelectAll, ListButtons{1, 2, 3});
    Edit1->setPlaceholderText(QStringLiteral("Поиск по марке"));
    Edit1->setMinimumWidth(200);
    // Starts unchecked. When ticked, a double click in list mode opens the norms instead of the
    // operation dialog.
    CheckBox1 = new QCheckBox(QStringLiteral("Цены"), this);
    CheckBox1->setChecked(false);
    Button5 = new QPushButton(QStringLiteral("Excel"), this);
    Button5->setMinimumWidth(90);
    Button5->setAutoDefault(false);
    // The check box goes right after the search field, and the Excel button right after Button3.
    buttonBar()->insertWidget(buttonBar()->indexOf(Edit1) + 1, CheckBox1);
    buttonBar()->insertWidget(buttonBar()->indexOf(Button3) + 1, Button5);
    nameComponents({{CheckBox1, "CheckBox1"}, {Button5, "Button5"}});
    setFixedBorderSize(1000, 600);

    onClick(Button5, this, [this] { exportClick(); });
}

std::optional<prices::OperationPick> TForm4::run(Form* from, int mode,
                                                 const prices::PickContext& ctx) {
    // pick_ is reset on every run, so list mode and a closed pick return nothing.
    pick_.reset();
    if (mode == kListMode) {
        openListMode(from, true);
        return std::nullopt;
    }
    Dataset& q = list();
    Tag = kPickMode;
    chosen_ = 0;
    // The context is kept for changeClick, which passes its dayOff and shift to
    // prices::pickCurrent.
    ctx_ = ctx;
    q.close();
    q.open();
    // The search is cleared first, so that the record's operation is found whatever was
    // searched before.
    setPickButtons(false, true);
    Edit1->setVisible(true);
    Edit1->clear();
    // A new record starts on the first operation. An existing record starts on its current
    // operation.
    if (ctx.recordMode == EditMode::Add)
        q.first();
    else
        q.locate(QStringLiteral("id"), ctx.currentOperationId, true);
    showFrom(from);
    Button2->setDefault(false);
    // Filtering is turned off after the window closes, so no search filter stays on the shared
    // Oper query.
    q.setFiltered(false);
    // pick_ is set only by changeClick in pick mode, so a window closed without a choice returns
    // nothing.
    return pick_;
}

void TForm4::FormActivate() {
    if (Edit1->isVisible())
        Edit1->setFocus();
}

// The typed text becomes the filter on Oper through prices::searchFilter.
QString TForm4::searchCondition(const QString& text) const {
    return prices::searchFilter(text);
}

void TForm4::rowDoubleClick() {
    if (Tag == kListMode && CheckBox1->isChecked()) {
        if (list().isEmpty())
            return;
        // Form22's result is not used, and the list is not read again here. Form22 reopens Oper
        // itself when it closes.
        forms_.Form22->run(this, list().asInt(QStringLiteral("id")));
        return;
    }
    changeClick();
}

void TForm4::addClick() {
    // A nonzero id means an operation was written.
    if (const int id = forms_.Form10->run(this, EditMode::Add))
        showWritten(id);
}

void TForm4::showWritten(int id) {
    Dataset& q = list();
    q.close();
    q.open();
    // Moves the cursor to the row just written, wherever the reread put it.
    q.locate(QStringLiteral("id"), id);
}

void TForm4::changeClick() {
    Dataset& q = list();
    if (q.isEmpty())
        return;
    // A reserved operation can be neither edited nor picked, and the click is ignored.
    if (prices::isReservedOperation(q.asInt(QStringLiteral("id"))))
        return;
    if (Tag == kListMode) {
        TForm10::Operation op;
        op.id = q.asInt(QStringLiteral("id"));
        op.mark = q.asString(QStringLiteral("marka")).trimmed();
        op.kind = q.asString(QStringLiteral("vid")).trimmed();
        // The stage comes from the naimen column, and the product and kind ids come from hidden
        // columns of the list.
        op.stage = q.asInt(QStringLiteral("naimen"));
        op.productId = q.asInt(QStringLiteral("i_id"));
        op.kindId = q.asInt(QStringLiteral("oper_vid"));
        if (const int written = forms_.Form10->run(this, EditMode::Change, op))
            showWritten(written);
        return;
    }
    pick_ = prices::pickCurrent(forms_.DataModule6->ADO_DB, q, ctx_.dayOff, ctx_.shift);
    finishPick();
}

void TForm4::removeClick() {
    Dataset& q = list();
    if (q.isEmpty())
        return;
    const int id = q.asInt(QStringLiteral("id"));
    if (prices::isReservedOperation(id))
        return;
    Database& db = forms_.DataModule6->ADO_DB;
    // An operation that records use stays: deleting it would hide those records.
    if (prices::isInUse(db, id)) {
        msg::error(prices::kInUse);
        return;
    }
    if (!msg::ask(prices::kAskDelete, QStringLiteral("Удаление")))
        return;
    // Use is checked again on removal. If the operation is in use by then, the same message is
    // shown and the list stays as it was.
    if (prices::removeOperation(db, id) == prices::RemoveResult::InUse) {
        msg::error(prices::kInUse);
        return;
    }
    q.reopenKeepingPosition();
}

void TForm4::exportClick() {
    {
        // The wait cursor lasts only while the query opens, because this block ends before the
        // export starts.
        WaitCursor wait;
        XLS_Rep.close();
        XLS_Rep.open();
    }
    // The guard lives until exportClick returns, past runExport, so XLS_Rep stays open while the
    // price list is written from it.
    const CloseAfter close(XLS_Rep);
    runExport(this, nullptr, [this](SpreadsheetWriter& writer, const ExportProgress& progress) {
        prices::writePriceList(XLS_Rep, writer, progress);
    });
}

}  // namespace korvet
