#pragma once
// The two screen surfaces: the back one (Pant[0]) the renderers draw into, and the front one
// (Pant[1]) the window shows, doubled.

void Place_Screens();  // the screen surfaces' place in the window, shown whole as they are
void Setup_Screens();  // Place_Screens, both surfaces cleared
// Clears both surfaces and the sprite save surface and hides every sprite (Y = 240).
void Clear_Screens();
void Clear_Front_And_Back();  // both surfaces black (the front perhaps only once looked at)
// Copies the dirty 16x16 cells of the back surface doubled onto the front one (or, with
// Screen.Front_On_Demand, notes them as behind) and lists them in Screen.Presented for the window.
void Present_Frame();
void Catch_Up_Front();  // the front surface as if every frame had been presented (Front_On_Demand)
