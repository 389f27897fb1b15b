#!/usr/bin/python3
"""Writes seeds of fuzz_fractal that decode: inputs in the harness's own form whose parameters
are all valid, so that the fuzzer starts from whole decodes of every block size and kernel
level instead of only from refusals (the random-* seeds mostly hold transform codes above 8).

    fuzz/fractal/make-seeds.py [FOLDER]    (default: seeds beside this script)

The harness reads its values through FuzzedDataProvider, which takes integers from the end of
the input, one byte for a range below 256 and two for 16 bits (the first byte taken is the
high one), and reduces each into its range. So the values are listed in the order the harness
asks for them, and the input is that list of bytes reversed.
"""

import random
import sys
from pathlib import Path


def padded(size, side):
    return -(-size // (2 * side)) * 2 * side


def seed(code, width, height, iterations, level, rng):
    side = {1: 8, 2: 16, 3: 32}.get(code, 4)
    blocks = padded(width, side) * padded(height, side) // (side * side)
    taken = [code + 1, width + 2, height + 2, iterations + 1, level,
             1,  # wrap the domain indices into the table
             1]  # as many parameter blocks as the picture has
    for _ in range(blocks):
        index = rng.randrange(65536)
        taken += [index >> 8, index & 0xFF, rng.randrange(9)]
        for _ in range(3):
            offset = rng.randrange(-40, 41) + 32768
            taken += [offset >> 8, offset & 0xFF]
    return bytes(reversed(taken))


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent / "seeds"
    folder.mkdir(parents=True, exist_ok=True)
    rng = random.Random(20)
    for name, code, width, height, iterations, level in [
            ("decodes-4px-blocks", 0, 37, 23, 3, 0),
            ("decodes-8px-blocks", 1, 50, 33, 2, 1),
            ("decodes-16px-blocks", 2, 70, 40, 1, 2),
            ("decodes-32px-blocks", 3, 64, 64, 2, 3)]:
        (folder / name).write_bytes(seed(code, width, height, iterations, level, rng))


if __name__ == "__main__":
    main()
