// The pool of coverage rows lent to instance fills: a free list of zeroed rows that grows to the
// most rows one row pass had borrowed at once and is kept for the next passes.
#include "yx_coverage_rows.h"

#include "yx_fill.h"

#include <memory>
#include <vector>

int32_t yxCoverageRows_emptyRow[FILL_COVERAGE_SIZE];

namespace {

struct Pool {
    std::vector<std::unique_ptr<int32_t[]>> rows; // every row made, lent or idle
    std::vector<int32_t *> idle;
};

Pool &pool() {
    static Pool p;
    return p;
}

} // namespace

int32_t *yxCoverageRows_borrow() {
    Pool &p = pool();
    if (p.idle.empty()) {
        p.rows.push_back(std::make_unique<int32_t[]>(FILL_COVERAGE_SIZE));
        return p.rows.back().get();
    }
    int32_t *row = p.idle.back();
    p.idle.pop_back();
    return row;
}

void yxCoverageRows_giveBack(int32_t *row) {
    if (row && row != yxCoverageRows_emptyRow) pool().idle.push_back(row);
}

size_t yxCoverageRows_idle() { return pool().idle.size(); }
