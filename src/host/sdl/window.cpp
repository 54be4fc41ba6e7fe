#include "host/sdl/window.h"

namespace {

constexpr int kBaseWidth = 640, kBaseHeight = 480;
constexpr int kDefaultRefreshHz = 60;
constexpr int kVideoAttempts = 3;
constexpr int kVideoRetryMs = 100;

}  // namespace

bool Window::open(const std::string& title, int requested_scale, bool full_screen,
                  std::string* error) {
  // A display server that is busy accepting other clients may refuse a
  // connection for a moment; only a refusal that lasts ends the run.
  int attempts = 1;
  while (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (attempts++ == kVideoAttempts) {
      *error = SDL_GetError();
      return false;
    }
    SDL_Delay(kVideoRetryMs);
  }
  video_started_ = true;
  SDL_Rect desktop{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) desktop = {0, 0, 0, 0};
  const int scale = initial_scale(requested_scale, desktop.w, desktop.h);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (full_screen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kBaseWidth * scale, kBaseHeight * scale, flags);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) {
    *error = SDL_GetError();
    close();
    return false;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    targets_ = info.flags & SDL_RENDERER_TARGETTEXTURE;
    max_texture_w_ = info.max_texture_width;
    max_texture_h_ = info.max_texture_height;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  // Black until the first frame.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  return true;
}

void Window::close() {
  if (scaled_) SDL_DestroyTexture(scaled_);
  if (screen_) SDL_DestroyTexture(screen_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  scaled_ = screen_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  scaled_w_ = scaled_h_ = screen_w_ = screen_h_ = 0;
  if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_started_ = false;
}

bool Window::ensure_texture(SDL_Texture** texture, int* w, int* h, int want_w, int want_h,
                            int access, SDL_ScaleMode scale_mode) {
  if (*texture && *w == want_w && *h == want_h) return true;
  if (*texture) SDL_DestroyTexture(*texture);
  *texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, access, want_w, want_h);
  *w = *texture ? want_w : 0;
  *h = *texture ? want_h : 0;
  if (*texture) SDL_SetTextureScaleMode(*texture, scale_mode);
  return *texture != nullptr;
}

void Window::present(const uint32_t* pixels, int width, int height) {
  if (!renderer_ || width <= 0 || height <= 0) return;
  if (!ensure_texture(&screen_, &screen_w_, &screen_h_, width, height,
                      SDL_TEXTUREACCESS_STREAMING, SDL_ScaleModeNearest))
    return;
  SDL_UpdateTexture(screen_, nullptr, pixels, width * static_cast<int>(sizeof(uint32_t)));

  int drawable_w = 0, drawable_h = 0;
  SDL_GetRendererOutputSize(renderer_, &drawable_w, &drawable_h);
  const ScreenRect box = letterbox(drawable_w, drawable_h);
  Prescale factor = prescale(box, width, height);
  if (max_texture_w_ > 0)
    while (factor.x > 1 && width * factor.x > max_texture_w_) --factor.x;
  if (max_texture_h_ > 0)
    while (factor.y > 1 && height * factor.y > max_texture_h_) --factor.y;

  // Whole factors with nearest neighbour into a texture, then that texture
  // fitted to the box with linear filtering. Without render targets the
  // screen is stretched with nearest neighbour alone.
  SDL_Texture* shown = screen_;
  if (targets_ && (factor.x > 1 || factor.y > 1 || box.w != width || box.h != height) &&
      ensure_texture(&scaled_, &scaled_w_, &scaled_h_, width * factor.x, height * factor.y,
                     SDL_TEXTUREACCESS_TARGET, SDL_ScaleModeLinear) &&
      SDL_SetRenderTarget(renderer_, scaled_) == 0) {
    SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    shown = scaled_;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect target{box.x, box.y, box.w, box.h};
  SDL_RenderCopy(renderer_, shown, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

void Window::toggle_full_screen() {
  if (!window_) return;
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

ModePixel Window::to_mode_pixel(int wx, int wy, int mode_w, int mode_h) const {
  if (!window_) return {};
  int window_w = 0, window_h = 0, drawable_w = 0, drawable_h = 0;
  SDL_GetWindowSize(window_, &window_w, &window_h);
  SDL_GetRendererOutputSize(renderer_, &drawable_w, &drawable_h);
  return window_to_mode(wx, wy, window_w, window_h, drawable_w, drawable_h, mode_w, mode_h);
}

int Window::frame_interval_ms() const {
  SDL_DisplayMode mode;
  int hz = kDefaultRefreshHz;
  if (window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
    hz = mode.refresh_rate;
  return (1000 + hz - 1) / hz;
}
