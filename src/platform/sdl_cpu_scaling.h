// sdl_cpu_scaling.h - the window's picture scaled on the CPU where the
// renderer draws in software (llvmpipe and its kind: virtual machines,
// remote desktops, CI, Wine), which filters a scaled texture at many times
// the cost of our own scaler. The sharp picture is scaled to its size in the
// window by the rule of the captures (platform/scaling_taps.h,
// graphics/picture_scale.h), so it has the pixels of `vornitch-capture
// --scaling sharp` at that size, and drawn with the renderer's nearest,
// which at most repeats them by a whole multiple. Host thread only.
//
// VORNITCH_CPU_SCALING=1 scales on the CPU whatever the renderer, =0 never;
// otherwise the renderer decides (cpuScalingWanted).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/display_scaling.h"
#include "platform/picture_fit.h"

// Whether a renderer named `name` (SDL's), with SDL's `flags` and, for an
// OpenGL one, the GL_RENDERER string `glRenderer` (else empty), draws in
// software; `forced` is VORNITCH_CPU_SCALING's value (nullptr: not set).
bool cpuScalingWanted(const char* forced, const char* name, std::uint32_t flags,
                      const std::string& glRenderer);

// Under Wine, where the first renderer SDL would take is Direct3D and the
// host's OpenGL is Mesa drawing in software (a machine without a GPU), has
// SDL take its OpenGL renderer instead: Direct3D through Wine costs about
// four times the CPU for the same picture. A renderer the user chose
// (SDL_RENDER_DRIVER) stays. Before the renderer is made.
void chooseRenderDriver();

// Decides, for the window's new renderer, whether its picture is scaled on
// the CPU from now on.
void chooseCpuScaling(SDL_Renderer* renderer);

// The frame (`displayBytes`, 320 x 200 Pixel565, new when `fresh`) scaled
// on the CPU with `scaling` for `rect`, in a texture to draw there with the
// renderer's nearest (which repeats its pixels by a whole multiple, if at
// all); nullptr where the renderer scales (a hardware one, or a scaling
// other than sharp, which costs a software renderer little).
SDL_Texture* cpuScaledFrame(SDL_Renderer* renderer, const std::uint8_t* displayBytes, bool fresh,
                            const PictureRect& rect, DisplayScaling scaling);

// Lets go of the texture, before the renderer goes.
void releaseCpuScaling();
