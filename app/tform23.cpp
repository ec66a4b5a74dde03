#include "app/tform23.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QVBoxLayout>
#include <utility>

#include "app/login.h"
#include "app/versionguard.h"
#include "data/datamodule.h"
#include "journal/tform1.h"
#include "ui/messages.h"
#include "ui/wire.h"

namespace korvet {

TForm23::TForm23(Forms& forms, QWidget* parent)
    : Form(parent), ver(&forms.DataModule6->ADO_DB, versionguard::kVerSql), forms_(forms) {
    setWindowTitle(QStringLiteral("Авторизация"));

    Edit1 = new QLineEdit(this);
    Edit1->setEchoMode(QLineEdit::Password);
    // Every character shown as "*".
    Edit1->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    Edit1->setMinimumWidth(QFontMetrics(Edit1->font()).averageCharWidth() * 32);
    Button1 = new QPushButton(QStringLiteral("Вход"), this);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Отмена"), this);
    Button2->setAutoDefault(false);
    onClick(Button1, this, [this] { Button1Click(); });
    onClick(Button2, this, [this] { Button2Click(); });

    Timer1 = new QTimer(this);
    Timer1->setInterval(5000);
    Timer1->setSingleShot(true);
    wire(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 16, 16, 12);
    root->setSpacing(12);
    root->addWidget(Edit1);
    root->addLayout(buttons);

    // The title carries the build stamp (a window manager may set it in bold): the window keeps
    // room for it beside the title bar's buttons.
    QFont titleFont = font();
    titleFont.setBold(true);
    const int titleWidth =
        QFontMetrics(titleFont).horizontalAdvance(loginTitle(BuildStamp{20000101, 86399})) + 140;
    // The fixed border sizes the window to its content: the code field takes the width.
    Edit1->setMinimumWidth(std::max(Edit1->minimumWidth(), titleWidth - 32));
    setFixedBorder();
    nameComponents(
        {{Edit1, "Edit1"}, {Button1, "Button1"}, {Button2, "Button2"}, {Timer1, "Timer1"}});
}

void TForm23::requestEnd(int exitCode) {
    if (endRequested_)
        return;
    endRequested_ = true;
    emit endRequested(exitCode);
}

void TForm23::VersionGuard() {
    if (endRequested_)
        return;
    TDataModule6& dm = *forms_.DataModule6;
    build_ = buildStampOf(buildTexts.date, buildTexts.time);
    if (versionguard::check(dm.ADO_DB, ver, build_, dm.decimalSeparator) ==
        versionguard::Result::Current)
        return;
    Timer1->start();
    msg::error(versionguard::kOutdatedMessage);
    requestEnd(kExitOutdatedBuild);
}

void TForm23::VersionGuardTick() {
    // A tick that comes while the guard's message or error is still on screen does nothing:
    // one message per failure.
    if (guardBusy_)
        return;
    QScopedValueRollback<bool> busy(guardBusy_, true);
    msg::guarded([this] {
        // Nobody acted: a connection found lost is not told here, where a box would come every
        // half minute while the server is down. The user's next action opens the connection
        // again, or says once that it is lost.
        try {
            VersionGuard();
        } catch (const ConnectionLost&) {
        }
    });
}

void TForm23::FormActivate() {
    QScopedValueRollback<bool> busy(guardBusy_, true);
    // A database error keeps the previous title.
    if (!msg::guarded([this] { VersionGuard(); }))
        return;
    setWindowTitle(loginTitle(build_));
}

void TForm23::showEvent(QShowEvent* e) {
    Form::showEvent(e);
    if (e->spontaneous())
        return;
    // The window is activated once it is on screen.
    QMetaObject::invokeMethod(
        this, [this] { msg::guarded([this] { FormActivate(); }); }, Qt::QueuedConnection);
}

void TForm23::paintEvent(QPaintEvent* e) {
    Form::paintEvent(e);
    if (afterFirstPaint)
        std::exchange(afterFirstPaint, nullptr)();
}

void TForm23::Button1Click() {
    if (beforeLogin)
        beforeLogin();
    // A refused code is handed to the journal too, which keeps what any login leaves behind:
    // shift 1, the code entered, "Табель" disabled for any but an administrator.
    const login::Result entered = login::check(Edit1->text());
    forms_.Form1->enter(entered.code, entered.role);
    if (!entered.role) {
        msg::error(login::kRefusedMessage);
        return;
    }
    login::identifySession(forms_.DataModule6->ADO_DB, *entered.role);
    showingJournal_ = true;
    hide();
    forms_.Form1->run();
    showingJournal_ = false;
    // The journal closed: so does the login window, and with it the process.
    close();
    requestEnd(kExitNormal);
}

void TForm23::Button2Click() {
    close();
}

void TForm23::Timer1Timer() {
    requestEnd(kExitOutdatedBuild);
}

void TForm23::done(int r) {
    Form::done(r);
    // Esc, "Отмена" and the close box end the process: this is the main window.
    if (!showingJournal_)
        requestEnd(kExitNormal);
}

}  // namespace korvet
