#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host/common/key_table.h"
#include "host/common/page_keys.h"
#include "host/common/place_walker.h"
#include "host/common/preview_link.h"
#include "host/common/screen_text.h"
#include "host/common/snapshot.h"
#include "host/sdl/double_click_guard.h"
#include "host/sdl/failure_box.h"
#include "host/sdl/frame.h"
#include "host/sdl/frame_pacing.h"
#include "host/sdl/input_wait.h"
#include "host/sdl/key_assembler.h"
#include "host/sdl/key_mapping.h"
#include "host/sdl/page_bridge.h"
#include "host/sdl/picture_hold.h"
#include "host/sdl/pointer_track.h"
#include "host/sdl/remembered_places.h"
#include "host/sdl/screen_geometry.h"
#include "host/sdl/screenshots.h"
#include "host/sdl/title_notice.h"
#include "host/sdl/user_files.h"
#include "host/sdl/window.h"
#include "host/sdl/window_memory.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/runtime.h"
#include "platform/video.h"

namespace {

constexpr int kDefaultHoldMs = 1500;
constexpr int kMaxHoldMs = 600000;
constexpr int kMaxScale = 16;
// How long a reader without a window sleeps when it finds no input; with
// one, input_wait.h decides.
constexpr int kInputWaitMs = 1;
// Polls in a row that go without a sleep while the reader has not yet read
// pointer input; more than the reader's loops make between two mouse reads.
constexpr int kEagerPollsMax = 32;
// Longest single sleep while holding a picture or playing a script's wait.
constexpr int kLongWaitSliceMs = 50;

// How long the title says a screenshot was saved, or the text copied.
constexpr uint64_t kTitleNoticeMs = 2000;
// How long it says where reading resumed, unless the reader moves on first.
constexpr uint64_t kResumeNoticeMs = 10000;
// How long it shows a failure that has no box of its own.
constexpr uint64_t kTitleFailureMs = 10000;

struct Settings {
  int scale = 0;  // 0: the default
  std::string full_screen;  // QUIRE_FULLSCREEN as set, empty when not
  Scaling scaling = Scaling::kSharp;
  ScreenshotSize screenshot_size = ScreenshotSize::kExact;
  int hold_ms = kDefaultHoldMs;
  bool dialog = true;
  // Where reading stopped is remembered and resumed: in runs of a person's
  // (no script), unless QUIRE_RESUME=0; QUIRE_AT's place wins over it.
  bool remember_places = true;
  bool resume = true;
};

bool env_is_one(const char* name) {
  const char* value = std::getenv(name);
  return value && std::strcmp(value, "1") == 0;
}

std::string executable_name() {
  const std::string name = running_executable_name();
  return name.empty() ? "quire" : name;
}

uint64_t ticks_ms() { return SDL_GetTicks64(); }

int button_bit(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

class SdlHost final : public Host, private ScriptPlayer::Actions {
 public:
  SdlHost(std::vector<ScriptStep> steps, const Settings& settings)
      : settings_(settings),
        script_done_(steps.empty()),
        player_(std::move(steps), this),
        keys_([](const KeyEvent& event) { keyboard_interrupt(event); }),
        clicks_([this](const DoubleClickGuard::Change& change) { button_change(change); }),
        name_(executable_name()) {}

  void video_changed() override;
  void mode_switching(int from, int to) override;
  void pump_input() override;
  void input_empty() override;
  int64_t clock_ms() override;
  void shutdown(int status, const char* messages) override;

 private:
  // Script actions.
  void wait(int64_t ms) override;
  void snap(const std::string& path) override;
  void text(const std::string& path) override;
  void quit() override { exit_program(kExitDone); }
  void finished() override { script_done_ = true; }

  void open_window();
  void close_window();
  void handle_events();
  void wait_for_event(int timeout_ms);
  void handle(const SDL_Event& event);
  void present(bool force);
  bool frame_pending() const;
  int ms_until_due(uint64_t now_ms) const;
  void hold_picture();
  void sleep_until(uint64_t until_ms);
  void take_screenshot();
  void copy_text();
  void follow_place();
  // Says something in the title for a while, in place of the issue's name.
  void title_notice(const std::string& text, uint64_t ms);
  // What a window run cannot do is shown where its user looks, as well as
  // on standard error, which a program started from a file manager or a
  // Windows GUI program has nobody reading: in the title for a while
  // (title_notice), or in a box when there is no window to hold it.
  void failure_box(const std::string& text);
  void remember_window();
  void move_pointer(int wx, int wy);
  void button_change(const DoubleClickGuard::Change& change);
  void wheel(const SDL_MouseWheelEvent& event);
  bool real_input() const { return script_done_; }
  // The window's title names the issue: the file the reader was bound into,
  // and what a preview has to say of it.
  std::string window_title() const {
    return "quire - " + name_ + (preview_notice_.empty() ? "" : ": " + preview_notice_);
  }

  Settings settings_;
  bool script_done_;
  ScriptPlayer player_;
  KeyAssembler keys_;
  DoubleClickGuard clicks_;
  std::string name_;
  Window window_;
  bool in_events_ = false;
  uint64_t last_pump_ms_ = 0;
  InputWait input_wait_;
  uint64_t active_generation_ = 0;  // the video memory last seen while waiting
  int eager_polls_ = 0;
  float wheel_steps_ = 0;  // wheel movement not yet turned into keys, + away

  // The title's notice in place of the issue's name.
  TitleNotice notice_;
  std::string preview_notice_;  // preview_link.h
  // The remembered window could not be written when the window opened, and
  // the title said so.
  bool memory_failure_said_ = false;

  // The issue's place as remembered: which issue it is, once the reader
  // has shown it, the place kept last, and the settling it was taken at.
  bool issue_known_ = false;
  IssueKey issue_;
  Place remembered_;
  uint64_t settled_seen_ = 0;
  // The walk to the remembered place, and where it ended (its notice in
  // the title goes when the reader leaves that place).
  bool resuming_ = false;
  Place resumed_at_;

  // Presenting: when frames are due, and what they show.
  FramePacing pacing_;
  uint32_t frame_[kVideoMaxWidth * kVideoMaxHeight] = {};  // video memory as shown
  uint32_t shown_[kVideoMaxWidth * kVideoMaxHeight] = {};  // with the cursor

  // The hold of a start-up or farewell picture; a key or a click ends it.
  PictureHold picture_hold_;

  // The host pointer, and what it was last mapped to the reader's pixel
  // with.
  static PointerBasis pointer_basis();
  PointerTrack pointer_;
};

void SdlHost::video_changed() {
  if (!window_.is_open()) return;
  const uint64_t now = ticks_ms();
  if (video.mode == kMode320x200) picture_hold_.picture_drawn(now);
  // A window just opened or exposed shows nothing yet: its first frame is not put off.
  pacing_.drawing(now);
  // Drawing calls this all the time; between frames it costs one clock read.
  if (!pacing_.drawing_due(now) || in_events_) return;
  handle_events();
  present(false);
  pacing_.presented_while_drawing(now);
}

void SdlHost::mode_switching(int from, int to) {
  if (picture_hold_.switching(from, to) && settings_.hold_ms > 0 && window_.is_open())
    hold_picture();
  if (to == kMode320x200) picture_hold_.picture_came(ticks_ms());
  if ((to == kMode640x480 || to == kMode320x200) && !window_.is_open()) open_window();
  if (to == kModeStartup) close_window();
}

void SdlHost::pump_input() {
  if (!window_.is_open()) return;
  handle_events();
  // The position is the pixel under the host pointer within the ranges the
  // reader set: after a mode switch, a driver reset or new ranges it is
  // taken from the host pointer again.
  if (real_input() && video.width > 0 && pointer_.remap_due(pointer_basis())) move_pointer(pointer_.x(), pointer_.y());
}

void SdlHost::input_empty() {
  // Clicks held back go on first, so no key the walker sends overtakes
  // them; a walk to a place goes before a script, which plays from its end.
  picture_hold_.reader_waited(video.mode);
  if (clicks_.holding() && mouse_driver.events_seen == mouse_driver.events_posted)
    clicks_.reader_caught_up(video.mode);
  const uint64_t settled = place_walker().settled();
  const bool walking = place_walker().input_empty();
  if (place_walker().settled() != settled) tell_page_view_changed();
  if (!script_done_ && !walking) player_.input_empty();
  if (settings_.remember_places) follow_place();
  if (!walking) preview_link().tell_place(reader_place);
  if (!window_.is_open()) {
    SDL_Delay(kInputWaitMs);
    return;
  }
  present(false);
  const uint64_t now = ticks_ms();
  // Drawing, a script at play and a press waiting for its text keep the
  // waits short, as events do.
  if (video.generation != active_generation_ || !script_done_ || keys_.holding()) {
    active_generation_ = video.generation;
    input_wait_.activity(now);
  }
  if (keys_waiting() > 0) return;
  // Pointer input the reader has not read yet: it polls on without sleeping
  // for a while, since its loops read the mouse only every so many polls
  // and a click would otherwise wait for a dozen sleeps. A reader that never
  // reads the mouse gets its sleeps back.
  if (mouse_driver.events_seen == mouse_driver.events_posted) eager_polls_ = 0;
  else if (eager_polls_++ < kEagerPollsMax) return;
  wait_for_event(std::min(input_wait_.next_timeout_ms(now), ms_until_due(now)));
}

int64_t SdlHost::clock_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void SdlHost::shutdown(int status, const char* messages) {
  close_window();
  // A window run may have been started from a file manager, with nobody
  // watching standard output: say why it ended.
  if (status == kExitFailure) {
    const std::string text = failure_box_text(messages);
    if (!text.empty()) failure_box(text);
  }
  SDL_Quit();
}

void SdlHost::wait(int64_t ms) {
  sleep_until(ticks_ms() + static_cast<uint64_t>(std::max<int64_t>(ms, 0)));
}

void SdlHost::snap(const std::string& path) {
  std::string error;
  if (!write_snapshot(path.c_str(), &error))
    std::fprintf(stderr, "quire: snap: %s\n", error.c_str());
}

void SdlHost::text(const std::string& path) {
  std::string error;
  if (!write_screen_text(path.c_str(), &error)) std::fprintf(stderr, "quire: text: %s\n", error.c_str());
}

void SdlHost::open_window() {
  std::string error;
  Window::Options options;
  options.title = window_title();
  options.requested_scale = settings_.scale;
  options.full_screen_setting = settings_.full_screen.c_str();
  std::string refused;
  options.remembered = load_window_memory(&refused);
  if (!refused.empty()) std::fprintf(stderr, "quire: the window's place is not read from %s\n", refused.c_str());
  options.scaling = settings_.scaling;
  switch (window_.open(options, &error)) {
    case Window::Opened::kYes: break;
    case Window::Opened::kNoDisplay:
      std::fprintf(stderr,
                   "quire: no display: set DISPLAY, or QUIRE_VIDEO=headless to run without a "
                   "window\n");
      exit_program(kExitHost);
    case Window::Opened::kFailed:
      std::fprintf(stderr, "quire: no window: %s (QUIRE_VIDEO=headless runs without one)\n",
                   error.c_str());
      failure_box("quire could not open its window: " + error);
      exit_program(kExitHost);
  }
  pacing_.window_opened(window_.frame_interval_ms());
  // Whether the window can be remembered is found out now, while there is
  // a title to say it in: what was remembered is written back as it was
  // (the window as it opens, when nothing was).
  std::string memory_error;
  const WindowPlacement kept = options.remembered.has_size ? options.remembered : window_.placement();
  if (!save_window_memory(kept, &memory_error)) {
    std::fprintf(stderr, "quire: cannot remember the window: %s\n", memory_error.c_str());
    title_notice("the window's size and place cannot be kept: " + memory_error, kTitleFailureMs);
    memory_failure_said_ = true;
  }
}

void SdlHost::failure_box(const std::string& text) {
  if (settings_.dialog)
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, name_.c_str(), text.c_str(), nullptr);
}

// The window's last size and place, for the next run. A failure that the
// title has not already told of gets a box, since the window is going.
void SdlHost::remember_window() {
  window_.note_geometry();
  std::string error;
  if (save_window_memory(window_.placement(), &error)) return;
  std::fprintf(stderr, "quire: cannot remember the window: %s\n", error.c_str());
  if (!memory_failure_said_) failure_box("quire could not keep the window's size and place: " + error);
}

void SdlHost::close_window() {
  if (window_.is_open()) remember_window();
  window_.close();
  pointer_.forget();
}

// Reading the display connection costs a few system calls, and a polling
// reader asks for input a thousand times a second: the connection is read
// at most once a millisecond (waiting for input reads it too), SDL's queue
// every time.
void SdlHost::handle_events() {
  if (in_events_ || !window_.is_open()) return;
  in_events_ = true;
  const uint64_t now = ticks_ms();
  if (now != last_pump_ms_) {
    SDL_PumpEvents();
    last_pump_ms_ = now;
  }
  SDL_Event event;
  while (window_.is_open() &&
         SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    input_wait_.activity(now);
    handle(event);
  }
  const PageRequests asked = take_page_requests();
  if (asked.has_scaling) window_.set_scaling(asked.scaling);
  if (asked.has_scaling || asked.relaid) pacing_.exposed();
  if (asked.close) quit();
  keys_.tick(now);
  if (preview_link().take_notice(&preview_notice_) && !notice_.showing()) window_.set_title(window_title());
  if (notice_.due(now)) {
    notice_.ended();
    window_.set_title(window_title());
  }
  in_events_ = false;
}

void SdlHost::wait_for_event(int timeout_ms) {
  wait_for_window_event(timeout_ms);
  last_pump_ms_ = ticks_ms();
}

void SdlHost::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: quit(); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit();
      if (event.window.event == SDL_WINDOWEVENT_MOVED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        window_.note_geometry();
      pacing_.exposed();
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      window_.renderer_reset(event.type == SDL_RENDER_DEVICE_RESET);
      pacing_.exposed();
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      switch (window_key(key.sym, key.mod)) {
        case WindowKey::kToggleFullScreen:
          if (!event.key.repeat) window_.toggle_full_screen();
          break;
        case WindowKey::kScreenshot:
          if (!event.key.repeat) take_screenshot();
          break;
        case WindowKey::kCopyText:
          if (!event.key.repeat) copy_text();
          break;
        case WindowKey::kNone:
          if (!real_input()) break;
          keys_.key_down(key.sym, key.scancode, key.mod, ticks_ms());
          picture_hold_.input_came();
          break;
      }
      break;
    }
    case SDL_KEYUP:
      if (real_input()) keys_.key_up(event.key.keysym.scancode);
      break;
    case SDL_TEXTINPUT:
      if (real_input()) keys_.text(event.text.text);
      break;
    case SDL_MOUSEMOTION:
      pointer_.at(event.motion.x, event.motion.y);
      if (real_input()) move_pointer(pointer_.x(), pointer_.y());
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int bit = button_bit(event.button.button);
      pointer_.at(event.button.x, event.button.y);
      if (!real_input() || !bit) break;
      if (event.type == SDL_MOUSEBUTTONUP) {
        clicks_.release(bit, pointer_.x(), pointer_.y());
        break;
      }
      clicks_.press(bit, event.button.clicks, pointer_.x(), pointer_.y(), video.mode);
      picture_hold_.input_came();
      break;
    }
    case SDL_MOUSEWHEEL:
      if (real_input()) wheel(event.wheel);
      break;
    default: break;
  }
}

