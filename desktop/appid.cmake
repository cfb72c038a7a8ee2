# The one name the desktop entry, the icon and the AppStream metadata share. The project owns no
# domain and no hosting account, so the default lives under the reserved top-level domain
# "example" (RFC 2606) rather than borrowing a namespace nobody gave us. A packager with a real
# namespace sets -DSANDSYNLIGHED_APP_ID=<reverse DNS>.
set(SANDSYNLIGHED_APP_ID "example.sandsynlighed.Sandsynlighed"
    CACHE STRING "Reverse-DNS id of the desktop entry, icon and AppStream metadata")
