// gloomhold_materials OUTPUT [SIZE]: writes the material library the game ships (every material
// of desktop::kMaterialNames, SIZE pixels across, 256 unless told, with its packed form). The
// build runs it, so the game's start reads the pictures and makes none.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "painter.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: gloomhold_materials OUTPUT [SIZE]\n");
        return 2;
    }
    const int size = argc == 3 ? std::atoi(argv[2]) : 256;
    if (size < 8 || size > 2048 || (size & (size - 1)) != 0) {
        std::fprintf(stderr, "gloomhold_materials: SIZE must be a power of two from 8 to 2048\n");
        return 2;
    }
    desktop::MaterialLibrary library;
    for (std::string_view name : desktop::kMaterialNames) {
        desktop::Material& m = library.materials.emplace_back(materials::Paint(name, size));
        m.packed = desktop::PackMaterial(m);
    }
    std::string error;
    if (!desktop::WriteMaterialLibrary(library, argv[1], error)) {
        std::fprintf(stderr, "gloomhold_materials: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
