# Files compiled on their own in the test build's unity build: each defines file-local helpers
# under names that another file of the same library, or a header it includes, uses too.
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/model/modbus_master_image.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ui/modbus_master_cfg_dlg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ui/plc_sub_dlg_analog_input.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ui/plc_sub_dlg_analog_output.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ui/plc_sub_dlg_controller.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ui/system_block_extend_dlg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ui/system_block_password_dlg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ui/system_block_port_dlg.cpp
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
