# Sourced by the build scripts: compiles go through ccache, keyed on paths
# relative to the checkout, so that a fresh clone elsewhere (as CI makes)
# reuses what an earlier build of the same sources compiled.
root="${root:?}"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
cache_launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
