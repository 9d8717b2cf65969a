#include "driver/commands.h"
