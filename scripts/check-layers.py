#!/usr/bin/env python3
"""Checks that no engine layer uses a symbol defined by a layer above it.

The include paths keep a layer from including a higher layer's headers; this catches what they
cannot: a function of a higher layer declared by hand and called from below. Arguments: for
each layer, lowest first, "--layer NAME" followed by its object files.
"""
import subprocess
import sys


def symbols(objects, *flags):
    found = set()
    for obj in objects:
        out = subprocess.run(['nm', '-C', *flags, obj], capture_output=True, text=True, check=True)
        for line in out.stdout.splitlines():
            parts = line.split(maxsplit=2)
            if flags == ('-u',):
                found.add(line.split(maxsplit=1)[-1])
            elif len(parts) == 3 and parts[1] in 'TDBRVW':
                found.add(parts[2])
    return found


def main(argv):
    layers = []
    for arg in argv:
        if arg == '--layer':
            layers.append([None, []])
        elif layers and layers[-1][0] is None:
            layers[-1][0] = arg
        elif layers:
            layers[-1][1].append(arg)
    if len(layers) < 2 or any(not objs for _, objs in layers):
        print('usage: check-layers.py --layer NAME OBJECT... --layer NAME OBJECT...')
        return 2
    defined = [symbols(objs, '--defined-only', '-g') for _, objs in layers]
    used = [symbols(objs, '-u') for _, objs in layers]
    failures = 0
    for low in range(len(layers)):
        for high in range(low + 1, len(layers)):
            for name in sorted(used[low] & defined[high]):
                print(f'{layers[low][0]} uses {name} from {layers[high][0]}')
                failures += 1
    if failures:
        return 1
    print('layers: ' + ' < '.join(name for name, _ in layers) + ': none uses a layer above it')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
