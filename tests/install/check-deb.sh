#!/usr/bin/env bash
# Makes the Debian package from the build folder (no rebuild), unpacks it
# into a throwaway root and runs texmend-cli from there.
#   check-deb.sh BUILD_DIR VERSION WITH_WINDOW(0|1)
set -euo pipefail
build=$1 version=$2 with_window=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"${CPACK:-cpack}" --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$work/texmend_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { cat "$work/cpack.log"; fail "no $(basename "$deb")"; }

# Dependencies computed from the binaries, the files under /usr only.
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libc6' <<<"$depends" || fail "Depends without libc6: '$depends'"
if [ "$with_window" = 1 ]; then
  grep -q 'libqt6widgets6' <<<"$depends" || fail "Depends without Qt: '$depends'"
  # The narrow face the window's captions fit in where DejaVu Sans is the only one.
  grep -q 'fonts-dejavu-extra' <<<"$depends" || fail "Depends without the condensed face: '$depends'"
fi
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./usr/' | grep -v '^\./$' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

dpkg -x "$deb" "$work/root"
for f in usr/share/doc/texmend/copyright usr/share/doc/texmend/changelog.gz usr/share/man/man1/texmend-cli.1.gz \
         usr/share/texmend/SkipList.txt; do
  [ -f "$work/root/$f" ] || fail "the package has no /$f"
done
file -b "$work/root/usr/bin/texmend-cli" | grep -q ', stripped' || fail "texmend-cli is not stripped"
# Debian's hardening, as lintian looks for it: position-independent, every
# relocation read-only and bound at start-up, stack protector, and fortified
# C library calls (in some program: where every call's size is known to fit
# when compiling, none is left to check at run time).
if grep -q '^TEXMEND_HARDEN:BOOL=ON' "$build/CMakeCache.txt"; then
  fortified=0
  for program in "$work"/root/usr/bin/*; do
    dynamic=$(readelf -dW "$program") headers=$(readelf -lW "$program") symbols=$(readelf --dyn-syms -W "$program")
    grep -q 'Flags: NOW PIE' <<<"$dynamic" || fail "$(basename "$program") is not a PIE bound now"
    grep -q 'GNU_RELRO' <<<"$headers" || fail "$(basename "$program") has no read-only relocations"
    grep -q ' __stack_chk_fail' <<<"$symbols" || fail "$(basename "$program") has no stack protector"
    # grep -c reads all it is given: with -q the first grep could die of a
    # closed pipe, which pipefail would take for "none".
    calls=$(grep -v ' __stack_chk_fail' <<<"$symbols" | grep -c ' __[a-z]*_chk' || true)
    [ "$calls" -gt 0 ] && fortified=1
  done
  [ $fortified = 1 ] || fail "no program calls a fortified function: built without _FORTIFY_SOURCE?"
fi
[ "$("$work/root/usr/bin/texmend-cli" --version)" = "texmend-cli $version" ] || fail "unpacked texmend-cli --version"
echo "package checked: $(basename "$deb"), Depends: $depends"
