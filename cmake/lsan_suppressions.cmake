# LeakSanitizer suppressions of the sanitized build, kept in one file, lsan_suppressions.txt: its
# text is compiled into the __lsan_default_suppressions hook of every program of the build, so that
# a test, a test's child and the test build's program directory (build/test/dist/orvisto started by
# hand) all leave out the same leaks, with no setting in the environment. An exit whose only leaks
# are suppressed prints nothing (no table of the suppressions used); LSAN_OPTIONS can still ask
# for it.
set(ORVISTO_LSAN_SUPPRESSIONS_FILE ${CMAKE_CURRENT_LIST_DIR}/lsan_suppressions.txt)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ORVISTO_LSAN_SUPPRESSIONS_FILE})
file(READ ${ORVISTO_LSAN_SUPPRESSIONS_FILE} suppressions)
# The text as one C string literal.
string(REPLACE "\\" "\\\\" suppressions "${suppressions}")
string(REPLACE "\"" "\\\"" suppressions "${suppressions}")
string(REPLACE "\n" "\\n\"\n    \"" suppressions "${suppressions}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/lsan_suppressions.c CONTENT [=[
/* Written by the build from cmake/lsan_suppressions.txt. */
const char* __lsan_default_suppressions(void);
const char* __lsan_default_suppressions(void) {
  return "@suppressions@";
}
const char* __lsan_default_options(void);
const char* __lsan_default_options(void) { return "print_suppressions=0"; }
]=] @ONLY)
add_library(orvisto_lsan_suppressions OBJECT ${CMAKE_BINARY_DIR}/lsan_suppressions.c)

# Adds the hook to every program defined in `dir` and the folders below it.
function(orvisto_carry_lsan_suppressions dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:orvisto_lsan_suppressions>)
    endif()
  endforeach()
  get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    orvisto_carry_lsan_suppressions(${folder})
  endforeach()
endfunction()
# Once every folder has defined its programs.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL orvisto_carry_lsan_suppressions ${CMAKE_SOURCE_DIR})
