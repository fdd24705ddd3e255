#include "host/window/screen.h"

#include <glob.h>
#include <string.h>

namespace host {

namespace {

constexpr uint32_t kGlRenderer = 0x1F01;  // glGetString's GL_RENDERER

// A GPU the process could render on: without a DRM render node (a container,
// a virtual X server on a machine without one) GL can only mean Mesa's
// software rasteriser, and merely starting it costs more than our blit.
bool gpuDevicePresent() {
    glob_t found{};
    const bool any = glob("/dev/dri/renderD*", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}

// Whether an accelerated SDL renderer is only GL on the CPU after all.
bool rasterisesOnCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (!strcmp(info.name, "software")) return true;
    if (strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(uint32_t);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return false;
    const char* text = reinterpret_cast<const char*>(name);
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
        if (strstr(text, soft)) return true;
    }
    return false;
}

SDL_Window* createWindow(const WindowOptions& options) {
    return SDL_CreateWindow(
        options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
        emu::Vga::kWidth * options.scale, emu::Vga::kWidth * 3 / 4 * options.scale,
        SDL_WINDOW_RESIZABLE | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
}

}  // namespace

std::unique_ptr<Screen> Screen::open(const WindowOptions& options, std::string& error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // The blit writes into the window's own surface: no renderer behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    std::unique_ptr<Screen> screen(new Screen);
    screen->window_ = createWindow(options);
    if (!screen->window_) {
        error = SDL_GetError();
        return nullptr;
    }
    const bool askedForDriver = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    const bool tryGpu =
        options.presenter == Presenter::gpu ||
        (options.presenter == Presenter::automatic && (askedForDriver || gpuDevicePresent()));
    if (tryGpu) {
        if (!screen->openRenderer(SDL_RENDERER_ACCELERATED, error)) {
            if (options.presenter == Presenter::gpu) return nullptr;
        } else if (options.presenter == Presenter::automatic && !askedForDriver &&
                   rasterisesOnCpu(screen->renderer_)) {
            // A GL window cannot go back to plain X drawing: start again.
            screen.reset(new Screen);
            screen->window_ = createWindow(options);
            if (!screen->window_) {
                error = SDL_GetError();
                return nullptr;
            }
        }
    }
    if (!screen->renderer_) {
        const SDL_Surface* surface = SDL_GetWindowSurface(screen->window_);
        if (!surface) {
            error = SDL_GetError();
            return nullptr;
        }
        screen->presenter_ = "blit";
        // The blit writes 32-bit pixels; SDL's own software renderer serves
        // any other depth.
        if (surface->format->BytesPerPixel != 4 &&
            !screen->openRenderer(SDL_RENDERER_SOFTWARE, error)) {
            return nullptr;
        }
    }
    return screen;
}

bool Screen::fitTexture(int width, int height) {
    if (texture_ && width == textureWidth_ && height == textureHeight_) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    textureWidth_ = texture_ ? width : 0;
    textureHeight_ = texture_ ? height : 0;
    return texture_ != nullptr;
}

bool Screen::openRenderer(uint32_t flags, std::string& error) {
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (renderer_) fitTexture(emu::Vga::kWidth, emu::Vga::kHeight);
    if (!texture_) {
        error = SDL_GetError();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    presenter_ = info.name;
    return true;
}

Screen::~Screen() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void Screen::show(const Frame& frame) {
    const RowRange rows = changedRows(frame_, frame);
    if (rows.first == rows.end) return;
    frame_ = frame;
    ++shown_;
    if (renderer_ && fitTexture(frame_.width, frame_.height)) {
        // The texture holds the picture at its own size; the renderer scales it.
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
            scaler_.draw(frame_, colourTable(frame_, PixelLayout{}), static_cast<uint32_t*>(pixels),
                         pitch / 4, frame_.width, frame_.height,
                         Rect{0, 0, frame_.width, frame_.height});
            SDL_UnlockTexture(texture_);
        }
    }
    present(rows);
}

void Screen::redraw() {
    present(RowRange{0, frame_.height});
}

void Screen::present(RowRange rows) {
    if (renderer_) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        const Rect at = pictureRect(w, h);
        const SDL_Rect to{at.x, at.y, at.w, at.h};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &to);
        SDL_RenderPresent(renderer_);
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || surface->format->BytesPerPixel != 4) return;
    // A new surface (the window was resized) holds nothing yet.
    if (surface != drawnSurface_ || surface->w != drawnWidth_ || surface->h != drawnHeight_) {
        rows = RowRange{0, frame_.height};
        drawnSurface_ = surface;
        drawnWidth_ = surface->w;
        drawnHeight_ = surface->h;
    }
    const SDL_PixelFormat& f = *surface->format;
    const PixelLayout layout{f.Rshift, f.Gshift, f.Bshift, f.Amask};
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    const Rect drawn = scaler_.draw(
        frame_, colourTable(frame_, layout), static_cast<uint32_t*>(surface->pixels),
        surface->pitch / 4, surface->w, surface->h, pictureRect(surface->w, surface->h), rows);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // Only the band that changed goes to the display server.
    const SDL_Rect band{drawn.x, drawn.y, drawn.w, drawn.h};
    if (band.w > 0 && band.h > 0) SDL_UpdateWindowSurfaceRects(window_, &band, 1);
}

void Screen::toggleFullscreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace host
