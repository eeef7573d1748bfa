"""The record tree's serialised forms, shared by the seed scripts."""


def number(value):
    """A number payload in the fewest bytes (0 is empty)."""
    value &= 0xFFFFFFFF
    size = 0 if value == 0 else 1 if value < 0x100 else 2 if value < 0x10000 else 3 if value < 0x1000000 else 4
    return value.to_bytes(4, 'little')[:size]


def record(rtype, payload=b'', children=()):
    """A record in the current form: a header byte, the type, the size, the payload, the children, 0xFF."""
    tbytes = 1 if rtype < 0x100 else 2 if rtype < 0x10000 else 3 if rtype < 0x1000000 else 4
    size = len(payload)
    if size <= 58:
        code, sbytes = size, b''
    else:
        n = 1 if size < 0x100 else 2 if size < 0x10000 else 3 if size < 0x1000000 else 4
        code, sbytes = 58 + n, size.to_bytes(n, 'little')
    out = bytes([(tbytes - 1) * 64 + code]) + rtype.to_bytes(tbytes, 'little') + sbytes + payload
    for child in children:
        out += child
    return out + b'\xff'


def legacy(rtype, payload=b'', children=()):
    """A record in the older form: 16-bit type and size, the payload, the children, 0xFFFF."""
    out = rtype.to_bytes(2, 'little') + len(payload).to_bytes(2, 'little') + payload
    for child in children:
        out += child
    return out + b'\xff\xff'


def wide(text):
    return text.encode('utf-16-le')
