#pragma once
void Place_Screens();  // the screen surfaces' place in the window, shown whole as they are
void Setup_Screens();  // Place_Screens, both surfaces cleared
void Clear_Screens();
void Present_Frame();
