#!/usr/bin/env python3
"""The window's start on a machine without a sound device says nothing on standard error; with
--verbose it says so in one German line.

usage: quiet_start_test.py --exe ORX --data-dir DIR --close-tool CLOSE_WINDOW

The sound goes through ALSA (SDL_AUDIODRIVER=alsa), whose library writes lines of its own
where it finds no card; where the machine has one, both runs are simply silent.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_test import Display  # noqa: E402


def start_and_stop(program, display, close_tool, options):
    """orx in its window until the window shows, then closed as by its close button (which
    the window's own loop answers, so the start is over by then); its standard error."""
    env = dict(os.environ, DISPLAY=display.name, SDL_AUDIODRIVER="alsa", ASAN_OPTIONS="detect_leaks=0")
    env.pop("WAYLAND_DISPLAY", None)
    orx = subprocess.Popen([program, "--frontend", "sdl", "--scale", "1", *options], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^ORX$"], env=env,
                               capture_output=True, text=True, timeout=30)
        subprocess.run([close_tool, found.stdout.split()[0]], env=env, check=True, timeout=10)
        _, err = orx.communicate(timeout=30)
    finally:
        if orx.poll() is None:
            orx.kill()
    return orx.returncode, err.decode(errors="replace")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--data-dir", required=True)
    parser.add_argument("--close-tool", required=True)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="orx_quiet_")
    display = Display(800, 600)
    failures = 0
    try:
        for name in ("ORX.DOC", "ORX.HLP"):
            shutil.copy(os.path.join(args.data_dir, name), work)
        program = os.path.join(work, "orx")
        shutil.copy(args.exe, program)
        code, err = start_and_stop(program, display, args.close_tool, [])
        if code != 0 or err:
            print(f"FAIL: the start wrote on standard error (exit {code}):\n{err}")
            failures += 1
        code, err = start_and_stop(program, display, args.close_tool, ["--verbose"])
        lines = err.splitlines()
        if code != 0 or len(lines) > 1 or (lines and not lines[0].startswith("orx: kein Tongerät")):
            print(f"FAIL: --verbose should say at most one line, that there is no sound device (exit {code}):\n{err}")
            failures += 1
        print(f"ok: --verbose said {lines!r}")
    finally:
        display.close()
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
