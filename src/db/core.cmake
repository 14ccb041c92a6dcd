configure_file(version.h.in ${CMAKE_CURRENT_BINARY_DIR}/version.h)
add_library(siops_dbcore STATIC
  mem_table.cpp
  mem_table_model.cpp
  data_packet.cpp
  xml_scanner.cpp
  shared_ops.cpp
  bimester.cpp
)
target_include_directories(siops_dbcore PUBLIC ${PROJECT_SOURCE_DIR}/src PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(siops_dbcore PUBLIC Qt6::Core siops_files siops_errors)
