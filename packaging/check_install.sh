#!/usr/bin/env bash
# Installs a build into a temporary folder and plays the installed game from there, with the source and build
# trees out of reach (hidden under an empty mount where the system allows it).
#   packaging/check_install.sh tree BUILD_DIR   cmake --install into a DESTDIR; the validators; the manual pages
#   packaging/check_install.sh deb BUILD_DIR    cpack -G DEB; the package's fields; its files unpacked and played
# Each check prints one line; the script fails when any check did.
set -uo pipefail
mode=${1:?usage: check_install.sh tree|deb BUILD_DIR}
build=$(cd "${2:?usage: check_install.sh tree|deb BUILD_DIR}" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
work=$(mktemp -d "${TMPDIR:-/tmp}/pizzeria-install-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
root=$work/root

failed=0
pass() { echo "ok:   $*"; }
fail() { echo "FAIL: $*"; failed=1; }
check() {  # description command...
    local what=$1
    shift
    if "$@" >"$work/check.log" 2>&1; then pass "$what"; else fail "$what"; sed 's/^/      /' "$work/check.log"; fi
}
have() { command -v "$1" >/dev/null 2>&1; }

# The width and height of a PNG, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }

# --- Install -------------------------------------------------------------------------------------------------
case $mode in
tree)
    check "cmake --install into a DESTDIR" env DESTDIR="$root" cmake --install "$build" --prefix /usr
    ((failed == 0)) || exit 1
    check "the install says nothing to worry about" bash -c "! grep -iE 'warning|error' '$work/check.log'"
    ;;
deb)
    check "cpack -G DEB" cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package"
    ((failed == 0)) || exit 1
    deb=$(ls "$work"/package/pizzeria_*.deb 2>/dev/null | head -n1)
    [[ -n $deb ]] || { fail "a .deb was made"; exit 1; }
    field() { dpkg-deb --field "$deb" "$1"; }
    check "the package is named pizzeria, in section games" test "$(field Package) $(field Section)" = "pizzeria games"
    check "the package's version is the project's ($version)" test "$(field Version)" = "$version"
    for dep in libc6 libstdc++6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libsqlite3-0 libcurl4 \
               libsodium23 fonts-dejavu-core; do
        check "it depends on $dep" grep -qxF -- "$dep" <<<"$(field Depends | tr ',' '\n' | awk '{print $1}')"
    done
    mkdir -p "$work/control"
    dpkg-deb --control "$deb" "$work/control"
    check "the services' settings file is a conffile" grep -qx /etc/default/pizzeria-services "$work/control/conffiles"
    for script in postinst prerm postrm; do check "the $script script parses" sh -n "$work/control/$script"; done
    check "unpack the package" dpkg-deb -x "$deb" "$root"
    check "the programs in it are stripped" bash -c "! file '$root/usr/bin/pizzeria' | grep -q 'not stripped'"
    ;;
*) echo "usage: check_install.sh tree|deb BUILD_DIR" >&2; exit 2 ;;
esac
[[ -x $root/usr/bin/pizzeria ]] || { fail "the game is installed as /usr/bin/pizzeria"; exit 1; }

# --- Where each file goes -------------------------------------------------------------------------------------
for file in usr/bin/pizzeria usr/bin/pizzeria-services usr/share/pizzeria/input/MyInputAction.json \
            usr/share/applications/pizzeria.desktop usr/share/metainfo/com.pizzeria.tower.metainfo.xml \
            usr/share/man/man6/pizzeria.6.gz usr/share/man/man1/pizzeria-services.1.gz \
            usr/lib/systemd/system/pizzeria-services.service usr/lib/sysusers.d/pizzeria-services.conf \
            etc/default/pizzeria-services; do
    check "/$file is installed" test -s "$root/$file"
done
for size in 16 22 24 32 48 64 128 256 512; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/pizzeria.png
    check "the ${size}x${size} icon is a PNG of that size" test "$(png_size "$icon" 2>/dev/null)" = "${size}x${size}"
