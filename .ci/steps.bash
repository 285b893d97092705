# What CI's steps share, for `source` by .ci/run and by the test that plants failures in them
# (tests/ci), from the top of the tree, under set -euo pipefail. Every verdict is the run's exit
# status: a step or a job that fails, a ctest run that did not pass, a configure that warned, a
# path of another length than it claims, jobs that the run never waited for, and a run that was
# interrupted each end it with a status other than 0, after the closing count of tests.
#   ci_begin <log> starts the log that every step's output joins, and the trap that ends the
#     run: it ends whatever the run started and still runs, counts the tests, and removes the
#     directories named in the array elsewhere;
#   step, attended, pool, pool_drain run the steps, each said where it is defined;
#   tested, configured_quietly, ends_with_report, left_nothing, of_length are the checks of
#     what they did;
#   path_lengths and path_of_length are the paths at which CI runs the tests of path_length.
# It needs bash 5.1, for wait -n -p, and Linux's /proc, where it finds what the jobs started.
if ((BASH_VERSINFO[0] < 5 || (BASH_VERSINFO[0] == 5 && BASH_VERSINFO[1] < 1))); then
    echo "CI needs bash 5.1 or newer, whose wait -n -p names the job that ended; this is bash $BASH_VERSION" >&2
    exit 1
fi

ci_begin() {
    log=$1
    : >"$log"
    # The terminal, for the closing count, whatever a step's own output went to.
    exec 3>&1
    trap ci_finish EXIT
    # bash would run the trap on these too, but at once, leaving a command in the foreground
    # (attended) running; so it waits for that command, and no longer than that.
    trap 'exit 130' INT
    trap 'exit 143' TERM
}
elsewhere=()
# The jobs that are running, each a process group of its own, by the pid of its leader; and of
# those that pool started, the file that holds the output of each.
declare -A started=()
declare -A pooled=()

count_tests() {
    awk '/tests passed, [0-9]+ tests? failed out of [0-9]+$/ { failed += $4; total += $NF }
         / \(Skipped\)$/ { skipped++ }
         END {
             if (skipped) printf "(%d more were skipped, each with its reason)\n", skipped
             printf "tests: %d passed, %d failed\n", total - failed - skipped, failed
             exit failed > 0
         }' "$log"
}
ci_finish() {
    local status=$? counted
    # A second TERM or Ctrl-C would stop the cleanup halfway.
    trap '' INT TERM
    # A job not waited for is a verdict never read, and its output never joined the log.
    if [ "${#pooled[@]}" -gt 0 ] && [ "$status" -eq 0 ]; then
        echo "CI ended before it waited for the jobs whose output goes to ${pooled[*]}" >&2
        status=1
    fi
    end_jobs || status=1
    counted=$(count_tests) || status=1
    printf '%s\n' "$counted" >>"$log"
    printf '%s\n' "$counted" >&3
    if [ "${#elsewhere[@]}" -gt 0 ]; then
        rm -rf "${elsewhere[@]}"
    fi
    exit "$status"
}

fail() {
    echo "$1" >&2
    [ -z "${2:-}" ] || echo "to rerun it: $2" >&2
    exit 1
}

