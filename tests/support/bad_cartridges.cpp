#include "tests/support/bad_cartridges.h"

#include "core/contact.h"

namespace fs = std::filesystem;

namespace {

// One program page (JMP $C000 at $C000, every vector there) and one character page.
Ines_Image Good(int prg = 1, int chr = 1, uint8_t flags6 = 0, uint8_t flags7 = 0) {
    return Ines_Image(prg, chr, flags6, flags7).Code(0xC000, {0x4C, 0x00, 0xC0}).Vectors(0xC000, 0xC000, 0xC000);
}
const std::size_t Good_Size = PRG_Page_Size + CHR_Page_Size;

std::string Mapper0_Refused(int pages, const std::string& kind) {
    return (kind == "PRG" ? "God Damn !..." : "Ó Fezes !") +
           std::string(": Mirtal 32 don't know how to handle ROMs of Mapper 0 with ") + std::to_string(pages) + " " +
           kind + " pages !";
}
std::string Mapper113_Refused(int pages, const std::string& kind) {
    return (kind == "PRG" ? "Ah não..." : "Puta merda !") +
           std::string(": Mirtal 32 não sabe como lidar com ROMs com ") + std::to_string(pages) + " páginas de " +
           kind + " !";
}
std::string Mapper_Unsupported(int mapper) {
    return "This game will not run yet ;(: Sorry, but this version don't support Mapper # " + std::to_string(mapper) +
           " please e-mail us, telling which game you tried to load with Mirtal, and we maybe will make support "
           "for it first. E-mail: " +
           Mapper_Report_Email + ",";
}

Bad_Cartridge File(const char* name, const Ines_Image& image, bool read, std::vector<std::string> messages = {}) {
    return {name, Bad_Cartridge::Kind::File, image.bytes(), read, std::move(messages)};
}
Bad_Cartridge File(const char* name, Bytes bytes) { return {name, Bad_Cartridge::Kind::File, std::move(bytes), false, {}}; }

Bytes Cut(Bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

}  // namespace

const std::vector<Bad_Cartridge>& Bad_Cartridges() {
    using K = Bad_Cartridge::Kind;
    static const std::vector<Bad_Cartridge> rows = {
        // Not an iNES file: nothing shown by the reader.
        File("empty.nes", Bytes{}),
        File("fifteen.nes", Cut(Good().bytes(), 15)),
        File("lower.nes", Good().Header(0, 'n').Header(1, 'e').Header(2, 's').bytes()),
        File("mark1b.nes", Good().Header(3, 0x1B).bytes()),
        File("mark00.nes", Good().Header(3, 0x00).bytes()),
        // Refused by placement, each with its message.
        File("mapper4.nes", Good(1, 1, 0x40), true, {Mapper_Unsupported(4)}),
        File("prg0.nes", Ines_Image(0, 1), true, {Mapper0_Refused(0, "PRG")}),
        File("prg3.nes", Good(3, 1), true, {Mapper0_Refused(3, "PRG")}),
        // The program count is checked first, and alone, when both are wrong.
        File("prg3chr0.nes", Good(3, 0), true, {Mapper0_Refused(3, "PRG")}),
        File("chr0.nes", Good(1, 0), true, {Mapper0_Refused(0, "CHR")}),
        File("m113prg9.nes", Good(9, 1, 0x01, 0x70), true, {Mapper113_Refused(9, "PRG")}),
        File("m113chr9.nes", Good(1, 9, 0x01, 0x70), true, {Mapper113_Refused(9, "CHR")}),
        // Huge page counts in a 100-byte file.
        File("huge.nes", Ines_Image(255, 255).Image_Size(84), true, {Mapper0_Refused(255, "PRG")}),
        File("huge113.nes", Ines_Image(255, 255, 0x01, 0x70).Image_Size(84), true, {Mapper113_Refused(255, "PRG")}),
        File("huge113chr.nes", Ines_Image(1, 255, 0x01, 0x70).Image_Size(84), true,
             {Mapper113_Refused(255, "CHR")}),
        // Nothing to read.
        {"a_folder", K::Folder, {}, false, {Open_Failed}},
        {"missing.nes", K::Missing, {}, false, {Open_Failed}},
        // Short or long images run: missing bytes read as zeros, so with the vectors gone the
        // program starts at $0000 (BRK).
        File("cut_in_prg.nes", Good().Image_Size(1000), true),
        File("cut_two_pages.nes", Good(2, 1).Image_Size(1000), true),
        File("cut_in_chr.nes", Good().Image_Size(PRG_Page_Size + 1000), true),
        File("trailing.nes", Good().Image_Size(Good_Size + 5000), true),
        File("titled.nes", Good().Title("A TITLE"), true),
        File("trainer.nes", Good(1, 1, 0x04).Image_Size(Good_Size + 512), true),
    };
    return rows;
}

fs::path Make(const Bad_Cartridge& row, const fs::path& folder) {
    const fs::path path = folder / row.name;
    switch (row.kind) {
        case Bad_Cartridge::Kind::File: Write_File(path, row.bytes); break;
        case Bad_Cartridge::Kind::Folder: fs::create_directories(path); break;
        case Bad_Cartridge::Kind::Missing: break;
    }
    return path;
}
