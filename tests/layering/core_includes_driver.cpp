#include "driver/frame_loop.h"
