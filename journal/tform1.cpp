/*
 * Runs the journal main window: shift radio buttons, a day-off box and a date picker above a grid
 * of the chosen shift's query, record buttons below it, and menus leading to the other windows.
 * The constructor starts the version timer. buildWidgets builds the menus and layout once, and
 * connectWindows then wires each window present in forms_, showing its control only in that case.
 * enter stores the access code and role, sets the query parameter and applies the role's
 * restrictions. currentShift_ selects which of the four shift queries every record action works
 * on, and date changes reload all four.
 */
#include "journal/tform1.h"

#include <QCalendarWidget>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "data/datamodule.h"
#include "journal/journal_view.h"
#include "journal/tform11.h"
#include "journal/tform33.h"
#include "maintenance/tform25.h"
#include "migration/importmenu.h"
#include "reference/tform26.h"
#include "reference/tform3.h"
#include "reference/tform4.h"
#include "reference/tform40.h"
#include "reference/tform41.h"
#include "reference/tform5.h"
#include "reference/tform8.h"
#include "reports/tform18.h"
#include "timesheets/tform19.h"
#include "timesheets/tform27.h"
#include "timesheets/tform30.h"
#include "timesheets/tform31.h"
#include "ui/messages.h"
#include "ui/wire.h"

namespace korvet {

namespace {

// The chosen shift and a day off are shown with a coloured background and bold text.
void setHighlight(QWidget* w, const std::optional<QColor>& background) {
    // The colour goes into both the generic window roles and the widget's own background and
    // foreground roles, so it shows whichever role the style paints with.
    QFont f = w->font();
    f.setBold(background.has_value());
    w->setFont(f);
    if (background) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, *background);
        p.setColor(w->backgroundRole(), *background);
        p.setColor(QPalette::WindowText, Qt::white);
        p.setColor(w->foregroundRole(), Qt::white);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    } else {
        // Clearing restores a default palette and turns off auto-fill, which removes the coloured
        // background.
        w->setPalette(QPalette());
        w->setAutoFillBackground(false);
    }
}

// A control that turns bold when highlighted keeps the room of its bold text, so that its
// neighbours stay in place.
void reserveBoldWidth(QWidget* w) {
    // The size hint is measured with the bold font and the normal font is then restored. The bold
    // width becomes the minimum, so highlighting a control later does not widen it.
    const QFont normal = w->font();
    QFont bold = normal;
    bold.setBold(true);
    w->setFont(bold);
    const int width = w->sizeHint().width();
    w->setFont(normal);
    w->setMinimumWidth(width);
}

// With auto-default off, Return in the date picker reaches its own handler instead of clicking a
// focused button. Width is the caption width plus 28 pixels, at least 96. Example: a 50-pixel
// caption gives 96, and a 100-pixel caption gives 128.
QPushButton* makeButton(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    b->setDefault(false);
    const QFontMetrics fm(b->font());
    b->setMinimumWidth(std::max(fm.horizontalAdvance(caption) + 28, 96));
    return b;
}

}  // namespace

