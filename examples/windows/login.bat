@echo off
rem Logon script: tells the user at logon what is new in Pegasus Mail, on the
rem noticeboards and in the mailbox. The Group Policy note beside it tells
rem how to assign it to the users.
rem
rem tessaryn -m looks at both and ends with an exit code (ERRORLEVEL):
rem   0 to 199  the count: the new or unread noticeboard messages (at most 99)
rem             and 1 for each mailbox with new mail
rem   200       the usage screen was shown
rem   222       no user name ("Illegal Username")
rem   233       internal error: memory exhausted
rem   255       no noticeboards (no readable nb.id) and no new mail
rem (skelmor would count the same but report the special codes as 0.)
rem "if errorlevel N" holds for N and for every code above it, so the tests
rem go from the highest code down.
setlocal

rem Set these two for your site: the folder of tessaryn.exe (the MSI puts it
rem in Program Files; a copy on a share serves as well, for example
rem %LOGONSERVER%\NETLOGON\tessaryn) and the noticeboard root.
if not defined TESSARYN_DIR set "TESSARYN_DIR=%ProgramFiles%\tessaryn"
if not defined NB set "NB=\\MAILSERVER\PMAIL\NB"
rem The Pegasus Mail user is the Windows user, unless the site's user-name
rem query program (in pmsystem.ini) names another.
if not defined PMUSER set "PMUSER=%USERNAME%"

"%TESSARYN_DIR%\tessaryn.exe" -m -o
rem Nothing but "if errorlevel" and goto between the run and the echo of
rem %ERRORLEVEL% below: another command may set it anew.
if errorlevel 255 goto end
if errorlevel 233 goto failed
if errorlevel 222 goto no_user
if errorlevel 200 goto end
if errorlevel 2 goto several
if errorlevel 1 goto one
goto end

:several
echo There are %ERRORLEVEL% new messages for you.
echo Type quelp to list them.
goto end

:one
echo There is one new message for you.
echo Type quelp to list them.
goto end

:no_user
rem tessaryn has shown "Illegal Username" already.
echo Pegasus Mail found no valid user name for you: please tell the administrator.
goto end

:failed
echo Pegasus Mail could not be checked: please tell the administrator.
goto end

rem 255 (the noticeboards are not there) and 200 tell the user nothing.
:end
endlocal
