#!/usr/bin/env bash
# prepare_corpus.sh BUILD_DIR: fills BUILD_DIR/corpus/<target>/ for every fuzz target with the
# peer movies (../shared/peer-swfs, or $TANSY_PEER_SWFS) and the writer-made seeds. Files are
# copied into the build tree, never into the repository; inputs the fuzzer added stay.
set -euo pipefail
build=$1
repo=$(cd "$(dirname "$0")/.." && pwd)
peers=${TANSY_PEER_SWFS:-$repo/../shared/peer-swfs}
shopt -s nullglob
targets=("$build"/fuzz/*_fuzz)
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build/fuzz" >&2; exit 1; }
for target in "${targets[@]}"; do
    corpus=$build/corpus/$(basename "$target")
    mkdir -p "$corpus"
    if [ -d "$peers" ]; then
        movies=("$peers"/corpus/*.swf)
        [ ${#movies[@]} -eq 0 ] || cp -n "${movies[@]}" "$corpus/"
        for movie in "$peers"/conformance/*/test.swf; do
            name=$(basename "$(dirname "$movie")")
            cp -n "$movie" "$corpus/conformance__$name.swf"
        done
    else
        echo "prepare_corpus: no peer movies at $peers; writer-made seeds only"
    fi
    chmod -R u+w "$corpus"
    "$build/fuzz/make_fuzz_seeds" "$corpus"
    echo "corpus $corpus: $(ls "$corpus" | wc -l) inputs"
done
