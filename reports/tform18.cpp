/*
 * Runs the summary reports dialog: a product-kind choice, a period, four buttons that preview
 * reports and one that exports a workbook. run presets the period and the controls the access
 * allows, then shows the dialog. Each report button takes its layout from Forms, binds the period
 * and product kind to that layout's query, reopens it, titles it and previews it. The export opens
 * its own query, XLS_Rep, the same way and writes it through runExport, showing its progress on
 * the button.
 */
#include "reports/tform18.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <stdexcept>

#include "data/datamodule.h"
#include "reports/exportrun.h"
#include "reports/report.h"
#include "reports/summary.h"
#include "reports/tform16.h"
#include "reports/tform17.h"
#include "reports/tform20.h"
#include "reports/tform21.h"
#include "ui/wire.h"

namespace korvet {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent) {
    auto* box = new QVBoxLayout(this);
    for (const QString& text : items) {
        auto* b = new QRadioButton(text, this);
        box->addWidget(b);
        items_.push_back(b);
    }
    // Checking the first item means a fresh group never reports -1. Radio buttons under one parent
    // are auto-exclusive, so checking one unchecks the rest.
    setItemIndex(0);
}

int RadioGroup::itemIndex() const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->isChecked())
            return int(i);
    // Returns -1 only when no button is checked; after construction that happens only with an
    // empty item list.
    return -1;
}

void RadioGroup::setItemIndex(int index) {
    // An out-of-range index is ignored, and the current choice stays.
    if (index >= 0 && index < int(items_.size()))
        items_[size_t(index)]->setChecked(true);
}

TForm18::TForm18(Forms& forms, QWidget* parent)
    : Form(parent), XLS_Rep(&forms.DataModule6->ADO_DB, summary::kXlsRepSql), forms_(forms) {
    setWindowTitle(QStringLiteral("Отчеты (8)"));

    RadioGroup1 = new RadioGroup(
        QStringLiteral("Вид продукции"),
        {QStringLiteral("Все"), QStringLiteral("Готовая продукция"), QStringLiteral("Заготовки")},
        this);

    auto* period = new QGroupBox(QStringLiteral("Период отбора"), this);
    DTPicker1 = new QDateEdit(period);
    DTPicker2 = new QDateEdit(period);
    for (QDateEdit* d : {DTPicker1, DTPicker2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    auto* dates = new QHBoxLayout(period);
    dates->addWidget(new QLabel(QStringLiteral("с"), period));
    dates->addWidget(DTPicker1);
    dates->addSpacing(12);
    dates->addWidget(new QLabel(QStringLiteral("по"), period));
    dates->addWidget(DTPicker2);

    auto button = [this](const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        // With auto-default off, pressing Enter in a date field does not start a report.
        b->setAutoDefault(false);
        return b;
    };
    Button4 = button("Отчет по рабочим");
    Button2 = button("Отчет по продукции");
    Button1 = button("Детальный отчет по рабочим");
    Button3 = button("Детальный отчет по продукции");
    Button6 = button("Excel (0 из 0)");
    Button5 = button("Выход");

    auto* root = new QVBoxLayout(this);
    root->addWidget(RadioGroup1);
    root->addWidget(period);
    for (QPushButton* b : {Button4, Button2, Button1, Button3, Button6})
        root->addWidget(b);
    root->addSpacing(8);
    root->addWidget(Button5);

    onClick(Button4, this, [this] { Button4Click(); });
    onClick(Button2, this, [this] { Button2Click(); });
    onClick(Button1, this, [this] { Button1Click(); });
    onClick(Button3, this, [this] { Button3Click(); });
    onClick(Button6, this, [this] { Button6Click(); });
    // "Выход" is the cancel button: it and Esc close the dialog.
    onClick(Button5, this, [this] { reject(); });
    setFixedBorder();
    nameComponents({{RadioGroup1, "RadioGroup1"},
                    {DTPicker1, "DTPicker1"},
                    {DTPicker2, "DTPicker2"},
                    {Button4, "Button4"},
                    {Button2, "Button2"},
                    {Button1, "Button1"},
                    {Button3, "Button3"},
                    {Button6, "Button6"},
                    {Button5, "Button5"}});
}

void TForm18::run(Form* from, const QDate& today, const ReportsAccess& access) {
    // "с" gets the first date of the pair and "по" the second, as summary::previousMonth computes
    // them from today.
    const auto [first, second] = summary::previousMonth(today);
    DTPicker1->setDate(first);
    DTPicker2->setDate(second);
    Button1->setEnabled(access.detailedByWorkers);
    Button2->setEnabled(access.byProducts);
    Button4->setEnabled(access.byWorkers);
    Button6->setEnabled(access.excel);
    // When the role may not choose, the kind is forced to the role's own before the group is
    // disabled, so the later bindings use it.
    if (!access.productKindEnabled)
        RadioGroup1->setItemIndex(access.productKind);
    RadioGroup1->setEnabled(access.productKindEnabled);
    showFrom(from);
}

template <class W>
W& TForm18::layout(W* w) {
    // A layout not created in Forms raises an error here instead of being dereferenced as null.
    if (!w)
        throw std::logic_error("the report layout was not created");
    return *w;
}

void TForm18::showReport(report::Layout& layout, const QString& titleText) {
    Dataset& query = layout.query();
    const QDate from = DTPicker1->date(), to = DTPicker2->date();
    summary::bindPeriod(query, layout.periodParameters(), from, to, RadioGroup1->itemIndex());
    // Declared before the open so the query is closed on every return, including when the open
    // fails.
    const CloseAfter closeAfter(query);
    // Closing first makes the open below run with the new parameters, even if the query was left
    // open.
    query.close();
    if (!report::openWithProgress(query, this))
        return;
    layout.title().setCaption(summary::title(titleText, from, to));
    previewReport(layout, this);
}

void TForm18::Button4Click() {
    showReport(layout(forms_.Form16), summary::kByWorkersTitle);
}

void TForm18::Button2Click() {
    showReport(layout(forms_.Form17), summary::kByProductsTitle);
}

void TForm18::Button1Click() {
    showReport(layout(forms_.Form20), summary::kDetailedByWorkersTitle);
}

void TForm18::Button3Click() {
    showReport(layout(forms_.Form21), summary::kDetailedByProductsTitle);
}

void TForm18::Button6Click() {
    {
        // The block ends the wait cursor once the query is open, before the export shows its own
        // progress.
        WaitCursor wait;
        XLS_Rep.close();
        summary::bindPeriod(XLS_Rep, summary::kXlsRepPeriodParameters, DTPicker1->date(),
                            DTPicker2->date(), RadioGroup1->itemIndex());
        XLS_Rep.open();
    }
    const CloseAfter closeAfter(XLS_Rep);
    runExport(this, nullptr, [this](SpreadsheetWriter& writer, const ExportProgress& progress) {
        summary::writeProductSummary(XLS_Rep, writer, [&](int written, int total) {
            // Each progress step updates the button caption and is then passed on to the export's
            // own progress.
            Button6->setText(exportCaption(written, total));
            progress(written, total);
        });
    });
}

}  // namespace korvet
