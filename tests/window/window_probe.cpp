// A small program on the real window host for the window tests. It installs
// a keyboard guard as the reader does (Ctrl-C and Ctrl-Alt-Del never reach
// the key buffer), switches to 640x480, draws a known picture, and then
// prints "key N" for every key code it reads and "mouse B X Y" for every
// change of what the mouse reports, until Esc.
//
// The first argument picks a start:
//   plain     straight to the 640x480 screen
//   startup   a 320x200 picture first, left at once (held by the window)
//   viewer    a 320x200 picture that waits for a key first (never held)
//   fail      opens the window, prints a message and fails (status 2)
//   tempfile  prints a temporary file's name, then opens the window
//   busy      draws a colour 2 block at (0,0)-(99,99), prints "busy" and
//             goes on drawing forever without ever asking for input
//   renderer  prints "renderer NAME", the window's SDL renderer, and ends
// In the key loop "r" narrows the x range to 0..99 and "R" widens it again;
// "p" shows a 320x200 picture, its halves green and red, then red and
// green the next time, and so on, with the pointer's ranges set to it, until
// a key, then the 640x480 screen again.
// Lines: "ready" once the 640x480 screen is drawn; "picture" once a 320x200
// picture is drawn; "leaving" just before the program switches away from it.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "host/common/script.h"
#include "host/sdl/sdl_host.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/runtime.h"
#include "platform/video.h"

namespace {

KeyboardVector saved_vector = nullptr;

void guard(const KeyEvent& event) {
  const bool ctrl = event.shift_state & kShiftCtrl, alt = event.shift_state & kShiftAlt;
  if (event.scan_code == 0x53 && ctrl && alt) return;
  if (event.scan_code == 0x2E && ctrl) return;
  saved_vector(event);
}

void say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

void fill(int colour, int x1, int y1, int x2, int y2) {
  set_color(colour);
  draw_rectangle(kRectFill, x1, y1, x2, y2);
}

MouseRegisters mouse(uint16_t function, uint16_t cx = 0, uint16_t dx = 0) {
  MouseRegisters regs;
  regs.ax = function, regs.cx = cx, regs.dx = dx;
  mouse_interrupt(regs);
  return regs;
}

// 320x200: the left half colour `left`, the right half colour `right`.
void draw_picture(int left = 40, int right = 200) {
  set_video_mode(kMode320x200);
  fill(left, 0, 0, 159, 199);
  fill(right, 160, 0, 319, 199);
  say("picture");
}

// 640x480: colour 1 everywhere, a colour 14 block at (100,100)-(299,199), a
// colour 4 block at (500,400)-(639,479).
void draw_screen() {
  set_video_mode(kMode640x480);
  fill(1, 0, 0, 639, 479);
  fill(14, 100, 100, 299, 199);
  fill(4, 500, 400, 639, 479);
  mouse(kMouseReset);
  mouse(kMouseXRange, 0, 639);
  mouse(kMouseYRange, 0, 479);
  mouse(kMouseShow);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string start = argc > 1 ? argv[1] : "plain";
  std::vector<ScriptStep> steps;
  std::string error;
  if (!load_script_from_environment(&steps, &error)) {
    std::fprintf(stderr, "quire: %s\n", error.c_str());
    return kExitHost;
  }
  std::unique_ptr<Host> host = make_sdl_host(std::move(steps), &error);
  set_host(host.get());
  mouse_driver_install(true);
  install_termination_cleanup();
  saved_vector = get_keyboard_vector();
  set_keyboard_vector(guard);

  if (start == "tempfile") {
    char name[kTempNameCapacity];
    OwnedFile file;
    if (make_temp_file(name, sizeof name, &file) != TempFileMade::kMade) return 99;
    std::printf("temp %s\n", name);
    std::fflush(stdout);
  }
  if (start == "startup" || start == "viewer") {
    draw_picture();
    if (start == "viewer") {
      while (!kbhit()) {
      }
      getch();
    }
    say("leaving");
  }
  draw_screen();
  if (start == "fail") {
    console_print("The issue could not be read.\n");
    exit_program(kExitFailure);
  }
  if (start == "busy") {
    fill(2, 0, 0, 99, 99);
    say("busy");
    for (int colour = 0;; colour = (colour + 1) % 16) {
      set_color(colour);
      set_pixel(600, 10);
    }
  }
  if (start == "renderer") {
    SDL_RendererInfo info;
    SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetWindowFromID(1));
    std::printf("renderer %s\n", renderer && SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "none");
    return kExitFailure;
  }
  say("ready");

  int16_t last_b = -1, last_x = -1, last_y = -1;
  for (;;) {
    while (!kbhit()) {
      MouseRegisters r = mouse(kMouseRead);
      const auto b = static_cast<int16_t>(r.bx), x = static_cast<int16_t>(r.cx),
                 y = static_cast<int16_t>(r.dx);
      if (b != last_b || x != last_x || y != last_y) {
        std::printf("mouse %d %d %d\n", b, x, y);
        std::fflush(stdout);
        last_b = b, last_x = x, last_y = y;
      }
    }
    const int key = getch();
    std::printf("key %d\n", key);
    std::fflush(stdout);
    if (key == 'r') mouse(kMouseXRange, 0, 99);
    if (key == 'R') mouse(kMouseXRange, 0, 639);
    if (key == 'p') {
      static bool swapped = false;
      constexpr int kGreen = 2, kRed = 4;
      draw_picture(swapped ? kRed : kGreen, swapped ? kGreen : kRed);
      swapped = !swapped;
      mouse(kMouseXRange, 0, 319);
      mouse(kMouseYRange, 0, 199);
      while (!kbhit()) {
      }
      getch();
      draw_screen();
      say("ready");
    }
    if (key == 27) exit_program(kExitDone);
  }
}
