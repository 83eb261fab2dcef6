#!/bin/sh
# Turns a scdoc source into a manual page OUT and its compressed copy OUT.gz.
# usage: man_page.sh SCDOC SOURCE OUT
set -e
mkdir -p "$(dirname "$3")"
"$1" < "$2" > "$3"
gzip -9n -c "$3" > "$3.gz"
