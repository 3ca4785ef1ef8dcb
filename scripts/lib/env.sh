# Shared by the scripts: where things live, and a private X display and Wine session that are
# started and stopped by PID, never a display or wineserver that happens to exist.

QV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# Outside the clone, so a new clone does not pay again for what does not depend on it.
QV_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/quorvel"
# A Wine prefix prepared once by setup and never run in: each clone's prefix starts as a copy.
QV_TEMPLATE_PREFIX="$QV_CACHE/wineprefix-template"
# Each clone has its own prefix, named after its path: the end-to-end suite resets the
# program's registry keys and drives the clipboard of its prefix's wineserver, so two clones
# testing at once must not share one. QV_WINEPREFIX chooses another.
QV_CLONE_PREFIX="$QV_CACHE/clone-prefixes/$(basename "$QV_ROOT" | tr -c 'A-Za-z0-9._\n-' _)-$(
  printf %s "$QV_ROOT" | sha256sum | cut -c1-10)"
: "${QV_WINEPREFIX:=$QV_CLONE_PREFIX}"
export QV_WINEPREFIX
export WINEPREFIX="$QV_WINEPREFIX"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"

qv_private_display_start() {
  local dir n=
  dir="$(mktemp -d)"
  mkfifo "$dir/display"
  # Xvfb takes the first free display itself and writes its number once it accepts
  # connections; if it dies first, the read ends empty.
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
  QV_XVFB_PID=$!
  read -r -t 30 n <"$dir/display" || true
  rm -rf "$dir"
  if [ -z "$n" ]; then
    echo "Xvfb did not start" >&2
    qv_private_display_stop
    return 1
  fi
  export DISPLAY=":$n"
}

qv_private_display_stop() {
  if [ -n "${QV_XVFB_PID:-}" ]; then
    kill "$QV_XVFB_PID" 2>/dev/null || true
    wait "$QV_XVFB_PID" 2>/dev/null || true
    QV_XVFB_PID=
  fi
}

# Makes the template once, then QV_WINEPREFIX from it if it is not ready. One clone at a time:
# the first run on a new machine may start in several clones at once.
qv_prefix_prepare() {
  local lock
  mkdir -p "$QV_CACHE/clone-prefixes"
  exec {lock}>"$QV_CACHE/prefix.lock"
  flock "$lock"
  qv_prune_clone_prefixes
  if [ ! -f "$QV_TEMPLATE_PREFIX/.quorvel-ready" ]; then
    echo "setup: preparing the template Wine prefix $QV_TEMPLATE_PREFIX" >&2
    rm -rf "$QV_TEMPLATE_PREFIX"
    qv_prefix_make "$QV_TEMPLATE_PREFIX"
  fi
  if [ -f "$QV_WINEPREFIX/.quorvel-ready" ]; then
    :
  elif [ "$QV_WINEPREFIX" = "$QV_CLONE_PREFIX" ] || ! [ -e "$QV_WINEPREFIX" ]; then
    echo "setup: copying the template Wine prefix to $QV_WINEPREFIX" >&2
    rm -rf "$QV_WINEPREFIX" "$QV_WINEPREFIX.partial"
    mkdir -p "$(dirname "$QV_WINEPREFIX")"
    cp -a "$QV_TEMPLATE_PREFIX" "$QV_WINEPREFIX.partial"
    if [ "$QV_WINEPREFIX" = "$QV_CLONE_PREFIX" ]; then
      echo "$QV_ROOT" >"$QV_WINEPREFIX.partial/.quorvel-clone"
    fi
    mv "$QV_WINEPREFIX.partial" "$QV_WINEPREFIX"
  else
    # A prefix of someone else's choosing is prepared where it is, never replaced.
    echo "setup: preparing the Wine prefix $QV_WINEPREFIX" >&2
    qv_prefix_make "$QV_WINEPREFIX"
  fi
  exec {lock}>&-
}

qv_prefix_make() {  # DIR
  mkdir -p "$1"
  (
    export WINEPREFIX="$1" WINEDEBUG=-all
    qv_private_display_start
    trap 'qv_private_display_stop' EXIT
    WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1 || true
    # A crashing test must fail, not wait for someone to close the crash dialog.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
      >/dev/null 2>&1
    wineserver -w
  )
  touch "$1/.quorvel-ready"
}

# A clone's prefix goes with the clone: CI makes a new clone for each run.
qv_prune_clone_prefixes() {
  local prefix clone
  for prefix in "$QV_CACHE"/clone-prefixes/*; do
    [ -d "$prefix" ] || continue
    case "$prefix" in
      *.partial) rm -rf "$prefix"; continue ;;
    esac
    clone="$(cat "$prefix/.quorvel-clone" 2>/dev/null)" || continue
    if [ -n "$clone" ] && [ ! -d "$clone" ]; then
      echo "setup: removing $prefix, whose clone $clone is gone" >&2
      rm -rf "$prefix"
    fi
  done
}

# A Wine session for tests: a persistent wineserver and Wine's background services started up
# front with their output sent away; otherwise they start inside the first test and hold its
# output pipe open.
qv_wine_session_start() {
  qv_private_display_start
  wineserver -p >/dev/null 2>&1 </dev/null
  wine wineboot >/dev/null 2>&1 </dev/null || true
  # Without a window manager nobody answers for managed windows: Wine waits 2 s for each one
  # to be withdrawn when it closes, and nothing draws its frame. Unmanaged, Wine does both itself.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null || true
  # Debian's Wine does not load its own fonts from /usr/share/wine/fonts: without these copies the
  # dialogs get DejaVu Sans for Tahoma and the title bar's buttons show letters for Marlett.
  cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
}

qv_wine_session_stop() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  qv_private_display_stop
}
