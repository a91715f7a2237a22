# Fields of the program's records as the Python readers of these tests decode
# them: the 6-byte real and the length-prefixed string.


def real48(b):
    exponent = b[0]
    if exponent == 0:
        return 0.0
    mantissa = int.from_bytes(b[1:6], 'little') & ((1 << 39) - 1)
    sign = -1.0 if b[5] & 0x80 else 1.0
    return sign * 2.0 ** (exponent - 129) * (1 + mantissa / 2.0 ** 39)


def pstr(b):
    return b[1:1 + min(b[0], len(b) - 1)]
