#!/usr/bin/env python3
"""Writes scrambler_vectors.txt: key (hex, "-" for the default key), plain text
(hex) and scrambled text (hex), one case a line. Written apart from the C++ code,
straight from the algorithm, so that the test compares two independent readings."""

DEFAULT_KEY = b"Tq5wNc8Ld2KpVr6Fj9Hs4Bm7Gx3Zt1Ye"


def scramble(data, key):
    key = key or DEFAULT_KEY
    s = list(range(128))
    k = [key[i % len(key)] for i in range(128)]
    j = 0
    for i in range(128):
        c = s[i]
        j = (j + c + k[i]) % 128
        s[i] = s[j]
        s[j] = c
    out = bytearray()
    i = j = 0
    for b in data:
        i = (i + 1) % 128
        d = s[i]
        j = (j + d) % 128
        s[i] = s[j]
        k[j] = d
        t = (s[i] + s[j]) % 128
        out.append(b ^ s[t])
    return bytes(out)


CASES = [
    (b"", b"4111111111111111"),
    (b"", bytes(range(256)) * 2),
    (b"K", b"one-byte key fills the whole key array"),
    (bytes(range(200)), b"only the first 128 key bytes count"),
    (b"\xff\x80\x00\x7f", b"\x00" * 64),
]

if __name__ == "__main__":
    with open(__file__.replace("scrambler_vectors.py", "scrambler_vectors.txt"), "w") as f:
        for key, plain in CASES:
            f.write("%s %s %s\n" % (key.hex() or "-", plain.hex(), scramble(plain, key).hex()))
