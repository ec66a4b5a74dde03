/*
 * Implements the event hooks. Each hook installs an EventHook filter that passes one event type of
 * the widget to a handler inside msg::guarded, and the handler's result decides whether the widget
 * still gets the event. The focus-out, hide and focus-in hooks always pass the event on.
 */
#include "ui/wire.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

namespace korvet {

namespace {

// Runs one kind of event of one widget through a handler before the widget sees it.
class EventHook : public QObject {
public:
    EventHook(QWidget* target, QEvent::Type type, std::function<bool(QEvent*)> handler)
        : QObject(target), target_(target), type_(type), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != target_ || event->type() != type_)
            return false;
        bool used = false;
        // If the handler throws, used stays false and the widget still receives the event.
        msg::guarded([&] { used = handler_(event); });
        return used;
    }

private:
    QWidget* target_;
    QEvent::Type type_;
    std::function<bool(QEvent*)> handler_;
};

void hook(QWidget* control, QEvent::Type type, std::function<bool(QEvent*)> handler) {
    control->installEventFilter(new EventHook(control, type, std::move(handler)));
}

}  // namespace

void onKeyPress(QWidget* control, std::function<bool(QKeyEvent*)> keyDown) {
    hook(control, QEvent::KeyPress,
         [k = std::move(keyDown)](QEvent* e) { return k(static_cast<QKeyEvent*>(e)); });
}

void onMousePress(QWidget* control, std::function<void()> handler) {
    hook(control, QEvent::MouseButtonPress, [control, h = std::move(handler)](QEvent*) {
        // A press on a disabled control goes on to Qt's normal handling.
        if (!control->isEnabled())
            return false;
        h();
        return true;
    });
}

void onFocusOut(QWidget* control, std::function<void()> handler) {
    hook(control, QEvent::FocusOut, [h = std::move(handler)](QEvent*) {
        h();
        return false;
    });
}

void onHide(QWidget* control, std::function<void()> handler) {
    hook(control, QEvent::Hide, [h = std::move(handler)](QEvent*) {
        h();
        return false;
    });
}

void selectOnEntry(QLineEdit* edit) {
    hook(edit, QEvent::FocusIn, [edit](QEvent*) {
        // After the click that brought the focus has placed the cursor.
        QTimer::singleShot(0, edit, [edit] {
            if (edit->hasFocus())
                edit->selectAll();
        });
        return false;
    });
}

}  // namespace korvet
