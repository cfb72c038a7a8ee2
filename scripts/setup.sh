#!/usr/bin/env bash
# Installs with apt-get, and only where missing, the Debian packages that the given purposes need:
#
#   bash scripts/setup.sh run            # build and start the program
#   bash scripts/setup.sh test bench     # several at once
#   bash scripts/setup.sh                # every purpose below
#
# Debian 12 and 13. Run it as root or as a normal user with sudo: then apt-get alone runs through
# sudo, and nothing else this project does needs root.
set -euo pipefail

# The packages of each purpose, one list per purpose; a new purpose is one more line here.
# "@name" takes in another purpose's list. Where Debian releases name a package differently,
# "a|b" lists the choices: one already installed satisfies it, else the first the archive offers
# is installed. "clang-runtime" stands for the sanitizer and libFuzzer runtime of the clang the
# archive offers, whose package name carries that clang's version.
declare -A purpose=(
    [build]="g++ make cmake pkg-config qt6-base-dev libgl-dev"
    # The window asks for MS Sans Serif and is given Liberation Sans, else DejaVu Sans. Qt's own
    # texts (the edit menu, standard buttons) come in the user's language from the translations.
    [run]="@build fonts-liberation2|fonts-liberation fonts-dejavu-core qt6-translations-l10n"
    # locales: the sources from which the core's test builds C locales with a comma and with a
    # separator of two bytes.
    [test]="@run libgtest-dev libgmock-dev libboost-dev locales
            desktop-file-utils appstream libxml2-utils librsvg2-bin imagemagick"
    [bench]="@run libbenchmark-dev libboost-dev r-mathlib"
    # nlohmann-json3-dev: the JSON reader the binding's fuzz target holds the answers and the
    # binding's own reader to.
    [fuzz]="@run clang clang-runtime nlohmann-json3-dev"
    [package]="@build dpkg-dev file"
    # Installing the package and seeing its window: lintian, a virtual display and xdotool.
    [package-check]="@package lintian xvfb xdotool"
    # The dark look is checked through the GTK theme's dark variant.
    [screenshot]="@run xvfb xdotool imagemagick qt6-gtk-platformtheme gnome-themes-extra"
    # Cross-building for 64-bit ARM and running the tests under qemu-user: the cross compiler,
    # the host's moc, uic and rcc, and the arm64 libraries as multiarch packages ("name:arch")
    # beside the host's own.
    [arm64]="@build g++-aarch64-linux-gnu qemu-user qt6-base-dev-tools libboost-dev
             qt6-base-dev:arm64 libgl-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64"
    # The calculation core in WebAssembly, its tests under node: Debian's emscripten (its
    # optimizer needs Debian's acorn), GoogleTest's sources to build with em++, Boost's headers;
    # g++ for the native binding whose answers the module's must equal.
    [wasm]="cmake make g++ emscripten nodejs node-acorn googletest libboost-dev gzip"
    # The page: the WebAssembly core's build, npm for the browser tests' drivers, the three
    # engines they run in (chromium; firefox-esr; WebKitGTK's WebDriver, which brings MiniBrowser,
    # in a virtual display: Debian 13 names the driver's package webkitgtk-webdriver), the
    # sources of the Danish locale WebKitGTK takes its language from, the icons drawn from the
    # program's SVG, and fonts for the screenshots.
    [web]="@wasm npm chromium firefox-esr webkitgtk-webdriver|webkit2gtk-driver xvfb locales
           librsvg2-bin fonts-liberation2|fonts-liberation fonts-dejavu-core"
    # Listening to the window and the page through Orca: the screen reader, a speech server, the
    # AT-SPI bus and a window manager in a virtual display, and the page's two browsers.
    [orca]="@run orca speech-dispatcher at-spi2-core python3-pyatspi openbox dbus-x11
            xvfb xauth xdotool firefox-esr chromium"
)

