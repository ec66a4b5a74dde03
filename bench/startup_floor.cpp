// The floor under the start-up baseline: a process that only opens the client's connection
// through the bare ODBC driver, with no Qt at all, and writes a line.
//   startup_floor <odbc connection string>
#include <cstdio>

#include "bench/odbcfloor.h"

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    korvet::bench::OdbcFloor odbc(argv[1]);
    std::printf("connected\n");
    std::fflush(stdout);
    return 0;
}
