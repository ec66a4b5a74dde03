#pragma once

#include <QDialog>
#include <functional>
#include <initializer_list>
#include <utility>

namespace korvet {

// Base of every window: a dialog with its mode Tag, an activation hook and modal showing through
// one place, so that tests can drive a modal window without an event loop.
//
// The window contract: a window owns its widgets and opens through one public call of its own,
// `run(...)`, that takes the window it is opened from, the mode and the values it needs, and
// returns what it produced (a chosen row, a saved id, whether anything was written). The window
// sets its own Tag from the mode it is given; no caller touches another window's widgets or Tag.
// Event handlers read the widgets and call named logic functions that take values, return a
// result or throw, and never show a box; the window tells the user through korvet::msg.
class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);

    // The window's mode as its last run() set it: 0 list mode, other values the caller's pick
    // mode or the dialog mode.
    int tag() const { return Tag; }

    // Shows the window modally and returns its result (QDialog::Accepted / Rejected). The window
    // is activated (FormActivate) once it is on screen.
    int showModal();
    // Shows another window modally from this one; when it closes this window is activated again,
    // as it becomes the focused window once more.
    int showChild(Form& child);
    // Shows this window modally over `from` (centred on it), or on its own when there is none,
    // as large as its content asks within the screen; what every run() ends with.
    int showFrom(Form* from);

    // A fixed border: the window keeps the size of its content and offers neither maximise nor
    // resize.
    void setFixedBorder();

    // Runs when the window becomes the focused window: when it is shown and again each time a
    // window shown from it closes. Message boxes do not count.
    virtual void FormActivate() {}

    // True while the window is shown modally.
    bool isShownModal() const { return modal_; }

protected:
    int Tag = 0;

    // Gives each component of the window its name (Button1, Edit3, DBGrid1, ...), by which
    // tests and tools find it: the components themselves are the window's own.
    void nameComponents(std::initializer_list<std::pair<QObject*, const char*>> components);

private:
    // Sizes the window to its content's size hint, within the screen.
    void fitToContent();

    bool modal_ = false;
};

// Replaces the modal loop (for tests): the handler gets the shown window and returns its result
// after driving it. nullptr restores QDialog::exec().
using ModalHandler = std::function<int(Form&)>;
ModalHandler setModalHandler(ModalHandler handler);

}  // namespace korvet
