#include "assets/pictures.h"

#include <algorithm>
#include <cmath>

#include "common/pixel_aspect.h"
#include "graphics/frame_geometry.h"

namespace {

constexpr float kPi = 3.14159265f;

struct Vec {
    float x = 0, y = 0, z = 0;
};
Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec operator*(Vec a, float k) {
    return {a.x * k, a.y * k, a.z * k};
}
float dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
float length(Vec a) {
    return std::sqrt(dot(a, a));
}
Vec normalize(Vec a) {
    return a * (1.0f / std::max(1e-6f, length(a)));
}

Vec rotateX(Vec p, float a) {
    return {p.x, p.y * std::cos(a) - p.z * std::sin(a), p.y * std::sin(a) + p.z * std::cos(a)};
}
Vec rotateY(Vec p, float a) {
    return {p.x * std::cos(a) + p.z * std::sin(a), p.y, -p.x * std::sin(a) + p.z * std::cos(a)};
}

const Vec kLight = normalize(Vec{-0.55f, -0.65f, 0.55f});

// The three pictures that take turns on the same path: round things fill
// their width, and 80 rows make them round on screen. Their width and
// height together stay under 190 so that the box never meets the planet's
// along the two paths.
constexpr int kJWidth = 96, kJHeight = 80;

float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Diffuse and a tight highlight for a surface normal seen along +z.
float diffuse(Vec n) {
    return std::max(0.0f, dot(n, kLight));
}
float highlight(Vec n, float power) {
    const Vec h = normalize(kLight + Vec{0, 0, 1});
    return std::pow(std::max(0.0f, dot(n, h)), power);
}

// Where a picture's pixels lie in the plane its shading function sees: u to
// the right, v down, the same unit both ways on screen. Rows are
// `rowAspect` times as tall as columns are wide (the presentation's pixels
// unless said), so a circle of the plane is round on screen.
struct View {
    float centreX = 0, centreY = 0;  // in pixels from the top left corner
    float pixelsPerUnit = 1;         // across
    float rowAspect = static_cast<float>(kPixelAspect);
};

// The view that puts the plane's -1..1 across the picture's width, centred.
View fitWidth(int w, int h) {
    return {static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f,
            static_cast<float>(w) * 0.5f};
}

// Renders with 3 x 3 supersampling.
template <typename Shade>
Canvas render(int w, int h, View view, Shade shade) {
    Canvas canvas(w, h);
    const float aspect = view.rowAspect;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Colour sum;
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx) {
                    const float u = (static_cast<float>(x) +
                                     (static_cast<float>(sx) + 0.5f) / 3.0f - view.centreX) /
                                    view.pixelsPerUnit;
                    const float v = (static_cast<float>(y) +
                                     (static_cast<float>(sy) + 0.5f) / 3.0f - view.centreY) *
                                    aspect / view.pixelsPerUnit;
                    sum = sum + shade(u, v);
                }
            canvas.at(x, y) = sum * (1.0f / 9.0f);
        }
    return canvas;
}

// The intro's sun in a plane where its core has radius 0.5 and its rays end
// at 1: a dim red sun with a thin bright rim and short rays, in a faint glow.
Colour tolvikShade(float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    const float a = std::atan2(v, u);
    Colour c;
    const float coreRadius = 0.5f;
    if (r < coreRadius) {
        const float z = std::sqrt(coreRadius * coreRadius - r * r) / coreRadius;
        const Vec n = normalize(Vec{u / coreRadius, v / coreRadius, z});
        const float swirl =
            0.5f + 0.5f * std::sin(r * 26.0f + std::sin(a * 3.0f + r * 9.0f) * 1.6f);
        const Colour surface = mix(Colour{0.32f, 0.02f, 0.08f}, Colour{0.5f, 0.06f, 0.05f}, swirl);
        c = surface * (0.45f + 0.7f * diffuse(n)) +
            Colour{1.0f, 0.55f, 0.35f} * (0.35f * highlight(n, 60.0f));
    }
    // The rim.
    c = c + Colour{1.0f, 0.5f, 0.12f} * (0.85f * std::exp(-std::pow((r - 0.53f) / 0.035f, 2.0f)));
    // Twelve rays, tapering to their tips at 1.
    const float ray = std::pow(std::abs(std::cos(a * 6.0f)), 40.0f) * smoothstep(0.5f, 0.6f, r) *
                      (1.0f - smoothstep(0.6f, 1.0f, r));
    c = c + Colour{0.75f, 0.22f, 0.05f} * ray;
    // A faint glow, gone at 1.3.
    c = c + Colour{0.28f, 0.03f, 0.1f} * (0.4f * std::pow(std::max(0.0f, 1.0f - r / 1.3f), 3.0f));
    return c;
}

}  // namespace

