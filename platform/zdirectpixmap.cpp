/*
 * Allocates the pixel image and starts it as opaque black.
 */
#include "zdirectpixmap.h"

ZDirectPixmap::ZDirectPixmap(int width, int height, int depth)
    : image_(width, height, QImage::Format_RGB32), depth_(depth) {
    image_.fill(0xff000000u);
}
