#pragma once
// iNES images built in the test and written to a temporary folder.
#include <gtest/gtest.h>

#include <string>

#include "core/machine_state.h"
#include "tests/support/ines_image.h"
#include "tests/support/recording_host.h"
#include "tests/support/test_files.h"

// Header plus the image the header promises (or image_bytes of it, when given), each byte
// telling its page apart.
inline Bytes Ines(int prg, int chr, uint8_t flags6 = 0, uint8_t flags7 = 0, int image_bytes = -1) {
    Ines_Image image(prg, chr, flags6, flags7);
    image.Patterned();
    if (image_bytes >= 0) image.Image_Size(std::size_t(image_bytes));
    return image.bytes();
}

struct Cartridge_Test : ::testing::Test {
    Recording_Host host;
    Temp_Dir dir{"mirtal32-cartridge"};

    void SetUp() override {
        NES = Machine_State{};
        The_Host = &host;
    }
    void TearDown() override { The_Host = nullptr; }
    // Writes the file and names it the way the ROM browser does.
    void Choose(const Bytes& bytes, const std::string& name = "game.nes") {
        Write_File(dir / name, bytes);
        NES.ROM_Path = (dir / name).string();
    }
};
