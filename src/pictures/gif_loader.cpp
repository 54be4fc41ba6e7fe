#include "pictures/gif_loader.h"

#include <cstdio>
#include <cstring>

#include "container/issue_data.h"
#include "devices/mouse.h"
#include "pictures/gif_decoder.h"
#include "pictures/palette.h"
#include "pictures/row_writer.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "shell/usage.h"

GifHeader gif_header;
ImageDescriptor image_descriptor;
uint8_t colour_table[3 * 256];

namespace {

constexpr int kImageSeparator = 0x2C;
constexpr int kExtensionIntroducer = 0x21;
constexpr int kTrailer = 0x3B;

uint8_t sub_block[255];

int16_t word_at(const uint8_t* bytes) {
  return static_cast<int16_t>(bytes[0] | bytes[1] << 8);
}

// Plain text, graphic control, comment and application extensions pass in
// silence; none of them is interpreted.
bool known_extension(int label) {
  return label == 0x01 || label == 0xF9 || label == 0xFE || label == 0xFF;
}

// Reads 2^(N+1) colour entries into the colour-table buffer; the number of
// whole entries read when that falls short, else -1.
int read_colour_table(FILE* file, uint8_t flags) {
  const size_t wanted = size_t{2} << (flags & kColourTableBits);
  const size_t got = std::fread(colour_table, 3, wanted, file);
  return got < wanted ? static_cast<int>(got) : -1;
}

// Skips sub-blocks up to the zero-length terminator; false when the file
// ends first.
bool skip_sub_blocks(FILE* file) {
  for (;;) {
    const int length = std::fgetc(file);
    if (length == 0) return true;
    if (length == EOF) return false;
    for (int i = 0; i < length; ++i)
      if (std::fgetc(file) == EOF) return false;
  }
}

// One image: descriptor, local colour table, and its data through the
// decoder. False when loading must end (the file ended, or the local table
// was cut short).
bool read_image(FILE* file) {
  // A short descriptor is not noticed here; the data then runs into the
  // end of the file below.
  (void)std::fread(&image_descriptor, 1, sizeof image_descriptor, file);
  if (image_descriptor.flags & kColourTableFlag) {
    const int got = read_colour_table(file, image_descriptor.flags);
    if (got >= 0) {
      console_print("local only %d colors error.\n", got);
      return false;
    }
  }
  const int code_size = std::fgetc(file);
  const auto width = static_cast<uint16_t>(word_at(image_descriptor.width));
  bool feeding = gif_decoder_start(width, code_size) == kGifDecoderReady;

  const PictureTarget& target = picture_target;
  if (target.mode_switch) {
    set_video_mode(target.output_mode);
    set_viewport(0, 0, target.right_limit - 1, target.bottom_limit - 1);
  }
  map_picture_colours(colour_table, &colour_map);

  // Sub-blocks after the decoder has ended (or when it never started) are
  // read and thrown away up to the terminator.
  bool go_on = true;
  for (;;) {
    const int length = std::fgetc(file);
    if (length == 0) break;
    if (length == EOF || std::fread(sub_block, 1, static_cast<size_t>(length), file) !=
                             static_cast<size_t>(length)) {
      go_on = false;
      break;
    }
    if (feeding && gif_decoder_feed(length, sub_block) == kGifFeedEnded) feeding = false;
  }
  // A further image of the same file starts again at the target's top.
  row_placement_reset();
  return go_on;
}

void read_blocks(FILE* file, uint32_t offset, uint32_t size) {
  for (;;) {
    const int introducer = std::fgetc(file);
    switch (introducer) {
      case EOF:
        console_print("Unexpected end of file!\n");
        return;
      case kTrailer:
        return;
      case kExtensionIntroducer: {
        const int label = std::fgetc(file);
        if (!known_extension(label)) console_print("Error?  Unrecognized extension %d.\n", label);
        if (!skip_sub_blocks(file)) return;
        break;
      }
      case kImageSeparator:
        if (!read_image(file)) return;
        break;
      case 0x00:
        console_print("Spare terminator block.\n");
        console_print("Position was %ld, size %d\n", static_cast<long>(static_cast<int32_t>(offset)),
                      static_cast<int>(static_cast<int16_t>(size & 0xFFFF)));
        getch();
        break;
      default:
        console_print("Unrecognized primary %d\n", introducer);
        break;
    }
  }
}

}  // namespace

int16_t gif_header_logical_height() { return word_at(gif_header.logical_height); }

int16_t check_gif_signature(const GifHeader& header) {
  static constexpr char kSignature[] = "gif";
  for (int i = 0; i < 3; ++i) {
    // Upper and lower case differ in bit 5 only.
    if ((header.signature[i] | 0x20) != kSignature[i]) {
      console_print("Missing string 'gif'\n");
      return 0;
    }
  }
  return static_cast<int16_t>(2 << (header.flags & kColourTableBits));
}

void load_gif_picture(uint32_t offset, uint32_t size) {
  FILE* file = std::fopen(program_path.c_str(), "rb");
  if (!file) {
    console_print("file not found\n");
    print_usage();
    return;
  }
  // Offsets are signed longs: one at 2 GiB or beyond cannot be sought.
  if (std::fseek(file, static_cast<long>(static_cast<int32_t>(offset)), SEEK_SET) != 0) {
    console_print("Unpack Error!  Can't seek in program file!\n");
    std::fclose(file);
    exit_program(kExitFailure);
  }
  if (std::fread(&gif_header, sizeof gif_header, 1, file) != 1) {
    std::fclose(file);
    return;
  }
  if (check_gif_signature(gif_header) == 0) {
    std::fclose(file);
    return;
  }
  if (gif_header.flags & kColourTableFlag) {
    const int got = read_colour_table(file, gif_header.flags);
    if (got >= 0) {
      console_print("only read %d colors error.\n", got);
      std::fclose(file);
      return;
    }
  }
  build_column_map(word_at(gif_header.logical_width));

  hide_cursor();
  read_blocks(file, offset, size);
  std::fclose(file);
  show_cursor();
}

void gif_loader_reset() {
  std::memset(&gif_header, 0, sizeof gif_header);
  std::memset(&image_descriptor, 0, sizeof image_descriptor);
  std::memset(colour_table, 0, sizeof colour_table);
  std::memset(sub_block, 0, sizeof sub_block);
}
