# Debian's hardening flags, as dpkg-buildflags gives them with every
# hardening feature on (fortified functions, the stack protector, read-only
# relocations bound at start), for a native Linux build: the program the
# tests run is the one the package ships. The build type keeps its own
# optimisation and debug information. Left out under the sanitizers and for
# fuzzing, whose runtimes take the place of the same functions, and without
# dpkg-buildflags (Debian's dpkg-dev).
option(TESSARYN_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)
if(TESSARYN_HARDENING AND NOT WIN32 AND NOT TESSARYN_SANITIZE AND NOT TESSARYN_THREAD_SANITIZE
   AND NOT TESSARYN_FUZZ)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  if(DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
      endif()
      separate_arguments(flags UNIX_COMMAND "${flags}")
      list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*)$")
      if(kind STREQUAL LDFLAGS)
        add_link_options(${flags})
      else()
        add_compile_options(${flags})
      endif()
    endforeach()
  else()
    message(STATUS "dpkg-buildflags not found: built without Debian's hardening flags")
  endif()
endif()
