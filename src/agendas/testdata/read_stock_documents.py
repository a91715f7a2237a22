#!/usr/bin/env python3
# Prints the live movement records of a month's document file (KVD01<u>.M<mm>)
# by their byte layout alone, one line each in file order:
#   <number> <type> <warehouse> <job> <item key hex> <quantity> <amount> <linked number at 30>
import struct
import sys

from pascal_fields import pstr, real48


data = open(sys.argv[1], 'rb').read()
assert len(data) % 146 == 0, 'document file length'
for pos in range(0, len(data), 146):
    r = data[pos:pos + 146]
    flags, = struct.unpack_from('<H', r, 0)
    if not flags & 1:
        continue
    warehouse, number, movement = struct.unpack_from('<iiB', r, 3)
    linked, = struct.unpack_from('<i', r, 30)
    job, = struct.unpack_from('<h', r, 42)
    print(number, movement, warehouse, job, pstr(r[48:59]).hex() or '-', '%.4f' % real48(r[106:112]),
          '%.2f' % real48(r[132:138]), linked)
