#pragma once
// mirtal32 --headless ROM [options]: no window; run and report.
int Headless_Main(int argc, char** argv);