# Runs its arguments in the background as a process group of its own, with no input, and names
# it in started and started_pid. The trap then ends the whole group, and a TERM or an INT ends
# CI at once instead of after the command, as it would in the foreground.
start() {
    set -m
    "$@" </dev/null &
    started_pid=$!
    set +m
    started[$started_pid]=1
}
# The lines of /proc/<pid>/stat of every process, with the command's name in parentheses, which
# may hold spaces, and a process that ends meanwhile left out.
processes() {
    cat /proc/[0-9]*/stat 2>/dev/null || true
}
# Prints the pid and the process group of each process that descends from the pids given, as
# /proc has them now. A process that makes a group of its own, as coreutils' timeout does, is
# among them, though ending a job's group does not reach it.
process_tree() {
    processes | awk -v roots="$*" '
        { pid = $1; sub(/.*\) /, ""); if ($1 != "Z") { parent[pid] = $2; group[pid] = $3 } }
        END {
            n = split(roots, queue, " ")
            for (i = 1; i <= n; i++) {
                if (!(queue[i] in group)) continue
                print queue[i], group[queue[i]]
                for (child in parent) if (parent[child] == queue[i]) queue[++n] = child
            }
        }'
}
# Ends every job still running, with every process group that any of its processes leads, and
# waits until none of their processes is left: TERM first, and KILL for what outlasts it.
end_jobs() {
    [ "${#started[@]}" -gt 0 ] || return 0
    # Each job leads a group; a leader that has ended may have left processes in it.
    local own pid group groups=("${!started[@]}") round
    read -r _ _ _ _ own _ </proc/$$/stat
    while read -r pid group; do
        [ "$group" = "$own" ] || groups+=("$group")
    done < <(process_tree "${!started[@]}")
    kill -TERM -- "${groups[@]/#/-}" 2>/dev/null || true
    wait "${!started[@]}" 2>/dev/null || true
    started=()
    for round in {1..100}; do
        [ "$round" -ne 50 ] || kill -KILL -- "${groups[@]/#/-}" 2>/dev/null || true
        read -r -a groups <<<"$(running_groups "${groups[@]}")"
        [ "${#groups[@]}" -gt 0 ] || return 0
        sleep 0.1
    done
    echo "the process groups ${groups[*]} that CI's jobs started outlived even KILL" >&2
    return 1
}
# Prints those of the process groups given in which a process runs, other than a zombie that
# its parent has yet to reap.
running_groups() {
    processes | awk -v asked="$*" '
        BEGIN { n = split(asked, list, " "); for (i = 1; i <= n; i++) wanted[list[i]] = 1 }
        { sub(/.*\) /, ""); if ($1 != "Z" && ($3 in wanted)) running[$3] = 1 }
        END { for (group in running) printf "%s ", group }'
}

# Runs a step with its output in the log, and in the file named first unless that is "-";
# fails the run, saying how to rerun it, unless the step itself succeeded. In a job, the step
# is part of the job's process group; otherwise a group of its own.
step() {
    local into=$1 rerun=$2 status=0
    shift 2
    [ "$into" != - ] || into=/dev/null
    if [ "$BASHPID" -eq "$$" ]; then
        start logged "$into" "$@"
        wait "$started_pid" || status=$?
        unset "started[$started_pid]"
    else
        logged "$into" "$@" || status=$?
    fi
    [ "$status" -eq 0 ] || fail "failed with status $status: $*" "$rerun"
}
# step for a command that may ask at the terminal, as sudo asks for a password, which a process
# group in the background cannot: it runs in the foreground, where a TERM sent to CI alone
# waits for its end.
attended() {
    local rerun=$1 status=0
    shift
    logged /dev/null "$@" || status=$?
    [ "$status" -eq 0 ] || fail "failed with status $status: $*" "$rerun"
}
logged() {
    local into=$1
    shift
    "$@" 2>&1 | tee -a "$into" "$log"
    return "${PIPESTATUS[0]}"
}

# Runs its arguments as a job beside at most one other, since configuring, linking and the last
# tests of a run leave a core idle that the other job fills. A job's output goes to the file
# named first, which joins the log and the terminal when the job ends; the run fails with the
# first job that fails, once its output is shown. pool_drain waits for every job.
pool() {
    local file=$1
    shift
    while [ "${#pooled[@]}" -ge 2 ]; do
        pool_wait
    done
    start pooled_job "$file" "$@"
    pooled[$started_pid]=$file
}
pooled_job() {
    local file=$1
    shift
    log=/dev/null
    "$@" >"$file" 2>&1
}
pool_wait() {
    local pid ended="" status=0
    # bash may have reaped a job that ended while it ran another command, and forgotten it as a
    # job, so that only a wait for its pid still gives its status.
    for pid in "${!pooled[@]}"; do
        kill -0 "$pid" 2>/dev/null || ended=$pid
    done
    if [ -n "$ended" ]; then
        pid=$ended
        wait "$pid" || status=$?
    else
        wait -n -p pid "${!pooled[@]}" || status=$?
    fi
    local file=${pooled[$pid]}
    unset "pooled[$pid]" "started[$pid]"
    cat "$file"
    cat "$file" >>"$log"
    [ "$status" -eq 0 ] || fail "the job whose output is above, from $file, failed with status $status"
}
pool_drain() {
    while [ "${#pooled[@]}" -gt 0 ]; do
        pool_wait
    done
}

