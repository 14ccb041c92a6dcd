# What the 64-bit Windows build needs beyond the common rules. It is
# cross-compiled on Debian with MinGW-w64 (cmake/mingw64.cmake) against the Qt
# that scripts/windows-qt builds.

# Firebird's headers come from the host's firebird-dev. Only they are copied
# out of /usr/include: the rest of that folder is the host's C library.
set(FBCLIENT_INCLUDE_DIR ${CMAKE_BINARY_DIR}/firebird-include)
file(COPY /usr/include/firebird /usr/include/ibase.h /usr/include/iberror.h
     DESTINATION ${FBCLIENT_INCLUDE_DIR})

# GoogleTest built from Debian's source package (googletest); MinGW has no
# binary of it.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# Static MinGW runtime pieces would clash with Qt's DLLs, which use the shared
# ones; the three runtime DLLs go beside the programs instead (scripts/windows).

# The version resource of a program: the project version as file and product
# version, which VersaoPrograma reads back, the maker and copyright, and the
# program's icon, which scripts/windows draws with the Linux build's
# siops-icone and names with SIOPS_WINDOWS_ICON.
set(SIOPS_VERSION_RC_IN ${CMAKE_CURRENT_LIST_DIR}/version.rc.in)
set(SIOPS_WINDOWS_ICON "" CACHE FILEPATH "The program's icon (.ico) for the Windows programs")
if(NOT EXISTS "${SIOPS_WINDOWS_ICON}")
  message(FATAL_ERROR "SIOPS_WINDOWS_ICON must name the program's .ico (scripts/windows makes it)")
endif()
function(siops_add_version_resource target description original_name)
  set(SIOPS_RC_DESCRIPTION "${description}")
  set(SIOPS_RC_ORIGINAL_NAME "${original_name}")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${SIOPS_VERSION_RC_IN} ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()

# The names the suite knows: the window program is SIOPS_ZOPA8_2017.EXE (the
# main module starts it, and its caption looks for that file), a Windows
# program without a console; the command line is siops-gerar.exe. Both carry
# the version resource.
function(siops_windows_programs)
  set_target_properties(siops-zopa PROPERTIES OUTPUT_NAME SIOPS_ZOPA8_2017 SUFFIX ".EXE" WIN32_EXECUTABLE ON)
  siops_add_version_resource(siops-zopa "Gerador de Arquivos - SIOPS" "SIOPS_ZOPA8_2017.EXE")
  siops_add_version_resource(siops-gerar "Gerador de Arquivos - SIOPS (linha de comando)" "siops-gerar.exe")
endfunction()
