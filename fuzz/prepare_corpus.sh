#!/usr/bin/env bash
# prepare_corpus.sh BUILD_DIR: fills BUILD_DIR/corpus/<target>/ for every fuzz target with the
# peer movies (../shared/peer-swfs, or $TANSY_PEER_SWFS) and the writer-made seeds; the script
# target (run_actions_fuzz) gets the writer-made scripts and the action blocks of the peer
# conformance movies instead (SWF 6 or lower: the action set the engine runs; the other peer
# movies' blocks are mostly later actions and would only slow its start). Files are copied into
# the build tree, never into the repository; inputs the fuzzer added stay.
set -euo pipefail
build=$1
repo=$(cd "$(dirname "$0")/.." && pwd)
peers=${TANSY_PEER_SWFS:-$repo/../shared/peer-swfs}
# Peer movies left out of the playing target's corpus: playing them for 30 frames under the
# fuzz build's instrumentation takes longer than the 10 s one input may take in run.sh (hundreds
# of clips whose shapes turn every frame, so every frame tessellates them all again). The
# peer-file test of the sanitizer build still plays them.
too_slow_to_play=(
    from_shumway__acid__acid-bitmap-draw_quality_high.swf
    from_shumway__acid__acid-bitmap-draw_quality_low.swf
)
shopt -s nullglob
targets=("$build"/fuzz/*_fuzz)
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build/fuzz" >&2; exit 1; }
for target in "${targets[@]}"; do
    corpus=$build/corpus/$(basename "$target")
    mkdir -p "$corpus"
    if [ "$(basename "$target")" = run_actions_fuzz ]; then
        if [ -d "$peers/conformance" ]; then
            "$build/fuzz/make_fuzz_seeds" --actions "$corpus" "$peers/conformance"
        else
            echo "prepare_corpus: no peer movies at $peers/conformance; writer-made scripts only"
            "$build/fuzz/make_fuzz_seeds" --actions "$corpus"
        fi
        echo "corpus $corpus: $(ls "$corpus" | wc -l) inputs"
        continue
    fi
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
    if [ "$(basename "$target")" = play_movie_fuzz ]; then
        for movie in "${too_slow_to_play[@]}"; do
            rm -f "$corpus/$movie" "$corpus/$movie.fws"
        done
    fi
    echo "corpus $corpus: $(ls "$corpus" | wc -l) inputs"
done
