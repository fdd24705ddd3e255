// The window and what puts the picture in it: a GPU renderer (SDL's, with a
// streaming texture) when there is a real GPU, otherwise our own scaled blit
// into the window's surface, so that a software GL rasteriser never runs.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "host/window/picture.h"
#include "host/window/window_options.h"

namespace host {

class Screen {
  public:
    // Null, with `error` saying why, when there is no display to show on.
    // SDL's video must be initialised.
    static std::unique_ptr<Screen> open(const WindowOptions& options, std::string& error);
    ~Screen();  // the texture, the renderer, then the window
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Shows a new picture.
    void show(const Frame& frame);
    // Shows the last picture again (the window was exposed or resized).
    void redraw();
    void toggleFullscreen();
    void hide() { SDL_HideWindow(window_); }
    void setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

    // How the picture gets there: "blit", or the renderer's name.
    const std::string& presenter() const { return presenter_; }
    uint32_t picturesShown() const { return shown_; }

  private:
    Screen() = default;
    bool openRenderer(uint32_t flags, std::string& error);
    bool fitTexture(int width, int height);
    void present(RowRange rows);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;  // null: our own blit
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;  // the picture's size: mode 13h's, or text's
    std::string presenter_;
    Frame frame_;
    Scaler scaler_;
    const SDL_Surface* drawnSurface_ = nullptr;  // the window surface the blit last filled
    int drawnWidth_ = 0, drawnHeight_ = 0;
    uint32_t shown_ = 0;
};

}  // namespace host
