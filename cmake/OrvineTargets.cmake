# Helpers that let each folder declare its own library and tests without
# touching a shared list.

# Adds every folder below DIR that has a CMakeLists.txt; folders without one
# are searched further, so each concern keeps its own list.
function(orv_add_tree dir)
  file(GLOB children LIST_DIRECTORIES true "${dir}/*")
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child})
      if(EXISTS ${child}/CMakeLists.txt)
        add_subdirectory(${child})
      else()
        orv_add_tree(${child})
      endif()
    endif()
  endforeach()
endfunction()

# orv_library(NAME [SOURCES files...] [DEPS targets...])
# A static library of the .cpp files in the calling folder (or SOURCES).
function(orv_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# orv_test(NAME GROUP [SOURCES files...] [DEPS targets...] [LABELS asan tsan])
# A GoogleTest program whose cases are registered as GROUP.<Suite>.<Case>.
# LABELS: asan = also run in the ASan+UBSan build (parsers, hostile input);
#         tsan = also run in the TSan build (threads).
# LOCKS names resources the program's tests must not share with other tests
# running at the same time (ctest RESOURCE_LOCK): "client-gl" for the tests
# that run whole clients with their windows and OpenGL devices.
function(orv_test name group)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;LABELS;LOCKS" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} orv_test_main Threads::Threads)
  # ctest -L matches labels as regular expressions, and list-valued properties do
  # not survive test discovery, so a test's labels are one word: group:label:...
  string(JOIN ":" labels ${group} ${A_LABELS})
  orv_use_build_paths(${name})
  set(properties LABELS ${labels})
  if(A_LOCKS)
    string(JOIN ";" locks ${A_LOCKS})
    list(APPEND properties RESOURCE_LOCK "${locks}")
  endif()
  gtest_discover_tests(${name} TEST_PREFIX "${group}." DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
  foreach(label ${A_LABELS})
    set_property(GLOBAL APPEND PROPERTY ORV_TESTS_${label} ${name})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY ORV_TESTS_all ${name})
endfunction()

# Gives a program ORV_SOURCE_DIR and ORV_BINARY_DIR, found at run time (see
# tests/support/build_paths.h). An absolute path compiled in would make every
# object differ per clone and defeat the compiler cache.
function(orv_use_build_paths name)
  target_link_libraries(${name} PRIVATE orv_build_paths)
  target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/support/build_paths.h)
endfunction()

# orv_test_program(TEST MACRO PROGRAM): TEST is built after PROGRAM and
# finds it as MACRO, a path the test works out at run time (see
# orv_use_build_paths for why).
function(orv_test_program test macro program)
  add_dependencies(${test} ${program})
  target_compile_definitions(
    ${test} PRIVATE
    "${macro}=::orv::test::InBuildFolder(\"$<PATH:RELATIVE_PATH,$<TARGET_FILE:${program}>,${PROJECT_BINARY_DIR}>\")")
endfunction()

# orv_fuzz(NAME SOURCES files... DEPS targets...)
function(orv_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY ORV_FUZZERS ${name})
endfunction()

# Targets "tests-asan", "tests-tsan" and "tests-all" build only what each CI stage runs.
function(orv_finish_test_groups)
  foreach(label asan tsan all)
    get_property(targets GLOBAL PROPERTY ORV_TESTS_${label})
    add_custom_target(tests-${label})
    if(targets)
      add_dependencies(tests-${label} ${targets})
    endif()
  endforeach()
  get_property(fuzzers GLOBAL PROPERTY ORV_FUZZERS)
  add_custom_target(fuzzers)
  if(fuzzers)
    add_dependencies(fuzzers ${fuzzers})
  endif()
endfunction()
