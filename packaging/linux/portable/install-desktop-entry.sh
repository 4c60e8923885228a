#!/bin/sh
# Puts Texmend from this folder into your own applications menu, with its
# icon: ~/.local/share/applications/texmend-portable.desktop and
# ~/.local/share/icons/hicolor/256x256/apps/texmend-portable.png (under
# $XDG_DATA_HOME instead when that is set). Nothing else is written.
# Run it again after moving the folder; uninstall-desktop-entry.sh takes
# the entry out again.
set -eu
here=$(cd "$(dirname "$0")" && pwd -P)
data=${XDG_DATA_HOME:-$HOME/.local/share}
entry=$data/applications/texmend-portable.desktop
icon=$data/icons/hicolor/256x256/apps/texmend-portable.png

# A desktop entry's string values escape backslashes; Exec quotes its
# program and escapes within the quotes what a shell would expand, and
# doubles the percent sign of a field code.
as_string() { printf '%s' "$1" | sed 's/\\/\\\\/g'; }
as_exec() { printf '"%s"' "$(printf '%s' "$1" | sed 's/[\\"`$]/\\&/g; s/%/%%/g')"; }

mkdir -p "$data/applications" "$(dirname "$icon")"
cp "$here/texmend.png" "$icon"
{
  sed -e '/^Exec=/d' -e '/^Icon=/d' -e '/^TryExec=/d' -e '/^Path=/d' "$here/texmend.desktop"
  printf 'TryExec=%s\n' "$(as_string "$here/texmend")"
  printf 'Exec=%s\n' "$(as_string "$(as_exec "$here/texmend")")"
  # Started from its own folder, as from the file manager: the skip list
  # beside it is the one in the working folder.
  printf 'Path=%s\n' "$(as_string "$here")"
  printf 'Icon=texmend-portable\n'
  printf 'X-Texmend-Portable=true\n'
} > "$entry.new"
mv "$entry.new" "$entry"
echo "Texmend is in your applications menu ($entry)."
