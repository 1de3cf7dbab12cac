# Test files built on their own in the unity build: each defines helpers under names another file uses.
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/main_frame_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/views/program_editor/program_editor_view_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/views/project_tree/project_tree_commands_test.cpp
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
