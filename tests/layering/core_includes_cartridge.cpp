#include "cartridge/ines_reader.h"
