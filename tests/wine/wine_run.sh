#!/bin/sh
# Runs a Windows test program under Wine, and tells the program's own failure from Wine's:
#   sh wine_run.sh <the command that runs a program under Wine> <program> [arguments]
# Wine fails a start of a process now and then, before the program has run at all: the new
# process cannot map the shared user data where Windows has it (c0000018), which a Windows
# parent sees as ERROR_INTERNAL_ERROR and the host as wine failing. With the address space
# randomized, about one start in 5000 fails so under load; Wine runs without that where
# setarch is found (tests/CMakeLists.txt). A start that Wine failed must not fail a
# test, nor a program tried again hide a failure of its own. So the program
# (tests/test_main.cpp) writes "started", and at its end "exited <status>", into the file
# that POLE_TEST_RESULT_FILE names. A start after which it wrote nothing was Wine's failure,
# and is tried again, twice at most; a program that started is never run again, and one that
# ended is judged by its own status, whatever Wine did after it. What Wine said is shown only
# where the run fails; where POLE_WINE_LOG names a file, each failure of Wine's is also noted
# there. The wine.run tests (tests/wine/CMakeLists.txt) show each of these with a probe of
# their own.
result=$(mktemp) && said=$(mktemp) || exit 1
trap 'rm -f "$result" "$said"' EXIT

note() {
    echo "wine_run.sh: $*" >>"$said"
    if [ -n "${POLE_WINE_LOG:-}" ]; then
        echo "$(date -u +%FT%TZ) $*" >>"$POLE_WINE_LOG"
    fi
}

for attempt in 1 2 3; do
    : >"$result"
    POLE_TEST_RESULT_FILE="Z:$result" "$@" 2>>"$said"
    status=$?
    if grep -q '^started$' "$result"; then
        break
    fi
    # A program that was not started cannot succeed: one that did and did not say so is not
    # a test program of this project's, and this check of it would be gone.
    if [ "$status" -eq 0 ]; then
        note "the program ended with status 0 but did not say that it started: $*"
        status=1
        break
    fi
    note "Wine did not start the program (status $status, attempt $attempt): $*"
    sleep 1
done

ended=$(sed -n 's/^exited //p' "$result")
if [ -n "$ended" ] && [ "$ended" != "$status" ]; then
    note "Wine ended with status $status after the program exited with $ended: $*"
    status=$ended
fi
if [ "$status" -ne 0 ]; then
    cat "$said" >&2
fi
exit "$status"
