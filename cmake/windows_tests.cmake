# The tests of the Windows build (make test-windows): the same unit and
# end-to-end tests, cross-built and run under Wine through
# CMAKE_CROSSCOMPILING_EMULATOR (scripts/wine-run.sh).

# Test sources that drive the program through POSIX calls (fork and signals,
# file modes, descriptors): not built for Windows.
set(TESSARYN_POSIX_TEST_SOURCES
  noticeboards/read_status_crash_e2e_test.cc
  noticeboards/noticeboards_e2e_test.cc
  noticeboards/read_status_e2e_test.cc
  sound/tunes_e2e_test.cc
  driver/output_before_tune_e2e_test.cc
  driver/diagnostics_e2e_test.cc)

# Tests of Linux-only things, by name: in the Windows build they carry the
# label linux-only, which `make test-windows` leaves out (ctest -LE
# linux-only). The labels are set by a file each test directory's
# CTestTestfile includes after the tests found in its executables.
set(TESSARYN_LINUX_ONLY_TESTS
  # A real terminal through tmux, which a Windows program cannot start; the
  # Windows console is tested in tmux from outside (windows_console_test.sh).
  Terminal.UsageScreenClearsPagesAtTheBottomRowAndContinuesOnAKey
  Terminal.PageWaitEndsWithoutAKey
  Terminal.TerminationDuringAKeyWaitLeavesTheTerminalAsItWas
  Terminal.NewMailListingClearsTheScreenAndWaitsForAKeyWithA
  Terminal.InformationBlockThatDoesNotFitWaitsForTheNextPage
  Terminal.LongHelpIntoAPipeNeitherWaitsNorClears)

# Tests too slow under Wine for a test run (33 000 files made one by one):
# label wine-slow, left out as linux-only is.
set(TESSARYN_WINE_SLOW_TESTS
  NewMailEndToEnd.TensOfThousandsOfMessagesAreCountedWhole)

set(labels_file ${CMAKE_BINARY_DIR}/windows_test_labels.cmake)
set(labels_text "")
foreach(name ${TESSARYN_LINUX_ONLY_TESTS})
  string(APPEND labels_text "set_tests_properties(\"${name}\" PROPERTIES LABELS linux-only)\n")
endforeach()
foreach(name ${TESSARYN_WINE_SLOW_TESTS})
  string(APPEND labels_text "set_tests_properties(\"${name}\" PROPERTIES LABELS wine-slow)\n")
endforeach()
file(WRITE ${labels_file} "${labels_text}")

# Called at the end of the top-level CMakeLists.txt, once every directory's
# tests are declared: the labels file comes after their own includes.
function(tessaryn_label_windows_tests directory)
  set_property(DIRECTORY ${directory} APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    tessaryn_label_windows_tests(${subdirectory})
  endforeach()
endfunction()
