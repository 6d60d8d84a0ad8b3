# The tests of the Windows build (make test-windows): the same unit and
# end-to-end tests, cross-built and run under Wine through
# CMAKE_CROSSCOMPILING_EMULATOR (scripts/wine-run.sh).

# Test sources that drive the program through POSIX calls (fork and signals,
# file modes, descriptors): not built for Windows. A new test source with a
# POSIX header fails the Windows build until it is listed here (or keeps the
# header to its Linux part, as mailbox/new_mail_e2e_test.cc does).
set(TESSARYN_POSIX_TEST_SOURCES
  noticeboards/read_status_crash_e2e_test.cc
  noticeboards/noticeboards_e2e_test.cc
  noticeboards/read_status_e2e_test.cc
  noticeboards/kill_swap_e2e_test.cc
  driver/output_before_tune_e2e_test.cc
  driver/diagnostics_e2e_test.cc
  driver/read_ahead_e2e_test.cc
  driver/resource_shortage_e2e_test.cc)

# Tests of Linux-only things: in the Windows build they carry the label
# linux-only, which `make test-windows` leaves out (ctest -LE linux-only).
# Each entry is a regular expression for the whole name (Suite.Test); the
# labels are set by a file each test directory's CTestTestfile includes
# after the tests found in its executables (whose names GoogleTest's
# discovery leaves in <target>_TESTS).
set(TESSARYN_LINUX_ONLY_TESTS
  # A real terminal through tmux, which a Windows program cannot start; the
  # Windows console is tested in tmux from outside (windows_console_test.sh).
  "Terminal[.].*"
  # The clock moved by libfaketime (LD_PRELOAD).
  "ExpiryEndToEnd[.].*"
  # Query programs that are shell scripts.
  "MailboxEndToEndTest[.].*"
  # Symbolic links, and the devices of /dev (the hostile-input site links
  # the program in; its query program is a shell script).
  "ProgramLocationEndToEnd[.]ALongDirectoryStillHoldsTheOptionFileAndTheDefaultRoot"
  "ProgramLocationEndToEnd[.]AnInstalledProgramFallsBackToItsPrefixsConfigurationDirectory"
  "HostileInput[.].*"
  # ALSA.
  "TunesEndToEnd[.]TheFoundTuneThroughAlsa"
  "TunesEndToEnd[.]OnlyATuneThroughAlsaLoadsTheAlsaLibrary"
  # The character set of a Linux locale (LANG).
  "CzechConsoleText[.]Utf8TerminalGetsTheSameTextAsTheLatin2Bytes"
  "LanguagesOnATerminal[.]Iso8859_2Locale"
  "HostNamesEndToEnd[.]Iso8859_2NamesOnAnIso8859_2Machine"
  "HostNamesEndToEnd[.]UnderTheCLocaleNamesAreBytes")

# Tests that still fail under Wine for reasons not yet run down: label
# windows-open, left out until mended. None now.
set(TESSARYN_WINDOWS_OPEN_TESTS)

# Tests too slow under Wine for a test run (33 000 files made one by one):
# label wine-slow, left out as linux-only is. Each has a Windows side below
# (scripts/windows_many_messages_test.sh: the host makes the files).
set(TESSARYN_WINE_SLOW_TESTS
  "NewMailEndToEnd[.]TensOfThousandsOfMessagesAreCountedWhole")

