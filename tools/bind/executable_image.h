// What quire-bind reads of executables' own formats. Where an executable's
// own image ends in its file: for an ELF file, the end of the last thing
// its headers name (segments, sections, the section header table). Bound
// issue data lies beyond it, and tools that rewrite an executable (strip,
// say) keep only the image. And the Authenticode signature of a Windows
// program, which binding takes off a signed reader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The size of the image, or nothing when the bytes are no 64-bit
// little-endian ELF file whose headers lie inside them.
std::optional<uint64_t> elf_image_size(const std::vector<uint8_t>& file);

// A signed Windows program carries a certificate table, which the security
// entry of its optional header's data directory names by file offset and
// size; signing tools put it at the end of the file. The signature covers every other byte of the file,
// so an issue bound onto a signed reader would carry a signature that no
// longer matches: binding takes the table off the copy, and the author
// signs the bound issue itself afterwards (docs/signing.md).
struct CertificateTable {
  uint64_t entry_at = 0;     // file position of the security entry
  uint64_t checksum_at = 0;  // and of the optional header's CheckSum
  uint32_t offset = 0, size = 0;
};

// The certificate table a PE file's security entry names; nothing when the
// bytes are no PE file or the entry is empty (an unsigned program).
std::optional<CertificateTable> certificate_table(const std::vector<uint8_t>& file);

// Takes the certificate table off the end of a signed PE file, empties its
// security entry and makes the image checksum again, which gives the
// program back as it was before it was signed (signing tools add nothing
// else to a program whose length is a multiple of 8, as a linker's file
// alignment makes it); nothing to do for an unsigned one. `removed` tells
// whether there was a signature. False with a reason when the table is not
// where a signing tool puts it (at the end of the file, wholly inside it).
bool remove_signature(std::vector<uint8_t>* file, bool* removed, std::string* error);
