# The Firebird layer (client library's own interface) and the data module.
add_library(siops_firebird STATIC
  client_library.cpp
  signal_guard.cpp
  fb_client.cpp
  fb_sql_text.cpp
  fb_statement.cpp
  fb_connection.cpp
  state_fragments.cpp
  data_module.cpp
  file_holder.cpp
  open_failure.cpp
)
target_include_directories(siops_firebird PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(siops_firebird PUBLIC siops_dbcore siops_config fbclient Qt6::Core)
