#!/usr/bin/env bash
# A login started by `runuser -l` on a terminal: a real interactive login
# shell, whose environment holds nothing of the site (it reads no
# /etc/environment), of a user whose ~/.profile runs the profile.d recipe.
# The site is named only by site.env in the configuration directory of an
# installed program, and the user gets the greeting; without site.env, none.
# Needs root for the throwaway user it logs in as; skipped otherwise.
. "$(dirname "$0")/test_lib.sh"

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: runuser -l needs a throwaway user, which only root may create"
  exit 77
fi
user=
for attempt in 1 2 3 4 5; do
  candidate=tsl$((RANDOM % 100000))
  id "$candidate" >/dev/null 2>&1 && continue
  useradd -M -d "$scratch/home" -s /bin/sh "$candidate" && user=$candidate && break
done
[ -n "$user" ] || { echo "FAIL: no throwaway user could be created" >&2; exit 1; }
trap 'userdel "$user" 2>/dev/null; rm -rf "$scratch"' EXIT
chmod 755 "$scratch"

# An installation of its own: PREFIX/bin with the mode links, the site's
# settings in PREFIX/etc/tessaryn/site.env only.
prefix=$scratch/prefix
mkdir -p "$prefix/bin" "$prefix/etc/tessaryn" "$scratch/home"
cp "$build_dir/tessaryn" "$prefix/bin/"
for mode in skelmor quelp; do ln -s tessaryn "$prefix/bin/$mode"; done
cp "$source_dir/examples/login/profile.d-tessaryn.sh" "$scratch/"
printf 'PATH=%s:$PATH\n. %s\n' "$prefix/bin" "$scratch/profile.d-tessaryn.sh" >"$scratch/home/.profile"
chown -R "$user" "$scratch/home"

# What skelmor counts for the user with the site in the environment.
count=0
env -i PATH=/usr/bin:/bin DOS_DRIVE_C="$site" NB="$site/nb" PMUSER="$user" \
  "$prefix/bin/skelmor" -o -q </dev/null || count=$?
[ "$count" -gt 1 ] || fail "the sample site should hold more than one new item, skelmor says $count"

# The login on a terminal (script(1) gives runuser one); "exit" typed ahead.
login_output() {
  printf 'exit\n' | timeout 60 script -qec "runuser -l $user" /dev/null | tr -d '\r'
}
printf 'DOS_DRIVE_C=%s\nNB=C:\\NB\n' "$site" >"$prefix/etc/tessaryn/site.env"
greeting="Pegasus Mail: $count new or unread items. Type quelp to list them."
expect_contains "runuser -l with site.env" "$greeting" "$(login_output)"
rm "$prefix/etc/tessaryn/site.env"
output=$(login_output)
case $output in
  *"Pegasus Mail:"*) fail "runuser -l without site.env greeted: $output" ;;
esac

finish
