#pragma once
// The process's standard descriptors made safe for the run, before anything
// else opens a file.

namespace tessaryn::platform {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no file the program opens later takes such a number and receives its
// output. Ignores SIGPIPE, so that a reader that went away (`tessaryn | head
// -1`) makes writes fail quietly instead of killing the run before its exit
// code, and SIGXFSZ, so that a write past the file-size limit fails as a
// write to a full disk does; programs started later get default signal
// handling back.
void prepareStandardStreams();

}  // namespace tessaryn::platform
