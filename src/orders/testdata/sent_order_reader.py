#!/usr/bin/env python3
"""Reads the sent-order files with struct alone.

Arguments: KVO02A.IND, a line file KVO02AA.M<mm> and an extract ObjPol.$$$
(either may be "-"). Prints one line per record found, in a form the test
compares.
"""
import struct
import sys

from order_files_reader import indexed, pstr, real48


def main():
    ind, lines_path, extract_path = sys.argv[1:4]
    for r in indexed(ind, 163):
        key = pstr(r[0:7])
        issued, partner, delivery, bank = struct.unpack_from("<HhHh", r, 7)
        flags, first = struct.unpack_from("<Bi", r, 158)
        print("order %r partner %d bank %d place %r flags %d first %d"
              % (key, partner, bank, pstr(r[15:66]), flags, first))
    if lines_path != "-":
        data = open(lines_path, "rb").read()
        assert len(data) % 74 == 0, "line records"
        for n in range(len(data) // 74):
            r = data[n * 74:(n + 1) * 74]
            warehouse, = struct.unpack_from("<i", r, 0)
            nxt, = struct.unpack_from("<i", r, 70)
            assert r[50:70] == bytes(20), "reserved bytes"
            if warehouse == -1:
                assert r[37:40] == bytes(3), "note tail"
                assert r[40:70] == bytes(30), "note zero part"
                print("line %d note %r next %d" % (n, pstr(r[4:37]), nxt))
                continue
            cover_date, cover_doc, order = struct.unpack_from("<Hii", r, 40)
            print("line %d warehouse %d item %r price %.2f unit2 %d qty %.2f base %.2f covered %.2f "
                  "doc %d order %d next %d"
                  % (n, warehouse, r[5:5 + r[4]].hex(), real48(r[15:21]), r[21], real48(r[22:28]),
                     real48(r[28:34]), real48(r[34:40]), cover_doc, order, nxt))
    if extract_path != "-":
        data = open(extract_path, "rb").read()
        assert len(data) % 60 == 0, "extract records"
        for n in range(len(data) // 60):
            r = data[n * 60:(n + 1) * 60]
            issued, delivery, partner = struct.unpack_from("<HHi", r, 7)
            ptype = pstr(r[15:22])
            if not ptype:
                assert r[16:22] == bytes(6), "empty partner type"
            warehouse, = struct.unpack_from("<i", r, 22)
            cover_date, cover_doc = struct.unpack_from("<Hi", r, 54)
            print("extract %r partner %d warehouse %d item %r qty %.2f covered %.2f doc %d"
                  % (pstr(r[0:7]), partner, warehouse, pstr(r[26:42]).strip(), real48(r[42:48]),
                     real48(r[48:54]), cover_doc))


if __name__ == "__main__":
    main()
