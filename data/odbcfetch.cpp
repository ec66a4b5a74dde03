#include "data/odbcfetch.h"

#include <sql.h>
#include <sqlext.h>

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlResult>
#include <QTime>
#include <algorithm>
#include <charconv>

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

// A text cell. The driver hands the server's UTF-8 over as it is (whatever the process's
// locale), which is cheaper than its conversion to UTF-16; a longer text comes in pieces that
// may split a character, so the bytes are joined before they are decoded.
QVariant readText(SQLHSTMT h, SQLUSMALLINT c) {
    char buf[1024];
    SQLLEN ind = 0;
    SQLRETURN r = SQLGetData(h, c, SQL_C_CHAR, buf, sizeof(buf), &ind);
    if (!ok(r))
        failed(h);
    if (ind == SQL_NULL_DATA)
        return QVariant(QMetaType::fromType<QString>());
    constexpr SQLLEN kBytes = SQLLEN(sizeof(buf)) - 1;
    if (ind != SQL_NO_TOTAL && ind <= kBytes)
        return QString::fromUtf8(buf, qsizetype(ind));
    QByteArray bytes(buf, qsizetype(kBytes));
    for (;;) {
        r = SQLGetData(h, c, SQL_C_CHAR, buf, sizeof(buf), &ind);
        if (r == SQL_NO_DATA)
            break;
        if (!ok(r))
            failed(h);
        const SQLLEN n = (r == SQL_SUCCESS && ind != SQL_NO_TOTAL) ? std::min(kBytes, ind) : kBytes;
        bytes.append(buf, qsizetype(n));
        if (r == SQL_SUCCESS)
            break;
    }
    return QString::fromUtf8(bytes);
}

// The cell as the server's text (numbers and dates are plain ASCII); false for a null cell.
// Reading the text and parsing it here is cheaper than the driver's own conversion.
bool readAscii(SQLHSTMT h, SQLUSMALLINT c, char* buf, SQLLEN size, SQLLEN* length) {
    SQLLEN ind = 0;
    const SQLRETURN r = SQLGetData(h, c, SQL_C_CHAR, buf, size, &ind);
    if (!ok(r))
        failed(h);
    if (ind == SQL_NULL_DATA)
        return false;
    *length = (ind == SQL_NO_TOTAL || ind >= size) ? size - 1 : ind;
    return true;
}

// True when the whole text is one number; a number followed by anything else is not taken.
template <class T>
bool parsesWhole(const char* begin, const char* end, T& value) {
    const auto r = std::from_chars(begin, end, value);
    return r.ec == std::errc() && r.ptr == end;
}

int twoDigits(const char* p) {
    return (p[0] - '0') * 10 + (p[1] - '0');
}

QVariant readCell(SQLHSTMT h, SQLUSMALLINT c, Kind k) {
    if (k == Kind::Text)
        return readText(h, c);
    char buf[64];
    SQLLEN n = 0;
    if (!readAscii(h, c, buf, sizeof(buf), &n))
        return QVariant(metaTypeOf(k));
    const char* end = buf + n;
    switch (k) {
        case Kind::Int: {
            int v = 0;
            if (parsesWhole(buf, end, v))
                return v;
            break;
        }
        case Kind::LongLong: {
            qlonglong v = 0;
            if (parsesWhole(buf, end, v))
                return v;
            break;
        }
        case Kind::Double: {
            // The driver writes a fractional number with the decimal mark of the process's
            // locale (a comma under a Russian one).
            std::replace(buf, buf + n, ',', '.');
            double v = 0;
            if (parsesWhole(buf, end, v))
                return v;
            break;
        }
        case Kind::Date:
            // YYYY-MM-DD
            if (n == 10 && buf[4] == '-' && buf[7] == '-')
                return QDate(twoDigits(buf) * 100 + twoDigits(buf + 2), twoDigits(buf + 5),
                             twoDigits(buf + 8));
            break;
        case Kind::DateTime:
            // YYYY-MM-DD HH:MM:SS[.fff...]
            if (n >= 19 && buf[4] == '-' && buf[10] == ' ' && buf[13] == ':') {
                int ms = 0;
                if (n > 20 && buf[19] == '.') {
                    int digits = 0;
                    for (const char* p = buf + 20; p < end && digits < 3; ++p, ++digits)
                        ms = ms * 10 + (*p - '0');
                    for (; digits < 3; ++digits)
                        ms *= 10;
                }
                // A timestamp without a zone is a wall-clock reading: it is kept as the digits
                // say (no local-time rules, which would move an hour skipped by a clock change
                // and cost a time-zone look-up for every cell).
                return QDateTime(
                    QDate(twoDigits(buf) * 100 + twoDigits(buf + 2), twoDigits(buf + 5),
                          twoDigits(buf + 8)),
                    QTime(twoDigits(buf + 11), twoDigits(buf + 14), twoDigits(buf + 17), ms),
                    Qt::UTC);
            }
            break;
        case Kind::Time:
            if (n >= 8 && buf[2] == ':')
                return QTime(twoDigits(buf), twoDigits(buf + 3), twoDigits(buf + 6));
            break;
        case Kind::Text:
            break;
    }
    // Anything else (infinity, an era, a format this does not know) as the text it is.
    return QString::fromLatin1(buf, qsizetype(n));
}

}  // namespace

bool fetchAllRows(QSqlQuery& query, int columns, std::vector<std::vector<QVariant>>& rows) {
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
    for (;;) {
        const SQLRETURN r = SQLFetch(h);
        if (r == SQL_NO_DATA)
            break;
        if (!ok(r))
            failed(h);
        std::vector<QVariant> row(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c)
            row[size_t(c)] = readCell(h, SQLUSMALLINT(c + 1), kinds[size_t(c)]);
        rows.push_back(std::move(row));
    }
    return true;
}

}  // namespace korvet
