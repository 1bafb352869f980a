#!/bin/sh
# Runs one fuzz target as a test:
#   run_target.sh TARGET SECONDS CORPUS SEEDS FINDINGS KEEP
# New inputs go to CORPUS, which starts empty unless KEEP is ON: a short run
# in the test suite must not first replay everything earlier runs found.
set -e
target=$1 seconds=$2 corpus=$3 seeds=$4 findings=$5 keep=$6
[ "$keep" = ON ] || rm -rf "$corpus"
mkdir -p "$corpus" "$(dirname "$findings")"
exec "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$findings" "$corpus" "$seeds"
