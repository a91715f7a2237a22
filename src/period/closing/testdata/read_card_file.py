#!/usr/bin/env python3
# Reads a warehouse's month card file (KVM<ZZ><SSS>.M<mm>) by its byte layout
# alone, or the period of KS3PAR.000 (argument "--period FILE").
# Card file: slot 0 holds the indexed file's 14-byte header, then the month
# (int16 at 14) and the two-digit year (int16 at 16); records of 229 + 4 bytes.
# Prints "period <mm> <yy>", "cards <total>", then one line per card in chain
# order: "<stored key hex> <flags> <balance q> <balance v> <year opening q> <average> <tail>".
import struct, sys


def real48(b):
    if b[0] == 0:
        return 0.0
    mantissa = int.from_bytes(b[1:6], 'little') & ((1 << 39) - 1)
    sign = -1.0 if b[5] & 0x80 else 1.0
    return sign * 2.0 ** (b[0] - 129) * (1 + mantissa / 2.0 ** 39)


if sys.argv[1] == '--period':
    data = open(sys.argv[2], 'rb').read()
    month, year = struct.unpack_from('<hh', data, 714)
    print('period %02d %02d' % (month, year))
    sys.exit(0)

data = open(sys.argv[1], 'rb').read()
slot = 233
head, tail, sorted_count, total, reclen, block, block0 = struct.unpack_from('<7H', data, 0)
assert reclen == 229, 'record length'
assert len(data) >= slot * (total + 1), 'file length'
month, year = struct.unpack_from('<hh', data, 14)
print('period %02d %02d' % (month, year))
print('cards', total)
pos, seen = head, 0
while pos not in (0, 65535) and seen < total:
    r = data[pos * slot:pos * slot + 229]
    link, = struct.unpack_from('<H', data, pos * slot + 229)
    key = r[1:1 + min(r[0], 10)].hex()
    card_tail, = struct.unpack_from('<i', r, 193)
    print(key, r[11], '%.2f' % real48(r[55:61]), '%.2f' % real48(r[61:67]), '%.2f' % real48(r[67:73]),
          '%.2f' % real48(r[17:23]), card_tail)
    seen += 1
    if pos == tail:
        break
    pos = link
