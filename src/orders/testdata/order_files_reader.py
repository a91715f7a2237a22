#!/usr/bin/env python3
"""Reads the received-order files and the blocking cards with struct alone.

Arguments: KVO01A.IND KVO01A.POL NOVEOB00.DAT KVB01A.DAT. Prints one line per
record found, in a form the test compares.
"""
import struct
import sys


def pstr(data):
    return data[1:1 + data[0]].decode("latin-1")


def real48(b):
    if b[0] == 0:
        return 0.0
    mantissa = int.from_bytes(b[1:6], "little")
    sign = -1 if mantissa & (1 << 39) else 1
    mantissa &= (1 << 39) - 1
    return sign * (1 + mantissa / float(1 << 39)) * 2.0 ** (b[0] - 129)


def indexed(path, reclen):
    data = open(path, "rb").read()
    slot = reclen + 4
    assert len(data) % slot == 0, "slots"
    head, tail, sorted_count, total, rec_len, block_factor, block0 = struct.unpack_from("<7H", data, 0)
    assert rec_len == reclen, rec_len
    records = []
    position = head
    for _ in range(total):
        if position == 0 or position > total:
            break
        base = position * slot
        records.append(data[base:base + reclen])
        position = struct.unpack_from("<H", data, base + reclen)[0]
    return records


def main():
    ind, pol, batch, cards = sys.argv[1:5]
    for r in indexed(ind, 132):
        key = pstr(r[0:9])
        customer, = struct.unpack_from("<h", r, 11)
        flags, first = struct.unpack_from("<hi", r, 76)
        print("order %r customer %d flags %d first %d" % (key, customer, flags, first))
    lines = open(pol, "rb").read()
    assert len(lines) % 149 == 0, "line records"
    count = len(lines) // 149
    notes = set()
    for n in range(count):
        link, = struct.unpack_from("<i", lines, n * 149 + 99)
        if 0 < link < count:
            notes.add(link)
    for n in range(count):
        r = lines[n * 149:(n + 1) * 149]
        warehouse, = struct.unpack_from("<i", r, 0)
        note_link, = struct.unpack_from("<i", r, 99)
        number, flags, nxt = struct.unpack_from("<ihi", r, 139)
        if n in notes:
            print("note %d %r" % (n, pstr(r[0:61])))
        else:
            print("line %d warehouse %d order %d note %d next %d flags %d" % (n, warehouse, number, note_link, nxt, flags))
    data = open(batch, "rb").read()
    assert len(data) % 150 == 0, "batch records"
    for n in range(len(data) // 150):
        print("batch %d type %d" % (n, data[n * 150]))
    for r in indexed(cards, 62):
        print("card %r quantity %.2f live %d" % (pstr(r[0:33]), real48(r[35:41]), r[61]))


if __name__ == "__main__":
    main()
