#!/usr/bin/env bash
# The Debian package as a player gets it: built by scripts/package, installed (with dpkg where this
# runs as root, as in CI; otherwise unpacked into a temporary root), and the installed game played
# headless from a folder far from the source tree, with nothing pointing it at the source's
# content. Passes when the package declares runtime libraries and no -dev packages, the installed
# files are all there, the game says its content is the installed one, and a two-second run exits
# 0 and writes its trace.
#
#   tests/package/InstalledGameTest.sh [DEB]     (without DEB it runs scripts/package first)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }

deb="${1:-}"
if [[ -z "$deb" ]]; then
    bash "$root/scripts/package" >/dev/null
    deb="$(ls "$root"/build/package/quorvane_*.deb | head -n 1)"
fi
[[ -f "$deb" ]] || fail "no package at $deb"

depends="$(dpkg-deb -f "$deb" Depends)"
echo "package: $(basename "$deb"); depends: $depends"
for library in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsqlite3-0 libcurl4 libstdc++6 libgl1; do
    [[ ",$depends" == *", $library"* || "$depends" == "$library"* ]] || fail "Depends lacks $library"
done
[[ "$depends" != *-dev* ]] || fail "Depends names a -dev package: $depends"

away="$(mktemp -d /tmp/quorvane-installed.XXXXXX)"
installed_here=0
cleanup() {
    if ((installed_here)); then dpkg -r quorvane >/dev/null 2>&1 || true; fi
    rm -rf "$away"
}
trap cleanup EXIT

if [[ "$(id -u)" -eq 0 ]]; then
    # Removed again afterwards only when it was not installed before.
    dpkg-query -W -f='${Status}' quorvane 2>/dev/null | grep -q "install ok installed" || installed_here=1
    dpkg -i "$deb" >/dev/null
    prefix=/usr
    game=/usr/bin/quorvane
else
    dpkg-deb -x "$deb" "$away/root"
    prefix="$away/root/usr"
    game="$prefix/bin/quorvane"
fi

for file in bin/quorvane share/quorvane/content/scene.json share/quorvane/content/fonts/DejaVuSans-Bold.ttf \
    share/quorvane/content/fonts/LICENSE share/quorvane/content/audio/Music.ogg \
    share/applications/org.quorvane.game.desktop share/icons/hicolor/256x256/apps/quorvane.png; do
    [[ -f "$prefix/$file" ]] || fail "the package does not install $file"
done
grep -q '^Exec=quorvane$' "$prefix/share/applications/org.quorvane.game.desktop" || fail "the desktop entry does not start quorvane"

# Far from the source tree, and nothing telling the game where content lies.
mkdir -p "$away/play"
cd "$away/play"
unset QUORVANE_CONTENT
checked="$("$game" --check-content)" || fail "the installed content does not check: $checked"
[[ "$checked" == "content ok: $prefix/share/quorvane/content" ]] || fail "the game read other content: $checked"

status=0
"$game" --headless --seconds 2 --seed 7 --offline --data-dir "$away/play/data" --trace "$away/play/trace.jsonl" \
    --screenshot "$away/play/frame.png" || status=$?
((status == 0)) || fail "the installed game exited $status"
[[ -s trace.jsonl ]] || fail "no trace written"
grep -q '"kind":"post"' trace.jsonl || fail "the trace holds no event posts"
[[ -s frame.png ]] || fail "no screenshot written"
echo "installed game ran from $away/play: $(wc -l <trace.jsonl) trace lines"
