# The Firebird layer, the state fragments and the data module, on real
# embedded databases built by the fixture builder.
add_executable(test_firebird
  fb_test_support.cpp
  fb_sql_text_test.cpp
  fb_connection_test.cpp
  state_fragments_test.cpp
  data_module_test.cpp
)
target_include_directories(test_firebird PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(test_firebird PRIVATE siops_firebird siops_fixtures GTest::gtest_main)
# Under -DSIOPS_SANITIZE=ON: the client library's own process-lifetime
# allocations are not ours to free.
set(environment "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan_firebird.supp")
# The statements' text needs no database (run under Wine too).
siops_test_cases(test_firebird SUITES "FbSqlText.*" ENVIRONMENT ${environment})
siops_test_cases(test_firebird SUITES "-FbSqlText.*" LABELS db ENVIRONMENT ${environment})

# The signal-disposition check needs the first attach of its process, so it
# runs alone in a program of its own.
add_executable(test_firebird_signals fb_signal_test.cpp)
target_link_libraries(test_firebird_signals PRIVATE siops_firebird GTest::gtest_main)
siops_test_cases(test_firebird_signals LINUX LABELS db ENVIRONMENT ${environment})

# The client library's loader: what the installation names, and the messages
# when it does not serve. Needs no database, so it also runs on Windows.
add_executable(test_client_library client_library_test.cpp)
target_link_libraries(test_client_library PRIVATE siops_firebird GTest::gtest_main)
siops_test_cases(test_client_library)