if (($# == 0)); then
    set -- "${!purpose[@]}"
fi

if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
    echo "setup: note: started through sudo, so what follows is built and run as root and its" \
        "folders will belong to root; as $SUDO_USER the scripts use sudo for apt-get alone" >&2
fi

wanted=()
declare -A seen=()
add_purpose() {
    local name="$1" entry
    if [ -z "${purpose[$name]+set}" ]; then
        echo "setup: unknown purpose '$name'; known: ${!purpose[*]}" >&2
        exit 2
    fi
    [ -z "${seen[@$name]+set}" ] || return 0
    seen[@$name]=1
    for entry in ${purpose[$name]}; do
        if [[ "$entry" == @* ]]; then
            add_purpose "${entry#@}"
        elif [ -z "${seen[$entry]+set}" ]; then
            seen[$entry]=1
            wanted+=("$entry")
        fi
    done
}
for name in "$@"; do
    add_purpose "$name"
done

# What is installed, read once: a plain name for this machine's own architecture (a cross build
# may have installed another's), "name:arch" for any. A name an installed package provides counts
# too: a node from another archive carries npm itself and conflicts with Debian's npm.
native="$(dpkg --print-architecture)"
declare -A is_installed=()
while IFS='|' read -r name arch state provides; do
    [ "$state" = "install ok installed" ] || continue
    is_installed[$name:$arch]=1
    [ "$arch" = "$native" ] || [ "$arch" = all ] || continue
    is_installed[$name]=1
    for provided in $(sed -E 's/\([^)]*\)//g; s/,/ /g' <<<"$provides"); do
        is_installed[$provided]=1
    done
done < <(dpkg-query -W -f='${Package}|${Architecture}|${Status}|${Provides}\n')
installed() {
    [ -n "${is_installed[$1]+set}" ]
}

offered() {
    local candidate
    candidate="$(apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: *//p')"
    [ -n "$candidate" ] && [ "$candidate" != "(none)" ]
}

# The runtime package that goes with the installed clang, or else the archive's, such as
# libclang-rt-14-dev on Debian 12 and libclang-rt-19-dev on Debian 13.
clang_runtime() {
    local depends version
    if installed clang; then
        depends="$(dpkg-query -W -f='${Depends}' clang)"
    else
        depends="$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: //p')"
    fi
    version="$(grep -oE '(^|[ ,])clang-[0-9]+' <<<"$depends" | grep -oE '[0-9]+$' | head -n1)"
    [ -n "$version" ] && echo "libclang-rt-$version-dev"
}

# Entries with nothing installed yet; "clang-runtime" stays unresolved until the package lists
# are fresh.
missing=()
for entry in "${wanted[@]}"; do
    [ "$entry" = clang-runtime ] && { missing+=("$entry"); continue; }
    satisfied=
    IFS='|' read -ra choices <<<"$entry"
    for p in "${choices[@]}"; do
        installed "$p" && { satisfied=1; break; }
    done
    [ -n "$satisfied" ] || missing+=("$entry")
done
if [ "${missing[*]}" = clang-runtime ]; then
    runtime="$(clang_runtime)" || true
    if [ -n "$runtime" ] && installed "$runtime"; then
        missing=()
    fi
fi
((${#missing[@]})) || exit 0

# Another architecture's packages ("name:arch") need that architecture known to dpkg first.
add_architectures=()
for entry in "${missing[@]}"; do
    [[ "$entry" == *:* ]] || continue
    arch="${entry##*:}"
    [[ " ${add_architectures[*]} " == *" $arch "* ]] && continue
    dpkg --print-foreign-architectures | grep -qx "$arch" || add_architectures+=("$arch")
done

# Root runs apt-get itself; a normal user through sudo, which asks for the user's password.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        # Name one package per choice, as far as the package lists at hand tell, so that the
        # command below can be pasted as it is.
        names=()
        for entry in "${missing[@]}"; do
            if [ "$entry" = clang-runtime ]; then
                names+=("$(clang_runtime || echo clang-runtime)")
                continue
            fi
            IFS='|' read -ra choices <<<"$entry"
            chosen="${choices[0]}"
            for p in "${choices[@]}"; do
                offered "$p" && { chosen="$p"; break; }
            done
            names+=("$chosen")
        done
        echo "setup: Debian packages are missing, installing them needs root, and sudo is not" >&2
        echo "  installed. Either install them as root:" >&2
        add_arch=
        for arch in "${add_architectures[@]}"; do
            add_arch+="dpkg --add-architecture $arch && "
        done
        echo "    su -c '${add_arch}apt-get update && apt-get install --no-install-recommends ${names[*]}'" >&2
        echo "  or, as root, install sudo and give yourself the right to use it:" >&2
        echo "    su -c 'apt-get install sudo && usermod -aG sudo $(id -un)'" >&2
        echo "  then log out and in again and run this script again as yourself." >&2
        exit 1
    fi
    as_root=(sudo)
    echo "setup: installing Debian packages for: $*; sudo may ask for your password"
else
    export DEBIAN_FRONTEND=noninteractive
fi
apt_get=("${as_root[@]}" apt-get -o DPkg::Lock::Timeout=900)

for arch in "${add_architectures[@]}"; do
    echo "setup: adding the $arch architecture to dpkg"
    "${as_root[@]}" dpkg --add-architecture "$arch"
done

if ! "${apt_get[@]}" update -qq; then
    if ((${#as_root[@]})); then
        echo "setup: apt-get through sudo failed; if sudo refused you, ask root to run" >&2
        echo "  'usermod -aG sudo $(id -un)', log out and in again, and run this script again." >&2
    fi
    exit 1
fi

install=()
for entry in "${missing[@]}"; do
    if [ "$entry" = clang-runtime ]; then
        runtime="$(clang_runtime)" || {
            echo "setup: the archive offers no clang-<version> for clang's runtime" >&2
            exit 1
        }
        installed "$runtime" || install+=("$runtime")
        continue
    fi
    IFS='|' read -ra choices <<<"$entry"
    chosen=
    for p in "${choices[@]}"; do
        offered "$p" && { chosen="$p"; break; }
    done
    if [ -z "$chosen" ]; then
        echo "setup: the archive offers none of: ${choices[*]}" >&2
        exit 1
    fi
    install+=("$chosen")
done
if ((${#install[@]})); then
    echo "setup: installing ${install[*]}"
    "${apt_get[@]}" install -y -qq --no-install-recommends "${install[@]}"
fi
