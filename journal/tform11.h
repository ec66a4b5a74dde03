#pragma once

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "data/dataset.h"
#include "journal/records.h"
#include "ui/form.h"
#include "ui/forms.h"
#include "ui/grid.h"

namespace korvet {

// The record entry dialog: adds a production record, changes one, or adds a copy of one, in
// the shift the journal shows. Tag: 1 add, 2 change, 3 copy (any other value saves as change).
class TForm11 : public Form {
    Q_OBJECT
public:
    explicit TForm11(Forms& forms, QWidget* parent = nullptr);

    // Opens the dialog over `from` in mode records::Add, Change or Copy. `day` is the journal's
    // date, shift, day-off box and today; `record` the journal's current record (change and
    // copy). Returns the id of the record saved last, none when nothing was saved.
    std::optional<int> run(Form* from, int mode, const records::JournalDay& day,
                           const std::optional<records::Record>& record = std::nullopt);

    // "Закрыто мастером": the record fields.
    QGroupBox* GroupBox1;
    QLineEdit* Edit1;  // "ФИО" (read-only; a click opens the workers list)
    QPushButton* Button3;
    QLineEdit* Edit2;  // "Операция" (read-only; a click opens the prices list)
    QPushButton* Button4;
    QLineEdit* Edit3;   // "Кол-во"
    QLineEdit* Edit6;   // "Время"
    QLabel* Label5;     // "Цвет"
    QLineEdit* Edit5;   // "Цвет"
    QDateEdit* DTimeP;  // "Дата"
    QLineEdit* Edit4;   // "Брак"
    QLineEdit* Edit8;   // "Цена база"
    QLineEdit* Edit7;   // "Цена итог"
    QLineEdit* Edit9;   // "Сумма"

    // Auxiliary workers of the saved record.
    QGroupBox* GroupBox2;
    DbGrid* DBGrid1;
    QCheckBox* CheckBox1;  // "Подсобные рабочие"
    QPushButton* Button5;  // "Добавить"
    QPushButton* Button7;  // "Удалить"
    QPushButton* Button6;  // "Сохранить"
    Dataset person;        // the auxiliary list of the saved record (:s_id)

    QPushButton* Button1;  // "Запись"
    QPushButton* Button8;  // "Новый"
    QPushButton* Button2;  // "Выход"

    // Members set by the pickers and by the change and copy preparation.
    int workerId = 0;
    int operationId = 0;
    int productId = 0;
    int stage = 0;
    double finalPrice = 0;
    double basePrice = 0;  // of the operation shown ("Цена база")
    int colour = 0;
    int savedId = 0;
    // Set by the workers list in its auxiliary pick mode, and the rate computed from them.
    int auxWorkerId = 0;
    double auxHours = 0;
    double auxRate = 0;

    void FormActivate() override;
    void Edit6Exit();     // recompute of the shown prices
    void Button3Click();  // worker picker
    void Button4Click();  // operation picker
    void Button1Click();  // "Запись"
    void Button8Click();  // "Новый"
    void Button2Click();  // "Выход"
    // The auxiliary-workers section.
    void CheckBox1Click();  // the guard of the record's hours, then the section's buttons
    void Button5Click();    // "Добавить"
    void Button7Click();    // "Удалить"
    void Button6Click();    // "Сохранить", then the dialog closes
    // Closing by "Выход", Esc, the close box or "Сохранить": the working rows of the saved
    // record that were not turned into records are discarded.
    void FormClose();
    void done(int r) override;

    // True in the saved phase (after a successful save, until a picker or "Новый").
    bool isSaved() const { return !Button1->isEnabled(); }

private:
    void buildLayout();
    void prepareAdd();
    void prepareChange(const records::Record& r);
    void setEntryPhase();
    // Empties the record fields for a new record in add mode.
    void clearForNewRecord();
    void setRecordFieldsEnabled(bool on);
    void setAuxiliaryEnabled(bool on);
    void updateColourField();
    // Turns the working rows into records (nothing when the list is empty); the dialog stays.
    void saveAuxiliary();
    void reopenAuxiliary();

    Forms& forms_;
    records::JournalDay day_;
    std::optional<records::Record> record_;  // the record a change works on
    std::optional<int> lastSaved_;           // the record saved last in this showing
};

}  // namespace korvet
