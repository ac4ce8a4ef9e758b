#!/usr/bin/env bash
# The Debian package as a player gets it: built by scripts/package, installed (with dpkg where this
# runs as root, as in CI; otherwise unpacked into a temporary root), and the installed game played
# headless from a folder far from the source tree, with nothing pointing it at the source's
# content. Passes when lintian finds no error or warning in the package, the package declares
# runtime libraries and no -dev packages, the installed files are all there and their metadata
# passes its validators (desktop-file-validate, appstreamcli, man), the game says its content is
# the installed one, and a two-second run exits 0 and writes its trace.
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

# What Debian's own checker says of the package: informational notes pass, errors and warnings fail.
lintian_out="$(lintian --no-tag-display-limit "$deb" 2>&1 | grep -v '^running with root privileges' || true)"
if grep -qE '^(E|W): ' <<<"$lintian_out"; then
    fail "lintian: $(grep -E '^(E|W): ' <<<"$lintian_out")"
fi

depends="$(dpkg-deb -f "$deb" Depends)"
echo "package: $(basename "$deb"); depends: $depends"
# The font is fonts-dejavu-core's copy, not a second one of its own.
for library in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsqlite3-0 libcurl4 libstdc++6 libgl1 fonts-dejavu-core; do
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
else
    dpkg-deb -x "$deb" "$away/root"
    prefix="$away/root/usr"
    # The font link leads into the dependency's folder: the system's fonts-dejavu-core stands in.
    mkdir -p "$prefix/share/fonts/truetype"
    ln -s /usr/share/fonts/truetype/dejavu "$prefix/share/fonts/truetype/dejavu"
fi
game="$prefix/games/quorvane"

icons=()
for size in 16 22 24 32 48 64 128 256 512; do icons+=("share/icons/hicolor/${size}x${size}/apps/quorvane.png"); done
for file in games/quorvane share/quorvane/content/scene.json share/quorvane/content/fonts/DejaVuSans-Bold.ttf \
    share/quorvane/content/audio/Music.ogg share/applications/org.quorvane.game.desktop \
    share/metainfo/org.quorvane.game.metainfo.xml "${icons[@]}" share/icons/hicolor/scalable/apps/quorvane.svg \
    share/man/man6/quorvane.6.gz share/doc/quorvane/copyright share/doc/quorvane/changelog.gz; do
    [[ -f "$prefix/$file" ]] || fail "the package does not install $file (or a link to it leads nowhere)"
done
[[ -L "$prefix/share/quorvane/content/fonts/DejaVuSans-Bold.ttf" ]] || fail "the package carries a copy of the font"
cmp -s "$prefix/share/quorvane/content/fonts/DejaVuSans-Bold.ttf" "$root/content/fonts/DejaVuSans-Bold.ttf" ||
    fail "the system's font is not the one the content was made with"
grep -q '^Exec=quorvane$' "$prefix/share/applications/org.quorvane.game.desktop" || fail "the desktop entry does not start quorvane"
desktop-file-validate "$prefix/share/applications/org.quorvane.game.desktop" || fail "desktop-file-validate refuses the desktop entry"
appstreamcli validate --no-net "$prefix/share/metainfo/org.quorvane.game.metainfo.xml" || fail "appstreamcli refuses the metainfo"
grep -q '<launchable type="desktop-id">org.quorvane.game.desktop</launchable>' "$prefix/share/metainfo/org.quorvane.game.metainfo.xml" ||
    fail "the metainfo does not launch the installed desktop entry"
man_warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$prefix/share/man/man6/quorvane.6.gz" 2>&1 >/dev/null)"
[[ -z "$man_warnings" ]] || fail "the manual page does not format cleanly: $man_warnings"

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
