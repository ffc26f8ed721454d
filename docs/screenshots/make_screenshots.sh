#!/bin/sh
# Makes every picture in this folder with the game itself: ./make_screenshots.sh path/to/pizzeria
set -e
game=${1:?usage: make_screenshots.sh path/to/pizzeria}
here=$(cd "$(dirname "$0")" && pwd)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LANG=en_US.UTF-8 LC_ALL=
shot() {  # name scene [script]
    for shape in portrait landscape; do
        out="$here/$1.png" flag=""
        [ $shape = landscape ] && out="$here/$1_landscape.png" flag=--landscape
        script="$here/scripts/$3"
        # A wide screen shows less height: a script may have a variant of its own for it.
        [ $shape = landscape ] && [ -f "$here/scripts/${3%.txt}_landscape.txt" ] && script="$here/scripts/${3%.txt}_landscape.txt"
        if [ -n "$3" ]; then "$game" --screenshot "$out" --scene "$2" --script "$script" $flag
        else "$game" --screenshot "$out" --scene "$2" $flag; fi
    done
}
shot menu MainMenuScene menu.txt
shot menu_news MainMenuScene menu_news.txt
shot menu_french MainMenuScene menu_french.txt
shot menu_account MainMenuScene menu_account.txt
shot new_game GameScene
shot five_floors GameScene five_floors.txt
shot managers_boost GameScene managers_boost.txt
shot level_up_window GameScene level_up.txt
