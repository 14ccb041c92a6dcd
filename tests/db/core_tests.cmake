add_executable(test_dbcore
  shared_ops_test.cpp
  mem_table_test.cpp
  data_packet_test.cpp
  mem_table_model_test.cpp
  atomic_file_test.cpp
)
target_link_libraries(test_dbcore PRIVATE siops_dbcore Qt6::Test GTest::gtest_main)
target_include_directories(test_dbcore PRIVATE ${PROJECT_SOURCE_DIR}/tests)

# A comma-decimal locale compiled into the build tree, so the rounding test
# runs under pt_BR even where the machine has no such locale installed.
set(environment "")
find_program(LOCALEDEF_PROGRAM localedef)
if(LOCALEDEF_PROGRAM AND EXISTS /usr/share/i18n/locales/pt_BR)
  set(test_locales ${CMAKE_CURRENT_BINARY_DIR}/locales)
  add_custom_command(OUTPUT ${test_locales}/pt_BR.UTF-8/LC_NUMERIC
    COMMAND ${CMAKE_COMMAND} -E make_directory ${test_locales}
    COMMAND ${LOCALEDEF_PROGRAM} -c -i pt_BR -f UTF-8 ${test_locales}/pt_BR.UTF-8 || true
    COMMENT "Compiling the pt_BR locale for the tests")
  add_custom_target(test_dbcore_locale DEPENDS ${test_locales}/pt_BR.UTF-8/LC_NUMERIC)
  add_dependencies(test_dbcore test_dbcore_locale)
  set(environment LOCPATH=${test_locales})
endif()
siops_test_cases(test_dbcore SUITES "-AtomicFile.FullDisk*" ENVIRONMENT ${environment})
siops_test_cases(test_dbcore SUITES "AtomicFile.FullDisk*" LABELS fulldisk ENVIRONMENT ${environment})

# VersaoPrograma and the version resource of the Windows programs.
add_executable(test_program_version program_version_test.cpp)
target_link_libraries(test_program_version PRIVATE siops_dbcore GTest::gtest)
target_compile_definitions(test_program_version PRIVATE SIOPS_PROJECT_VERSION="${PROJECT_VERSION}"
                           SIOPS_GERAR_FILE="$<TARGET_FILE_NAME:siops-gerar>" SIOPS_ZOPA_FILE="$<TARGET_FILE_NAME:siops-zopa>")
add_dependencies(test_program_version siops-gerar siops-zopa)
siops_test_cases(test_program_version)
