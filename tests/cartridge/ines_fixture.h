#pragma once
// iNES images built in the test and written to a temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/machine_state.h"
#include "tests/support/recording_host.h"

using Bytes = std::vector<uint8_t>;

// A byte of the image that tells 8 KiB pages apart: image index i.
inline uint8_t Image_Byte(int i) { return uint8_t(i + 31 * (i >> 13)); }

// Header plus the image the header promises (or image_bytes of it, when given).
inline Bytes Ines(int prg, int chr, uint8_t flags6 = 0, uint8_t flags7 = 0, int image_bytes = -1) {
    Bytes b = {'N', 'E', 'S', 0x1A, uint8_t(prg), uint8_t(chr), flags6, flags7, 0, 0, 0, 0, 0, 0, 0, 0};
    const int size = image_bytes >= 0 ? image_bytes : prg * 16384 + chr * 8192;
    for (int i = 0; i < size; ++i) b.push_back(Image_Byte(i));
    return b;
}

struct Cartridge_Test : ::testing::Test {
    Recording_Host host;
    std::filesystem::path dir;

    void SetUp() override {
        NES = Machine_State{};
        The_Host = &host;
        dir = std::filesystem::temp_directory_path() /
              ("mirtal-cart-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        The_Host = nullptr;
        std::filesystem::remove_all(dir);
    }
    // Writes the file and names it the way the ROM browser does.
    void Choose(const Bytes& bytes, const std::string& name = "game.nes") {
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          std::streamsize(bytes.size()));
        NES.ROM_Path = (dir / name).string();
    }
};
