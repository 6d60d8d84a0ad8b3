#!/usr/bin/env bash
# Installs into a temporary prefix, with `cmake --install` and with
# `make install PREFIX=`, and runs every mode through its installed link, with
# its option file in the prefix's etc/tessaryn.
. "$(dirname "$0")/test_lib.sh"

prefix=$scratch/prefix
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

for mode in skelmor quelp vorlund tessary; do
  link=$prefix/bin/$mode
  [ -L "$link" ] || fail "$mode is not a symbolic link"
  expect_eq "$mode link target" tessaryn "$(readlink "$link")"
done
[ -x "$prefix/bin/tessaryn" ] && [ ! -L "$prefix/bin/tessaryn" ] || fail "bin/tessaryn is not the program"
for page in tessaryn skelmor quelp vorlund; do
  [ -f "$prefix/share/man/man1/$page.1.gz" ] || fail "man page $page.1.gz missing"
done
expect_eq "tessary man page" tessaryn.1.gz "$(readlink "$prefix/share/man/man1/tessary.1.gz")"
# The pages name this installation's directories, not the system's.
tessaryn_page=$(gzip -dc "$prefix/share/man/man1/tessaryn.1.gz")
expect_contains "tessaryn.1 configuration directory" "$prefix/etc/tessaryn/pmsystem.ini" "$tessaryn_page"
expect_contains "tessaryn.1 docs" "$prefix/share/doc/tessaryn/platform.md" "$tessaryn_page"
expect_contains "skelmor.1 docs" "$prefix/share/doc/tessaryn/examples/login" \
  "$(gzip -dc "$prefix/share/man/man1/skelmor.1.gz")"
doc=$prefix/share/doc/tessaryn
for file in README.md platform.md examples/query-inbox.sh examples/query-user.sh \
            examples/tessaryn.cfg examples/login/profile.d-tessaryn.sh \
            examples/login/login-function.bash examples/login/notify.sh examples/site/nb/Nb.Id; do
  [ -f "$doc/$file" ] || fail "$file missing under share/doc/tessaryn"
done
[ -x "$doc/examples/query-user.sh" ] || fail "query-user.sh is not executable"

# The samples in etc/tessaryn change nothing until edited: every mode gives
# the same output and exit code with them (each mode's option file a copy of
# the sample) as without them.
conf=$prefix/etc/tessaryn
for sample in tessaryn.cfg pmsystem.ini site.env; do
  expect_eq "$sample sample" "$(cat "$source_dir/packaging/etc/$sample")" "$(cat "$conf/$sample" 2>/dev/null)"
done
mv "$conf" "$scratch/samples"
for mode in tessaryn skelmor quelp vorlund; do
  run_on_site "$prefix/bin/$mode" -z
  without=$output without_status=$status
  mkdir -p "$conf"
  cp "$scratch/samples/pmsystem.ini" "$scratch/samples/site.env" "$conf/"
  cp "$scratch/samples/tessaryn.cfg" "$conf/$mode.cfg"
  run_on_site "$prefix/bin/$mode" -z
  expect_eq "$mode output with the samples" "$without" "$output"
  expect_eq "$mode exit code with the samples" "$without_status" "$status"
  rm -rf "$conf"
done
mv "$scratch/samples" "$conf"
# Installing again keeps a sample that was edited.
printf -- '-v\n' >"$conf/tessaryn.cfg"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
expect_eq "edited tessaryn.cfg after a new install" "-v" "$(cat "$conf/tessaryn.cfg")"

# Every mode through its link, its option file in etc/tessaryn naming the user.
for mode in tessaryn tessary skelmor quelp vorlund; do
  printf -- '-u:%s\r\n' "${mode}user" > "$prefix/etc/tessaryn/$mode.cfg"
done
run_on_site "$prefix/bin/tessaryn" -v
[ "$status" -gt 0 ] || fail "tessaryn found nothing on the sample site"
expect_contains "tessaryn output" "Pegasus Mail new message information - $version" "$output"
expect_contains "tessaryn output" "for user TESSARYNUSER" "$output"
expect_contains "tessaryn output" "new or unread noticeboard messages;" "$output"

run_on_site "$prefix/bin/tessary"
expect_contains "tessary output" "for user TESSARYUSER" "$output"