skip_phrase=$(sed -n 's/^set(pole_skip_phrase "\(.*\)")$/\1/p' tests/CMakeLists.txt)
[ -n "$skip_phrase" ] || fail "tests/CMakeLists.txt sets no pole_skip_phrase for CI to look for"
# Fails the run unless the ctest output in the file ran tests (of the program, unless the fifth
# argument says otherwise) and all passed, unless no test of the build in the second argument
# skipped for want of a tool, as tests/CMakeLists.txt has such a test say ($skip_phrase): here
# every tool is installed, and unless configuring, where the output has it, gave no warning. A
# skip by design (under Wine, under qemu-user) says its own reason.
tested() {
    local output=$1 build=$2 what=$3 rerun=$4 of=${5:-program}
    grep -Eq '^100% tests passed, 0 tests failed out of [1-9][0-9]*$' "$output" ||
        fail "$what did not pass" "$rerun"
    if [ "$of" = program ] && ! grep -Eq '^program +=.*\([1-9][0-9]* tests?\)$' "$output"; then
        fail "$what ran no test of the program" "$rerun"
    fi
    local status=0
    grep -F -- "$skip_phrase" "$build"/Testing/Temporary/LastTest*.log >&2 || status=$?
    case $status in
        0) fail "$what skipped tests for want of a tool, each named above" "$rerun" ;;
        1) ;;
        *) fail "the log of $what could not be searched for \"$skip_phrase\"" "$rerun" ;;
    esac
    configured_quietly "$output" "$what" "$rerun"
}
# Fails the run where configuring warned, as for a preset's variable that nothing reads
# because its name is misspelled.
configured_quietly() {
    ! grep -q '^CMake .*Warning' "$1" || fail "configuring $2 warned" "$3"
}
ends_with_report() {
    cmake -DOUTPUT_FILE="$1" -P tests/report_shape.cmake || fail "$2 printed no report" "$3"
}
# Fails unless the directory holds no file, as after the uninstall command.
left_nothing() {
    local left
    left=$(find "$1" -type f)
    [ -z "$left" ] || fail "the uninstall command left files behind: $left" "$2"
}

# Tools wrap their messages at fixed columns, and a path of another length moves the break: the
# paths' lengths in bytes, from 8 to 120. The odd lengths, and those from 77 on, have a space
# and a Czech letter where they fit (from 21 bytes); the others only ASCII letters.
# shellcheck disable=SC2034 # for .ci/run
path_lengths=(8 13 21 34 55 77 99 120)
# Makes a directory under /tmp whose path is as many bytes long as asked, in where and
# elsewhere.
path_of_length() {
    local length=$1 spaced="/tmp/my dir-č-" prefix=/tmp/p padding
    [ "$length" -ne 8 ] || prefix=/tmp/
    # mktemp makes the last three X of the name its own.
    if [ "$((length - $(bytes "$spaced") - 3))" -ge 0 ] && { [ $((length % 2)) -eq 1 ] || [ "$length" -ge 77 ]; }; then
        prefix=$spaced
    fi
    printf -v padding "%$((length - $(bytes "$prefix") - 3))s" ''
    where=$(mktemp -d "$prefix${padding// /x}XXX")
    elsewhere+=("$where")
    of_length "$where" "$length"
}
of_length() {
    local made
    made=$(bytes "$1")
    [ "$made" -eq "$2" ] || fail "the path $1 is $made bytes long, not $2"
}
bytes() {
    local LC_ALL=C
    echo "${#1}"
}