TForm1::TForm1(Forms& forms, QWidget* parent, Widgets widgets) : Form(parent), forms_(forms) {
    setWindowTitle(QStringLiteral("Табель"));

    // The version guard's timer runs from the window's creation.
    Timer1 = new QTimer(this);
    nameComponents({{Timer1, "Timer1"}});
    // 30000 ms, so Timer1Timer runs every 30 seconds.
    Timer1->setInterval(30000);
    wire(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();

    // With any other choice the widgets are built later by applyRole, which calls buildWidgets
    // before touching controls.
    if (widgets == Widgets::Now)
        buildWidgets();
}

void TForm1::buildWidgets() {
    // MainMenu1 marks a finished build, so repeated calls from applyRole do nothing.
    if (MainMenu1)
        return;
    buildMenu();
    buildLayout();
    nameComponents({{RadioButton1, "RadioButton1"},
                    {RadioButton2, "RadioButton2"},
                    {RadioButton3, "RadioButton3"},
                    {RadioButton4, "RadioButton4"},
                    {CBox1, "CBox1"},
                    {DateT, "DateT"},
                    {DBGrid2, "DBGrid2"},
                    {Button1, "Button1"},
                    {Button2, "Button2"},
                    {Button3, "Button3"},
                    {Button7, "Button7"},
                    {Button8, "Button8"},
                    {Button5, "Button5"},
                    {Button4, "Button4"},
                    {PopupMenu1, "PopupMenu1"},
                    {CopyItem, "CopyItem"},
                    {MainMenu1, "MainMenu1"},
                    {ReferenceMenu, "ReferenceMenu"},
                    {N1, "N1"},
                    {N3, "N3"},
                    {N4, "N4"},
                    {N6, "N6"},
                    {N8, "N8"},
                    {TabelMenu, "TabelMenu"},
                    {PieceTimesheetItem, "PieceTimesheetItem"},
                    {N13, "N13"},
                    {MaintenanceTimesheetMenu, "MaintenanceTimesheetMenu"},
                    {MaintenanceByPeopleItem, "MaintenanceByPeopleItem"},
                    {MaintenanceByNomenclatureItem, "MaintenanceByNomenclatureItem"},
                    {AverageTimesheetMenu, "AverageTimesheetMenu"},
                    {AverageByPeopleItem, "AverageByPeopleItem"},
                    {AverageByNomenclatureItem, "AverageByNomenclatureItem"},
                    {GeneralTimesheetItem, "GeneralTimesheetItem"},
                    {PayrollTimesheetItem, "PayrollTimesheetItem"},
                    {ReportsMenu, "ReportsMenu"},
                    {SummaryReportsItem, "SummaryReportsItem"},
                    {ExitItem, "ExitItem"},
                    {ImportItem, "ImportItem"},
                    {Label1, "Label1"}});
    // Runs after the layout because it needs the grid and the radio buttons. updateMenuVisibility
    // then hides the menus, since buildMenu hid every item in them.
    selectShift(1);
    updateMenuVisibility();
    setFixedBorder();
}

// The ChangesItem action exists only when connectWindows found Form40. Otherwise findChild gives
// null and the step is skipped. Every shift query gets the ok parameter before the role is
// applied.
void TForm1::enter(const QString& accessCode, const std::optional<Role>& role) {
    currentShift_ = 1;
    accessCode_ = accessCode;
    role_ = role;
    if (auto* changes = findChild<QAction*>(QStringLiteral("ChangesItem")))
        changes->setVisible(role == Role::Administrator);
    for (Dataset* q : queries())
        q->setParam(QStringLiteral("ok"), journal::kExcludedOk);
    applyRole(role);
}

void TForm1::run() {
    showFrom(nullptr);
}

// A missing role enters the switch as Administrator, so nothing is disabled there. TabelMenu is
// still disabled for it, because the comparison above is true only for a role actually set to
// Administrator.
void TForm1::applyRole(const std::optional<Role>& role) {
    buildWidgets();
    TabelMenu->menuAction()->setEnabled(role == Role::Administrator);
    switch (role.value_or(Role::Administrator)) {
        case Role::Analyst:
            for (QWidget* w : std::initializer_list<QWidget*>{
                     Button1, Button2, Button3, RadioButton1, RadioButton2, RadioButton3,
                     RadioButton4, CBox1, Button8, DateT})
                w->setEnabled(false);
            // Read-only, but the list can still be scrolled.
            DBGrid2->setLocked(true);
            ReferenceMenu->menuAction()->setEnabled(false);
            TabelMenu->menuAction()->setEnabled(false);
            break;
        case Role::Foreman:
            Button2->setEnabled(false);
            Button3->setEnabled(false);
            ReferenceMenu->menuAction()->setEnabled(false);
            TabelMenu->menuAction()->setEnabled(false);
            // These reportsAccess_ flags are handed to Form18 when the summary reports open.
            reportsAccess_.detailedByWorkers = false;
            reportsAccess_.byProducts = false;
            reportsAccess_.byWorkers = false;
            reportsAccess_.excel = false;
            break;
        case Role::Warehouse:
            Button1->setEnabled(false);
            Button2->setEnabled(false);
            Button3->setEnabled(false);
            reportsAccess_.detailedByWorkers = false;
            reportsAccess_.byProducts = false;
            reportsAccess_.excel = false;
            reportsAccess_.byWorkers = false;
            ReferenceMenu->menuAction()->setEnabled(false);
            TabelMenu->menuAction()->setEnabled(false);
            // Warehouse also fixes the report product kind at 1 and disables changing it.
            reportsAccess_.productKind = 1;
            reportsAccess_.productKindEnabled = false;
            break;
        case Role::Administrator:
            break;
    }
}

void TForm1::buildMenu() {
    MainMenu1 = new QMenuBar(this);

    ReferenceMenu = MainMenu1->addMenu(QStringLiteral("Справочники"));
    N1 = ReferenceMenu->addAction(QStringLiteral("Рабочие"));
    N3 = ReferenceMenu->addAction(QStringLiteral("Изделия"));
    N4 = ReferenceMenu->addAction(QStringLiteral("Цены"));
    N6 = ReferenceMenu->addAction(QStringLiteral("Операции"));
    N8 = ReferenceMenu->addAction(QStringLiteral("Ном. группы"));

    TabelMenu = MainMenu1->addMenu(QStringLiteral("Табель"));
    PieceTimesheetItem = TabelMenu->addAction(QStringLiteral("Табель сделка"));
    N13 = TabelMenu->addAction(QStringLiteral("Табель по сменам"));
    MaintenanceTimesheetMenu = TabelMenu->addMenu(QStringLiteral("Табель хоз. работ"));
    MaintenanceByPeopleItem = MaintenanceTimesheetMenu->addAction(QStringLiteral("По людям"));
    MaintenanceByNomenclatureItem =
        MaintenanceTimesheetMenu->addAction(QStringLiteral("По номенклатуре"));
    AverageTimesheetMenu = TabelMenu->addMenu(QStringLiteral("Табель ср. сдельная"));
    AverageByPeopleItem = AverageTimesheetMenu->addAction(QStringLiteral("По людям"));
    AverageByNomenclatureItem = AverageTimesheetMenu->addAction(QStringLiteral("По номенклатуре"));
    GeneralTimesheetItem = TabelMenu->addAction(QStringLiteral("Общий табель"));
    PayrollTimesheetItem = TabelMenu->addAction(QStringLiteral("Общий табель ЗП"));

    ReportsMenu = MainMenu1->addMenu(QStringLiteral("Отчеты"));
    SummaryReportsItem = ReportsMenu->addAction(QStringLiteral("Сводные отчеты"));

    // Exit is wired at once, unlike the items connected later in connectWindows. Import stays
    // hidden, and the hidden Label1 receives its progress.
    ExitItem = MainMenu1->addAction(QStringLiteral("Выход"));
    onTrigger(ExitItem, this, [this] { Button4Click(); });
    ImportItem = MainMenu1->addAction(QStringLiteral("Импорт"));
    ImportItem->setVisible(false);
    Label1 = new QLabel(this);
    Label1->setVisible(false);

    // Items whose windows are not part of the program yet stay hidden (see connectWindows).
    for (QAction* a :
         {N1, N3, N4, N6, N8, PieceTimesheetItem, N13, MaintenanceByPeopleItem,
          MaintenanceByNomenclatureItem, AverageByPeopleItem, AverageByNomenclatureItem,
          GeneralTimesheetItem, PayrollTimesheetItem, SummaryReportsItem})
        a->setVisible(false);
}

void TForm1::buildLayout() {
    auto* top = new QHBoxLayout;
    RadioButton1 = new QRadioButton(QStringLiteral("Смена №1"), this);
    RadioButton2 = new QRadioButton(QStringLiteral("Смена №2"), this);
    RadioButton3 = new QRadioButton(QStringLiteral("Смена №3"), this);
    RadioButton4 = new QRadioButton(QStringLiteral("Переработка"), this);
    CBox1 = new QCheckBox(QStringLiteral("Выходной"), this);
    DateT = new QDateEdit(this);
    DateT->setCalendarPopup(true);
    DateT->setDisplayFormat(kDateFormat);
    DateT->setDate(today());
    DateT->setMinimumWidth(
        QFontMetrics(DateT->font()).horizontalAdvance(QStringLiteral("00.00.00000")) + 40);
    RadioButton1->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{RadioButton1, RadioButton2, RadioButton3,
                                                      RadioButton4, CBox1}) {
        w->setContentsMargins(6, 2, 6, 2);
        reserveBoldWidth(w);
        top->addWidget(w);
    }
    top->addSpacing(12);
    top->addWidget(DateT);
    top->addStretch(1);

    onClick(RadioButton1, this, [this] { RadioButton1Click(); });
    onClick(RadioButton2, this, [this] { RadioButton2Click(); });
    onClick(RadioButton3, this, [this] { RadioButton3Click(); });
    onClick(RadioButton4, this, [this] { RadioButton4Click(); });
    wire(CBox1, &QCheckBox::toggled, this, [this] { CBox1Click(); });
    // Only Return and Enter are handled. interpretText commits the typed text to the date before
    // the reload, and returning true consumes the key. Other keys return false and go on as usual.
    onKeyPress(DateT, [this](QKeyEvent* k) {
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            return false;
        DateT->interpretText();
        DateTKeyPress();
        return true;
    });
    // The calendar popup reloads the journal when it hides.
    prepareCalendar();

    DBGrid2 = new DbGrid(this);
    DBGrid2->setColumns(journal::columns(DBGrid2->font()));
    DBGrid2->datasetModel()->setCellStyler(&journal::acceptanceStyle);
    DBGrid2->horizontalHeader()->setStretchLastSection(true);

    auto* bottom = new QHBoxLayout;
    Button1 = makeButton(QStringLiteral("Добавить"), this);
    Button2 = makeButton(QStringLiteral("Изменить"), this);
    Button3 = makeButton(QStringLiteral("Удалить"), this);
    Button7 = makeButton(QStringLiteral("Покраска"), this);
    Button8 = makeButton(QStringLiteral("Обновить"), this);
    Button5 = makeButton(QStringLiteral("Ср.сд./хоз. работы"), this);
    Button4 = makeButton(QStringLiteral("Выход"), this);
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    bottom->addWidget(Button3);
    bottom->addSpacing(24);
    bottom->addWidget(Button7);
    bottom->addStretch(1);
    bottom->addWidget(Button8);
    bottom->addWidget(Button5);
    bottom->addWidget(Button4);

    // The copy popup opens on a right-click of Button1, and only when Button1 is enabled and
    // CopyItem was made visible by connectWindows.
    PopupMenu1 = new QMenu(this);
    CopyItem = PopupMenu1->addAction(QStringLiteral("Копия"));
    CopyItem->setVisible(false);
    Button1->setContextMenuPolicy(Qt::CustomContextMenu);
    wire(Button1, &QWidget::customContextMenuRequested, this, [this] {
        if (Button1->isEnabled() && CopyItem->isVisible())
            PopupMenu1->popup(QCursor::pos());
    });

    onClick(Button8, this, [this] { Button8Click(); });
    onClick(Button4, this, [this] { Button4Click(); });
    // The record actions and the windows of the bottom panel arrive with those windows.
    for (QPushButton* b : {Button1, Button2, Button3, Button7, Button5})
        b->setVisible(false);

    auto* root = new QVBoxLayout(this);
    root->setMenuBar(MainMenu1);
    root->addLayout(top);
    root->addWidget(DBGrid2, 1);
    root->addLayout(bottom);

    // Fixed size: the grid shows all its columns without a horizontal scroll bar.
    const int width =
        DBGrid2->contentWidth() + root->contentsMargins().left() + root->contentsMargins().right();
    const int rowHeight = DBGrid2->verticalHeader()->defaultSectionSize();
    DBGrid2->setMinimumSize(DBGrid2->contentWidth(), rowHeight * 22);
    setFixedWidth(width);
    setFixedHeight(sizeHint().height());
}