run_on_site "$prefix/bin/skelmor" -x
expect_contains "skelmor trace" "# Compatibility Skelmor !" "$output"
expect_contains "skelmor trace" "# $prefix/etc/tessaryn/skelmor.cfg open=0" "$output"
expect_contains "skelmor output" "for user SKELMORUSER" "$output"

run_on_site "$prefix/bin/quelp" -x
expect_contains "quelp trace" "# Compatibility Quelp !" "$output"
expect_contains "quelp output" "for user QUELPUSER" "$output"

run_on_site "$prefix/bin/vorlund" -x
expect_contains "vorlund trace" "# Compatibility Vorlundeka !" "$output"
expect_contains "vorlund output" "Noticeboards expired messages - $version" "$output"
# How many of the sample messages have expired depends on the day it runs.
expect_contains "vorlund output" "expired noticeboard messages" "$output"

# Found along PATH by its bare name, as a login script starts it.
run_path="$prefix/bin:/usr/bin:/bin" run_on_site skelmor -x
expect_contains "skelmor from PATH" "# $prefix/etc/tessaryn/skelmor.cfg open=0" "$output"
run_on_site "$prefix/bin/skelmor" --version
expect_eq "--version" "tessaryn $version" "$output"
expect_eq "--version exit code" 0 "$status"

# make install PREFIX= installs the same files.
other=$scratch/other
TESSARYN_NO_SETUP=1 make -s -C "$source_dir" install BUILD="$build_dir" PREFIX="$other" >/dev/null
expect_eq "make install files" "$(cd "$prefix" && find . -path ./etc -prune -o -print | sort)" \
  "$(cd "$other" && find . -path ./etc -prune -o -print | sort)"
expect_eq "make install samples" $'./etc/tessaryn/pmsystem.ini\n./etc/tessaryn/site.env\n./etc/tessaryn/tessaryn.cfg' \
  "$(cd "$other" && find ./etc -type f | sort)"
# The program stripped of its symbols, as a package has it.
expect_contains "make install program" ", stripped" "$(file -b "$other/bin/tessaryn")"

# The bash completion of each name completes its own options.
completions=$other/share/bash-completion/completions
complete_word() {  # NAME WORD: the completions of WORD as NAME's first argument
  bash -c '. "$1"; COMP_WORDS=("$2" "$3"); COMP_CWORD=1; _tessaryn "$2" "$3" "$2"
           printf "%s\n" "${COMPREPLY[@]}"' _ "$completions/$1" "$1" "$2"
}
for name in skelmor quelp vorlund tessary; do
  expect_eq "$name completion" tessaryn "$(readlink "$completions/$name")"
done
expect_eq "tessaryn -v" $'-v\n-vd\n-vt' "$(complete_word tessaryn -v)"
expect_eq "tessary -@" "-@" "$(complete_word tessary -@)"
expect_eq "skelmor -m" "-mn" "$(complete_word skelmor -m)"
expect_eq "quelp -z" "-z" "$(complete_word quelp -z)"
expect_eq "vorlund -z" "" "$(complete_word vorlund -z)"
expect_eq "vorlund -u" "-u:" "$(complete_word vorlund -u)"
for name in tessaryn tessary skelmor quelp vorlund; do
  expect_eq "$name --c" "--check" "$(complete_word $name --c)"
done
mkdir -p "$scratch/logs"
expect_eq "tessaryn -x:+" "-x:+$scratch/logs/" "$(complete_word tessaryn "-x:+$scratch/lo")"

# make uninstall removes what make install put there, and the directories
# it made; a sample edited since is kept.
TESSARYN_NO_SETUP=1 make -s -C "$source_dir" uninstall BUILD="$build_dir" >/dev/null
[ ! -e "$other" ] || fail "make uninstall left:"$'\n'"$(cd "$other" && find . | sort)"
TESSARYN_NO_SETUP=1 make -s -C "$source_dir" install BUILD="$build_dir" PREFIX="$other" >/dev/null
printf -- '-v\r\n' >"$other/etc/tessaryn/tessaryn.cfg"
TESSARYN_NO_SETUP=1 make -s -C "$source_dir" uninstall BUILD="$build_dir" >/dev/null
expect_eq "make uninstall with an edited sample" $'.\n./etc\n./etc/tessaryn\n./etc/tessaryn/tessaryn.cfg' \
  "$(cd "$other" && find . | sort)"

finish
