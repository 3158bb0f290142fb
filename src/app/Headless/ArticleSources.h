#pragma once
// Points the loaded scenes' three article loaders at an article server, or clears their caches:
// what the headless application's command line asks for.
//
// A server base "http://127.0.0.1:8080" serves configurations below /config, custom
// configurations below /custom (<Article>_custom.json) and model packages below /packages
// (scripts/serve-articles lays them out so). Pointing at a server adds Online and LocalCache to
// each loader's source limit.

#include <string>

namespace engine {
class World;
}

namespace Brenvik::Zelvar {

// False (with a logged cause) when the scenes have no loader to point.
bool UseArticleServer(engine::World& world, const std::string& serverBase);
// Clears the download cache and the configuration caches of the scene's article loader; false
// when something could not be cleared or there is no loader.
bool ClearArticleCaches(engine::World& world);

} // namespace Brenvik::Zelvar
