#pragma once

#include <string>
#include <vector>

// The floor under the data layer: the same statements through the bare ODBC driver (unixODBC and
// psqlODBC, no Qt), every cell of every row fetched as text. Plain C++ so that it can run in a
// process of its own as well.
namespace korvet::bench {

struct Counts {
    long rows = 0;
    long cells = 0;
};

class OdbcFloor {
public:
    // Connects with the ODBC connection string (exits with a message when it cannot).
    explicit OdbcFloor(const std::string& connectionString);
    ~OdbcFloor();
    OdbcFloor(const OdbcFloor&) = delete;
    OdbcFloor& operator=(const OdbcFloor&) = delete;

    // Runs the statements in order and reads every cell of every row they return as text.
    // "begin" and "commit" switch autocommit off and end the transaction, as the data layer's
    // transactions do through the driver.
    // table, when given, receives every row read, as its cells (UTF-8).
    Counts run(const std::vector<std::string>& statements,
               std::vector<std::vector<std::string>>* table = nullptr);

private:
    void* env_ = nullptr;
    void* dbc_ = nullptr;
    void* stmt_ = nullptr;
};

}  // namespace korvet::bench
