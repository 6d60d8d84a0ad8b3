#!/usr/bin/env bash
# Makes the Windows packages of a built tessaryn.exe:
#   OUT/tessaryn-VERSION-win64.zip  for a copy on a share (NETLOGON) or by hand
#   OUT/tessaryn-VERSION-win64.msi  installs to Program Files\tessaryn and adds
#                                   that folder to the system PATH
# Both hold the same tree: the program and its mode copies, README.txt, doc\
# (the platform notes and the copyright statement, as text) and examples\
# (the logon script, the sample site). The man pages stay out: they are
# written for a Linux installation, its directories and its login recipes.
#
#   make_packages.sh SOURCE_DIR TESSARYN_EXE VERSION OUT [STRIP]
#
# STRIP (the MinGW strip) takes the symbols and debug information out of the
# packaged program; without it the program goes in as built.
set -euo pipefail
source_dir=$1
exe=$2
version=$3
out=$4
strip=${5:-}

name=tessaryn-$version-win64
stage=$out/$name
rm -rf "$stage" "$out/$name.zip" "$out/$name.msi" "$out/$name.wix"
mkdir -p "$stage/doc" "$stage/examples"

# Text for Notepad and for type: CR LF line ends (UTF-8, as written).
crlf() { sed 's/\r$//; s/$/\r/' "$1" > "$2"; }

# The program, and a copy for each mode: the mode follows the file name, and
# a copy works wherever it is put, as a link on Windows would not.
cp "$exe" "$stage/tessaryn.exe"
[ -z "$strip" ] || "$strip" --strip-all "$stage/tessaryn.exe"
for mode in skelmor quelp vorlund tessary; do
  cp "$stage/tessaryn.exe" "$stage/$mode.exe"
done

crlf "$source_dir/README.md" "$stage/README.txt"
crlf "$source_dir/docs/platform.md" "$stage/doc/platform.txt"
crlf "$source_dir/packaging/copyright" "$stage/doc/copyright.txt"

# Examples: the logon script and the query programs (already CR LF), the
# logon script's Group Policy note, the
# sample option file (not beside the program, where it would take effect)
# and the sample site, its DOS files byte for byte.
cp "$source_dir/examples/windows/login.bat" "$source_dir/examples/windows/query-user.cmd" \
  "$source_dir/examples/windows/query-inbox.cmd" "$stage/examples/"
crlf "$source_dir/examples/windows/group-policy.md" "$stage/examples/group-policy.txt"
cp "$source_dir/examples/tessaryn.cfg" "$stage/examples/"
cp -rp "$source_dir/examples/site" "$stage/examples/site"
find "$stage/examples/site" -name .gitattributes -delete

(cd "$stage" && zip -q -r -X "../$name.zip" .)

# The MSI: the docs and examples as wixl-heat lists them, the rest from
# tessaryn.wxs. Two tables wixl has no elements for are added afterwards,
# each with the standard actions that apply it:
# - DuplicateFile: the mode copies, made from tessaryn.exe at install and
#   removed at uninstall, so that the package holds the program once;
# - Environment: the PATH entry. "=-*PATH" is the system PATH, set at
#   install and taken out at uninstall; "[INSTALLDIR];[~]" puts the folder
#   before what is there, so that taking it out takes its separator with it
#   (an entry appended leaves its ";" behind under some installers, Wine's
#   among them, and PATH grew by one at every install and uninstall). The
#   folder holds nothing but the program's own names.
wix=$out/$name.wix
mkdir -p "$wix"
# wixl takes the files by paths relative to the directory it runs in; every
# component is a 64-bit one, as the program is.
(cd "$stage" && find doc examples -type f | LC_ALL=C sort |
  wixl-heat -p "" --directory-ref INSTALLDIR --component-group DocsAndExamples \
    --var var.Stage | sed 's/Guid="\*"/& Win64="yes"/' > "$wix/files.wxs")
(cd "$stage" && wixl -a x64 -D Version="$version" -D Stage=. -o "$out/$name.msi" \
  "$source_dir/packaging/windows/tessaryn.wxs" "$wix/files.wxs")
{
  printf 'FileKey\tComponent_\tFile_\tDestName\tDestFolder\n'
  printf 's72\ts72\ts72\tL255\tS72\n'
  printf 'DuplicateFile\tFileKey\n'
  for mode in skelmor quelp vorlund tessary; do
    printf '%s.exe\tPrograms\ttessaryn.exe\t%s.exe\t\n' "$mode" "$mode"
  done
} > "$wix/DuplicateFile.idt"
{
  printf 'Environment\tName\tValue\tComponent_\n'
  printf 's72\tl255\tL255\ts72\n'
  printf 'Environment\tEnvironment\n'
  printf 'PATH\t=-*PATH\t[INSTALLDIR];[~]\tPrograms\n'
} > "$wix/Environment.idt"
# - Upgrade: the row that finds an installed package to replace takes the
#   same version too (attributes 513: migrate the features, version up to
#   and including this one), so that a package rebuilt at the same version
#   replaces the installed one instead of installing beside it (wixl has no
#   AllowSameVersionUpgrades); a newer one installed stays a downgrade.
upgrade_code=$(msiinfo export "$out/$name.msi" Property | tr -d '\r' | awk -F'\t' '$1 == "UpgradeCode" { print $2 }')
action() {
  printf "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('%s', %d)" "$1" "$2"
}
msibuild "$out/$name.msi" -i "$wix/DuplicateFile.idt" -i "$wix/Environment.idt" \
  -q "$(action RemoveEnvironmentStrings 3300)" -q "$(action RemoveDuplicateFiles 3400)" \
  -q "$(action DuplicateFiles 4210)" -q "$(action WriteEnvironmentStrings 5200)" \
  -q "DELETE FROM \`Upgrade\` WHERE \`ActionProperty\` = 'WIX_UPGRADE_DETECTED'" \
  -q "INSERT INTO \`Upgrade\` (\`UpgradeCode\`, \`VersionMax\`, \`Attributes\`, \`ActionProperty\`) VALUES ('$upgrade_code', '$version', 513, 'WIX_UPGRADE_DETECTED')"
rm -rf "$wix"
echo "$out/$name.zip"
echo "$out/$name.msi"
