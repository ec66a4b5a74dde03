#pragma once

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <array>
#include <functional>

#include "data/access.h"
#include "data/dataset.h"
#include "data/editmode.h"
#include "journal/records.h"
#include "ui/form.h"
#include "ui/forms.h"
#include "ui/grid.h"

namespace korvet {

// The shift journal ("Табель"): the production records of one date and shift, the hub from
// which every other window is opened, and the actions on its records: adding, changing or
// copying through the record entry dialog, deleting a record with its hours, and accepting a
// record or withdrawing its acceptance. Each action works on the current row of the journal
// query of the shift shown.
class TForm1 : public Form {
    Q_OBJECT
public:
    // The journal is made before the login window shows, since its timer runs the version guard
    // from the window's creation on. Its widgets are not needed before a code is entered: the
    // start of the program builds them once the login window is on screen (Widgets::Later,
    // then buildWidgets).
    enum class Widgets { Now, Later };
    explicit TForm1(Forms& forms, QWidget* parent = nullptr, Widgets widgets = Widgets::Now);
    // Builds the window's widgets; does nothing once they are built.
    void buildWidgets();
    // Connects the menu items and buttons to the windows they open. Called once every window
    // exists; a control whose window is not part of the program stays hidden.
    void connectWindows();

    // What a login hands to the journal, accepted or not: the access code typed (trimmed) and
    // the role it selected (none for a refused code). The shift becomes 1, the journal queries
    // leave out the acceptance mark 'ta', and the role's restrictions (none: a refused code)
    // apply to the journal's controls and to the summary reports: "Табель" is usable by an
    // administrator only; an analyst only reads the journal; a foreman and the warehouse keep
    // fewer controls and reports.
    void enter(const QString& accessCode, const std::optional<Role>& role);
    // Shows the journal modally, centred on the screen, until it is closed.
    void run();

    // The version guard run by the timer every 30 seconds; set by the application shell.
    std::function<void()> versionGuard;
    // Today's date (replaceable in tests).
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    // The shift shown (1..4); the shift of every record written from the journal.
    int currentShift() const { return currentShift_; }
    // The access code entered at login.
    const QString& accessCode() const { return accessCode_; }
    // What the role leaves usable in the summary reports dialog.
    const ReportsAccess& reportsAccess() const { return reportsAccess_; }
    // The journal date.
    QDate journalDate() const { return DateT->date(); }
    // The journal query of the shift shown.
    Dataset& currentQuery();
    // What the entry dialog gets from the journal: date, shift, day-off box, today.
    records::JournalDay day() const;

    void FormActivate() override;
    // A tick of the timer: the version guard.
    void Timer1Timer();

private:
    void buildMenu();
    void buildLayout();
    void applyRole(const std::optional<Role>& role);
    void selectShift(int shift);
    // The four journal queries, in the order of the shifts.
    std::array<Dataset*, 4> queries() const;
    // Reopens the four journal queries (with the date when given) and shows their errors.
    void reload(const std::optional<QDate>& date);
    void updateMenuVisibility();
    // Makes the date picker's calendar, sized to show every day, and watches it close.
    void prepareCalendar();
    // Loads the date the picker holds when it differs from the loaded one (typed without
    // Enter), as its Enter would.
    void loadTypedDate();
    Database& db() const;

    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void CBox1Click();
    void DateTCloseUp();
    void DateTKeyPress();
    void Button8Click();
    void Button4Click();
    // The record actions.
    void addRecord();                  // "Добавить"
    void changeRecord(EditMode mode);  // "Изменить" (Change) and "Копия" (Copy)
    void deleteRecord();               // "Удалить"
    void toggleAcceptance();           // double-click on a row
    void Button7Click();  // "Покраска": the painting operator of the journal's day
    // Main menu "Справочники": the reference lists in list mode.
    void N1Click();  // "Рабочие"
    void N3Click();  // "Изделия"
    void N4Click();  // "Цены"
    void N6Click();  // "Операции"
    void N8Click();  // "Ном. группы"

    // Top panel.
    QRadioButton* RadioButton1 = nullptr;  // "Смена №1"
    QRadioButton* RadioButton2 = nullptr;  // "Смена №2"
    QRadioButton* RadioButton3 = nullptr;  // "Смена №3"
    QRadioButton* RadioButton4 = nullptr;  // "Переработка"
    QCheckBox* CBox1 = nullptr;            // "Выходной"
    QDateEdit* DateT = nullptr;            // the journal date

    DbGrid* DBGrid2 = nullptr;

    // Bottom panel.
    QPushButton* Button1 = nullptr;  // "Добавить", right click: PopupMenu1
    QPushButton* Button2 = nullptr;  // "Изменить"
    QPushButton* Button3 = nullptr;  // "Удалить"
    QPushButton* Button7 = nullptr;  // "Покраска"
    QPushButton* Button8 = nullptr;  // "Обновить"
    QPushButton* Button5 = nullptr;  // "Ср.сд./хоз. работы"
    QPushButton* Button4 = nullptr;  // "Выход" (Esc)
    QMenu* PopupMenu1 = nullptr;
    QAction* CopyItem = nullptr;  // "Копия"

    // Main menu.
    QMenuBar* MainMenu1 = nullptr;
    QMenu* ReferenceMenu = nullptr;                    // "Справочники"
    QAction* N1 = nullptr;                             // "Рабочие"
    QAction* N3 = nullptr;                             // "Изделия"
    QAction* N4 = nullptr;                             // "Цены"
    QAction* N6 = nullptr;                             // "Операции"
    QAction* N8 = nullptr;                             // "Ном. группы"
    QMenu* TabelMenu = nullptr;                        // "Табель"
    QAction* PieceTimesheetItem = nullptr;             // "Табель сделка"
    QAction* N13 = nullptr;                            // "Табель по сменам"
    QMenu* MaintenanceTimesheetMenu = nullptr;         // "Табель хоз. работ"
    QAction* MaintenanceByPeopleItem = nullptr;        // "По людям"
    QAction* MaintenanceByNomenclatureItem = nullptr;  // "По номенклатуре"
    QMenu* AverageTimesheetMenu = nullptr;             // "Табель ср. сдельная"
    QAction* AverageByPeopleItem = nullptr;            // "По людям"
    QAction* AverageByNomenclatureItem = nullptr;      // "По номенклатуре"
    QAction* GeneralTimesheetItem = nullptr;           // "Общий табель"
    QAction* PayrollTimesheetItem = nullptr;           // "Общий табель ЗП"
    QMenu* ReportsMenu = nullptr;                      // "Отчеты"
    QAction* SummaryReportsItem = nullptr;             // "Сводные отчеты"
    QAction* ExitItem = nullptr;                       // "Выход"
    QAction* ImportItem = nullptr;                     // "Импорт", always hidden
    QLabel* Label1 = nullptr;                          // progress of the import, always hidden

    // Runs the version guard every 30 seconds from the window's creation on.
    QTimer* Timer1 = nullptr;

    Forms& forms_;
    int currentShift_ = 1;
    QString accessCode_;
    std::optional<Role> role_;
    ReportsAccess reportsAccess_;
};

}  // namespace korvet