// Wheel steps turn the text reader's pages as Page Down and Page Up do, on
// the 640x480 screens only: in a photo any key would leave it, and the
// wheel never did. Fine steps (touchpads) add up to whole ones.
void SdlHost::wheel(const SDL_MouseWheelEvent& event) {
  if (video.mode != kMode640x480) {
    wheel_steps_ = 0;
    return;
  }
  float away = event.preciseY;
  if (event.direction == SDL_MOUSEWHEEL_FLIPPED) away = -away;
  wheel_steps_ += away;
  while (wheel_steps_ >= 1 || wheel_steps_ <= -1) {
    const bool forward = wheel_steps_ < 0;  // toward the user: on through the text
    wheel_steps_ += forward ? 1 : -1;
    const KeyEvent press = page_turn_press(forward);
    keyboard_interrupt(press);
    keyboard_interrupt(key_release(press));
  }
}

PointerBasis SdlHost::pointer_basis() {
  return {video.width,        video.height,       mouse_driver.min_x,
          mouse_driver.max_x, mouse_driver.min_y, mouse_driver.max_y};
}

void SdlHost::move_pointer(int wx, int wy) {
  if (video.width <= 0 || video.height <= 0) return;
  const ModePixel pixel = window_.to_mode_pixel(wx, wy, video.width, video.height);
  mouse_driver_motion(pixel.x, pixel.y);
  pointer_.mapped(pointer_basis());
}

