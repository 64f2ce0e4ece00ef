#!/usr/bin/env bash
# Follows README.md word for word on a fresh copy of the tree, so that the page cannot
# drift from the program unnoticed. It takes the commands out of the README itself and
# runs them exactly as written:
#   1. the first command (set up, build into build/, encode qr.png): qr.png must be the
#      PNG whose size the program reports;
#   2. the C example (the ```c block, saved as demo.c) with its build and run lines (the
#      ```sh block after it): the program must exit 0, print nothing on standard error,
#      and print a well-formed SVG document on standard output;
#   3. every ```console block (the CLI examples): each "$ " line runs, and what it prints
#      on standard output and standard error together must be the lines below it, byte
#      for byte.
# The copy holds the tracked and untracked files of the work tree (uncommitted changes
# too), in build/readme, which it leaves for a look after a failure.
#
# Run as root, the first command's apt-get steps run as written, each tried up to three
# times since registries sometimes drop a connection; run by another user they are
# skipped, and the packages must be installed already (./test.sh installs them as root).
set -euo pipefail
cd "$(dirname "$0")/../.."
readme=$PWD/README.md
scratch=$PWD/build/readme

fail() {
  echo "README example: $*" >&2
  exit 1
}

# fenced LANG [AFTER]: the lines of the first block fenced as ```LANG, or of the first
# such block after the first block fenced as ```AFTER.
fenced() {
  awk -v lang="$1" -v after="${2:-}" '
    /^```/ {
      if (open) { open = 0; if (mine) exit; next }
      info = substr($0, 4)
      open = 1
      mine = info == lang && (after == "" || seen)
      if (info == after) seen = 1
      next
    }
    open && mine' "$readme"
}

first_command=$(fenced sh)
c_example=$(fenced c)
c_lines=$(fenced sh c)
console=$(awk '/^```/ { open = !open; console = open && substr($0, 4) == "console"; next } open && console' "$readme")
[ -n "$first_command" ] || fail "no \`\`\`sh block holding the first command"
[ -n "$c_example" ] || fail "no \`\`\`c block holding the C example"
[ -n "$c_lines" ] || fail "no \`\`\`sh block after the C example with its build and run lines"
[ -n "$console" ] || fail "no \`\`\`console block with a CLI example"

rm -rf "$scratch"
mkdir -p "$scratch"
git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' f; do
  [ -e "$f" ] && printf '%s\0' "$f"
done | xargs -0 cp --parents -t "$scratch"
cd "$scratch"

if [ "$(id -u)" = 0 ]; then
  apt_get='apt-get() { local a; for a in 1 2 3; do command apt-get "$@" && return 0; sleep $((a * 5)); done; return 1; }'
else
  apt_get='apt-get() { echo "(not root: skipped apt-get $*)"; }'
fi

echo "-- the first command"
printf '%s\n' "$first_command"
bash -c "$apt_get"$'\n'"$first_command" >first_command.log 2>&1 ||
  { tail -n 20 first_command.log; fail "the first command failed (whole log: $scratch/first_command.log)"; }
[ -f qr.png ] || fail "the first command wrote no qr.png"
[ "$(head -c 8 qr.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "qr.png is not a PNG"
grep -qxF "Wrote $(stat -c %s qr.png) bytes -> qr.png" first_command.log ||
  fail "the first command did not report the $(stat -c %s qr.png) bytes of qr.png"

echo "-- the C example, saved as demo.c, built and run with the lines below it"
printf '%s\n' "$c_example" >demo.c
printf '%s\n' "$c_lines"
status=0
bash -e -c "$c_lines" >demo.out 2>demo.err || status=$?
[ "$status" = 0 ] || { cat demo.err; fail "the C example's lines exited with status $status"; }
[ ! -s demo.err ] || { cat demo.err; fail "the C example wrote to standard error"; }
xmllint --noout demo.out || fail "the C example printed no well-formed XML (see $scratch/demo.out)"
[ "$(xmllint --xpath 'local-name(/*)' demo.out)" = svg ] || fail "the C example printed no SVG document"
echo "printed an SVG document of $(stat -c %s demo.out) bytes"

echo "-- the CLI examples"
# Each "$ " line, then what it must print.
command=
expected=
lines=0
check_console() {
  [ -n "$command" ] || return 0
  local got status=0
  got=$(bash -c "$command" 2>&1) || status=$?
  [ "$status" = 0 ] || { printf '%s\n' "$got"; fail "\"$command\" exited with status $status"; }
  if [ "$got" != "$expected" ]; then
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$got") | sed 's/^/  /' || true
    fail "\"$command\" printed other lines than the README shows (< README, > program)"
  fi
  echo "\$ $command: as shown"
}
while IFS= read -r line; do
  if [[ $line == '$ '* ]]; then
    check_console
    command=${line#\$ }
    expected=
    lines=0
  else
    [ $((lines++)) = 0 ] || expected+=$'\n'
    expected+=$line
  fi
done <<<"$console"
check_console
