#pragma once

#include <QString>
#include <deque>
#include <vector>

#include "ui/messages.h"

namespace korvet::test {

// Records every message box instead of showing it; answers questions from a queue.
class MessageRecorder : public msg::Sink {
public:
    MessageRecorder();
    ~MessageRecorder() override;

    bool show(const msg::Message& m) override;

    // Answers for the next questions, in order (true = Yes). An unanswered question gets No.
    void answer(bool yes) { answers_.push_back(yes); }

    // The messages shown since the last take(), and forgets them.
    std::vector<msg::Message> take();
    const std::vector<msg::Message>& shown() const { return shown_; }
    // The texts shown since the last take(), and forgets them.
    std::vector<QString> takeTexts();

private:
    msg::Sink* previous_;
    std::vector<msg::Message> shown_;
    std::deque<bool> answers_;
};

}  // namespace korvet::test
