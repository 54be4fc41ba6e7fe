/*
 * Sorts the words after a command into options and arguments as its CommandSpec directs. One pass
 * fills the CommandLine, then required options and the argument count are checked. On failure the
 * line stays partly filled, with the reason in error.
 */
#include "command_line.h"

namespace {

const OptionSpec* find_option(const CommandSpec& spec, const std::string& name) {
  for (const OptionSpec& option : spec.options)
    if (option.name == name) return &option;
  return nullptr;
}

}  // namespace

bool parse_command_line(const CommandSpec& spec, const std::vector<std::string>& words, CommandLine* line,
                        std::string* error) {
  *line = CommandLine{};
  bool options_ended = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // The size test keeps an empty word as an argument too.
    if (options_ended || word.size() < 2 || word[0] != '-') {
      line->arguments.push_back(word);
      continue;
    }
    if (word == "--") {
      options_ended = true;
      continue;
    }
    const OptionSpec* option = find_option(spec, word);
    if (!option) {
      *error = spec.name + " takes no option " + word;
      return false;
    }
    if (line->has(word)) {
      *error = word + " is given twice";
      return false;
    }
    // A following word that starts with a dash still counts as the value: "-o --json" stores
    // "--json" under -o.
    if (option->takes_value && (i + 1 == words.size() || words[i + 1].empty())) {
      *error = word + " needs a value";
      return false;
    }
    // Stepping i here keeps the value from being read again as an argument.
    line->options[word] = option->takes_value ? words[++i] : "";
  }
  for (const OptionSpec& option : spec.options)
    if (option.required && !line->has(option.name)) {
      *error = spec.name + " needs " + option.name;
      return false;
    }
  if (line->arguments.size() < spec.min_arguments || line->arguments.size() > spec.max_arguments) {
    *error = spec.name + " takes " + spec.synopsis;
    return false;
  }
  return true;
}
