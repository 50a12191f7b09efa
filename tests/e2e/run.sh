#!/usr/bin/env bash
# Runs every end-to-end scenario (or those whose names contain $1) and prints
#   e2e: N passed, N failed
# E2E_ONLY, a space-separated list of scenario names, runs just those.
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
  # A scenario that hangs counts as failed.
  if ! "$scenario"; then E2E_FAILS=$((E2E_FAILS + 1)); fi
  e2e_stop_all
  if [ "$E2E_FAILS" = 0 ]; then
    passed=$((passed + 1))
    echo "[e2e]   passed ($((SECONDS - start)) s)" >&2
  else
    failed=$((failed + 1))
    failed_names+=("${scenario#scenario_}")
    screenshot "failed-${scenario#scenario_}"
    echo "[e2e]   FAILED ($((SECONDS - start)) s)" >&2
  fi
done
[ "${#failed_names[@]}" -gt 0 ] && echo "[e2e] failed: ${failed_names[*]}" >&2
echo "e2e: $passed passed, $failed failed"
[ "$failed" = 0 ]
