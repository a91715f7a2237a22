#!/usr/bin/env python3
# Reads the yearly invoice index and a month's invoice file by their byte
# layout alone and prints them: "index <sorted> <deleted> <sortedCount>",
# one "entry <number> <flags> <customer> <month> <record>" line per entry,
# then one "header <number> <partner> <name> <total> <docs> <own>" per header.
import struct, sys

def real48(b):
    exponent = b[0]
    if exponent == 0:
        return 0.0
    mantissa = int.from_bytes(b[1:6], 'little') & ((1 << 39) - 1)
    sign = -1.0 if b[5] & 0x80 else 1.0
    return sign * 2.0 ** (exponent - 129) * (1 + mantissa / 2.0 ** 39)

index = open(sys.argv[1], 'rb').read()
assert len(index) % 13 == 0, 'index length'
sorted_flag, deleted, _, sorted_count = struct.unpack_from('<ih3si', index, 0)
print('index', sorted_flag, deleted, sorted_count)
for pos in range(13, len(index), 13):
    print('entry %d %d %d %d %d' % struct.unpack_from('<iHhBi', index, pos))
if len(sys.argv) > 2:
    month = open(sys.argv[2], 'rb').read()
    assert len(month) % 277 == 0, 'month length'
    for pos in range(0, len(month), 277):
        r = month[pos:pos + 277]
        flags, number, partner = struct.unpack_from('<Hih', r, 0)
        name = r[9:9 + r[8]].decode('cp852')
        total = real48(r[122:128])
        docs = struct.unpack_from('<5i', r, 140)
        own, = struct.unpack_from('<i', r, 269)
        print('header %d %d %s %.2f %s %d' % (number, partner, name.strip() or '-', total,
                                             ','.join(map(str, docs)), own))
