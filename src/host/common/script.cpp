/*
 * Parses script text into a flat list of steps and plays that list against the running reader.
 * Parsing breaks commands down, so that the player handles just single keys, pointer changes and
 * actions. The player has no loop of its own: input_empty drives it, and each call delivers at
 * most one input event. deliver notes the counter value that will show the event was read, and
 * later calls wait for that value and then for a quiet screen before going on.
 */
#include "host/common/script.h"

#include <charconv>
#include <cstdio>
#include <sstream>

#include "host/common/key_table.h"
#include "host/common/page_keys.h"
#include "platform/mouse_driver.h"
#include "platform/runtime.h"
#include "platform/video.h"

namespace {

// The whole word must be a number: "12x" stops before the end and fails, as does a value too large
// for 64 bits. A minus sign is taken, a plus sign is not. On failure *value may already have
// changed.
bool parse_int(std::string_view text, int64_t* value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *value);
  return ec == std::errc() && ptr == end;
}

// The words are views into the line, which must outlive them. None is ever empty, so a caller may
// read a word's first character unchecked.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// Reads an optional last word at index at; without it the button is left. For "click 10 20 right"
// at is 3 and the result 2. A further word after it fails. The values are single bits, so deliver
// can combine them.
bool parse_button(const std::vector<std::string_view>& w, size_t at, int* button) {
  if (w.size() <= at) return *button = 1, true;
  if (w.size() > at + 1) return false;
  if (w[at] == "left") *button = 1;
  else if (w[at] == "right") *button = 2;
  else if (w[at] == "middle") *button = 4;
  else return false;
  return true;
}

}  // namespace