void TForm1::connectWindows() {
    // Each window that opens from the journal is connected here once it is part of the
    // program; the control then shows. Windows come back to the journal through showFrom, so
    // the journal is activated again when they close.
    auto item = [this](QAction* a, std::function<void()> handler) {
        onTrigger(a, this, std::move(handler));
        a->setVisible(true);
    };
    auto button = [this](QPushButton* b, std::function<void()> handler) {
        onClick(b, this, std::move(handler));
        b->setVisible(true);
    };
    // The record actions; adding, changing and copying go through the entry dialog.
    if (forms_.Form11) {
        button(Button1, [this] { addRecord(); });
        button(Button2, [this] { changeRecord(EditMode::Change); });
        item(CopyItem, [this] { changeRecord(EditMode::Copy); });
    }
    // Delete and the double-click acceptance toggle are wired whatever windows exist.
    button(Button3, [this] { deleteRecord(); });
    if (forms_.Form33)
        button(Button7, [this] { Button7Click(); });
    wire(DBGrid2, &DbGrid::rowDoubleClicked, this, [this] { toggleAcceptance(); });

    // Main menu "Справочники".
    if (forms_.Form5)
        item(N1, [this] { N1Click(); });
    if (forms_.Form3)
        item(N3, [this] { N3Click(); });
    if (forms_.Form4)
        item(N4, [this] { N4Click(); });
    if (forms_.Form8)
        item(N6, [this] { N6Click(); });
    if (forms_.Form26)
        item(N8, [this] { N8Click(); });
    // The administrator's "Журнал изменений", and "История" of a record on the grid's right click.
    if (forms_.Form40) {
        QAction* changes = ReferenceMenu->addAction(QStringLiteral("Журнал изменений"));
        nameComponents({{changes, "ChangesItem"}});
        onTrigger(changes, this, [this] { forms_.Form40->run(this); });
        // Visible only for the role known at connect time. enter looks the action up by the name
        // ChangesItem and sets it again for the role given then.
        changes->setVisible(role_ == Role::Administrator);
    }
    if (forms_.Form41) {
        auto* popup = new QMenu(this);
        QAction* history = popup->addAction(QStringLiteral("История"));
        nameComponents({{popup, "PopupMenu2"}, {history, "HistoryItem"}});
        // The history is that of the current shift's current row. Nothing opens on an empty list.
        onTrigger(history, this, [this] {
            Dataset& q = currentQuery();
            if (!q.isEmpty())
                forms_.Form41->run(this, QStringLiteral("smena"), q.asInt(QStringLiteral("id")));
        });
        DBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
        wire(DBGrid2, &QWidget::customContextMenuRequested, this,
             [popup] { popup->popup(QCursor::pos()); });
    }

    // Time-paid work of the journal's date.
    if (forms_.Form25)
        button(Button5, [this] { forms_.Form25->run(this, journalDate()); });

    // Main menu "Табель".
    if (forms_.Form19)
        item(N13, [this] { forms_.Form19->run(this, journalDate()); });
    if (forms_.Form27) {
        item(PieceTimesheetItem, [this] { forms_.Form27->run(this, timesheets::kPiece); });
        item(GeneralTimesheetItem, [this] { forms_.Form27->run(this, timesheets::kGeneral); });
        item(AverageByPeopleItem, [this] { forms_.Form27->run(this, timesheets::kAverage); });
        item(MaintenanceByPeopleItem,
             [this] { forms_.Form27->run(this, timesheets::kMaintenance); });
    }
    if (forms_.Form31) {
        item(MaintenanceByNomenclatureItem, [this] { forms_.Form31->run(this, 7777); });
        item(AverageByNomenclatureItem, [this] { forms_.Form31->run(this, 7778); });
    }
    if (forms_.Form30)
        item(PayrollTimesheetItem, [this] { forms_.Form30->run(this); });

    // Main menu "Отчеты".
    if (forms_.Form18)
        item(SummaryReportsItem, [this] { forms_.Form18->run(this, today(), reportsAccess_); });

    // The hidden "Импорт": its item stays hidden, its progress goes into the hidden label.
    onTrigger(ImportItem, this, [this] {
        // The import gets the connection string of the data module's database.
        migration::ImportClick(forms_.DataModule6->ADO_DB.connectionString(), Label1);
    });
    // Runs again so that menus which have just gained visible items show.
    updateMenuVisibility();
}

