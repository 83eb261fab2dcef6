#!/usr/bin/env python3
"""Writes the seed corpora of help_file_fuzz and text_file_fuzz into corpus/help_file and
corpus/text_file beside this script (or below the folder given): help files as the help
compiler writes them and ones it never writes, text files with every kind of line end, and
key sequences that walk through the windows.

usage: make_corpus.py [FOLDER] [ORX.HLP]   (with ORX.HLP, the shipped help file is a seed too)
"""
import pathlib
import struct
import sys

ENTER, ESC, TAB, BS = (13, 28), (27, 1), (9, 15), (8, 14)
DOWN, UP, LEFT, RIGHT = (0, 80), (0, 72), (0, 75), (0, 77)
PGDN, PGUP, HOME, END, F1 = (0, 81), (0, 73), (0, 71), (0, 79), (0, 59)
ALT_F1, ALT_F9, ALT_F10, SHIFT_TAB, DEL = (0, 104), (0, 112), (0, 113), (0, 15), (0, 83)
MAGIC = b"\x0dHLP\xffV.921216\x1a"


def counted(text, capacity):
    raw = text.encode("cp437") if isinstance(text, str) else text
    return bytes([len(raw)]) + raw[:capacity].ljust(capacity, b"\0")


def packed_line(line):
    raw = line.encode("cp437")
    blanks = min(len(raw) - len(raw.lstrip(b" ")), 31)
    if blanks:
        raw = bytes([blanks]) + raw[blanks:]
    return bytes([len(raw)]) + raw


def help_file(topics, mode=0, count=None, offsets=None):
    """topics: (name, refs, lines); sorted by name as the compiler sorts them."""
    topics = sorted(topics, key=lambda t: t[0].encode("cp437"))
    header = MAGIC + struct.pack("<HB", len(topics) if count is None else count, mode) + bytes(60)
    first = len(header) + 27 * len(topics)
    index, body = b"", b""
    for k, (name, refs, lines) in enumerate(topics):
        data = b"".join(bytes([len(r.encode("cp437"))]) + r.encode("cp437") for r in refs)
        data += b"".join(packed_line(l) for l in lines)
        offset = first + len(body) if offsets is None else offsets[k]
        index += counted(name, 19) + struct.pack("<BHi", len(refs), len(lines), offset)
        body += data
    return header + index + body


def keys(*sequence):
    flat = [k for k in sequence]
    return bytes([len(flat)]) + b"".join(bytes(k) for k in flat)


def letter(c):
    return (ord(c), 0)


def main():
    root = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).parent / "corpus"
    help_dir, text_dir = root / "help_file", root / "text_file"
    help_dir.mkdir(parents=True, exist_ok=True)
    text_dir.mkdir(parents=True, exist_ok=True)

    small = [("Hilfe", ["Aspekte", "Zeit"], ["Inhalt", "  eingerückt"]),
             ("Aspekte", ["Zeit"], [f"Zeile {i}" for i in range(30)]),
             ("Zeit", [], ["Uhr"])]
    tour = keys(TAB, RIGHT, ENTER, DOWN, PGDN, END, PGUP, HOME, BS, BS, BS, ALT_F1, DOWN, UP,
                ALT_F9, ALT_F10, ALT_F10, F1, letter("z"), SHIFT_TAB, LEFT, ESC)
    seeds = {
        "small_tour": tour + counted("Aspekte", 19)[:8] + help_file(small),
        "small_line_mode": keys(DOWN, DOWN, END, ESC) + b"\x07Aspekte" + help_file(small, mode=1),
        "unknown_topic": keys(ENTER, ESC) + b"\x04Nein" + help_file(small),
        "no_hilfe": keys(ESC) + b"\x01X" + help_file([("A", ["B"], ["a"]), ("B", [], [])]),
        "nine_refs": keys(DOWN, UP, ENTER, ESC) + b"\x05Hilfe" +
                     help_file([("Hilfe", [f"T{i}" for i in range(9)], ["x"])] +
                               [(f"T{i}", [], ["y" * 60] * (210 if i == 0 else 1)) for i in range(9)]),
        "wrong_magic": keys(ESC) + b"\x05Hilfe" + b"HLP" + help_file(small)[3:],
        "empty": keys(ESC) + b"\x05Hilfe",
        "magic_only": keys(ESC) + b"\x05Hilfe" + MAGIC,
        "count_too_large": keys(ALT_F10, ALT_F10, ESC) + b"\x05Hilfe" + help_file(small, count=65535),
        "offsets_outside": keys(ENTER, ENTER, ESC) + b"\x05Hilfe" +
                           help_file(small, offsets=[-5, 1 << 30, 70]),
    }
    if len(sys.argv) > 2:
        shipped = pathlib.Path(sys.argv[2]).read_bytes()
        seeds["shipped"] = tour + b"\x09Hauptmen\x81" + shipped
    for name, data in seeds.items():
        (help_dir / name).write_bytes(data)

    lines = "".join(f"Zeile {i} mit Bär und BÄR\r\n" for i in range(100)).encode("cp437")
    walk = keys(DOWN, PGDN, RIGHT, LEFT, END, letter("t"), letter("l"), letter("b"), letter("z"),
                letter("m"), ENTER, F1, ENTER, ESC)
    search = keys(letter("v"), letter("b"), (0x84, 0), letter("r"), ENTER, ENTER, ENTER,
                  letter("R"), (ord(" "), 0), DEL, ENTER, ENTER, ESC)
    texts = {
        "walk": walk + b"\x00\x00" + lines,
        "search": search + b"\x00\x03b\x84r" + lines,
        "print": keys(letter("d"), letter("j"), ENTER, letter("p"), letter("n"), ESC) + b"\x00\x00" + lines,
        "print_lpt2": keys(letter("d"), letter("j"), ENTER, ESC) + b"\xfe\x00" + lines,
        "empty": keys(ESC) + b"\x00\x00",
        "long_lines": walk + b"\x00\x01x" + (b"x" * 300 + b"\n") * 5 + b"ende",
        "line_ends": walk + b"\x00\x00" + b"a\rb\r\nc\n\nd\x1ae\nf",
        "all_bytes": walk + b"\x00\x00" + bytes(range(256)) * 4,
        "small_heap": walk + b"\x21\x00" + lines * 8,
        "too_small_heap": keys(ENTER, ESC) + b"\x01\x00" + lines,
        "blanks": search + b"\x00\x05a#b  " + b"a b a  b\n   \n\t\n" * 10,
    }
    for name, data in texts.items():
        (text_dir / name).write_bytes(data)


if __name__ == "__main__":
    main()
