/*
 * Moves an issue from one reader to another: the bound file is inspected, taken apart into an
 * outline, and the outline is laid out on the new reader with its old stamp. The command half
 * settles the target and the reader's bytes before the issue is touched, and writes the output
 * last, so an earlier failure leaves it unwritten.
 */
#include "rebind.h"

#include "bind.h"
#include "bound_report.h"
#include "portable_file.h"
#include "unbind.h"
#include "whole_files.h"

bool rebind_issue(const std::vector<uint8_t>& bound, const std::vector<uint8_t>& reader,
                  std::vector<uint8_t>* rebound, std::string* error, bool* signature_removed) {
  const Inspection inspection = inspect_bound_reader(bound);
  if (!inspection.problems.empty()) {
    *error = "not a sound issue: " + inspection.problems.front();
    return false;
  }
  IssueOutline outline;
  std::vector<uint8_t> old_reader;
  if (!recover_issue(bound, &outline, &old_reader, error)) {
    *error = "not a sound issue: " + *error;
    return false;
  }
  // recover_issue sets the stamp whenever it succeeds, so the optional holds a value here. The old
  // reader's bytes are dropped.
  return bind_issue(reader, outline, *outline.stamp, rebound, error, signature_removed);
}

bool rebind_command(const RebindRequest& request, const std::string& out, std::string* error,
                    std::vector<std::string>* notes) {
  std::vector<uint8_t> bound, reader, rebound;
  std::vector<FileIdentity> inputs(2);
  if (!read_whole_file(request.issue, &bound, error, &inputs[0])) return false;

  Target issue_target = Target::kLinux;
  const bool known = target_of_reader(bound, &issue_target);
  // An unrecognised file leaves issue_target at kLinux, which gives kWindows here. That guess
  // survives only when a reader was named, and then it looks up no reader.
  Target target = issue_target == Target::kLinux ? Target::kWindows : Target::kLinux;
  if (request.target) {
    target = *request.target;
  } else if (request.reader_override.empty() && (!known || issue_target == Target::kPortable)) {
    *error = request.issue + (known ? ": a portable issue file" : ": neither a Linux nor a Windows program") +
             "; --target says what to bind it as (linux, windows or portable)";
    return false;
  }

  std::string reader_path = request.reader_override;
  if (target == Target::kPortable) {
    // No reader: the portable file's own header stands in for one.
    if (!reader_path.empty()) {
      *error = "--target portable binds onto no reader; leave out --reader";
      return false;
    }
    reader_path = "the portable file";
    reader = portable_base();
    // With no reader read, the second identity would stay blank; only the issue is left to guard
    // against being overwritten.
    inputs.pop_back();
  } else {
    if (reader_path.empty() && !find_reader(target, &reader_path, error)) return false;
    if (!read_whole_file(reader_path, &reader, error, &inputs[1])) return false;
    // Only an explicit target is checked against the reader; a reader named alone is taken
    // whatever its format.
    if (request.target && !reader_fits_target(reader, *request.target, reader_path, error)) return false;
  }
  bool signature_removed = false;
  if (!rebind_issue(bound, reader, &rebound, error, &signature_removed)) {
    *error = request.issue + " onto " + reader_path + ": " + *error;
    return false;
  }
  if (signature_removed && notes) notes->push_back(signature_removed_note(reader_path));
  return write_file_atomically(out, rebound, target != Target::kPortable, error, inputs);
}