Database& TForm1::db() const {
    return forms_.DataModule6->ADO_DB;
}

// The query follows currentShift_, which only selectShift and enter change.
Dataset& TForm1::currentQuery() {
    return forms_.DataModule6->smenaQuery(currentShift_);
}

// Always in shift order 1 to 4, as journal::reload and enter receive them.
std::array<Dataset*, 4> TForm1::queries() const {
    TDataModule6& dm = *forms_.DataModule6;
    return {&dm.Smena1, &dm.Smena2, &dm.Smena3, &dm.Smena4};
}

// A snapshot of the picker's date, which may be typed but not yet loaded, together with the shift,
// the day-off box and today.
records::JournalDay TForm1::day() const {
    return {DateT->date(), currentShift_, CBox1->isChecked(), today()};
}

// Smena1's data parameter serves as the loaded date. Example: 04.03 is loaded and 05.03 was typed
// without Enter, so the journal reloads 05.03 before the dialog opens.
void TForm1::loadTypedDate() {
    const QDate loaded = forms_.DataModule6->Smena1.param(QStringLiteral("data")).toDate();
    if (DateT->date() != loaded)
        DateTCloseUp();
}

void TForm1::addRecord() {
    loadTypedDate();
    forms_.Form11->run(this, EditMode::Add, day());
}

