#include "data/odbcfetch.h"

#include <sql.h>
#include <sqlext.h>

#include <QDate>
#include <QDateTime>
#include <QHashFunctions>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTime>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "data/database.h"

namespace korvet {

namespace {

enum class Kind { Int, LongLong, Double, Date, DateTime, Time, Text };

// The kind of a column from its SQL type as SQL_DESC_TYPE gives it and, where that does not tell
// a date from a time, its length in characters (SQL_DESC_LENGTH). psqlODBC answers both from the
// result itself; the concise type, like a column's full description, it would look up in the
// catalog first. Qt opens the connection with ODBC 2 behaviour, where a date is SQL_DATE, a time
// SQL_TIME and a timestamp SQL_TIMESTAMP; with ODBC 3 behaviour all three are SQL_DATETIME, a
// date 10 characters long, a time 8 (whatever its fractional digits) and a timestamp 19 or more.
Kind kindOf(SQLLEN type, SQLLEN length) {
    switch (type) {
        case SQL_INTEGER:
        case SQL_SMALLINT:
        case SQL_TINYINT:
            return Kind::Int;
        case SQL_BIGINT:
            return Kind::LongLong;
        case SQL_NUMERIC:
        case SQL_DECIMAL:
        case SQL_FLOAT:
        case SQL_REAL:
        case SQL_DOUBLE:
            return Kind::Double;
        case SQL_DATETIME:  // also SQL_DATE
            if (length == 10)
                return Kind::Date;
            return length < 19 ? Kind::Time : Kind::DateTime;
        case SQL_TIME:
        case SQL_TYPE_TIME:
            return Kind::Time;
        case SQL_TIMESTAMP:
        case SQL_TYPE_TIMESTAMP:
            return Kind::DateTime;
        case SQL_TYPE_DATE:
            return Kind::Date;
        default:
            return Kind::Text;
    }
}

QMetaType metaTypeOf(Kind k) {
    switch (k) {
        case Kind::Int:
            return QMetaType::fromType<int>();
        case Kind::LongLong:
            return QMetaType::fromType<qlonglong>();
        case Kind::Double:
            return QMetaType::fromType<double>();
        case Kind::Date:
            return QMetaType::fromType<QDate>();
        case Kind::DateTime:
            return QMetaType::fromType<QDateTime>();
        case Kind::Time:
            return QMetaType::fromType<QTime>();
        case Kind::Text:
            break;
    }
    return QMetaType::fromType<QString>();
}

bool ok(SQLRETURN r) {
    return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO;
}

// The driver's diagnostics of a failed call: its messages (each once, joined by a blank, as
// Qt's ODBC driver joins them) and the SQLSTATE of the first.
[[noreturn]] void failed(SQLHSTMT h) {
    QString message;
    QString state;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR code[SQL_SQLSTATE_SIZE + 1] = {};
        SQLWCHAR text[SQL_MAX_MESSAGE_LENGTH] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (!ok(SQLGetDiagRecW(SQL_HANDLE_STMT, h, i, code, &native, text,
                               SQLSMALLINT(std::size(text)), &length)))
            break;
        if (i == 1)
            state = QString::fromUtf16(reinterpret_cast<const char16_t*>(code), SQL_SQLSTATE_SIZE);
        const QString part =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(text),
                               std::clamp<int>(length, 0, int(std::size(text)) - 1));
        if (part != message)
            message = message.isEmpty() ? part : message + QLatin1Char(' ') + part;
    }
    if (message.isEmpty())
        message = QStringLiteral("ODBC");
    throw DbError(message, QString(), state);
}

// The rest of a text cell too long for its bound buffer, read through SQLGetData once the
// cursor is put on its row. The driver hands the server's UTF-8 over as it is (whatever the
// process's locale); a longer text comes in pieces that may split a character, so the bytes
// are joined before they are decoded.
QString readLongText(SQLHSTMT h, SQLUSMALLINT row, SQLUSMALLINT c) {
    if (!ok(SQLSetPos(h, row, SQL_POSITION, SQL_LOCK_NO_CHANGE)))
        failed(h);
    char buf[4096];
    constexpr SQLLEN kBytes = SQLLEN(sizeof(buf)) - 1;
    QByteArray bytes;
    for (;;) {
        SQLLEN ind = 0;
        const SQLRETURN r = SQLGetData(h, c, SQL_C_CHAR, buf, sizeof(buf), &ind);
        if (r == SQL_NO_DATA)
            break;
        if (!ok(r))
            failed(h);
        if (ind == SQL_NULL_DATA)
            return QString();
        const SQLLEN n = (r == SQL_SUCCESS && ind != SQL_NO_TOTAL) ? std::min(kBytes, ind) : kBytes;
        bytes.append(buf, qsizetype(n));
        if (r == SQL_SUCCESS)
            break;
    }
    return QString::fromUtf8(bytes);
}

