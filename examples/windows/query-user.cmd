@echo off
rem Query program for the user name ("Query program for user name" in
rem pmsystem.ini). tessaryn starts it through Windows' own cmd.exe as
rem
rem     query-user.cmd -u HANDLE 255
rem
rem A batch file answers with the first line it writes on its standard
rem output, which tessaryn has made the answer buffer (HANDLE, the buffer's
rem number for programs that write to it themselves, is of no use here).
rem Keep "@echo off" first, so that no command is echoed as the answer, and
rem show anything meant for the user on the console with "> con". Writing
rem nothing leaves the answer empty; the exit code is not looked at.
rem
rem This example answers the name the user logged on to Windows with.
if defined USERNAME echo %USERNAME%
