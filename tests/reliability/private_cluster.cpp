/*
 * Runs a throwaway PostgreSQL server in a temporary folder that is removed with the object. create
 * picks a free loopback port, writes the password file, runs initdb with the superuser sys,
 * appends listen, socket and durability settings to postgresql.conf and calls start.
 * createDatabase and psql then talk to the server over TCP on that port. Every external program
 * goes through run, which supplies the password in the environment, switches to the postgres user
 * when the test runs as root, bounds the wait and leaves the reason of any failure in error_.
 * running_ tells the destructor whether the server still has to be stopped.
 */
#include "tests/reliability/private_cluster.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "data/database.h"

namespace korvet::test {

namespace {

// Written to the file initdb reads for the superuser's password and put into PGPASSWORD for every
// program run, so psql passes the scram-sha-256 check on TCP connections.
const char* const kPassword = "plomkat";

// A loopback port nobody listens on, from 55432 up.
int freePort() {
    for (int port = 55432; port < 55632; ++port) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0)
            return 0;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool free = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        if (free)
            return port;
    }
    return 0;
}

// PostgreSQL's server programs refuse to run as root, so an effective user id of 0 means initdb
// and pg_ctl must run through runuser as postgres, with the folder handed to that user.
bool runAsPostgres() {
    return ::geteuid() == 0;
}

}  // namespace

QString PrivateCluster::binDir() {
    return QStringLiteral("/usr/lib/postgresql/15/bin");
}

bool PrivateCluster::available() {
    return QFileInfo(binDir() + QStringLiteral("/initdb")).isExecutable() &&
           QFileInfo(binDir() + QStringLiteral("/pg_ctl")).isExecutable();
}

// The XXXXXX is replaced by random characters and the folder is made right away; whether that
// worked is checked only in create.
PrivateCluster::PrivateCluster()
    : dir_(QDir::tempPath() + QStringLiteral("/korvet-cluster-XXXXXX")) {}

// Immediate mode skips the checkpoint, as the data is thrown away: the QTemporaryDir member is
// destroyed after this body and removes the folder, so the server must be down first. Only a
// server this object started and has not stopped is touched.
PrivateCluster::~PrivateCluster() {
    if (running_)
        run(binDir() + QStringLiteral("/pg_ctl"),
            {QStringLiteral("-D"), dataDir(), QStringLiteral("-m"), QStringLiteral("immediate"),
             QStringLiteral("-w"), QStringLiteral("stop")},
            true, 30000);
}

QString PrivateCluster::dataDir() const {
    return dir_.filePath(QStringLiteral("data"));
}

// Output and errors are merged so a failure message holds both; any input is written as UTF-8 and
// the write channel is closed in every case so a program reading stdin sees its end. A program
// still running after timeoutMs is killed and reaped before false is returned.
bool PrivateCluster::run(const QString& program, const QStringList& args, bool asOwner,
                         int timeoutMs, const QString& input) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), QString::fromLatin1(kPassword));
    env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c client_min_messages=warning"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir_.path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    // asOwner matters only when running as root; psql passes false, since it connects over TCP
    // with the password from the environment rather than as owner of the files.
    if (asOwner && runAsPostgres())
        p.start(QStringLiteral("runuser"),
                QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                            program} +
                    args);
    else
        p.start(program, args);
    if (!p.waitForStarted(10000)) {
        error_ = program + QStringLiteral(": does not start");
        return false;
    }
    if (!input.isEmpty())
        p.write(input.toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        error_ = program + QStringLiteral(": no answer in time");
        return false;
    }
    // A crash and a nonzero exit code both fail; error_ then holds the command line and everything
    // the program printed.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error_ = program + QStringLiteral(" ") + args.join(QLatin1Char(' ')) +
                 QStringLiteral(":\n") + QString::fromLocal8Bit(p.readAll());
        return false;
    }
    return true;
}

