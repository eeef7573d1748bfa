# Puts a 30,000-byte stand-in for a self-extracting program in front of an
# LZH archive: pseudo-random bytes with a decoy "-lh5-" header (its checksum
# is wrong) at offset 12345, so that only the real header may be taken.
import random, sys
src, dst = sys.argv[1], sys.argv[2]
r = random.Random(30000)
stub = bytearray(r.getrandbits(8) for _ in range(30000))
decoy = bytes([0x22, 0x00]) + b"-lh5-" + bytes(15) + b"\x08decoy.tx"
stub[12345:12345 + len(decoy)] = decoy
open(dst, "wb").write(bytes(stub) + open(src, "rb").read())
