# The helpers of the lost-connection tests (test_faults.cpp): locks held by another session, a
# thread that ends a session once it waits, and a server of the test's own that it may stop.
# Added to that test once the folder has made its executable.
cmake_language(DEFER CALL target_sources reliability_test_faults PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/faults_support.cpp ${CMAKE_CURRENT_LIST_DIR}/faults_support.h
    ${CMAKE_CURRENT_LIST_DIR}/private_cluster.cpp ${CMAKE_CURRENT_LIST_DIR}/private_cluster.h)
