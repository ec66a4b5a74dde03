#pragma once

#include <type_traits>
#include <utility>

#include "data/database.h"

namespace korvet {

// Runs `body` inside one transaction (a Transaction guard around it; the transaction commits
// when the body returns and is rolled back when it throws) and returns what the body returns.
//
// When the server undoes the work because of another session, a deadlock or a serialization
// failure (DbError::isConflict), the whole transaction is run again from its start, up to
// kConflictAttempts times in all, after a short random pause that grows with each attempt: the
// user never sees such a conflict, only its outcome. Only the outermost transaction runs again:
// inside a transaction that is already open the conflict goes on to the caller, whose own
// outermost transaction runs again whole. Everything else, and a conflict that outlasts the
// attempts, is thrown as it came.
//
// The body must be safe to run again: it reads what it needs inside the transaction and leaves
// nothing outside the database changed before it returns.
template <class Body>
std::invoke_result_t<Body&> inTransaction(Database& db, Body&& body);

constexpr int kConflictAttempts = 5;

// How many times this process has run a transaction again after a conflict.
int conflictRetries();

namespace detail {
// True when the transaction that ended with `e` after `attempt` attempts is to run again (after
// the pause, counted); false when `e` is to be thrown.
bool retryAfter(const DbError& e, int attempt);
}  // namespace detail

template <class Body>
std::invoke_result_t<Body&> inTransaction(Database& db, Body&& body) {
    using Result = std::invoke_result_t<Body&>;
    const bool outermost = db.transactionDepth() == 0;
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction tx(db);
            if constexpr (std::is_void_v<Result>) {
                body();
                tx.commit();
                return;
            } else {
                Result result = body();
                tx.commit();
                return result;
            }
        } catch (const DbError& e) {
            if (!outermost || !detail::retryAfter(e, attempt))
                throw;
        }
    }
}

}  // namespace korvet
