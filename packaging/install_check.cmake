# Installs the build into a scratch prefix and checks what a package would
# hold: exactly the shipped files, programs that start from the prefix, the
# demo builder, ZOPA_INSTALACAO, and a manual page that names every command
# and option siops-gerar offers.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DMANUAL=... -P install_check.cmake

function(fail)
  string(JOIN "" message ${ARGN})
  message(FATAL_ERROR "${message}")
endfunction()

# Runs a program; out, err and status land in <prefix>_out, _err, _status.
function(run prefix)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  set(${prefix}_out "${out}" PARENT_SCOPE)
  set(${prefix}_err "${err}" PARENT_SCOPE)
  set(${prefix}_status "${status}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
run(install "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")
if(NOT install_status EQUAL 0)
  fail("cmake --install failed: " ${install_err})
endif()

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${prefix}" "${prefix}/*")
list(SORT installed)
set(expected
  bin/siops-demo
  bin/siops-gerar
  bin/siops-zopa
  share/applications/siops-zopa.desktop
  share/doc/siops-zopa/changelog.gz
  share/doc/siops-zopa/copyright
  share/icons/hicolor/scalable/apps/siops-zopa.svg
  share/man/man1/siops-demo.1.gz
  share/man/man1/siops-gerar.1.gz
  share/man/man1/siops-zopa.1.gz)
if(NOT installed STREQUAL expected)
  list(JOIN installed ", " got)
  list(JOIN expected ", " wanted)
  fail("installed files differ\n  got:      ${got}\n  expected: ${wanted}")
endif()

set(gerar "${prefix}/bin/siops-gerar")
run(help "${gerar}" --help)
if(NOT help_status EQUAL 0 OR NOT help_out MATCHES "uso: siops-gerar")
  fail("installed siops-gerar --help: status ${help_status}\n" ${help_out} ${help_err})
endif()

# The manual page names every command of --help and every option of each command's --help.
file(READ "${MANUAL}" manual)
string(REPLACE "\\-" "-" manual "${manual}")
if(NOT help_out MATCHES "comandos:([^\n]*)")
  fail("no command list in --help:\n" ${help_out})
endif()
string(REGEX MATCHALL "[a-z]+" commands "${CMAKE_MATCH_1}")
foreach(command IN LISTS commands)
  if(NOT manual MATCHES "\n\\.B ${command}[ \n]")
    fail("the manual page has no entry for the command ${command}")
  endif()
  run(command_help "${gerar}" ${command} --help)
  string(REGEX MATCHALL "--[a-z-]+" options "${command_help_out}${command_help_err}")
  foreach(option IN LISTS options)
    string(FIND "${manual}" "${option}" at)
    if(at EQUAL -1)
      fail("the manual page does not name the option ${option} of ${command}")
    endif()
  endforeach()
endforeach()

# A demo installation from the installed builder, found through the environment.
set(demo "${WORK_DIR}/demo")
run(demo "${prefix}/bin/siops-demo" "${demo}")
if(NOT demo_status EQUAL 0 OR NOT EXISTS "${demo}/ZOPA.INI")
  fail("installed siops-demo: status ${demo_status}\n" ${demo_out} ${demo_err})
endif()
run(again "${prefix}/bin/siops-demo" "${demo}")
if(NOT again_status EQUAL 1 OR NOT again_err MATCHES "não está vazia")
  fail("siops-demo over a folder in use: status ${again_status}\n" ${again_out} ${again_err})
endif()

set(ENV{ZOPA_INSTALACAO} "${demo}")
run(diagnostico "${gerar}" diagnostico)
unset(ENV{ZOPA_INSTALACAO})
string(FIND "${diagnostico_out}" "Configuração: ${demo}/ZOPA.INI\n" at)
if(NOT diagnostico_status EQUAL 0 OR at EQUAL -1)
  fail("installed siops-gerar diagnostico with ZOPA_INSTALACAO: status ${diagnostico_status}\n"
       ${diagnostico_out} ${diagnostico_err})
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
