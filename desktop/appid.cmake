# The one name the desktop entry, the icon and the AppStream metadata share. The project owns no
# domain and no hosting account, so the default lives under the reserved top-level domain
# "example" (RFC 2606) rather than borrowing a namespace nobody gave us. A packager with a real
# namespace sets -DSANDSYNLIGHED_APP_ID=<reverse DNS>.
set(SANDSYNLIGHED_APP_ID "example.sandsynlighed.Sandsynlighed"
    CACHE STRING "Reverse-DNS id of the desktop entry, icon and AppStream metadata")

# The project's web page as the AppStream metadata and the Debian package name it, again a
# placeholder under "example" until there is a real one: -DSANDSYNLIGHED_HOMEPAGE=<https URL>.
set(SANDSYNLIGHED_HOMEPAGE "https://sandsynlighed.example/"
    CACHE STRING "Web page named by the AppStream metadata and the Debian package")

# The day PROJECT_VERSION was released, for the AppStream release entry, the manual page and the
# Debian changelog.
set(SANDSYNLIGHED_RELEASE_DATE 2026-12-15)
