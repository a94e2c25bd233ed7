#!/usr/bin/env bash
# The long run of the killed-writer test: a writer process overwrites and
# appends cards through the program's save path and is killed with SIGKILL at
# random moments; after each kill every card is checked whole and no confirmed
# save may be missing. Then the same for the export: after each kill the
# spreadsheet file is a whole earlier or newer export, never a torn one.
#   bench/crash-run.sh [seconds for each, default 600] [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
build=${2:-build}
cmake --build "$build" --target tst_diarylock tst_safeio diary_driver >/dev/null
NUTREVO_CRASH_SECONDS=$seconds "$build/tests/tst_diarylock" killedWriterTearsNothing
NUTREVO_CRASH_SECONDS=$seconds "$build/tests/tst_safeio" killedExportLeavesWholeFile
