/* Puts the reader's stamp block into the first page of the executable, right
   behind the interpreter's name, so that a file manager that looks only at
   a file's first kilobytes recognises a bound issue by the block's marker.
   The block is only ever read while the reader runs (quire-bind writes it in
   the file), so its section joins the read-only headers' segment. Linked
   with GNU ld's default script, which this augments. */
SECTIONS
{
  .quire.stamp (READONLY) : { KEEP(*stamp_block.cpp.o(.data .data.*)) }
}
INSERT AFTER .interp;
