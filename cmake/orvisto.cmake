# Adds a source folder once it holds a CMakeLists.txt, so folders can be filled one at a time.
function(orvisto_add_optional_subdirectory dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()

# A folder of benchmarks or developer tools: part of the default build unless ORVISTO_DEV_PROGRAMS
# is off, and then still there to be built by target name.
function(orvisto_add_dev_programs dir)
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    return()
  endif()
  if(ORVISTO_DEV_PROGRAMS)
    add_subdirectory(${dir})
  else()
    add_subdirectory(${dir} EXCLUDE_FROM_ALL)
  endif()
endfunction()

# Collects the C++ sources below a folder (re-globbed at build time when files are added).
function(orvisto_collect_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Registers a GoogleTest program with CTest as a few shards rather than one CTest entry per test
# case: every process start of a sanitizer build costs time, and shards still run in parallel.
# With COSTS (a table of what each test costs, see tests/support/test_shards.h) a program whose
# main calls testsupport::ShareOutTestsByCost deals its tests out so that the shards cost alike;
# without, gtest deals them out in turn. Each shard is told its timeout (ORVISTO_TEST_TIMEOUT),
# from which its tests derive how long they may wait (tests/support/test_budget.h). The timeout
# only ends a shard that hangs: on a machine whose cores other work keeps busy a shard of 10 s
# takes minutes, and an end-to-end test on an X server several.
#   orvisto_add_gtest(target [SHARDS n] [COSTS table] [ENVIRONMENT var=value ...])
set(ORVISTO_TEST_TIMEOUT 900)
function(orvisto_add_gtest target)
  cmake_parse_arguments(ARG "" "SHARDS;COSTS" "ENVIRONMENT" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  list(APPEND ARG_ENVIRONMENT ORVISTO_TEST_TIMEOUT=${ORVISTO_TEST_TIMEOUT})
  if(ARG_COSTS)
    list(APPEND ARG_ENVIRONMENT ORVISTO_TEST_COSTS=${ARG_COSTS})
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(index RANGE 0 ${last})
    set(name ${target})
    if(ARG_SHARDS GREATER 1)
      set(name ${target}.shard${index})
    endif()
    add_test(NAME ${name} COMMAND $<TARGET_FILE:${target}>)
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index};${ARG_ENVIRONMENT}"
      TIMEOUT ${ORVISTO_TEST_TIMEOUT})
  endforeach()
endfunction()
