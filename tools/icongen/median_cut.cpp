/*
 * Reduces a colour histogram to a small palette and finds the closest palette entry for a colour.
 * medianCut() starts with one box holding all colours and keeps splitting the box with the largest
 * channel range, measuring both halves again after each split, then averages each box. Sorting and
 * fixed tie-breaking make the result depend on the histogram's contents alone.
 */
#include "median_cut.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace icongen {

namespace {

using Entry = std::pair<QRgb, int>; // colour, pixel count

int channel(QRgb c, int ch) { return ch == 0 ? qRed(c) : ch == 1 ? qGreen(c) : qBlue(c); }

struct Box {
    std::vector<Entry> entries;
    int widestChannel = 0;
    int range = 0;

    void measure() {
        std::array<int, 3> lo{255, 255, 255}, hi{0, 0, 0};
        for (const Entry &e : entries)
            for (int ch = 0; ch < 3; ++ch) {
                lo[ch] = std::min(lo[ch], channel(e.first, ch));
                hi[ch] = std::max(hi[ch], channel(e.first, ch));
            }
        // Starts below zero so that a single-colour box still gets range 0, which marks it as
        // unsplittable. On a tie the earlier channel wins, red before green before blue.
        range = -1;
        for (int ch = 0; ch < 3; ++ch)
            if (hi[ch] - lo[ch] > range) {
                range = hi[ch] - lo[ch];
                widestChannel = ch;
            }
    }

    QRgb mean() const {
        long long r = 0, g = 0, b = 0, n = 0;
        for (const Entry &e : entries) {
            r += static_cast<long long>(qRed(e.first)) * e.second;
            g += static_cast<long long>(qGreen(e.first)) * e.second;
            b += static_cast<long long>(qBlue(e.first)) * e.second;
            n += e.second;
        }
        // Adding n / 2 rounds to the nearest value: 3 pixels of 10 and 1 of 20 sum to 50, and (50
        // + 2) / 4 gives 13.
        if (n == 0) return qRgb(0, 0, 0);
        return qRgb(static_cast<int>((r + n / 2) / n), static_cast<int>((g + n / 2) / n),
                    static_cast<int>((b + n / 2) / n));
    }
};

} // namespace

QVector<QRgb> medianCut(const std::unordered_map<QRgb, int> &histogram, int maxColours) {
    QVector<QRgb> palette;
    if (histogram.empty() || maxColours <= 0) return palette;

    std::vector<Box> boxes(1);
    for (const auto &[colour, count] : histogram)
        boxes[0].entries.emplace_back(colour & 0xffffff, count);
    // The map's order is unspecified; sort so the palette does not depend on it.
    std::sort(boxes[0].entries.begin(), boxes[0].entries.end());
    boxes[0].measure();

    while (static_cast<int>(boxes.size()) < maxColours) {
        auto widest = std::max_element(boxes.begin(), boxes.end(), [](const Box &a, const Box &b) {
            return a.range < b.range;
        });
        if (widest->range <= 0) break; // every box holds a single colour
        // The reference is good only until push_back() below, which may move the boxes. A range
        // above 0 means at least two entries, so both halves get one.
        Box &box = *widest;
        const int ch = box.widestChannel;
        std::stable_sort(box.entries.begin(), box.entries.end(),
                         [ch](const Entry &a, const Entry &b) {
                             return channel(a.first, ch) < channel(b.first, ch);
                         });
        long long total = 0;
        for (const Entry &e : box.entries)
            total += e.second;
        // Split where half the pixels lie below, keeping at least one colour on each side.
        std::size_t cut = 1;
        long long below = box.entries[0].second;
        // Counts 2, 3, 4, 1 total 10: below reaches 5 at cut 2 and the loop stops. With 1, 1, 8
        // the size test stops it at cut 2, leaving the 8 for the upper box.
        while (cut + 1 < box.entries.size() && below * 2 < total)
            below += box.entries[cut++].second;
        Box upper;
        upper.entries.assign(box.entries.begin() + static_cast<std::ptrdiff_t>(cut),
                             box.entries.end());
        box.entries.resize(cut);
        box.measure();
        upper.measure();
        boxes.push_back(std::move(upper));
    }

    for (const Box &box : boxes)
        palette.append(box.mean());
    return palette;
}

// On equal distances the lower index wins. An empty palette also gives 0, so the palette needs at
// least one entry before the result is used as an index.
int nearestEntry(const QVector<QRgb> &palette, QRgb colour) {
    int best = 0;
    int bestDistance = 0x7fffffff;
    for (int i = 0; i < palette.size(); ++i) {
        const int dr = qRed(palette[i]) - qRed(colour);
        const int dg = qGreen(palette[i]) - qGreen(colour);
        const int db = qBlue(palette[i]) - qBlue(colour);
        // At most 3 * 255 * 255 = 195075, so it fits an int and stays below the starting distance.
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

} // namespace icongen
