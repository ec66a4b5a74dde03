# Writes the build stamp source of the client: the date and time of its newest source file, in
# the compiler's __DATE__ / __TIME__ texts ("Mmm dd yyyy", a day below 10 with a blank, and
# "hh:mm:ss"). A build that changes no source keeps its stamp, so that relinking never makes the
# client look newer than the other workstations running the same code.
#   cmake -DROOT=<source dir> -DOUT=<file.cpp> -P buildstamp.cmake
include(${CMAKE_CURRENT_LIST_DIR}/buildstamp_sources.cmake)
korvet_client_sources(sources ${ROOT})
set(newest "")
set(newest_time 0)
foreach(f ${sources})
    file(TIMESTAMP ${f} t "%s")
    if(t GREATER newest_time)
        set(newest_time ${t})
        set(newest ${f})
    endif()
endforeach()
file(TIMESTAMP ${newest} month "%b")
file(TIMESTAMP ${newest} day "%d")
file(TIMESTAMP ${newest} year "%Y")
file(TIMESTAMP ${newest} time "%H:%M:%S")
string(REGEX REPLACE "^0" " " day "${day}")
set(text "// Generated from the newest source of the client: its date and time are the build stamp.
namespace korvet {
extern const char* const kCompileDate;
extern const char* const kCompileTime;
const char* const kCompileDate = \"${month} ${day} ${year}\";
const char* const kCompileTime = \"${time}\";
}  // namespace korvet
")
set(current "")
if(EXISTS ${OUT})
    file(READ ${OUT} current)
endif()
if(NOT current STREQUAL text)
    file(WRITE ${OUT} "${text}")
endif()
