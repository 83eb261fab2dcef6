#!/usr/bin/env python3
"""Every option that a program's --help lists is described in both of its manual pages.

usage: man_options_test.py PROGRAM MAN_SOURCE...
"""
import re
import subprocess
import sys


def main():
    orx, *pages = sys.argv[1:]
    help_text = subprocess.run([orx, "--help"], capture_output=True, text=True, check=True).stdout
    options = sorted(set(re.findall(r"(?<![\w-])--[a-z][a-z0-9-]*", help_text)))
    failures = 0
    for page in pages:
        text = open(page, encoding="utf-8").read()
        for option in options:
            # scdoc writes an option in bold: *--option*
            if f"*{option}*" not in text:
                print(f"FAIL: {page} does not describe {option}")
                failures += 1
    if not options:
        print(f"FAIL: {orx} --help lists no options")
        failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
