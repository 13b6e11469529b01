#include "platform/sdl_cpu_scaling.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/frame_geometry.h"
#include "graphics/picture_scale.h"
#include "graphics/rgb_from_565.h"
#include "platform/scaling_taps.h"

namespace {

struct CpuScaling {
    bool wanted = false;
    std::uint32_t format = SDL_PIXELFORMAT_ARGB8888;  // 32-bit words 0x??RRGGBB
    SDL_Texture* texture = nullptr;                   // the picture's size in the window
    int width = 0;
    int height = 0;
    DisplayScaling scaling = DisplayScaling::Sharp;
    bool current = false;              // `texture` holds the latest frame at that size and scaling
    std::vector<std::uint16_t> words;  // the frame's 5:6:5 words
    std::vector<std::uint8_t> rgb;     // and as 8-bit RGB
    std::vector<ScaleTap> columns;
    std::vector<ScaleTap> rows;
    ScaleScratch scratch;
};

CpuScaling cpu;

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The GL_RENDERER string of the renderer's current OpenGL context; empty
// where there is none.
std::string currentGlRenderer() {
    if (SDL_GL_GetCurrentContext() == nullptr) return {};
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return {};
    const GLubyte* renderer = getString(GL_RENDERER);
    return renderer != nullptr ? reinterpret_cast<const char*>(renderer) : std::string();
}

// The 32-bit format the renderer takes as it is, of the two whose words
// are 0x??RRGGBB: no conversion on the way up.
std::uint32_t uploadFormat(const SDL_RendererInfo& info) {
    for (std::uint32_t i = 0; i < info.num_texture_formats; ++i) {
        const std::uint32_t f = info.texture_formats[i];
        if (f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888) return f;
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

bool makeTexture(SDL_Renderer* renderer, int width, int height) {
    if (cpu.texture != nullptr) SDL_DestroyTexture(cpu.texture);
    cpu.texture =
        SDL_CreateTexture(renderer, cpu.format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (cpu.texture == nullptr) return false;
    SDL_SetTextureScaleMode(cpu.texture, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(cpu.texture, SDL_BLENDMODE_NONE);
    cpu.width = width;
    cpu.height = height;
    cpu.current = false;
    return true;
}

}  // namespace

bool cpuScalingWanted(const char* forced, const char* name, std::uint32_t flags,
                      const std::string& glRenderer) {
    if (forced != nullptr && std::strcmp(forced, "1") == 0) return true;
    if (forced != nullptr && std::strcmp(forced, "0") == 0) return false;
    if ((flags & SDL_RENDERER_SOFTWARE) != 0) return true;
    if (name != nullptr && std::strcmp(name, "software") == 0) return true;
    // Mesa's llvmpipe and softpipe ("Software Rasterizer" in older ones),
    // OpenSWR, Windows' own GL 1.1 and its basic display driver, SwiftShader.
    const std::string gl = lowerCase(glRenderer);
    for (const char* software :
         {"llvmpipe", "softpipe", "software", "swr", "gdi generic", "basic render", "swiftshader"})
        if (gl.find(software) != std::string::npos) return true;
    return false;
}

void chooseCpuScaling(SDL_Renderer* renderer) {
    releaseCpuScaling();
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return;
    const std::string name = info.name != nullptr ? info.name : "";
    const std::string gl = name.rfind("opengl", 0) == 0 ? currentGlRenderer() : std::string();
    cpu.wanted = cpuScalingWanted(std::getenv("VORNITCH_CPU_SCALING"), info.name, info.flags, gl);
    cpu.format = uploadFormat(info);
}

SDL_Texture* cpuScaledFrame(SDL_Renderer* renderer, const std::uint8_t* displayBytes, bool fresh,
                            const PictureRect& rect, DisplayScaling scaling) {
    if (!cpu.wanted || scaling == DisplayScaling::Nearest || rect.width <= 0 || rect.height <= 0)
        return nullptr;
    if (cpu.texture == nullptr || rect.width != cpu.width || rect.height != cpu.height) {
        if (!makeTexture(renderer, rect.width, rect.height)) {
            cpu.wanted = false;  // the renderer scales after all
            return nullptr;
        }
        cpu.columns.clear();
    }
    if (cpu.columns.empty() || scaling != cpu.scaling) {
        cpu.columns = scaleTaps(kFrameWidth, cpu.width, scaling);
        cpu.rows = scaleTaps(kFrameHeight, cpu.height, scaling);
        cpu.scaling = scaling;
        cpu.current = false;
    }
    if (cpu.current && !fresh) return cpu.texture;
    // The 5:6:5 words in this CPU's order, as the frame's texture takes them.
    cpu.words.resize(kFramePixels);
    std::memcpy(cpu.words.data(), displayBytes, kFrameBytes);
    cpu.rgb.resize(kFramePixels * 3);
    rgbRowFrom565(cpu.words.data(), kFramePixels, cpu.rgb.data());
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(cpu.texture, nullptr, &pixels, &pitch) != 0) return nullptr;
    scalePixels(cpu.rgb.data(), kFrameWidth, kFrameHeight, cpu.columns, cpu.rows,
                ScaledPixels{static_cast<std::uint8_t*>(pixels), cpu.width, cpu.height,
                             static_cast<std::size_t>(pitch), ScaledLayout::Argb8888},
                cpu.scratch);
    SDL_UnlockTexture(cpu.texture);
    cpu.current = true;
    return cpu.texture;
}

void releaseCpuScaling() {
    if (cpu.texture != nullptr) SDL_DestroyTexture(cpu.texture);
    cpu = CpuScaling{};
}
