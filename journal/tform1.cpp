#include "journal/tform1.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "data/datamodule.h"
#include "journal/journal_view.h"
#include "journal/record_actions.h"
#include "reference/tform26.h"
#include "reference/tform3.h"
#include "reference/tform4.h"
#include "reference/tform5.h"
#include "reference/tform8.h"
#include "ui/messages.h"

namespace korvet {

namespace {

// The chosen shift and a day off are shown with a coloured background and bold text.
void setHighlight(QWidget* w, const std::optional<QColor>& background) {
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
        w->setPalette(QPalette());
        w->setAutoFillBackground(false);
    }
}

// The hourglass while the journal loads.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

QPushButton* makeButton(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    b->setDefault(false);
    const QFontMetrics fm(b->font());
    b->setMinimumWidth(std::max(fm.horizontalAdvance(caption) + 28, 96));
    return b;
}

}  // namespace

TForm1::TForm1(Forms& forms, QWidget* parent)
    : Form(parent),
      ver(&forms.DataModule6->ADO_DB, QStringLiteral("select * from accounts_dep.ver")),
      forms_(forms) {
    setWindowTitle(QStringLiteral("Табель"));
    buildMenu();
    buildLayout();

    Timer1 = new QTimer(this);
    Timer1->setInterval(30000);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1->start();

    selectShift(1);
    updateMenuVisibility();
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

    ExitItem = MainMenu1->addAction(QStringLiteral("Выход"));
    connect(ExitItem, &QAction::triggered, this, [this] { Button4Click(); });
    ImportItem = MainMenu1->addAction(QStringLiteral("Импорт"));
    ImportItem->setVisible(false);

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
    DateT->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DateT->setDate(today());
    DateT->setMinimumWidth(
        QFontMetrics(DateT->font()).horizontalAdvance(QStringLiteral("00.00.00000")) + 40);
    RadioButton1->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{RadioButton1, RadioButton2, RadioButton3,
                                                      RadioButton4, CBox1}) {
        w->setContentsMargins(6, 2, 6, 2);
        top->addWidget(w);
    }
    top->addSpacing(12);
    top->addWidget(DateT);
    top->addStretch(1);

    connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
    connect(RadioButton3, &QRadioButton::clicked, this, [this] { RadioButton3Click(); });
    connect(RadioButton4, &QRadioButton::clicked, this, [this] { RadioButton4Click(); });
    connect(CBox1, &QCheckBox::toggled, this, [this] { CBox1Click(); });
    // The calendar is made when it is first opened (see eventFilter).
    DateT->installEventFilter(this);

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

    PopupMenu1 = new QMenu(this);
    CopyItem = PopupMenu1->addAction(QStringLiteral("Копия"));
    CopyItem->setVisible(false);
    Button1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Button1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (Button1->isEnabled() && CopyItem->isVisible())
            PopupMenu1->exec(Button1->mapToGlobal(pos));
    });

    connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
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

void TForm1::hook(QAction* item, std::function<void()> handler) {
    connect(item, &QAction::triggered, this,
            [handler = std::move(handler)] { msg::guarded(handler); });
    item->setVisible(true);
}

void TForm1::hook(QPushButton* button, std::function<void()> handler) {
    connect(button, &QPushButton::clicked, this,
            [handler = std::move(handler)] { msg::guarded(handler); });
    button->setVisible(true);
}

void TForm1::connectWindows() {
    // Each window that opens from the journal is hooked in here once it is part of the
    // program; the control then shows. Windows come back to the journal through showChild, so
    // the journal is activated again when they close.
    // The record actions; adding, changing and copying go through the entry dialog.
    if (forms_.Form11) {
        hook(Button1, [this] { record_actions::add(forms_); });
        hook(Button2, [this] { record_actions::change(forms_); });
        hook(CopyItem, [this] { record_actions::copy(forms_); });
    }
    hook(Button3, [this] { record_actions::remove(forms_); });
    connect(DBGrid2, &DbGrid::rowDoubleClicked, this,
            [this] { msg::guarded([this] { record_actions::toggleAccept(forms_); }); });

    // Main menu "Справочники".
    if (forms_.Form5)
        hook(N1, [this] { N1Click(); });
    if (forms_.Form3)
        hook(N3, [this] { N3Click(); });
    if (forms_.Form4)
        hook(N4, [this] { N4Click(); });
    if (forms_.Form8)
        hook(N6, [this] { N6Click(); });
    if (forms_.Form26)
        hook(N8, [this] { N8Click(); });
    updateMenuVisibility();
}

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

void TForm1::selectShift(int shift) {
    QRadioButton* buttons[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
    DBGrid2->setDataset(&forms_.DataModule6->smenaQuery(shift));
    for (int i = 0; i < 4; ++i)
        setHighlight(buttons[i],
                     i + 1 == shift ? std::optional(journal::kShiftColor) : std::nullopt);
    currentShift = shift;
}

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

void TForm1::CBox1Click() {
    setHighlight(CBox1, CBox1->isChecked() ? std::optional(journal::kDayOffColor) : std::nullopt);
}

void TForm1::reload(const std::optional<QDate>& date) {
    const QStringList errors = journal::reload(*forms_.DataModule6, date);
    if (!errors.isEmpty())
        msg::showException(errors.join(QLatin1Char('\n')));
}

void TForm1::FormActivate() {
    DateT->setDate(today());
    if (journal::isWeekend(DateT->date()))
        CBox1->setChecked(true);
    reload(DateT->date());
}

void TForm1::DateTCloseUp() {
    msg::guarded([&] {
        {
            WaitCursor wait;
            reload(DateT->date());
            CBox1->setChecked(journal::isWeekend(DateT->date()));
        }
        DBGrid2->setFocus();
    });
}

void TForm1::DateTKeyPress() {
    DateTCloseUp();
}

void TForm1::Button8Click() {
    msg::guarded([&] {
        WaitCursor wait;
        reload(std::nullopt);
    });
}

void TForm1::Button4Click() {
    close();
}

void TForm1::Timer1Timer() {
    msg::guarded([&] {
        if (versionGuard)
            versionGuard();
    });
}

void TForm1::prepareCalendar() {
    if (calendarPopup_)
        return;
    QCalendarWidget* calendar = DateT->calendarWidget();
    calendar->setMinimumSize(calendar->sizeHint() + QSize(24, 24));
    calendarPopup_ = calendar->window();
    calendarPopup_->installEventFilter(this);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DateT) {
        switch (event->type()) {
            case QEvent::KeyPress: {
                prepareCalendar();  // before a key can open it
                const auto* k = static_cast<QKeyEvent*>(event);
                if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                    DateT->interpretText();
                    DateTKeyPress();
                    return true;
                }
                break;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                prepareCalendar();  // before a click can open it
                break;
            default:
                break;
        }
    } else if (watched == calendarPopup_ && event->type() == QEvent::Hide) {
        DateTCloseUp();
    }
    return Form::eventFilter(watched, event);
}

}  // namespace korvet