// Special operations and empty lists are refused silently. The row number is taken before the
// dialog runs because the dialog may reread the journal.
void TForm1::changeRecord(EditMode mode) {
    Dataset& q = currentQuery();
    const std::optional<records::Record> record = records::recordOf(q);
    if (!record || records::isSpecialOperation(record->operationId))
        return;
    const int recNo = q.recNo();
    forms_.Form11->run(this, mode, day(), record);
    // Back on the row the action was taken on (the journal was read again meanwhile).
    if (!q.isEmpty())
        q.setRecNo(recNo);
}

// The query is reopened even when the user declines the delete.
void TForm1::deleteRecord() {
    Dataset& q = currentQuery();
    const std::optional<records::Record> record = records::recordOf(q);
    if (!record)
        return;
    // The record's own shift and date: the date picker may show a date not loaded yet.
    if (msg::ask(records::kAskDelete, records::kAskCaption))
        records::remove(db(), record->id, record->workerId, record->shift, record->date);
    q.close();
    q.open();
}

// A missing role is not Foreman, so it may toggle the mark.
void TForm1::toggleAcceptance() {
    // A foreman does not accept records.
    if (role_ == Role::Foreman)
        return;
    Dataset& q = currentQuery();
    if (q.isEmpty())
        return;
    records::setAcceptance(db(), q.asInt(QStringLiteral("id")),
                           records::toggledAcceptance(q.asString(QStringLiteral("ok"))));
    q.reopenKeepingPosition();
}

