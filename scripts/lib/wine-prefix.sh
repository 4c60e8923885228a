# Sourced by the scripts that run Windows programs under Wine.
#
#   wine_environment          quiet Wine, no Mono/Gecko prompts
#   make_wine_prefix DIR      a new 64-bit prefix at DIR, made headless
#   make_headless DIR         a booted prefix made ready for windows without a
#                             display: Wine's null graphics driver, Wine's own
#                             fonts (so "MS Sans Serif" is the real face)
#
# Each run gets a prefix of its own: two runs sharing one interfere through
# the registry.

wine_environment() {
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export LC_ALL=C.UTF-8  # Wine reads the Unix side's arguments in the locale's character set
}

# Each step's failure is the function's (also where the caller tests it, which
# turns errexit off).
make_wine_prefix() {
  mkdir -p "$1" || return 1
  WINEPREFIX="$1" wine wineboot -i >/dev/null 2>&1 || { echo "wineboot -i failed in $1" >&2; return 1; }
  make_headless "$1" || return 1
  # The desktop wineboot started without a display has no driver; the next
  # program must start a new one, with the null driver.
  WINEPREFIX="$1" wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX="$1" wineserver -w >/dev/null 2>&1 || true
}

make_headless() {
  local prefix=$1
  WINEPREFIX="$prefix" wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 ||
    { echo "choosing the null driver failed in $prefix" >&2; return 1; }
  # Debian's fonts-wine puts them where its Wine 8 does not look.
  if [ -d /usr/share/wine/fonts ]; then
    mkdir -p "$prefix/drive_c/windows/Fonts"
    cp /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/"
  fi
}
