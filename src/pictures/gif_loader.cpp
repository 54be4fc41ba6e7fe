#include "pictures/gif_loader.h"

#include <cstring>

#include "container/program_file.h"
#include "pictures/picture_bytes.h"
#include "devices/mouse.h"
#include "pictures/gif_decoder.h"
#include "pictures/palette.h"
#include "pictures/row_writer.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "platform/video.h"

namespace {

constexpr int kImageSeparator = 0x2C;
constexpr int kExtensionIntroducer = 0x21;
constexpr int kTrailer = 0x3B;

constexpr auto& sub_block = pictures.sub_block;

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
int read_colour_table(PictureBytes& file, uint8_t flags) {
  const size_t wanted = size_t{2} << (flags & kColourTableBits);
  const size_t got = file.read(colour_table, 3, wanted);
  return got < wanted ? static_cast<int>(got) : -1;
}

// Skips sub-blocks up to the zero-length terminator; false when the file
// ends first.
bool skip_sub_blocks(PictureBytes& file) {
  for (;;) {
    const int length = file.read_byte();
    if (length == 0) return true;
    if (length == EOF) return false;
    for (int i = 0; i < length; ++i)
      if (file.read_byte() == EOF) return false;
  }
}

// One image: descriptor, local colour table, and its data through the
// decoder. False when loading must end (the file ended, or the local table
// was cut short).
bool read_image(PictureBytes& file) {
  // A short descriptor is not noticed here; the data then runs into the
  // end of the file below.
  (void)file.read(&image_descriptor, 1, sizeof image_descriptor);
  if (image_descriptor.flags & kColourTableFlag) {
    const int got = read_colour_table(file, image_descriptor.flags);
    if (got >= 0) {
      console_print("local only %d colors error.\n", got);
      return false;
    }
  }
  const int code_size = file.read_byte();
  const auto width = static_cast<uint16_t>(word_at(image_descriptor.width));
  const PictureTarget& target = picture_target;
  const bool screen_colours = target.rows == PictureRows::kToScreen;
  set_gif_row_sink(screen_colours ? write_screen_row : target.index_sink);
  bool feeding = gif_decoder_start(width, code_size) == kGifDecoderReady;

  if (target.mode_switch) {
    set_video_mode(target.output_mode);
    set_viewport(0, 0, target.right_limit - 1, target.bottom_limit - 1);
  }
  // A photo brings its colours into the registers; a page shows the 16 it has.
  map_picture_colours(colour_table, &colour_map,
                      target.mode_switch ? kProgramRegisters : kKeepRegisters);
  if (screen_colours) {
    uint8_t colours[256];
    picture_screen_colours(colours);
    gif_decoder_translate(colours);
  }

  // Sub-blocks after the decoder has ended (or when it never started) are
  // read and thrown away up to the terminator.
  bool go_on = true;
  for (;;) {
    const int length = file.read_byte();
    if (length == 0) break;
    if (length == EOF) {
      go_on = false;
      break;
    }
    // Where the sub-block lies read in already, it is fed from there.
    const uint8_t* data = file.take(static_cast<size_t>(length));
    if (!data) {
      if (file.read(sub_block, 1, static_cast<size_t>(length)) != static_cast<size_t>(length)) {
        go_on = false;
        break;
      }
      data = sub_block;
    }
    if (feeding && gif_decoder_feed(length, data) == kGifFeedEnded) feeding = false;
  }
  // A further image of the same file starts again at the target's top.
  row_placement_reset();
  return go_on;
}

void read_blocks(PictureBytes& file, uint32_t offset, uint32_t size) {
  for (;;) {
    const int introducer = file.read_byte();
    switch (introducer) {
      case EOF:
        console_print("Unexpected end of file!\n");
        return;
      case kTrailer:
        return;
      case kExtensionIntroducer: {
        const int label = file.read_byte();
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
  PictureBytes file(size);
  if (!file.is_open()) {
    console_print("file not found\n");
    print_usage();
    return;
  }
  if (!file.seek(offset)) fail_run("Unpack Error!  Can't seek in program file!\n");
  if (file.read(&gif_header, sizeof gif_header, 1) != 1) return;
  if (check_gif_signature(gif_header) == 0) return;
  if (gif_header.flags & kColourTableFlag) {
    const int got = read_colour_table(file, gif_header.flags);
    if (got >= 0) {
      console_print("only read %d colors error.\n", got);
      return;
    }
  }
  build_column_map(word_at(gif_header.logical_width));
  picture_target.logical_height = word_at(gif_header.logical_height);

  hide_cursor();
  read_blocks(file, offset, size);
  file.close();
  show_cursor();
}

void set_picture_row_sink(GifRowSink sink) {
  picture_target.rows = sink ? PictureRows::kIndexesToSink : PictureRows::kToScreen;
  picture_target.index_sink = sink;
}
