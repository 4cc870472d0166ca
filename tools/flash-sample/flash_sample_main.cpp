// Writes the viewer's bundled sample movie to the file named on the command line.
#include "flash_sample_movie.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: flash-sample OUTPUT.swf\n");
        return 2;
    }
    const std::vector<uint8_t> bytes = flash_sample::movie();
    FILE *out = fopen(argv[1], "wb");
    if (!out) {
        perror(argv[1]);
        return 1;
    }
    const bool written = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (fclose(out) != 0 || !written) {
        fprintf(stderr, "flash-sample: cannot write %s\n", argv[1]);
        remove(argv[1]);
        return 1;
    }
    return 0;
}
