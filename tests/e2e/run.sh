#!/usr/bin/env bash
# Runs every end-to-end scenario (or those whose names contain $1) and prints
#   e2e: N passed, N failed
# E2E_ONLY, a space-separated list of scenario names, runs just those. Every scenario has a time
# limit (E2E_SCENARIO_LIMIT seconds, 180 by default); reaching it counts as a failure.
# Expects: DISPLAY set, the Wine environment of scripts/wine-env.sh, and the built programs.
#   E2E_BIN    folder of the built .exe files
#   CVSETTINGS the native settings tool
#   E2E_WORK   scratch folder; E2E_OUT screenshots
set -uo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/lib.sh"
for f in "$HERE"/scenarios/*.sh; do source "$f"; done

filter=${1:-}
# Scenarios named scenario_dual_* need the two-monitor display; the others must not run there.
exclude=${E2E_EXCLUDE:-}
limit=${E2E_SCENARIO_LIMIT:-180}
passed=0
failed=0
failed_names=()
for scenario in $(declare -F | awk '{print $3}' | grep '^scenario_' | sort); do
  [ -n "$filter" ] && [[ "$scenario" != *"$filter"* ]] && continue
  [ -n "$exclude" ] && [[ "$scenario" == *"$exclude"* ]] && continue
  [ -n "${E2E_ONLY:-}" ] && [[ " $E2E_ONLY " != *" ${scenario#scenario_} "* ]] && continue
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
    passed=$((passed + 1))
    echo "[e2e]   passed ($((SECONDS - start)) s)" >&2
  else
    failed=$((failed + 1))
    failed_names+=("${scenario#scenario_}")
    echo "[e2e]   FAILED ($((SECONDS - start)) s)" >&2
  fi
done
[ "${#failed_names[@]}" -gt 0 ] && echo "[e2e] failed: ${failed_names[*]}" >&2
echo "e2e: $passed passed, $failed failed"
[ "$failed" = 0 ]
