# GoogleTest for the Windows build, compiled from Debian's sources
# (libgtest-dev installs them in /usr/src/googletest), as the targets
# find_package(GTest) gives a native build.
set(TESSARYN_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
if(EXISTS ${TESSARYN_GTEST_SOURCE}/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(${TESSARYN_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # Its CMakeLists.txt gives the GTest::gtest, GTest::gtest_main, ... aliases.
  set(GTest_FOUND TRUE)
else()
  message(STATUS "No GoogleTest sources in ${TESSARYN_GTEST_SOURCE}: the tests are left out")
  set(GTest_FOUND FALSE)
endif()
