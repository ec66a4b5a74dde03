/*
 * Takes over the message sink while alive and hands it back to the previous sink on destruction;
 * each shown message is kept until take(), and each question uses up the next queued answer.
 */
#include "tests/support/messagerecorder.h"

namespace korvet::test {

MessageRecorder::MessageRecorder() {
    previous_ = msg::setSink(this);
}

MessageRecorder::~MessageRecorder() {
    msg::setSink(previous_);
}

bool MessageRecorder::show(const msg::Message& m) {
    shown_.push_back(m);
    if (!m.question)
        return false;
    // Plain messages never use an answer, and an empty queue answers No.
    if (answers_.empty())
        return false;
    const bool a = answers_.front();
    answers_.pop_front();
    return a;
}

std::vector<msg::Message> MessageRecorder::take() {
    std::vector<msg::Message> out;
    out.swap(shown_);
    return out;
}

std::vector<QString> MessageRecorder::takeTexts() {
    std::vector<QString> out;
    for (const auto& m : take())
        out.push_back(m.text);
    return out;
}

}  // namespace korvet::test
