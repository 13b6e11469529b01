#include "platform/sdl_cpu_scaling.h"

#include <SDL_opengl.h>
#if defined(_WIN32)
#include <windows.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "graphics/frame_geometry.h"
#include "graphics/picture_scale.h"
#include "graphics/rgb_from_565.h"
#include "platform/live.h"
#include "platform/scaling_taps.h"
#include "platform/session.h"

namespace {

struct CpuScaling {
    bool wanted = false;
    std::uint32_t format = SDL_PIXELFORMAT_ARGB8888;
    ScaledLayout layout = ScaledLayout::Argb8888;  // `format`'s words
    PictureRect picture;                           // where the texture is drawn
    SDL_Texture* texture = nullptr;
    std::vector<ScaleTap> columns;  // the texture's
    std::vector<ScaleTap> rows;
    bool current = false;              // `texture` holds the latest frame
    bool lastDrawn = false;            // the last picture drawn was `texture`
    std::vector<std::uint16_t> words;  // the frame's 5:6:5 words
    std::vector<std::uint8_t> rgb;     // and as 8-bit RGB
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

// Whether this is Windows as Wine gives it (its ntdll has wine_get_version),
// where Direct3D is drawn through the host's OpenGL.
bool underWine() {
#if defined(_WIN32)
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

// The GL_RENDERER string of an OpenGL context of the system's own, made
// for a moment on a hidden window: what draws under Wine's Direct3D, whose
// adapter is named after a card whatever the OpenGL beneath it is. Empty
// where there is no OpenGL.
std::string probeGlRenderer() {
    SDL_Window* probe = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (probe == nullptr) return {};
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    std::string renderer;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        renderer = currentGlRenderer();
        SDL_GL_DeleteContext(context);
    }
    if (previous != nullptr) SDL_GL_MakeCurrent(previousWindow, previous);
    SDL_DestroyWindow(probe);
    return renderer;
}

// That, asked once a process.
const std::string& systemGlRenderer() {
    static const std::string renderer = probeGlRenderer();
    return renderer;
}

bool mesaInSoftware(const std::string& glRenderer) {
    const std::string gl = lowerCase(glRenderer);
    return gl.find("llvmpipe") != std::string::npos || gl.find("softpipe") != std::string::npos;
}

// The format the renderer's texture takes as it is, of those whose pixels
// are 32-bit words: for OpenGL, bytes in the order red, green, blue, alpha
// (GL_RGBA, which llvmpipe stores as it comes; GL_BGRA, SDL's first, costs
// it a conversion at each upload, about a third more CPU in all for a
// 1280 x 960 texture); elsewhere the first the renderer lists (0x??RRGGBB
// for Direct3D).
void chooseUploadFormat(const SDL_RendererInfo& info, bool openGl) {
    bool chosen = false;
    for (std::uint32_t i = 0; i < info.num_texture_formats; ++i) {
        const std::uint32_t f = info.texture_formats[i];
        const bool argb = f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888;
        const bool abgr = f == SDL_PIXELFORMAT_ABGR8888 || f == SDL_PIXELFORMAT_BGR888;
        if ((!argb && !abgr) || (chosen && !(openGl && f == SDL_PIXELFORMAT_ABGR8888))) continue;
        cpu.format = f;
        cpu.layout = abgr ? ScaledLayout::Abgr8888 : ScaledLayout::Argb8888;
        chosen = true;
    }
}

// Along an axis where the picture is a whole multiple of the frame, sharp
// scaling repeats each pixel that many times, with no blend: the renderer's
// nearest does exactly that, so the texture keeps the frame's size there
// (a quarter of the pixels to upload at 1280 x 960). (Drawing each run of
// rows that sample alike as one stretched row of the texture would save
// more of the upload, but costs llvmpipe more in its many small draws.)
std::vector<ScaleTap> textureTaps(int frameSide, int pictureSide) {
    return scaleTaps(frameSide, pictureSide % frameSide == 0 ? frameSide : pictureSide,
                     DisplayScaling::Sharp);
}

bool makeTexture(SDL_Renderer* renderer, int width, int height) {
    if (cpu.texture != nullptr) SDL_DestroyTexture(cpu.texture);
    cpu.texture =
        SDL_CreateTexture(renderer, cpu.format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (cpu.texture == nullptr) return false;
    SDL_SetTextureScaleMode(cpu.texture, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(cpu.texture, SDL_BLENDMODE_NONE);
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

void chooseRenderDriver() {
    if (!underWine() || SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr) return;  // or the user's
    SDL_RendererInfo first{};
    if (SDL_GetRenderDriverInfo(0, &first) != 0 || first.name == nullptr ||
        std::strncmp(first.name, "opengl", 6) == 0 || std::strcmp(first.name, "software") == 0)
        return;
    bool openGlThere = false;
    for (int i = 1; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name != nullptr &&
            std::strcmp(info.name, "opengl") == 0)
            openGlThere = true;
    }
    if (openGlThere && mesaInSoftware(systemGlRenderer()))
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
}

void chooseCpuScaling(SDL_Renderer* renderer) {
    releaseCpuScaling();
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return;
    const std::string name = info.name != nullptr ? info.name : "";
    const char* forced = std::getenv("VORNITCH_CPU_SCALING");
    const bool openGl = name.rfind("opengl", 0) == 0;
    const bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || name == "software";
    // Under Wine's Direct3D, the OpenGL under it (Wine with a GPU, or a
    // renderer the user chose), where the answer can still change with it.
    const bool decided =
        software ||
        (forced != nullptr && (std::strcmp(forced, "0") == 0 || std::strcmp(forced, "1") == 0));
    const std::string gl = openGl                    ? currentGlRenderer()
                           : !decided && underWine() ? systemGlRenderer()
                                                     : std::string();
    cpu.wanted = cpuScalingWanted(forced, info.name, info.flags, gl);
    chooseUploadFormat(info, openGl);
}

SDL_Texture* cpuScaledFrame(SDL_Renderer* renderer, const std::uint8_t* displayBytes, bool fresh,
                            const PictureRect& rect, DisplayScaling scaling) {
    cpu.lastDrawn = false;
    // Once the run is ending (a close, the window destroyed by another
    // client), the renderer draws what is left: llvmpipe (Mesa 22.3) was
    // seen to crash in its shader code drawing this texture into a window
    // another client had destroyed, where it draws its own scaling unharmed.
    if (quitRequested()) return nullptr;
    if (!cpu.wanted || scaling != DisplayScaling::Sharp || rect.width <= 0 || rect.height <= 0)
        return nullptr;
    if (cpu.texture == nullptr || rect.width != cpu.picture.width ||
        rect.height != cpu.picture.height) {
        std::vector<ScaleTap> columns = textureTaps(kFrameWidth, rect.width);
        std::vector<ScaleTap> rows = textureTaps(kFrameHeight, rect.height);
        if ((cpu.texture == nullptr || columns.size() != cpu.columns.size() ||
             rows.size() != cpu.rows.size()) &&
            !makeTexture(renderer, static_cast<int>(columns.size()),
                         static_cast<int>(rows.size()))) {
            cpu.wanted = false;  // the renderer scales after all
            return nullptr;
        }
        cpu.columns = std::move(columns);
        cpu.rows = std::move(rows);
        cpu.picture = rect;
        cpu.current = false;
    }
    if (!cpu.current || fresh) {
        // The 5:6:5 words in this CPU's order, as the frame's texture takes them.
        cpu.words.resize(kFramePixels);
        std::memcpy(cpu.words.data(), displayBytes, kFrameBytes);
        cpu.rgb.resize(kFramePixels * 3);
        rgbRowFrom565(cpu.words.data(), kFramePixels, cpu.rgb.data());
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(cpu.texture, nullptr, &pixels, &pitch) != 0) return nullptr;
        scalePixels(
            cpu.rgb.data(), kFrameWidth, kFrameHeight, cpu.columns, cpu.rows,
            ScaledPixels{static_cast<std::uint8_t*>(pixels), static_cast<int>(cpu.columns.size()),
                         static_cast<int>(cpu.rows.size()), static_cast<std::size_t>(pitch),
                         cpu.layout},
            cpu.scratch);
        SDL_UnlockTexture(cpu.texture);
        cpu.current = true;
    }
    cpu.lastDrawn = true;
    return cpu.texture;
}

bool liveScaledOnCpu() {
    bool wanted = false;
    liveCallOnHostThread([&] { wanted = cpu.lastDrawn; });
    return wanted;
}

void releaseCpuScaling() {
    if (cpu.texture != nullptr) SDL_DestroyTexture(cpu.texture);
    cpu = CpuScaling{};
}
