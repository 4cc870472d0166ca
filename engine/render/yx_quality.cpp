// The drawing quality in force for the edges built next.
#include "yx_quality.h"

#include <cstring>

namespace {

// One process-wide setting, low until set, sits behind the setter and getter; the other two
// functions convert qualities to and from names without touching it.
yxQuality current = YX_QUALITY_LOW;

} // namespace

void yxRender_setQuality(yxQuality quality) {
    // Any value but high is stored as low, so the getter returns only these two.
    current = quality == YX_QUALITY_HIGH ? YX_QUALITY_HIGH : YX_QUALITY_LOW;
}

yxQuality yxRender_getQuality() { return current; }

bool yxQuality_parse(const char *name, yxQuality *quality) {
    if (!name || !quality) return false;
    // The match is exact and case-sensitive: "High" fails.
    if (std::strcmp(name, "low") == 0) {
        *quality = YX_QUALITY_LOW;
        return true;
    }
    if (std::strcmp(name, "high") == 0) {
        *quality = YX_QUALITY_HIGH;
        return true;
    }
    return false;
}

const char *yxQuality_name(yxQuality quality) {
    return quality == YX_QUALITY_HIGH ? "high" : "low";
}
