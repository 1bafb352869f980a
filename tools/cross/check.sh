#!/bin/sh
# The cross-build check: every build of zorv must play the same world. Each
# build plays the same runs headless, writing a state dump every 30 ticks and
# a recording (the world's digests every 30 ticks), and each file must equal
# the reference build's byte for byte:
#   - the ten campaign missions, flown by the autopilot to completion,
#   - the regression runs of tests/regression/scripts,
#   - random battles of tools/cross/randmission with random keys, 600 frames.
# A difference names the build, the run, the first tick that differs and the
# fields.
#
#   sh tools/cross/check.sh [NAME[:RANDOM]=COMMAND ...]
#
# Each build is a name and the command that runs its zorv (words split at
# blanks); RANDOM caps its random battles, for the slow ones. The first is
# the reference and plays every run. Without builds, the standard set, each
# one that is there: g++ (build/zorv), clang under AddressSanitizer
# (build-sanitize/zorv), WebAssembly under Node.js (build-web/zorv-node.js)
# and aarch64 under qemu (built by tools/cross/build_arm.sh into build-arm/).
# The runs are kept in build/cross/BUILD/RUN/.
#
# ZORV_CROSS_BUILD names the desktop build that holds the tools and the
# game's files (default build/), ZORV_CROSS_OUT the folder of the runs
# (default build/cross), ZORV_CROSS_BATTLES the number of random battles
# (default 60).
set -e
repo=$(cd "$(dirname "$0")/../.." && pwd)
cd "$repo"
desktop=${ZORV_CROSS_BUILD:-$repo/build}
out=${ZORV_CROSS_OUT:-$desktop/cross}
tools=$desktop/tools/cross
battles=${ZORV_CROSS_BATTLES:-60}
frames=600
told=12

