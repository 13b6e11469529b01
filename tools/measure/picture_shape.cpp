/*
 * Gathers count, sums and squares of the bright pixels' coordinates in one pass, then takes four
 * standard deviations along each axis as the shape's size.
 */
#include "measure/picture_shape.h"

#include <cmath>

ShapeSize shapeSize(const Surface& picture, double threshold) {
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const Pixel565 p = picture.pixels[y * picture.width + x];
            // Pure red (0xF800) sums to 1.0: counted at a threshold of 0.9, skipped at 1.0.
            if ((p >> 11) / 31.0 + ((p >> 5) & 63) / 63.0 + (p & 31) / 31.0 <= threshold) continue;
            n += 1;
            sx += x;
            sy += y;
            sxx += static_cast<double>(x) * x;
            syy += static_cast<double>(y) * y;
        }
    ShapeSize s;
    // No pixel passed: the size stays 0 x 0 and nothing is divided by zero.
    if (n == 0) return s;
    // A filled ellipse of semi-axes a and b has variances a^2 / 4 and b^2 / 4.
    s.widthPixels = 4.0 * std::sqrt(sxx / n - (sx / n) * (sx / n));
    s.heightPixels = 4.0 * std::sqrt(syy / n - (sy / n) * (sy / n));
    return s;
}
