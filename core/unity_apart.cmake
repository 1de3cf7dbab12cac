# Files compiled on their own in the test build's unity build: each defines file-local helpers
# under names that another file of the same library, or a header it includes, uses too.
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/compiler/instruction_words.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/convert/lad_layout.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/env/constant.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/env/instruction_library_reader.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/env/operand_format.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/env/utilities.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/link/link_commands.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/link/link_ui.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/link/monitor_ui.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/link/online_monitor.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/link/tcp_transport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/program/edit_advice.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/program/ladder_edit.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/program/ladder_painter.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/program/online_services.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/program/program_block.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/program/program_services.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/program/stl_kept_text.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/project/clipboard_records.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/project/local_var_table.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/project/project_commands.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/project/project_file.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/project/status_chart.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/project/stream_text_places.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/project/symbol_table.cpp
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
