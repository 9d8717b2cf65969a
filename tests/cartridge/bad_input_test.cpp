// Bad cartridge files through reading and placement, as a load does: the messages shown, exactly.
#include "cartridge/ines_reader.h"
#include "cartridge/mapper.h"
#include "ines_fixture.h"

using Bad_Input = Cartridge_Test;

TEST_F(Bad_Input, EachFileGivesItsMessagesAndNothingElse) {
    Bytes wrong_mark = Ines(1, 1);
    wrong_mark[3] = 0;
    Bytes fifteen = Ines(1, 1);
    fifteen.resize(15);
    // open names a path in the folder to read instead of writing file there.
    struct Case { const char* what; Bytes file; const char* open; bool read; std::vector<std::string> messages; };
    const std::string sorry = "Sorry: There is some fault trying to open the ROM";
    const std::vector<Case> cases = {
        {"empty", {}, nullptr, false, {}},
        {"15 bytes", fifteen, nullptr, false, {}},
        {"wrong mark", wrong_mark, nullptr, false, {}},
        {"255/255 pages in 100 bytes", Ines(255, 255, 0, 0, 84), nullptr, true,
         {"God Damn !...: Mirtal 32 don't know how to handle ROMs of Mapper 0 with 255 PRG pages !"}},
        {"113 with 255 CHR pages", Ines(1, 255, 0x01, 0x70, 84), nullptr, true,
         {"Puta merda !: Mirtal 32 não sabe como lidar com ROMs com 255 páginas de CHR !"}},
        {"truncated", Ines(2, 1, 0, 0, 1000), nullptr, true, {}},
        {"trailing data", Ines(1, 1, 0, 0, 30000), nullptr, true, {}},
        {"folder", {}, ".", false, {sorry}},
        {"missing", {}, "missing.nes", false, {sorry}},
    };
    for (const Case& c : cases) {
        NES = Machine_State{};
        host.messages.clear();
        if (c.open)
            NES.ROM_Path = (dir / c.open).string();
        else
            Choose(c.file);
        const bool read = Read_ROM_File(true);
        EXPECT_EQ(read, c.read) << c.what;
        if (read) Rcheck_Mapper();
        std::vector<std::string> shown;
        for (const auto& m : host.messages) shown.push_back(m.title + ": " + m.text);
        EXPECT_EQ(shown, c.messages) << c.what;
        EXPECT_EQ(NES.ROM_Ready, read && c.messages.empty()) << c.what;
        EXPECT_LE(NES.ROM_Data.size(), std::size_t(NES.ROM_Size) + 1) << c.what;
    }
}