// loadTypedDate first makes the painting dialog work on the loaded day. The query is reread
// afterwards so that the rows written there show.
void TForm1::Button7Click() {
    loadTypedDate();
    forms_.Form33->run(this, day());
    currentQuery().reopenKeepingPosition();
}

// Each reference window opens in its list mode with the journal as the window it returns to.
void TForm1::N1Click() {
    forms_.Form5->run(this, TForm5::kListMode);
}
void TForm1::N3Click() {
    forms_.Form3->run(this, TForm3::kListMode);
}
void TForm1::N4Click() {
    forms_.Form4->run(this, TForm4::kListMode);
}
void TForm1::N6Click() {
    forms_.Form8->run(this, TForm8::kListMode);
}
void TForm1::N8Click() {
    forms_.Form26->run(this, TForm26::kListMode);
}

// The lambda calls itself, so it is held in a std::function. A submenu's action gets its
// visibility from its children before it is counted. Example: with only Form19 present, N13 makes
// the Табель menu show, while the maintenance submenu, whose items are all hidden, stays hidden.
void TForm1::updateMenuVisibility() {
    // A menu shows only when it has an item to offer.
    std::function<bool(QMenu*)> refresh = [&](QMenu* m) {
        bool any = false;
        for (QAction* a : m->actions()) {
            if (a->menu())
                a->setVisible(refresh(a->menu()));
            any = any || a->isVisible();
        }
        return any;
    };
    for (QMenu* m : {ReferenceMenu, TabelMenu, ReportsMenu})
        m->menuAction()->setVisible(refresh(m));
}

