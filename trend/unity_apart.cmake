# Compiled on its own in the test build's unity build: the kernel's terminal header it includes
# (for any baud rate) defines struct termios as the C library's <termios.h> does.
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/link/serial_baud.cpp
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
