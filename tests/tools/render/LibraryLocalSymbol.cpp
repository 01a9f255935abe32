#include "LibraryLocalSymbol.h"

#include "support/FileBytes.h"

#include <dlfcn.h>
#include <elf.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace testsupport {

void* LibraryLocalSymbol(const void* exported, const char* name) {
    Dl_info info{};
    if (dladdr(exported, &info) == 0 || info.dli_fname == nullptr || info.dli_fbase == nullptr) return nullptr;
    const std::string bytes = FileBytes(info.dli_fname);
    // Every table is read only where it lies wholly inside the file.
    const auto inside = [&](uint64_t offset, uint64_t size) {
        return offset <= bytes.size() && size <= bytes.size() - offset;
    };
    if (!inside(0, sizeof(Elf64_Ehdr))) return nullptr;
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_shentsize != sizeof(Elf64_Shdr) ||
        !inside(header.e_shoff, uint64_t{header.e_shnum} * sizeof(Elf64_Shdr)))
        return nullptr;
    const auto section = [&](uint32_t index) {
        Elf64_Shdr s;
        std::memcpy(&s, bytes.data() + header.e_shoff + uint64_t{index} * sizeof s, sizeof s);
        return s;
    };
    for (uint32_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr symbols = section(i);
        if (symbols.sh_type != SHT_SYMTAB || symbols.sh_link >= header.e_shnum) continue;
        const Elf64_Shdr names = section(symbols.sh_link);
        if (!inside(symbols.sh_offset, symbols.sh_size) || !inside(names.sh_offset, names.sh_size)) return nullptr;
        const std::size_t length = std::strlen(name);
        for (uint64_t at = 0; at + sizeof(Elf64_Sym) <= symbols.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, bytes.data() + symbols.sh_offset + at, sizeof symbol);
            if (symbol.st_shndx == SHN_UNDEF || symbol.st_name + length >= names.sh_size) continue;
            const char* candidate = bytes.data() + names.sh_offset + symbol.st_name;
            if (std::memcmp(candidate, name, length + 1) == 0)
                return static_cast<char*>(info.dli_fbase) + symbol.st_value;
        }
    }
    return nullptr;
}

}  // namespace testsupport
