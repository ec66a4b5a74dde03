#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "app/buildstamp.h"
#include "data/dataset.h"
#include "ui/form.h"
#include "ui/forms.h"

namespace korvet {

// The login window ("Авторизация (build: …)"), the application's main window: an access code
// selects a role, then the journal is shown; closing this window ends the process. It also
// runs the version guard, on each activation and on the journal's 30-second timer.
class TForm23 : public Form {
    Q_OBJECT
public:
    explicit TForm23(Forms& forms, QWidget* parent = nullptr);

    // The compile date and time texts the build stamp is computed from.
    BuildTexts buildTexts = programBuildTexts();
    // The settings row accounts_dep.ver, read and written by the version guard.
    Dataset ver;

    // The guard as the journal's timer runs it: errors go to the standard error display, apart
    // from a lost connection, which is left to the user's next action; a tick that comes while
    // the previous run's message is on screen does nothing.
    void VersionGuardTick();

    void FormActivate() override;
    // Timer1 fires: the end of the process is requested.
    void Timer1Timer();

    // True once the end of the process has been requested.
    bool endIsRequested() const { return endRequested_; }

    // Runs once, right after the window has been drawn for the first time.
    std::function<void()> afterFirstPaint;
    // Runs before an access code is checked.
    std::function<void()> beforeLogin;

signals:
    // The process is to end with the given exit code (0 for a normal end).
    void endRequested(int exitCode);

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void done(int r) override;

private:
    void requestEnd(int exitCode);
    // The version guard. Runs the check (database errors are thrown); when a newer build has
    // connected, arms Timer1, shows the message and requests the end of the process. Does
    // nothing once the end is requested.
    void VersionGuard();
    void Button1Click();
    void Button2Click();

    QLineEdit* Edit1;      // the access code, shown as "*"
    QPushButton* Button1;  // "Вход" (Enter)
    QPushButton* Button2;  // "Отмена" (Esc)
    // Armed by a failing version guard: ends the process 5 seconds later.
    QTimer* Timer1;

    Forms& forms_;
    // This build's stamp, as the guard computed it last.
    BuildStamp build_;
    bool guardBusy_ = false;
    bool endRequested_ = false;
    bool showingJournal_ = false;
};

// Exit codes of the process.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitNoConnection = 1;
inline constexpr int kExitOutdatedBuild = 2;
inline constexpr int kExitStartupError = 3;

}  // namespace korvet
