# Run by cpack after it made the Debian package (CPACK_POST_BUILD_SCRIPTS):
# cpack counts each symbolic link at the size of the file it points to, so the
# four mode links made the Installed-Size four times the program too big. The
# package is unpacked, given the size of what it holds (its files' bytes, in
# KiB rounded up, as `dpkg -c` lists them; links and directories count
# nothing), and packed again; the files and their md5sums stay as they are.
foreach(deb ${CPACK_PACKAGE_FILES})
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(tree ${deb}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb -R ${deb} ${tree} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -R ${deb} failed")
  endif()
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${tree} ${tree}/*)
  set(total 0)
  foreach(entry ${entries})
    if(entry MATCHES "^DEBIAN(/|$)" OR IS_SYMLINK ${tree}/${entry} OR IS_DIRECTORY ${tree}/${entry})
      continue()
    endif()
    file(SIZE ${tree}/${entry} bytes)
    math(EXPR total "${total} + ${bytes}")
  endforeach()
  math(EXPR kib "(${total} + 1023) / 1024")
  file(READ ${tree}/DEBIAN/control control)
  string(REGEX REPLACE "Installed-Size: [0-9]+" "Installed-Size: ${kib}" control "${control}")
  file(WRITE ${tree}/DEBIAN/control "${control}")
  execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip -b ${tree} ${deb}
                  OUTPUT_QUIET RESULT_VARIABLE status)
  file(REMOVE_RECURSE ${tree})
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -b ${deb} failed")
  endif()
endforeach()
