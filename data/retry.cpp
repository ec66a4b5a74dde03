#include "data/retry.h"

#include <QRandomGenerator>
#include <QThread>
#include <atomic>

namespace korvet {

namespace {
std::atomic<int> retries{0};
}  // namespace

int conflictRetries() {
    return retries.load();
}

bool detail::retryAfter(const DbError& e, int attempt) {
    if (!e.isConflict() || attempt >= kConflictAttempts)
        return false;
    ++retries;
    // Apart at random, so that the two sessions that met do not meet again at once.
    const int ms = attempt * (5 + int(QRandomGenerator::global()->bounded(20)));
    QThread::msleep(ulong(ms));
    return true;
}

}  // namespace korvet
