// quire-bind's command line: a command word, then the command's arguments
// and options in any order. Each command declares what it takes in a
// CommandSpec, so a new command or option is one more table entry.
#pragma once

#include <map>
#include <string>
#include <vector>

struct OptionSpec {
  std::string name;          // "-o", "--reader", "--json"
  bool takes_value = false;  // the next argument is its value
  bool required = false;
};

struct CommandSpec {
  std::string name;
  std::string synopsis;  // the arguments, as the usage text shows them
  size_t min_arguments = 1, max_arguments = 1;
  std::vector<OptionSpec> options;
};

struct CommandLine {
  std::vector<std::string> arguments;
  std::map<std::string, std::string> options;  // given options: name to value ("" for flags)

  bool has(const std::string& option) const { return options.count(option) != 0; }
  std::string value(const std::string& option) const {
    auto it = options.find(option);
    return it == options.end() ? "" : it->second;
  }
};

// The arguments after the command word. False with a reason for an option
// the command does not take, an option without its value, one given twice,
// a required option left out, or too few or too many arguments. A lone "-"
// is an argument; "--" ends the options.
bool parse_command_line(const CommandSpec& spec, const std::vector<std::string>& words, CommandLine* line,
                        std::string* error);
