#!/usr/bin/env python3
"""Writes the seed corpus of data_files_fuzz into the folder given (default: corpus/ beside
this script): names and places files as the program writes them, and ones it never writes."""
import math
import pathlib
import struct
import sys

ENTER, ESC = (13, 28), (27, 1)
DOWN, UP, PGDN, END, HOME = (0, 80), (0, 72), (0, 81), (0, 79), (0, 71)


def real48(v):
    if v == 0:
        return bytes(6)
    e = math.floor(math.log2(abs(v)))
    mantissa = round((abs(v) / 2.0 ** e - 1) * 2 ** 39)
    if mantissa == 2 ** 39:
        e, mantissa = e + 1, 0
    if v < 0:
        mantissa |= 1 << 39
    return bytes([e + 129]) + mantissa.to_bytes(5, "little")


def counted(text, capacity=23, length=None):
    raw = text.encode("cp437")[:capacity]
    return bytes([len(raw) if length is None else length]) + raw.ljust(capacity, b"\0")


def place(name, lat, lon):
    return counted(name) + real48(lat) + real48(lon)


def birth(name, jd=2449419.0, zone=1, where=("Melsungen/D", 51.1333, 9.5333), comments=("", "", "")):
    return (counted(name) + real48(jd) + struct.pack("b", zone) + place(*where) +
            b"".join(counted(c) for c in comments))


def seed(key, start, keys, body):
    raw = key.encode("cp437")
    keys = (list(keys) + [ESC] * 8)[:8]
    return bytes([len(raw)]) + raw + struct.pack("b", start) + bytes(b for k in keys for b in k) + body


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).parent / "corpus"
    out.mkdir(parents=True, exist_ok=True)
    persons = b"".join(birth(n) for n in ("Anna", "Berta", "Max Mustermann", "Zorn", "\u00dcbel"))
    many = b"".join(birth("N%04d" % i) for i in range(50))
    places = b"".join(place(*p) for p in (("Frankfurt", 50.1167, 8.6833), ("Frankfurt/Oder", 52.35, 14.55),
                                          ("Kassel", 51.3167, 9.5), ("Sydney", -33.8667, 151.2167)))
    odd = bytearray(birth("Odd", zone=100) + birth("Zone", zone=-128))
    odd[24:30] = bytes([255, 255, 255, 255, 255, 255])  # the largest Real48
    odd[139 + 24:139 + 30] = bytes([1, 0, 0, 0, 0, 128])  # the smallest negative one
    overlong = birth("Lang", where=("Ort", 0, 0)).replace(b"\x04Lang", b"\xffLang", 1)
    seeds = {
        "names_found": seed("berta", 1, [ENTER], persons),
        "names_missing": seed("Carl", 2, [DOWN, DOWN, ENTER], persons),
        "names_after_all": seed("\u00df", 5, [UP, ENTER], persons),
        "names_many": seed("N0025", 20, [PGDN, END, HOME, DOWN, ENTER], many),
        "names_partial": seed("Zorn", 0, [END, ENTER], persons + b"x" * 50),
        "names_odd_values": seed("Odd", 0, [DOWN, ENTER], bytes(odd)),
        "names_overlong": seed("Lang", 0, [ENTER], overlong),
        "empty": seed("", 0, [ENTER], b""),
        "places_frankfurt": seed("frankfurt", 0, [DOWN, ENTER], places),
        "places_before_all": seed("Aachen", 0, [ENTER], places),
        "places_after_all": seed("Zwickau", 3, [UP, ENTER], places),
        "places_controls": seed("A\x07\x08", 0, [ENTER], place("\x07\x08\x0a\x0d#x", 1e30, -1e-30) + places),
    }
    for name, data in seeds.items():
        (out / name).write_bytes(data)


if __name__ == "__main__":
    main()
