#!/usr/bin/python3
"""Reads the archiver's block of KS3PAR.000 with Python's struct module, apart
from the program's own record layout, and prints the extension (String[4] at
3422) and the option word (at 3427)."""
import struct
import sys


def main(path):
    data = open(path, "rb").read()
    length, text, options = struct.unpack_from("<B4sH", data, 3422)
    if length > 4:
        print(f"bad length {length}")
        return 1
    print(text[:length].decode("ascii"), options)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