// The index i runs 0 to 3 while shifts run 1 to 4. Example: shift 4 highlights RadioButton4 only.
// currentShift_ is set last, after the grid already shows the new query.
void TForm1::selectShift(int shift) {
    QRadioButton* buttons[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
    DBGrid2->setDataset(&forms_.DataModule6->smenaQuery(shift));
    for (int i = 0; i < 4; ++i)
        setHighlight(buttons[i],
                     i + 1 == shift ? std::optional(journal::kShiftColor) : std::nullopt);
    currentShift_ = shift;
}

// A radio button switches the shift only when it is checked after the click.
void TForm1::RadioButton1Click() {
    if (RadioButton1->isChecked())
        selectShift(1);
}
void TForm1::RadioButton2Click() {
    if (RadioButton2->isChecked())
        selectShift(2);
}
void TForm1::RadioButton3Click() {
    if (RadioButton3->isChecked())
        selectShift(3);
}
void TForm1::RadioButton4Click() {
    if (RadioButton4->isChecked())
        selectShift(4);
}

// The box only changes its highlight here. day() reads its state when a dialog opens, and it
// reacts to toggles made by code too.
void TForm1::CBox1Click() {
    setHighlight(CBox1, CBox1->isChecked() ? std::optional(journal::kDayOffColor) : std::nullopt);
}

// Errors from all queries are joined one per line into a single message.
void TForm1::reload(const std::optional<QDate>& date) {
    const QStringList errors = journal::reload(queries(), date);
    if (!errors.isEmpty())
        msg::showException(errors.join(QLatin1Char('\n')));
}

// Each activation resets the picker to today. This handler only ticks the box on a weekend, while
// DateTCloseUp sets it both ways.
void TForm1::FormActivate() {
    DateT->setDate(today());
    if (journal::isWeekend(DateT->date()))
        CBox1->setChecked(true);
    reload(DateT->date());
}

// The inner block releases the wait cursor before focus moves to the grid. This runs on Enter,
// when the calendar hides and from loadTypedDate.
void TForm1::DateTCloseUp() {
    {
        WaitCursor wait;
        reload(DateT->date());
        CBox1->setChecked(journal::isWeekend(DateT->date()));
    }
    DBGrid2->setFocus();
}

void TForm1::DateTKeyPress() {
    DateTCloseUp();
}

// Passes no date, unlike the date handlers, which pass the picker's date.
void TForm1::Button8Click() {
    WaitCursor wait;
    reload(std::nullopt);
}

// The Выход menu item runs the same close.
void TForm1::Button4Click() {
    close();
}

// Nothing happens on a tick when no version guard is set.
void TForm1::Timer1Timer() {
    if (versionGuard)
        versionGuard();
}

// The calendar gets 24 pixels more each way than its hint. Its window hiding reloads the journal,
// so choosing a date and dismissing the popup both reload.
void TForm1::prepareCalendar() {
    QCalendarWidget* calendar = DateT->calendarWidget();
    calendar->setMinimumSize(calendar->sizeHint() + QSize(24, 24));
    onHide(calendar->window(), [this] { DateTCloseUp(); });
}

}  // namespace korvet
