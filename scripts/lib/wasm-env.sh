# Sourced by the scripts that run emscripten.
#
# Emscripten's optimizer is a node program that needs Debian's acorn; a node that is not
# Debian's own package looks for it elsewhere unless told.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# Emscripten writes the libraries it builds on first use into its cache, which Debian keeps
# beside the compiler where only root may write: a user works on a copy of their own.
if [ -z "${EM_CACHE:-}" ] && [ ! -w /usr/share/emscripten/cache ]; then
    export EM_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/sandsynlighed-emscripten"
    if [ ! -d "$EM_CACHE" ]; then
        mkdir -p "$(dirname "$EM_CACHE")"
        cp -r /usr/share/emscripten/cache "$EM_CACHE"
    fi
fi
