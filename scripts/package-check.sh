#!/usr/bin/env bash
# Makes the Debian package and checks it the way a user gets it: lintian finds no error;
# apt-get installs it with its dependencies, none of them a -dev package; the program, menu entry,
# icon, AppStream metadata, manual page and copyright land where Debian and desktops look; the
# installed program shows its window in a virtual X display; and apt-get removes it again.
# It installs and removes a system package, so it belongs on a throwaway machine (CI runs it as
# root) or on your own with sudo; it stops if the package is installed already.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh package-check
bash scripts/package.sh
dir=build-package
deb="$(ls "$dir"/sandsynlighed_*.deb)"
package=sandsynlighed
app_id="$(sed -n 's/^SANDSYNLIGHED_APP_ID:[A-Z]*=//p' "$dir/CMakeCache.txt")"

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
apt_get=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900)

fail() {
    echo "package-check: $*" >&2
    exit 1
}

echo "== lintian"
lintian --fail-on error "$deb" || fail "lintian reports errors on $deb"

if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    fail "$package is installed already; this check installs and removes it, so remove it first"
fi

echo "== apt-get install ./$deb"
"${apt_get[@]}" install -y -qq --no-install-recommends "./$deb" >/dev/null
removed=
remove() {
    [ -n "$removed" ] && return
    removed=1
    "${apt_get[@]}" purge -y -qq "$package" >/dev/null
}
trap remove EXIT

# Everything the installed package stands on, following Depends and Pre-Depends all the way.
closure="$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances "$package" | grep -v '^ ' | tr -d '<>' | sort -u)"
dev="$(grep -E -e '-dev(:[a-z0-9]+)?$' <<<"$closure" || true)"
[ -z "$dev" ] || fail "the package pulls in development packages: $(echo $dev)"
echo "dependencies: $(wc -l <<<"$closure") packages, no -dev package among them"

listed="$(dpkg -L "$package")"
for file in /usr/bin/sandsynlighed \
    "/usr/share/applications/$app_id.desktop" \
    "/usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
    "/usr/share/metainfo/$app_id.metainfo.xml" \
    /usr/share/man/man1/sandsynlighed.1.gz \
    /usr/share/doc/sandsynlighed/copyright /usr/share/doc/sandsynlighed/changelog.gz; do
    grep -qxF "$file" <<<"$listed" && [ -f "$file" ] || fail "not installed: $file"
done
[ -x /usr/bin/sandsynlighed ] || fail "/usr/bin/sandsynlighed is not executable"
echo "files: program, menu entry, icon, metainfo, manual page, copyright and changelog in place"

echo "== the installed program under Xvfb"
. scripts/lib/xvfb.sh
program=
stop() {
    [ -z "$program" ] || kill "$program" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    remove
}
trap stop EXIT
xvfb_start || fail "Xvfb did not start"
/usr/bin/sandsynlighed >"$dir/package-check-program.log" 2>&1 &
program=$!
window=$(xvfb_window "$program") ||
    fail "the installed program showed no window; its output: $(cat "$dir/package-check-program.log")"
echo "window: '$(xdotool getwindowname "$window")' shown by /usr/bin/sandsynlighed"

stop
trap - EXIT
[ ! -e /usr/bin/sandsynlighed ] || fail "/usr/bin/sandsynlighed is still there after removal"
echo "package-check: $deb passed and is removed again"
