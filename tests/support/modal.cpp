/*
 * Replaces the modal handler while alive, restores the previous one on destruction, and fails the
 * test when expected windows were never shown. Each modal form must match the front expectation's
 * type name; its script then works the form and sets the result that is returned.
 */
#include "tests/support/modal.h"

namespace korvet::test {

ModalScripts::ModalScripts() {
    previous_ = setModalHandler([this](Form& f) { return handle(f); });
}

ModalScripts::~ModalScripts() {
    setModalHandler(std::move(previous_));
    EXPECT_TRUE(queue_.empty()) << queue_.size() << " expected modal window(s) never shown";
}

int ModalScripts::handle(Form& f) {
    ++shown_;
    if (queue_.empty() || std::string(queue_.front().type) != typeid(f).name()) {
        ADD_FAILURE() << "unexpected modal window " << typeid(f).name() << " \""
                      << f.windowTitle().toStdString() << "\"";
        return QDialog::Rejected;
    }
    Entry e = std::move(queue_.front());
    queue_.pop_front();
    e.run(f);
    return f.result();
}

}  // namespace korvet::test
