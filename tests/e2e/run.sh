#!/usr/bin/env bash
# Runs every end-to-end scenario (or those whose names contain $1) and prints
#   e2e: N passed, N failed
# E2E_ONLY, a space-separated list of scenario names, runs just those; E2E_EXCLUDE leaves out those
# whose names contain it. Every scenario has a time limit (E2E_SCENARIO_LIMIT seconds, 180 by
# default); reaching it counts as a failure. The time of each scenario and of the whole run is printed.
#
# E2E_GROUPS=2 runs the scenarios in two groups at once: the first on this display and Wine prefix,
# the second on a display and a prefix of its own (started here, the prefix made once beside this
# one). The groups are balanced by the times of the last run (kept in $E2E_WORK/durations).
#
# Expects: DISPLAY set, the Wine environment of scripts/wine-env.sh, and the built programs.
#   E2E_BIN    folder of the built .exe files
#   CVSETTINGS the native settings tool
#   E2E_WORK   scratch folder; E2E_OUT screenshots
set -uo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO=$(cd "$HERE/../.." && pwd)
source "$HERE/lib.sh"
for f in "$HERE"/scenarios/*.sh; do source "$f"; done

filter=${1:-}
# Scenarios named scenario_dual_* need the two-monitor display; the others must not run there.
exclude=${E2E_EXCLUDE:-}
limit=${E2E_SCENARIO_LIMIT:-180}
groups=${E2E_GROUPS:-1}
mkdir -p "$E2E_WORK"
durations="$E2E_WORK/durations"

selected=()
for scenario in $(declare -F | awk '{print $3}' | grep '^scenario_' | sort); do
  [ -n "$filter" ] && [[ "$scenario" != *"$filter"* ]] && continue
  [ -n "$exclude" ] && [[ "$scenario" == *"$exclude"* ]] && continue
  [ -n "${E2E_ONLY:-}" ] && [[ " $E2E_ONLY " != *" ${scenario#scenario_} "* ]] && continue
  selected+=("$scenario")
done

# Runs SCENARIO... one after the other on this display and Wine prefix; appends "name failures
# seconds" for each to RESULTS.
run_group() {  # RESULTS SCENARIO...
  local results=$1 scenario start result runner
  shift
  for scenario in "$@"; do
    echo "[e2e] ${scenario#scenario_}" >&2
    E2E_FAILS=0
    start=$SECONDS
    e2e_fresh "${scenario#scenario_}"
    # Each scenario runs with a time limit; one that hangs, or ends without its result, failed.
    result="$E2E_WORK/${scenario#scenario_}/result"
    rm -f "$result"
    (
      E2E_FAILS=0
      "$scenario" || E2E_FAILS=$((E2E_FAILS + 1))
      echo "$E2E_FAILS" >"$result"
    ) &
    runner=$!
    while kill -0 "$runner" 2>/dev/null; do
      if [ $((SECONDS - start)) -ge "$limit" ]; then
        echo "[e2e]   stopped at the time limit of $limit s" >&2
        pkill -P "$runner" >/dev/null 2>&1 || true
        kill "$runner" >/dev/null 2>&1 || true
        break
      fi
      sleep 0.2
    done
    wait "$runner" 2>/dev/null
    E2E_FAILS=$(cat "$result" 2>/dev/null || echo 1)
    [ "$E2E_FAILS" = 0 ] || screenshot "failed-${scenario#scenario_}"
    e2e_stop_all
    if [ "$E2E_FAILS" = 0 ]; then
      echo "[e2e]   passed ($((SECONDS - start)) s)" >&2
    else
      echo "[e2e]   FAILED ($((SECONDS - start)) s)" >&2
    fi
    echo "${scenario#scenario_} $E2E_FAILS $((SECONDS - start))" >>"$results"
  done
}

# Splits the scenarios in two groups of about the same time (the last run's, 30 s for one not
# timed yet): the longest first, each to the group with less so far.
split_groups() {
  local scenario seconds first=0 second=0
  group_one=()
  group_two=()
  while read -r seconds scenario; do
    if [ "$first" -le "$second" ]; then
      group_one+=("$scenario")
      first=$((first + seconds))
    else
      group_two+=("$scenario")
      second=$((second + seconds))
    fi
  done < <(for scenario in "${selected[@]}"; do
             seconds=$(awk -v n="${scenario#scenario_}" '$1 == n {s = $3} END {print s + 0}' "$durations" 2>/dev/null)
             echo "${seconds:-0} $scenario"
           done | awk '{if ($1 == 0) $1 = 30; print}' | sort -k1,1nr -k2)
  mapfile -t group_one < <(printf '%s\n' "${group_one[@]}" | sort)
  mapfile -t group_two < <(printf '%s\n' "${group_two[@]}" | sort)
}

run_start=$SECONDS
e2e_prefix_setup
results="$E2E_WORK/results"
rm -f "$results"
if [ "$groups" = 2 ] && [ "${#selected[@]}" -gt 1 ]; then
  split_groups
  second_log="$E2E_WORK/second-group.log"
  second_results="$E2E_WORK/second/results"
  mkdir -p "$E2E_WORK/second"
  rm -f "$second_results"
  echo "[e2e] two groups at once: ${#group_one[@]} scenarios here, ${#group_two[@]} on a second display (its log follows at the end)" >&2
  (
    # The second group: a display, a Wine prefix and a server of its own, and a scratch folder.
    source "$REPO/scripts/wine-env.sh" "$(dirname "$WINEPREFIX")" "$CORVANE_WINE_ARCH"
    source "$REPO/scripts/xdisplay.sh"
    export WINEPREFIX="$WINEPREFIX-second"
    export E2E_WORK="$E2E_WORK/second"
    xdisplay_start "$E2E_SIZE"
    wine_prefix_init
    wine_server_start
    e2e_prefix_setup
    group_start=$SECONDS
    run_group "$second_results" "${group_two[@]}"
    echo "[e2e] second group: ${#group_two[@]} scenarios in $((SECONDS - group_start)) s" >&2
    wineserver -k >/dev/null 2>&1 || true
    xdisplay_stop
  ) >"$second_log" 2>&1 &
  second=$!
  group_start=$SECONDS
  run_group "$results" "${group_one[@]}"
  echo "[e2e] first group: ${#group_one[@]} scenarios in $((SECONDS - group_start)) s" >&2
  wait "$second"
  sed 's/^/[second] /' "$second_log" >&2
  cat "$second_results" >>"$results" 2>/dev/null
  # A scenario of the second group without a result (its group did not get to it) failed.
  for scenario in "${group_two[@]}"; do
    grep -q "^${scenario#scenario_} " "$results" || echo "${scenario#scenario_} 1 0" >>"$results"
  done
else
  run_group "$results" "${selected[@]}"
fi

passed=$(awk '$2 == 0' "$results" 2>/dev/null | wc -l)
failed=$(awk '$2 != 0' "$results" 2>/dev/null | wc -l)
failed_names=$(awk '$2 != 0 {printf "%s ", $1}' "$results" 2>/dev/null)
# Keep every scenario's last time, for balancing the groups next time.
{ cat "$durations" 2>/dev/null; cat "$results" 2>/dev/null; } |
  awk '{t[$1] = $3} END {for (n in t) print n, 0, t[n]}' | sort >"$durations.new" && mv "$durations.new" "$durations"
[ -n "$failed_names" ] && echo "[e2e] failed: $failed_names" >&2
echo "[e2e] ${#selected[@]} scenarios in $((SECONDS - run_start)) s" >&2
echo "e2e: $passed passed, $failed failed"
[ "$failed" = 0 ]
