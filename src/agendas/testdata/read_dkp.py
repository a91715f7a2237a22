#!/usr/bin/env python3
"""Reads the DKP files as stored, byte by byte.

read_dkp.py state FILE     one line per data slot: key hex, plant, centre, place, number, quantity
read_dkp.py movements FILE one line per record: status, type, plant, centre, place, number
"""
import struct
import sys

from pascal_fields import real48


def state(path):
    data = open(path, "rb").read()
    head, tail, sorted_count, total, rec_len, block = struct.unpack_from("<6H", data, 0)
    assert rec_len == 73, rec_len
    slot = rec_len + 4
    print("header", total, block)
    for n in range(1, total + 1):
        at = n * slot
        klen, key, plant, centre, place, number = struct.unpack_from("<B9shhii", data, at)
        qty = real48(data[at + 59:at + 65])
        print("item", klen, key.hex(), plant, centre, place, number, "%.3f" % qty)


def movements(path):
    data = open(path, "rb").read()
    assert len(data) % 78 == 0, len(data)
    for at in range(0, len(data), 78):
        status, kind, doc, date, plant, centre, place, number = struct.unpack_from("<HBiHhhii", data, at)
        print("move", status, kind, plant, centre, place, number)


{"state": state, "movements": movements}[sys.argv[1]](sys.argv[2])
