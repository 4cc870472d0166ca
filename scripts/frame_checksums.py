#!/usr/bin/env python3
"""Checksums of the frames tansy-swf draws for every peer movie, in low and high quality.

    frame_checksums.py TANSY_SWF                  one line per movie and quality
    frame_checksums.py --compare A B              the movies whose frames differ between A and B

Each movie under the peer folders (conformance, reference, corpus; a folder that is absent is
skipped) is rendered for --frames frames with every frame written (`%d` in the output name),
with a fixed start for the scripts' random numbers, and the PNG files of all its frames are
hashed in frame order together with the exit status. Renders run in --jobs parallel processes.
Exits 1 when --compare finds a difference.
"""

import argparse
import concurrent.futures
import hashlib
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_PEERS = os.path.normpath(os.path.join(HERE, "..", "..", "shared", "peer-swfs"))
SUITES = ("conformance", "reference", "corpus")
QUALITIES = ("low", "high")


def find_movies(peers):
    movies = []
    for suite in SUITES:
        root = os.path.join(peers, suite)
        if not os.path.isdir(root):
            print(f"skipping {root}: absent", file=sys.stderr)
            continue
        for folder, _, files in os.walk(root):
            for name in files:
                if name.lower().endswith(".swf"):
                    movies.append(os.path.relpath(os.path.join(folder, name), peers))
    return sorted(movies)


def checksum(binary, peers, movie, quality, frames, timeout):
    """The hash of every frame's PNG (in order) and the exit status of one render."""
    with tempfile.TemporaryDirectory(prefix="tansy-frames-") as out:
        command = [binary, "render", os.path.join(peers, movie), "-o",
                   os.path.join(out, "frame%d.png"), "--frames", str(frames),
                   "--quality", quality, "--random-start", "1"]
        try:
            result = subprocess.run(command, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL, timeout=timeout)
            status = str(result.returncode)
        except subprocess.TimeoutExpired:
            status = "timeout"
        digest = hashlib.sha256(status.encode())
        numbered = []
        for name in os.listdir(out):
            if name.startswith("frame") and name.endswith(".png"):
                numbered.append((int(name[5:-4]), name))
        for _, name in sorted(numbered):
            with open(os.path.join(out, name), "rb") as f:
                digest.update(f.read())
        return f"{digest.hexdigest()[:16]} rc={status} frames={len(numbered)}"


def checksums(binary, peers, movies, frames, jobs, timeout):
    tasks = [(movie, quality) for movie in movies for quality in QUALITIES]
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        results = pool.map(lambda t: checksum(binary, peers, t[0], t[1], frames, timeout), tasks)
        return dict(zip(tasks, results))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary", nargs="?", help="the tansy-swf to checksum")
    parser.add_argument("--compare", nargs=2, metavar=("A", "B"),
                        help="run two tansy-swf builds and list the movies that differ")
    parser.add_argument("--peers", default=DEFAULT_PEERS, help="folder of the peer movies")
    parser.add_argument("--frames", type=int, default=20, help="frames per movie (20)")
    parser.add_argument("--jobs", type=int, default=4, help="renders at a time (4)")
    parser.add_argument("--timeout", type=float, default=120, help="seconds per render (120)")
    parser.add_argument("--only", default="", help="only movies whose path holds this text")
    args = parser.parse_args()
    if bool(args.binary) == bool(args.compare):
        parser.error("give either TANSY_SWF or --compare A B")

    movies = [m for m in find_movies(args.peers) if args.only in m]
    if not movies:
        print("no peer movies found; nothing to check")
        return 0
    if args.binary:
        for (movie, quality), line in sorted(
                checksums(args.binary, args.peers, movies, args.frames, args.jobs,
                          args.timeout).items()):
            print(f"{movie} {quality} {line}")
        return 0

    a = checksums(args.compare[0], args.peers, movies, args.frames, args.jobs, args.timeout)
    b = checksums(args.compare[1], args.peers, movies, args.frames, args.jobs, args.timeout)
    differ = sorted(key for key in a if a[key] != b[key])
    for movie, quality in differ:
        print(f"differs: {movie} {quality}: {a[(movie, quality)]} / {b[(movie, quality)]}")
    print(f"{len(a)} renders of {len(movies)} movies compared, {len(differ)} differ")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
