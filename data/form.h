#pragma once

#include <QDialog>
#include <functional>

namespace korvet {

// Base of every window: a dialog with the caller-set mode Tag, an activation hook and modal
// showing through one place, so that tests can drive a modal window without an event loop.
class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);

    // The caller's mode: 0 list mode, other values the caller's pick mode or dialog mode.
    int Tag = 0;

    // Shows the window modally and returns its result (QDialog::Accepted / Rejected). The window
    // is activated (FormActivate) once it is on screen.
    int showModal();
    // Shows another window modally from this one; when it closes this window is activated again,
    // as it becomes the focused window once more.
    int showChild(Form& child);

    // Runs when the window becomes the focused window: when it is shown and again each time a
    // window shown from it closes. Message boxes do not count.
    virtual void FormActivate() {}

    // True while the window is shown modally.
    bool isShownModal() const { return modal_; }

private:
    bool modal_ = false;
};

// Replaces the modal loop (for tests): the handler gets the shown window and returns its result
// after driving it. nullptr restores QDialog::exec().
using ModalHandler = std::function<int(Form&)>;
ModalHandler setModalHandler(ModalHandler handler);

}  // namespace korvet
