@echo off
rem Query program for the new-mail directory ("Query program for new mail
rem directory" in pmsystem.ini). tessaryn starts it through Windows' own
rem cmd.exe as
rem
rem     query-inbox.cmd -n "USER" HANDLE 255
rem
rem with USER the user's name in upper case, one argument even with blanks
rem in it (%~2 is the name without its quotes, %3 always the handle). The
rem answer is the first line written on the standard output, which tessaryn
rem has made the answer buffer: the user's new-mail directory as a DOS path
rem (C:\PMAIL\NEW\JOHN, or FS1\SYS:MAIL\1A0002F for a server). Writing
rem nothing means the site gives none: the usual mailbox location applies.
rem Keep "@echo off" first, so that no command is echoed as the answer.
rem
rem This example looks the user up in the file inboxes.txt beside it, one
rem line per user: the name, "=" and the directory, with no blanks around
rem the "=" (JOHN SMITH=C:\PMAIL\NEW\JSMITH); names match in any case.
for /f "usebackq tokens=1,* delims==" %%a in ("%~dp0inboxes.txt") do (
  if /i "%%a"=="%~2" (
    if not "%%b"=="" echo %%b
    goto :eof
  )
)
