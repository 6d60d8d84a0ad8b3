# Fills in the man pages for one installation (cmake -P, or include() from an
# install script): the templates man/<page>.1.in name the installation's own
# directories, which are known only once the prefix is.
#
#   SOURCE_DIR  the project's source directory
#   OUTPUT_DIR  where the filled-in pages go (<page>.1, and <page>.1.gz with COMPRESS)
#   PREFIX      the installation prefix (/usr for the Debian package)
#   VERSION     the program's version
#   DOCDIR      the docs directory below PREFIX (share/doc/tessaryn)
#   COMPRESS    ON: also gzip each page, without name or time stamp, so that
#               a rebuild gives the same bytes
#
# The configuration directory follows the program's own rule: /etc/tessaryn
# for a program in /usr/bin or /bin, PREFIX/etc/tessaryn otherwise.
string(REGEX REPLACE "/+$" "" prefix "${PREFIX}")
if(prefix STREQUAL "" OR prefix STREQUAL "/usr")
  set(TESSARYN_CONFDIR /etc/tessaryn)
else()
  set(TESSARYN_CONFDIR ${prefix}/etc/tessaryn)
endif()
set(TESSARYN_DOCDIR ${prefix}/${DOCDIR})
set(TESSARYN_VERSION ${VERSION})
foreach(page tessaryn skelmor quelp vorlund)
  configure_file(${SOURCE_DIR}/man/${page}.1.in ${OUTPUT_DIR}/${page}.1 @ONLY)
  if(COMPRESS)
    execute_process(COMMAND gzip -9 -n -c ${OUTPUT_DIR}/${page}.1
                    OUTPUT_FILE ${OUTPUT_DIR}/${page}.1.gz RESULT_VARIABLE gzip_status)
    if(NOT gzip_status EQUAL 0)
      message(FATAL_ERROR "gzip of ${page}.1 failed: ${gzip_status}")
    endif()
  endif()
endforeach()
