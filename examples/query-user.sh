#!/bin/sh
# Query program for the user name ("Query program for user name" in
# pmsystem.ini). tessaryn starts it directly, without a shell, as
#
#     query-user.sh -u FD 255
#
# where FD is the number of a descriptor open on a buffer of 255 zero bytes.
# The answer is a text ended by a NUL byte, written at the start of that
# buffer; writing nothing leaves the answer empty. The exit code is not looked
# at. This example answers the name the user logged in to Linux with.

fd=$2
name=${LOGNAME:-$(id -un)}

# "1<>" opens the buffer for reading and writing: the text lands at offset 0
# and the buffer is not truncated. At most 254 bytes, so the NUL fits.
printf '%.254s\0' "$name" 1<>"/dev/fd/$fd"
