// The configurator application (headless for now).
#include "engine/core/Log.h"
#include "engine/core/World.h"

int main(int argc, char** argv) {
    engine::World world;
    for (int frame = 0; frame < 3; ++frame) {
        world.step(1.0f / 30.0f);
    }
    engine::log::info("[zelvar] Ran 3 frames");
    return 0;
}
