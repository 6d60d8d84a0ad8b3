# TESSARYN_SANITIZE: everything built under AddressSanitizer and
# UndefinedBehaviorSanitizer (make test-sanitize). Every report ends the
# process abnormally, so a test fails on it: also a program the tests start
# with an environment of their own, through the defaults built into each
# executable (testsupport/sanitizer_defaults.cc).
option(TESSARYN_SANITIZE "Build under AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(TESSARYN_SANITIZE)
  set(sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all
      -fno-omit-frame-pointer)
  add_compile_options(${sanitizer_flags})
  add_link_options(${sanitizer_flags})
endif()

# TESSARYN_THREAD_SANITIZE: everything built under ThreadSanitizer (make
# test-thread, which runs the tests of the threaded parts); a report ends the
# process abnormally, as above.
option(TESSARYN_THREAD_SANITIZE "Build under ThreadSanitizer" OFF)
if(TESSARYN_THREAD_SANITIZE)
  if(TESSARYN_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Adds the sanitizer defaults to every executable below `directory`; called
# once at the end of the top-level CMakeLists.txt.
function(tessaryn_add_sanitizer_defaults directory)
  if(NOT TESSARYN_SANITIZE AND NOT TESSARYN_THREAD_SANITIZE)
    return()
  endif()
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/testsupport/sanitizer_defaults.cc)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    tessaryn_add_sanitizer_defaults(${subdirectory})
  endforeach()
endfunction()
