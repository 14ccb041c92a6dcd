# On a real Firebird server started by scripts/firebird-server: server
# installations, and the faults of a server killed or down. Skipped, with a
# message, when no server could be started.
add_executable(test_server
  server_test_support.cpp
  server_test.cpp
)
target_include_directories(test_server PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(test_server PRIVATE siops_cli siops_startup siops_fixtures GTest::gtest)
target_compile_definitions(test_server PRIVATE SIOPS_FIREBIRD_SERVER_SCRIPT="${PROJECT_SOURCE_DIR}/scripts/firebird-server")
siops_test_cases(test_server LINUX LABELS ui db server TIMEOUT 600
  ENVIRONMENT QT_QPA_PLATFORM=offscreen "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan_firebird.supp")

# The relationship editor's save against a competing writer.
add_executable(test_concurrent_save
  server_test_support.cpp
  concurrent_save_test.cpp
)
target_include_directories(test_concurrent_save PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(test_concurrent_save PRIVATE siops_relationship_core siops_fixtures GTest::gtest_main)
target_compile_definitions(test_concurrent_save PRIVATE SIOPS_FIREBIRD_SERVER_SCRIPT="${PROJECT_SOURCE_DIR}/scripts/firebird-server")
siops_test_cases(test_concurrent_save LINUX LABELS db server TIMEOUT 600
  ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan_firebird.supp")
