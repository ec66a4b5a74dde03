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

// The settings the client makes in its session right after connecting (Database's session
// settings, which benchutil checks against this text): dates day first, no just-in-time
// compilation.
inline constexpr const char* kClientSessionSettings =
    "select set_config('DateStyle', 'ISO, DMY', false), set_config('jit', 'off', false)";

class OdbcFloor {
public:
    // Connects with the ODBC connection string (exits with a message when it cannot) and makes
    // the session's settings as the client makes its own, whatever the environment says.
    explicit OdbcFloor(const std::string& connectionString,
                       const std::string& sessionSettings = kClientSessionSettings);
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
