# Writes the member texts of the LZH archives in this folder into
# lzh-sources/: word salad from a fixed seed, so every run gives the same
# bytes. far.txt repeats its first 3,000 bytes after 40,000 others, a
# distance only the 64 KiB window of -lh7- reaches.
import os
import random

WORDS = ("the of and to in that he shall unto for his a lord they be is him not them it with all thou thy "
         "was which my me said but ye have their").split()


def text(n, seed):
    r = random.Random(seed)
    lines, total = [], 0
    while total < n:
        line = " ".join(r.choice(WORDS) for _ in range(r.randint(6, 14))).capitalize() + ".\n"
        lines.append(line)
        total += len(line)
    return "".join(lines)


os.makedirs("lzh-sources/docs/ru", exist_ok=True)
with open("lzh-sources/alpha.txt", "w") as f:
    f.write(text(48000, 1))
with open("lzh-sources/docs/readme.txt", "w") as f:
    f.write(text(6000, 2))
with open("lzh-sources/docs/ru/beta.txt", "w") as f:
    f.write(text(20000, 3))
block = text(3000, 4)
with open("lzh-sources/far.txt", "w") as f:
    f.write(block + text(40000, 5) + block)
