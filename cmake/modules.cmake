# tessaryn_module(<name> [DEPENDS <libs>...] [TESTING_DEPENDS <libs>...]
#                 [TEST_DEPENDS <libs>...] [SUBDIRS <folders>...])
# Builds <name>/*.cc (without *_test.cc and main.cc) into the library <name>,
# linking only the layers below it (DEPENDS). The test doubles in
# <name>/testing/*.cc become the library <name>_testing (linking
# TESTING_DEPENDS too), for the tests of this layer and the layers above. The
# module's *_test.cc files (and testing/*_test.cc) become the test executable
# <name>_test. The folders of SUBDIRS (below <name>/) are part of the module:
# their code joins the library and their tests the test executable.
function(tessaryn_module name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;TESTING_DEPENDS;TEST_DEPENDS;SUBDIRS" ${ARGN})
  set(folders ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(sub ${ARG_SUBDIRS})
    list(APPEND folders ${CMAKE_CURRENT_SOURCE_DIR}/${sub})
  endforeach()
  set(all_sources)
  set(test_sources)
  set(share_sources)
  foreach(folder ${folders})
    file(GLOB found CONFIGURE_DEPENDS ${folder}/*.cc)
    list(APPEND all_sources ${found})
    file(GLOB found CONFIGURE_DEPENDS ${folder}/*_test.cc)
    list(APPEND test_sources ${found})
    file(GLOB found CONFIGURE_DEPENDS ${folder}/*_share_e2e_test.cc)
    list(APPEND share_sources ${found})
  endforeach()
  # The tests on a file server (testsupport/share.h) are a test program of
  # their own, labelled share: `make test-share` runs them with the server
  # up (scripts/share_server.sh). They drive the Linux build (and the
  # Windows build under Wine) from Linux.
  if(share_sources)
    list(REMOVE_ITEM test_sources ${share_sources})
    list(REMOVE_ITEM all_sources ${share_sources})
  endif()
  file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/testing/*_test.cc)
  list(APPEND test_sources ${found})
  file(GLOB testing_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/testing/*.cc)
  list(REMOVE_ITEM all_sources ${test_sources} ${CMAKE_CURRENT_SOURCE_DIR}/main.cc)
  # Tests that drive the program through POSIX calls are not built for
  # Windows (cmake/windows_tests.cmake).
  foreach(posix_only ${TESSARYN_POSIX_TEST_SOURCES})
    list(REMOVE_ITEM test_sources ${PROJECT_SOURCE_DIR}/${posix_only})
  endforeach()
  if(testing_sources AND test_sources)
    list(REMOVE_ITEM testing_sources ${test_sources})
  endif()
  if(all_sources)
    add_library(${name} STATIC ${all_sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  else()  # a module whose code has not landed yet
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
  set(testing_library)
  if(testing_sources AND TESSARYN_TESTS)
    add_library(${name}_testing STATIC ${testing_sources})
    target_link_libraries(${name}_testing PUBLIC ${name} ${ARG_TESTING_DEPENDS})
    set(testing_library ${name}_testing)
  endif()
  if(test_sources AND TESSARYN_TESTS)
    add_executable(${name}_test ${test_sources})
    target_link_libraries(${name}_test PRIVATE ${name} ${testing_library} ${ARG_TEST_DEPENDS}
                          GTest::gtest GTest::gtest_main)
    # Parameterised cases are named by their name generators; NO_PRETTY_VALUES
    # keeps the printed parameter (bytes of memory, for a struct) out of the
    # ctest name.
    gtest_discover_tests(${name}_test DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES)
  endif()
  if(share_sources AND TESSARYN_TESTS AND NOT WIN32)
    add_executable(${name}_share_test ${share_sources})
    target_link_libraries(${name}_share_test PRIVATE ${name} ${testing_library} ${ARG_TEST_DEPENDS}
                          GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${name}_share_test DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES
                         PROPERTIES LABELS share)
  endif()
endfunction()
