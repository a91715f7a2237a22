#!/usr/bin/python3
"""Reads KVC01.DAT with Python's struct module, apart from the program's own
record layout, and prints one line per movement type:

    <code> <name length> <header mask> <line mask> <characteristic>

Ends with exit code 1 when the file is no whole number of 39-byte records.
"""
import struct
import sys

RECORD = struct.Struct("<HB30sHHH")


def main(path):
    data = open(path, "rb").read()
    if len(data) % RECORD.size != 0 or RECORD.size != 39:
        print(f"bad size {len(data)}")
        return 1
    for offset in range(0, len(data), RECORD.size):
        code, length, _name, header, line, characteristic = RECORD.unpack_from(data, offset)
        print(code, length, header, line, characteristic)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
