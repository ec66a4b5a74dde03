# The workstation program that test_concurrency starts eight times, and the workload both share.
add_library(korvet_reliability_workload STATIC
    ${CMAKE_CURRENT_SOURCE_DIR}/workload.cpp ${CMAKE_CURRENT_SOURCE_DIR}/workload.h)
target_link_libraries(korvet_reliability_workload PUBLIC korvet_app_windows)
add_executable(reliability_workstation ${CMAKE_CURRENT_SOURCE_DIR}/workstation.cpp)
target_link_libraries(reliability_workstation PRIVATE korvet_reliability_workload)
# The test target is made after this file is read.
cmake_language(DEFER CALL target_link_libraries reliability_test_concurrency PRIVATE
    korvet_reliability_workload)
cmake_language(DEFER CALL add_dependencies reliability_test_concurrency reliability_workstation)
