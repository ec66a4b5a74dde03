#include "app/versionguard.h"

#include "data/dataset.h"

namespace korvet::versionguard {

namespace {

bool older(const BuildStamp& a, const BuildStamp& b) {
    return a.date < b.date || (a.date == b.date && a.time < b.time);
}

BuildStamp storedStamp(const Dataset& ver) {
    return {ver.asInt(QStringLiteral("d")), ver.asInt(QStringLiteral("t"))};
}

// Closes the dataset when the check leaves, also by an error.
struct Closer {
    Dataset& ds;
    ~Closer() { ds.close(); }
};

}  // namespace

Result check(Database& db, Dataset& ver, const BuildStamp& build, QString& decimalSeparator) {
    Closer closer{ver};
    ver.close();
    ver.open();
    ver.first();
    decimalSeparator = ver.asString(QStringLiteral("delim"));

    const bool hasRow = !ver.isEmpty();
    if (!hasRow || older(storedStamp(ver), build)) {
        db.exec(hasRow ? kRaiseSql : kInsertSql,
                {{QStringLiteral("d"), build.date}, {QStringLiteral("t"), build.time}});
        // Read the stored stamp again: another workstation may have written a newer one.
        ver.close();
        ver.open();
        ver.first();
    }

    return older(build, storedStamp(ver)) ? Result::Outdated : Result::Current;
}

}  // namespace korvet::versionguard
