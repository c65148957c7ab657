# Native builds configured from here on compile through ccache, when it is
# installed (the test command installs it). Sourced by the test, sanitizer,
# fuzz and previous-release scripts.
#
# Paths under the checkout are hashed relative to the build folder, and the
# build folder itself not at all, so the same source compiled with the same
# flags in another tree at the same depth (the previous release's server,
# exported under build/) is compiled once. A file not in the cache is not
# preprocessed a second time to be looked up: its includes come from the
# compiler's own dependency list (depend mode), which keeps a first build
# within a few percent of one without ccache. The cache is ccache's own
# (CCACHE_DIR, or ~/.cache/ccache), so a later run on the same machine finds
# it too.
#
# The launcher reaches a build folder when it is first configured; the
# browser build's em++ is left out (scripts/web_test.sh).
if command -v ccache >/dev/null; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache
    CCACHE_BASEDIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    export CCACHE_BASEDIR
    export CCACHE_NOHASHDIR=true
    export CCACHE_DEPEND=true
fi