// Rows are fetched a block at a time into arrays bound to the columns: one call into the
// driver per block instead of one per cell. Numbers, dates and times are bound as such, which
// the driver converts straight from the server's text (a timestamp keeps the digits the server
// wrote, with no local-time rules); texts come as the server's UTF-8.
constexpr SQLULEN kBlockRows = 64;
// Bytes bound for a text cell; a longer one is read whole afterwards.
constexpr SQLLEN kTextBytes = 256;

// The texts of a column met so far, by their bytes. A column of names, kinds or marks repeats
// the same few texts row after row; each is decoded once and then shared (which also keeps one
// copy of it in memory).
class TextCache {
public:
    QString text(const char* p, qsizetype n) {
        Slot& slot = slots_[qHashBits(p, size_t(n)) % kSlots];
        if (slot.used && slot.bytes.size() == size_t(n) &&
            std::memcmp(slot.bytes.data(), p, size_t(n)) == 0)
            return slot.text;
        slot.text = QString::fromUtf8(p, n);
        slot.bytes.assign(p, size_t(n));
        slot.used = true;
        return slot.text;
    }

private:
    static constexpr size_t kSlots = 64;
    struct Slot {
        bool used = false;
        std::string bytes;
        QString text;
    };
    std::array<Slot, kSlots> slots_;
};

struct BoundColumn {
    Kind kind = Kind::Text;
    SQLLEN width = 0;  // bytes of one row's cell
    std::vector<char> data;
    std::vector<SQLLEN> indicator;
    std::unique_ptr<TextCache> texts;  // for a text column
};

