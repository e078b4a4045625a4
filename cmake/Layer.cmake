# A layer is one static library built from every source file below its folder.
# New files join their layer without editing a list; the layer's links are the
# only way it may reach another layer, so include paths stay one-directional.
function(gearfront_layer name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_SOURCE_DIR}/${dir}/*.cpp" "${CMAKE_SOURCE_DIR}/${dir}/*.c")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
    set(gearfront_scope PUBLIC)
  else()
    # A layer with no code yet still carries its place in the link order.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
    set(gearfront_scope INTERFACE)
  endif()
  set(gearfront_scope ${gearfront_scope} PARENT_SCOPE)
endfunction()

# Adds one GoogleTest executable built from every *Test.cpp below tests/<dir>,
# linked to the libraries named after it. "TIMEOUT <seconds>" among them gives
# each of its cases that limit in place of CTest's default, and a cost as high,
# so that a run with no timings of its own yet starts these long cases first
# instead of leaving them to the end.
function(gearfront_test_suite name dir)
  cmake_parse_arguments(PARSE_ARGV 2 suite "" "TIMEOUT" "")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  set(limit)
  if(suite_TIMEOUT)
    set(limit TIMEOUT ${suite_TIMEOUT} COST ${suite_TIMEOUT})
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${suite_UNPARSED_ARGUMENTS} test_support)
  # CTest lists and runs the program through this script (see its header).
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/tools/run-test.sh")
  # Cases are named by their own name generators, never by printed values (a
  # pointer would change the name from one build to the next).
  gtest_discover_tests(${name}
    NO_PRETTY_VALUES
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
    DISCOVERY_MODE PRE_TEST
    # Listing the cases of a large sanitized program on a busy machine takes
    # longer than the default five seconds, and a timed-out listing fails
    # the whole run.
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "GEARFRONT_SOURCE_DIR=${CMAKE_SOURCE_DIR}" FIXTURES_REQUIRED test_tmp ${limit})
endfunction()
