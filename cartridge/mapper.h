#pragma once
// Placement: the cartridge read last is put on the machine by its mapper number.

// Rcheck_Mapper ("check the mapper"): Place_Mapper0 for mapper 0 (and 64 and 65, read as 0),
// Place_Mapper113 for 113; any other number gets a message and is not placed.
void Rcheck_Mapper();

// NROM: one program page at $8000 and $C000 or two at $8000-$FFFF, the last character page at
// PPU $0000; then Reset_CPU and the menu states of a placed cartridge. Other page counts get a
// message and place nothing.
void Place_Mapper0();

// Mapper 113 as fixed banks: up to two pages as mapper 0, larger boards their first banks.
void Place_Mapper113();
