// Input scripts: one command per line, played to the reader as if typed and
// clicked, paced like a person (see ScriptPlayer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/keyboard.h"

struct ScriptStep {
  enum Kind { kKey, kMove, kDown, kUp, kWait, kSnap, kText, kQuit } kind;
  KeyEvent key;      // kKey: the press (the release follows it)
  int x = 0, y = 0;  // kMove
  int button = 1;    // kDown, kUp: 1 left, 2 right, 4 middle
  int64_t ms = 0;    // kWait
  std::string path;  // kSnap, kText
  int line = 0;      // where it came from
};

// Parses a whole script. On failure returns false with "script line N: ...".
bool parse_script(const std::string& text, std::vector<ScriptStep>* steps, std::string* error);

// A script is a regular file of at most this many bytes: a FIFO, a device or
// a folder named by mistake is refused at once, with the reason.
constexpr size_t kLargestScript = size_t{16} << 20;
bool load_script(const char* path, std::vector<ScriptStep>* steps, std::string* error);

// The script QUIRE_SCRIPT names, if any (no steps when it is unset).
bool load_script_from_environment(std::vector<ScriptStep>* steps, std::string* error);

// Plays steps one at a time. The next step is delivered only when the
// previous event has been seen (a key once all its codes were read, a
// pointer change once a mouse read reported it, or once the reader blocks
// in a key read, where it reads no mouse) and since then the reader
// found the input empty twice with nothing drawn in between: it has
// finished reacting and is waiting. Waits, snaps and texts are carried out
// as they are reached.
class ScriptPlayer {
 public:
  struct Actions {
    virtual ~Actions() = default;
    virtual void wait(int64_t ms) = 0;             // let the reader's clock pass
    virtual void snap(const std::string& path) = 0;
    virtual void text(const std::string& path) = 0;  // the screen's text layer
    virtual void quit() = 0;                       // as closing the window
    virtual void finished() = 0;                   // no steps left
  };

  ScriptPlayer(std::vector<ScriptStep> steps, Actions* actions);

  // Called when the reader found the input empty.
  void input_empty();
  bool done() const { return next_ >= steps_.size() && !awaiting_; }

 private:
  bool previous_seen() const;
  void deliver(const ScriptStep& step);

  std::vector<ScriptStep> steps_;
  Actions* actions_;
  size_t next_ = 0;
  bool awaiting_ = false;
  bool awaiting_key_ = false;
  uint64_t key_target_ = 0;      // keys_consumed() once the key is read
  uint64_t pointer_target_ = 0;  // events_seen once the change is reported
  uint64_t last_generation_ = ~0ull;
  bool finished_ = false;
};
