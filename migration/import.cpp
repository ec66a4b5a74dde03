#include "migration/import.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <QVariant>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>

#include "data/database.h"
#include "data/retry.h"
#include "data/sqltext.h"

namespace korvet::migration {

namespace {

std::vector<Field> hoursFields() {
    std::vector<Field> f = {{QStringLiteral("id"), Transfer::Integer},
                            {QStringLiteral("w_id"), Transfer::Integer},
                            {QStringLiteral("month"), Transfer::Integer},
                            {QStringLiteral("year"), Transfer::Integer},
                            {QStringLiteral("smena"), Transfer::Integer}};
    for (int d = 1; d <= 31; ++d)
        f.push_back({QStringLiteral("d%1").arg(d), Transfer::Integer});
    return f;
}

// A floating point number as the shortest text that reads back as the same number, with a
// point as the decimal separator (copied prices must stay exactly what they were).
QString exactNumber(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString textOf(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::QDate:
            return sql::date(v.toDate());
        case QMetaType::QDateTime: {
            const QDateTime t = v.toDateTime();
            return t.toString(t.time().msec() ? QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz")
                                              : QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        }
        case QMetaType::QTime:
            return v.toTime().toString(QStringLiteral("hh:mm:ss"));
        default:
            return v.toString();
    }
}

// One value of a source row as SQL text: null, a validated number or a quoted literal.
QString sqlValue(const QVariant& v, Transfer transfer, const QString& table, const QString& field) {
    if (v.isNull())
        return QStringLiteral("null");
    bool ok = false;
    switch (transfer) {
        case Transfer::Integer: {
            qlonglong n = v.toLongLong(&ok);
            if (!ok) {
                const double d = textOf(v).trimmed().toDouble(&ok);
                ok = ok && std::isfinite(d) && std::abs(d) < 9.2e18;
                n = ok ? qRound64(d) : 0;
            }
            if (ok)
                return sql::num(n);
            break;
        }
        case Transfer::Float: {
            double d = v.toDouble(&ok);
            if (!ok)
                d = textOf(v).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            if (ok && std::isfinite(d))
                return exactNumber(d);
            break;
        }
        case Transfer::Text:
            return sql::quote(textOf(v));
    }
    throw DbError(
        QStringLiteral("%1.%2: значение \"%3\" не является числом").arg(table, field, textOf(v)));
}

// Qt's ODBC driver passes a connection string that names a driver or a server as it stands and
// puts "DSN=" before anything else itself, so a data source's string goes without its "DSN=".
QString forQodbc(const QString& connection) {
    return connection.startsWith(QLatin1String("DSN="), Qt::CaseInsensitive) ? connection.mid(4)
                                                                             : connection;
}

// The legacy source through the ODBC driver manager. It is not a PostgreSQL database, so it is
// opened without the client's session settings of Database.
class LegacySource {
public:
    explicit LegacySource(const QString& connection)
        : name_(QStringLiteral("Tabel_") + QUuid::createUuid().toString(QUuid::Id128)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name_);
        db.setDatabaseName(forQodbc(connection));
        if (!db.open())
            throw DbError(sqlErrorText(db.lastError()));
    }
    ~LegacySource() {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    LegacySource(const LegacySource&) = delete;
    LegacySource& operator=(const LegacySource&) = delete;

    QSqlQuery query(const QString& sql) {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        q.setForwardOnly(true);
        if (!q.exec(sql))
            throw DbError(sqlErrorText(q.lastError()), sql);
        return q;
    }

    qlonglong count(const QString& sql) {
        QSqlQuery q = query(sql);
        if (!q.next())
            throw DbError(sqlErrorText(q.lastError()), sql);
        return q.value(0).toLongLong();
    }

private:
    QString name_;
};

// One row of a source as the value list of the inserts, "(v1,v2,...)".
void rowText(const QSqlQuery& q, const TablePair& pair, QString& row) {
    const auto& fields = pair.fields;
    const int n = int(fields.size());
    row.clear();
    row += QLatin1Char('(');
    for (int i = 0; i < n; ++i) {
        if (i)
            row += QLatin1Char(',');
        row += sqlValue(q.value(i), fields[i].transfer, pair.source, fields[i].name);
    }
    row += QLatin1Char(')');
}

// The rows of one source in its order, one at a time: only the current row (and what the driver
// keeps of its result) is in memory.
class SourceRows {
public:
    virtual ~SourceRows() = default;
    // The next row as its value list; false after the last.
    virtual bool next(QString& row) = 0;
};

// A table of the legacy source, read forward through one query.
class LegacyRows : public SourceRows {
public:
    LegacyRows(LegacySource& legacy, const TablePair& pair)
        : pair_(pair), q_(legacy.query(selectSql(pair))) {}
    bool next(QString& row) override {
        if (!q_.next()) {
            if (q_.lastError().isValid())
                throw DbError(sqlErrorText(q_.lastError()), q_.lastQuery());
            return false;
        }
        rowText(q_, pair_, row);
        return true;
    }

private:
    const TablePair& pair_;
    QSqlQuery q_;
};

// A table of the current database, read through a cursor kFetchRows rows at a time (the driver
// would otherwise hold the whole result). The cursor lives in the caller's transaction, which
// also ends it when a read fails.
class CursorRows : public SourceRows {
public:
    CursorRows(Database& db, const TablePair& pair) : db_(db), pair_(pair) {
        db_.exec(declareCursorSql(pair));
    }
    bool next(QString& row) override {
        while (!ended_) {
            if (batch_) {
                if (batch_->next()) {
                    ++fetched_;
                    rowText(*batch_, pair_, row);
                    return true;
                }
                if (batch_->lastError().isValid())
                    throw DbError(sqlErrorText(batch_->lastError()), batch_->lastQuery());
                batch_.reset();
                if (fetched_ < kFetchRows) {
                    ended_ = true;
                    db_.exec(kCloseCursorSql);
                    break;
                }
            }
            batch_.emplace(db_.query(fetchSql()));
            fetched_ = 0;
        }
        return false;
    }

private:
    Database& db_;
    const TablePair& pair_;
    std::optional<QSqlQuery> batch_;  // the rows of the last fetch
    int fetched_ = 0;
    bool ended_ = false;
};

// Deletes the target's rows with id above 0 and inserts the source's rows in batches as they
// are read. Returns the number of rows.
qlonglong copyInto(const Writer& write, const TablePair& pair, SourceRows& source, qlonglong total,
                   const Progress& progress) {
    write(deleteSql(pair.target));
    qlonglong done = 0;
    QStringList batch;
    batch.reserve(kBatchRows);
    qsizetype chars = 0;
    auto flush = [&] {
        if (batch.isEmpty())
            return;
        write(insertSql(pair, batch));
        done += batch.size();
        batch.clear();
        chars = 0;
        if (progress)
            progress(pair.source, done, total);
    };
    QString row;
    while (source.next(row)) {
        batch.append(row);
        chars += row.size();
        if (batch.size() >= kBatchRows || chars >= kBatchChars)
            flush();
    }
    flush();
    if (done == 0 && progress)
        progress(pair.source, 0, total);
    return done;
}

}  // namespace

const std::vector<TablePair>& tablePairs() {
    static const std::vector<TablePair> pairs = [] {
        const auto I = Transfer::Integer;
        const auto F = Transfer::Float;
        const auto T = Transfer::Text;
        return std::vector<TablePair>{
            {QStringLiteral("H_TABEL"), false, QStringLiteral("accounts_dep.h_tabel"),
             QStringLiteral("id ASC"), hoursFields()},
            {QStringLiteral("IZDEL"),
             false,
             QStringLiteral("accounts_dep.izdel"),
             QStringLiteral("id ASC"),
             {{QStringLiteral("id"), I},
              {QStringLiteral("marka"), T},
              {QStringLiteral("nom"), T},
              {QStringLiteral("massa"), F}}},
            {QStringLiteral("NOMENKL"),
             false,
             QStringLiteral("accounts_dep.nomenkl"),
             QString(),
             {{QStringLiteral("marka"), T}, {QStringLiteral("nom"), T}}},
            {QStringLiteral("OPER"),
             false,
             QStringLiteral("accounts_dep.oper"),
             QStringLiteral("id ASC"),
             {{QStringLiteral("id"), I},
              {QStringLiteral("vid"), I},
              {QStringLiteral("naimen"), I},
              {QStringLiteral("cena"), F},
              {QStringLiteral("i_id"), I}}},
            {QStringLiteral("VID_OPER"),
             false,
             QStringLiteral("accounts_dep.vid_oper"),
             QStringLiteral("id ASC"),
             {{QStringLiteral("id"), I}, {QStringLiteral("vid"), T}}},
            {QStringLiteral("WORKERS"),
             false,
             QStringLiteral("accounts_dep.workers"),
             QStringLiteral("id ASC"),
             {{QStringLiteral("id"), I}, {QStringLiteral("fio"), T}, {QStringLiteral("addr"), T}}},
            {QStringLiteral("smena"),
             true,
             QStringLiteral("accounts_dep.smena"),
             QStringLiteral("id ASC"),
             {{QStringLiteral("id"), I},
              {QStringLiteral("w_id"), I},
              {QStringLiteral("i_id"), I},
              {QStringLiteral("o_id"), I},
              {QStringLiteral("kol_vo"), I},
              {QStringLiteral("brak"), I},
              {QStringLiteral("smena"), I},
              {QStringLiteral("cena"), F},
              {QStringLiteral("color"), I},
              {QStringLiteral("ok"), T},
              {QStringLiteral("data"), T},
              {QStringLiteral("time"), T},
              {QStringLiteral("vvod"), T}}},
        };
    }();
    return pairs;
}

QString progressText(const QString& table, qlonglong done, qlonglong total) {
    return table + QStringLiteral(": ") + QString::number(done) + QStringLiteral(" из ") +
           QString::number(total) + QStringLiteral(" записей");
}

QString deleteSql(const QString& target) {
    return QStringLiteral("delete from ") + target + QStringLiteral(" where id>0");
}

namespace {

// A column name as the source and the target spell it ("time" is a key word of SQL).
QString column(const QString& name) {
    return name == QLatin1String("time") ? QStringLiteral("\"time\"") : name;
}

QString columnList(const TablePair& pair) {
    QStringList names;
    for (const Field& f : pair.fields)
        names.append(column(f.name));
    return names.join(QStringLiteral(", "));
}

}  // namespace

QString selectSql(const TablePair& pair) {
    // The production records are read from the client's own schema; the legacy tables by
    // their plain names.
    QString sql = QStringLiteral("select ") + columnList(pair) + QStringLiteral(" from ") +
                  (pair.fromMain ? pair.target : pair.source);
    if (!pair.sort.isEmpty())
        sql += QStringLiteral(" order by ") + pair.sort;
    return sql;
}

QString insertSql(const TablePair& pair, const QStringList& rows) {
    return QStringLiteral("insert into ") + pair.target + QStringLiteral(" (") + columnList(pair) +
           QStringLiteral(") values ") + rows.join(QLatin1Char(','));
}

QString countSql(const TablePair& pair) {
    return QStringLiteral("select count(*) from ") + (pair.fromMain ? pair.target : pair.source);
}

QString declareCursorSql(const TablePair& pair) {
    return QStringLiteral("declare import_rows no scroll cursor for ") + selectSql(pair);
}

QString fetchSql() {
    return QStringLiteral("fetch forward ") + QString::number(kFetchRows) +
           QStringLiteral(" from import_rows");
}

ImportResult copyTables(const Sources& sources, const Writer& write, const Progress& progress) {
    const auto& pairs = tablePairs();
    // Every legacy table is counted first: one that is missing fails the import before anything
    // is written.
    LegacySource legacy(sources.legacy);
    std::vector<qlonglong> totals(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (!pairs[i].fromMain)
            totals[i] = legacy.count(countSql(pairs[i]));
    }
    ImportResult result;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const TablePair& pair = pairs[i];
        qlonglong rows = 0;
        if (pair.fromMain) {
            // The production records on a connection of their own. It sees none of the target's
            // changes before the commit, so the records are read as they were before the import
            // began, also after their table is emptied on the target; and none is written
            // meanwhile (kLockRecordsSql), so the count is that of the rows read. The
            // transaction only holds the cursor: a bare one, since it writes nothing and a
            // conflict of the target runs the whole import again.
            Database main(QString{});
            main.setConnectionString(forQodbc(sources.main));
            main.open();
            Transaction cursor(main);
            const qlonglong total = main.scalar(countSql(pair)).toLongLong();
            CursorRows source(main, pair);
            rows = copyInto(write, pair, source, total, progress);
            cursor.commit();
        } else {
            LegacyRows source(legacy, pair);
            rows = copyInto(write, pair, source, totals[i], progress);
        }
        result.push_back({pair.target, rows});
    }
    return result;
}

ImportResult importTables(const Sources& sources, const Progress& progress) {
    Database target(QString{});
    target.setConnectionString(forQodbc(sources.target));
    target.open();

    // Every try starts from nothing: the sources are read again inside it and its result is
    // built afresh, so a try the server undid (a deadlock with a workstation's save) leaves
    // nothing behind but the progress texts, which the next try writes again.
    return inTransaction(target, [&] {
        // No production record may be written between reading them and the commit: a record
        // saved meanwhile would be lost. Writers wait until the import ends; readers go on.
        target.exec(kLockRecordsSql);
        ImportResult result = copyTables(
            sources, [&target](const QString& sql) { target.exec(sql); }, progress);
        target.exec(kRestoreReservedSql);
        target.exec(kSyncSequencesSql);
        return result;
    });
}

ImportResult runImport(const Sources& sources,
                       const std::function<void(const QString&)>& showProgress) {
    QEventLoop loop;
    ImportResult result;
    std::exception_ptr failure;
    // Progress goes to the calling thread through its event queue; the loop object is the
    // receiver, so nothing is delivered once the call has returned.
    Progress progress;
    if (showProgress) {
        progress = [&loop, &showProgress](const QString& table, qlonglong done, qlonglong total) {
            QMetaObject::invokeMethod(
                &loop,
                [&showProgress, text = progressText(table, done, total)] { showProgress(text); },
                Qt::QueuedConnection);
        };
    }
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            result = importTables(sources, progress);
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    worker->start();
    loop.exec();
    // The loop also ends when the application is quitting: the import still runs to its end
    // (commit or rollback) before the call returns.
    worker->wait();
    // Progress texts still queued are delivered before the result.
    QCoreApplication::sendPostedEvents(&loop);
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

}  // namespace korvet::migration