// Steps run in order and stop at the first failure, leaving its reason in error_ and running_
// false.
bool PrivateCluster::create() {
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    port_ = freePort();
    if (port_ == 0) {
        error_ = QStringLiteral("no free port");
        return false;
    }
    const QString pwfile = dir_.filePath(QStringLiteral("pw"));
    {
        // The block closes the file before initdb reads it, so the password is on disk by then.
        QFile f(pwfile);
        if (!f.open(QIODevice::WriteOnly)) {
            error_ = QStringLiteral("cannot write ") + pwfile;
            return false;
        }
        f.write(kPassword);
    }
    if (runAsPostgres()) {
        const passwd* pw = ::getpwnam("postgres");
        if (!pw) {
            error_ = QStringLiteral("no user postgres");
            return false;
        }
        // initdb running as postgres must create the data folder inside the temporary folder and
        // read the password file, both made by root.
        for (const QString& path : {dir_.path(), pwfile})
            if (::chown(QFile::encodeName(path).constData(), pw->pw_uid, pw->pw_gid) != 0) {
                error_ = QStringLiteral("cannot hand ") + path + QStringLiteral(" to postgres");
                return false;
            }
    }
    // The superuser is named sys; socket connections are trusted while TCP ones need the password;
    // the encoding is UTF8 with the C.UTF-8 locale, and --no-sync skips flushing the new files to
    // disk.
    if (!run(binDir() + QStringLiteral("/initdb"),
             {QStringLiteral("-D"), dataDir(), QStringLiteral("-U"), QStringLiteral("sys"),
              QStringLiteral("--pwfile=") + pwfile, QStringLiteral("--auth-local=trust"),
              QStringLiteral("--auth-host=scram-sha-256"), QStringLiteral("-E"),
              QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
              QStringLiteral("--no-sync"), QStringLiteral("--no-instructions")},
             true, 120000))
        return false;
    // Loopback only, on the port found, the socket in the cluster's own folder, and no waiting
    // for the disk: the cluster lives for one test.
    QFile conf(dataDir() + QStringLiteral("/postgresql.conf"));
    if (!conf.open(QIODevice::Append)) {
        error_ = QStringLiteral("cannot write ") + conf.fileName();
        return false;
    }
    // Settings appended at the end override earlier ones of the same name; the socket in the
    // temporary folder keeps this server apart from a system server's socket for the same port
    // number.
    conf.write(QStringLiteral("\nlisten_addresses = '127.0.0.1'\nport = %1\n"
                              "unix_socket_directories = '%2'\nfsync = off\n"
                              "synchronous_commit = off\nfull_page_writes = off\n"
                              "shared_buffers = 16MB\nmax_connections = 20\n")
                   .arg(port_)
                   .arg(dir_.path())
                   .toUtf8());
    conf.close();
    return start();
}

// pg_ctl waits up to 60 seconds for the server to accept connections, and the 70-second process
// limit leaves room for pg_ctl to report on its own; running_ becomes true only when pg_ctl
// succeeds.
bool PrivateCluster::start() {
    if (!run(binDir() + QStringLiteral("/pg_ctl"),
             {QStringLiteral("-D"), dataDir(), QStringLiteral("-l"),
              dir_.filePath(QStringLiteral("server.log")), QStringLiteral("-w"),
              QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("start")},
             true, 70000))
        return false;
    running_ = true;
    return true;
}

// Fast mode ends open sessions and rolls back their transactions; after success running_ is false,
// so the destructor leaves the server alone.
bool PrivateCluster::stop() {
    if (!run(binDir() + QStringLiteral("/pg_ctl"),
             {QStringLiteral("-D"), dataDir(), QStringLiteral("-m"), QStringLiteral("fast"),
              QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
              QStringLiteral("stop")},
             true, 70000))
        return false;
    running_ = false;
    return true;
}

// -X skips any psqlrc, -q drops routine output, and ON_ERROR_STOP makes the first failing
// statement end psql with a nonzero code, which run reports as failure.
bool PrivateCluster::psql(const QString& database, const QStringList& args) {
    return run(
        binDir() + QStringLiteral("/psql"),
        QStringList{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                    QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"),
                    QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port_),
                    QStringLiteral("-U"), QStringLiteral("sys"), QStringLiteral("-d"), database} +
            args,
        false, 120000);
}

// The schema file is found through KORVET_SOURCE_DIR, and a missing file fails before any database
// exists. The copy comes from template0 because PostgreSQL takes a locale provider or locale
// unlike the template's only from template0; the schema is loaded only if creation succeeded.
bool PrivateCluster::createDatabase(const QString& name) {
    const QString schema =
        QDir(qEnvironmentVariable("KORVET_SOURCE_DIR")).filePath(QStringLiteral("db/schema.sql"));
    if (!QFileInfo::exists(schema)) {
        error_ = QStringLiteral("no ") + schema + QStringLiteral(" (KORVET_SOURCE_DIR)");
        return false;
    }
    return psql(QStringLiteral("postgres"),
                {QStringLiteral("-c"),
                 QStringLiteral("create database %1 template template0 encoding 'UTF8' "
                                "locale_provider icu icu_locale 'ru-RU' locale 'C.UTF-8'")
                     .arg(name)}) &&
           psql(name, {QStringLiteral("-f"), schema});
}

// Only the text PORT=5432 is replaced; a client string holding any other port text comes back
// unchanged.
QString PrivateCluster::connectionString(const QString& database) const {
    return korvet::connectionString(database, QStringLiteral("127.0.0.1"))
        .replace(QStringLiteral("PORT=5432"), QStringLiteral("PORT=%1").arg(port_));
}

}  // namespace korvet::test
