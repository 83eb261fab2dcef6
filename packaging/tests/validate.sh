#!/bin/sh
# Validates the desktop entry, the AppStream metadata and the manual pages (roff, with the
# compressed copies that are installed) with Debian's own checkers, and tries the bash
# completion on a few words.
# usage: validate.sh DESKTOP METAINFO COMPLETION MANPAGE...
set -u
desktop=$1 metainfo=$2 completion=$3
shift 3
status=0
desktop-file-validate "$desktop" || { echo "FAIL: desktop-file-validate $desktop"; status=1; }
appstreamcli validate --no-net "$metainfo" || { echo "FAIL: appstreamcli validate $metainfo"; status=1; }
for page in "$@"; do
    # man writes its warnings on standard error; any of them fails the page.
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "FAIL: $page"
        echo "$warnings"
        status=1
    fi
done
# What the completion offers after these words (the last one being completed).
complete_words() {
    bash -c '. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _orx "$1"; echo "${COMPREPLY[*]}"' \
        complete "$completion" "$@"
}
for case in "orx --fr|--frontend" "orx --frontend h|headless" "orx-chart --ho|--houses" \
            "orx --adapter e|ega" "orx --program|--program-dir" "orx-hlpc --l|--list"; do
    words=${case%%|*} expected=${case#*|}
    # shellcheck disable=SC2086
    got=$(complete_words $words)
    if [ "$got" != "$expected" ]; then
        echo "FAIL: completion of \"$words\": \"$got\", expected \"$expected\""
        status=1
    fi
done
exit $status
