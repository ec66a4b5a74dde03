/*
 * Runs SQL text through the plain ODBC API on one connection and one statement handle kept for the
 * object's life, reading every column of every row as character data. The constructor connects and
 * sends the session settings through run(). A failed connect, statement or commit ends the process
 * through fail().
 */
#include "bench/odbcfloor.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korvet::bench {

namespace {

// Prints the handle's first diagnostic record, its SQLSTATE and message, and exits with status 2.
[[noreturn]] void fail(SQLSMALLINT type, SQLHANDLE h, const char* what) {
    SQLCHAR state[6] = {}, text[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    SQLGetDiagRec(type, h, 1, state, &native, text, sizeof text, &len);
    std::fprintf(stderr, "bench: odbc %s failed: %s %s\n", what, state, text);
    std::exit(2);
}

void check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE h, const char* what) {
    if (!SQL_SUCCEEDED(rc))
        fail(type, h, what);
}

}  // namespace

OdbcFloor::OdbcFloor(const std::string& connectionString, const std::string& sessionSettings) {
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
    // SQLDriverConnect takes a non-const pointer, hence the copy; with NOPROMPT a missing setting
    // fails instead of asking for it.
    std::string cs = connectionString;
    check(SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(cs.data()), SQL_NTS, nullptr,
                           0, nullptr, SQL_DRIVER_NOPROMPT),
          SQL_HANDLE_DBC, dbc_, "connect");
    SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt_);
    if (!sessionSettings.empty())
        run({sessionSettings});
}

OdbcFloor::~OdbcFloor() {
    SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
    SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

Counts OdbcFloor::run(const std::vector<std::string>& statements,
                      std::vector<std::vector<std::string>>* table) {
    Counts n;
    char buf[4096];
    for (const std::string& s : statements) {
        // "begin" and "commit" never reach the server as text: they only switch the connection
        // between manual and automatic commit.
        if (s == "begin") {
            SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                              reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
            continue;
        }
        if (s == "commit") {
            check(SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT), SQL_HANDLE_DBC, dbc_, "commit");
            SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                              reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
            continue;
        }
        std::string text = s;
        check(SQLExecDirect(stmt_, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS),
              SQL_HANDLE_STMT, stmt_, text.c_str());
        SQLSMALLINT cols = 0;
        // A statement without rows reports zero columns and skips fetching.
        SQLNumResultCols(stmt_, &cols);
        while (cols > 0 && SQL_SUCCEEDED(SQLFetch(stmt_))) {
            ++n.rows;
            if (table)
                table->emplace_back();
            for (SQLUSMALLINT c = 1; c <= cols; ++c, ++n.cells) {
                SQLLEN len = 0;
                std::string value;
                // Long texts come in pieces: read until the driver has no more.
                SQLRETURN rc;
                do {
                    // Each call fills at most 4095 bytes and a NUL. A longer value returns
                    // SQL_SUCCESS_WITH_INFO and the next call continues, so 10,000 bytes arrive as
                    // 4095, 4095 and 1810. A null leaves the value empty.
                    rc = SQLGetData(stmt_, c, SQL_C_CHAR, buf, sizeof buf, &len);
                    if (SQL_SUCCEEDED(rc) && len != SQL_NULL_DATA)
                        value.append(buf, std::min<size_t>(std::strlen(buf), sizeof buf - 1));
                } while (rc == SQL_SUCCESS_WITH_INFO);
                if (table)
                    table->back().push_back(std::move(value));
            }
        }
        // Closes the cursor, dropping unread rows, so the shared handle can execute the next
        // statement.
        SQLFreeStmt(stmt_, SQL_CLOSE);
    }
    return n;
}

}  // namespace korvet::bench
