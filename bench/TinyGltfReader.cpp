// The general glTF reader the package reader is measured against, compiled once in its own file
// (it is the slowest unit to build). Images stay encoded, as the package reader keeps them.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include "TinyGltfReader.h"

#include <tiny_gltf.h>

namespace {

bool keepImageEncoded(tinygltf::Image*, const int, std::string*, std::string*, int, int,
                      const unsigned char*, int, void*) {
    return true;
}

} // namespace

bool loadWithTinyGltf(const std::vector<std::uint8_t>& bytes, std::size_t& meshCount) {
    tinygltf::TinyGLTF reader;
    reader.SetImageLoader(keepImageEncoded, nullptr);
    tinygltf::Model model;
    std::string error;
    std::string warning;
    const bool ok = reader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(),
                                                static_cast<unsigned int>(bytes.size()));
    meshCount = model.meshes.size();
    return ok;
}
