#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>

#include "data/dataset.h"
#include "data/editmode.h"
#include "ui/form.h"
#include "ui/forms.h"

namespace korvet {

// "Хоз. работы/среднесдельная (24)": adds a maintenance or average piece-rate record of the
// maintenance journal's day, or changes the journal's current record.
class TForm24 : public Form {
    Q_OBJECT
public:
    explicit TForm24(Forms& forms, QWidget* parent = nullptr);

    // The record being changed, as the journal lists it.
    struct Record {
        int id = 0;
        QString fio;
        QString s_caption;
        int cnt = 0;
        int id_nom = 0;
        int id_p = 0;
        int id_o = 0;
        int i_night = 0;
        QDate d_date;
    };
    // What the journal hands over: its date and day-off box, and in change mode its record.
    struct Context {
        QDate date;
        bool dayOff = false;
        Record record;
    };

    // Opens the dialog from the journal to add a record (EditMode::Add) or to change the
    // context's record (EditMode::Change); true when a record was saved.
    bool run(Form* from, EditMode mode, const Context& context);

private:
    void Button1Click();
    void Button3Click();
    void Button4Click();
    // The price and sum shown for the chosen kind and the hours typed.
    void showPrice();
    // Fills the kind list from type_work: each kind once, priced by its lowest norm price.
    void fillKinds();
    double chosenPrice() const;
    EditMode editMode() const { return static_cast<EditMode>(tag()); }

    QGroupBox* GroupBox1 = nullptr;  // "Закрыто мастером"
    QLineEdit* Edit1 = nullptr;      // worker (read-only)
    QPushButton* Button3 = nullptr;  // worker picker
    QLineEdit* Edit2 = nullptr;      // group (read-only)
    QPushButton* Button4 = nullptr;  // group picker
    QComboBox* cb_type_work = nullptr;
    QLineEdit* Edit6 = nullptr;      // hours
    QLineEdit* DBEdit1 = nullptr;    // price of the chosen kind
    QLineEdit* DBEdit2 = nullptr;    // sum
    QCheckBox* CBox1 = nullptr;      // "Ночные"
    QPushButton* Button1 = nullptr;  // "Записать"
    QPushButton* Button6 = nullptr;  // "Выход"

    // The kinds with their norm prices.
    Dataset type_work;

    Forms& forms_;
    Context context_;
    QMap<int, double> kindPrice_;
    int groupId_ = 0;
    int workerId_ = 0;
};

}  // namespace korvet