done
check "the unit starts the installed program" grep -q '^ExecStart=/usr/bin/pizzeria-services ' \
    "$root/usr/lib/systemd/system/pizzeria-services.service"
check "the unit reads its settings from /etc/default" grep -q '^EnvironmentFile=-/etc/default/pizzeria-services$' \
    "$root/usr/lib/systemd/system/pizzeria-services.service"
check "only root reads the services' settings (they may name a database password)" \
    test "$(stat -c %a "$root/etc/default/pizzeria-services")" = 600
check "the unit listens on loopback unless configured" grep -q 'PIZZERIA_SERVICES_BIND=127.0.0.1' \
    "$root/usr/lib/systemd/system/pizzeria-services.service"

# --- The installed game played with no source tree in reach ---------------------------------------------------
# (The menu is drawn offline: with the embedded services its picture waits for them, frame by frame.)
out=$work/out
mkdir -p "$out/home"
cp "$source/docs/screenshots/scripts/menu_french.txt" "$out/"
printf '%s\n' 'tap chef 0' 'wait 8' 'tap elevator' 'wait 20' 'tap delivery' 'wait 30' 'dump' > "$out/session.txt"

cat > "$work/play.sh" <<'EOF'
# play.sh GAME SERVER OUT NAME: runs the game and the server (unless empty) as a player and an administrator
# would; results in OUT/NAME.*
game=$1 server=$2 out=$3 name=$4
cd "$out"
run() {  # what, then the command
    local what=$1
    shift
    env -i PATH=/usr/bin:/bin HOME="$out/home" LANG=C.UTF-8 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$@" \
        >"$out/$name.$what.out" 2>"$out/$name.$what.err"
    echo $? >"$out/$name.$what.rc"
}
run version "$game" --version
run headless "$game" --headless --script "$out/session.txt"
run menu "$game" --offline --screenshot "$out/$name.menu_french.png" --script "$out/menu_french.txt"
run game "$game" --screenshot "$out/$name.new_game.png" --scene GameScene --landscape
[[ -n $server ]] || exit 0
run services-version "$server" --version

