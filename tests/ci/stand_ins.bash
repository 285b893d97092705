#!/usr/bin/env bash
# Fails unless each of CI's verdicts (.ci/steps.bash) ends a stand-in run of CI, one for each
# fault that CI exists to catch and one that passes, with its own status and words, and with
# the count of tests as the last line, and unless a run that fails or is interrupted leaves
# nothing running that its jobs started: neither a job's child nor the child of a process that
# made a group of its own, as coreutils' timeout does.
#   bash <this> <top of the tree> <a directory, made afresh>
set -euo pipefail
tree=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
cd "$tree"
# As in a user's locale, "č" is one letter of two bytes.
export LC_ALL=C.UTF-8

# The sleepers read a pipe that only this script writes, so that they end with it, whatever
# ends it; a sleeper says that it and the one before it run, with their pids in $pids, by a
# line in $ready, which this script holds open too so that no writer waits for a reader.
mkfifo "$work/hold" "$work/ready"
exec 4<>"$work/hold" 5<>"$work/ready"
stand_in=""
trap '[ -z "$stand_in" ] || kill -KILL -- "-$stand_in" 2>/dev/null || true' EXIT

# The second sleeper, in the group that timeout makes, which takes half a second to end after a
# TERM where it is given a fourth argument, as a process that cleans up does.
export asleep='echo $$ >>"$1"; [ -z "${4:-}" ] || trap "sleep 0.5; exit 1" TERM; echo >"$2"; cat "$3" >/dev/null & wait'

# What a stand-in run has besides .ci/steps.bash: jobs and output of ctest's to plant.
prelude='
source .ci/steps.bash
ci_begin "$work/$case.log"
sleeping() {
    cat "$work/hold" >/dev/null &
    echo $! >>"$pids"
    timeout 300 sh -c "$asleep" - "$pids" "$work/ready" "$work/hold" "$@"
}
failing_once_asleep() {
    read -r _ <"$work/ready"
    echo "the job that fails"
    return 3
}
ctest_said() {
    mkdir -p "$work/$case/Testing/Temporary"
    echo "1/1 Test #1: program.x ... Passed" >"$work/$case/Testing/Temporary/LastTest.log"
    step "$work/$case.ctest" "its rerun" printf "%s\n" "$@"
}
workflow() {
    ctest_said "$@" "$program" "$passed"
    tested "$work/$case.ctest" "$work/$case" "the stand-in" "its rerun"
}
passed="100% tests passed, 0 tests failed out of 3"
program="program    =   0.10 sec*proc (3 tests)"
'

failures=0
# check <case> <status> <signal, or -> <the run's code> <words that its output must hold>...
check() {
    local case=$1 expected=$2 signal=$3 code=$4 status=0 word pid line
    shift 4
    local output=$work/$case.out pids=$work/$case.pids
    : >"$pids"
    export work case pids
    if [ "$signal" = - ]; then
        bash -c "$prelude$code" >"$output" 2>&1 4>&- 5>&- || status=$?
    else
        # A group of its own, as a terminal's job is, which is also where bash takes INT. Ctrl-C
        # sends INT to the whole group; a time limit may send TERM to CI alone.
        set -m
        bash -c "$prelude$code" >"$output" 2>&1 4>&- 5>&- &
        stand_in=$!
        set +m
        read -r -u 5 _
        if [ "$signal" = INT ]; then
            kill -INT -- "-$stand_in"
        else
            kill "-$signal" "$stand_in"
        fi
        wait "$stand_in" || status=$?
        stand_in=""
    fi
    local -a problems=()
    [ "$status" -eq "$expected" ] || problems+=("it ended with status $status, not $expected")
    for word in "$@"; do
        grep -qF -- "$word" "$output" || problems+=("it did not say \"$word\"")
    done
    line=$(tail -n 1 "$output")
    [[ $line =~ ^tests:\ [0-9]+\ passed,\ [0-9]+\ failed$ ]] || problems+=("its last line is not the count")
    if grep -q sleeping <<<"$code" && [ "$(wc -l <"$pids")" -ne 2 ]; then
        problems+=("its sleepers did not both start")
    fi
    while read -r pid; do
        if line=$(cat "/proc/$pid/stat" 2>/dev/null) && [[ ${line##*) } != Z* ]]; then
            problems+=("it left $pid running: $(tr '\0' ' ' <"/proc/$pid/cmdline")")
        fi
    done <"$pids"
    if [ "${#problems[@]}" -gt 0 ]; then
        failures=$((failures + 1))
        printf 'The stand-in run "%s" failed its check:\n' "$case"
        printf '  %s\n' "${problems[@]}"
        echo "  Its output:"
        sed 's/^/    /' "$output"
    fi
}

check passes 0 - '
    pool "$work/job.out" workflow
    step - "its rerun" true
    attended "its rerun" true
    for length in "${path_lengths[@]}"; do
        path_of_length "$length"
    done
    pool_drain' "tests: 3 passed, 0 failed"
check step_fails 1 - 'step - "its rerun" sh -c "exit 3"' "failed with status 3: sh -c exit 3" "to rerun it: its rerun"
check attended_fails 1 - 'attended "its rerun" false' "failed with status 1: false"
check job_fails 1 - 'pool "$work/job.out" false; pool_drain' "failed with status 1"
check job_warns 1 - '
    pool "$work/job.out" workflow "CMake Warning at CMakeLists.txt:1 (message):"
    pool_drain' "configuring the stand-in warned"
check jobs_not_waited_for 1 - 'pool "$work/job.out" true' "CI ended before it waited for the jobs"
check failing_job_ends_the_others 1 - '
    pool "$work/sleeping.out" sleeping
    pool "$work/failing.out" failing_once_asleep
    pool_drain' "the job that fails" "failed with status 3"
check term 143 TERM 'pool "$work/sleeping.out" sleeping slowly; pool_drain'
check int 130 INT 'pool "$work/sleeping.out" sleeping; pool_drain'
check term_in_a_step 143 TERM 'step - "its rerun" sleeping'
check tests_failed 1 - 'echo "50% tests passed, 1 tests failed out of 2" >>"$log"' "tests: 1 passed, 1 failed"
check no_tests 1 - '
    ctest_said "No tests were found!!!"
    tested "$work/$case.ctest" "$work/$case" "the stand-in" "its rerun"' "the stand-in did not pass"
check no_program_tests 1 - '
    ctest_said "statistics    =   0.10 sec*proc (3 tests)" "$passed"
    tested "$work/$case.ctest" "$work/$case" "the stand-in" "its rerun"' "the stand-in ran no test of the program"
check skipped_for_want_of_a_tool 1 - '
    ctest_said "$program" "$passed"
    echo "$skip_phrase mandoc (Debian package: mandoc)" >>"$work/$case/Testing/Temporary/LastTest.log"
    tested "$work/$case.ctest" "$work/$case" "the stand-in" "its rerun"' "the stand-in skipped tests for want of a tool"
check no_report 1 - '
    echo "no report" >"$work/$case.run"
    ends_with_report "$work/$case.run" "the stand-in" "its rerun"' "the stand-in printed no report"
check uninstall_left_a_file 1 - '
    mkdir -p "$work/$case/bin"
    touch "$work/$case/bin/pole"
    left_nothing "$work/$case" "its rerun"' "the uninstall command left files behind: $work/uninstall_left_a_file/bin/pole"
check path_of_another_length 1 - 'of_length "/tmp/č" 7; of_length "/tmp/č" 6' "the path /tmp/č is 7 bytes long, not 6"

[ "$failures" -eq 0 ] || exit 1
