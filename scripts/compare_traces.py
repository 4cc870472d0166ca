#!/usr/bin/env python3
"""Trace identity of two tansy-swf builds: plays every test movie of the peer conformance folder
with `tansy-swf trace` under both (the frames its test.toml names, its input.json when it has
one) and lists the movies whose standard output, standard error or exit status differ. Speed and
memory work must leave every trace as it was; this shows it. Exit status 0 when all are the same,
1 when some differ, 2 when a tool or the folder is missing."""

import argparse
import concurrent.futures
import os
import subprocess
import sys
import tomllib


def frames_of(test):
    """Frames the recording ran: num_frames, else num_ticks, else 1."""
    try:
        with open(os.path.join(test, "test.toml"), "rb") as f:
            data = tomllib.load(f)
        return int(data.get("num_frames", data.get("num_ticks", 1)))
    except (OSError, ValueError, tomllib.TOMLDecodeError):
        return 1


def play(tool, test, timeout):
    argv = [tool, "trace", os.path.join(test, "test.swf"), "--frames", str(frames_of(test))]
    events = os.path.join(test, "input.json")
    if os.path.exists(events):
        argv += ["--input", events]
    try:
        run = subprocess.run(argv, capture_output=True, timeout=timeout)
        return run.returncode, run.stdout, run.stderr
    except subprocess.TimeoutExpired:
        return "timeout", b"", b""


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("before", help="the tansy-swf to compare with")
    parser.add_argument("after", help="the tansy-swf under test")
    parser.add_argument("--folder", default=os.path.join(here, "..", "..", "shared", "peer-swfs",
                                                         "conformance"))
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--timeout", type=float, default=20, help="seconds per run")
    args = parser.parse_args()
    for tool in (args.before, args.after):
        if not (os.path.isfile(tool) and os.access(tool, os.X_OK)):
            print("compare_traces: no tansy-swf at %s" % tool, file=sys.stderr)
            return 2
    if not os.path.isdir(args.folder):
        print("compare_traces: no conformance folder at %s" % args.folder, file=sys.stderr)
        return 2
    names = sorted(n for n in os.listdir(args.folder)
                   if os.path.isfile(os.path.join(args.folder, n, "test.swf")))

    def compare(name):
        test = os.path.join(args.folder, name)
        return name, play(args.before, test, args.timeout) == play(args.after, test, args.timeout)

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        results = list(pool.map(compare, names))
    different = [name for name, same in results if not same]
    for name in different:
        print("differs:", name)
    print("compare_traces: %d movies, %d identical, %d different"
          % (len(names), len(names) - len(different), len(different)))
    return 1 if different else 0


if __name__ == "__main__":
    sys.exit(main())
