#!/bin/sh
# Installs with apt-get whatever the tests need that is missing, and the packages named on
# the command line: as root, or through sudo for anyone else. It touches nothing when all
# are there, and refreshes the package lists only when apt-get cannot install without it.
set -eu

# GoogleTest and libfaketime for every test, and the packages of the tools that the tests look
# for, where configuring names them: lint.packages_listed holds this list to those.
needed="libgtest-dev libfaketime libc-bin locales strace pkgconf make man-db binutils valgrind mandoc groff-base
    clang-format g++"
missing=
for package in $needed "$@"; do
    dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null | grep -q '^ii' || missing="$missing $package"
done
[ -n "$missing" ] || exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=
elif command -v sudo >/dev/null; then
    as_root=sudo
else
    echo "$0: installing$missing needs root or sudo" >&2
    exit 1
fi
install() {
    # shellcheck disable=SC2086 # the list is meant to be split into package names
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}
known() {
    for package in $missing; do
        apt-cache show "$package" >/dev/null 2>&1 || return 1
    done
}
echo "$0: installing$missing"
if ! known || ! install; then
    $as_root apt-get update -q
    install
fi
