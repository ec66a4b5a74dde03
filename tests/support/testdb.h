#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <memory>

#include "data/datamodule.h"
#include "tests/support/messagerecorder.h"

namespace korvet::test {

// Database server of the tests (KORVET_TEST_SERVER, 127.0.0.1 by default).
QString testServer();

// The administrator role of the test server (made by scripts/db-start.sh): it creates and drops
// the test databases, owns them, and runs the set-up that needs more than the client's rights.
inline const char* const kAdminRole = "korvet_admin";
// The connection string of the administrator to a database of the test server; the password is
// the one scripts/db-start.sh keeps in libpq's password file (~/.pgpass, or PGPASSFILE).
QString adminConnectionString(const QString& database);

// Creates a database cloned from a template and drops it again.
class ScratchDatabase {
public:
    explicit ScratchDatabase(const QString& templateName);
    ~ScratchDatabase();
    const QString& name() const { return name_; }
    QString connectionString() const;

private:
    QString name_;
};

// The templates made by the test set-up: the schema with its reserved rows only, and the same
// with the demo data.
inline const char* const kEmptyTemplate = "korvet_tpl_empty";
inline const char* const kDemoTemplate = "korvet_tpl_demo";

// Each test gets a fresh database and a data module connected to it, and records the message
// boxes; an error box the test did not take() fails the test.
class DbTest : public ::testing::Test {
protected:
    virtual const char* templateName() const { return kEmptyTemplate; }
    void SetUp() override;
    void TearDown() override;

    // Runs a set-up statement on the test database as the administrator (fails the test on
    // error).
    void exec(const QString& sql);
    // First column of the first row of a query (invalid when no row).
    QVariant scalar(const QString& sql);
    // A second connection to the same database, as another workstation would have.
    std::unique_ptr<Database> otherConnection();
    // A connection to the same database as the administrator, for a session that needs more
    // than the client's rights.
    std::unique_ptr<Database> adminConnection();

    std::unique_ptr<ScratchDatabase> db;
    std::unique_ptr<TDataModule6> dm;
    MessageRecorder messages;
};

class DemoDbTest : public DbTest {
protected:
    const char* templateName() const override { return kDemoTemplate; }
};

}  // namespace korvet::test
