# tessaryn_module(<name> [DEPENDS <libs>...])
# Builds <name>/*.cc (without *_test.cc) into the library <name>, and the
# module's *_test.cc files into the test executable <name>_test.
function(tessaryn_module name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;TEST_DEPENDS" ${ARGN})
  file(GLOB all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cc
                                           ${CMAKE_CURRENT_SOURCE_DIR}/testing/*.cc)
  list(REMOVE_ITEM all_sources ${test_sources} ${CMAKE_CURRENT_SOURCE_DIR}/main.cc)
  if(all_sources)
    add_library(${name} STATIC ${all_sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  else()  # a module whose code has not landed yet
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
  if(test_sources AND TESSARYN_TESTS)
    add_executable(${name}_test ${test_sources})
    target_link_libraries(${name}_test PRIVATE ${name} ${ARG_TEST_DEPENDS} GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${name}_test DISCOVERY_TIMEOUT 30)
  endif()
endfunction()
