#pragma once
// A surface as an 8-bit RGB PNG file, without any image library (the headless runner has
// no window system). Written to a temporary file first, then renamed over the target.
#include <string>

#include "video/surface.h"

// False when the file could not be written; the target is then as it was.
bool Write_PNG(const std::string& path, const Surface& s);
