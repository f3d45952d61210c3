#!/usr/bin/env python3
"""Writes options_data_vectors.txt: a discount-usage plain text and its stored
"OptionsData" form (Base64 without line breaks of the scrambled text, default
key), one case a line as "<plain>\t<stored>". Written straight from the
algorithm, apart from the C++ code, so the test compares two readings."""

import base64
import os
import sys

# The scrambler written apart from the C++ code, shared with its own vectors.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shared"))
from scrambler_vectors import scramble  # noqa: E402


CASES = [
    "FIRST20:0:0:PRODUCT;",
    "FIRST20:1:0:PRODUCT;BULK100:3:0:PRODUCT;CD2FREE:0:0:PRODUCT;",
    "SAVE:2:7:ORDER;save:0:0:SHIPPING;",
    # Longer than a Base64 line: the stored form still has none.
    "".join("CODE%02d:%d:0:ORDER;" % (n, n % 4) for n in range(12)),
]

with open(__file__.replace(".py", ".txt"), "w") as f:
    for plain in CASES:
        stored = base64.b64encode(scramble(plain.encode(), b"")).decode()
        f.write("%s\t%s\n" % (plain, stored))
