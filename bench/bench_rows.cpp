// Rows are tab-separated: work, value, unit, goal, detail (tabs and line ends in a field become
// spaces).
#include "bench_rows.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Replaces each separator with one space, so a field can't add a column or split the row.
std::string field(std::string text) {
    for (char &c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return text;
}

} // namespace

void benchRow(const std::string &work, double value, const std::string &unit,
              const std::string &goal, const std::string &detail) {
    char number[32];
    // Six significant digits: 1234567 is written as 1.23457e+06, which fits the buffer easily.
    std::snprintf(number, sizeof number, "%.6g", value);
    const std::string line = field(work) + "\t" + number + "\t" + field(unit) + "\t" + field(goal) +
                             "\t" + field(detail) + "\n";
    std::printf("bench row: %s", line.c_str());
    std::fflush(stdout);
    const char *path = std::getenv("TANSY_BENCH_ROWS");
    if (!path || !*path) return;
    // Append mode keeps the rows that earlier calls and programs wrote. A failed open is only
    // reported on standard error; the caller isn't told.
    if (FILE *file = std::fopen(path, "a")) {
        std::fputs(line.c_str(), file);
        std::fclose(file);
    } else {
        std::fprintf(stderr, "cannot append to %s\n", path);
    }
}
