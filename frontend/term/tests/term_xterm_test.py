#!/usr/bin/env python3
"""orx --frontend term in xterm with sixel graphics on a virtual X display: the terminal's
answers choose the sixel picture, which shows the work screen at scale 1 pixel for pixel as
the headless snapshot of the same moment has it (each colour within the rounding of sixel's
percent colour values); Esc brings back the main menu with no picture left.

usage: term_xterm_test.py --exe ORX --data-dir DIR
Exit codes: 0 pass, 1 fail, 77 skipped (xterm, Xvfb, xdotool or xwd not installed)."""
import argparse
import os
import shutil
import subprocess
import struct
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "sdl", "tests"))
from window_test import Display, read_png, read_xwd  # noqa: E402

SKIP = 77


def write_png(path, shot):
    width, height, rows = shot
    chunk = lambda kind, body: struct.pack(">I", len(body)) + kind + body + struct.pack(
        ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(b"".join(b"\0" + row for row in rows))) + chunk(b"IEND", b""))
CLOCK = "2024-05-17T10:30:00"
# One sixel colour step is 2.55 of 255: a value comes back at most 2 off.
TOLERANCE = 2


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--data-dir", required=True)
    args = parser.parse_args()
    for tool in ("xterm", "Xvfb", "xdotool", "xwd"):
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed (scripts/deps.sh installs it)")
            return SKIP
    work = tempfile.mkdtemp(prefix="orx-xterm-")
    display = None
    xterm = None
    try:
        program_dir = os.path.join(work, "orx")
        shutil.copytree(args.data_dir, program_dir, ignore=shutil.ignore_patterns("*.PRN"))
        shutil.copy(args.exe, os.path.join(program_dir, "orx"))

        def reference(wait_ms):
            """The headless PNG of the work screen opened wait_ms after the start."""
            copy = os.path.join(work, "headless")
            shutil.rmtree(copy, ignore_errors=True)
            shutil.copytree(program_dir, copy)
            keys = (f"<wait {wait_ms}>" if wait_ms else "") + "A<snap work><Esc>Q"
            subprocess.run([os.path.join(copy, "orx"), "--keys", "-", "--snap-dir", work, "--clock", CLOCK],
                           input=keys.encode(), check=True, cwd=copy)
            return read_png(os.path.join(work, "work.png"))

        try:
            display = Display(1400, 1000)
        except (OSError, RuntimeError) as e:
            print(f"SKIP: no virtual X server can run here ({e})")
            return SKIP
        env = dict(os.environ, DISPLAY=display.name, ASAN_OPTIONS="detect_leaks=0", TERM="xterm")
        for name in ("TMUX", "STY", "COLORTERM"):
            env.pop(name, None)
        xterm = subprocess.Popen(
            ["xterm", "-ti", "vt340", "-xrm", "XTerm*decTerminalID: vt340", "-xrm", "XTerm*numColorRegisters: 256",
             "-fn", "fixed", "-geometry", "112x42", "-b", "0", "-title", "ORXTERM", "-e", "sh", "-c",
             f"cd {program_dir} && exec ./orx --frontend term --clock {CLOCK} 2> {work}/orx.log"], env=env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "ORXTERM"], env=env,
                               capture_output=True, text=True, timeout=30)
        window = found.stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, check=True, timeout=10)

        def screenshot():
            dump = subprocess.run(["xwd", "-silent", "-id", window], env=env, capture_output=True, timeout=10)
            return read_xwd(dump.stdout)

        started = time.time()
        time.sleep(3)
        menu = screenshot()
        subprocess.run(["xdotool", "type", "--window", window, "A"], env=env, check=True, timeout=10)
        opened = time.time() - started
        time.sleep(3)
        shot_w, shot_h, shot = screenshot()
        # The terminal's clock runs in real time, the headless one only with the program's
        # delays: the picture is that of the moment A came, a second or a few after the start.
        width, height, expected = reference(0)

        def close(a, b):
            return all(abs(x - y) <= TOLERANCE for x, y in zip(a, b))

        def pixel(rows, x, y):
            return rows[y][3 * x:3 * x + 3]

        # Where the picture is: the corner at which a sample of its pixels matches.
        samples = [(x, y) for y in range(0, height, 37) for x in range(0, width, 41)]
        corner = None
        for oy in range(0, shot_h - height + 1):
            for ox in range(0, shot_w - width + 1):
                if all(close(pixel(shot, ox + x, oy + y), pixel(expected, x, y)) for x, y in samples[:40]) and \
                        all(close(pixel(shot, ox + x, oy + y), pixel(expected, x, y)) for x, y in samples):
                    corner = (ox, oy)
                    break
            if corner:
                break
        if not corner:
            print("FAIL: the work screen's picture is not in the xterm window")
            return 1
        ox, oy = corner

        def differing(expected):
            return [(x, y) for y in range(height) for x in range(width)
                    if not close(pixel(shot, ox + x, oy + y), pixel(expected, x, y))]

        for wait_s in range(0, int(opened) + 3):
            wrong = differing(reference(wait_s * 1000)[2])
            if not wrong:
                break
        if wrong:
            print(f"FAIL: {len(wrong)} pixels of the picture at {corner} differ from the headless PNG "
                  f"(of {wait_s} s after the start), from {wrong[0]} to {wrong[-1]}")
            return 1

        # Esc, then the bar back from "Arbeitsbildsch." to the last item, where it starts.
        subprocess.run(["xdotool", "key", "--window", window, "Escape"], env=env, check=True, timeout=10)
        time.sleep(1)
        subprocess.run(["xdotool", "key", "--window", window, "End"], env=env, check=True, timeout=10)
        time.sleep(1)
        back = screenshot()
        if back != menu:
            if os.environ.get("ORX_KEEP"):
                write_png(os.path.join(work, "menu.png"), menu)
                write_png(os.path.join(work, "back.png"), back)
            changed = [(x, y) for y in range(min(back[1], menu[1])) for x in range(min(back[0], menu[0]))
                       if pixel(back[2], x, y) != pixel(menu[2], x, y)]
            box = (min(x for x, _ in changed), min(y for _, y in changed), max(x for x, _ in changed),
                   max(y for _, y in changed)) if changed else None
            print(f"FAIL: after Esc the window does not show the main menu as before: {len(changed)} pixels "
                  f"differ within {box}, sizes {back[:2]} and {menu[:2]}")
            return 1
        subprocess.run(["xdotool", "type", "--window", window, "Q"], env=env, check=True, timeout=10)
        xterm.wait(20)
        print(f"PASS: the picture at {corner} matches the headless PNG of {wait_s} s after the start")
        return 0
    finally:
        if xterm and xterm.poll() is None:
            xterm.kill()
        if display:
            display.close()
        if os.environ.get("ORX_KEEP"):
            print("kept", work)
        else:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
