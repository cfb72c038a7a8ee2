#!/usr/bin/env bash
# Listens to the web page through the Orca screen reader, in Firefox ESR and in Chromium, as
# scripts/orca-check.sh listens to the window (the same speech file voice, virtual display and
# Orca with its defaults, from scripts/lib/orca.sh). Each browser runs in its own D-Bus session,
# started after Orca: Firefox turns its accessibility on only for a screen reader already
# running. The steps are the window's, by keyboard: the threshold typed and Enter, the report
# spoken once as one utterance in the panels' order; Enter again, spoken again; "Find
# grænseværdi…" spoken with its title and field, its radio buttons with their descriptions, and
# its OK spoken as the report; an empty threshold's message box spoken once with its title and
# text, and after it the field in focus mode, the report not repeated, so that the next keys
# type; the drawing in browse mode an image with the core's name, and its description on
# request (Orca's "where am I").
#
# Usage: scripts/orca-check-web.sh [firefox|chromium]...   (default: both, one after the other)
# ORCA_CHECK_KEEP=dir keeps each browser's speech file, Orca's debug log and the browser's output
# in dir/<browser>.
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
PORT=0 node web/serve.mjs build/web >"$work/serve.out" 2>&1 &
orca_keep $!
for _ in $(seq 300); do grep -q http "$work/serve.out" && break; sleep 0.1; done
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
        --disable-component-update --disable-sync --disable-features=Translate --lang=da --password-store=basic "$url")
    ;;
*)
    echo "orca-check: unknown browser $engine" >&2
    exit 2
    ;;
esac
# Chromium on Linux takes its language, and the page's navigator.language, from LANGUAGE.
LANGUAGE=da "${browser[@]}" >"$work/browser.out" 2>&1 &
orca_keep $!

window=$(xvfb_window "$!" "Beregning af sandsynlighed.*") || { echo "orca-check: the page did not appear" >&2; exit 1; }
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
said 1 "Grænseværdi" || { echo "orca-check: the field not announced" >&2; failed=1; }
sleep 2

# Firefox takes the page's language from its preferences (Danish: a decimal comma); Chromium
# on Linux from the locale, which a fresh system may not have generated: there the page reads
# and writes a decimal point. Either way the threshold and the probability are typed as the
# page reads them.
if [ "$engine" = firefox ]; then comma=,; else comma=.; fi
threshold="1${comma}96"
figures="<: 0[.,]97500; 2\*: 0[.,]05000; >: 0[.,]02500"

# Orca announces the page and the threshold's field, in focus mode.
said 1 "Grænseværdi entry" "Focus mode" || { echo "orca-check: NOT as expected: the field was announced in focus mode" >&2; failed=1; }
sleep 2

begin
xdotool type --delay 60 "$threshold"
xdotool key Return
expect "the report was spoken after Enter, in order" "^$figures"
sleep 2
expect_count "the report was spoken once" 1 "0[.,]97500"

begin
xdotool key Return
expect "a repeated report was spoken again" "^$figures"
sleep 2
expect_count "the repeated report was spoken once" 1 "0[.,]97500"

# Orca's "speak the status bar": the report's region, its one text.
begin
# Both presses from one command: Orca takes them for one double press only within half a
# second, which two commands on a loaded machine may miss.
xdotool keydown Insert key --delay 80 KP_Enter KP_Enter keyup Insert
if [ "$engine" = chromium ]; then
    # Allowance: Orca 43 looks for the status bar in Chromium's window, not in the page, and
    # says "Status bar not found" for any page's role="status".
    said "$mark" "Status bar not found" && echo "orca-check: allowance: Orca finds no status bar in a Chromium page"
else
    expect "the status bar command read the report" "Resultat"
fi
sleep 2

# "Find grænseværdi…" from the keyboard: its title, its field and the field's description.
begin
xdotool key ctrl+shift+g
expect "the find dialog was spoken with its title and field" \
    "Find grænseværdi" "Sandsynlighed entry" "Et tal mellem 0 og 1"
sleep 1
begin
xdotool key Tab
expect "the radio button was spoken with its description" "P\(X > x\), øvre hale"
sleep 1
begin
xdotool key shift+Tab
expect "back in the probability field" "Sandsynlighed entry" "Focus mode"
sleep 1
begin
xdotool key ctrl+a
xdotool type --delay 60 "0${comma}025"
xdotool key Return
expect "the find dialog's OK: the threshold and the report spoken" "Grænseværdi entry" "^$figures"
sleep 2
expect_count "the report after the find dialog was spoken once" 1 "0[.,]97500"

# An empty threshold: the message box, its title and text, spoken once.
begin
xdotool key ctrl+a BackSpace Return
expect "the message box was spoken, title and message" "Error" "Indtast grænseværdi" "OK (push )?button"
sleep 2
expect_count "the message was spoken once" 1 "Indtast grænseværdi"
# Closed with Return, the focus is back in the field, and Orca in focus mode there (it says
# "Focus mode" only where the box's button had taken it to browse mode): the keys type, as
# the next step shows.
begin
xdotool key Return
expect "after the box: the field" "Grænseværdi entry"
sleep 1
expect_none "after the box: not in browse mode, and the report not spoken again" "Browse mode" "0[.,]97500"
sleep 1
begin
xdotool type --delay 60 "$threshold"
xdotool key Return
expect "after the box the keys typed, and Enter calculated" "^$figures"
sleep 2

# The drawing in browse mode (Orca+A leaves focus mode): "g" goes to the next image, read by
# the core's name; "where am I" (Orca+KP_Enter) adds the core's description of the picture: the
# axis's range, the threshold and the shaded areas with their figures.
begin
xdotool keydown Insert key a keyup Insert
sleep 1
xdotool key g
expect "the drawing read as an image with its name" \
    "Normalfordeling, middelværdi 0, spredning 1, grænseværdi $threshold image"
sleep 1
# Chromium's Orca adds the description to the image's name at once; Firefox's on request.
xdotool keydown Insert key KP_Enter keyup Insert
expect "the drawing's description, with it or on request" "Aksen går fra -3 til 3" \
    "Grænseværdien $threshold er markeret" "P\\(X > $threshold\\) = 0${comma}02500"
sleep 1

echo "--- speech"
heard
exit "$failed"
