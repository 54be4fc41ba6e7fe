// The stamp block of a bound issue file, found the way quire-bind finds it:
// by its marker and identification, which must occur exactly once. The web
// reader is built unbound; the page copies the block over the
// reader's own before main runs, so the reader takes the dropped file (put
// in its file system under its program name) for its own. A file bound onto
// any reader, for any system, opens alike.
(function (exports) {
  'use strict';

  // Marker EF FE, then the identification text and its NUL (22 bytes).
  const IDENTIFICATION = Uint8Array.from([0xef, 0xfe,
    ...Array.from('Talven Orb: kesdyne', (c) => c.charCodeAt(0)), 0]);
  // The block with the stamp checksum behind it: marker, identification,
  // stamp, header offset, checksum.
  const STAMPED_BLOCK_SIZE = 34;

  function indexFrom(bytes, from) {
    const first = IDENTIFICATION[0];
    const last = bytes.length - IDENTIFICATION.length;
    for (let at = bytes.indexOf(first, from); at !== -1 && at <= last;
      at = bytes.indexOf(first, at + 1)) {
      let same = true;
      for (let i = 1; i < IDENTIFICATION.length && same; ++i) same = bytes[at + i] === IDENTIFICATION[i];
      if (same) return at;
    }
    return -1;
  }

  // { at } for the block's position, or { error } saying why there is none.
  function findStampBlock(bytes) {
    const at = indexFrom(bytes, 0);
    if (at < 0) return { error: 'no stamp block (not a quire reader)' };
    if (bytes.length - at < STAMPED_BLOCK_SIZE) return { error: 'the stamp block is cut short' };
    if (indexFrom(bytes, at + 1) >= 0) {
      return { error: "the stamp block's identification occurs more than once" };
    }
    return { at };
  }

  // Copies the file's block over the one in the reader's memory. Returns an
  // error text, or '' when the block is in place.
  function placeStampBlock(memory, file) {
    const source = findStampBlock(file);
    if (source.error) return source.error;
    const target = findStampBlock(memory);
    if (target.error) return 'the web reader: ' + target.error;
    memory.set(file.subarray(source.at, source.at + STAMPED_BLOCK_SIZE), target.at);
    return '';
  }

  // A portable issue file begins with a line of its own that names its
  // format: "quire issue file, format 1. ...". The format, or 0 when the
  // file is no portable file (a bound reader for some system).
  const PORTABLE_LEAD = 'quire issue file, format ';
  function portableFormat(bytes) {
    for (let i = 0; i < PORTABLE_LEAD.length; ++i) {
      if (bytes[i] !== PORTABLE_LEAD.charCodeAt(i)) return 0;
    }
    let format = 0;
    for (let i = PORTABLE_LEAD.length; i < bytes.length && bytes[i] >= 0x30 && bytes[i] <= 0x39 && format < 1e6; ++i) {
      format = format * 10 + bytes[i] - 0x30;
    }
    return format || -1;
  }

  exports.PORTABLE_FORMAT = 1;
  exports.portableFormat = portableFormat;
  exports.findStampBlock = findStampBlock;
  exports.placeStampBlock = placeStampBlock;
})(typeof module === 'object' && module.exports ? module.exports : (globalThis.QuireStamp = {}));
