#!/usr/bin/env python3
"""What a screenshot of the client's window shows of the client's own page.

usage: import -window <id> -depth 8 ppm:- | page_pixels.py
Prints "button <x> <y>" (the centre of the page's button, found by its
colour, in window coordinates; "button none" when there is none) and
"dark <fraction>" (the share of the window in the page's dark background).
"""
import sys

BUTTON = (0x2F, 0x6B, 0xF2)
DARK = (0x16, 0x17, 0x1B)


def near(pixel, colour):
    return all(abs(a - b) <= 4 for a, b in zip(pixel, colour))


def read_ppm(data):
    # Header: P6, width, height, maximum; comments are not written by import.
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        sys.exit("not an 8-bit PPM")
    return int(fields[1]), int(fields[2]), data[at + 1:]


def main():
    width, height, pixels = read_ppm(sys.stdin.buffer.read())
    xs, ys, dark = [], [], 0
    # Every other pixel both ways: the button is far larger than that.
    for y in range(0, height, 2):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        for x in range(0, width, 2):
            pixel = row[x * 3:x * 3 + 3]
            if near(pixel, BUTTON):
                xs.append(x)
                ys.append(y)
            elif near(pixel, DARK):
                dark += 1
    if xs:
        print(f"button {(min(xs) + max(xs)) // 2} {(min(ys) + max(ys)) // 2}")
    else:
        print("button none")
    print(f"dark {dark / (((width + 1) // 2) * ((height + 1) // 2)):.2f}")


main()
