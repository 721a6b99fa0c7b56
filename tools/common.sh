# Sourced by every script: locations, progress lines and set-up steps that run once.

set -euo pipefail

readonly ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
readonly CACHE=${KZ_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kzmedia}
readonly JOBS=${KZ_JOBS:-$(nproc)}
read -ra TARGETS <<<"${KZ_TARGETS:-win32 win64}"

say() { printf '%s\n' "$*" >&2; }

die() {
  say "error: $*"
  exit 1
}

# check_options USAGE ARG...: prints USAGE and ends the script when an ARG is --help or -h, and
# refuses any other ARG that begins with a dash. A command calls it over the words that are its own
# before it does anything else.
check_options() {
  local argument
  for argument in "${@:2}"; do
    case $argument in
      --help | -h)
        printf '%s\n' "$1"
        exit 0
        ;;
      -*) die "unknown option $argument; see --help" ;;
    esac
  done
}

check_target() {
  [[ $1 == win32 || $1 == win64 ]] || die "unknown target '$1': use win32 or win64"
}

# The prefix of the target's compiler and binary tools.
triplet() {
  if [[ $1 == win32 ]]; then echo i686-w64-mingw32; else echo x86_64-w64-mingw32; fi
}

# step NAME RECIPE COMMAND...
#
# Runs COMMAND unless it has succeeded before with the same RECIPE, a text that changes whenever
# the result would. A command starts by clearing its own output, so an interrupted step is simply
# run again. The lock lets checkouts share the cache.
step() {
  local name=$1 fingerprint
  fingerprint=$(sha256sum <<<"$2")
  shift 2
  local stamp=$CACHE/stamps/$name log=$CACHE/logs/$name.log
  mkdir -p "$CACHE/stamps" "$CACHE/logs"
  (
    flock 9
    [[ -f $stamp && $(<"$stamp") == "$fingerprint" ]] && exit 0
    rm -f "$stamp"
    say "set-up: $name"
    # A background job keeps `set -e` in force, which a command tested by `||` would lose.
    "$@" >"$log" 2>&1 9>&- </dev/null &
    wait $! || {
      tail -n 15 "$log" >&2
      die "set-up step $name failed; see $log"
    }
    echo "$fingerprint" >"$stamp"
  ) 9>"$stamp.lock"
}

# Waits for all of the given background jobs and fails if any of them did.
wait_all() {
  local job status=0
  for job in "$@"; do wait "$job" || status=1; done
  return $status
}

# build TARGET GOAL...: compiles the CMake goals. Says nothing more unless that fails.
build() {
  local target=$1 dir=$ROOT/build/$1
  mkdir -p "$dir"
  say "build: $target"
  {
    if [[ ! -f $dir/build.ninja ]]; then
      cmake -S "$ROOT" --preset "$target" -DKZ_DEPENDENCIES="$CACHE/deps/$target"
    fi && ninja -C "$dir" -j"$JOBS" --quiet "${@:2}"
  } >"$dir/build.log" 2>&1 || {
    cat "$dir/build.log" >&2
    die "the $target build failed"
  }
}
