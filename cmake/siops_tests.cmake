# Each GoogleTest case is a CTest test of its own, named <program>.<suite>.<case>
# and labelled by what it needs:
#   db            a Firebird database or engine (fixture databases);
#   server        the private server of scripts/test (SIOPS_TEST_FB_SERVER);
#   ui            windows, on the offscreen platform;
#   fulldisk      a small full disk (scripts/windows-test mounts one apart);
#   installation  the installation named by SIOPS_TEST_INSTALLATION, run by
#                 scripts/windows-test only (skipped without it);
#   wm            the whole window programs under a window manager (Linux).
# scripts/windows-test runs under Wine every case built for Windows that needs
# none of db, server, fulldisk, installation and wm.
include(GoogleTest)

# The test programs built for Windows; scripts/windows builds this target.
if(WIN32 AND NOT TARGET wine_tests)
  add_custom_target(wine_tests)
endif()

# siops_test_cases(<program> [LINUX] [SUITES <gtest filter>] [LABELS <label>...]
#                  [ENVIRONMENT <var=value>...] [TIMEOUT <seconds>])
# Registers the cases of <program> that SUITES selects (all by default). A
# program whose suites differ in needs calls this once per group. LINUX: the
# group is not registered in the Windows build (not run under Wine).
# ENVIRONMENT applies to the Linux build; under Wine scripts/windows-test
# gives each run its own (the platform differs between its runs).
function(siops_test_cases program)
  cmake_parse_arguments(PARSE_ARGV 1 arg "LINUX" "SUITES;TIMEOUT" "LABELS;ENVIRONMENT")
  if(arg_LINUX AND WIN32)
    return()
  endif()
  # Each group's discovered names go to a list of its own.
  get_property(group TARGET ${program} PROPERTY SIOPS_TEST_GROUPS)
  if(NOT group)
    set(group 0)
  endif()
  math(EXPR group "${group} + 1")
  set_property(TARGET ${program} PROPERTY SIOPS_TEST_GROUPS ${group})
  set(cases ${program}_cases_${group})

  if(WIN32)
    add_dependencies(wine_tests ${program})
    # As the programs run when installed: from their own folder.
    set(folder ${CMAKE_BINARY_DIR}/bin)
  else()
    set(folder ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  # Listed when ctest starts (not at build time, so the Windows build needs no
  # Wine); Wine's first start of a prefix takes a while.
  gtest_discover_tests(${program}
    TEST_FILTER "${arg_SUITES}"
    TEST_PREFIX "${program}."
    TEST_LIST ${cases}
    NO_PRETTY_VALUES
    WORKING_DIRECTORY ${folder}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120)

  # gtest_discover_tests flattens list-valued PROPERTIES, so labels and
  # environment are set by a file read after the discovered cases.
  set(properties "")
  if(arg_LABELS)
    string(APPEND properties " LABELS [==[${arg_LABELS}]==]")
  endif()
  if(arg_ENVIRONMENT AND NOT WIN32)
    string(APPEND properties " ENVIRONMENT [==[${arg_ENVIRONMENT}]==]")
  endif()
  if(arg_TIMEOUT)
    string(APPEND properties " TIMEOUT ${arg_TIMEOUT}")
  endif()
  if(properties)
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${cases}_properties.cmake)
    file(WRITE ${file} "if(${cases})\n  set_tests_properties(\${${cases}} PROPERTIES${properties})\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
  endif()
endfunction()
