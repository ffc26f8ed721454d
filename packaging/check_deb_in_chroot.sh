#!/usr/bin/env bash
# Installs the Debian package into a clean Debian 12 (a debootstrap chroot made from Debian's own packages) and
# starts the game from the installed path there: its version, a headless session, offscreen pictures, the game
# window on a virtual display for a few seconds, the server; then removes and purges the package.
#   sudo packaging/check_deb_in_chroot.sh path/to/pizzeria_VERSION_ARCH.deb [RESULTS_DIR]
# RESULTS_DIR (default ./chroot-check) receives the pictures and the log. Needs root and Debian's mirror;
# MIRROR overrides the one the host uses. KEEP=1 keeps the chroot for a look afterwards.
set -euo pipefail
deb=$(realpath "${1:?usage: check_deb_in_chroot.sh PACKAGE.deb [RESULTS_DIR]}")
results=$(realpath -m "${2:-chroot-check}")
[[ $(id -u) -eq 0 ]] || { echo "check_deb_in_chroot.sh: run it as root (debootstrap and chroot need it)" >&2; exit 2; }
mkdir -p "$results"

if ! command -v debootstrap >/dev/null; then
    apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap
fi
if [[ -z ${MIRROR:-} ]]; then
    MIRROR=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | grep -v security | head -n1)
    MIRROR=${MIRROR:-http://deb.debian.org/debian}
fi

root=$(mktemp -d /var/tmp/pizzeria-chroot.XXXXXX)
chmod 755 "$root"  # the chroot's /, which players must be able to enter
cleanup() {
    for m in proc dev/pts dev; do umount -l "$root/$m" 2>/dev/null || true; done
    if [[ ${KEEP:-} == 1 ]]; then echo "the chroot stays in $root"; else rm -rf "$root"; fi
}
trap cleanup EXIT

echo "== debootstrap bookworm (minbase) from $MIRROR into $root"
debootstrap --variant=minbase bookworm "$root" "$MIRROR" >"$results/debootstrap.log" 2>&1 ||
    { tail -n 20 "$results/debootstrap.log"; exit 1; }
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
cp "$deb" "$root/tmp/"
cp "$(dirname "$0")/../docs/screenshots/scripts/menu_french.txt" "$root/tmp/"

cat >"$root/tmp/inside.sh" <<'EOF'
# inside.sh PACKAGE.deb, run in the chroot as root.
set -eu
export DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8
package=$1
step() { echo; echo "== $*"; }
absent() { if "$@" >/dev/null 2>&1; then echo "unexpected: $*"; exit 1; fi; }
all_data_found() { if grep -E 'missing|no assets folder' "$@"; then exit 1; fi; }
as_player() { runuser -u player -- env HOME=/home/player SDL_AUDIODRIVER=dummy "$@"; }

step "a clean Debian $(cat /etc/debian_version): no pizzeria, no SDL"
absent command -v pizzeria
absent dpkg -s libsdl2-2.0-0

step "apt-get install ./$(basename "$package") (its dependencies from Debian's mirror)"
apt-get update -q >/dev/null
apt-get install -y -q --no-install-recommends "$package" >/tmp/apt.log 2>&1 || { tail -n 30 /tmp/apt.log; exit 1; }
dpkg -s pizzeria | grep -E '^(Status|Version|Depends):'
command -v pizzeria pizzeria-services

step "the service's own user, made by the package"
getent passwd pizzeria-services
useradd --create-home player

step "pizzeria --version / pizzeria-services --version"
as_player pizzeria --version
as_player pizzeria-services --version

step "pizzeria --headless: a short session on a save in the player's data directory"
printf '%s\n' 'tap chef 0' 'wait 8' 'tap elevator' 'wait 20' 'tap delivery' 'wait 30' 'dump' >/tmp/session.txt
as_player pizzeria --headless --data-dir /home/player/save --script /tmp/session.txt >/tmp/headless.json 2>/tmp/headless.err
grep -E '"(scene|moneyText)"' /tmp/headless.json | head -n 2
all_data_found /tmp/headless.err
ls /home/player/save

step "pizzeria --screenshot: the French menu and a new game, offscreen"
as_player pizzeria --screenshot /tmp/menu_french.png --script /tmp/menu_french.txt 2>/tmp/shot.err
as_player pizzeria --screenshot /tmp/new_game.png --scene GameScene 2>>/tmp/shot.err
all_data_found /tmp/shot.err
ls -l /tmp/menu_french.png /tmp/new_game.png

step "the game window, started by the desktop entry's command, on a virtual display for 8 seconds"
apt-get install -y -q --no-install-recommends xvfb xauth netpbm >/dev/null 2>&1
command=$(sed -n 's/^Exec=//p' /usr/share/applications/pizzeria.desktop)
echo "Exec=$command ($(command -v "$command"))"
mkdir -p /tmp/fb && chmod 777 /tmp/fb
as_player Xvfb :77 -screen 0 720x1000x24 -fbdir /tmp/fb -nolisten tcp >/tmp/xvfb.log 2>&1 &
xvfb=$!
sleep 2
(sleep 7; cp /tmp/fb/Xvfb_screen0 /tmp/frame.xwd) &
capture=$!
status=0
as_player env DISPLAY=:77 timeout 8 $command >/tmp/window.log 2>&1 || status=$?
wait $capture || true
kill $xvfb 2>/dev/null || true
echo "still running when stopped after 8 s: $([ $status = 124 ] && echo yes || echo "no (exit $status)")"
cat /tmp/window.log
[ $status = 124 ]
xwdtopnm /tmp/frame.xwd 2>/dev/null | pnmtopng >/tmp/window.png
ls -l /tmp/window.png /home/player/.local/share/pizzeria

step "pizzeria-services as its user, on a free loopback port, asked for its ad interval"
exec 3< <(exec runuser -u pizzeria-services -- pizzeria-services --db /tmp/fb/services.db --port 0 2>/tmp/server.err)
server=$!
read -r -t 10 url <&3
echo "listening on $url"
address=${url#http://}
exec 4<>"/dev/tcp/127.0.0.1/${address#127.0.0.1:}"
printf 'GET /RemoteConfig/Tovarro/adsEach HTTP/1.0\r\n\r\n' >&4
answer=$(timeout 10 cat <&4 | tail -n 1)
exec 4<&-
echo "ad interval: $answer"
kill $server; wait $server || true
[ "$answer" = 200 ]

step "apt-get remove, then purge"
apt-get remove -y -q pizzeria >/dev/null
absent command -v pizzeria
test -e /etc/default/pizzeria-services && echo "the services' settings stay after remove"
apt-get purge -y -q pizzeria >/dev/null
test ! -e /etc/default/pizzeria-services && echo "and go with purge"
echo; echo "ALL STEPS PASSED"
EOF

echo "== inside the chroot"
chroot "$root" /bin/bash /tmp/inside.sh "/tmp/$(basename "$deb")" 2>&1 | tee "$results/chroot.log"
for picture in menu_french new_game window; do cp "$root/tmp/$picture.png" "$results/" 2>/dev/null || true; done
grep -q "ALL STEPS PASSED" "$results/chroot.log"
echo "results in $results"
