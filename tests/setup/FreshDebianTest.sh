#!/usr/bin/env bash
# The set-up as a new user meets it: a Debian 12 root made with debootstrap from the machine's own
# Debian mirror, holding the distribution's packages and nothing else (no Node.js from elsewhere, no
# compiler cache, no packages installed by hand), the source tree copied in (committed or not, no
# build outputs), then inside it, as root:
#
#   scripts/deps test browser        the three package sets, npm included (Debian's nodejs has none)
#   cmake --build --preset play      what scripts/play builds: the game alone
#   the debug preset                 configured, built and its ctest run
#   scripts/web --test               the browser build and its test in chromium
#
#   tests/setup/FreshDebianTest.sh            make the root (once) and run the stages above
#   tests/setup/FreshDebianTest.sh --full     run scripts/test instead of the build and test stages
#   tests/setup/FreshDebianTest.sh --new      make the root again from nothing first
#
# The root is build/fresh-debian (QUORVANE_FRESH_ROOT names another); the log of each stage goes to
# build/fresh-debian.log. Needs root (debootstrap, chroot, mounts) and a route to the mirror; not a
# CI stage (it downloads the whole toolchain). Prints each stage's time; exits 1 on the first
# stage that fails.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_tree="$(cd "$here/../.." && pwd)"
target="${QUORVANE_FRESH_ROOT:-$source_tree/build/fresh-debian}"
log="$target.log"
full=0
fresh=0
for arg in "$@"; do
    case "$arg" in
    --full) full=1 ;;
    --new) fresh=1 ;;
    *) echo "FreshDebianTest: unknown argument $arg" >&2; exit 2 ;;
    esac
done

[[ "$(id -u)" -eq 0 ]] || { echo "FreshDebianTest: needs root (debootstrap, chroot, mounts)" >&2; exit 1; }
if ! command -v debootstrap >/dev/null 2>&1; then
    DEBIAN_FRONTEND=noninteractive apt-get -y -q install --no-install-recommends debootstrap
fi

# The mirror this machine's apt already uses (debootstrap's own default where none is configured).
mirror="$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | grep -v -- '-security' | head -n 1 || true)"
if [[ -z "$mirror" ]]; then
    mirror="$(awk '$1 == "deb" && $3 ~ /^bookworm$/ { print $2; exit }' /etc/apt/sources.list 2>/dev/null || true)"
fi
security="$(sed -n 's/^URIs: *\([^ ]*-security\).*/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1 || true)"

mounted=()
cleanup() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT

stage() {
    local name="$1"
    shift
    local start=$SECONDS
    echo "== $name"
    if "$@" >>"$log" 2>&1; then
        echo "   ok in $((SECONDS - start)) s"
    else
        echo "   FAILED after $((SECONDS - start)) s; the end of $log:" >&2
        tail -n 40 "$log" >&2
        exit 1
    fi
}

# (Run under `if` by stage, where errexit does not hold: each step says when it failed.)
make_root() {
    rm -rf "$target"
    debootstrap --variant=minbase bookworm "$target" ${mirror:+"$mirror"} || return 1
    {
        echo "deb ${mirror:-$(sed -n 's/^deb \([^ ]*\) .*/\1/p' "$target/etc/apt/sources.list" | head -n 1)} bookworm bookworm-updates main"
        [[ -n "$security" ]] && echo "deb $security bookworm-security main"
    } >"$target/etc/apt/sources.list" || return 1
    touch "$target/.made"
}

: >"$log"
if ((fresh)) || [[ ! -f "$target/.made" ]]; then
    stage "debootstrap: a minimal Debian 12 root in $target" make_root
fi

# What the root must not have: a Node.js, npm or compiler cache of its own before the set-up.
for tool in node npm ccache; do
    if chroot "$target" sh -c "command -v $tool" >/dev/null 2>&1 && [[ ! -f "$target/.deps-done" ]]; then
        echo "FreshDebianTest: the new root already has $tool" >&2
        exit 1
    fi
done

for dir in proc sys dev dev/pts; do
    mkdir -p "$target/$dir"
    mount --bind "/$dir" "$target/$dir"
    mounted+=("$target/$dir")
done
mkdir -p "$target/dev/shm"
mount -t tmpfs tmpfs "$target/dev/shm"
mounted+=("$target/dev/shm")
cp -L /etc/resolv.conf "$target/etc/resolv.conf" 2>/dev/null || true

copy_source() {
    rm -rf "$target/src"
    mkdir -p "$target/src" || return 1
    # The tracked and the new files of the work tree, without what git ignores (build outputs,
    # node_modules).
    (cd "$source_tree" && git ls-files -z --cached --others --exclude-standard --deduplicate |
        tar --null --no-recursion --ignore-failed-read -T - -cf -) | tar -xf - -C "$target/src"
}
stage "the source tree, copied to /src" copy_source

extra_env=()
inside() { chroot "$target" /usr/bin/env -i HOME=/root PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin LANG=C.UTF-8 \
    "${extra_env[@]+"${extra_env[@]}"}" bash -c "cd /src && $1"; }

stage "scripts/deps test browser (the three package sets)" inside "bash scripts/deps test browser"
touch "$target/.deps-done"
# A network that vouches for its own certificate authorities (a company's proxy) does so for the
# new root too: the machine's local authorities join the root's store, and Node.js, which keeps a
# list of its own, is pointed at that store. Nothing of the project's set-up changes.
trust_local_authorities() {
    mkdir -p "$target/usr/local/share/ca-certificates" &&
        cp /usr/local/share/ca-certificates/*.crt "$target/usr/local/share/ca-certificates/" &&
        chroot "$target" update-ca-certificates
}
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
    stage "the machine's local certificate authorities, trusted in the root" trust_local_authorities
    extra_env=(NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt)
fi
stage "npm is there, and the Node.js is Debian's" inside \
    "command -v npm && node --version && dpkg-query -W -f='\${Version}\n' nodejs | grep -v nodesource"
if ((full)); then
    stage "scripts/test" inside "bash scripts/test"
else
    stage "scripts/play's build (the game alone)" inside "cmake --preset release >/dev/null && cmake --build --preset play"
    stage "the debug preset: configure and build" inside "cmake --preset debug >/dev/null && cmake --build --preset debug"
    stage "the debug preset: ctest" inside "ctest --preset debug -j\$(nproc) --output-on-failure"
    stage "the browser build and its test (scripts/web --test)" inside "bash scripts/web --test"
fi
echo "FreshDebianTest: the set-up passed in a new Debian 12 root ($target)"
