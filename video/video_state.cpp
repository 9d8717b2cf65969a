#include "video/video_state.h"

Video_State Screen;
