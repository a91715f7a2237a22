#!/usr/bin/env python3
"""Writes one record of every field type of the data editor's descriptions,
laid out with struct as the description "ALL.DPS" of the test gives it:

  Txt A 6        radix-40 text behind a length byte (5 bytes)
  Byt B 3        unsigned byte
  Dat D 10       day number (0 is 1 January 1900)
  Hex H 4        16-bit word
  Int I 6        signed 16-bit
  Lng L 10       signed 32-bit
  Pck P 7        packed digits behind a length byte (5 bytes)
  Rea R 10 2     6-byte real
  Str S 8        length-prefixed text (9 bytes)
  Wrd W 5        unsigned 16-bit
  hx h 2         byte
"""
import struct
import sys
import datetime

RADIX = " -./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"


def radix40(text):
    text = text + " " * (-len(text) % 3)
    words = b""
    for i in range(0, len(text), 3):
        a, b, c = (RADIX.index(ch) for ch in text[i:i + 3])
        words += struct.pack("<H", (a * 40 + b) * 40 + c)
    return words


def real48(value):
    if value == 0:
        return bytes(6)
    sign = 0x80 if value < 0 else 0
    value = abs(value)
    exponent = 0
    while value >= 2:
        value /= 2
        exponent += 1
    while value < 1:
        value *= 2
        exponent -= 1
    fraction = round((value - 1) * (1 << 39))
    mantissa = fraction.to_bytes(5, "little")
    return bytes([exponent + 129]) + mantissa[:4] + bytes([mantissa[4] | sign])


def day_number(d, m, y):
    return (datetime.date(y, m, d) - datetime.date(1900, 1, 1)).days


def bcd(digits):
    out = b""
    for i in range(0, len(digits), 2):
        hi = int(digits[i])
        lo = int(digits[i + 1]) if i + 1 < len(digits) else 0xF
        out += bytes([hi << 4 | lo])
    return out


def record():
    txt = radix40("ABC-12")
    pck = bcd("1234567")
    s = b"Kavlen"
    return (bytes([len(txt)]) + txt
            + struct.pack("<B", 200)
            + struct.pack("<H", day_number(15, 3, 2026))
            + struct.pack("<H", 0xBEEF)
            + struct.pack("<h", -1234)
            + struct.pack("<i", -2000000)
            + bytes([len(pck)]) + pck
            + real48(1234.5)
            + bytes([len(s)]) + s + bytes(8 - len(s))
            + struct.pack("<H", 65000)
            + struct.pack("<B", 0x0A))


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as out:
        out.write(record())
