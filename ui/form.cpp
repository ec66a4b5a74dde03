/*
 * Implements the window base. Modal showing goes through one static handler that tests can
 * replace, and falls back to QDialog::exec() when there is none. showFrom sizes the window to its
 * content, centres it on the calling window and hands it to that window's showChild, which
 * reactivates the caller once the child closes. FormActivate runs through msg::guarded both when a
 * window opens and when a window shown from it closes.
 */
#include "ui/form.h"

#include <QLayout>
#include <QScreen>

#include "ui/messages.h"

namespace korvet {

namespace {
// A function-local static, so the handler exists on first use whatever the order of static
// initialisation.
ModalHandler& handler() {
    static ModalHandler h;
    return h;
}
}  // namespace

ModalHandler setModalHandler(ModalHandler h) {
    ModalHandler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

Form::Form(QWidget* parent) : QDialog(parent) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

int Form::showModal() {
    modal_ = true;
    setResult(QDialog::Rejected);
    int r;
    if (handler()) {
        setModal(true);
        show();
        msg::guarded([this] { FormActivate(); });
        // The handler drives the window and returns its result. A window it left visible is then
        // closed here with that result through done(r).
        r = handler()(*this);
        if (isVisible())
            done(r);
    } else {
        // Queued, so FormActivate runs from inside exec()'s event loop once the window is on
        // screen, not before it appears.
        QMetaObject::invokeMethod(
            this, [this] { msg::guarded([this] { FormActivate(); }); }, Qt::QueuedConnection);
        r = exec();
    }
    modal_ = false;
    return r;
}

int Form::showFrom(Form* from) {
    fitToContent();
    if (!from)
        return showModal();
    if (from->isVisible())
        move(from->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    return from->showChild(*this);
}

void Form::fitToContent() {
    if (layout())
        layout()->activate();
    // The size hint is read only after the layout has been activated, so it reflects the current
    // content.
    QSize size = sizeHint();
    // Within the screen, room left for the window's frame and title (adjustSize() would stop
    // at two thirds of the screen, and a list as wide as its columns would scroll sideways).
    if (const QScreen* s = screen())
        size = size.boundedTo(s->availableGeometry().size() - QSize(16, 40));
    if (size.isValid())
        resize(size);
}

void Form::setFixedBorder() {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    if (layout())
        layout()->setSizeConstraint(QLayout::SetFixedSize);
}

int Form::showChild(Form& child) {
    const int r = child.showModal();
    msg::guarded([this] { FormActivate(); });
    return r;
}

void Form::nameComponents(std::initializer_list<std::pair<QObject*, const char*>> components) {
    for (const auto& [component, name] : components)
        component->setObjectName(QString::fromLatin1(name));
}

}  // namespace korvet
