# Files compiled on their own in the test build's unity build: each defines file-local helpers
# under names that another file of the same library, or a header it includes, uses too.
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/render/sample_program.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/comm_settings_dlg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/find_and_replace_dlg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/main_frame.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/modbus_address_dlg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/small_dialogs.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/views/data_blocks/data_block_rows.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/views/instruction/editor_device_detail_dlg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/views/instruction/editor_input_dlg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/views/instruction/editor_instruction_refer_dlg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/views/program_editor/program_editor_main_view_commands.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/views/status_chart/status_chart_view.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/views/symbols/fun_symbol_table.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/views/symbols/var_symbol_table.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/qt_draw_context.cpp
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
