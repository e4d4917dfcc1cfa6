#!/usr/bin/env python3
"""The peer of `velmora-content csv` in Python: the csv module reads the table,
json writes each row as one compact object (numbers as numbers), the rows
framed as the tool frames them."""
import csv
import json
import sys


def cell(text):
    text = text.strip('"').replace("\\", "")
    try:
        return int(text)
    except ValueError:
        pass
    try:
        return float(text)
    except ValueError:
        return text


def main(path):
    with open(path, newline="", encoding="utf-8", errors="replace") as f:
        rows = csv.reader(f)
        header = next(rows, None)
        out = []
        for row in rows:
            if not row or not row[0]:
                continue
            out.append(json.dumps({k: cell(v) for k, v in zip(header, row)}, ensure_ascii=False, separators=(",", ":")))
    sys.stdout.write("[" + "".join(("\n" if i == 0 else ",\n") + r for i, r in enumerate(out)) +
                     ("]\n" if not out else "\n]\n"))


main(sys.argv[1])