// Steps are appended as lines are read, so after a failure *steps still holds those parsed before
// it.
bool parse_script(const std::string& text, std::vector<ScriptStep>* steps, std::string* error) {
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  auto fail = [&](const std::string& why) {
    *error = "script line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(in, raw)) {
    ++number;
    // Takes off the carriage return of files with CRLF line ends, which would otherwise stick to
    // the last word.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string_view line = raw;
    auto w = words(line);
    // A # opens a comment only as the line's first character after blanks; later it is ordinary
    // text.
    if (w.empty() || w[0][0] == '#') continue;
    ScriptStep step{};
    step.line = number;
    std::string_view command = w[0];
    int64_t a = 0, b = 0;
    if (command == "key") {
      if (w.size() != 2) return fail("key takes one key name");
      std::string why;
      if (!parse_key_name(w[1], &step.key, &why)) return fail(why);
      step.kind = ScriptStep::kKey;
      steps->push_back(step);
    } else if (command == "type") {
      // Takes the raw line, not the words, so that blanks are typed too. One separator is skipped:
      // "type" followed by two blanks and "a" types a blank, then a.
      size_t at = line.find("type") + 4;
      if (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
      std::string_view typed = line.substr(at);
      if (typed.empty()) return fail("type needs text");
      for (char c : typed) {
        if (!key_press_for_char(c, &step.key))
          return fail(std::string("cannot type '") + c + "'");
        step.kind = ScriptStep::kKey;
        steps->push_back(step);
      }
    } else if (command == "move" || command == "click") {
      bool click = command == "click";
      if (w.size() < 3 || !parse_int(w[1], &a) || !parse_int(w[2], &b))
        return fail(std::string(command) + " takes X Y");
      int button = 1;
      if (!(click ? parse_button(w, 3, &button) : w.size() == 3))
        return fail(click ? "click takes X Y [left|right|middle]" : "move takes X Y");
      // Checked in 64 bits, before the casts to int could cut a large value down into the range.
      if (a < -32768 || a > 32767 || b < -32768 || b > 32767) return fail("position out of range");
      step.kind = ScriptStep::kMove;
      step.x = static_cast<int>(a), step.y = static_cast<int>(b);
      steps->push_back(step);
      if (click) {
        // "click 10 20 right" becomes four steps: move to 10, 20, button 2 down, a wait of 100 ms,
        // button 2 up. The copies keep the line number.
        ScriptStep down = step, pause = step, up = step;
        down.kind = ScriptStep::kDown, down.button = button;
        pause.kind = ScriptStep::kWait, pause.ms = 100;
        up.kind = ScriptStep::kUp, up.button = button;
        steps->insert(steps->end(), {down, pause, up});
      }
    } else if (command == "down" || command == "up") {
      if (!parse_button(w, 1, &step.button)) return fail("expected left, right or middle");
      step.kind = command == "down" ? ScriptStep::kDown : ScriptStep::kUp;
      steps->push_back(step);
    } else if (command == "wait") {
      if (w.size() != 2 || !parse_int(w[1], &a) || a < 0) return fail("wait takes milliseconds");
      step.kind = ScriptStep::kWait;
      step.ms = a;
      steps->push_back(step);
    } else if (command == "snap" || command == "text") {
      if (w.size() != 2) return fail(std::string(command) + " takes one file name");
      step.kind = command == "snap" ? ScriptStep::kSnap : ScriptStep::kText;
      step.path = std::string(w[1]);
      steps->push_back(step);
    } else if (command == "quit") {
      if (w.size() != 1) return fail("quit takes nothing");
      step.kind = ScriptStep::kQuit;
      steps->push_back(step);
    } else {
      return fail("unknown command '" + std::string(command) + "'");
    }
  }
  return true;
}

bool load_script(const char* path, std::vector<ScriptStep>* steps, std::string* error) {
  std::string text, why;
  if (!read_small_file(path, kLargestScript, &text, &why)) {
    *error = std::string("cannot read script ") + path + ": " + why;
    return false;
  }
  return parse_script(text, steps, error);
}

// Unset or empty counts as success and leaves *steps as it was.
bool load_script_from_environment(std::vector<ScriptStep>* steps, std::string* error) {
  const std::string path = environment_text("QUIRE_SCRIPT");
  return path.empty() || load_script(path.c_str(), steps, error);
}

// The actions are not owned and must stay alive as long as the player; HeadlessHost passes itself.
ScriptPlayer::ScriptPlayer(std::vector<ScriptStep> steps, Actions* actions)
    : steps_(std::move(steps)), actions_(actions) {}

// Keys are matched by a running count of codes read, pointer changes by the driver's count of
// events reported.
bool ScriptPlayer::previous_seen() const {
  if (!awaiting_) return true;
  if (awaiting_key_) return keys_consumed() >= key_target_;
  // A reader blocked in a key read never reads the mouse: the change stays
  // with the driver for a later read, and the script goes on to the key
  // that the reader waits for (or to its end), so every script ends.
  return mouse_driver.events_seen >= pointer_target_ || key_read_waiting();
}

void ScriptPlayer::input_empty() {
  if (!previous_seen()) return;
  // The reader has settled when it finds the input empty twice after the
  // event was seen with nothing drawn in between. Once is not enough: a loop
  // that throws away waiting keys finds the input empty before the reader
  // goes on to draw its reaction.
  const bool settled = !awaiting_ && video.generation == last_generation_;
  awaiting_ = false;
  last_generation_ = video.generation;
  if (!settled) return;
  while (next_ < steps_.size()) {
    // next_ moves on before the step runs, so no step is played twice. Waits, snaps and texts run
    // on in the same call, but an input event ends it, since the reader must first react.
    const ScriptStep& step = steps_[next_++];
    switch (step.kind) {
      case ScriptStep::kWait: actions_->wait(step.ms); continue;
      case ScriptStep::kSnap: actions_->snap(step.path); continue;
      case ScriptStep::kText: actions_->text(step.path); continue;
      case ScriptStep::kQuit: actions_->quit(); return;
      default: deliver(step); return;
    }
  }
  if (!finished_) {
    // Set first, so finished() is called once however often the input is found empty afterwards.
    finished_ = true;
    actions_->finished();
  }
}

// Assumes the event will be read and takes that back at once when there is nothing to wait for;
// otherwise previous_seen would hold the script up.
void ScriptPlayer::deliver(const ScriptStep& step) {
  awaiting_ = true;
  awaiting_key_ = step.kind == ScriptStep::kKey;
  switch (step.kind) {
    case ScriptStep::kKey: {
      const uint64_t waiting = keys_waiting();
      const KeyEvent press = as_page_turn(step.key);
      keyboard_interrupt(press);
      // The release is made from the press as converted, so both concern the same key.
      keyboard_interrupt(key_release(press));
      // A key the keyboard guard swallowed, or that a full buffer dropped,
      // never reaches the reader.
      if (keys_waiting() == waiting) awaiting_ = false;
      // Counts the codes already waiting as well: with 7 read and 2 now in the buffer the target
      // is 9, reached when this key's last code is read.
      key_target_ = keys_consumed() + keys_waiting();
      break;
    }
    case ScriptStep::kMove:
      mouse_driver_motion(step.x, step.y);
      pointer_target_ = mouse_driver.events_posted;
      break;
    case ScriptStep::kDown:
    case ScriptStep::kUp:
      // Changes one bit and leaves other held buttons alone: right down while left is held gives 1
      // | 2 = 3, and left up then gives 2.
      mouse_driver_buttons(step.kind == ScriptStep::kDown ? mouse_driver.buttons | step.button
                                                          : mouse_driver.buttons & ~step.button);
      pointer_target_ = mouse_driver.events_posted;
      break;
    default: break;
  }
  // Without a driver no pointer change is ever read.
  if (!awaiting_key_ && (!mouse_driver.installed || mouse_driver.events_seen >= pointer_target_))
    awaiting_ = false;
}
