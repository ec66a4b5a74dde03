#include "reference/tform4.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/datamodule.h"
#include "reference/listwindow.h"
#include "reference/tform10.h"
#include "reference/tform22.h"
#include "reports/spreadsheet.h"
#include "ui/messages.h"

namespace korvet {

namespace {

// The wait cursor of a long action, back to the default pointer however the action ends.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

TForm4::TForm4(Forms& forms, QWidget* parent)
    : Form(parent),
      XLS_Rep(&forms.DataModule6->ADO_DB, prices::kXlsRep.join(QLatin1Char('\n'))),
      forms_(forms) {
    setWindowTitle(QStringLiteral("Цены (4)"));

    DBGrid1 = new DbGrid(this);
    DBGrid1->setColumns({
        ColumnDef{QStringLiteral("marka"), QStringLiteral("Марка"), {}, true, 230},
        ColumnDef{QStringLiteral("s_caption"), QStringLiteral("Ном. гр. "), {}, true, 170},
        ColumnDef{QStringLiteral("vid"), QStringLiteral("Опреция"), {}, true, 210},
        ColumnDef{QStringLiteral("cena"), QStringLiteral("Цена (min)"), {}, true, 90},
        ColumnDef{QStringLiteral("nmn"), QStringLiteral("Вид"), {}, true, 140},
        ColumnDef{QStringLiteral("norma"), QStringLiteral("Нормы (шт.)"), {}, true, 95},
        ColumnDef{QStringLiteral("id"), QStringLiteral("id"), {}, false, 0},
        ColumnDef{QStringLiteral("i_id"), QStringLiteral("i_id"), {}, false, 0},
        ColumnDef{QStringLiteral("oper_vid"), QStringLiteral("oper_vid"), {}, false, 0},
    });
    DBGrid1->setDataset(&oper());

    Edit1 = new QLineEdit(this);
    Edit1->setPlaceholderText(QStringLiteral("Поиск по марке"));
    Edit1->setMinimumWidth(200);
    CheckBox1 = new QCheckBox(QStringLiteral("Цены"), this);
    CheckBox1->setChecked(false);
    Button1 = new QPushButton(QStringLiteral("Добавить"), this);
    Button2 = new QPushButton(QStringLiteral("Изменить"), this);
    Button3 = new QPushButton(QStringLiteral("Удалить"), this);
    Button5 = new QPushButton(QStringLiteral("Excel"), this);
    Button4 = new QPushButton(QStringLiteral("Выход"), this);
    for (QPushButton* b : {Button1, Button2, Button3, Button5, Button4})
        b->setMinimumWidth(90);

    auto* bar = new QHBoxLayout;
    bar->addWidget(Edit1, 1);
    bar->addWidget(CheckBox1);
    bar->addSpacing(12);
    bar->addWidget(Button1);
    bar->addWidget(Button2);
    bar->addWidget(Button3);
    bar->addWidget(Button5);
    bar->addSpacing(12);
    bar->addWidget(Button4);
    auto* top = new QVBoxLayout(this);
    top->addWidget(DBGrid1, 1);
    top->addLayout(bar);
    setFixedSize(1000, 600);  // a fixed dialog border

    connect(Edit1, &QLineEdit::textChanged, this,
            [this] { msg::guarded([this] { Edit1Change(); }); });
    routeKeyPresses(Edit1, [this](QKeyEvent* e) { return Edit1KeyDown(e); });
    connect(DBGrid1, &DbGrid::rowDoubleClicked, this,
            [this] { msg::guarded([this] { DBGrid1DblClick(); }); });
    connect(Button1, &QPushButton::clicked, this,
            [this] { msg::guarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this,
            [this] { msg::guarded([this] { Button2Click(); }); });
    connect(Button3, &QPushButton::clicked, this,
            [this] { msg::guarded([this] { Button3Click(); }); });
    connect(Button5, &QPushButton::clicked, this,
            [this] { msg::guarded([this] { Button5Click(); }); });
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
}

Dataset& TForm4::oper() const {
    return forms_.DataModule6->Oper;
}

void TForm4::setListButtons() {
    setListModeButtons(Button1, Button2, Button3, true);
}

void TForm4::setPickButtons() {
    setPickModeButtons(Button1, Button2, Button3, false, true);
    Edit1->setVisible(true);
    Edit1->clear();
}

void TForm4::showListMode(Form* from) {
    Tag = kListMode;
    oper().open();
    setListButtons();
    from ? from->showChild(*this) : showModal();
    oper().close();
}

std::optional<prices::OperationPick> TForm4::pickForRecord(Form* from, int recordMode,
                                                           int currentOperationId, bool dayOff,
                                                           int shift) {
    Dataset& q = oper();
    Tag = kPickMode;
    pick.reset();
    dayOff_ = dayOff;
    shift_ = shift;
    q.close();
    q.open();
    // The search is cleared first, so that the record's operation is found whatever was
    // searched before.
    setPickButtons();
    if (recordMode == 1)
        q.first();
    else
        q.locate(QStringLiteral("id"), currentOperationId, true);
    from ? from->showChild(*this) : showModal();
    Button2->setDefault(false);
    q.setFiltered(false);
    return pick;
}

void TForm4::FormActivate() {
    if (Edit1->isVisible())
        Edit1->setFocus();
}

void TForm4::Edit1Change() {
    const QString filter = prices::searchFilter(Edit1->text());
    if (filter.isEmpty()) {
        oper().setFiltered(false);
        return;
    }
    oper().setFilter(filter);
    oper().setFiltered(true);
}

bool TForm4::Edit1KeyDown(QKeyEvent* e) {
    return searchBoxKeyDown(e, oper(), SearchKeys::DiscardAllAndSelectAll);
}

void TForm4::DBGrid1DblClick() {
    if (Tag == kListMode && CheckBox1->isChecked()) {
        if (oper().isEmpty())
            return;
        forms_.Form22->showForOperation(oper().asInt(QStringLiteral("id")), this);
        return;
    }
    Button2Click();
}

void TForm4::Button1Click() {
    TForm10& f = *forms_.Form10;
    f.Edit1->clear();
    f.Edit2->clear();
    f.ComboBox1->setCurrentIndex(0);
    f.setWindowTitle(QStringLiteral("Заведение новой цены за операцию"));
    f.Tag = TForm10::kAdd;
    showChild(f);
}

void TForm4::Button2Click() {
    Dataset& q = oper();
    if (q.isEmpty())
        return;
    if (prices::isReservedOperation(q.asInt(QStringLiteral("id"))))
        return;
    if (Tag == kListMode) {
        TForm10& f = *forms_.Form10;
        f.setWindowTitle(QStringLiteral("Изменение данных о цене за операцию"));
        f.Tag = TForm10::kChange;
        f.Edit1->setText(q.asString(QStringLiteral("marka")).trimmed());
        f.Edit2->setText(q.asString(QStringLiteral("vid")).trimmed());
        // Every stage other than 0 is a blank: the second item.
        f.ComboBox1->setCurrentIndex(q.asInt(QStringLiteral("naimen")) == 0 ? 0 : 1);
        f.productId = q.asInt(QStringLiteral("i_id"));
        f.kindId = q.asInt(QStringLiteral("oper_vid"));
        showChild(f);
        return;
    }
    pick = prices::pickCurrent(*forms_.DataModule6, dayOff_, shift_);
    accept();
}

void TForm4::Button3Click() {
    Dataset& q = oper();
    if (q.isEmpty())
        return;
    const int id = q.asInt(QStringLiteral("id"));
    if (prices::isReservedOperation(id))
        return;
    if (!msg::ask(QStringLiteral("Удалить операцию?"), QStringLiteral("Удаление")))
        return;
    Command& del = forms_.DataModule6->Oper_del;
    del.setParam(QStringLiteral("id"), id);
    del.execute();
    q.reopenKeepingPosition();
}

void TForm4::Button5Click() {
    WaitCursor wait;
    XLS_Rep.close();
    XLS_Rep.open();
    struct Close {
        Dataset& ds;
        ~Close() { ds.close(); }
    } close{XLS_Rep};
    prices::writePriceList(XLS_Rep, sharedSpreadsheetWriter());
}

}  // namespace korvet
