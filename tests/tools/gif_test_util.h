// Reading GIF bytes back through Qt's own reader, which the player uses to load them.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

inline QImage decodeWithQt(const QByteArray &bytes) {
    return QImage::fromData(bytes, "GIF").convertToFormat(QImage::Format_ARGB32);
}

// Pixels with alpha below 128 must come back transparent, the others opaque in their
// unpremultiplied colour. Stops at the first difference so a broken file gives one message.
inline ::testing::AssertionResult sameUnderAlphaCutoff(const QImage &source,
                                                       const QImage &decoded) {
    const QImage src = source.convertToFormat(QImage::Format_ARGB32);
    if (decoded.size() != src.size())
        return ::testing::AssertionFailure()
               << "size " << decoded.width() << "x" << decoded.height() << ", expected "
               << src.width() << "x" << src.height();
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const QRgb s = src.pixel(x, y);
            const QRgb d = decoded.pixel(x, y);
            const QRgb want = qAlpha(s) < 128 ? 0u : (s | 0xff000000u);
            const bool ok = qAlpha(s) < 128 ? qAlpha(d) == 0 : d == want;
            if (!ok)
                return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is 0x"
                                                     << std::hex << d << ", expected 0x" << want;
        }
    return ::testing::AssertionSuccess();
}
