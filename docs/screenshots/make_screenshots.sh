#!/bin/sh
# Makes every picture in this folder with the game itself:
#   ./make_screenshots.sh path/to/pizzeria [path/to/pizzeria-services]
# (the services program, for the leaderboard's other players, defaults to the one built beside the game)
set -e
game=${1:?usage: make_screenshots.sh path/to/pizzeria [path/to/pizzeria-services]}
services=${2:-$(dirname "$game")/../../server/pizzeria-services}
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
# shot_in LANGUAGE name scene [script]: a shot on a device in that language (en_US, nl_NL, ...).
languages="en_US nl_NL fr_FR de_DE it_IT es_ES"
shot_in() {
    LANG=$1.UTF-8
    shift
    shot "$@"
    LANG=en_US.UTF-8
}
# journey NAME PLAYERS SCRIPT...: the menu after the scripts (one after the other), on a data folder of its
# own holding a game played for a while, with PLAYERS other players on the embedded server's leaderboard.
journey() {
    name=$1 players=$2
    shift 2
    for shape in portrait landscape; do
        out="$here/$name.png" flag=""
        [ $shape = landscape ] && out="$here/${name}_landscape.png" flag=--landscape
        dir=$(mktemp -d)
        "$game" --headless --data-dir "$dir" --script "$here/scripts/played_game.txt" >/dev/null 2>&1
        [ "$players" -gt 0 ] && "$services" --db "$dir/services.db" seed-players "$players" --statistic BuildingLevel >/dev/null
        script="$dir/script.txt"
        for part in "$@"; do cat "$here/scripts/$part"; done >"$script"
        "$game" --screenshot "$out" --scene MainMenuScene --data-dir "$dir" --script "$script" $flag
        rm -rf "$dir"
    done
}
shot menu MainMenuScene menu.txt
shot menu_news MainMenuScene menu_news.txt
shot menu_french MainMenuScene menu_french.txt
shot menu_spanish MainMenuScene menu_spanish.txt
shot menu_account MainMenuScene menu_account.txt
shot menu_feedback MainMenuScene menu_feedback.txt
shot menu_credits MainMenuScene menu_credits.txt
journey menu_account_chip 0 sign_up.txt menu_account_chip.txt
journey leaderboard_empty 0 sign_up.txt leaderboard.txt
journey leaderboard_three 2 sign_up.txt leaderboard.txt
journey leaderboard_hundred 99 sign_up.txt leaderboard_end.txt
# The display settings' window of the menu on a device in each of the six languages.
for lang in $languages; do
    for shape in portrait landscape; do
        out="$here/menu_display_${lang%_*}.png" flag=""
        [ $shape = landscape ] && out="$here/menu_display_${lang%_*}_landscape.png" flag=--landscape
        dir=$(mktemp -d)
        LANG=$lang.UTF-8 "$game" --screenshot "$out" --scene MainMenuScene --data-dir "$dir" \
            --script "$here/scripts/menu_display.txt" $flag
        rm -rf "$dir"
    done
done
# A first start on a French device with a message from the developers published on the server.
for shape in portrait landscape; do
    out="$here/menu_dev_message_french.png" flag=""
    [ $shape = landscape ] && out="$here/menu_dev_message_french_landscape.png" flag=--landscape
    dir=$(mktemp -d)
    "$services" --db "$dir/services.db" set-message --file "$here/scripts/message.json" >/dev/null
    LANG=fr_FR.UTF-8 "$game" --screenshot "$out" --scene MainMenuScene --data-dir "$dir" \
        --script "$here/scripts/dev_message.txt" $flag
    rm -rf "$dir"
done
shot new_game GameScene
shot five_floors GameScene five_floors.txt
shot managers_boost GameScene managers_boost.txt
shot level_up_window GameScene level_up.txt
shot kitchen_window GameScene kitchen_window.txt
shot hiring_window GameScene hiring_window.txt
shot offline_window GameScene offline_window.txt
shot floor_bought GameScene floor_bought.txt
shot unaffordable_floor GameScene unaffordable_floor.txt
shot sale GameScene sale.txt
# The golden pizza's card on a device in each of the six languages.
for lang in $languages; do shot_in $lang "golden_pizza_card_${lang%_*}" GameScene golden_pizza_card.txt; done
shot pause_card GameScene pause_card.txt
# The statistics card and the display settings opened from the pause card, in each of the six languages.
for card in statistics_card display_card; do
    for lang in $languages; do shot_in $lang "${card}_${lang%_*}" GameScene "$card.txt"; done
done
# The pause card after an export and the question before an import of it, in each of the six languages; the
# save in a home folder of its own, so the card shows the folder as on a player's machine.
for card in pause_card_export import_card; do
    for lang in $languages; do
        for shape in portrait landscape; do
            out="$here/${card}_${lang%_*}.png" flag=""
            [ $shape = landscape ] && out="$here/${card}_${lang%_*}_landscape.png" flag=--landscape
            home=$(mktemp -d)
            HOME=$home LANG=$lang.UTF-8 "$game" --screenshot "$out" --scene GameScene \
                --data-dir "$home/.local/share/pizzeria" --script "$here/scripts/$card.txt" $flag
            rm -rf "$home"
        done
    done
done
# Large text, chosen on the pause card: the Display card, the game, a level-up window and the statistics card,
# each in one of the languages with the longest words.
for pair in display_card:de_DE game:nl_NL level_up:fr_FR statistics_card:es_ES; do
    card=${pair%:*} lang=${pair#*:}
    shot_in $lang "large_text_${card}_${lang%_*}" GameScene "large_text_$card.txt"
done
shot house_ad_interstitial GameScene house_ad_interstitial.txt
shot house_ad_rewarded GameScene house_ad_rewarded.txt
