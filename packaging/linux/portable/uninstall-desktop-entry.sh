#!/bin/sh
# Takes out of your applications menu what install-desktop-entry.sh put
# there, and nothing else.
set -eu
data=${XDG_DATA_HOME:-$HOME/.local/share}
entry=$data/applications/texmend-portable.desktop
icon=$data/icons/hicolor/256x256/apps/texmend-portable.png
if [ -f "$entry" ] && grep -q '^X-Texmend-Portable=true$' "$entry"; then
  rm -f "$entry" "$icon"
  echo "Texmend is no longer in your applications menu."
else
  echo "No menu entry of a portable Texmend to take out ($entry)."
fi
