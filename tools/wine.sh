# A Wine session: a screen, a sound server and a prefix of its own, all gone when the script ends.

readonly WINE32=$CACHE/wine32
readonly WINESERVER64=/usr/lib/wine/wineserver64

# wine_environment TARGET: points $WINELOADER and the rest at the target's runtime.
wine_environment() {
  export LC_ALL=C.UTF-8 WINEDEBUG=${WINEDEBUG:--all}
  # No debugger: its crash dialog would turn a crash into a hang.
  export WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe,winedbg.exe='
  export WINEARCH=$1 WINESERVER=$WINESERVER64 WINELOADER=/usr/lib/wine/wine64
  export GST_REGISTRY=$CACHE/gstreamer-$1.bin GST_REGISTRY_FORK=no
  # Direct3D is drawn in software here. Left alone, each device has threads that spin while they
  # wait, and a few windows take all processors.
  export WINE_D3D_CONFIG=csmt=0 LP_NUM_THREADS=0
  [[ $1 == win32 ]] || return 0

  local libraries=$WINE32/usr/lib/i386-linux-gnu
  local path=$WINE32/lib/i386-linux-gnu:$libraries
  path+=:$libraries/blas:$libraries/lapack:$libraries/pulseaudio
  export WINELOADER=$WINE32/usr/lib/wine/wine QEMU_SET_ENV=LD_LIBRARY_PATH=$path
  export GST_PLUGIN_SYSTEM_PATH=$libraries/gstreamer-1.0
}

begin_session() {
  mkdir -p "$CACHE/sessions"
  # Beside the prefix templates, for hard links; sockets need a short path and go elsewhere.
  SESSION=$(mktemp -d "$CACHE/sessions/XXXXXX")
  SOCKETS=$(mktemp -d)
  SERVICES=()
  export WINEPREFIX=$SESSION/prefix TMPDIR=$SOCKETS
  trap end_session EXIT
  trap 'exit 130' INT TERM HUP
}

end_session() {
  "$WINESERVER64" -k 2>/dev/null || true
  if ((${#SERVICES[@]} > 0)); then
    kill "${SERVICES[@]}" 2>/dev/null || true
    wait "${SERVICES[@]}" 2>/dev/null || true
  fi
  rm -rf "$SESSION" "$SOCKETS"
}

# await WHAT COMMAND...: waits until COMMAND succeeds; WHAT names the service and its log.
await() {
  local tries
  for ((tries = 0; tries < 1200; tries++)); do
    "${@:2}" && return 0
    sleep 0.05
  done
  cat "$SESSION/$1.log" >&2
  die "the $1 server did not start"
}

start_screen() {
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset \
    3>"$SESSION/display" >"$SESSION/screen.log" 2>&1 &
  SERVICES+=($!)
  await screen test -s "$SESSION/display"
  export DISPLAY=:$(<"$SESSION/display")
}

start_sound() {
  local socket=$SOCKETS/pulse
  HOME=$SESSION XDG_CONFIG_HOME=$SESSION XDG_RUNTIME_DIR=$SOCKETS/runtime \
    PULSE_RUNTIME_PATH=$SOCKETS/runtime \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
    -L 'module-null-sink norewinds=1' \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$socket" \
    >"$SESSION/sound.log" 2>&1 &
  SERVICES+=($!)
  await sound test -S "$socket"
  export PULSE_SERVER=unix:$socket
}

# clone_prefix TARGET: the system files are linked, the registry is copied.
clone_prefix() {
  cp -al "$CACHE/prefix-$1" "$WINEPREFIX"
  cp --remove-destination "$CACHE/prefix-$1"/*.reg "$WINEPREFIX/"
}
