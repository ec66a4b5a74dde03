#pragma once

#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <vector>

#include "data/access.h"
#include "data/dataset.h"
#include "ui/form.h"
#include "ui/forms.h"

namespace korvet {

namespace report {
class Layout;
}

// A framed choice of one item among several ("Вид продукции").
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);
    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton* item(int index) const { return items_.at(size_t(index)); }

private:
    std::vector<QRadioButton*> items_;
};

// "Отчеты (8)": a period and a product kind, then one of the four printed summary reports in
// the print preview, or the summary by products written into a workbook.
class TForm18 : public Form {
    Q_OBJECT
public:
    explicit TForm18(Forms& forms, QWidget* parent = nullptr);

    // The export's query.
    Dataset XLS_Rep;

    // Main menu "Отчеты" → "Сводные отчеты": the period preset to the month before `today`,
    // the controls the role leaves usable, then the dialog shown modally over `from`.
    void run(Form* from, const QDate& today, const ReportsAccess& access);

private:
    void Button4Click();
    void Button2Click();
    void Button1Click();
    void Button3Click();
    void Button6Click();
    // Binds the layout's period parameters to the picked period and its filter to the picked
    // product kind, opens its query afresh, titles the report with `titleText` and the period,
    // shows it in the preview and closes the query again.
    void showReport(report::Layout& layout, const QString& titleText);
    template <class W>
    W& layout(W* w);

    RadioGroup* RadioGroup1 = nullptr;  // "Вид продукции"
    QDateEdit* DTPicker1 = nullptr;     // "с": the first day of the period
    QDateEdit* DTPicker2 = nullptr;     // "по": the day after the period
    QPushButton* Button4 = nullptr;     // "Отчет по рабочим"
    QPushButton* Button2 = nullptr;     // "Отчет по продукции"
    QPushButton* Button1 = nullptr;     // "Детальный отчет по рабочим"
    QPushButton* Button3 = nullptr;     // "Детальный отчет по продукции"
    QPushButton* Button6 = nullptr;     // "Excel (0 из 0)", the export's progress
    QPushButton* Button5 = nullptr;     // "Выход"

    Forms& forms_;
};

}  // namespace korvet
