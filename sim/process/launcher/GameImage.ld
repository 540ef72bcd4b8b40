/* Appended to the default script: a last, uninitialised section that runs the image up to the
   end of the game's image, so the whole range is the executable's own memory. */
SECTIONS
{
  .game BLOCK(__section_alignment__) :
  {
    __game_area_start__ = ABSOLUTE(.) ;
    *(.game)
    . = 0x01C00000 - __game_area_start__ ;
  }
}
INSERT AFTER .reloc;