Canvas drawTolvik() {
    // The intro flickers this picture at a random brightness every frame, so
    // it is kept dark, and small where it is bright. It sits low in its box,
    // below the planet's path at the start of the main scene, when it is
    // still there.
    return render(112, 112, View{56.0f, 80.0f, 36.0f}, tolvikShade);
}

RgbaImage drawIcon(int side) {
    // Round on square pixels, the tips of the rays at the edges.
    const float half = static_cast<float>(side) * 0.5f;
    const View view{half, half, half, 1.0f};
    const Canvas light = render(side, side, view, tolvikShade);
    // The sun's core hides what is behind it; its rim, rays and glow are
    // light added to what is behind, which over nothing is a colour at the
    // coverage of its brightest channel (the same light, over black, as the
    // picture drawn on black).
    const Canvas core = render(side, side, view, [](float u, float v) {
        return Colour{u * u + v * v < 0.5f * 0.5f ? 1.0f : 0.0f, 0.0f, 0.0f};
    });
    RgbaImage image{side, side, {}};
    image.rgba.reserve(light.pixels.size() * 4);
    auto level = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (std::size_t i = 0; i < light.pixels.size(); ++i) {
        const Colour& c = light.pixels[i];
        const float alpha = std::clamp(std::max({core.pixels[i].r, c.r, c.g, c.b}), 0.0f, 1.0f);
        for (float v : {c.r, c.g, c.b}) image.rgba.push_back(alpha > 0 ? level(v / alpha) : 0);
        image.rgba.push_back(level(alpha));
    }
    return image;
}

Canvas drawVelkor() {
    return render(128, 47, View{64.0f, 23.5f, 28.0f}, [](float u, float v) {
        // Coordinates: the picture is 2.29 wide and 1 tall in these units, on screen.
        const float radius = 0.78f;
        const Vec ringNormal = normalize(Vec{-0.18f, 1.0f, 0.34f});
        // Black around it: the box is drawn opaque, and anything in its margin
        // would show the box.
        Colour c;
        const float rr = u * u + v * v;
        const float sphereZ = rr < radius * radius ? std::sqrt(radius * radius - rr) : -10.0f;
        // Where the ring plane meets this line of sight.
        const float ringZ = -(ringNormal.x * u + ringNormal.y * v) / ringNormal.z;
        const float ringR = std::sqrt(u * u + v * v + ringZ * ringZ);
        const bool onRing = ringR > 1.0f && ringR < 1.95f;
        Colour planet;
        if (sphereZ > -1.0f) {
            const Vec n = normalize(Vec{u, v, sphereZ});
            const Vec t = rotateX(n, 0.35f);
            const float bands = 0.5f + 0.5f * std::sin(t.y * 19.0f + std::sin(t.x * 7.0f) * 0.8f);
            const Colour surface =
                mix(Colour{0.55f, 0.32f, 0.75f}, Colour{0.95f, 0.7f, 0.45f}, bands);
            // The ring's shadow falls on the planet as a dark stripe.
            const float shadow =
                std::abs(dot(Vec{u, v, sphereZ}, ringNormal)) < 0.06f ? 0.35f : 1.0f;
            planet = surface * (0.12f + 0.95f * diffuse(n) * shadow) +
                     Colour{1, 1, 1} * (0.5f * highlight(n, 25.0f));
            const float rim = std::pow(1.0f - n.z, 3.0f);
            planet = planet + Colour{0.3f, 0.45f, 1.0f} * (0.6f * rim);
        }
        Colour ring;
        if (onRing) {
            const float grooves = 0.55f + 0.45f * std::sin(ringR * 38.0f) * std::sin(ringR * 11.0f);
            const float edge =
                smoothstep(1.0f, 1.08f, ringR) * (1.0f - smoothstep(1.85f, 1.95f, ringR));
            ring = mix(Colour{0.5f, 0.45f, 0.4f}, Colour{0.95f, 0.85f, 0.7f}, grooves) *
                   (0.85f * edge);
        }
        if (sphereZ > -1.0f && (!onRing || ringZ < sphereZ)) return planet + c;
        if (onRing) return ring + c;
        return c;
    });
}

