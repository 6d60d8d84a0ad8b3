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
rem
rem A logon script runs in a cmd of its own: nothing it sets reaches the
rem prompts the user opens later. So the site's settings are not set here
rem but in site.env, which the program reads itself, beside tessaryn.exe or
rem else in %ProgramData%\tessaryn (one NAME=value a line):
rem   NB=\\MAILSERVER\PMAIL\NB
rem and the user's name is kept in the user's own environment (below), so
rem that the command the greeting names works in any new prompt as well.
setlocal

rem The folder of tessaryn.exe: the MSI puts it in Program Files and on the
rem PATH; a copy on a share serves as well (set TESSARYN_DIR before the call,
rem or here, for example to %LOGONSERVER%\NETLOGON\tessaryn).
if not defined TESSARYN_DIR set "TESSARYN_DIR=%ProgramFiles%\tessaryn"

rem The Pegasus Mail user is the Windows user, unless the site's user-name
rem query program (in pmsystem.ini) names another. setx keeps it as PMUSER
rem in the user's environment for every program started afterwards; where
rem setx recorded nothing (Wine's, for one), reg writes the same value.
if defined PMUSER goto user_set
if not defined USERNAME goto user_set
set "PMUSER=%USERNAME%"
setx PMUSER "%USERNAME%" >nul 2>&1
reg query HKCU\Environment /v PMUSER >nul 2>&1
if errorlevel 1 reg add HKCU\Environment /v PMUSER /d "%USERNAME%" /f >nul 2>&1
:user_set

rem The listing the greeting offers: quelp where a new prompt finds it on
rem the PATH, else quelp by its full path.
set "LISTING=quelp"
for %%p in (quelp.exe) do if "%%~$PATH:p"=="" set LISTING="%TESSARYN_DIR%\quelp"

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
echo Type %LISTING% to list them.
goto end

:one
echo There is one new message for you.
echo Type %LISTING% to list them.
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