set(labels_file ${CMAKE_BINARY_DIR}/windows_test_labels.cmake)
set(labels_text "get_cmake_property(variables VARIABLES)
foreach(variable \${variables})
  if(NOT variable MATCHES \"_TESTS$\")
    continue()
  endif()
  foreach(name \${\${variable}})
")
foreach(label linux-only windows-open wine-slow)
  string(TOUPPER ${label} upper)
  string(REPLACE "-" "_" upper ${upper})
  set(patterns ${TESSARYN_${upper}_TESTS})
  if(label STREQUAL "wine-slow")
    set(patterns ${TESSARYN_WINE_SLOW_TESTS})
  endif()
  foreach(pattern ${patterns})
    string(APPEND labels_text "    if(name MATCHES \"^${pattern}$\")
      set_tests_properties(\"\${name}\" PROPERTIES LABELS ${label})
    endif()
")
  endforeach()
endforeach()
string(APPEND labels_text "  endforeach()
  unset(\${variable})
endforeach()
")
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

# The console, from outside: tessaryn.exe under Wine in a tmux pane beside
# the Linux build (the reference; the same as the Windows packages' checks).
set(TESSARYN_LINUX_BUILD ${PROJECT_SOURCE_DIR}/build CACHE PATH
  "The Linux build whose programs the Windows build is checked against")
add_test(NAME windows_console.nine_languages_in_tmux
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/windows_console_test.sh ${PROJECT_SOURCE_DIR}
          ${CMAKE_BINARY_DIR} ${TESSARYN_LINUX_BUILD})
set_tests_properties(windows_console.nine_languages_in_tmux PROPERTIES TIMEOUT 600)

# Every mode, the recovery of a -y killed between its renames, and a tune
# recorded, each beside the Linux build's on copies of the sample site.
add_test(NAME windows_parity.modes_recovery_and_tune_as_on_linux
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/windows_parity_test.sh ${PROJECT_SOURCE_DIR}
          ${CMAKE_BINARY_DIR} ${TESSARYN_LINUX_BUILD})
set_tests_properties(windows_parity.modes_recovery_and_tune_as_on_linux PROPERTIES TIMEOUT 600)

# Names another OS put on the share (DOS device names, trailing dots and
# blanks, characters Win32 refuses) and a site below a path of over 260
# characters, beside the Linux build on the same trees.
add_test(NAME windows_names.every_name_on_the_share_as_on_linux
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/windows_names_test.sh ${PROJECT_SOURCE_DIR}
          ${CMAKE_BINARY_DIR} ${TESSARYN_LINUX_BUILD})
set_tests_properties(windows_names.every_name_on_the_share_as_on_linux PROPERTIES TIMEOUT 600)

# The user's locale of a country of each language (Wine under that Linux
# locale), beside the Linux build under the same one.
add_test(NAME windows_locale.each_language_from_the_users_locale_as_on_linux
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/windows_locale_test.sh ${PROJECT_SOURCE_DIR}
          ${CMAKE_BINARY_DIR} ${TESSARYN_LINUX_BUILD})
set_tests_properties(windows_locale.each_language_from_the_users_locale_as_on_linux PROPERTIES TIMEOUT 600)

# Ctrl-C (the host's SIGINT under Wine) while the console holds collected output.
add_test(NAME windows_console.ctrl_c_writes_out_the_collected_output
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/windows_ctrl_c_test.sh ${PROJECT_SOURCE_DIR}
          ${CMAKE_BINARY_DIR})

# The wave output opened by a tune alone (Wine's trace of winmm).
add_test(NAME windows_sound.wave_out_opened_at_the_first_tune
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/windows_wave_out_test.sh ${PROJECT_SOURCE_DIR}
          ${CMAKE_BINARY_DIR})

# -y killed for real under Wine between the renames of its save, and the
# runs after it; a second login during such a save; ten -y runs at once.
# (The crash tests of read_status_crash_e2e_test.cc drive the program
# through POSIX calls; these are their Windows side.)
add_test(NAME windows_read_status.killed_or_met_between_the_renames_loses_nothing
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/windows_kill_test.sh ${PROJECT_SOURCE_DIR}
          ${CMAKE_BINARY_DIR})

# The Windows side of the wine-slow count of 33 000 messages.
add_test(NAME windows_new_mail.tens_of_thousands_of_messages_counted_whole
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/windows_many_messages_test.sh ${PROJECT_SOURCE_DIR}
          ${CMAKE_BINARY_DIR})
