#include "video/screens.h"
