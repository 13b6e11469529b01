#include "assets/pictures.h"

#include <algorithm>
#include <cmath>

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

// Renders with 3 x 3 supersampling; `shade` gets coordinates in -1..1
// (y down) scaled to the picture's shorter side.
template <typename Shade>
Canvas render(int w, int h, Shade shade) {
    Canvas canvas(w, h);
    const float scale = 2.0f / static_cast<float>(std::min(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Colour sum;
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx) {
                    const float u =
                        (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 3.0f -
                         static_cast<float>(w) * 0.5f) *
                        scale;
                    const float v =
                        (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 3.0f -
                         static_cast<float>(h) * 0.5f) *
                        scale;
                    sum = sum + shade(u, v);
                }
            canvas.at(x, y) = sum * (1.0f / 9.0f);
        }
    return canvas;
}

}  // namespace

Canvas drawTolvik() {
    return render(128, 128, [](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        const float a = std::atan2(v, u);
        Colour c;
        // Rays that taper outwards, sixteen long and sixteen short.
        const float rays =
            std::pow(std::abs(std::cos(a * 8.0f)), 18.0f) * (1.0f - smoothstep(0.45f, 0.98f, r));
        const float shortRays = std::pow(std::abs(std::cos(a * 8.0f + kPi / 2)), 30.0f) *
                                (1.0f - smoothstep(0.4f, 0.72f, r));
        c = c +
            Colour{1.0f, 0.55f, 0.12f} * ((rays + shortRays * 0.7f) * smoothstep(0.3f, 0.42f, r));
        // A bright ring with engraved notches.
        const float ring = std::exp(-std::pow((r - 0.38f) / 0.035f, 2.0f));
        const float notches = 0.65f + 0.35f * std::cos(a * 48.0f);
        c = c + Colour{1.0f, 0.85f, 0.45f} * (ring * notches);
        // The eye: a dark iris with a glowing pupil and a shaded dome.
        if (r < 0.33f) {
            const float z = std::sqrt(std::max(0.0f, 0.33f * 0.33f - r * r)) / 0.33f;
            const Vec n = normalize(Vec{u / 0.33f, v / 0.33f, z});
            const float iris = 0.5f + 0.5f * std::sin(r * 70.0f + std::cos(a * 5.0f) * 2.0f);
            Colour dome = mix(Colour{0.35f, 0.05f, 0.02f}, Colour{0.85f, 0.3f, 0.05f},
                              iris * (1.0f - r / 0.33f));
            dome =
                dome * (0.35f + 0.75f * diffuse(n)) + Colour{1, 0.95f, 0.8f} * highlight(n, 40.0f);
            const float pupil = std::exp(-std::pow(r / 0.07f, 2.0f));
            c = mix(dome, Colour{1.0f, 0.95f, 0.6f}, pupil);
        }
        // A soft corona behind everything.
        c = c + Colour{0.5f, 0.12f, 0.02f} * (0.35f * std::exp(-r * 3.2f));
        return c;
    });
}

Canvas drawVelkor() {
    return render(128, 56, [](float u, float v) {
        // Coordinates: the picture is 2.29 wide and 1 tall in these units.
        const float radius = 0.78f;
        const Vec ringNormal = normalize(Vec{-0.18f, 1.0f, 0.34f});
        Colour c;
        // Starlight dust in the background.
        const float dust =
            std::pow(std::max(0.0f, std::sin(u * 91.0f) * std::sin(v * 67.0f + u * 13.0f)), 60.0f);
        c = c + Colour{0.6f, 0.7f, 1.0f} * dust;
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
    return render(96, 96, [](float u, float v) {
        const float r2 = u * u + v * v;
        const float radius = 0.9f;
        if (r2 >= radius * radius) {
            // A faint floor shadow under the ball.
            const float shadow = std::exp(-std::pow((v - 0.93f) / 0.05f, 2.0f) - u * u * 3.0f);
            return Colour{0.25f, 0.05f, 0.08f} * shadow;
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
        return base * (0.2f + 0.85f * diffuse(n)) + Colour{1, 1, 1} * (0.7f * highlight(n, 50.0f));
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

}  // namespace

Canvas drawJ2() {
    auto torus = [](Vec p) {
        const Vec q = rotateX(rotateY(p, 0.5f), 1.05f);
        const float ring = std::sqrt(q.x * q.x + q.z * q.z) - 0.58f;
        return std::sqrt(ring * ring + q.y * q.y) - 0.27f;
    };
    return render(96, 96, [&](float u, float v) {
        Vec hit, n;
        float nearest = 0;
        if (!trace(torus, u, v, hit, n, nearest))
            return Colour{0.05f, 0.5f, 0.4f} *
                   (0.6f * std::exp(-nearest * 9.0f));  // the glow around it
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
        return (std::abs(q.x) + std::abs(q.y) * 0.72f + std::abs(q.z) - 0.95f) * 0.55f;
    };
    return render(96, 96, [&](float u, float v) {
        Vec hit, n;
        float nearest = 0;
        if (!trace(crystal, u, v, hit, n, nearest))
            return Colour{0.45f, 0.08f, 0.5f} * (0.55f * std::exp(-nearest * 10.0f));
        // Facets catch the light one by one; the inside shimmers.
        const float facet = 0.5f + 0.5f * std::sin((n.x * 3.1f + n.y * 5.3f + n.z * 2.2f) * 3.0f);
        const Colour base = mix(Colour{0.45f, 0.05f, 0.55f}, Colour{0.95f, 0.45f, 1.0f}, facet);
        return base * (0.2f + 0.9f * diffuse(n)) +
               Colour{1, 0.9f, 1} * (0.8f * highlight(n, 20.0f));
    });
}

Canvas drawCmap2() {
    Canvas canvas(kFrameWidth, kFrameHeight);
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            const float p =
                std::sin(fx * 0.031f) + std::sin(fy * 0.043f + fx * 0.012f) +
                std::sin(std::sqrt((fx - 210) * (fx - 210) + (fy - 70) * (fy - 70)) * 0.05f) +
                std::sin(std::sqrt((fx - 60) * (fx - 60) + (fy - 160) * (fy - 160)) * 0.037f);
            const float t = p * 0.25f * kPi;
            // Added to the scene every frame, so it is kept to the bottom
            // few levels of each channel: the build-up takes a dozen frames
            // or more to saturate.
            const float level = 1.9f / 31.0f;
            canvas.at(x, y) = Colour{0.5f + 0.5f * std::sin(t), 0.5f + 0.5f * std::sin(t + 2.1f),
                                     0.5f + 0.5f * std::sin(t + 4.2f)} *
                                  level +
                              Colour{0.2f, 0.1f, 0.4f} * (0.4f / 31.0f);
        }
    return canvas;
}

Canvas drawTextLine(const TextMask& mask, int palette) {
    static const Colour tops[] = {
        {1.0f, 1.0f, 0.6f}, {0.6f, 1.0f, 1.0f}, {1.0f, 0.7f, 1.0f}, {0.7f, 1.0f, 0.6f}};
    static const Colour bottoms[] = {
        {1.0f, 0.35f, 0.05f}, {0.1f, 0.35f, 1.0f}, {0.6f, 0.1f, 0.9f}, {0.05f, 0.6f, 0.3f}};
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
