// quire-bind's messages on standard error.
#pragma once

#include <string>

// Each line of `message` as quire-bind's own: "quire-bind: LINE".
void say(const std::string& message);
