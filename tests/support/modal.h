#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <deque>
#include <functional>
#include <typeinfo>

#include "ui/form.h"

namespace korvet::test {

// Drives modal windows in tests: each expected window gets a script that works it (fills
// fields, presses buttons) and so decides its result; a modal window nobody expected fails the
// test and is closed with Rejected.
class ModalScripts {
public:
    ModalScripts();
    ~ModalScripts();

    // Expects the next modal window to be a W and runs script on it.
    template <class W>
    void expect(std::function<void(W&)> script) {
        queue_.push_back({typeid(W).name(), [script](Form& f) { script(static_cast<W&>(f)); }});
    }
    bool allShown() const { return queue_.empty(); }
    int shownCount() const { return shown_; }

private:
    struct Entry {
        const char* type;
        std::function<void(Form&)> run;
    };
    int handle(Form& f);
    std::deque<Entry> queue_;
    int shown_ = 0;
    ModalHandler previous_;
};

}  // namespace korvet::test