// Each change goes to the driver with the position it happened at.
void SdlHost::button_change(const DoubleClickGuard::Change& change) {
  move_pointer(change.window_x, change.window_y);
  mouse_driver_buttons(change.pressed ? mouse_driver.buttons | change.bit
                                      : mouse_driver.buttons & ~change.bit);
}

bool SdlHost::frame_pending() const {
  return video_colour_count() > 0 && pacing_.pending(video.generation, cursor_look(mouse_driver));
}

// How long until something of the host's own is due that no event would
// announce: a frame waiting for its time, the end of the title's notice.
int SdlHost::ms_until_due(uint64_t now_ms) const {
  uint64_t due = now_ms + InputWait::kLongestMs;
  if (frame_pending()) due = std::min(due, pacing_.frame_due_ms(now_ms));
  if (notice_.showing()) due = std::min(due, notice_.due_ms(now_ms));
  return static_cast<int>(due - now_ms);
}

void SdlHost::present(bool force) {
  if (!window_.is_open() || video_colour_count() == 0) return;
  const uint64_t now = ticks_ms();
  const CursorLook look = cursor_look(mouse_driver);
  const bool frame_changed = pacing_.memory_changed(video.generation);
  if (!force && !frame_pending()) return;
  if (!force && !pacing_.frame_due(now)) return;
  const int count = video.width * video.height;
  if (frame_changed) {
    render_video(frame_);
  }
  std::copy_n(frame_, count, shown_);
  draw_cursor(shown_, video.width, video.height, look);
  window_.present(shown_, video.width, video.height);
  pacing_.presented(now, video.generation, look);
}

