# Shared by the scripts: where things live, and a private X display and Wine session that are
# started and stopped by PID, never a display or wineserver that happens to exist.

QV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# Outside the clone, so a new clone reuses it; overridable so parallel runs can keep apart.
: "${QV_WINEPREFIX:=${XDG_CACHE_HOME:-$HOME/.cache}/quorvel/wineprefix}"
export QV_WINEPREFIX
export WINEPREFIX="$QV_WINEPREFIX"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"

qv_private_display_start() {
  local n
  for n in $(seq 91 199); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then break; fi
  done
  Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  QV_XVFB_PID=$!
  local i
  for i in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    if ! kill -0 "$QV_XVFB_PID" 2>/dev/null; then echo "Xvfb :$n did not start" >&2; return 1; fi
    sleep 0.05
  done
  export DISPLAY=":$n"
}

qv_private_display_stop() {
  if [ -n "${QV_XVFB_PID:-}" ]; then
    kill "$QV_XVFB_PID" 2>/dev/null || true
    wait "$QV_XVFB_PID" 2>/dev/null || true
    QV_XVFB_PID=
  fi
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
