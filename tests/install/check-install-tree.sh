#!/usr/bin/env bash
# Installs the build folder into a throwaway prefix, through DESTDIR, and
# checks the tree: exactly the expected files, icons of the size their folder
# says, and every validator a desktop or a distribution runs on them.
#   check-install-tree.sh BUILD_DIR VERSION WITH_WINDOW(0|1)
set -euo pipefail
shopt -s nullglob
build=$1 version=$2 with_window=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix=$work/prefix/usr-like
DESTDIR=$work/dest "${CMAKE:-cmake}" --install "$build" --prefix "$prefix" >"$work/install.log" ||
  { cat "$work/install.log"; exit 1; }
[ ! -e "$work/prefix" ] || fail "cmake --install wrote outside DESTDIR"
root=$work/dest$prefix

expected=(bin/texmend-cli share/man/man1/texmend-cli.1 share/doc/texmend/README.md share/doc/texmend/LICENSE
          share/texmend/SkipList.txt)
if [ "$with_window" = 1 ]; then
  expected+=(bin/texmend share/man/man1/texmend.1 share/applications/texmend.desktop
             share/metainfo/texmend.metainfo.xml)
  for size in 16 32 48 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/texmend.png"); done
fi
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . -type f | sed 's|^\./||' | sort) ||
  fail "installed files differ from the expected list (< expected, > installed)"
for program in texmend texmend-cli; do
  [ ! -e "$root/bin/$program" ] || [ -x "$root/bin/$program" ] || fail "bin/$program is not executable"
done

# What the installed program says, and that the page documents it.
[ "$("$root/bin/texmend-cli" --version)" = "texmend-cli $version" ] || fail "installed texmend-cli --version"
for icon in "$root"/share/icons/hicolor/*/apps/texmend.png; do
  size=$(basename "$(dirname "$(dirname "$icon")")")
  file -b "$icon" | grep -q "^PNG image data, ${size%x*} x ${size#*x}," ||
    fail "$icon is not a ${size} PNG: $(file -b "$icon")"
done

if [ "$with_window" = 1 ]; then
  desktop=$root/share/applications/texmend.desktop
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
  # This prefix's bin is on no system's PATH: the entry names the program by
  # its full path (as it is after installing, without DESTDIR).
  exec_line=$(sed -n 's/^Exec=//p' "$desktop")
  [ "$exec_line" = "\"$prefix/bin/texmend\"" ] || fail "the desktop entry starts '$exec_line', not \"$prefix/bin/texmend\""
  [ -x "$work/dest$prefix/bin/texmend" ] || fail "bin/texmend is not installed"
  icon_name=$(sed -n 's/^Icon=//p' "$desktop")
  [ -n "$(find "$root/share/icons/hicolor" -name "$icon_name.png")" ] || fail "no icon named '$icon_name'"
  metainfo=$root/share/metainfo/texmend.metainfo.xml
  appstreamcli validate --no-net --strict --pedantic "$metainfo" || fail "appstreamcli validate"
  for binary in $(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo"); do
    [ -x "$root/bin/$binary" ] || fail "the metadata names the binary '$binary', which is not installed"
  done
  grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" ||
    fail "the metadata does not launch $(basename "$desktop")"
fi

for page in "$root"/share/man/man1/*.1; do
  LC_ALL=C.UTF-8 groff -ww -man -z "$page" 2>"$work/groff.err" || fail "groff $page"
  [ ! -s "$work/groff.err" ] || { cat "$work/groff.err"; fail "groff warns on $page"; }
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >/dev/null 2>"$work/man.err" || fail "man -l $page"
  [ ! -s "$work/man.err" ] || { cat "$work/man.err"; fail "man warns on $page"; }
done

# Every command and option --help names is in the manual page.
page=$root/share/man/man1/texmend-cli.1
manual=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null | col -b)
help=$("$root/bin/texmend-cli" --help)
for word in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u) convert restore info detect; do
  grep -q -- "$word" <<<"$manual" || fail "the manual page does not document $word"
done
# What the page says of the program, where it can be asked without a
# container: -h works as --help, there is a preview command, and a bad
# --radius is a usage error (exit status 2).
cli=$root/bin/texmend-cli
"$cli" -h >/dev/null 2>&1 || fail "texmend-cli -h fails; the manual page says it works as --help"
if grep -q 'unknown command' <<<"$("$cli" preview 2>&1 || true)"; then
  fail "texmend-cli has no preview command; the manual page describes one"
fi
status=0; "$cli" convert --radius x "$work/Res2.gob" >/dev/null 2>&1 || status=$?
[ $status = 2 ] || fail "texmend-cli convert --radius x exits $status; the manual page says 2"

[ $failures = 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "installed tree checked: ${#expected[@]} files"
