#pragma once

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "data/dataset.h"
#include "data/editmode.h"
#include "journal/records.h"
#include "journal/workingrows.h"
#include "ui/form.h"
#include "ui/forms.h"
#include "ui/grid.h"

namespace korvet {

// The record entry dialog: adds a production record, changes one, or adds a copy of one, in
// the shift the journal shows. Tag: the EditMode it was opened in (a copy leaves it at 0 when
// the dialog closes; any value other than add and copy saves as a change).
class TForm11 : public Form {
    Q_OBJECT
public:
    explicit TForm11(Forms& forms, QWidget* parent = nullptr);

    // Opens the dialog over `from` to add, change or copy a record. `day` is the journal's date,
    // shift, day-off box and today; `record` the journal's current record (change and copy).
    // Returns the id of the record saved last, none when nothing was saved.
    std::optional<int> run(Form* from, EditMode mode, const records::JournalDay& day,
                           const std::optional<records::Record>& record = std::nullopt);

    Dataset person;  // the auxiliary list of the saved record (:s_id)

    // True in the saved phase (after a successful save, until a picker or "Новый").
    bool isSaved() const { return !Button1->isEnabled(); }

    void FormActivate() override;
    // Closing by "Выход", Esc, the close box or "Сохранить": the working rows of the saved
    // record that were not turned into records are discarded.
    void done(int r) override;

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
    // The journal query of the shift, read again on its row, and the hours timesheet queries
    // closed, so that both show what was saved.
    void refreshJournal();
    Database& db() const;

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

    QPushButton* Button1;  // "Запись"
    QPushButton* Button8;  // "Новый"
    QPushButton* Button2;  // "Выход"

    // Set by the pickers and by the change and copy preparation.
    int workerId = 0;
    int operationId = 0;
    int productId = 0;
    int stage = 0;
    double finalPrice = 0;
    double basePrice = 0;  // of the operation shown ("Цена база")
    int colour = 0;
    int savedId = 0;
    OwnerClaim auxiliaryClaim_;  // the saved record, whose auxiliary workers this dialog enters

    Forms& forms_;
    records::JournalDay day_;
    std::optional<records::Record> record_;  // the record a change works on
    std::optional<int> lastSaved_;           // the record saved last in this showing
};

}  // namespace korvet
