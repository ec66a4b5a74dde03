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
#include <functional>

#include "data/dataset.h"
#include "journal/journal_access.h"
#include "journal/records.h"
#include "ui/form.h"
#include "ui/forms.h"
#include "ui/grid.h"

namespace korvet {

// The shift journal ("Табель"): the production records of one date and shift, the hub from
// which every other window is opened.
class TForm1 : public Form {
    Q_OBJECT
public:
    explicit TForm1(Forms& forms, QWidget* parent = nullptr);

    // Top panel.
    QRadioButton* RadioButton1;  // "Смена №1"
    QRadioButton* RadioButton2;  // "Смена №2"
    QRadioButton* RadioButton3;  // "Смена №3"
    QRadioButton* RadioButton4;  // "Переработка"
    QCheckBox* CBox1;            // "Выходной"
    QDateEdit* DateT;            // the journal date

    DbGrid* DBGrid2;

    // Bottom panel.
    QPushButton* Button1;  // "Добавить", right click: PopupMenu1
    QPushButton* Button2;  // "Изменить"
    QPushButton* Button3;  // "Удалить"
    QPushButton* Button7;  // "Покраска"
    QPushButton* Button8;  // "Обновить"
    QPushButton* Button5;  // "Ср.сд./хоз. работы"
    QPushButton* Button4;  // "Выход" (Esc)
    QMenu* PopupMenu1;
    QAction* CopyItem;  // "Копия"

    // Main menu.
    QMenuBar* MainMenu1;
    QMenu* ReferenceMenu;                    // "Справочники"
    QAction* N1;                             // "Рабочие"
    QAction* N3;                             // "Изделия"
    QAction* N4;                             // "Цены"
    QAction* N6;                             // "Операции"
    QAction* N8;                             // "Ном. группы"
    QMenu* TabelMenu;                        // "Табель"
    QAction* PieceTimesheetItem;             // "Табель сделка"
    QAction* N13;                            // "Табель по сменам"
    QMenu* MaintenanceTimesheetMenu;         // "Табель хоз. работ"
    QAction* MaintenanceByPeopleItem;        // "По людям"
    QAction* MaintenanceByNomenclatureItem;  // "По номенклатуре"
    QMenu* AverageTimesheetMenu;             // "Табель ср. сдельная"
    QAction* AverageByPeopleItem;            // "По людям"
    QAction* AverageByNomenclatureItem;      // "По номенклатуре"
    QAction* GeneralTimesheetItem;           // "Общий табель"
    QAction* PayrollTimesheetItem;           // "Общий табель ЗП"
    QMenu* ReportsMenu;                      // "Отчеты"
    QAction* SummaryReportsItem;             // "Сводные отчеты"
    QAction* ExitItem;                       // "Выход"
    QAction* ImportItem;                     // "Импорт", always hidden
    QLabel* Label1;                          // progress of the import, always hidden

    // Runs the version guard every 30 seconds from the window's creation on.
    QTimer* Timer1;
    // The settings row accounts_dep.ver, read and written by the version guard.
    Dataset ver;

    // The shift shown (1..4); the shift of every record written from the journal.
    int currentShift = 1;
    // The access code typed at login, trimmed, and the role it selected (none when refused).
    QString accessCode;
    std::optional<Role> role;
    // This build's stamp: date as YYYYMMDD, time in seconds since midnight.
    int buildDate = 0;
    int buildTime = 0;
    // What the role leaves usable in the summary reports dialog (set at login).
    ReportsAccess reportsAccess;

    // The version guard run by Timer1; set by the application shell.
    std::function<void()> versionGuard;
    // Today's date (replaceable in tests).
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    // Connects the menu items and buttons to the windows they open. Called once every window
    // exists; a control whose window is not part of the program stays hidden.
    void connectWindows();

    // The journal date.
    QDate journalDate() const { return DateT->date(); }
    // The journal query of the shift shown.
    Dataset& currentQuery();
    // What the entry dialog gets from the journal: date, shift, day-off box, today.
    records::JournalDay day() const;

    void FormActivate() override;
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
    void addRecord();         // "Добавить"
    void changeRecord();      // "Изменить"
    void copyRecord();        // "Копия"
    void deleteRecord();      // "Удалить"
    void toggleAcceptance();  // double-click on a row
    void Button7Click();      // "Покраска": the painting operator of the journal's day
    void Timer1Timer();
    // Main menu "Справочники": the reference lists in list mode.
    void N1Click();  // "Рабочие"
    void N3Click();  // "Изделия"
    void N4Click();  // "Цены"
    void N6Click();  // "Операции"
    void N8Click();  // "Ном. группы"

private:
    void buildMenu();
    void buildLayout();
    void selectShift(int shift);
    // Reopens the four journal queries (with the date when given) and shows their errors.
    void reload(const std::optional<QDate>& date);
    void updateMenuVisibility();
    // Makes the date picker's calendar, sized to show every day, and watches it close.
    void prepareCalendar();
    // Loads the date the picker holds when it differs from the loaded one (typed without
    // Enter), as its Enter would.
    void loadTypedDate();

    Forms& forms_;
    bool calendarReady_ = false;  // the picker's calendar is made and watched
};

}  // namespace korvet
