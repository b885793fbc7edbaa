#!/usr/bin/env bash
# Runs a GoogleTest program under Wine on a Wine desktop of its own, whose explorer starts with
# the display (the prefix's default desktop may have been started without one by a test that
# opened no window). `wine explorer /desktop=...` does not hand back the program's exit status,
# so the outcome is read from the program's own XML report: it passes only when the report is
# there, ran at least one case, and counts no failure.
#   on-own-desktop.sh WINE_RUN STATE_DIR PROGRAM.exe [ARGS...]
set -euo pipefail
wine_run=$1 state=$2
shift 2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
report="$dir/report.xml"
"$wine_run" "$state" explorer "/desktop=tavrin-test-$$,1024x768" "$@" \
    "--gtest_output=xml:Z:${report//\//\\}" || true
[[ -s $report ]] || { echo "on-own-desktop.sh: the program wrote no report" >&2; exit 1; }
# (The root element's counts; the failure texts inside need not be well-formed UTF-8.)
python3 - "$report" <<'PY'
import re
import sys
root = re.search(rb'<testsuites ([^>]*)>', open(sys.argv[1], 'rb').read())
counts = dict(re.findall(rb'(\w+)="(\d+)"', root.group(1))) if root else {}
tests, failures, errors = (int(counts.get(key, b'0')) for key in (b'tests', b'failures', b'errors'))
print('%d cases, %d failed, %d errors' % (tests, failures, errors))
sys.exit(0 if root and tests > 0 and failures == 0 and errors == 0 else 1)
PY