// A statement handle of its own, freed on leaving.
class Statement {
public:
    explicit Statement(SQLHDBC connection) {
        if (!ok(SQLAllocHandle(SQL_HANDLE_STMT, connection, &h_)))
            h_ = SQL_NULL_HSTMT;
    }
    ~Statement() {
        if (h_ != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, h_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    SQLHSTMT handle() const { return h_; }

private:
    SQLHSTMT h_ = SQL_NULL_HSTMT;
};

QVariant cellOf(SQLHSTMT h, BoundColumn& col, SQLULEN row, SQLUSMALLINT c) {
    const SQLLEN ind = col.indicator[row];
    if (ind == SQL_NULL_DATA)
        return QVariant(metaTypeOf(col.kind));
    const char* p = col.data.data() + row * SQLULEN(col.width);
    switch (col.kind) {
        case Kind::Int: {
            SQLBIGINT v = 0;
            std::memcpy(&v, p, sizeof v);
            // An unsigned four-byte column (an oid) may not fit an int.
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                return int(v);
            return qlonglong(v);
        }
        case Kind::LongLong: {
            SQLBIGINT v = 0;
            std::memcpy(&v, p, sizeof v);
            return qlonglong(v);
        }
        case Kind::Double: {
            double v = 0;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        case Kind::Date: {
            SQL_DATE_STRUCT d;
            std::memcpy(&d, p, sizeof d);
            return QDate(d.year, d.month, d.day);
        }
        case Kind::DateTime: {
            SQL_TIMESTAMP_STRUCT t;
            std::memcpy(&t, p, sizeof t);
            // A timestamp without a zone is a wall-clock reading: it is kept as the digits say
            // (no local-time rules, which would move an hour skipped by a clock change and cost
            // a time-zone look-up for every cell).
            return QDateTime(QDate(t.year, t.month, t.day),
                             QTime(t.hour, t.minute, t.second, int(t.fraction / 1000000)), Qt::UTC);
        }
        case Kind::Time: {
            SQL_TIME_STRUCT t;
            std::memcpy(&t, p, sizeof t);
            return QTime(t.hour, t.minute, t.second);
        }
        case Kind::Text:
            if (ind == SQL_NO_TOTAL || ind >= col.width)
                return readLongText(h, SQLUSMALLINT(row + 1), c);
            return col.texts->text(p, qsizetype(ind));
    }
    return QVariant();
}

// The connection handle of Qt's ODBC driver; null for any other driver.
SQLHDBC connectionHandle(const QSqlDatabase& db) {
    const QSqlDriver* driver = db.driver();
    if (!driver || qstrcmp(driver->metaObject()->className(), "QODBCDriver") != 0)
        return SQL_NULL_HDBC;
    const QVariant handle = driver->handle();
    // An SQLHANDLE, that is a void*.
    if (!handle.isValid() || handle.metaType() != QMetaType::fromType<SQLHANDLE>())
        return SQL_NULL_HDBC;
    return *static_cast<const SQLHDBC*>(handle.data());
}

// The columns' names, read as the driver has them from the result.
QStringList columnNames(SQLHSTMT h, SQLSMALLINT columns) {
    QStringList names;
    names.reserve(columns);
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT bytes = 0;
        if (!ok(SQLColAttributeW(h, c, SQL_DESC_NAME, name, SQLSMALLINT(sizeof(name)), &bytes,
                                 nullptr)))
            failed(h);
        const int length =
            std::clamp<int>(bytes / int(sizeof(SQLWCHAR)), 0, int(std::size(name)) - 1);
        names << QString::fromUtf16(reinterpret_cast<const char16_t*>(name), length);
    }
    return names;
}

std::vector<Kind> columnKinds(SQLHSTMT h, SQLSMALLINT columns) {
    std::vector<Kind> kinds;
    kinds.reserve(size_t(columns));
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c) {
        SQLLEN type = 0;
        SQLLEN length = 0;
        if (!ok(SQLColAttributeW(h, c, SQL_DESC_TYPE, nullptr, 0, nullptr, &type)) ||
            (type == SQL_DATETIME &&
             !ok(SQLColAttributeW(h, c, SQL_DESC_LENGTH, nullptr, 0, nullptr, &length))))
            failed(h);
        kinds.push_back(kindOf(type, length));
    }
    return kinds;
}

void readRows(SQLHSTMT h, const std::vector<Kind>& kinds, std::vector<QVariant>& cells) {
    const int columns = int(kinds.size());
    std::vector<BoundColumn> bound(kinds.size());
    SQLULEN fetched = 0;
    if (!ok(SQLSetStmtAttr(h, SQL_ATTR_ROW_BIND_TYPE,
                           reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_BIND_BY_COLUMN)), 0)) ||
        !ok(SQLSetStmtAttr(h, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kBlockRows),
                           0)) ||
        !ok(SQLSetStmtAttr(h, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0)))
        failed(h);
    for (size_t c = 0; c < bound.size(); ++c) {
        BoundColumn& col = bound[c];
        col.kind = kinds[c];
        SQLSMALLINT type = SQL_C_CHAR;
        switch (col.kind) {
            case Kind::Int:
            case Kind::LongLong:
                type = SQL_C_SBIGINT;
                col.width = sizeof(SQLBIGINT);
                break;
            case Kind::Double:
                type = SQL_C_DOUBLE;
                col.width = sizeof(double);
                break;
            case Kind::Date:
                type = SQL_C_TYPE_DATE;
                col.width = sizeof(SQL_DATE_STRUCT);
                break;
            case Kind::DateTime:
                type = SQL_C_TYPE_TIMESTAMP;
                col.width = sizeof(SQL_TIMESTAMP_STRUCT);
                break;
            case Kind::Time:
                type = SQL_C_TYPE_TIME;
                col.width = sizeof(SQL_TIME_STRUCT);
                break;
            case Kind::Text:
                col.width = kTextBytes;
                col.texts = std::make_unique<TextCache>();
                break;
        }
        col.data.resize(size_t(col.width) * kBlockRows);
        col.indicator.resize(kBlockRows);
        if (!ok(SQLBindCol(h, SQLUSMALLINT(c + 1), type, col.data.data(), col.width,
                           col.indicator.data())))
            failed(h);
    }
    // The driver holds the whole result already and knows how many rows it has.
    SQLLEN total = 0;
    if (ok(SQLRowCount(h, &total)) && total > 0)
        cells.reserve(cells.size() + size_t(total) * size_t(columns));
    for (;;) {
        const SQLRETURN r = SQLFetch(h);
        if (r == SQL_NO_DATA)
            break;
        if (!ok(r))
            failed(h);
        for (SQLULEN i = 0; i < fetched; ++i)
            for (int c = 0; c < columns; ++c)
                cells.push_back(cellOf(h, bound[size_t(c)], i, SQLUSMALLINT(c + 1)));
    }
}

}  // namespace

bool selectAll(const QSqlDatabase& db, const QString& text, Rows& rows) {
    const SQLHDBC connection = connectionHandle(db);
    if (connection == SQL_NULL_HDBC)
        return false;
    Statement statement(connection);
    const SQLHSTMT h = statement.handle();
    if (h == SQL_NULL_HSTMT)
        throw DbError(QStringLiteral("ODBC: no statement handle"));
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t));
    const SQLRETURN r =
        SQLExecDirectW(h, const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(text.utf16())),
                       SQLINTEGER(text.size()));
    // A statement that changed no rows answers SQL_NO_DATA.
    if (!ok(r) && r != SQL_NO_DATA)
        failed(h);
    SQLSMALLINT columns = 0;
    if (!ok(SQLNumResultCols(h, &columns)))
        failed(h);
    rows.fields.clear();
    rows.cells.clear();
    if (columns <= 0)
        return true;
    rows.fields = columnNames(h, columns);
    readRows(h, columnKinds(h, columns), rows.cells);
    return true;
}

}  // namespace korvet