// A start-up or farewell picture stays until it has been visible for the
// hold time since it was last drawn, or until a key or a click since it
// came on screen (which still reach the reader). The window stays alive
// meanwhile.
void SdlHost::hold_picture() {
  present(true);
  picture_hold_.begin();
  sleep_until(picture_hold_.due_ms(settings_.hold_ms));
  picture_hold_.end();
}

void SdlHost::sleep_until(uint64_t until_ms) {
  for (uint64_t now = ticks_ms(); now < until_ms && !picture_hold_.cut_short();
       now = ticks_ms()) {
    const int slice = static_cast<int>(std::min<uint64_t>(until_ms - now, kLongWaitSliceMs));
    if (!window_.is_open()) {
      SDL_Delay(static_cast<Uint32>(slice));
      continue;
    }
    wait_for_event(std::min(slice, ms_until_due(now)));
    handle_events();
    present(false);
  }
}

void SdlHost::take_screenshot() {
  if (video_colour_count() == 0) return;
  std::string folder, path, error;
  if (!screenshot_folder(&folder, &error) ||
      !reserve_screenshot_name(folder, name_, &path, &error)) {
    std::fprintf(stderr, "quire: screenshot: %s\n", error.c_str());
    title_notice("screenshot not saved: " + error, kTitleFailureMs);
    return;
  }
  const PixelBlock block = settings_.screenshot_size == ScreenshotSize::kFourByThree
                               ? four_by_three_block(video.width, video.height)
                               : PixelBlock{};
  if (!write_snapshot_in_blocks(path.c_str(), block.w, block.h, &error)) {
    delete_file(path.c_str());
    std::fprintf(stderr, "quire: screenshot: %s\n", error.c_str());
    title_notice("screenshot not saved: " + error, kTitleFailureMs);
    return;
  }
  std::fprintf(stderr, "quire: screenshot %s\n", path.c_str());
  // Said where the user looks, without a mark on the picture itself.
  title_notice("saved " + file_name_of(path), kTitleNoticeMs);
}

