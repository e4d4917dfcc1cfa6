#!/usr/bin/env python3
"""The peer of `velmora-content csv` in Python: the csv module reads the table,
json writes each row as one compact object (32-bit integers and floats as
numbers, the rest as text), the rows framed as the tool frames them. On the
benchmark's table its output is the tool's, byte for byte."""
import csv
import json
import re
import sys

SPACE = " \t\n\v\f\r"
NUMBER_START = set("0123456789+-." + SPACE)
INTEGER = re.compile(r"[ \t\n\v\f\r]*[+-]?[0-9]+[ \t\n\v\f\r]*\Z")
FLOAT = re.compile(r"[ \t\n\v\f\r]*[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?[ \t\n\v\f\r]*\Z")


def cell(text):
    if '"' in text or "\\" in text:
        text = text.strip('"').replace("\\", "")
    if not text or text[0] not in NUMBER_START:
        return text
    if INTEGER.match(text):
        value = int(text)
        if -2**31 <= value < 2**31:
            return value
    if FLOAT.match(text):
        return float(text)
    return text


def main(path):
    with open(path, newline="", encoding="utf-8", errors="replace") as f:
        rows = csv.reader(f)
        header = next(rows, None)
        out = []
        dumps = json.JSONEncoder(ensure_ascii=False, separators=(",", ":")).encode
        for row in rows:
            if not row or not row[0]:
                continue
            out.append(dumps({k: cell(v) for k, v in zip(header, row)}))
    sys.stdout.write("[" + "".join(("\n" if i == 0 else ",\n") + r for i, r in enumerate(out)) +
                     ("]\n" if not out else "\n]\n"))


main(sys.argv[1])