# The server: started on a free loopback port, asked for its ad interval, stopped.
exec 3< <(exec env -i "$server" --db "$out/$name.services.db" --port 0 2>"$out/$name.server.err")
server=$!
url=
read -r -t 10 url <&3
address=${url#http://}
answer=
if [[ $address == 127.0.0.1:* ]] && exec 4<>"/dev/tcp/127.0.0.1/${address#127.0.0.1:}"; then
    printf 'GET /RemoteConfig/Tovarro/adsEach HTTP/1.0\r\nHost: %s\r\n\r\n' "$address" >&4
    answer=$(timeout 10 cat <&4 | tail -n1)
    exec 4<&-
fi
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
echo "$url $answer" >"$out/$name.server.out"
EOF

installed="'$root/usr/bin/pizzeria' '$root/usr/bin/pizzeria-services' '$out' installed"
hidden="$source"
case $build/ in "$source"/*) ;; *) hidden="$hidden $build" ;; esac
hide='for d in '"$hidden"'; do mount -t tmpfs -o ro,size=1m pizzeria-hidden "$d" || exit 97; done; '
probe="test ! -e '$source/assets'"
if unshare --mount --propagation private bash -c "$hide $probe" 2>/dev/null; then
    unshare --mount --propagation private bash -c "$hide bash '$work/play.sh' $installed"
    pass "the source tree is hidden while the installed game plays"
elif unshare --mount --map-root-user --propagation private bash -c "$hide $probe" 2>/dev/null; then
    unshare --mount --map-root-user --propagation private \
        bash -c "$hide bash '$work/play.sh' $installed"
    pass "the source tree is hidden while the installed game plays"
else
    echo "note: no mount namespace here, so the source tree stays on disk; the game still runs from $root"
    bash -c "bash '$work/play.sh' $installed"
fi
# The same runs of the build tree's game, to compare with.
bash "$work/play.sh" "$build/src/app/pizzeria" "" "$out" built

for what in version services-version headless menu game; do
    check "installed: $what exits 0" test "$(cat "$out/installed.$what.rc")" = 0
    check "installed: $what finds every data file" bash -c "! grep -E 'missing|no assets folder' '$out/installed.$what.err'"
done
check "installed: pizzeria --version prints $version" test "$(cat "$out/installed.version.out")" = "pizzeria $version"
check "installed: pizzeria-services --version prints $version" \
    test "$(cat "$out/installed.services-version.out")" = "pizzeria-services $version"
check "installed: the headless script plays the game scene" grep -q '"scene": "GameScene"' "$out/installed.headless.out"
check "installed: the headless script's dump is the build tree's" cmp "$out/installed.headless.out" "$out/built.headless.out"
check "installed: the French menu is drawn as from the build tree" \
    cmp "$out/installed.menu_french.png" "$out/built.menu_french.png"
check "installed: a new game is drawn as from the build tree" cmp "$out/installed.new_game.png" "$out/built.new_game.png"
check "installed: the game scene's picture is 960x540" test "$(png_size "$out/installed.new_game.png")" = 960x540
check "installed: pizzeria-services serves on loopback" grep -qE '^http://127\.0\.0\.1:[0-9]+ 200$' \
    "$out/installed.server.out"

[[ $mode == tree ]] || exit $failed

# --- The standard validators, where Debian provides them ------------------------------------------------------
if have desktop-file-validate; then
    check "desktop-file-validate pizzeria.desktop" desktop-file-validate "$root/usr/share/applications/pizzeria.desktop"
else
    echo "skip: desktop-file-validate (install desktop-file-utils)"
fi
if have appstreamcli; then
    check "appstreamcli validate the metainfo" appstreamcli validate --no-net --pedantic \
        "$root/usr/share/metainfo/com.pizzeria.tower.metainfo.xml"
    check "appstreamcli validate-tree: metainfo, desktop entry and icons together" \
        appstreamcli validate-tree --no-net --pedantic "$root"
else
    echo "skip: appstreamcli validate (install appstream)"
fi
for picture in $(sed -n 's|.*<image[^>]*>.*/\([^/<]*\)</image>.*|\1|p' \
                     "$root/usr/share/metainfo/com.pizzeria.tower.metainfo.xml"); do
    check "the metainfo's screenshot $picture is one of docs/screenshots" test -s "$source/docs/screenshots/$picture"
done
if have systemd-analyze; then
    # The unit as systemd reads it, starting the program where it is installed here.
    mkdir -p "$work/unit"
    sed "s|^ExecStart=/usr/bin/|ExecStart=$root/usr/bin/|" "$root/usr/lib/systemd/system/pizzeria-services.service" \
        >"$work/unit/pizzeria-services.service"
    check "systemd-analyze verify the unit" bash -c \
        "systemd-analyze verify --man=no '$work/unit/pizzeria-services.service' 2>&1 | (! grep .)"
    check "systemd-analyze security: the unit's exposure is 2.0 or less" \
        systemd-analyze security --offline=true --threshold=20 "$work/unit/pizzeria-services.service"
else
    echo "skip: systemd-analyze (install systemd)"
fi

# --- The manual pages: they render cleanly and list every option of --help -----------------------------------
if have man; then
    for page in man6/pizzeria.6.gz man1/pizzeria-services.1.gz; do
        check "man renders $page without warnings" bash -c \
            "LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l '$root/usr/share/man/$page' 2>&1 >/dev/null | (! grep .)"
    done
fi
for program in pizzeria:man6/pizzeria.6.gz pizzeria-services:man1/pizzeria-services.1.gz; do
    name=${program%%:*} page=$root/usr/share/man/${program#*:}
    text=$(zcat "$page" | sed 's/\\-/-/g')
    for option in $("$root/usr/bin/$name" --help | grep -oE '(^|[[:space:][])--[a-z][a-z0-9-]*' | sed 's/^[[:space:][]*//' | sort -u); do
        check "the manual page of $name describes $option" grep -qF -- "$option" <<<"$text"
    done
done
exit $failed
