#!/usr/bin/env bash
# Plays "round_close" through the real audio path (receiver thread -> QAudioSink ->
# PulseAudio) into a private null sink and checks the sink's monitor captured it.
#   late:    the receiver starts before the server exists: its first sound must be
#            dropped quietly and the server that appears afterwards must be picked up
#            for the next sound.
#   restart: the receiver plays once through a running server, the server then stays
#            away for longer than Qt Multimedia keeps reconnecting (about 3.5 s) and
#            comes back on the same socket: the next sound must be heard.
# Each step waits for what the server reports (its streams) or what the capture holds,
# with a deadline of minutes, so a loaded machine passes and a lost sound still fails.
# Usage: pulse_null_sink_test.sh PATH/TO/native_audio_probe [late|restart]
# env:   ORVANTI_E2E_WAIT_S  seconds each wait may take (default 120)
set -u

probe=${1:?usage: $0 native_audio_probe [late|restart]}
mode=${2:-late}
case "$mode" in late|restart) ;; *) echo "unknown mode $mode" >&2; exit 2 ;; esac
work=$(mktemp -d "${TMPDIR:-/tmp}/orvanti-pulse.XXXXXX")
wait_s=${ORVANTI_E2E_WAIT_S:-120}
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
  echo "--- the server's streams" >&2
  pactl list short sink-inputs >&2 2>/dev/null
  pactl list short source-outputs >&2 2>/dev/null
  for log in pa.log probe.out probe.err parec.err; do
    [ -s "$work/$log" ] && { echo "--- $log" >&2; tail -n 20 "$work/$log" >&2; }
  done
  exit 1
}

# Waits up to $1 seconds for the command that follows to succeed.
wait_for() {
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
# The server lists a stream that plays into it / one that records from it.
server_has() { # sink-inputs|source-outputs
  [ -n "$(timeout 30 pactl list short "$1" 2>/dev/null)" ]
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
  wait_for "$wait_s" pactl info > /dev/null 2>&1 || fail "pulseaudio did not come up within $wait_s s"
  pactl set-default-sink orvanti_test || fail "no null sink"
}

if [ "$mode" = late ]; then
  # 1. The receiver comes up while there is no sound server at all.
  "$probe" play round_close "$wait_s" "$work/ready" "$work/stop" > "$work/probe.out" 2> "$work/probe.err" &
  probe_pid=$!
  wait_for "$wait_s" grep -qs "early play sent" "$work/probe.out" || fail "probe did not start"
  # 2. The server appears.
  start_server
else
  # 1. The receiver plays through a running server, so Qt Multimedia connects to it: the
  # server lists its stream.
  start_server
  "$probe" play round_close "$wait_s" "$work/ready" "$work/stop" > "$work/probe.out" 2> "$work/probe.err" &
  probe_pid=$!
  wait_for "$wait_s" grep -qs "early play sent" "$work/probe.out" || fail "probe did not start"
  wait_for "$wait_s" server_has sink-inputs || fail "the first sound never reached the server"
  # 2. The server goes away for longer than Qt Multimedia retries (the absence is what is
  # tested: a slow machine only makes it longer), then comes back.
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
# keeps streaming while the receiver keeps its output open, which gives the setup's floor.
# (An idle null sink yields no monitor data, so a separate recording of "nothing" may come
# back empty.) The capture runs once the server lists it, and until it holds the bell and
# enough silence to measure it against.
record "$work/capture.raw"
wait_for "$wait_s" server_has source-outputs || fail "the capture never reached the server"
touch "$work/ready"
heard() {
  "$probe" measure "$work/capture.raw" > "$work/measure.out" 2>&1
}
wait_for "$wait_s" heard || { cat "$work/measure.out"; fail "the bell was not heard on the null sink within $wait_s s"; }
touch "$work/stop"
wait "$probe_pid"; rc=$?; probe_pid=""
[ "$rc" -eq 0 ] || fail "probe exited with $rc"
stop_pid "$parec_pid"; parec_pid=""
cat "$work/measure.out"
echo "PASS"
