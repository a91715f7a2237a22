#!/usr/bin/env python3
# Reads a month's packaging card file (KVK0.M<mm>) by its byte layout alone:
# the indexed file's 14-byte header in slot 0, then slots of 96 + 4 bytes.
# Prints "cards <total>", then one line per card in chain order:
# "<key hex> <keylen> <received opening q/a> <received q/a> <provided opening q/a> <provided q/a>".
import struct, sys

from pascal_fields import real48


data = open(sys.argv[1], 'rb').read()
slot = 100
head, tail, sorted_count, total, reclen, block, block0 = struct.unpack_from('<7H', data, 0)
assert reclen == 96, 'record length'
assert len(data) >= slot * (total + 1), 'file length'
print('cards', total)
pos, seen = head, 0
while pos != 0 and pos != 65535 and seen < total:
    r = data[pos * slot:pos * slot + 96]
    link, = struct.unpack_from('<H', data, pos * slot + 96)
    key = r[1:1 + r[0]]
    values = ' '.join('%.2f' % real48(r[48 + 6 * i:54 + 6 * i]) for i in range(8))
    print(key.hex(), len(key), values)
    seen += 1
    if pos == tail:
        break
    pos = link
