#!/usr/bin/env bash
# Plays "round_close" through the real audio path (receiver thread -> QAudioSink ->
# PulseAudio) into a private null sink and checks the sink's monitor captured it.
#   late:    the receiver starts before the server exists: its first sound must be
#            dropped quietly and the server that appears afterwards must be picked up
#            for the next sound.
#   restart: the receiver plays once through a running server, the server then stays
#            away for longer than Qt Multimedia keeps reconnecting (about 3.5 s) and
#            comes back on the same socket: the next sound must be heard.
# Usage: pulse_null_sink_test.sh PATH/TO/native_audio_probe [late|restart]
set -u

probe=${1:?usage: $0 native_audio_probe [late|restart]}
mode=${2:-late}
case "$mode" in late|restart) ;; *) echo "unknown mode $mode" >&2; exit 2 ;; esac
work=$(mktemp -d "${TMPDIR:-/tmp}/orvanti-pulse.XXXXXX")
pa_pid="" parec_pid="" probe_pid=""

stop_pid() {
  local pid=$1
  [ -n "$pid" ] || return 0
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null
    for _ in $(seq 1 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
  fi
  wait "$pid" 2>/dev/null
  return 0
}

cleanup() {
  stop_pid "$probe_pid"
  stop_pid "$parec_pid"
  stop_pid "$pa_pid"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "FAIL: $*" >&2
  ls -l "$work" >&2
  for log in pa.log probe.out probe.err; do
    [ -s "$work/$log" ] && { echo "--- $log" >&2; tail -n 20 "$work/$log" >&2; }
  done
  exit 1
}

# Waits up to $1 tenths of a second for the command that follows to succeed.
wait_for() {
  local tenths=$1; shift
  for _ in $(seq 1 "$tenths"); do "$@" && return 0; sleep 0.1; done
  return 1
}

# A private server: its own runtime, state and config dirs, so it runs next to any other
# server and as root without --system (root needs its own XDG_RUNTIME_DIR and HOME).
mkdir -p "$work/run" "$work/home" "$work/state"
chmod 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" HOME="$work/home"
export PULSE_RUNTIME_PATH="$work/run" PULSE_STATE_PATH="$work/state" PULSE_CONFIG_PATH="$work/home"
export PULSE_SERVER="unix:$work/run/native"
printf 'autospawn = no\n' > "$work/client.conf"
export PULSE_CLIENTCONFIG="$work/client.conf"
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=offscreen

start_server() {
  timeout 90 pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    --disable-shm=true --log-target=stderr --log-level=notice \
    -L "module-null-sink sink_name=orvanti_test rate=44100 channels=2" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$work/run/native" \
    >> "$work/pa.log" 2>&1 &
  pa_pid=$!
  wait_for 100 pactl info > /dev/null 2>&1 || fail "pulseaudio did not come up"
  pactl set-default-sink orvanti_test || fail "no null sink"
}

if [ "$mode" = late ]; then
  # 1. The receiver comes up while there is no sound server at all.
  timeout 60 "$probe" play round_close 9 "$work/ready" > "$work/probe.out" 2> "$work/probe.err" &
  probe_pid=$!
  wait_for 100 grep -q "early play sent" "$work/probe.out" || fail "probe did not start"
  sleep 0.5
  kill -0 "$probe_pid" 2>/dev/null || fail "probe died without a sound server"
  # 2. The server appears.
  start_server
else
  # 1. The receiver plays through a running server, so Qt Multimedia connects to it.
  start_server
  timeout 60 "$probe" play round_close 5 "$work/ready" > "$work/probe.out" 2> "$work/probe.err" &
  probe_pid=$!
  wait_for 100 grep -q "early play sent" "$work/probe.out" || fail "probe did not start"
  sleep 1
  # 2. The server goes away for longer than Qt Multimedia retries, then comes back.
  stop_pid "$pa_pid"; pa_pid=""
  sleep 4.5
  kill -0 "$probe_pid" 2>/dev/null || fail "probe died while the server was away"
  start_server
fi

record() { # record FILE: captures the null sink's monitor until stopped
  parec --latency-msec=20 --device=orvanti_test.monitor --raw --format=s16le --rate=44100 --channels=2 > "$1" 2>> "$work/parec.err" &
  parec_pid=$!
}

# 3. One continuous capture of the sink's monitor: the bell, then the silence the sink
# keeps streaming before it closes, which gives the setup's floor. (An idle null sink
# yields no monitor data, so a separate recording of "nothing" may come back empty.)
record "$work/capture.raw"
sleep 0.5
touch "$work/ready"
wait "$probe_pid"; rc=$?; probe_pid=""
[ "$rc" -eq 0 ] || fail "probe exited with $rc"
sleep 1
stop_pid "$parec_pid"; parec_pid=""

"$probe" measure "$work/capture.raw" || fail "the bell was not heard on the null sink"
echo "PASS"
