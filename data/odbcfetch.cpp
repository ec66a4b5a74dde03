#include "data/odbcfetch.h"

#include <sql.h>
#include <sqlext.h>

#include <QDate>
#include <QDateTime>
#include <QHashFunctions>
#include <QSqlDriver>
#include <QSqlResult>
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

Kind kindOf(SQLSMALLINT type) {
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
        case SQL_TYPE_DATE:
        case SQL_DATE:
            return Kind::Date;
        case SQL_TYPE_TIMESTAMP:
        case SQL_TIMESTAMP:
            return Kind::DateTime;
        case SQL_TYPE_TIME:
        case SQL_TIME:
            return Kind::Time;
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

[[noreturn]] void failed(SQLHSTMT h) {
    SQLWCHAR state[6] = {};
    SQLWCHAR text[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    QString message = QStringLiteral("ODBC");
    if (ok(SQLGetDiagRecW(SQL_HANDLE_STMT, h, 1, state, &native, text, 1023, &len)))
        message =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(text), std::min<int>(len, 1023));
    throw DbError(message);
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

// Binds the statement's columns for block fetching and undoes it on leaving, so that the
// statement goes back to Qt as it came.
class BlockBinding {
public:
    explicit BlockBinding(SQLHSTMT h) : h_(h) {}
    ~BlockBinding() {
        SQLFreeStmt(h_, SQL_UNBIND);
        SQLSetStmtAttr(h_, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
        SQLSetStmtAttr(h_, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
    }
    BlockBinding(const BlockBinding&) = delete;
    BlockBinding& operator=(const BlockBinding&) = delete;

private:
    SQLHSTMT h_;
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

}  // namespace

bool fetchAllRows(QSqlQuery& query, int columns, std::vector<QVariant>& cells) {
    const QSqlResult* result = query.result();
    if (!result)
        return false;
    const QVariant handle = result->handle();
    // Qt's ODBC driver hands out its statement handle (an SQLHANDLE, that is a void*).
    if (!handle.isValid() || handle.metaType() != QMetaType::fromType<SQLHANDLE>() ||
        query.driver()->handle().metaType() != QMetaType::fromType<SQLHANDLE>() ||
        qstrcmp(query.driver()->metaObject()->className(), "QODBCDriver") != 0)
        return false;
    const SQLHSTMT h = *static_cast<const SQLHSTMT*>(handle.data());
    if (!h)
        return false;
    std::vector<Kind> kinds(size_t(columns), Kind::Text);
    for (int c = 0; c < columns; ++c) {
        SQLLEN type = 0;
        if (!ok(SQLColAttribute(h, SQLUSMALLINT(c + 1), SQL_DESC_CONCISE_TYPE, nullptr, 0, nullptr,
                                &type)))
            failed(h);
        kinds[size_t(c)] = kindOf(SQLSMALLINT(type));
    }
    std::vector<BoundColumn> bound(kinds.size());
    BlockBinding binding(h);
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
    return true;
}

}  // namespace korvet
