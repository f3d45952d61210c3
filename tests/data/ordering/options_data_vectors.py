#!/usr/bin/env python3
"""Writes options_data_vectors.txt: a discount-usage plain text and its stored
"OptionsData" form (Base64 without line breaks of the scrambled text, default
key), one case a line as "<plain>\t<stored>". Written straight from the
algorithm, apart from the C++ code, so the test compares two readings."""

import base64

DEFAULT_KEY = b"Tq5wNc8Ld2KpVr6Fj9Hs4Bm7Gx3Zt1Ye"


def scramble(data, key=DEFAULT_KEY):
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
    "FIRST20:0:0:PRODUCT;",
    "FIRST20:1:0:PRODUCT;BULK100:3:0:PRODUCT;CD2FREE:0:0:PRODUCT;",
    "SAVE:2:7:ORDER;save:0:0:SHIPPING;",
    # Longer than a Base64 line: the stored form still has none.
    "".join("CODE%02d:%d:0:ORDER;" % (n, n % 4) for n in range(12)),
]

with open(__file__.replace(".py", ".txt"), "w") as f:
    for plain in CASES:
        stored = base64.b64encode(scramble(plain.encode())).decode()
        f.write("%s\t%s\n" % (plain, stored))
