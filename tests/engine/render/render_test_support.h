// Helpers for the render tests: engine messages captured instead of printed, and images made
// from a list of pixels.
#pragma once

#include "yx_diagnostics.h"
#include "yx_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Field-wise comparison and printing, so EXPECT_EQ shows the values.
inline bool operator==(const yxRect &r, const yxRect &s) {
    return r.xMin == s.xMin && r.xMax == s.xMax && r.yMin == s.yMin && r.yMax == s.yMax;
}
inline void PrintTo(const yxRect &r, std::ostream *os) {
    *os << "(" << r.xMin << ", " << r.xMax << ", " << r.yMin << ", " << r.yMax << ")";
}
inline bool operator==(const yxMatrix &m, const yxMatrix &n) { return yxMatrix_equals(m, n); }
inline void PrintTo(const yxMatrix &m, std::ostream *os) {
    *os << "(" << m.a << ", " << m.b << ", " << m.c << ", " << m.d << ", " << m.tx << ", " << m.ty
        << ")";
}
inline bool operator==(const yxCXform &x, const yxCXform &y) { return yxCXform_equals(x, y); }
inline void PrintTo(const yxCXform &x, std::ostream *os) {
    *os << "(" << x.rMult << ", " << x.gMult << ", " << x.bMult << ", " << x.aMult << ", " << x.rAdd
        << ", " << x.gAdd << ", " << x.bAdd << ", " << x.aAdd << ")";
}

// Collects yx_warning and yx_fatal texts while alive (a fatal message then returns to the
// engine instead of ending the process).
class CapturedMessages {
public:
    CapturedMessages() {
        warnings().clear();
        fatals().clear();
        yx_setWarningHandler([](const char *text) { warnings().push_back(text); });
        yx_setFatalHandler([](const char *text) { fatals().push_back(text); });
    }
    ~CapturedMessages() {
        yx_setWarningHandler(nullptr);
        yx_setFatalHandler(nullptr);
    }
    CapturedMessages(const CapturedMessages &) = delete;
    CapturedMessages &operator=(const CapturedMessages &) = delete;

    static std::vector<std::string> &warnings() {
        static std::vector<std::string> texts;
        return texts;
    }
    static std::vector<std::string> &fatals() {
        static std::vector<std::string> texts;
        return texts;
    }
};

struct ImageDeleter {
    void operator()(yxImage *image) const { yxImage_free(image); }
};
using ImagePtr = std::unique_ptr<yxImage, ImageDeleter>;

// A width x height image holding pixels row by row.
inline ImagePtr makeImage(int width, int height, const std::vector<uint32_t> &pixels) {
    ImagePtr image(yxImage_new(width, height));
    EXPECT_NE(image, nullptr);
    if (!image) return image;
    EXPECT_EQ(pixels.size(), static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            yxImage_getRow(image.get(), y)[x] = pixels[static_cast<size_t>(y * width + x)];
    return image;
}
