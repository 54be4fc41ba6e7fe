/*
 * Finds where each function starts in the program file, adds a uprobe there through tracefs, and
 * opens perf counters on the resulting event. The constructor stops at the first failure and
 * leaves the reason in `problem_`; events added by then are still removed by the destructor.
 * `calls` sums each function's counters over the CPUs.
 */
#include "window/call_counter.h"

#include <elf.h>
#include <fcntl.h>
#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>

namespace {

// Tries the two usual mount points and returns the first whose uprobe_events can be written, or
// null.
const char* tracefs() {
  for (const char* dir : {"/sys/kernel/tracing", "/sys/kernel/debug/tracing"})
    if (access((std::string(dir) + "/uprobe_events").c_str(), W_OK) == 0) return dir;
  return nullptr;
}

// One write of one line: tracefs files take a command a write, and cannot
// seek (so no stdio append).
bool append(const std::string& file, const std::string& line) {
  // Opened without O_TRUNC, since truncating uprobe_events asks the kernel to clear the probes
  // already there.
  const int fd = open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return false;
  const std::string command = line + "\n";
  // A command written only in part counts as a failure.
  const bool written = write(fd, command.data(), command.size()) ==
                       static_cast<ssize_t>(command.size());
  return close(fd) == 0 && written;
}

// The file offset of every function symbol's entry, from the ELF symbol
// table and the loadable segments that map addresses to the file.
std::map<std::string, uint64_t> function_offsets(const std::string& program) {
  // Stays empty when the file cannot be read or is not a 64-bit ELF file. If two functions share a
  // name, the later symbol wins.
  std::map<std::string, uint64_t> offsets;
  std::ifstream in(program, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < sizeof(Elf64_Ehdr)) return offsets;
  const char* base = bytes.data();
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(base);
  if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64)
    return offsets;
  const auto* segments = reinterpret_cast<const Elf64_Phdr*>(base + header->e_phoff);
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(base + header->e_shoff);
  // A uprobe is placed by file offset, not by address. With a segment at address 0x401000 and file
  // offset 0x1000, address 0x401136 becomes 0x1136. The result is 0 when no segment holds the
  // address, which the constructor treats as a missing symbol.
  auto to_offset = [&](uint64_t address) -> uint64_t {
    for (int i = 0; i < header->e_phnum; ++i) {
      const Elf64_Phdr& s = segments[i];
      if (s.p_type == PT_LOAD && address >= s.p_vaddr && address < s.p_vaddr + s.p_filesz)
        return address - s.p_vaddr + s.p_offset;
    }
    return 0;
  };
  for (int i = 0; i < header->e_shnum; ++i) {
    // Only the full symbol table is read, so a stripped program yields no offsets.
    if (sections[i].sh_type != SHT_SYMTAB) continue;
    const auto* symbols = reinterpret_cast<const Elf64_Sym*>(base + sections[i].sh_offset);
    // The section's sh_link is the index of the string table that holds its names.
    const char* names = base + sections[sections[i].sh_link].sh_offset;
    for (size_t k = 0; k < sections[i].sh_size / sizeof(Elf64_Sym); ++k)
      if (ELF64_ST_TYPE(symbols[k].st_info) == STT_FUNC && symbols[k].st_value != 0)
        offsets[names + symbols[k].st_name] = to_offset(symbols[k].st_value);
  }
  return offsets;
}

// Calls on every CPU by any process: the probes sit in a file of this
// benchmark's own, so only the programs it starts reach them. (Counters
// that follow this process's children miss some programs started with
// posix_spawn.)
std::vector<int> open_counters(const std::string& dir, const std::string& event) {
  std::vector<int> counters;
  std::ifstream id_file(dir + "/events/" + event + "/id");
  uint64_t id = 0;
  // The kernel gives the event its id when the probe is added, so this has to come after the write
  // to uprobe_events.
  if (!(id_file >> id)) return counters;
  perf_event_attr attr{};
  attr.size = sizeof attr;
  attr.type = PERF_TYPE_TRACEPOINT;
  attr.config = id;
  const long cpus = sysconf(_SC_NPROCESSORS_CONF);
  for (long cpu = 0; cpu < cpus; ++cpu) {
    // Process -1 with a given CPU means every process on that CPU, hence one counter for each. A
    // CPU whose counter cannot be opened is left out. Counting starts at once, as `disabled` is
    // not set in `attr`.
    const long fd = syscall(SYS_perf_event_open, &attr, -1, cpu, -1, PERF_FLAG_FD_CLOEXEC);
    if (fd >= 0) counters.push_back(static_cast<int>(fd));
  }
  return counters;
}

}  // namespace

// The process id in the group name keeps two runs at the same time from clashing.
CallCounter::CallCounter(const std::string& program, const std::vector<std::string>& functions)
    : group_("quire_window_bench_" + std::to_string(getpid())) {
  const char* dir = tracefs();
  if (!dir) {
    problem_ = "no writable tracefs (needs root)";
    return;
  }
  const auto offsets = function_offsets(program);
  for (const std::string& function : functions) {
    // Names must be spelled as in the symbol table, so C++ functions need their mangled form.
    const auto found = offsets.find(function);
    if (found == offsets.end() || found->second == 0) {
      problem_ = "no symbol " + function + " in " + program;
      return;
    }
    const std::string event = group_ + "/" + function;
    char offset[32];
    std::snprintf(offset, sizeof offset, "0x%llx", static_cast<unsigned long long>(found->second));
    // The command has the form "p:group/function program:0x1136".
    if (!append(std::string(dir) + "/uprobe_events", "p:" + event + " " + program + ":" + offset)) {
      problem_ = "cannot add a uprobe";
      return;
    }
    // Recorded before the counters are opened, so the probe is removed even if that fails.
    events_.push_back(event);
    counters_.push_back(open_counters(dir, event));
    if (counters_.back().empty()) {
      problem_ = "cannot count " + event;
      return;
    }
  }
}

// The counters are closed first because the kernel refuses to remove an event that is still in
// use.
CallCounter::~CallCounter() {
  for (const std::vector<int>& per_cpu : counters_)
    for (int counter : per_cpu) close(counter);
  if (const char* dir = tracefs())
    for (const std::string& event : events_) append(std::string(dir) + "/uprobe_events", "-:" + event);
}

// Running totals that are not reset by reading; the calls within a span are the difference of two
// results.
std::vector<uint64_t> CallCounter::calls() const {
  std::vector<uint64_t> out;
  for (const std::vector<int>& per_cpu : counters_) {
    uint64_t total = 0;
    for (int counter : per_cpu) {
      uint64_t count = 0;
      if (read(counter, &count, sizeof count) == sizeof count) total += count;
    }
    out.push_back(total);
  }
  return out;
}
