// Coverage rows lent to the fills of shape instances while a row pass writes them.
//
// A shape instance's fill holds no coverage row of its own: between row passes its coverage is
// the shared empty row (all zero, never written), and its first write in a pass borrows a
// zeroed row here, which the pass clears over the columns it touched and gives back once the
// fill is painted. The rows alive are so as many as the fills one row pass touches at a time,
// whatever the number of instances and fills on screen.
#pragma once

#include <cstddef>
#include <cstdint>

// FILL_COVERAGE_SIZE zeros; nothing may write them.
extern int32_t yxCoverageRows_emptyRow[];
inline int32_t *yxCoverageRows_empty() { return yxCoverageRows_emptyRow; }
// A row of FILL_COVERAGE_SIZE zeros, owned by the pool.
int32_t *yxCoverageRows_borrow();
// Takes a borrowed row back; every column must be zero again.
void yxCoverageRows_giveBack(int32_t *row);
// Rows the pool holds that are not lent out.
size_t yxCoverageRows_idle();
