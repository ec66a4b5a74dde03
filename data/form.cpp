/*
 * Routes all modal showing through showModal. When a handler is set (tests), the window is shown
 * and the handler returns its result; otherwise QDialog::exec runs. FormActivate runs once the
 * window is up.
 */
#include "data/form.h"

#include "data/messages.h"

namespace korvet {

namespace {
ModalHandler& handler() {
    static ModalHandler h;
    return h;
}
}  // namespace

ModalHandler setModalHandler(ModalHandler h) {
    // The old handler is returned so that a test can put it back.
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
        r = handler()(*this);
        if (isVisible())
            done(r);
    } else {
        QMetaObject::invokeMethod(
            this, [this] { msg::guarded([this] { FormActivate(); }); }, Qt::QueuedConnection);
        r = exec();
    }
    modal_ = false;
    return r;
}

int Form::showChild(Form& child) {
    const int r = child.showModal();
    msg::guarded([this] { FormActivate(); });
    return r;
}

}  // namespace korvet