# The regression runs of tests/regression/runs.txt, as the test suite plays
# them: NAME|OPTIONS|SHOTS|OVERLAY, a line a run (the screenshots are not
# taken here).
runs_file=tests/regression/runs.txt
[ -r "$runs_file" ] || {
  echo "cross check: cannot read $runs_file" >&2
  exit 1
}
regression_runs=$(grep -v -e '^#' -e '^[[:space:]]*$' "$runs_file" | tr -d '\r')
fault=$(echo "$regression_runs" | awk -F'|' 'NF != 4 { print "line \"" $0 "\" is not NAME|OPTIONS|SHOTS|OVERLAY"; exit }')
# A script without a line would silently drop out of the check, a line
# without a script play nothing.
for script in tests/regression/scripts/*.zin; do
  name=$(basename "$script" .zin)
  echo "$regression_runs" | grep -q "^$name|" || fault="$script has no line"
done
for name in $(echo "$regression_runs" | cut -d'|' -f1); do
  [ -f "tests/regression/scripts/$name.zin" ] || fault="$name: there is no tests/regression/scripts/$name.zin"
done
overlays=$(echo "$regression_runs" | cut -d'|' -f4 | sort -u)
for overlay in $overlays; do
  [ -d "tests/regression/$overlay" ] || fault="there is no folder tests/regression/$overlay"
done
[ -z "$fault" ] || {
  echo "cross check: $runs_file: $fault" >&2
  exit 1
}

if [ $# -eq 0 ]; then
  set -- "g++=$desktop/zorv"
  if [ -x build-sanitize/zorv ]; then
    set -- "$@" "clang=$repo/build-sanitize/zorv"
  else
    echo "cross check: no build-sanitize/zorv (sh build.sh test makes it): clang is not compared"
  fi
  if [ -f build-web/zorv-node.js ]; then
    set -- "$@" "wasm=node $repo/build-web/zorv-node.js"
  else
    echo "cross check: no build-web/zorv-node.js (sh build.sh web makes it): WebAssembly is not compared"
  fi
  if [ ! -f tools/cross/build_arm.sh ]; then
    echo "cross check: no tools/cross/build_arm.sh: the aarch64 build is not compared"
  elif ! command -v qemu-aarch64 >/dev/null && [ -z "$CI" ]; then
    echo "cross check: no qemu-aarch64 (Debian's qemu-user): the aarch64 build is not compared"
  else
    echo "cross check: building the aarch64 game (tools/cross/build_arm.sh build-arm)"
    sh tools/cross/build_arm.sh "$repo/build-arm" >/dev/null
    set -- "$@" "aarch64:20=qemu-aarch64 -L /usr/aarch64-linux-gnu $repo/build-arm/zorv"
  fi
fi

# The data sets: the game's own files with the campaign, with the regression
# missions (and each overlay of runs.txt), with the random battles.
rm -rf "$out"
mkdir -p "$out/sets/campaign" "$out/sets/regression" "$out/sets/random" \
  "$out/battles"
cp "$desktop"/gamedata/* "$out/sets/campaign/"
cp "$desktop"/gamedata/* "$out/sets/regression/"
cp "$desktop"/gamedata/* "$out/sets/random/"
cp data/*.ZMS data/*.TX1 data/*.LOG data/*.TXT "$out/sets/campaign/"
cp -n tests/regression/data/* "$out/sets/regression/" 2>/dev/null || true
for overlay in $overlays; do
  mkdir -p "$out/sets/$overlay"
  cp "$out/sets/regression/"* "$out/sets/$overlay/"
  cp tests/regression/"$overlay"/* "$out/sets/$overlay/"
done
"$tools/randmission" 2027 "$battles" "$out/battles"
cp "$out/battles/"*.ZMS "$out/sets/random/"

# run BUILD COMMAND RUN SET OPTIONS...: plays one run in a fresh copy of SET.
run() {
  command=$2 dir=$out/$1/$3 set=$4
  shift 4
  mkdir -p "$dir/data"
  cp "$out/sets/$set/"* "$dir/data/"
  status=0
  # A build that hangs is cut off and so differs (exit 124), not waited for.
  # shellcheck disable=SC2086 # the command is words on purpose
  timeout 300 $command --headless --data "$dir/data" --dump-state "$dir/dump.jsonl" \
    --dump-every 30 --record "$dir/run.zrc" "$@" >"$dir/output.txt" 2>&1 \
    </dev/null || status=$?
  echo "exit $status" >>"$dir/output.txt"
}

# play BUILD COMMAND BATTLES: every run of the check.
play() {
  for m in 1 2 3 4 5 6 7 8 9 10; do
    run "$1" "$2" "C1M$m" campaign --fly "C1M$m.ZMS" --autopilot --seed 1
  done
  echo "$regression_runs" | while IFS='|' read -r name options _shots overlay; do
    # shellcheck disable=SC2086 # the options are words
    run "$1" "$2" "$name" "${overlay:-regression}" $options \
      --input "$repo/tests/regression/scripts/$name.zin"
  done
  i=0
  while [ "$i" -lt "$3" ]; do
    name=$(printf 'RND%03d' "$i")
    run "$1" "$2" "$name" random --input "$out/battles/$name.zin" --frames "$frames"
    i=$((i + 1))
  done
}

now() { date +%s.%N; }
seconds() { echo "$1 $2" | awk '{ printf "%.1f", $2 - $1 }'; }

# parse NAME[:N]=COMMAND [reference]: sets b_name, b_command and count.
parse() {
  label=${1%%=*}
  b_command=${1#*=}
  b_name=${label%%:*}
  count=$battles
  [ "$label" != "$b_name" ] && [ "${label#*:}" -lt "$battles" ] && count=${label#*:}
  [ -n "$2" ] && count=$battles
  return 0
}

# The builds play at once, each its runs in turn, and are compared after;
# a time is that of a build beside the others.
first=reference
pids=
for build in "$@"; do
  parse "$build" $first
  first=
  (
    start=$(now)
    play "$b_name" "$b_command" "$count"
    seconds "$start" "$(now)" >"$out/$b_name.seconds"
  ) &
  pids="$pids $!"
done
for pid in $pids; do
  wait "$pid"
done

failed=0
reference=
first=reference
for build in "$@"; do
  parse "$build" $first
  first=
  took=$(cat "$out/$b_name.seconds")
  runs=$(ls -d "$out/$b_name"/*/ | wc -l)
  frames_played=$(cat "$out/$b_name"/*/run.zrc | awk '$2 == "end" { n += $1 } END { print n + 0 }')
  dumps=$(cat "$out/$b_name"/*/dump.jsonl | wc -l)
  if [ -z "$reference" ]; then
    reference=$b_name
    # The campaign missions are there to be flown to their end.
    for m in 1 2 3 4 5 6 7 8 9 10; do
      tail -n 1 "$out/$b_name/C1M$m/output.txt" | grep -qx 'exit 0' || {
        echo "$b_name C1M$m: the autopilot did not complete the mission:"
        cat "$out/$b_name/C1M$m/output.txt"
        failed=1
      }
    done
    echo "$b_name (the reference): $runs runs ($count random battles), $frames_played frames, $dumps dumps, ${took} s"
    continue
  fi
  differ=0
  for dir in "$out/$b_name"/*/; do
    r=$(basename "$dir")
    for file in dump.jsonl run.zrc output.txt; do
      # The first few differences are told; a build that parts everywhere
      # would otherwise bury them.
      report=$("$tools/dumpdiff" "$b_name $r $file" "$out/$reference/$r/$file" "$dir$file") || {
        differ=$((differ + 1))
        [ "$differ" -le "$told" ] && echo "$report"
      }
    done
  done
  verdict="the same world as $reference"
  [ "$differ" -gt "$told" ] && echo "$b_name: ... and $((differ - told)) more files differ"
  [ "$differ" -gt 0 ] && verdict="$differ files differ from $reference" && failed=1
  echo "$b_name: $runs runs ($count random battles), $frames_played frames, $dumps dumps compared, ${took} s: $verdict"
done
exit "$failed"