Canvas drawJ1() {
    return render(kJWidth, kJHeight, fitWidth(kJWidth, kJHeight), [](float u, float v) {
        const float r2 = u * u + v * v;
        const float radius = 0.9f;
        if (r2 >= radius * radius) {
            // A faint floor shadow under the ball.
            const float shadow = std::exp(-std::pow((v - 0.94f) / 0.04f, 2.0f) - u * u * 3.0f);
            return Colour{0.25f, 0.05f, 0.08f} * (0.3f * shadow);
        }
        const Vec n = normalize(Vec{u, v, std::sqrt(radius * radius - r2)});
        const Vec t = rotateY(rotateX(n, -0.4f), 0.5f);
        const float lon = std::atan2(t.x, t.z);
        const float lat = std::asin(std::clamp(t.y, -1.0f, 1.0f));
        const bool light = (static_cast<int>(std::floor(lon / (kPi / 6))) +
                            static_cast<int>(std::floor(lat / (kPi / 8)))) %
                               2 ==
                           0;
        const Colour base = light ? Colour{0.95f, 0.92f, 0.9f} : Colour{0.85f, 0.08f, 0.12f};
        return base * (0.3f + 0.8f * diffuse(n)) + Colour{1, 1, 1} * (0.7f * highlight(n, 50.0f));
    });
}

namespace {

// Sphere tracing of a distance field, seen along +z from the front.
template <typename Field>
bool trace(Field field, float u, float v, Vec& hit, Vec& normal, float& nearest) {
    Vec p{u, v, -3.0f};
    const Vec dir{0, 0, 1};
    nearest = 1e9f;
    for (int i = 0; i < 90; ++i) {
        const float d = field(p);
        nearest = std::min(nearest, d);
        if (d < 0.002f) {
            const float e = 0.003f;
            normal = normalize(Vec{field(p + Vec{e, 0, 0}) - field(p - Vec{e, 0, 0}),
                                   field(p + Vec{0, e, 0}) - field(p - Vec{0, e, 0}),
                                   field(p + Vec{0, 0, e}) - field(p - Vec{0, 0, e})});
            // The viewer looks along +z; the shading wants normals that face
            // it with a positive z, as the sphere's do.
            normal.z = -normal.z;
            hit = p;
            return true;
        }
        p = p + dir * d;
        if (p.z > 3.0f) break;
    }
    return false;
}

// A short glow around a traced shape, gone well inside the picture's box.
float glow(float distance) {
    const float t = std::max(0.0f, 1.0f - distance / 0.14f);
    return 0.5f * t * t;
}

}  // namespace

Canvas drawJ2() {
    auto torus = [](Vec p) {
        const Vec q = rotateX(rotateY(p, 0.5f), 1.05f);
        const float ring = std::sqrt(q.x * q.x + q.z * q.z) - 0.58f;
        return std::sqrt(ring * ring + q.y * q.y) - 0.27f;
    };
    return render(kJWidth, kJHeight, fitWidth(kJWidth, kJHeight), [&](float u, float v) {
        Vec hit, n;
        float nearest = 0;
        if (!trace(torus, u, v, hit, n, nearest)) return Colour{0.05f, 0.5f, 0.4f} * glow(nearest);
        const Vec q = rotateX(rotateY(hit, 0.5f), 1.05f);
        const float stripes = 0.5f + 0.5f * std::sin(std::atan2(q.z, q.x) * 12.0f);
        const Colour base = mix(Colour{0.05f, 0.55f, 0.45f}, Colour{0.4f, 1.0f, 0.7f}, stripes);
        return base * (0.15f + 0.9f * diffuse(n)) +
               Colour{0.9f, 1, 0.95f} * (0.6f * highlight(n, 35.0f));
    });
}

