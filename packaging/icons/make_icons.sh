#!/bin/sh
# Draws the game's icon at every size of the desktop's icon theme, with the game's own renderer:
#   packaging/icons/make_icons.sh build/ci/packaging/pizzeria_icon
set -e
drawer=${1:?usage: make_icons.sh path/to/pizzeria_icon}
here=$(cd "$(dirname "$0")" && pwd)
export SDL_VIDEODRIVER=dummy
for size in 16 22 24 32 48 64 128 256 512; do
    mkdir -p "$here/hicolor/${size}x${size}/apps"
    "$drawer" "$size" "$here/hicolor/${size}x${size}/apps/pizzeria.png"
done
