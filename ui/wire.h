#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QObject>
#include <functional>

#include "ui/messages.h"

class QKeyEvent;
class QLineEdit;
class QWidget;

// The one place where a control meets its handler. Every handler runs through the error guard:
// an exception it throws is shown with the standard error display and goes no further, and the
// event loop goes on.
namespace korvet {

// Any signal of any control; the signal's arguments are not passed on.
template <typename Sender, typename Signal>
void wire(Sender* control, Signal signal, QObject* context, std::function<void()> handler) {
    QObject::connect(control, signal, context, [h = std::move(handler)] { msg::guarded(h); });
}

// A click of a button.
inline void onClick(QAbstractButton* button, QObject* context, std::function<void()> handler) {
    wire(button, &QAbstractButton::clicked, context, std::move(handler));
}

// A menu item or other action.
inline void onTrigger(QAction* action, QObject* context, std::function<void()> handler) {
    wire(action, &QAction::triggered, context, std::move(handler));
}

// Hands every key press in `control` to `keyDown` before the control sees it; a key it used up
// (true) goes no further. An error in `keyDown` is shown and the key goes on to the control.
void onKeyPress(QWidget* control, std::function<bool(QKeyEvent*)> keyDown);

// Hands every mouse press in `control` to `handler` instead of the control (a read-only field
// that opens a picker when clicked). Only while the control is enabled.
void onMousePress(QWidget* control, std::function<void()> handler);

// Runs `handler` when `control` loses the keyboard focus (the field's "exit").
void onFocusOut(QWidget* control, std::function<void()> handler);

// Runs `handler` when `control` is hidden (a pop-up closes).
void onHide(QWidget* control, std::function<void()> handler);

// Selects the whole text of `edit` when it receives the focus, by click or by Tab, so that what
// is typed next replaces it ("0" and 7 give "7").
void selectOnEntry(QLineEdit* edit);

// The hourglass for the length of a scope.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace korvet
