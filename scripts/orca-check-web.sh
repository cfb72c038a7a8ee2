#!/usr/bin/env bash
# Listens to the web page through the Orca screen reader, in Firefox ESR and in Chromium, as
# scripts/orca-check.sh listens to the window (same speech file, same virtual display).
#
# Usage: scripts/orca-check-web.sh [firefox|chromium]...   (default: both, one after the other)
# ORCA_CHECK_KEEP=dir keeps the speech files, Orca's debug logs and the browsers' output there
# (one folder per browser).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${ORCA_CHECK_SESSION:-}" ]; then
    bash scripts/setup.sh orca web
    [ -f build/web/index.html ] || bash scripts/web.sh build
    (($#)) || set -- firefox chromium
    status=0
    for engine in "$@"; do
        echo "orca-check: --- the page in $engine"
        # A private session bus per browser: the AT-SPI bus it starts on demand, Orca and the
        # browser belong to this run only.
        ORCA_CHECK_KEEP=${ORCA_CHECK_KEEP:+$ORCA_CHECK_KEEP/$engine} ORCA_CHECK_SESSION=1 \
            dbus-run-session -- bash "$0" "$engine" || status=1
    done
    exit "$status"
fi

engine="$1"
. scripts/lib/orca.sh
orca_start

# The site on a free port of the loopback interface.
node web/serve.mjs build/web >"$work/serve.out" 2>&1 &
orca_keep $!
for _ in $(seq 100); do grep -q http "$work/serve.out" && break; sleep 0.1; done
url=$(sed -n 's|//localhost:|//127.0.0.1:|p' "$work/serve.out" | head -n1)
[ -n "$url" ] || { echo "orca-check: the site is not served" >&2; exit 1; }

# Danish, as the page's users: the decimal comma in input and report.
case "$engine" in
firefox)
    mkdir -p "$work/firefox"
    cat >"$work/firefox/user.js" <<PREFS
user_pref("intl.accept_languages", "da-DK, da");
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("startup.homepage_welcome_url", "");
user_pref("startup.homepage_welcome_url.additional", "");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("datareporting.policy.firstRunURL", "");
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("browser.tabs.warnOnClose", false);
user_pref("app.update.disabledForTesting", true);
user_pref("browser.sessionstore.resume_from_crash", false);
PREFS
    browser=(firefox-esr --no-remote --profile "$work/firefox" --new-window "$url")
    ;;
chromium)
    browser=(chromium --no-sandbox --force-renderer-accessibility --user-data-dir="$work/chromium"
        --no-first-run --no-default-browser-check --disable-gpu --disable-background-networking
        --disable-component-update --disable-sync --lang=da --password-store=basic "$url")
    ;;
*)
    echo "orca-check: unknown browser $engine" >&2
    exit 2
    ;;
esac
"${browser[@]}" >"$work/browser.out" 2>&1 &
orca_keep $!

window=$(xvfb_window "$!" "Beregning af sandsynlighed.*") || { echo "orca-check: the page did not appear" >&2; exit 1; }
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
said 1 "Grænseværdi" || { echo "orca-check: the field not announced" >&2; failed=1; }
sleep 2

threshold=1,96
begin
xdotool type --delay 60 "$threshold"
xdotool key Return
figures=("0,97500" "0,05000" "0,02500")
expect "the report was spoken after Enter" "${figures[@]}"
sleep 2

begin
xdotool key Return
expect "a repeated report was spoken again" "${figures[@]}"
sleep 2

begin
xdotool keydown Insert key --delay 80 KP_Enter KP_Enter keyup Insert
sleep 3

begin
xdotool key ctrl+shift+g
expect "the find dialog was spoken with its field" "Find grænseværdi" "Sandsynlighed"
sleep 1
begin
xdotool key Tab
sleep 1
xdotool key Left
sleep 1
xdotool key Right
sleep 1
xdotool key shift+Tab
sleep 1
xdotool type --delay 60 "0,025"
xdotool key Return
expect "the report after the find dialog was spoken" "${figures[@]}"
sleep 2

begin
xdotool key ctrl+a BackSpace Return
expect "the message box was spoken, title and message" "Error" "Indtast grænseværdi"
sleep 2
begin
xdotool key Return
sleep 2
xdotool type --delay 60 "$threshold"
xdotool key Return
expect "after the box the field typed, and Enter calculated" "${figures[@]}"
sleep 2

begin
xdotool keydown Insert key a keyup Insert
sleep 1
xdotool key g
sleep 2
xdotool keydown Insert key KP_Enter keyup Insert
sleep 3

echo "--- speech"
heard
exit "$failed"
