// The statements whose texts are the contract with the shared database: each is sent exactly as
// it stands here, byte for byte. Builders whose texts carry values are checked with fixed values.
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <vector>

#include "data/datamodule.h"

namespace korvet {
namespace {

struct Sent {
    const char* name;
    std::function<QString()> text;
    QString expected;
};

const std::vector<Sent>& statements() {
    static const std::vector<Sent> all = {
        // --- data
        {"workers list", [] { return sqltext::kWorkers; },
         QStringLiteral("select * from accounts_dep.person order by fio")},
        // --- reference
        // --- journal
        // --- maintenance
        // --- timesheets
        // --- reports
        // --- migration
        // --- app
    };
    return all;
}

TEST(Statements, AreSentAsTheyStand) {
    for (const Sent& s : statements())
        EXPECT_EQ(s.text(), s.expected) << s.name;
}

}  // namespace
}  // namespace korvet