// The file the reader runs from, as the system names it: its size tells
// issues apart along with the stamp checksum.
uint64_t program_file_size() {
  std::error_code ec;
  const std::string path = running_executable_path(nullptr);
  const uint64_t size = std::filesystem::file_size(
      std::filesystem::path(std::u8string(path.begin(), path.end())), ec);
  return ec ? 0 : size;
}

// Once the reader shows its first screen: the issue is known and, when a
// place was remembered for it, the reader is taken there. Then every place
// it settles at is remembered, a photo as the page under it.
void SdlHost::follow_place() {
  if (!reader_place.shown) return;
  PlaceWalker& walker = place_walker();
  if (!issue_known_) {
    issue_known_ = true;
    issue_ = {reader_place.issue_stamp, program_file_size()};
    remembered_ = place_of(reader_place);
    settled_seen_ = walker.settled();
    Place place;
    const Place cover = {0, 0, -1, 0};
    if (settings_.resume && load_remembered_place(issue_, &place) && !(place == cover)) {
      walker.go_to(place);
      resuming_ = true;
      title_notice("continued at " + format_place(place) + "; 0 for the cover", kResumeNoticeMs);
      notice_.mark_as_resume_notice();
    }
    return;
  }
  if (walker.walking() || walker.settled() == settled_seen_) return;
  settled_seen_ = walker.settled();
  Place here = place_of(reader_place);
  if (reader_place.viewer == PlaceViewer::kPhoto) here.item = -1;
  if (resuming_) {
    resuming_ = false;
    resumed_at_ = here;
  } else if (notice_.resume_notice_up() && here != resumed_at_) {
    notice_.reader_moved_on(ticks_ms());
  }
  if (here == remembered_) return;
  remembered_ = here;
  std::string error;
  if (!remember_place(issue_, here, &error)) std::fprintf(stderr, "quire: %s\n", error.c_str());
}

