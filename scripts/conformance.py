#!/usr/bin/env python3
"""Trace conformance report: plays every test movie of the peer conformance folder with
`tansy-swf trace` and compares what its scripts trace with the recorded output.

    scripts/conformance.py [--tool build/tansy-swf] [--folder DIR] [--timeout 10] [--jobs N]
                           [--lines 5] [NAME_PART ...]

Each test folder holds test.swf, output.txt (one trace text a line) and test.toml, whose
num_frames (or num_ticks) says how many frames the recording ran (1 when neither is given).
A test with an input.json is driven by its pointer and key events (`--input`); its line says
"with input". Only a trailing line feed and CRLF line ends are normalised.

This is a report, not a gate: the exit status is 0 whatever the results, and also when the
folder is absent (it says so). It is 2 only when the report cannot run at all (no tool).
"""

import argparse
import concurrent.futures
import os
import signal
import subprocess
import sys
import tomllib

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_FOLDER = os.path.join(
    os.environ.get("TANSY_PEER_SWFS", os.path.join(REPO, "..", "shared", "peer-swfs")),
    "conformance")


class Result:
    def __init__(self, name, status, note="", diff=None):
        self.name = name
        self.status = status  # "pass", "FAIL", "skip"
        self.note = note
        self.diff = diff or []
        self.with_input = False  # driven by the test's input.json


def read_frames(toml_path):
    """Frames the recording ran: num_frames, else num_ticks, else 1."""
    with open(toml_path, "rb") as f:
        data = tomllib.load(f)
    for key in ("num_frames", "num_ticks"):
        value = data.get(key)
        if isinstance(value, int) and not isinstance(value, bool) and value >= 1:
            return value
    return 1


def normalised_lines(data):
    """The text as lines: CRLF read as LF, one trailing line feed dropped."""
    text = data.decode("utf-8", errors="replace").replace("\r\n", "\n")
    if text.endswith("\n"):
        text = text[:-1]
    return text.split("\n") if text else []


def shown(line, width=120):
    """The line quoted, cut to about width characters."""
    return repr(line) if len(line) <= width else repr(line[:width]) + "..."


def first_differences(expected, actual, limit):
    """The first limit differing lines of the two line lists, each with what was expected."""
    out = []
    count = 0
    for i in range(max(len(expected), len(actual))):
        want = expected[i] if i < len(expected) else None
        got = actual[i] if i < len(actual) else None
        if want == got:
            continue
        where = "line %d:" % (i + 1)
        if want is None:
            out.append("%s extra    %s" % (where, shown(got)))
        elif got is None:
            out.append("%s missing  %s" % (where, shown(want)))
        else:
            out.append("%s expected %s" % (where, shown(want)))
            out.append("%s got      %s" % (" " * len(where), shown(got)))
        count += 1
        if count >= limit:
            break
    if len(expected) != len(actual):
        out.append("(%d lines expected, %d traced)" % (len(expected), len(actual)))
    return out


def run_test(tool, folder, name, timeout, lines):
    test = os.path.join(folder, name)
    events = os.path.join(test, "input.json")
    with_input = os.path.exists(events)
    try:
        frames = read_frames(os.path.join(test, "test.toml"))
        with open(os.path.join(test, "output.txt"), "rb") as f:
            expected = normalised_lines(f.read())
    except (OSError, tomllib.TOMLDecodeError) as error:
        return Result(name, "skip", "unreadable test: %s" % error)
    # The path goes to the tool as one argument: no shell sees it.
    argv = [tool, "trace", os.path.join(test, "test.swf"), "--frames", str(frames)]
    if with_input:
        argv += ["--input", os.path.abspath(events)]
    result = run_tool(argv, name, frames, timeout, lines, expected)
    if with_input:
        result.with_input = True
        result.note = ("with input; " + result.note) if result.note else "with input"
    return result


def run_tool(argv, name, frames, timeout, lines, expected):
    """Runs the tool and compares what it traced with the expected lines."""
    try:
        run = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, timeout=timeout)
    except subprocess.TimeoutExpired:
        return Result(name, "FAIL", "timeout (%g s, %d frames)" % (timeout, frames))
    if run.returncode < 0:
        return Result(name, "FAIL", "crashed (signal %d)" % -run.returncode)
    actual = normalised_lines(run.stdout)
    note = ""
    if run.returncode != 0:
        errors = run.stderr.decode("utf-8", errors="replace").strip().splitlines()
        note = "exit status %d%s" % (run.returncode, ": " + errors[-1] if errors else "")
    if actual == expected:
        return Result(name, "pass", note)
    return Result(name, "FAIL", note, first_differences(expected, actual, lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tool", default=os.path.join(REPO, "build", "tansy-swf"))
    parser.add_argument("--folder", default=DEFAULT_FOLDER)
    parser.add_argument("--timeout", type=float, default=10.0, help="seconds per test")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--lines", type=int, default=5, help="difference lines per failure")
    parser.add_argument("names", nargs="*", help="run only tests whose name holds one of these")
    args = parser.parse_args()
    # A reader that stops early (| head) ends the report quietly.
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)

    if not (os.path.isfile(args.tool) and os.access(args.tool, os.X_OK)):
        print("conformance: no tansy-swf at %s (build it first: make build)" % args.tool,
              file=sys.stderr)
        return 2
    if not os.path.isdir(args.folder):
        print("conformance: no conformance folder at %s; nothing to report" % args.folder)
        return 0
    names = sorted(entry for entry in os.listdir(args.folder)
                   if os.path.isfile(os.path.join(args.folder, entry, "test.swf")))
    if args.names:
        names = [n for n in names if any(part in n for part in args.names)]

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        results = list(pool.map(
            lambda n: run_test(args.tool, args.folder, n, args.timeout, args.lines), names))

    width = max([len(r.name) for r in results] + [4])
    for r in results:
        print(("%-4s  %-*s  %s" % (r.status, width, r.name, r.note)).rstrip())
    failures = [r for r in results if r.status == "FAIL" and r.diff]
    if failures:
        print()
    for r in failures:
        print("== %s" % r.name)
        for line in r.diff:
            print("   " + line)
    counts = {status: sum(1 for r in results if r.status == status)
              for status in ("pass", "FAIL", "skip")}
    run = counts["pass"] + counts["FAIL"]
    print()
    print("conformance: %d passed, %d failed, %d skipped of %d tests (%.1f%% of those run pass)"
          % (counts["pass"], counts["FAIL"], counts["skip"], len(results),
             100.0 * counts["pass"] / run if run else 0.0))
    driven = [r for r in results if r.with_input]
    if driven:
        print("conformance with input: %d passed, %d failed of %d tests"
              % (sum(1 for r in driven if r.status == "pass"),
                 sum(1 for r in driven if r.status == "FAIL"), len(driven)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
