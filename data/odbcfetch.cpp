#include "data/odbcfetch.h"

#include <sql.h>
#include <sqlext.h>

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlResult>
#include <QTime>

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

QVariant readText(SQLHSTMT h, SQLUSMALLINT c) {
    SQLWCHAR buf[256];
    SQLLEN ind = 0;
    SQLRETURN r = SQLGetData(h, c, SQL_C_WCHAR, buf, sizeof(buf), &ind);
    if (!ok(r))
        failed(h);
    if (ind == SQL_NULL_DATA)
        return QVariant(QMetaType::fromType<QString>());
    constexpr SQLLEN kChars = SQLLEN(sizeof(buf) / sizeof(SQLWCHAR)) - 1;
    if (ind != SQL_NO_TOTAL && ind / SQLLEN(sizeof(SQLWCHAR)) <= kChars)
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(buf),
                                  qsizetype(ind / SQLLEN(sizeof(SQLWCHAR))));
    // A longer text: this piece fills the buffer, the rest comes in further pieces.
    QString out = QString::fromUtf16(reinterpret_cast<const char16_t*>(buf), kChars);
    for (;;) {
        r = SQLGetData(h, c, SQL_C_WCHAR, buf, sizeof(buf), &ind);
        if (r == SQL_NO_DATA)
            break;
        if (!ok(r))
            failed(h);
        const SQLLEN chars = (r == SQL_SUCCESS && ind != SQL_NO_TOTAL)
                                 ? std::min(kChars, ind / SQLLEN(sizeof(SQLWCHAR)))
                                 : kChars;
        out += QString::fromUtf16(reinterpret_cast<const char16_t*>(buf), qsizetype(chars));
        if (r == SQL_SUCCESS)
            break;
    }
    return out;
}

QVariant readCell(SQLHSTMT h, SQLUSMALLINT c, Kind k) {
    SQLLEN ind = 0;
    switch (k) {
        case Kind::Int: {
            SQLINTEGER v = 0;
            if (!ok(SQLGetData(h, c, SQL_C_SLONG, &v, 0, &ind)))
                failed(h);
            return ind == SQL_NULL_DATA ? QVariant(metaTypeOf(k)) : QVariant(int(v));
        }
        case Kind::LongLong: {
            SQLBIGINT v = 0;
            if (!ok(SQLGetData(h, c, SQL_C_SBIGINT, &v, 0, &ind)))
                failed(h);
            return ind == SQL_NULL_DATA ? QVariant(metaTypeOf(k)) : QVariant(qlonglong(v));
        }
        case Kind::Double: {
            SQLDOUBLE v = 0;
            if (!ok(SQLGetData(h, c, SQL_C_DOUBLE, &v, 0, &ind)))
                failed(h);
            return ind == SQL_NULL_DATA ? QVariant(metaTypeOf(k)) : QVariant(double(v));
        }
        case Kind::Date: {
            SQL_DATE_STRUCT v{};
            if (!ok(SQLGetData(h, c, SQL_C_TYPE_DATE, &v, 0, &ind)))
                failed(h);
            return ind == SQL_NULL_DATA ? QVariant(metaTypeOf(k))
                                        : QVariant(QDate(v.year, v.month, v.day));
        }
        case Kind::DateTime: {
            SQL_TIMESTAMP_STRUCT v{};
            if (!ok(SQLGetData(h, c, SQL_C_TYPE_TIMESTAMP, &v, 0, &ind)))
                failed(h);
            if (ind == SQL_NULL_DATA)
                return QVariant(metaTypeOf(k));
            return QDateTime(QDate(v.year, v.month, v.day),
                             QTime(v.hour, v.minute, v.second, int(v.fraction / 1000000)));
        }
        case Kind::Time: {
            SQL_TIME_STRUCT v{};
            if (!ok(SQLGetData(h, c, SQL_C_TYPE_TIME, &v, 0, &ind)))
                failed(h);
            return ind == SQL_NULL_DATA ? QVariant(metaTypeOf(k))
                                        : QVariant(QTime(v.hour, v.minute, v.second));
        }
        case Kind::Text:
            break;
    }
    return readText(h, c);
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
