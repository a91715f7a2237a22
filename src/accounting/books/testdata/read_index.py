#!/usr/bin/python3
"""Reads one index of an accounting-system index file (.X__) by its bytes
alone: the table of index heads, the definition block of each index, then
the index's entries (key, previous and next link, record number + 1) walked
along their links from the first entry.

    read_index.py <file.X__> <index number>

Prints "changes <n>" (the file's change counter), then one line per live
entry in link order: "entry <key bytes as text, NUL as blank>|<record number>". Exits 1 on
a damaged file (a link outside the entries, a circle).
"""
import struct
import sys


def main(name, number):
    data = open(name, 'rb').read()
    changes, count = struct.unpack_from('<IH', data, 4)
    count += 1
    offsets = struct.unpack_from('<%dI' % count, data, 12)
    block_at = 12 + 4 * count
    wanted = None
    for n, head in enumerate(offsets):
        if head == 0:
            continue
        head_len, entry_len, w, f = struct.unpack_from('<HHHH', data, block_at)
        block_at += 6 + 2 * w
        if n == number:
            wanted = (head, head_len, entry_len)
    if wanted is None:
        print('no index %d' % number)
        return 1
    head, head_len, entry_len = wanted
    first = head + head_len
    print('changes %d' % changes)
    at, steps, last = first, 0, None
    while True:
        if at < first or at + entry_len > len(data) or steps > len(data) // entry_len:
            print('bad link to %d' % at)
            return 1
        key = data[at:at + entry_len - 12]
        prev, nxt, rec_plus1 = struct.unpack_from('<iiI', data, at + entry_len - 12)
        if rec_plus1 != 0:
            print('entry %s|%d' % (key.replace(b'\x00', b' ').decode('latin-1'), rec_plus1 - 1))
        if nxt == -2:
            return 0
        at, steps = (at + entry_len if nxt == -1 else nxt), steps + 1


if __name__ == '__main__':
    sys.exit(main(sys.argv[1], int(sys.argv[2])))
