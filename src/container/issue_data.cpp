/*
 * Defines the shared container record and gives RunProgramFile sole ownership of its descriptor: a
 * moved-from record holds -1 and closes nothing.
 */
#include "container/issue_data.h"

#include <utility>

#include "platform/runtime.h"

ContainerState container;

RunProgramFile::RunProgramFile(RunProgramFile&& other) noexcept
    : descriptor(std::exchange(other.descriptor, -1)), path(std::move(other.path)) {}

RunProgramFile& RunProgramFile::operator=(RunProgramFile&& other) noexcept {
  // A self-move would otherwise close the descriptor and keep its number.
  if (this != &other) {
    if (descriptor >= 0) close_descriptor(descriptor);
    descriptor = std::exchange(other.descriptor, -1);
    path = std::move(other.path);
  }
  return *this;
}

RunProgramFile::~RunProgramFile() {
  if (descriptor >= 0) close_descriptor(descriptor);
}
