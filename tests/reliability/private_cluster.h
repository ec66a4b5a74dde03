#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace korvet::test {

// A PostgreSQL 15 server of the test's own, in a temporary folder, on a free loopback port,
// with the role sys of the client: a server the test may stop and start again without
// disturbing the shared one. Run as the system user postgres when the test runs as root.
class PrivateCluster {
public:
    // Where initdb and pg_ctl are.
    static QString binDir();
    // True when the server programs are installed.
    static bool available();

    PrivateCluster();
    ~PrivateCluster();
    PrivateCluster(const PrivateCluster&) = delete;
    PrivateCluster& operator=(const PrivateCluster&) = delete;

    // Makes the cluster and starts it; false with error() on failure.
    bool create();
    bool start();
    bool stop();  // fast shutdown: sessions are ended, the server is down when it returns
    const QString& error() const { return error_; }
    int port() const { return port_; }

    // A database of the client's definition (db/schema.sql).
    bool createDatabase(const QString& name);
    // The client's connection string for a database of this server.
    QString connectionString(const QString& database) const;

private:
    bool run(const QString& program, const QStringList& args, bool asOwner, int timeoutMs,
             const QString& input = {});
    bool psql(const QString& database, const QStringList& args);
    QString dataDir() const;

    QTemporaryDir dir_;
    int port_ = 0;
    bool running_ = false;
    QString error_;
};

}  // namespace korvet::test
