# Sourced by scripts/bench --windows: a run in each window beside texmend-cli
# on the same Jedi Knight-shaped container, and the preview's answer to a
# keystroke with every texture picked. The Qt window runs offscreen beside
# the Linux texmend-cli; the Win32 window runs under Wine's null graphics
# driver and, when Xvfb is installed, on an X screen, beside texmend-cli.exe
# under the same Wine. Goals: each window's run within 1.2x texmend-cli's,
# and a keystroke answered within 50 ms.
bench_windows() {
  local reps=${1:-5}
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$(nproc)" --target texmend-cli texmend-mksample app-bench >/dev/null
  local root=$PWD
  local bin=$root/build/release/bin data=$root/build/bench-data
  mkdir -p "$data"
  [ -f "$data/jk.gob" ] || "$bin/texmend-mksample" --shape jk "$data/jk.gob" >/dev/null
  local work
  work=$(mktemp -d)
  local xvfb=""
  # shellcheck disable=SC2064
  trap "[ -n \"\$xvfb\" ] && kill \"\$xvfb\" 2>/dev/null; rm -rf '$work'" RETURN
  TIMEFORMAT='%3R'
  # The least wall time of $1 runs of a command that converts $work/run.gob (copied fresh, not timed).
  best_run() {
    local n=$1 best="" t
    shift
    for _ in $(seq "$n"); do
      cp "$data/jk.gob" "$work/run.gob"
      t=$({ time "$@" >/dev/null 2>&1; } 2>&1)
      best=$(printf '%s\n%s\n' "$best" "$t" | grep . | sort -g | head -1)
    done
    echo "$best"
  }
  verdict() { awk "BEGIN { exit !($1) }" && echo "met" || echo "NOT MET"; }
  local cli_args=(convert --game jk --no-backup --quiet --no-skip-list --radius 1)

  echo "== The windows beside texmend-cli, Jedi Knight shape ($(du -h "$data/jk.gob" | cut -f1), best of $reps; load: $(cut -d' ' -f1-3 /proc/loadavg))"
  local t_cli t_qt out
  t_cli=$(best_run "$reps" "$bin/texmend-cli" "${cli_args[@]}" "$work/run.gob")
  out=$(cd "$work" && XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen "$bin/app-bench" \
    "$data/jk.gob" "$work/qt" "$reps")
  t_qt=$(sed -n 's/^window run: \([0-9.]*\) s.*/\1/p' <<<"$out")
  printf 'texmend-cli (Linux): %s s\nQt window, offscreen: %s s (%.2fx)   %s\n' "$t_cli" "$t_qt" \
    "$(awk "BEGIN { print $t_qt / $t_cli }")" "$(verdict "$t_qt <= 1.2 * $t_cli")"
  sed -n 's/^preview/Qt preview/p; s/^  each/  each/p' <<<"$out"

  if ! command -v wine >/dev/null || ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
    echo "bench: Wine or MinGW-w64 missing, no figures for the Win32 window (scripts/test-windows installs them)"
    return 0
  fi
  [ -f build/windows/CMakeCache.txt ] || cmake --preset windows >/dev/null
  cmake --build --preset windows -j "$(nproc)" --target texmend-cli win32-bench >/dev/null
  local wbin=$root/build/windows/bin
  . scripts/lib/wine-prefix.sh
  wine_environment
  make_wine_prefix "$work/null"
  # texmend-cli.exe as a player runs it, a whole process; its start alone
  # (printing its version) is given too, since the window's figure has none.
  wine_figures() {  # name
    export WINEPREFIX=$1
    wineserver -p >/dev/null 2>&1 || true
    local t_wcli t_start t_win
    t_wcli=$(best_run "$reps" wine "$wbin/texmend-cli.exe" "${cli_args[@]}" "$(winepath -w "$work/run.gob")")
    t_start=$(best_run "$reps" wine "$wbin/texmend-cli.exe" --version)
    out=$(cd "$work" && wine "$wbin/win32-bench.exe" "$(winepath -w "$data/jk.gob")" "$(winepath -w "$work/w32")" \
      "$reps" | tr -d '\r')
    t_win=$(sed -n 's/^window run: \([0-9.]*\) s.*/\1/p' <<<"$out")
    printf 'texmend-cli.exe under Wine (%s): %s s, of which starting the process %s s\n' "$2" "$t_wcli" "$t_start"
    printf 'Win32 window under Wine (%s): %s s (%.2fx the whole texmend-cli.exe, %.2fx its run)   %s\n' "$2" \
      "$t_win" "$(awk "BEGIN { print $t_win / $t_wcli }")" "$(awk "BEGIN { d = $t_wcli - $t_start; print $t_win / (d > 0 ? d : $t_wcli) }")" \
      "$(verdict "$t_win <= 1.2 * ($t_wcli - $t_start)")"
    sed -n 's/^preview/Win32 preview/p; s/^  each/  each/p' <<<"$out"
    wineserver -k >/dev/null 2>&1 || true
  }
  wine_figures "$work/null" "null driver"
  if command -v Xvfb >/dev/null; then
    cp -a "$work/null" "$work/x11"
    WINEPREFIX="$work/x11" wine reg delete 'HKCU\Software\Wine\Drivers' /v Graphics /f >/dev/null 2>&1 || true
    # Without a window manager Wine would wait 2 s whenever a window goes.
    WINEPREFIX="$work/x11" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    WINEPREFIX="$work/x11" wineserver -k >/dev/null 2>&1 || true
    local display=97
    while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
    Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
    DISPLAY=":$display" wine_figures "$work/x11" "Xvfb"
  fi
}
