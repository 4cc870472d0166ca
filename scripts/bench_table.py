#!/usr/bin/env python3
"""Prints one table of the benchmark figures against their goals.

The benchmark programs append their rows to one file (tab-separated: work, value, unit, goal,
detail; see bench/bench_rows.h). Each row with a goal ("<= 0.7", ">= 30") is "met" or "not met";
a goal whose row is missing (its program failed or skipped it) is listed as "not measured".

    scripts/bench_table.py ROWS_FILE
"""
import sys

# The goals every `make bench` is expected to show, by the start of their work text.
EXPECTED = [
    ("rasterise 300 blobs 240x320", "<= 0.7"),
    ("rasterise 300 blobs 1024x768", "<= 0.7"),
    ("cost per pixel", "<= 1"),
    ("interpreter loop_arithmetic", "<= 5"),
    ("interpreter object_members", "<= 5"),
    ("interpreter function_calls", "<= 5"),
    ("interpreter string_concat", "<= 5"),
    ("readMovie", "<= 3"),
    ("heap while loading", "<= 4"),
    ("heap per shape", "<= 8"),
    ("fps, 300 shapes", ""),
    ("fps, the same with text", ""),
]


def verdict(value, goal):
    if not goal:
        return "no goal"
    op, _, limit = goal.partition(" ")
    limit = float(limit)
    met = value <= limit if op == "<=" else value >= limit
    return "met" if met else "not met"


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    rows = []
    try:
        with open(sys.argv[1], encoding="utf-8") as f:
            for line in f:
                parts = line.rstrip("\n").split("\t")
                if len(parts) == 5:
                    rows.append(parts)
    except OSError as e:
        print(f"bench_table: cannot read {sys.argv[1]}: {e.strerror}", file=sys.stderr)
    # In the order of the goals above; rows of no listed goal last.
    def rank(row):
        starts = [i for i, (start, _) in enumerate(EXPECTED) if row[0].startswith(start)]
        return starts[0] if starts else len(EXPECTED)

    rows.sort(key=rank)
    table = []
    for work, value, unit, goal, detail in rows:
        v = float(value)
        shown = f"{v:.2f}" if unit != "x" else f"{v:.2f}x"
        if unit not in ("x", ""):
            shown += f" {unit}"
        table.append((work, shown, goal + (f" {unit}" if goal and unit != "x" else ""),
                      verdict(v, goal), detail))
    for start, goal in EXPECTED:
        if not any(r[0].startswith(start) for r in rows):
            table.append((start + " ...", "-", goal, "not measured", "its program failed or skipped it"))
    headers = ("work", "measured", "goal", "status", "detail")
    widths = [max(len(h), *(len(r[i]) for r in table)) if table else len(h)
              for i, h in enumerate(headers[:4])]
    print()
    print("== benchmark table (engine / anchor ratios: median of alternated pairs, min..max)")
    print("  ".join(h.ljust(w) for h, w in zip(headers[:4], widths)) + "  " + headers[4])
    for r in table:
        print("  ".join(c.ljust(w) for c, w in zip(r[:4], widths)) + "  " + r[4])
    return 0


if __name__ == "__main__":
    sys.exit(main())