Canvas drawJ3() {
    auto crystal = [](Vec p) {
        const Vec q = rotateY(rotateX(p, 0.45f), 0.6f);
        return (std::abs(q.x) + std::abs(q.y) * 0.8f + std::abs(q.z) - 0.78f) * 0.55f;
    };
    return render(kJWidth, kJHeight, fitWidth(kJWidth, kJHeight), [&](float u, float v) {
        Vec hit, n;
        float nearest = 0;
        if (!trace(crystal, u, v, hit, n, nearest))
            return Colour{0.45f, 0.08f, 0.5f} * glow(nearest);
        // Facets catch the light one by one; the inside shimmers.
        const float facet = 0.5f + 0.5f * std::sin((n.x * 3.1f + n.y * 5.3f + n.z * 2.2f) * 3.0f);
        const Colour base = mix(Colour{0.45f, 0.05f, 0.55f}, Colour{0.95f, 0.45f, 1.0f}, facet);
        return base * (0.2f + 0.9f * diffuse(n)) +
               Colour{1, 0.9f, 1} * (0.8f * highlight(n, 20.0f));
    });
}

Canvas drawCmap2() {
    // Added over the whole scene every frame and built up from one random
    // clear to the next (about ten frames, often twenty or more), so each
    // channel holds only its lowest levels, undithered: a dither would build
    // up into a hard pattern. The wave's changing displacement softens the
    // steps between levels as they add up. Red and blue carry the colour and
    // green stays at its first level or none, so that even a long build-up
    // stays dark enough for the scroller's text (mostly green) on top.
    Canvas canvas(kFrameWidth, kFrameHeight);
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x) {
            const float fx = static_cast<float>(x),
                        fy = static_cast<float>(y) * static_cast<float>(kPixelAspect);
            const float p =
                std::sin(fx * 0.021f) + std::sin(fy * 0.029f + fx * 0.008f) +
                std::sin(std::sqrt((fx - 210) * (fx - 210) + (fy - 84) * (fy - 84)) * 0.034f) +
                std::sin(std::sqrt((fx - 60) * (fx - 60) + (fy - 192) * (fy - 192)) * 0.025f);
            const float t = p * 0.25f * kPi;
            const float red = 1.0f + 1.0f * std::sin(t);
            const float blue = 1.2f + 1.1f * std::sin(t + 2.1f);
            const float green = 0.9f * std::max(0.0f, std::sin(t + 4.2f));
            canvas.at(x, y) = Colour{red, green, blue} * (1.0f / 31.0f);
        }
    return canvas;
}

Canvas drawTextLine(const TextMask& mask, int palette) {
    // Light colours, strong in green, which the background hardly holds: the
    // letters stay lighter than what is around them.
    static const Colour tops[] = {
        {1.0f, 1.0f, 0.9f}, {0.85f, 1.0f, 1.0f}, {1.0f, 1.0f, 0.85f}, {1.0f, 0.95f, 1.0f}};
    static const Colour bottoms[] = {
        {1.0f, 0.85f, 0.25f}, {0.3f, 0.95f, 1.0f}, {0.75f, 1.0f, 0.35f}, {1.0f, 0.8f, 0.55f}};
    const Colour top = tops[palette % 4];
    const Colour bottom = bottoms[palette % 4];
    Canvas canvas(mask.width, mask.height);
    for (int y = 0; y < mask.height; ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(std::max(1, mask.height - 1));
        const Colour shade = mix(top, bottom, t);
        for (int x = 0; x < mask.width; ++x)
            canvas.at(x, y) = shade * mask.coverage[static_cast<std::size_t>(y * mask.width + x)];
    }
    return canvas;
}