// The text on the screen in reading order, as the text layer holds it.
void SdlHost::copy_text() {
  const std::string text = screen_text();
  if (text.empty()) {
    title_notice("no text on this screen", kTitleNoticeMs);
  } else if (SDL_SetClipboardText(text.c_str()) != 0) {
    std::fprintf(stderr, "quire: copy: %s\n", SDL_GetError());
    title_notice("the text could not be copied", kTitleNoticeMs);
  } else {
    title_notice("copied the screen's text", kTitleNoticeMs);
  }
}

void SdlHost::title_notice(const std::string& text, uint64_t ms) {
  window_.set_title(text);
  notice_.shown(ticks_ms(), ms);
}

void warn(const std::string& warning) {
  if (!warning.empty()) std::fprintf(stderr, "quire: %s\n", warning.c_str());
}

}  // namespace

std::unique_ptr<Host> make_sdl_host(std::vector<ScriptStep> steps, std::string*) {
  // The reader ignores the interrupt signal itself, and the platform cleans
  // up on termination signals: SDL must not turn them into a quit.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A reader left open on a page should not keep the screen awake.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  Settings settings;
  std::string warning;
  settings.scale = whole_number_setting("QUIRE_SCALE", std::getenv("QUIRE_SCALE"), 1, kMaxScale, 0,
                                        &warning);
  warn(warning);
  warning.clear();
  settings.hold_ms = whole_number_setting("QUIRE_HOLD_MS", std::getenv("QUIRE_HOLD_MS"), 0,
                                          kMaxHoldMs, kDefaultHoldMs, &warning);
  warn(warning);
  warning.clear();
  settings.full_screen = full_screen_setting(std::getenv("QUIRE_FULLSCREEN"), &warning);
  warn(warning);
  warning.clear();
  settings.scaling = scaling_setting(std::getenv("QUIRE_SCALING"), &warning);
  warn(warning);
  warning.clear();
  settings.screenshot_size = screenshot_size_setting(std::getenv("QUIRE_SHOTSIZE"), &warning);
  warn(warning);
  // The box waits for a click: never in a run that a script drives.
  settings.dialog = !env_is_one("QUIRE_NO_DIALOG") && steps.empty();
  settings.remember_places = steps.empty() && environment_text("QUIRE_RESUME") != "0";
  settings.resume = settings.remember_places && environment_text("QUIRE_AT").empty();
  return std::make_unique<SdlHost>(std::move(steps), settings);
}
