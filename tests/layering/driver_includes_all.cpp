// The control case: the driver may see every subsystem below it.
#include "cartridge/ines_reader.h"
#include "core/cpu.h"
#include "ui/settings.h"
#include "video/screens.h"
