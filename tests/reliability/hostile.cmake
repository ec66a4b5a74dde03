# The hostile input tests are one program (one summary line) made of several sources: the
# program's own test_hostile.cpp and the hostile_*.cpp files beside it.
file(GLOB KORVET_HOSTILE_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/hostile_*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/hostile_*.h)
cmake_language(DEFER CALL target_sources reliability_test_hostile PRIVATE
    ${KORVET_HOSTILE_SOURCES})
